/*
 * Runs a combat tick by tick: queued units and spells are deployed, the hits gathered since the
 * last tick are applied, and the end of the combat is checked. Hits do not change hit points when
 * they land. They are summed per target and taken off together in updateOnTick, which also tells
 * the score and the event handler. Delayed hits wait under a timer id and come back through
 * _onTimer. The calls go onCombatReady, onCombatStart, updateOnTick for each tick, then
 * onCombatEnd.
 */
#include "logic/combat/QvCombatSystem.h"

#include <algorithm>
#include <limits>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvSpellManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvBuildingAnalyzer.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

// The category of a hit on characters; no building category matches it.
constexpr auto kNoCategory = static_cast<EBuildingCategory::e>(6);

QvVelkLogic* logic() { return QvVelkLogic::getInstance(); }
// The result is used without a check, so a handler must be set before the first tick that deploys
// a unit or applies damage.
QvILogicEventHandler* events() { return logic()->getLogicEventHandler(); }

// Float to a whole number, truncated toward zero and held to the range: a
// radius or tile from a broken table or record must not be converted past it.
template <typename T>
T truncClamped(float v) {
    // Only NaN differs from itself. The clamp would let it through, and converting it to an
    // integer is undefined.
    if (!(v == v)) {
        return 0;
    }
    // The limits are exact as floats for int8_t, the type used here: 200.7 gives 127 and -3.9
    // gives -3. The largest int32_t would round up to a float past its range.
    const float lo = static_cast<float>(std::numeric_limits<T>::min());
    const float hi = static_cast<float>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(v, lo, hi));
}

// Lists of (id, value) in ascending id, walked as a tree would be: an entry
// that a step enters after the current id is still visited.
template <class K, class V>
auto lowerBound(std::vector<std::pair<K, V>>& list, K id) {
    // Gives the entry of the id or the place where it belongs. Inserting there keeps the list
    // sorted, which each search relies on.
    return std::lower_bound(list.begin(), list.end(), id, [](const auto& e, K key) { return e.first < key; });
}

// The walk looks for its place again by id, because an insert shifts the indices. With ids 2, 5, 9
// and the walk at 5, a new 3 moves 5 to index 2, so a plain step would visit it twice. This gives
// index 3, the 9.
template <class V>
size_t indexAfter(const std::vector<std::pair<int16_t, V>>& list, int16_t id) {
    return static_cast<size_t>(
        std::upper_bound(list.begin(), list.end(), id, [](int16_t key, const auto& e) { return key < e.first; }) -
        list.begin());
}

int16_t clampToInt16(int32_t v) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Damage times a category multiplier, held to 16 bits. A negative multiplier
// (a broken row) gives 0: a hit never heals, a heal never hurts.
int16_t multipliedDamage(int16_t damage, int8_t multiplier) {
    if (multiplier < 0) {
        return 0;
    }
    // Multiplied in 32 bits first: 20000 times 3 is 60000, which is then held to 32767.
    return clampToInt16(static_cast<int32_t>(damage) * multiplier);
}

}  // namespace

QvCombatSystem::QvCombatSystem()
    : _combatHQ(std::make_unique<QvCombatHQ>()), _replayManager(std::make_unique<QvReplayManager>()) {}

QvCombatSystem::~QvCombatSystem() = default;

// Clears the clan names and marks too, so they have to be set after this call, not before.
void QvCombatSystem::onCombatReady(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor) {
    _attackerClanName.clear();
    _attackerClanMark = 0;
    _defenderClanName.clear();
    _defenderClanMark = 0;
    _combatHQ->readyCombat(attackerTownHallLevel, applyLootRatio, applyLevelFactor);
}

// Must follow onCombatReady, whose reset would wipe the objectives counted here. The count
// restarts at 0, so the first tick of a combat is tick 1.
void QvCombatSystem::onCombatStart() {
    _inCombat = true;
    _tickCount = 0;
    _combatHQ->startCombat();
    _replayManager->clear();
    _elapsedBackgroundTime = 0;
}

// Drops what has not happened yet. A timer that fires later finds no entry in _delayedHits and
// does nothing. The tick count stays, so the length of the combat can still be read.
void QvCombatSystem::onCombatEnd() {
    _ownDeployQueue.clear();
    _defenderClanQueue.clear();
    _attackerClanQueue.clear();
    _defenderClanArmy.clear();
    _buildingDamage.clear();
    _troopDamage.clear();
    _delayedHits.clear();
    _fallList.clear();
    _inCombat = false;
    _combatHQ->endCombat();
}

void QvCombatSystem::updateOnTick(float /*dt*/) {
    if (_inCombat) {
        ++_tickCount;
        // Seeding with the tick number gives a replay the same random numbers in the same tick,
        // provided they are drawn in the same order.
        logic()->getRandom()->setSeed(_tickCount);
    }
    // Comes before the queues are read, so a deploy it queues for this tick is carried out in this
    // tick.
    _replayManager->updateTick(_tickCount);

    if (_replayManager->getMode() == QvReplayManager::kModePlayback) {
        // A replay carries out every deploy of its tick at once.
        while (!_ownDeployQueue.empty()) {
            // A copy, since the entry is gone after pop_front. Nothing is recorded here, so a
            // replay does not record itself.
            const _deployTroopInfo info = _ownDeployQueue.front();
            _ownDeployQueue.pop_front();
            _deploy(info, false);
        }
    } else {
        // At most one entry of each queue per tick: three units queued together arrive in three
        // ticks. All three queues are recorded with their flags, in this fixed order.
        for (std::deque<_deployTroopInfo>* queue : {&_ownDeployQueue, &_attackerClanQueue, &_defenderClanQueue}) {
            if (!queue->empty()) {
                const _deployTroopInfo info = queue->front();
                queue->pop_front();
                _deploy(info, true);
                // A negative tick means that no clan unit has been deployed yet, so only the first
                // one sets the time and place.
                if (queue == &_attackerClanQueue && _replayManager->getAlliedArmyDeployedTick() < 0) {
                    _replayManager->setAlliedArmyDeployedTick(_tickCount);
                    _replayManager->setAlliedArmyDeployedPos(info.tile);
                }
            }
        }
    }

    // Hits and falls are settled before the check for the end, so a combat ends in the same tick
    // in which its last objective is destroyed.
    _applyBuildingDamage();
    _applyTroopDamage();
    _removeFallen();

    // A pending end stays the first one: the combat is over at its tick.
    if (_replayManager->getMode() == QvReplayManager::kModeRecord && _inCombat && !logic()->isCombatEndPending() &&
        _isOver()) {
        // Reached in record mode only: a playback is not ended by this check.
        events()->onEndCombat();
        logic()->onCombatEnd();
    }
}

// Turns one queue entry into a spell or a unit. Both share one range of type numbers, so the type
// alone decides.
void QvCombatSystem::_deploy(const _deployTroopInfo& info, bool recording) {
    const auto tick = static_cast<int16_t>(_tickCount);
    const auto flags = static_cast<int16_t>(info.flags);
    // A spell creates no character and sends no onTroopDeployed. It is recorded even when there is
    // no spell manager.
    if (info.ttype >= ESpellType::FIRST && info.ttype <= ESpellType::LAST) {
        if (QvSpellManager* spells = logic()->getSpellManager()) {
            spells->addSpell(static_cast<ESpellType::e>(info.ttype), info.tlevel, info.tile);
        }
        if (recording) {
            _replayManager->onDepoly(tick, info.ttype, info.tlevel, info.tile, flags);
        }
        return;
    }
    QvCharacterManager* characters = logic()->getCharacterManager();
    if (!characters) {
        return;
    }
    // A unit without a table row is refused; the deploy is still recorded,
    // so a replay refuses it the same way.
    if (QvCharacter* c = characters->addCharacter(info.ttype, info.tlevel, info.tile.x, info.tile.y, info.flags)) {
        events()->onTroopDeployed(c->getTID(), info.ttype);
    }
    if (recording) {
        _replayManager->onDepoly(tick, info.ttype, info.tlevel, info.tile, flags);
    }
}

// Applies the sum of the tick's hits to each building, so a building falls at most once per tick
// however many hits it took.
void QvCombatSystem::_applyBuildingDamage() {
    QvMapSystem* map = logic()->getMapSystem();
    int16_t bid = 0;
    for (size_t i = 0; i < _buildingDamage.size(); i = indexAfter(_buildingDamage, bid)) {
        bid = _buildingDamage[i].first;
        const int32_t d = _buildingDamage[i].second;
        QvIBuilding* b = map ? map->getBuilding(bid) : nullptr;
        // A building already destroyed is passed over, so it is not scored or robbed a second
        // time.
        if (!b || b->getDestroy()) {
            continue;
        }
        // Kept from before the change, because the loot is worked out from the hit points lost.
        const int16_t hp = b->getHP();
        if (hp > d) {
            // The sum is negative for a heal. With 80 hit points and 100 in the row, a sum of 30
            // leaves 50, a sum of -40 gives 120 and is cut to 100, and a sum of 80 destroys.
            int32_t next = hp - d;
            const stBuildingTable* row = b->getBuildingTable();
            if (row && next > row->hp) {
                next = row->hp;
            }
            b->setHP(clampToInt16(next));
            events()->onChanged_BuildingHP(bid);
            events()->onBuildingAttacked(bid);
        } else {
            // Hit points and flag are set before the score and the handler are told, so both see
            // the building in its final state.
            b->setHP(0);
            b->setDestroy(true);
            _combatHQ->onBuildingDestroyed(b);
            events()->onChanged_BuildingDestroy(bid);
            events()->onChanged_BuildingHP(bid);
        }
        // Must follow setHP: the score compares the old value with what the building has now.
        // After a heal the old value is the lower one and no loot results.
        _combatHQ->onRobResource(b, hp);
    }
    _buildingDamage.clear();
}

void QvCombatSystem::_applyTroopDamage() {
    QvCharacterManager* characters = logic()->getCharacterManager();
    int16_t tid = 0;
    for (size_t i = 0; i < _troopDamage.size(); i = indexAfter(_troopDamage, tid)) {
        tid = _troopDamage[i].first;
        // A copy, because a handler called below may add a hit, and the growing list would leave a
        // reference dangling.
        const _damageTroop hit = _troopDamage[i].second;
        QvCharacter* c = characters ? characters->getCharacter(tid) : nullptr;
        if (!c) {
            continue;
        }
        const int16_t hp = c->getHP();
        if (hp > hit.damage) {
            c->setHP(clampToInt16(hp - hit.damage));
            // Only a survivor is pushed back. For a unit that falls, the position and strength of
            // the push are not used.
            if (hit.knockBack > 0.0f) {
                c->onStun(hit.position, hit.knockBack);
            }
            events()->onChanged_CharHP(tid);
        } else {
            c->setHP(0);
            // Read before the event, since the unit may be removed during it and the pointer is
            // then no longer valid.
            const int8_t ttype = c->getTType();
            const int8_t tlevel = c->getTLevel();
            const bool attacker = c->getAttacker();
            events()->onTroopFall(tid, ttype, tlevel, attacker);
            // The event's base removes the unit; when a handler left that
            // out, the logic does it, so a unit at 0 hit points always leaves.
            if (characters->getCharacter(tid)) {
                // The qualified name bypasses the virtual call and runs the base version, even
                // when the handler overrides it.
                events()->QvILogicEventHandler::onTroopFall(tid, ttype, tlevel, attacker);
            }
        }
    }
    _troopDamage.clear();
}

// Removes the units noted by fallTroop. Here the unit leaves first and the event follows, so a
// handler no longer finds it. A unit noted twice is not found the second time and sends one event.
void QvCombatSystem::_removeFallen() {
    QvCharacterManager* characters = logic()->getCharacterManager();
    // By index: a unit leaving may send another one after it.
    for (size_t i = 0; i < _fallList.size(); ++i) {
        const int16_t tid = _fallList[i];
        QvCharacter* c = characters ? characters->getCharacter(tid) : nullptr;
        if (!c) {
            continue;
        }
        const int8_t ttype = c->getTType();
        const int8_t tlevel = c->getTLevel();
        const bool attacker = c->getAttacker();
        characters->removeCharacter(tid);
        events()->onTroopFall(tid, ttype, tlevel, attacker);
    }
    _fallList.clear();
}

// The combat ends when all objectives are destroyed, when the attacker has nothing left to act
// with, or when time is up.
bool QvCombatSystem::_isOver() const {
    const int16_t objectives = _combatHQ->getNumBuildingCombatObjective();
    // Without the test for more than zero, a base with no objectives would be over in its first
    // tick, as 0 equals 0.
    if (objectives > 0 && _combatHQ->getNumAccomplishCombatObjective() == objectives) {
        return true;
    }
    QvCharacterManager* characters = logic()->getCharacterManager();
    QvSpellManager* spells = logic()->getSpellManager();
    // A clan army that was brought but not yet sent keeps the combat open, even with no other unit
    // left.
    const bool clanArmyWaiting = _combatHQ->getHaveAllied() != 0 && !_combatHQ->getDeployAllied();
    if (_combatHQ->getAllArmyNum() == 0 && !(characters && characters->isCharacterExist(eDeployFlag::eAttacker)) &&
        !(spells && !spells->isEmpty()) && !clanArmyWaiting) {
        return true;
    }
    QvTable* table = logic()->getTable();
    // Without a table or its global row there is no time limit.
    if (const stGlobalTable* global = table ? table->getGlobal(0) : nullptr) {
        // In ticks, ten to the second. Time spent in the background counts as played: 180 seconds
        // less 30 give 1500 ticks.
        const int64_t limit = (static_cast<int64_t>(global->time_battle) - _elapsedBackgroundTime) * 10;
        if (_tickCount >= limit) {
            return true;
        }
    }
    return false;
}

// Only queues the unit, while the army left is lowered at once and not when the unit appears. With
// force, an entry made before the start stays queued, as onCombatStart does not empty the queues.
void QvCombatSystem::deployTroop(int8_t ttype, int8_t tlevel, int flags, QvTile tile, bool force) {
    if (!_inCombat && !force) {
        return;
    }
    _ownDeployQueue.push_back(_deployTroopInfo{ttype, tlevel, tile, flags});
    _combatHQ->useArmy(ttype);
}

bool QvCombatSystem::addAlliedTroop(int8_t ttype, int8_t tlevel, QvTile tile) {
    if (!_inCombat) {
        return false;
    }
    _attackerClanQueue.push_back(_deployTroopInfo{ttype, tlevel, tile, eDeployFlag::eAttacker | eDeployFlag::eClan});
    // Set as soon as the first unit is queued, so _isOver stops waiting for the clan army.
    _combatHQ->setDeployAllied(true);
    return true;
}

// Allowed outside a combat as well: the group is only stored until genTargetAlliedTroop draws on
// it.
void QvCombatSystem::addTargetAlliedArmy(int8_t ttype, int8_t tlevel, int16_t count, QvTile tile) {
    _defenderClanArmy.push_back(_armyInfo{ttype, tlevel, count, tile});
}

// Sends one unit per call, from the first group until it is used up, so a group of 3 takes three
// calls.
void QvCombatSystem::genTargetAlliedTroop() {
    if (_defenderClanArmy.empty()) {
        return;
    }
    // The reference stays valid through the next call, which adds to a different queue.
    _armyInfo& group = _defenderClanArmy.front();
    addTargetAlliedTroop(group.ttype, group.tlevel, group.tile);
    --group.count;
    if (group.count <= 0) {
        _defenderClanArmy.pop_front();
    }
}

void QvCombatSystem::addTargetAlliedTroop(int8_t ttype, int8_t tlevel, QvTile tile) {
    if (!_inCombat) {
        return;
    }
    // Without eAttacker the unit stands on the defender's side.
    _defenderClanQueue.push_back(_deployTroopInfo{ttype, tlevel, tile, eDeployFlag::eClan});
}

// Belongs after onCombatReady, which resets the score that holds these values.
void QvCombatSystem::setAllArmyCount(int count, bool haveAllied) {
    _combatHQ->setAllArmyNum(count);
    _combatHQ->setHaveAllied(haveAllied ? 1 : 0);
}

void QvCombatSystem::addElapsedBackgroundTime(int seconds) {
    if (_inCombat) {
        _elapsedBackgroundTime += seconds;
    }
}

// A tick is a tenth of a second, so 25 ticks give 2.5.
float QvCombatSystem::getTimeAfterCombatStart() const { return static_cast<float>(_tickCount) * 0.1f; }

// Stores a hit under the id of its timer. When no timer is given (-1), the hit is dropped, as
// nothing would ever call it up.
void QvCombatSystem::_reserveHit(float delay, const _hitInfo& hit) {
    const int id = registerSchedule(delay, false);
    if (id == -1) {
        return;
    }
    // Ids that rise are simply appended. Only a lower or repeated id needs the search.
    if (_delayedHits.empty() || _delayedHits.back().first < id) {
        _delayedHits.emplace_back(id, hit);
        return;
    }
    auto it = lowerBound(_delayedHits, id);
    if (it != _delayedHits.end() && it->first == id) {
        // _onTimer leaves its entry in the list, so an id given out again may still hold an old
        // hit, which is replaced.
        it->second = hit;
    } else {
        _delayedHits.emplace(it, id, hit);
    }
}

void QvCombatSystem::_onTimer(float /*elapsed*/, int id) {
    auto it = lowerBound(_delayedHits, id);
    if (it == _delayedHits.end() || it->first != id) {
        return;
    }
    // A copy, so the hit stays whole if landing it leads to another reserved hit that moves the
    // list.
    const _hitInfo h = it->second;
    // Tested first, because an area hit also carries the building and character flags and would
    // otherwise be taken for a single hit. The delay is passed on as 0, or the hit would be
    // reserved again.
    if (h.flags & eHitFlag::eDelayedArea) {
        hitPosition(h.attackerTid, h.attackerBid, h.flags, h.position, h.groundDamage, h.airDamage, h.radius,
                    h.knockBack, h.category, h.multiplier, 0.0f, h.housingLimit);
    } else if (h.flags & eHitFlag::eBuilding) {
        hitTarget_Building(h.attackerTid, h.attackerBid, h.targetId, h.groundDamage, h.category, h.multiplier, 0.0f);
    } else if (h.flags & eHitFlag::eCharacter) {
        hitTarget_Troop(h.attackerTid, h.attackerBid, h.targetId, h.groundDamage, h.airDamage, h.knockBack, h.position,
                        0.0f, h.radius);
    }
}

void QvCombatSystem::hitTarget_Building(int16_t attackerTid, int16_t attackerBid, int16_t targetBid, int16_t damage,
                                        EBuildingCategory::e category, int8_t multiplier, float delay) {
    if (delay > 0.0f) {
        // Damage and multiplier are stored apart and multiplied only when the hit lands, so the
        // multiplier counts once.
        _reserveHit(delay, _hitInfo{attackerTid, attackerBid, eHitFlag::eBuilding, targetBid, QvPoint(), damage, 0,
                                    0.0f, category, multiplier, 0.0f, -1});
        return;
    }
    // The multiplier counts only against its category: 30 damage times 3 is 90 there and stays 30
    // on other buildings.
    if (multiplier != 1) {
        QvMapSystem* map = logic()->getMapSystem();
        QvIBuilding* target = map ? map->getBuilding(targetBid) : nullptr;
        if (target && QvUtil::isBuildingCategory(target, category)) {
            damage = multipliedDamage(damage, multiplier);
        }
    }
    auto it = lowerBound(_buildingDamage, targetBid);
    if (it == _buildingDamage.end() || it->first != targetBid) {
        it = _buildingDamage.emplace(it, targetBid, 0);
    }
    // Summed here and taken off in _applyBuildingDamage, so the order of hits within a tick does
    // not matter.
    it->second += damage;
}

void QvCombatSystem::hitTarget_Troop(int16_t attackerTid, int16_t attackerBid, int16_t targetTid, int16_t groundDamage,
                                     int16_t airDamage, float knockBack, QvPoint position, float delay,
                                     float splashRadius) {
    if (delay > 0.0f) {
        _reserveHit(delay, _hitInfo{attackerTid, attackerBid, eHitFlag::eCharacter, targetTid, position, groundDamage,
                                    airDamage, splashRadius, kNoCategory, 0, knockBack, -1});
        return;
    }
    QvCharacterManager* characters = logic()->getCharacterManager();
    QvCharacter* target = characters ? characters->getCharacter(targetTid) : nullptr;
    // A target that left before a delayed hit landed takes the hit with it, splash included.
    if (!target) {
        return;
    }
    // The splash is centred on the target's present tile, not on the position passed in. It
    // becomes an area hit on units without the building flag, and hitPosition calls back with
    // radius 0, which ends the recursion.
    if (splashRadius > 0.0f) {
        const QvTile tile = target->getTilePos();
        hitPosition(attackerTid, attackerBid, eHitFlag::eCharacter | eHitFlag::eAttackerUnits,
                    QvPoint(static_cast<float>(tile.x), static_cast<float>(tile.y)), groundDamage, airDamage,
                    splashRadius, knockBack, kNoCategory, 0, 0.0f, -1);
        return;
    }
    const int16_t damage = target->getAirUnit() ? airDamage : groundDamage;
    // One entry per unit. Position and push are those of the first hit, and later hits only add
    // damage: 10 with a push of 2, then 15 without, give 25 and a push of 2.
    auto it = lowerBound(_troopDamage, targetTid);
    if (it == _troopDamage.end() || it->first != targetTid) {
        _troopDamage.emplace(it, targetTid, _damageTroop{damage, position, knockBack});
    } else {
        it->second.damage += damage;
    }
    // An id of -1 stands for no attacking unit. Only units on the defender's side are told who hit
    // them.
    if (attackerTid != -1 && !target->getAttacker()) {
        target->onAttackedFromTroop(attackerTid);
    }
}

void QvCombatSystem::hitPosition(int16_t attackerTid, int16_t attackerBid, int flags, QvPoint position,
                                 int16_t groundDamage, int16_t airDamage, float radius, float knockBack,
                                 EBuildingCategory::e category, int8_t multiplier, float delay, int housingLimit) {
    // The added flag makes _onTimer bring the hit back here. Targets are looked up only then, so
    // units that have left the area are spared.
    if (delay > 0.0f) {
        _reserveHit(delay, _hitInfo{attackerTid, attackerBid, flags | eHitFlag::eDelayedArea, -1, position,
                                    groundDamage, airDamage, radius, category, multiplier, knockBack, housingLimit});
        return;
    }
    // A position that cannot lie on any map (a broken row or record) hits nothing.
    const auto onGrid = [](float v) { return v >= -128.0f && v < 128.0f; };
    // NaN fails both comparisons and is turned away here too.
    if (!onGrid(position.x) || !onGrid(position.y)) {
        return;
    }
    if (flags & eHitFlag::eBuilding) {
        QvMapSystem* map = logic()->getMapSystem();
        if (QvBuildingAnalyzer* analyzer = map ? map->getBDAnalyzer() : nullptr) {
            // Buildings are searched from a whole tile, so 12.7 becomes 12, while the search for
            // units below takes the exact position.
            const QvTile tile(truncClamped<int8_t>(position.x), truncClamped<int8_t>(position.y));
            const int r = truncClamped<int8_t>(radius);
            std::vector<const QvIBuilding*> found;
            analyzer->findBuildings(tile, r, r, 1.0f, false, 0, EBuildingCategory::ALL, true, found);
            for (const QvIBuilding* b : found) {
                hitTarget_Building(attackerTid, attackerBid, b->getBID(), groundDamage, category, multiplier, 0.0f);
            }
        }
    }
    if (flags & eHitFlag::eCharacter) {
        QvCharacterManager* characters = logic()->getCharacterManager();
        if (!characters) {
            return;
        }
        // The lowest bit picks the side, 0x10 ground units and 0x20 air units. Ground damage alone
        // against the attacker's units gives 0x11. A kind that would take no damage is not
        // searched for.
        int filter = (flags & eHitFlag::eAttackerUnits) ? 1 : 0;
        if (groundDamage != 0) {
            filter += 0x10;
        }
        if (airDamage != 0) {
            filter += 0x20;
        }
        std::vector<QvCharacter*> found;
        characters->findCharacters(position, 0, truncClamped<int8_t>(radius), filter, found);
        // The limit is filled in the order of this sort. A limit of zero or less means none, and
        // the order found is kept.
        if (housingLimit > 0) {
            QvUtil::sortCharactersByHousingSpace(found);
        }
        int housing = 0;
        for (QvCharacter* c : found) {
            if (housingLimit > 0) {
                const stTroopTable* row = c->getTable();
                const int space = row ? row->space_housing : 0;
                // A unit too big for the rest is passed over, not the end of the search. With a
                // limit of 10 and spaces 4, 5, 3, 1, the units of 4 and 5 are hit, 3 is skipped
                // and 1 fills the limit. A unit without a row counts as 0.
                if (housing + space > housingLimit) {
                    continue;
                }
                housing += space;
            }
            hitTarget_Troop(attackerTid, attackerBid, c->getTID(), groundDamage, airDamage, knockBack, position, 0.0f,
                            0.0f);
            if (housingLimit > 0 && housing >= housingLimit) {
                break;
            }
        }
    }
}

// Only notes the unit. It stays in the combat until _removeFallen runs at the end of the tick, so
// its pointer stays valid for the caller.
void QvCombatSystem::fallTroop(int16_t tid) { _fallList.push_back(tid); }

// Goes straight to the score, without the damage list, so this call sends no hit point event from
// here and takes no loot.
void QvCombatSystem::onTrapDestroyed(const QvIBuilding* building) { _combatHQ->onBuildingDestroyed(building); }

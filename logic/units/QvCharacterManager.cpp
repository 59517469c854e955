/*
 * Units live under a tid drawn from one counter: troops in _troops, citizens and workers in
 * _extras. Troops are held twice more, in _troopList for fast walks and in _index for area
 * searches, so adding, removing and clearing must change all three together and bump _unitChanges.
 * Once a troop is indexed, its watch reports block and side changes back to _index. Searches
 * settle pending views, then walk the blocks near the position, or fall back to the whole list.
 * Updates and notifications go through _forEachTroop and _forEach, which carry on correctly when a
 * callback adds or removes units.
 */
#include "logic/units/QvCharacterManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvAirTroopAI.h"
#include "logic/units/QvAlliedTroopAI.h"
#include "logic/units/QvBombBoxTroopAI.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvCitizenAI.h"
#include "logic/units/QvDefaultTroopAI.h"
#include "logic/units/QvHealerAI.h"
#include "logic/units/QvVillageTroopAI.h"
#include "logic/units/QvWorkerAI.h"

namespace {

// The search excludes its upper distance, so a troop exactly 10 tiles away is not reached. The
// value is passed on as int8_t and has to stay within 127.
constexpr int kRetargetRange = 10;
constexpr int kRetargetFilter = 0x31;  // the attacker's ground and air units

// Null while no table is there, so callers test the row before they use it. The level is cast to
// unsigned, which turns a negative one into 128 or more.
const stTroopTable* troopRow(int8_t ttype, int8_t tlevel) {
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    return table ? table->getTroop(ttype, static_cast<uint8_t>(tlevel)) : nullptr;
}

// Troops that go for any building or for defences look again when attacked.
bool retargets(const stTroopTable& row) { return row.priority_type == 0 || row.priority_type == 2; }

QvICharacterController* attackerAI(QvCharacter* character, int8_t ttype) {
    switch (ttype) {
        case ECharacterType::BOMB_CARRIER:
            return new QvBombBoxTroopAI(character);
        case ECharacterType::BOMBER:
        case ECharacterType::FLYER:
            return new QvAirTroopAI(character);
        case ECharacterType::HEALER:
            return new QvHealerAI(character);
        default:
            return new QvDefaultTroopAI(character);
    }
}

QvCharacterMoveController* newMoveController(QvCharacter* character, float speed, QvTile tile) {
    auto* move = new QvCharacterMoveController(character);
    move->setMoveSpeed(speed);
    move->setInitialPos(tile);
    return move;
}

}  // namespace

// Inside a destructor the virtual call runs this class's own version, even when a derived class
// overrides clearCharacter.
QvCharacterManager::~QvCharacterManager() { clearCharacter(); }

template <typename F>
void QvCharacterManager::_forEach(Units& units, F f) {
    auto it = units.begin();
    while (it != units.end()) {
        // The tid is copied before the callback, since the callback may remove this unit and leave
        // the iterator and the reference dangling. With units 3, 5 and 8, a callback that removes
        // 5 goes on at upper_bound(5), which is 8.
        const int16_t tid = it->first;
        const uint64_t changes = _unitChanges;
        f(*it->second);
        // The next unit by tid: found again only when units came or went.
        it = changes == _unitChanges ? std::next(it) : units.upper_bound(tid);
    }
}

template <typename F>
void QvCharacterManager::_forEachTroop(F f) {
    size_t i = 0;
    while (i < _troopList.size()) {
        QvCharacter& c = *_troopList[i];
        const int16_t tid = c.getTID();
        // The counter covers both maps, so a change among the citizens also causes a new search
        // here; that costs time but finds the same next troop. A troop added during the walk is
        // visited if its tid is higher than the current one, and skipped if it is lower, as after
        // the tids wrap.
        const uint64_t changes = _unitChanges;
        f(c);
        // The next troop by tid: found again only when units came or went.
        i = changes == _unitChanges ? i + 1
                                    : static_cast<size_t>(std::upper_bound(_troopList.begin(), _troopList.end(), tid,
                                                                           [](int16_t id, const QvCharacter* t) {
                                                                               return id < t->getTID();
                                                                           }) -
                                                          _troopList.begin());
    }
}

int16_t QvCharacterManager::_peekTid() const {
    int16_t candidate = _tidCounter;
    // Goes through all 32766 tids at most once, beginning after the counter: from 5 it tries 6 up
    // to 32766, then 1 to 5. Both maps are asked, so a troop and a villager never share a tid.
    for (int i = 0; i < kMaxTid; ++i) {
        candidate = (candidate >= kMaxTid || candidate < 1) ? 1 : static_cast<int16_t>(candidate + 1);
        if (_troops.count(candidate) == 0 && _extras.count(candidate) == 0) {
            return candidate;
        }
    }
    return -1;
}

// Row and tid are checked before anything is changed, which is why a failed call leaves the
// counter alone.
QvCharacter* QvCharacterManager::addCharacter(int8_t ttype, int8_t tlevel, int8_t x, int8_t y, int deployFlags) {
    const stTroopTable* row = troopRow(ttype, tlevel);
    const int16_t tid = _peekTid();
    if (!row || tid < 0) {
        return nullptr;
    }
    _tidCounter = tid;
    const QvTile tile(x, y);

    auto character = std::make_unique<QvCharacter>();
    QvCharacter* c = character.get();
    c->setTID(tid);
    c->setTType(ttype);
    c->setTLevel(tlevel);
    c->setHP(row->hp);
    c->setController(QvICharacterController::CONTROLLER_MOVE, newMoveController(c, row->move_dist, tile));
    c->setAirUnit(row->isflying == 1);

    QvICharacterController* ai = nullptr;
    // The village flag is tested first, so flags 3 give a village troop and the attacker flag is
    // not set here. Flags 0 and 4 both lead to the allied troop AI on the non-attacking side.
    if (deployFlags & DEPLOY_VILLAGE) {
        auto* village = new QvVillageTroopAI(c);
        // In the camp only without the allied flag: flags 2 pass true, flags 6 pass false.
        village->setInTroopCamp((deployFlags & DEPLOY_ALLIED) == 0);
        ai = village;
    } else if (deployFlags & DEPLOY_ATTACKER) {
        c->setAttacker(true);
        ai = attackerAI(c, ttype);
        if (retargets(*row)) {
            c->createRetargetter();
        }
    } else {
        c->setAttacker(false);
        ai = new QvAlliedTroopAI(c);
    }
    c->setController(QvICharacterController::CONTROLLER_AI, ai);
    if (deployFlags & DEPLOY_ALLIED) {
        c->setAllied(true);
    }
    // The side must be set by now, because the index counts the troop under getAttacker. The watch
    // follows the insert: a move reported earlier would insert the troop by itself, and this line
    // would then add it a second time.
    _index.insert(c, c->getTilePos());
    c->setTileWatch(&_index);
    c->setCharacterPos(QvCharacterPos(tile, tile, 0.0f));
    c->setPossessionTile(tile);
    _troops.emplace(tid, std::move(character));
    ++_unitChanges;
    // New tids are not always the highest: after 32766 the next may be 1, which belongs at the
    // front. The binary searches in the list need this order.
    _troopList.insert(std::lower_bound(_troopList.begin(), _troopList.end(), tid,
                                       [](const QvCharacter* t, int16_t id) { return t->getTID() < id; }),
                      c);
    return c;
}

// Villagers enter neither _troopList nor _index, so area searches, counts and removals by tid do
// not see them. They start at their building's door, at level 1.
QvCharacter* QvCharacterManager::_addVillager(int16_t bid, int8_t ttype, bool worker) {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    QvIBuilding* building = map ? map->getBuilding(bid) : nullptr;
    if (!building || (worker && building->getType() != EBuildingType::BUILDERS_HUT)) {
        return nullptr;
    }
    const stTroopTable* row = troopRow(ttype, 1);
    const int16_t tid = _peekTid();
    if (!row || tid < 0) {
        return nullptr;
    }
    _tidCounter = tid;
    const QvTile door = building->getCharTileDoorPos();

    auto character = std::make_unique<QvCharacter>();
    QvCharacter* c = character.get();
    c->setTID(tid);
    c->setTType(ttype);
    c->setTLevel(1);
    c->setHP(row->hp);
    c->setAirUnit(false);
    c->setAttacker(false);
    c->setTilePos(door);
    c->setController(QvICharacterController::CONTROLLER_MOVE, newMoveController(c, row->move_dist, door));
    QvICharacterController* ai = worker ? static_cast<QvICharacterController*>(new QvWorkerAI(c, bid))
                                        : static_cast<QvICharacterController*>(new QvCitizenAI(c, bid));
    c->setController(QvICharacterController::CONTROLLER_AI, ai);
    _extras.emplace(tid, std::move(character));
    ++_unitChanges;
    return c;
}

QvCharacter* QvCharacterManager::addCitizen(int16_t bid) { return _addVillager(bid, ECharacterType::CITIZEN, false); }

QvCharacter* QvCharacterManager::addWorker(int16_t bid) { return _addVillager(bid, ECharacterType::WORKER, true); }

QvCharacter* QvCharacterManager::getCharacter(int16_t tid) {
    auto it = _troops.find(tid);
    return it == _troops.end() ? nullptr : it->second.get();
}

QvCharacter* QvCharacterManager::getExtraCharacter(int16_t tid) {
    auto it = _extras.find(tid);
    return it == _extras.end() ? nullptr : it->second.get();
}

void QvCharacterManager::removeCharacter(int16_t tid) {
    auto it = _troops.find(tid);
    if (it == _troops.end()) {
        return;
    }
    // Out of the map before it is deleted, so that nothing finds it on the way.
    std::unique_ptr<QvCharacter> doomed = std::move(it->second);
    _troops.erase(it);
    ++_unitChanges;
    // The list holds the same troops as the map, so the find succeeds; erasing at end() would be
    // undefined.
    _troopList.erase(std::find(_troopList.begin(), _troopList.end(), doomed.get()));
    // Where it stands, its view shown first like every search would.
    _index.remove(doomed.get(), doomed->getTilePos());
    // Detached only after getTilePos above, since that call may show a pending view and report a
    // move that the index has to follow before the troop is taken out.
    doomed->setTileWatch(nullptr);
}

int16_t QvCharacterManager::removeCharacterByType(int8_t ttype, bool allied) {
    for (const auto& entry : _troops) {
        const QvCharacter& c = *entry.second;
        if (c.getTType() == ttype && c.getAllied() == allied) {
            // Copied first, as the entry dies with the removal. The loop must also end here,
            // because its iterator is no longer valid.
            const int16_t tid = entry.first;
            removeCharacter(tid);
            return tid;
        }
    }
    return -1;
}

int QvCharacterManager::getCharacterCount(int8_t ttype, bool allied) const {
    int count = 0;
    for (const auto& entry : _troops) {
        if (entry.second->getTType() == ttype && entry.second->getAllied() == allied) {
            ++count;
        }
    }
    return count;
}

int QvCharacterManager::setCharacterCurrentLevel(int8_t ttype, int8_t tlevel, bool allied) {
    int changed = 0;
    for (const auto& entry : _troops) {
        QvCharacter& c = *entry.second;
        // Troops already at the level are passed over and keep their current HP; the others get
        // the HP of the new row. If that row is missing, the level still changes and is counted,
        // but HP stays as it was.
        if (c.getTType() != ttype || c.getAllied() != allied || c.getTLevel() == tlevel) {
            continue;
        }
        c.setTLevel(tlevel);
        if (const stTroopTable* row = troopRow(ttype, tlevel)) {
            c.setHP(row->hp);
        }
        ++changed;
    }
    return changed;
}

bool QvCharacterManager::isCharacterExist(int filter) const {
    for (const auto& entry : _troops) {
        if (entry.second->isCharAttr(filter)) {
            return true;
        }
    }
    return false;
}

namespace {

// One area search: the position, the distances and the side and kinds asked for.
struct Search {
    QvPoint pos;
    int8_t minDist;
    int8_t maxDist;
    bool attacker;
    bool air;
    bool ground;

    // Without the attacker bit the search asks for the other side, not for both: 0x31 means
    // attackers on the ground and in the air, 0x30 means non-attackers of both kinds.
    Search(QvPoint p, int8_t lo, int8_t hi, int filter)
        : pos(p),
          minDist(lo),
          maxDist(hi),
          attacker((filter & QvCharacterManager::FILTER_ATTACKER) != 0),
          air((filter & QvCharacterManager::FILTER_AIR) != 0),
          ground((filter & QvCharacterManager::FILTER_GROUND) != 0) {}

    bool passes(const QvCharacter& c) const {
        // The side and kind first: a search for the other side turns most
        // troops away before any distance.
        if (!c.getTargetable() || c.getAttacker() != attacker || !(c.getAirUnit() ? air : ground)) {
            return false;
        }
        return QvCharacterManager::inSearchRange(pos, c.getTilePos(), minDist, maxDist);
    }
};

}  // namespace

// With 8 x 8 blocks, 16 to an axis, tile (20, 9) falls in column 2 of row 1, which is block 18.
// Bit 2 of _rows[1] and bit 1 of _anyRows are then set, so that searches can pass over empty
// blocks.
void QvCharacterManager::BlockIndex::insert(QvCharacter* unit, QvTile tile) {
    const int by = blockOf(tile.y);
    const int bx = blockOf(tile.x);
    if (!_roomMade) {
        // Room in every block at once, so that units walking into blocks
        // they have not been in before do not allocate in a steady frame.
        for (auto& block : _blocks) {
            block.reserve(kBlockRoom);
        }
        _roomMade = true;
    }
    std::vector<QvCharacter*>& units = _blocks[static_cast<size_t>(by * kBlocks + bx)];
    const int16_t tid = unit->getTID();
    units.insert(std::lower_bound(units.begin(), units.end(), tid,
                                  [](const QvCharacter* t, int16_t id) { return t->getTID() < id; }),
                 unit);
    _rows[static_cast<size_t>(by)] |= 1u << bx;
    _anyRows |= 1u << by;
    ++_sides[unit->getAttacker() ? 1 : 0];
}

void QvCharacterManager::BlockIndex::remove(const QvCharacter* unit, QvTile tile) {
    const int by = blockOf(tile.y);
    const int bx = blockOf(tile.x);
    std::vector<QvCharacter*>& units = _blocks[static_cast<size_t>(by * kBlocks + bx)];
    auto it = std::find(units.begin(), units.end(), unit);
    // A unit not found in the block leaves masks and side counts untouched, so removing it twice
    // does not count it twice.
    if (it == units.end()) {
        return;
    }
    units.erase(it);
    if (units.empty()) {
        _rows[static_cast<size_t>(by)] &= ~(1u << bx);
        if (_rows[static_cast<size_t>(by)] == 0) {
            _anyRows &= ~(1u << by);
        }
    }
    --_sides[unit->getAttacker() ? 1 : 0];
}

// Works from the tiles it is given, not from the unit's own position. The side count goes down and
// up again, so it ends unchanged.
void QvCharacterManager::BlockIndex::onBlockChanged(QvCharacter& unit, QvTile before, QvTile after) {
    remove(&unit, before);
    insert(&unit, after);
}

// Has to run while getAttacker still returns the old side. Called after the switch, it would lower
// and raise the same count and the totals would drift.
void QvCharacterManager::BlockIndex::onSideChanged(QvCharacter& unit, bool attacker) {
    --_sides[unit.getAttacker() ? 1 : 0];
    ++_sides[attacker ? 1 : 0];
}

void QvCharacterManager::BlockIndex::clear() {
    for (auto& units : _blocks) {
        // Clearing a vector keeps its capacity, so _roomMade stays true and the room is not
        // reserved again.
        units.clear();
    }
    _rows.fill(0);
    _anyRows = 0;
    _sides.fill(0);
}

void QvCharacterManager::_settleViews() const {
    if (_index.pendingViews == 0) {
        return;
    }
    // The returned tile is ignored; the call is made because it shows a pending view and so brings
    // the index up to date. Walking the list is sound here, since block changes do not touch it.
    for (const QvCharacter* c : _troopList) {
        c->getTilePos();
    }
}

// A troop passes only when both whole-tile differences are below the
// distance, so its tile lies strictly between pos - max and pos + max: only
// the blocks over that square that hold troops are walked, and the troops
// that pass are put in tid order afterwards when they came from more than
// one block.
bool QvCharacterManager::_gather(QvPoint pos, int8_t minDist, int8_t maxDist, int filter, bool firstOnly) const {
    // Written as a negated test so that NaN fails it too. It also keeps the casts to int below in
    // range; on false the caller walks the list instead.
    if (!(std::fabs(pos.x) < 1000.0f && std::fabs(pos.y) < 1000.0f)) {
        return false;
    }
    // A cut toward zero is within one of the floor and of the ceiling.
    const int px = static_cast<int>(pos.x);
    const int py = static_cast<int>(pos.y);
    // For x 20.5 and distance 10, tiles 11 to 30 can pass; the bounds 9 and 31 give blocks 1 to 3.
    // Units are filed with the same clamping, so one standing off the map is found in the edge
    // block.
    const int x0 = BlockIndex::blockOf(px - maxDist - 1);
    const int x1 = BlockIndex::blockOf(px + maxDist + 1);
    const int y0 = BlockIndex::blockOf(py - maxDist - 1);
    const int y1 = BlockIndex::blockOf(py + maxDist + 1);
    constexpr int kBlocks = BlockIndex::kBlocks;
    // With 256 blocks the limit is 128: a square of 11 x 11 blocks is gathered, one of 12 x 12 is
    // not.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kBlocks * kBlocks / 2) {
        return false;  // most of the map: the list is as quick
    }
    // Must come before the masks are read and the blocks walked. Search::passes calls getTilePos,
    // and a view still pending then could move a troop to another block while the loop holds
    // pointers into the vector.
    _settleViews();
    _candidates.clear();
    const Search search(pos, minDist, maxDist, filter);
    // Sets bits x0 to x1: for 1 and 3 it is 16 - 2 = 14, binary 1110. Should x1 be 31, the shift
    // wraps to 0 and the unsigned subtraction still gives the right bits.
    const uint32_t columns = (2u << x1) - (1u << x0);
    int sources = 0;
    uint32_t rows = _index.rows() & ((2u << y1) - (1u << y0));
    while (rows != 0) {
        const int by = __builtin_ctz(rows);
        // Clears the lowest set bit, the one just taken: 1110 becomes 1100. The loop condition
        // keeps zero away from __builtin_ctz, whose result would be undefined.
        rows &= rows - 1;
        uint32_t blocks = _index.row(by) & columns;
        while (blocks != 0) {
            const int bx = __builtin_ctz(blocks);
            blocks &= blocks - 1;
            const std::vector<QvCharacter*>& units = _index.block(bx, by);
            QvCharacter* const* const end = units.data() + units.size();
            bool any = false;
            for (QvCharacter* const* it = units.data(); it != end; ++it) {
                if (search.passes(**it)) {
                    _candidates.push_back(*it);
                    // This is the first in block order and not necessarily the lowest tid, which
                    // is enough for isCharacter, as it only asks whether anything was found.
                    if (firstOnly) {
                        return true;
                    }
                    any = true;
                }
            }
            sources += any ? 1 : 0;
        }
    }
    if (sources > 1) {
        // tids are distinct
        std::sort(_candidates.begin(), _candidates.end(),
                  [](const QvCharacter* a, const QvCharacter* b) { return a->getTID() < b->getTID(); });
    }
    return true;
}

int QvCharacterManager::findCharacters(QvPoint pos, int8_t minDist, int8_t maxDist, int filter,
                                       std::vector<QvCharacter*>& out) const {
    if ((filter & (FILTER_GROUND | FILTER_AIR)) == 0) {
        return 0;
    }
    if (_index.sideCount((filter & FILTER_ATTACKER) != 0) == 0) {
        return static_cast<int>(out.size());  // no troop of that side at all
    }
    // _candidates is refilled by the next search, so the result is copied out. A maximum of zero
    // or less can match no tile. Both routes append the same troops in the same order, after
    // whatever the vector already held.
    if (maxDist > 0 && _gather(pos, minDist, maxDist, filter, false)) {
        out.insert(out.end(), _candidates.begin(), _candidates.end());
        return static_cast<int>(out.size());
    }
    const Search search(pos, minDist, maxDist, filter);
    for (QvCharacter* c : _troopList) {
        if (search.passes(*c)) {
            out.push_back(c);
        }
    }
    return static_cast<int>(out.size());
}

bool QvCharacterManager::isCharacter(QvPoint pos, int8_t minDist, int8_t maxDist, int filter) const {
    if ((filter & (FILTER_GROUND | FILTER_AIR)) == 0 || _index.sideCount((filter & FILTER_ATTACKER) != 0) == 0) {
        return false;
    }
    if (maxDist > 0 && _gather(pos, minDist, maxDist, filter, true)) {
        return !_candidates.empty();
    }
    const Search search(pos, minDist, maxDist, filter);
    for (const QvCharacter* c : _troopList) {
        if (search.passes(*c)) {
            return true;
        }
    }
    return false;
}

void QvCharacterManager::getAlliedCharacters(std::vector<QvCharacter*>& out) const {
    // Appends without clearing, and asks neither for side nor for targetability.
    for (const auto& entry : _troops) {
        if (entry.second->getAllied()) {
            out.push_back(entry.second.get());
        }
    }
}

void QvCharacterManager::update(float dt) {
    _forEachTroop([dt](QvCharacter& c) { c.update(dt); });
    _forEach(_extras, [dt](QvCharacter& c) { c.update(dt); });
}

void QvCharacterManager::updateMovementOnTick(float dt) {
    // QvCharacter::updateMovementOnTick, without the call.
    auto walk = [dt](QvCharacter& c) {
        // Has to stay in step with QvCharacter::updateMovementOnTick, whose work it does in place.
        if (QvCharacterMoveController* move = c.getMoveController()) {
            move->stepOnTick(dt);
        }
    };
    _forEachTroop(walk);
    _forEach(_extras, walk);
}

void QvCharacterManager::updateOnTick(float dt) {
    std::vector<QvCharacter*> near;
    _forEachTroop([this, dt, &near](QvCharacter& c) {
        if (c.updateRetargetter()) {
            // findCharacters appends, so the troops of the previous search must go first. The
            // vector lives outside the walk to reuse its memory.
            near.clear();
            const QvTile tile = c.getTilePos();
            findCharacters(QvPoint(static_cast<float>(tile.x), static_cast<float>(tile.y)), 0, kRetargetRange,
                           kRetargetFilter, near);
            // The troop that set this off can be among those found, as the minimum distance is 0.
            // Troops with a higher tid act on the reset in this same tick; those with a lower one
            // have already had their tick and follow in the next.
            for (QvCharacter* other : near) {
                const stTroopTable* row = other->getTable();
                if (row && retargets(*row)) {
                    other->setTargetBID(-1);
                    other->forceFSMState(ECharacterState::IDLE);
                }
            }
        }
        c.updateOnTick(dt);
    });
}

void QvCharacterManager::onBuildingPosChanged(int16_t bid) {
    _forEachTroop([bid](QvCharacter& c) { c.onBuildingMoveChanged(bid); });
    _forEach(_extras, [bid](QvCharacter& c) { c.onBuildingMoveChanged(bid); });
}

void QvCharacterManager::onCombatBegin() {
    _forEachTroop([](QvCharacter& c) { c.onCombatBegin(); });
    _forEach(_extras, [](QvCharacter& c) { c.onCombatBegin(); });
}

void QvCharacterManager::onBuildingDestroy(int16_t bid) {
    _forEachTroop([bid](QvCharacter& c) { c.onBuildingDestroy(bid); });
}

void QvCharacterManager::onTroopFallen(int16_t tid) {
    // The walk does not leave out the troop named by tid: if it is still in the list, it gets the
    // call as well.
    _forEachTroop([tid](QvCharacter& c) { c.onTroopFallen(tid); });
}

void QvCharacterManager::onTroopUntargetable(int16_t tid) {
    _forEachTroop([tid](QvCharacter& c) { c.onTroopUntargetable(tid); });
}

void QvCharacterManager::onCombatEnd() {
    _forEachTroop([](QvCharacter& c) { c.onCombatEnd(); });
}

void QvCharacterManager::clearCharacter() {
    // Emptied before the units are deleted, so that nothing finds them on
    // the way.
    Units troops;
    Units extras;
    troops.swap(_troops);
    extras.swap(_extras);
    // Tells a walk in progress to search for its next unit again; it then finds the containers
    // empty and ends.
    ++_unitChanges;
    _troopList.clear();
    _index.clear();
    for (auto& entry : troops) {
        // Stops the troops from reporting to the emptied index while they are deleted at the end
        // of this function. Villagers are given no watch when created, so they need no such step.
        entry.second->setTileWatch(nullptr);
    }
}

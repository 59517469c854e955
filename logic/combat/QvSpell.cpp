/*
 * Runs attacker spells tick by tick from being put down through waiting and working to their end,
 * and applies their hits. The base class keeps the state, the wait and the hit countdown and calls
 * the begin, hit and end hooks, while the subclasses search for units or draw a tile and pass the
 * effect to the combat system or the units. Table rows are looked up afresh on each use, so a row
 * can be missing at any step and has to be checked. Progress is reported through the logic event
 * handler.
 */
#include "logic/combat/QvSpell.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

constexpr int kAttackerGroundAndAir = 0x31;
// Area hits of the random-area spell: buildings and the defender's units.
constexpr int kStrikeFlags = 39;

QvVelkLogic* logic() { return QvVelkLogic::getInstance(); }
QvILogicEventHandler* events() { return logic()->getLogicEventHandler(); }

// Truncation toward zero that stays defined for table values out of range.
int truncToInt(float v) {
    // NaN is the one value that differs from itself; converting it to int would be undefined.
    if (!(v == v)) {
        return 0;
    }
    if (v <= -2147483648.0f) {
        return INT_MIN;
    }
    // INT_MAX has no exact float, so the bound is 2^31, the first value that no longer fits.
    if (v >= 2147483648.0f) {
        return INT_MAX;
    }
    return static_cast<int>(v);
}

// A range in character tiles, kept to its low 8 bits like every distance of
// a unit search.
int8_t range8(float v) { return static_cast<int8_t>(truncToInt(v) & 0xff); }

QvPoint pointOf(QvTile t) { return QvPoint(static_cast<float>(t.x), static_cast<float>(t.y)); }

// The range loses its fraction before the search, so 3.9 searches within 3. Without a character
// manager the list is empty and the caller's loop does nothing.
std::vector<QvCharacter*> findAround(QvTile tile, float range, int filter) {
    std::vector<QvCharacter*> found;
    if (QvCharacterManager* characters = logic()->getCharacterManager()) {
        characters->findCharacters(pointOf(tile), 0, range8(range), filter, found);
    }
    return found;
}

}  // namespace

QvISpell::QvISpell(int32_t id, ESpellType::e type, int8_t level, QvTile tile)
    : _type(type), _level(level), _id(id), _tile(tile) {}

const stSpellTable* QvISpell::getSpellTable() const {
    const QvTable* table = logic()->getTable();
    return table ? table->getSpellTable(_type, _level) : nullptr;
}

const stSpell_ResTable* QvISpell::getSpellResTable() const {
    const QvTable* table = logic()->getTable();
    return table ? table->getSpellResTable(_type, _level) : nullptr;
}

// The tick that enters a state also runs the countdown below. With hit_tick 5 and total_tick 10, a
// spell that starts working in tick B hits in B+4 and B+9 and ends in B+11, after ten ticks of
// waiting.
void QvISpell::updateOnTick() {
    const stSpellTable* row = getSpellTable();
    if (_wait > 0) {
        --_wait;
    } else {
        switch (_state) {
            case eState::ePutDown:
                if (!row) {
                    // Nothing was announced yet: the spell just goes.
                    _state = eState::eEnded;
                    return;
                }
                _wait = row->delay_tick;
                _state = eState::eWaiting;
                events()->onSpellDeployed(static_cast<int16_t>(_id), _type);
                break;
            case eState::eWaiting:
                if (!row) {
                    // The deploy was already announced, so listeners get the matching finish.
                    _state = eState::eEnded;
                    events()->onSpellFinish(static_cast<int16_t>(_id));
                    return;
                }
                _wait = row->total_tick;
                _hitCountdown = row->hit_tick;
                _state = eState::eWorking;
                // Hits made by the begin hook are reported before the working event goes out.
                _onBegin();
                events()->onSpellWorking(static_cast<int16_t>(_id));
                break;
            case eState::eWorking:
                // Leaving eWorking first keeps the check below from hitting once more in the final
                // tick.
                _state = eState::eEnded;
                _onEnd();
                events()->onSpellFinish(static_cast<int16_t>(_id));
                break;
            default:
                break;
        }
    }
    // Counts in the other states too, without effect there, since entering eWorking sets it
    // afresh.
    --_hitCountdown;
    if (_hitCountdown <= 0 && _state == eState::eWorking) {
        _onHit();
        // Without a row the countdown stays at 0 and a hit is tried each tick, but the hit methods
        // here return at once.
        _hitCountdown = row ? row->hit_tick : 0;
    }
}

// Only the DAMAGE type hits in its starting tick; other types using this class wait for the
// countdown.
void QvDamageSpell::_onBegin() {
    if (getType() == ESpellType::DAMAGE) {
        _onHit();
    }
}

void QvDamageSpell::_onHit() {
    const stSpellTable* row = getSpellTable();
    if (!row) {
        return;
    }
    int filter = QvCharacterManager::FILTER_ATTACKER;
    // Compared with zero rather than tested for positive, because negative damage heals and must
    // still select its targets.
    if (row->dmg_air != 0) {
        filter |= QvCharacterManager::FILTER_AIR;
    }
    if (row->dmg_grd != 0) {
        filter |= QvCharacterManager::FILTER_GROUND;
    }
    QvCombatSystem* combat = logic()->getCombatSystem();
    const QvPoint at = pointOf(getTile());
    for (QvCharacter* c : findAround(getTile(), row->rng_max, filter)) {
        const int16_t tid = c->getTID();
        combat->hitTarget_Troop(-1, -1, tid, row->dmg_grd, row->dmg_air, row->bounce_dist, at, 0.0f, row->rad_splash);
        // Lasts one tick more than the gap between hits, so the next hit can renew it.
        c->setModBuff(EBuffID::DAMAGE_SPELL_MARK, EBuffType::MARK, row->hit_tick + 1, 1.0f);
        events()->onSpellWork(tid, getType());
    }
}

// Limits are in character tiles, two per map tile. With x 3, rng_max 5.7 and a map 40 wide, the
// reach is 5 and x runs from 0 up to but not including 8.
bool QvRandomSpaceDamageSpell::getStrikeArea(const stSpellTable& row, QvTile tile, stStrikeArea& area) {
    const QvMapSystem* map = logic()->getMapSystem();
    const int r = truncToInt(row.rng_max);
    if (!map || r < 1) {
        return false;
    }
    // Wide enough that no sum below can overflow.
    const int64_t reach = r;
    area.minX = static_cast<int>(std::max<int64_t>(tile.x - reach, 0));
    area.maxX = static_cast<int>(std::min<int64_t>(tile.x + reach, 2 * map->getTileSizeX()));
    area.minY = static_cast<int>(std::max<int64_t>(tile.y - reach, 0));
    area.maxY = static_cast<int>(std::min<int64_t>(tile.y + reach, 2 * map->getTileSizeY()));
    // A tile too far outside gives crossed limits: x -10 with reach 5 makes min 0 and max -5.
    return area.minX < area.maxX && area.minY < area.maxY;
}

void QvRandomSpaceDamageSpell::_onHit() {
    const stSpellTable* row = getSpellTable();
    stStrikeArea area;
    // Returns before any draw, so a strike without an area leaves the random sequence where it
    // was.
    if (!row || !getStrikeArea(*row, getTile(), area)) {
        return;
    }
    QvRandom* random = logic()->getRandom();
    // x is drawn before y; swapping them would move the strikes for the same random sequence.
    const int x = random->getRandomNumber(area.minX, area.maxX);
    const int y = random->getRandomNumber(area.minY, area.maxY);
    logic()->getCombatSystem()->hitPosition(-1, -1, kStrikeFlags, QvPoint(static_cast<float>(x), static_cast<float>(y)),
                                            row->dmg_grd, row->dmg_air, row->rad_splash, row->bounce_dist,
                                            EBuildingCategory::ALL_BUT_WALLS, 1, 0.0f, -1);
    events()->onSpellEffect(static_cast<int16_t>(getID()), QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
}

// Applies the modifiers at once instead of leaving units without them until the first countdown
// ends.
void QvBerserkSpell::_onBegin() { _onHit(); }

void QvBerserkSpell::_onHit() {
    const stSpellTable* row = getSpellTable();
    if (!row) {
        return;
    }
    // With hit_tick 10 the next hit comes 10 ticks later and the length is 11, so the modifiers
    // overlap.
    const int32_t length = row->hit_tick + 1;
    for (QvCharacter* c : findAround(getTile(), row->rng_max, kAttackerGroundAndAir)) {
        c->setModBuff(EBuffID::BERSERK, EBuffType::MOVE_SPEED, length, row->mod_spd_move);
        c->setModBuff(EBuffID::BERSERK, EBuffType::DAMAGE, length, row->mod_dmg);
        events()->onSpellWork(c->getTID(), getType());
    }
}

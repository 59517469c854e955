/*
 * Implements what a building does beyond plain accessors: resetting itself, owning its AI, copying
 * its data and finding its table rows. The copy goes through the virtual accessors where they
 * exist, so a derived building takes part in it, and importData is the same copy started from the
 * other side. Rows are looked up through the logic singleton by the current type and level, and
 * the damage getters build on that lookup.
 */
#include "logic/buildings/QvIBuilding.h"

#include "logic/buildings/QvIBuildingAI.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"

#include <atomic>

namespace {
std::atomic<uint64_t> aiChanges{0};
}  // namespace

QvIBuilding::QvIBuilding()
    : _bid(-1),
      _type(0),
      _level(0),
      _tilePos(),
      _destroyed(false),
      _hp(0),
      _robbableGold(0.0f),
      _robbableMana(0.0f),
      _initGoldAmountOnCombat(0.0f),
      _initManaAmountOnCombat(0.0f),
      _upgradeStart(0),
      _boostEnd(0),
      _goldAmount(0.0f),
      _manaAmount(0.0f),
      _charTileCenter(),
      _charTilePosEnd(),
      _charTilePosBegin(),
      _charTileDoorPos(),
      _troopCount(0),
      _neighbourWallCount(0),
      _ai(nullptr),
      _state(EBuildingState::NONE),
      _passThrough(false) {
    // Not virtual here: a derived class's clear runs in its own constructor.
    QvIBuilding::clear();
}

// The pointer is cleared before the delete, so an AI whose destructor asks the building for its AI
// gets null and not itself.
QvIBuilding::~QvIBuilding() {
    QvIBuildingAI* ai = _ai;
    _ai = nullptr;
    delete ai;
}

// Relaxed order is enough to compare counts, but it says nothing about the visibility of other
// writes.
uint64_t QvIBuilding::getAIChanges() { return aiChanges.load(std::memory_order_relaxed); }

// Setting the same AI again must return early, or the delete below would destroy the AI still in
// use. Null is accepted: it removes the AI and counts as a change.
void QvIBuilding::setAI(QvIBuildingAI* v) {
    if (v == _ai) {
        return;
    }
    QvIBuildingAI* old = _ai;
    _ai = v;
    ++aiChanges;
    delete old;
}

// Writes the members directly, so overridden setters are not called by a reset.
void QvIBuilding::clear() {
    _bid = -1;
    _type = 0;
    _level = 0;
    _tilePos = QvTile();
    _destroyed = false;
    _hp = 0;
    _robbableGold = 0.0f;
    _robbableMana = 0.0f;
    _goldAmount = 0.0f;
    _manaAmount = 0.0f;
    _charTileCenter = QvPoint();
    _charTilePosEnd = QvTile();
    _charTilePosBegin = QvTile();
    _troopCount = 0;
    _neighbourWallCount = 0;
    _upgradeStart = 0;
    _boostEnd = 0;
}

void QvIBuilding::exportData(QvIBuilding* other) const {
    if (!other || other == this) {
        return;
    }
    other->setBID(getBID());
    other->setType(getType());
    other->setLevel(getLevel());
    other->setQvTilePos(getQvTilePos());
    other->setDestroy(getDestroy());
    other->setHP(getHP());
    other->_goldAmount = _goldAmount;
    other->_manaAmount = _manaAmount;
    other->setRobbableGold(getRobbableGold());
    other->setRobbableMana(getRobbableMana());
    other->setCharTileCenter(getCharTileCenter());
    other->setCharTilePosEnd(getCharTilePosEnd());
    other->setCharTilePosBegin(getCharTilePosBegin());
    other->setTroopCount(getTroopCount());
    other->setNeighbourWallCount(getNeighbourWallCount());
    other->setBoostEnd(getBoostEnd());
}

void QvIBuilding::importData(const QvIBuilding* other) {
    if (other) {
        other->exportData(this);
    }
}

const stBuildingTable* QvIBuilding::getBuildingTable() const {
    const int16_t type = getType();
    // The unsigned level keeps the key below unambiguous: type 120, level 3 gives 120 * 256 + 3 =
    // 30723. A signed -1 would give 30719, which is also type 119, level 255.
    const uint8_t level = static_cast<uint8_t>(getLevel());
    return _row.get(QvVelkLogic::getInstance()->getTable(), type * 256 + level,
                    [type, level](const QvTable& t) { return t.getBuilding(type, level); });
}

const stBuilding_ResTable* QvIBuilding::getBuildingResTable() const {
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    return table ? table->getBuildingRes(getType(), static_cast<uint8_t>(getLevel())) : nullptr;
}

int16_t QvIBuilding::getAirDamage() const {
    const stBuildingTable* row = getBuildingTable();
    return row ? row->dmg_air : int16_t{0};
}

int16_t QvIBuilding::getGroundDamage() const {
    const stBuildingTable* row = getBuildingTable();
    return row ? row->dmg_grd : int16_t{0};
}

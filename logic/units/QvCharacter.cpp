/*
 * Holds the state of one unit and connects it to its controllers, the walkable map and the buff
 * lists. Notifications fan out over the controller slots, while movement requests go straight to
 * the move controller cached in _move. A position view can be left pending by that controller, so
 * position access settles it first, and the watch's pendingViews has to follow each change of
 * _pendingView. Ticking runs the controllers before the buffs, and _anyBuffs lets a unit without
 * buffs skip the second part. Table rows are looked up by type and level, so both must be set
 * before hit points or damage mean anything.
 */
#include "logic/units/QvCharacter.h"

#include <algorithm>
#include <limits>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvBuff.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvRetargetter.h"
#include "logic/units/QvVillageTroopAI.h"

namespace {

// Destructors run while the logic is being torn down too: they must not
// create a new logic.
QvWalkableMap* walkableMap() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    QvMapSystem* map = logic ? logic->getMapSystem() : nullptr;
    return map ? map->getWalkableMap() : nullptr;
}

const QvTable* table() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    return logic ? logic->getTable() : nullptr;
}

// Cut toward zero; an amount no int holds (a broken table's modifier) stops
// at the 16-bit ends, and one that is no number at all is no damage.
int16_t scaledDamage(int16_t damage, float modifier) {
    // For example, damage 12 with modifier 0.4 gives 16.8, which is returned as 16.
    const float value = static_cast<float>(damage) * (1.0f + modifier);
    // Only NaN differs from itself. It has to be caught first, because both range checks below are
    // false for it and the cast to int would be undefined.
    if (!(value == value)) {
        return 0;
    }
    // 2147483520 is the largest float below 2^31, so whatever passes both checks fits an int and
    // the cast is defined.
    if (value <= -2147483520.0f) {
        return std::numeric_limits<int16_t>::min();
    }
    if (value >= 2147483520.0f) {
        return std::numeric_limits<int16_t>::max();
    }
    return static_cast<int16_t>(static_cast<int>(value));
}

}  // namespace

// Ids start at -1 for none. Possession x = -1 makes the first setPossessionTile add a count
// without removing one.
QvCharacter::QvCharacter()
    : _tid(-1),
      _ttype(-1),
      _tlevel(-1),
      _moving(false),
      _pos(QvTile(0, 0), QvTile(0, 0), -1.0f),
      _tile(0, 0),
      _state(ECharacterState::NONE),
      _attackDir(EDirection::NONE),
      _attacker(false),
      _airUnit(false),
      _bouncingTargetPos(0, 0),
      _allied(false),
      _targetable(true),
      _controllers{},
      _possessionTile(-1, 0),
      _hp(0),
      _targetBid(-1),
      _targetTid(-1),
      _realTargetBid(-1),
      _firstTargetPending(true),
      _modifiers{},
      _retargetCounter(0),
      _retargetter(nullptr),
      _killAtOnce(0) {}

QvCharacter::~QvCharacter() {
    // Must run while _pendingView is still set, as that is how the watch's pendingViews gets its
    // decrement. Clearing the pointer first would leave the owner's count one too high.
    setTileWatch(nullptr);
    _pendingView = nullptr;
    _move = nullptr;
    for (QvICharacterController*& controller : _controllers) {
        QvICharacterController* doomed = controller;
        // The slot is emptied before the delete, so a controller's destructor that asks the unit
        // for its controllers doesn't find itself or an earlier, deleted one.
        controller = nullptr;
        delete doomed;
    }
    unsetPossessionTile();
    for (auto& list : _buffs) {
        list.clear();
    }
    delete _retargetter;
    _retargetter = nullptr;
}

const stTroopTable* QvCharacter::getTable() const {
    const int8_t ttype = _ttype;
    const uint8_t tlevel = static_cast<uint8_t>(_tlevel);
    // Type and level are packed into one key: type 3 at level 2 gives 770. The level is taken as
    // 0..255, so two different pairs can't share a key.
    return _row.get(table(), ttype * 256 + tlevel,
                    [ttype, tlevel](const QvTable& t) { return t.getTroop(ttype, tlevel); });
}

const stTroop_ResTable* QvCharacter::getResTable() const {
    const QvTable* t = table();
    return t ? t->getTroopRes(_ttype, static_cast<uint8_t>(_tlevel)) : nullptr;
}

// Takes ownership in every case, so the caller must not use the pointer after passing a bad slot.
void QvCharacter::setController(QvICharacterController::EControllerType type, QvICharacterController* controller) {
    if (type < 0 || type >= QvICharacterController::CONTROLLER_COUNT) {
        delete controller;
        return;
    }
    if (type == QvICharacterController::CONTROLLER_MOVE) {
        _settleView();  // while its controller lives
    }
    QvICharacterController* old = _controllers[type];
    _controllers[type] = controller;
    if (type == QvICharacterController::CONTROLLER_MOVE) {
        // A controller of another class still fills the slot but leaves _move null, and the
        // movement methods then act as if there were none.
        _move = dynamic_cast<QvCharacterMoveController*>(controller);
    }
    // Setting the same controller again must not delete it. The old one goes last, when the slot
    // and _move already point to its successor.
    if (old != controller) {
        delete old;
    }
}

QvICharacterController* QvCharacter::getController(QvICharacterController::EControllerType type) const {
    if (type < 0 || type >= QvICharacterController::CONTROLLER_COUNT) {
        return nullptr;
    }
    return _controllers[type];
}

void QvCharacter::setMoveSpeed(float speed) {
    if (QvCharacterMoveController* move = getMoveController()) {
        move->setMoveSpeed(speed);
    }
}

float QvCharacter::getMoveSpeed() const {
    QvCharacterMoveController* move = getMoveController();
    return move ? move->getMoveSpeed() : 0.0f;
}

QvTile QvCharacter::moveTo(QvTile target, bool stopAtWall, int16_t* outWallBid, bool flatWalls) {
    QvCharacterMoveController* move = getMoveController();
    if (!move) {
        return QvTile(0, 0);
    }
    QvTile end(0, 0);
    // An empty route leaves the moving flag as it was; it doesn't stop a unit that is already
    // marked moving.
    if (move->findPath(target, stopAtWall, /*wallsBlock=*/false, outWallBid, &end, flatWalls) > 0) {
        setMoving(true);
    }
    return end;
}

void QvCharacter::setFollowTarget(int16_t tid) {
    if (QvCharacterMoveController* move = getMoveController()) {
        move->setFollowTarget(tid);
    }
}

int16_t QvCharacter::getFollowTarget() const {
    QvCharacterMoveController* move = getMoveController();
    return move ? move->getFollowTarget() : -1;
}

void QvCharacter::refinePath(int16_t bid) {
    if (QvCharacterMoveController* move = getMoveController()) {
        move->refinePath(bid);
    }
}

bool QvCharacter::setOnBuilding(int16_t bid) {
    // The cast also gives null when there is no AI at all, so that case returns false too.
    auto* ai = dynamic_cast<QvVillageTroopAI*>(getAIController());
    return ai ? ai->setOnBuilding(bid) : false;
}

// The old tile is left and the new one entered on the layer _airUnit names now. The flag has to be
// set before the first tile is taken, since setAirUnit moves no count between the layers.
void QvCharacter::setPossessionTile(QvTile tile) {
    if (QvWalkableMap* map = walkableMap()) {
        if (_possessionTile.x != -1) {
            map->removeCharacterAt(_possessionTile, _airUnit);
        }
        map->addCharacterAt(tile, _airUnit);
    }
    _possessionTile = tile;
}

void QvCharacter::setTileWatch(QvUnitWatch* watch) {
    // A view still to be shown is counted with exactly one owner, so its count moves from the old
    // watch to the new. Passing the same watch again takes one off and adds it back.
    if (_pendingView) {
        if (_tileWatch) {
            --_tileWatch->pendingViews;
        }
        if (watch) {
            ++watch->pendingViews;
        }
    }
    _tileWatch = watch;
}

void QvCharacter::_showPendingView() const {
    QvCharacterMoveController* move = _pendingView;
    // Cleared before _showView runs, because any position getter or setter reached from there
    // would settle the view again and recurse without end.
    _pendingView = nullptr;
    if (_tileWatch) {
        --_tileWatch->pendingViews;
    }
    move->_showView(move->_pendingDistance);
}

void QvCharacter::setTilePos(QvTile tile) {
    // Settled first, or the deferred view would be shown later and overwrite the tile set here.
    _settleView();
    _setPos(QvCharacterPos(tile, tile, 0.0f));
    setPossessionTile(tile);
}

void QvCharacter::unsetPossessionTile() {
    if (QvWalkableMap* map = walkableMap()) {
        if (_possessionTile.x != -1) {
            map->removeCharacterAt(_possessionTile, _airUnit);
        }
        // Marks the count as given back, so a second call, such as the destructor's, doesn't
        // remove it twice.
        _possessionTile.x = -1;
    }
}

// With a row hp of 120, 150 is stored as 120 and -5 as 0. Without a row only the lower bound
// holds.
void QvCharacter::setHP(int16_t hp) {
    int16_t value = std::max<int16_t>(hp, 0);
    if (const stTroopTable* row = getTable()) {
        value = std::min(value, row->hp);
    }
    _hp = value;
}

bool QvCharacter::isFullHP() const {
    // A unit without a row counts as full.
    const stTroopTable* row = getTable();
    return !row || _hp == row->hp;
}

int16_t QvCharacter::getGroundDamage() const {
    const stTroopTable* row = getTable();
    return row ? scaledDamage(row->dmg_grd, _modifiers[EBuffType::DAMAGE]) : 0;
}

int16_t QvCharacter::getAirDamage() const {
    const stTroopTable* row = getTable();
    return row ? scaledDamage(row->dmg_air, _modifiers[EBuffType::DAMAGE]) : 0;
}

// Bits 1 and 4 must both hold when both are given. Without 0x20 flyers and ground units pass
// alike, so filter 0 accepts every unit and 0x21 only the attacker's flyers.
bool QvCharacter::isCharAttr(int filter) const {
    if ((filter & 1) && !_attacker) {
        return false;
    }
    if ((filter & 4) && !_allied) {
        return false;
    }
    if (filter & 0x20) {
        return _airUnit;
    }
    return true;
}

void QvCharacter::setTargetBID(int16_t bid) {
    // Clearing the target with -1 doesn't use up the single report. The handler is called before
    // _targetBid changes, so it still reads the previous target from the unit.
    if (_firstTargetPending && bid != -1) {
        QvVelkLogic::getInstance()->getLogicEventHandler()->setTargetBuilidngOnDeployed(bid);
        _firstTargetPending = false;
    }
    if (bid == -1) {
        _realTargetBid = -1;
    }
    _targetBid = bid;
    _targetTid = -1;
}

void QvCharacter::setRealTargetBID(int16_t bid) {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    const QvIBuilding* building = map ? map->getBuilding(bid) : nullptr;
    if (!building) {
        // A wall changes nothing: with real target 7, a call for a wall leaves 7 in place.
        _realTargetBid = -1;
    } else if (building->getType() != EBuildingType::WALL) {
        _realTargetBid = bid;
    }
}

void QvCharacter::setTargetTID(int16_t tid) {
    // Written directly, not through setTargetBID(-1), which would also wipe the real target.
    _targetBid = -1;
    _targetTid = tid;
}

void QvCharacter::setBuff(EBuffID::e id, const QvIBuilding* building) {
    if (id != EBuffID::TRAP_POISON || !building) {
        return;
    }
    auto& list = _buffs[id];
    // The poison list holds at most one entry. A second trap restarts the running one and its own
    // row is not read.
    if (!list.empty()) {
        list.front()->resetTick();
        return;
    }
    const QvTable* t = table();
    const stBuildingTable* row =
        t ? t->getBuilding(building->getType(), static_cast<uint8_t>(building->getLevel())) : nullptr;
    if (!row) {
        return;
    }
    // Has to accompany every push into a list, or updateOnTick would skip the buffs.
    _anyBuffs = true;
    list.push_back(std::make_unique<QvDOT>(-1, building->getBID(), id, row->total_tick, row->spd_atk_tick, row->dmg_grd,
                                           row->dmg_air));
}

void QvCharacter::setModBuff(EBuffID::e id, EBuffType::e type, int32_t length, float value) {
    if (id != EBuffID::DAMAGE_SPELL_MARK && id != EBuffID::BERSERK) {
        return;
    }
    auto& list = _buffs[id];
    for (const auto& buff : list) {
        // One buff per type in each list; on a restart the new length and value are ignored.
        if (buff->getBuffType() == type) {
            buff->resetTick();
            return;
        }
    }
    _anyBuffs = true;
    list.push_back(std::make_unique<QvModBuff>(type, id, length, value));
}

void QvCharacter::setModBuff(EBuffType::e type, float value) {
    if (type != EBuffType::MOVE_SPEED && type != EBuffType::DAMAGE) {
        return;
    }
    // Modifiers don't add up: 0.2 followed by 0.5 gives 0.5, not 0.7.
    _modifiers[type] = std::max(_modifiers[type], value);
}

void QvCharacter::clearModBuff(QvIBuff* buff) {
    if (!buff) {
        return;
    }
    const EBuffType::e type = buff->getBuffType();
    const EBuffID::e id = buff->getBuffID();
    if (type < 0 || type >= kModifierCount || id < 0 || id >= kBuffListCount) {
        return;
    }
    // Zeroed first because setModBuff only raises a value; the remaining buffs could not bring it
    // down.
    _modifiers[type] = 0.0f;
    for (const auto& other : _buffs[id]) {
        // The ending buff may still be in its list, as updateOnTick erases it only after its last
        // tick, so it is skipped by address.
        if (other.get() == buff || other->getBuffType() != type) {
            continue;
        }
        if (auto* mod = dynamic_cast<QvModBuff*>(other.get())) {
            setModBuff(type, mod->getModValue());
        }
    }
}

const std::vector<std::unique_ptr<QvIBuff>>& QvCharacter::getBuffs(EBuffID::e id) const {
    // The remainder keeps the index inside the array: id 7 reads list 2.
    return _buffs[static_cast<size_t>(id) % kBuffListCount];
}

template <typename F>
void QvCharacter::_forEachController(F f) {
    for (QvICharacterController* controller : _controllers) {
        if (controller) {
            f(controller);
        }
    }
}

void QvCharacter::update(float dt) {
    _forEachController([dt](QvICharacterController* c) { c->update(dt); });
}

void QvCharacter::updateOnTick(float dt) {
    _forEachController([this, dt](QvICharacterController* c) {
        // The move controller's class is final: its call goes direct.
        if (c == _move) {
            _move->updateOnTick(dt);
        } else {
            c->updateOnTick(dt);
        }
    });
    if (!_anyBuffs) {
        return;
    }
    for (auto& list : _buffs) {
        for (size_t i = 0; i < list.size();) {
            // False means the buff is over. After the erase the next buff sits at the same index,
            // so i stays put and none is passed over.
            if (list[i]->onUpdateTick(dt, this)) {
                ++i;
            } else {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    // Recomputed over all lists, since the flag may only drop once the last buff anywhere is gone.
    _anyBuffs = std::any_of(_buffs.begin(), _buffs.end(), [](const auto& list) { return !list.empty(); });
}

void QvCharacter::updateMovementOnTick(float dt) {
    if (QvCharacterMoveController* move = getMoveController()) {
        move->stepOnTick(dt);
    }
}

void QvCharacter::onBuildingMoveChanged(int16_t bid) {
    // Reaches the controllers under another name, onBuildingPosChanged.
    _forEachController([bid](QvICharacterController* c) { c->onBuildingPosChanged(bid); });
}

void QvCharacter::onBuildingDestroy(int16_t bid) {
    _forEachController([bid](QvICharacterController* c) { c->onBuildingDestroy(bid); });
}

void QvCharacter::onTroopFallen(int16_t tid) {
    _forEachController([tid](QvICharacterController* c) { c->onTroopFallen(tid); });
}

void QvCharacter::onStun(QvPoint origin, float strength) {
    _forEachController([origin, strength](QvICharacterController* c) { c->onStun(origin, strength); });
}

void QvCharacter::onAttackedFromTroop(int16_t tid) {
    _forEachController([tid](QvICharacterController* c) { c->onAttackedFromTroop(tid); });
}

void QvCharacter::onCombatBegin() {
    _forEachController([](QvICharacterController* c) { c->onBeginCombat(); });
}

void QvCharacter::onCombatEnd() {
    _forEachController([](QvICharacterController* c) { c->onEndCombat(); });
}

void QvCharacter::onLeapBegin() {
    _forEachController([](QvICharacterController* c) { c->onLeapBegin(); });
}

void QvCharacter::onLeapEnd() {
    _forEachController([](QvICharacterController* c) { c->onLeapEnd(); });
}

void QvCharacter::forceFSMState(ECharacterState::e state) {
    _forEachController([state](QvICharacterController* c) { c->forceFSMState(state); });
}

void QvCharacter::onTroopUntargetable(int16_t tid) {
    _forEachController([tid](QvICharacterController* c) { c->onTroopUntargetable(tid); });
}

// The call counter is not reset, so a new retargetter may be asked early: with the counter at 6,
// the fourth updateRetargetter call asks it.
void QvCharacter::createRetargetter() {
    delete _retargetter;
    _retargetter = new QvRetargetter();
}

// Doesn't test for null itself; updateRetargetter has done so before calling.
bool QvCharacter::_askRetargetter() { return _retargetter->update(this); }

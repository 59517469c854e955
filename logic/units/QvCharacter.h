#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvICharacterController.h"

class QvCharacterMoveController;
class QvIBuff;
class QvIBuilding;
class QvRetargetter;
struct stTroopTable;
struct stTroop_ResTable;

// Where a unit stands: the step from one tile to the next and the distance
// covered along it (1.0 for a straight step, 1.414 for a diagonal one).
struct QvCharacterPos {
    QvTile from;
    QvTile to;
    float progress = -1.0f;

    QvCharacterPos() = default;
    QvCharacterPos(QvTile f, QvTile t, float p) : from(f), to(t), progress(p) {}

    // The two tiles compare as one word.
    bool operator==(const QvCharacterPos& o) const {
        static_assert(sizeof(QvTile) == 2 && offsetof(QvCharacterPos, to) == 2, "the tiles fill four bytes");
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, &from, sizeof a);
        std::memcpy(&b, &o.from, sizeof b);
        return a == b && progress == o.progress;
    }
    bool operator!=(const QvCharacterPos& o) const { return !(*this == o); }
};

// What the owner of units hears from each of them: its tile moving into
// another block of 8 x 8 tiles (coordinates clamped to 0..127), which lets it
// keep an index of its units by block, and how many of them hold a view of a
// frame slice still to be shown (see QvCharacterMoveController::update).
class QvUnitWatch {
public:
    static constexpr int kBlockShift = 3;

    virtual void onBlockChanged(QvCharacter& unit, QvTile before, QvTile after) = 0;
    // Before the unit's attacker flag changes to the value.
    virtual void onSideChanged(QvCharacter& unit, bool attacker) = 0;

    uint32_t pendingViews = 0;

protected:
    ~QvUnitWatch() = default;
};

// One unit on the character grid: an attacking troop, a clan troop, a
// home-village troop, a citizen or a worker. Holds identity, hit points,
// position and targets, owns up to three controllers (slot 1 its AI, slot 2
// its movement), its buffs and its retargetter, and passes the logic's
// notifications to its controllers in slot order. Created, updated and
// deleted by the character manager; hit points change through the combat
// system.
class QvCharacter final {
public:
    static constexpr int kBuffListCount = 5;
    static constexpr int kModifierCount = 4;

    QvCharacter();
    // Deletes the controllers, leaves the possession tile, deletes buffs and
    // the retargetter.
    virtual ~QvCharacter();
    QvCharacter(const QvCharacter&) = delete;
    QvCharacter& operator=(const QvCharacter&) = delete;

    virtual int16_t getTID() const { return _tid; }
    virtual void setTID(int16_t v) { _tid = v; }
    virtual int8_t getTType() const { return _ttype; }
    virtual void setTType(int8_t v) { _ttype = v; }
    virtual int8_t getTLevel() const { return _tlevel; }
    virtual void setTLevel(int8_t v) { _tlevel = v; }
    virtual bool getMoving() const { return _moving; }
    virtual void setMoving(bool v) { _moving = v; }
    virtual QvCharacterPos getCharacterPos() const {
        _settleView();
        return _pos;
    }
    virtual void setCharacterPos(const QvCharacterPos& v) {
        _settleView();
        _setPos(v);
    }
    virtual ECharacterState::e getState() const { return _state; }
    virtual void setState(ECharacterState::e v) { _state = v; }
    virtual EDirection::e getAttackDir() const { return _attackDir; }
    virtual void setAttackDir(EDirection::e v) { _attackDir = v; }
    virtual bool getAttacker() const { return _attacker; }
    virtual void setAttacker(bool v) {
        if (_tileWatch && v != _attacker) {
            _tileWatch->onSideChanged(*this, v);
        }
        _attacker = v;
    }
    virtual bool getAirUnit() const { return _airUnit; }
    virtual void setAirUnit(bool v) { _airUnit = v; }
    virtual QvTile getBouncingTargetPos() const { return _bouncingTargetPos; }
    virtual void setBouncingTargetPos(QvTile v) { _bouncingTargetPos = v; }
    virtual bool getAllied() const { return _allied; }
    virtual void setAllied(bool v) { _allied = v; }
    virtual bool getTargetable() const { return _targetable; }
    virtual void setTargetable(bool v) { _targetable = v; }

    // Tables; null without tables or without a row for ttype and tlevel.
    const stTroopTable* getTable() const;
    const stTroop_ResTable* getResTable() const;

    // Controllers. The character owns them; a different controller already
    // in the slot is deleted. A slot outside 0..2 deletes the given one.
    void setController(QvICharacterController::EControllerType type, QvICharacterController* controller);
    QvICharacterController* getController(QvICharacterController::EControllerType type) const;
    QvICharacterController* getAIController() const { return getController(QvICharacterController::CONTROLLER_AI); }
    // The movement controller of slot 2, or null.
    QvCharacterMoveController* getMoveController() const { return _move; }

    // Movement, through the movement controller.
    void setMoveSpeed(float speed);
    float getMoveSpeed() const;  // 0 without a movement controller
    // Plans a route to the tile (walls cost what the map stores unless
    // flatWalls); marks the character moving when the route is not empty.
    // Returns the route's end tile; (0, 0) without a movement controller.
    QvTile moveTo(QvTile target, bool stopAtWall, int16_t* outWallBid, bool flatWalls);
    void setFollowTarget(int16_t tid);
    int16_t getFollowTarget() const;  // -1 without a movement controller
    void refinePath(int16_t bid);
    // Through a village troop's AI; false for any other AI.
    bool setOnBuilding(int16_t bid);

    // Position
    // The from tile until the progress passes 0.5 (0.707 on a diagonal
    // step), the to tile after that.
    QvTile getTilePos() const {
        _settleView();
        return _tile;
    }
    // Moves the unit's count on the walkable map to the tile, on the ground
    // or the air layer.
    void setPossessionTile(QvTile tile);
    void setTilePos(QvTile tile);
    void unsetPossessionTile();
    QvTile getPossessionTile() const { return _possessionTile; }
    // The owner to tell of block changes and views (null for none).
    void setTileWatch(QvUnitWatch* watch);

    // Hit points and damage
    int16_t getHP() const { return _hp; }
    // Clamped to 0 and the troop row's "hp".
    void setHP(int16_t hp);
    bool isFullHP() const;
    // The row's damage times (1 + damage modifier), cut to an integer.
    int16_t getGroundDamage() const;
    int16_t getAirDamage() const;
    void setKillAtOnce() { ++_killAtOnce; }
    void unsetKillAtOnce() {
        if (_killAtOnce > 0) {
            --_killAtOnce;
        }
    }
    bool getKillAtOnce() const { return _killAtOnce > 0; }
    // Filter bits: 1 the attacker's, 4 a clan unit, 0x20 a flyer.
    bool isCharAttr(int filter) const;

    // Targets
    int16_t getTargetBID() const { return _targetBid; }
    int16_t getTargetTID() const { return _targetTid; }
    int16_t getRealTargetBID() const { return _realTargetBid; }
    // The first building target after deploy is reported once. Clears the
    // target tid; -1 also clears the real target.
    void setTargetBID(int16_t bid);
    // Kept for a building that is not a wall; -1 for an unknown bid.
    void setRealTargetBID(int16_t bid);
    // Clears the target bid.
    void setTargetTID(int16_t tid);

    // Buffs and modifiers
    // A trap's poison (buff id 2) from the building; restarts a running one.
    void setBuff(EBuffID::e id, const QvIBuilding* building);
    // A modifier buff of ids 1 and 3; restarts a running one of the same type.
    void setModBuff(EBuffID::e id, EBuffType::e type, int32_t length, float value);
    // Raises the modifier of types 1 and 2 to the value when it is larger.
    void setModBuff(EBuffType::e type, float value);
    float getModBuff(EBuffType::e type) const {
        return (type < 0 || type >= kModifierCount) ? 0.0f : _modifiers[static_cast<size_t>(type)];
    }
    // The ending buff's modifier drops to 0 and the other buffs of its list
    // and type apply again.
    void clearModBuff(QvIBuff* buff);
    const std::vector<std::unique_ptr<QvIBuff>>& getBuffs(EBuffID::e id) const;

    // Notifications, passed to the controllers in slot order.
    void update(float dt);
    // The controllers' tick, then the buffs'.
    void updateOnTick(float dt);
    // Advances the walk by one tick; the character manager runs it for every
    // unit at the top of each tick.
    void updateMovementOnTick(float dt);
    void onBuildingMoveChanged(int16_t bid);
    void onBuildingDestroy(int16_t bid);
    void onTroopFallen(int16_t tid);
    void onStun(QvPoint origin, float strength);
    void onAttackedFromTroop(int16_t tid);
    void onCombatBegin();
    void onCombatEnd();
    void onLeapBegin();
    void onLeapEnd();
    void forceFSMState(ECharacterState::e state);
    void onTroopUntargetable(int16_t tid);

    // Retargetting
    void createRetargetter();
    QvRetargetter* getRetargetter() const { return _retargetter; }
    // Asks the retargetter on every tenth call; false without one.
    bool updateRetargetter() {
        if (!_retargetter) {
            return false;
        }
        if (_retargetCounter == 9) {
            _retargetCounter = 0;
            return _askRetargetter();
        }
        ++_retargetCounter;
        return false;
    }

private:
    friend class QvCharacterMoveController;

    // The movement controller leaves a frame slice's view to be shown when
    // somebody looks (any position getter or setter), so that a view the
    // next tick replaces costs nothing.
    void _deferView(QvCharacterMoveController* move) {
        if (!_pendingView && _tileWatch) {
            ++_tileWatch->pendingViews;
        }
        _pendingView = move;
    }
    void _settleView() const {
        if (_pendingView) {
            _showPendingView();
        }
    }
    void _showPendingView() const;
    bool _askRetargetter();
    // Forgets the controller's view unshown.
    void _dropView(const QvCharacterMoveController* move) {
        if (_pendingView == move) {
            _pendingView = nullptr;
            if (_tileWatch) {
                --_tileWatch->pendingViews;
            }
        }
    }

    template <typename F>
    void _forEachController(F f);
    void _setPos(const QvCharacterPos& v) {
        const QvTile before = _tile;
        _pos = v;
        _tile = _tileOf(v);
        if (_tileWatch && _tile != before && _watchBlock(_tile) != _watchBlock(before)) {
            _tileWatch->onBlockChanged(*this, before, _tile);
        }
    }
    static QvTile _tileOf(const QvCharacterPos& p) {
        const bool diagonal = p.from.x != p.to.x && p.from.y != p.to.y;
        return p.progress <= (diagonal ? 0.707f : 0.5f) ? p.from : p.to;
    }
    static int _watchBlock(QvTile t) {
        const auto clamped = [](int v) { return (v < 0 ? 0 : v) >> QvUnitWatch::kBlockShift; };
        return clamped(t.x) | clamped(t.y) << 8;
    }

    int16_t _tid;
    int8_t _ttype;
    int8_t _tlevel;
    bool _moving;
    QvCharacterPos _pos;
    QvTile _tile;  // of _pos, as getTilePos gives it
    ECharacterState::e _state;
    EDirection::e _attackDir;
    bool _attacker;
    bool _airUnit;
    QvTile _bouncingTargetPos;
    bool _allied;
    bool _targetable;
    std::array<QvICharacterController*, QvICharacterController::CONTROLLER_COUNT> _controllers;  // owned
    QvCharacterMoveController* _move = nullptr;  // the move controller as its own type, or null
    QvTile _possessionTile;                      // x = -1: none
    int16_t _hp;
    int16_t _targetBid;
    int16_t _targetTid;
    int16_t _realTargetBid;
    bool _firstTargetPending;
    std::array<std::vector<std::unique_ptr<QvIBuff>>, kBuffListCount> _buffs;
    bool _anyBuffs = false;  // false: every list of _buffs is empty
    std::array<float, kModifierCount> _modifiers;
    int32_t _retargetCounter;
    QvRetargetter* _retargetter;  // owned
    int32_t _killAtOnce;
    QvUnitWatch* _tileWatch = nullptr;
    mutable QvCharacterMoveController* _pendingView = nullptr;  // its view is still to be shown
    mutable QvRowMemo<stTroopTable> _row;
};

#pragma once

#include <cstdint>

#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTroopStates.h"

class QvState_TroopAttack;
struct stTroopTable;

// A defending clan troop looks for the nearest attacking unit it can hit,
// preferring one nobody is about to kill at once. Buildings are never its
// targets.
class QvState_AlliedTroopIdle : public QvTroopState {
public:
    explicit QvState_AlliedTroopIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

    QvCharacter* _searchTarget(const stTroopTable& row, bool& inRange);

private:
    int32_t _wait;
};

// A defending clan healer looks for a defending unit to heal, wounded ones
// first; with no unit in reach, for the nearest damaged building.
class QvState_AlliedTroopHealerIdle : public QvTroopState {
public:
    explicit QvState_AlliedTroopHealerIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

    QvCharacter* _searchTargetCharacter(const stTroopTable& row, bool& inRange);
    // The nearest standing attackable building below its row's "hp"; null
    // for none.
    QvIBuilding* _searchTargetBuilding();

private:
    int32_t _wait;
};

// Heals the target unit or building in the rhythm of the troop row until it
// is whole, gone or (a building) destroyed.
class QvState_AlliedTroopHeal : public QvTroopState {
public:
    explicit QvState_AlliedTroopHeal(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
    // Drops the character's targets and its own.
    void onExit(int next) override;
    // Events 0 and 2 drop the targets.
    void onEvent(int event) override;

    int16_t getTargetTID() const { return _targetTid; }
    int16_t getTargetBID() const { return _targetBid; }
    int32_t getTickCount() const { return _tickCount; }

    void _beginHeal();
    void _doHit(const QvCharacter* troop, const stTroopTable& row);
    void _doHit(const QvIBuilding* building, const stTroopTable& row);

private:
    void _dropTargets();

    int16_t _targetTid;
    int16_t _targetBid;
    int32_t _tickCount;
};

// The AI of the defender's clan troops: they fight attacking units only; a
// clan healer heals defending units and damaged buildings; a clan bomb
// carrier goes off on an attacker and leaves. Not retargeted by the
// attackers' periodic retargeting.
class QvAlliedTroopAI : public QvICharacterController {
public:
    explicit QvAlliedTroopAI(QvCharacter* character);
    ~QvAlliedTroopAI() override;

    // A clan bomb carrier in the final state is reported fallen again each
    // tick; the machine runs in every case.
    void updateOnTick(float dt) override;
    void onBuildingDestroy(int16_t bid) override;
    void onTroopFallen(int16_t tid) override;
    // Pushes a "bouncable" troop that is not already being pushed.
    void onStun(QvPoint origin, float strength) override;
    void onEndCombat() override;

    // Null for a clan healer, which heals instead.
    QvState_TroopAttack* getAttackState() const { return _attack; }

private:
    QvState_TroopAttack* _attack;  // owned by the machine's map, deleted by the base
};

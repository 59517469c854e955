#pragma once

#include <cstdint>
#include <vector>

#include "logic/QvFSM.h"
#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuildingAI.h"

class QvCharacter;
struct stBuildingTable;

// Combat AI of a defensive building: waits for an attacking unit of a kind it
// can hit within its range, takes the nearest, fires at it in the table's
// rhythm while it stays in range, and stops for good when the building is
// destroyed. A table row whose attack period is not positive leaves the
// defence idle: it could never finish an attack.
class QvDefaultBDAI : public QvIBuildingAI {
public:
    using FSM = QvFSM<QvIBuilding>;
    using State = FSM::State;

    explicit QvDefaultBDAI(QvIBuilding* building);
    ~QvDefaultBDAI() override;

    void update(float dt) override;
    void updateOnTick(float dt) override;
    void onTroopFall(int16_t tid) override;
    void onBuildingDestroy(int16_t bid) override;
    void onTroopUntargetable(int16_t tid) override;

    const FSM& getFSM() const { return _fsm; }
    const stBuildingFSMProc& getProc() const { return _proc; }

private:
    FSM _fsm;
    stBuildingFSMProc _proc;
};

// Events the building states receive.
struct EBuildingEvent {
    enum e : int {
        TARGET_FALLEN = 1,
        TARGET_UNTARGETABLE = 2,
    };
};

// Waits for a target in range.
class QvState_BDIdle : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_BDIdle(stBuildingFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

private:
    const stBuildingTable* _row = nullptr;  // the building's row, looked up on entry
    // The search of the row, as of entry.
    int8_t _minDist = 0;
    int8_t _maxDist = 0;
    int _mask = 0;
    std::vector<QvCharacter*> _found;
};

// Attacks the target in the table's rhythm: the hit on "atk_hit_tick", the
// next attack (or back to idle) on "spd_atk_tick".
class QvState_BDAttack : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_BDAttack(stBuildingFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
    void onExit(int next) override;
    void onEvent(int event) override;

private:
    void _beginAttack();
    void _doHit();
    void _unmark();

    int _tick = 0;
    bool _lob = false;
    QvTile _lobTile;
    bool _targetFell = false;
    QvTile _fallenTile{-1, -1};
    int16_t _markedTid = -1;
    bool _stop = false;
};

// The building is destroyed; it never leaves this state.
class QvState_BDFinal : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_BDFinal(stBuildingFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
};

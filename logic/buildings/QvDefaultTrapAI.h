#pragma once

#include <cstdint>

#include "logic/QvFSM.h"
#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuildingAI.h"

// Combat AI of a trap: lies in wait until an attacking unit of a kind it acts
// on comes within its detection radius, goes off once "atk_hit_tick" ticks
// later (area damage, or the trap's poison on the units round it) and is then
// spent, counting as destroyed. A trap whose row has no positive hit tick
// stays in wait: it could never go off.
class QvDefaultTrapAI : public QvIBuildingAI {
public:
    using FSM = QvFSM<QvIBuilding>;

    explicit QvDefaultTrapAI(QvIBuilding* building);
    ~QvDefaultTrapAI() override;

    void update(float dt) override;
    void updateOnTick(float dt) override;
    void onBuildingDestroy(int16_t bid) override;

    const FSM& getFSM() const { return _fsm; }

private:
    FSM _fsm;
    stBuildingFSMProc _proc;
};

class QvState_TrapIdle : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_TrapIdle(stBuildingFSMProc* proc);
    int onUpdate(float dt, int& next) override;
};

// Counts down to the moment the trap goes off.
class QvState_TrapAttack : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_TrapAttack(stBuildingFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

private:
    void _goOff();

    int _tick = 0;
    QvPoint _centre;
};

// Spent: the trap counts as destroyed.
class QvState_TrapFinal : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_TrapFinal(stBuildingFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
};

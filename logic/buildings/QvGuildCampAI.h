#pragma once

#include "logic/QvFSM.h"
#include "logic/buildings/QvIBuildingAI.h"

// Combat AI of the clan camp: while an attacking unit stands within the
// camp's range it releases the defender's clan troops into the battle, one
// per tick, until none are left.
class QvGuildCampAI : public QvIBuildingAI {
public:
    using FSM = QvFSM<QvIBuilding>;

    explicit QvGuildCampAI(QvIBuilding* building);
    ~QvGuildCampAI() override;

    void updateOnTick(float dt) override;

    const FSM& getFSM() const { return _fsm; }

private:
    FSM _fsm;
    stBuildingFSMProc _proc;
};

// First tick: on to the search when the camp holds clan troops, else done.
class QvState_GuildCampIdle : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_GuildCampIdle(stBuildingFSMProc* proc);
    int onUpdate(float dt, int& next) override;
};

// Releases a clan troop on every tick an attacker is in range.
class QvState_GuildCampSearch : public QvIFSMState<QvIBuilding> {
public:
    explicit QvState_GuildCampSearch(stBuildingFSMProc* proc);
    int onUpdate(float dt, int& next) override;

private:
    bool _firstRelease = true;
};

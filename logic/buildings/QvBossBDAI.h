#pragma once

#include <array>
#include <cstdint>

#include "logic/QvFSM.h"
#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuildingAI.h"

// The working record of the boss building's states.
struct stBossBDFSMProc {
    static constexpr int kShotCount = 3;

    QvIBuilding* building = nullptr;  // not owned
    // The target of each shot of a volley; -1 for none.
    std::array<int16_t, kShotCount> targets{{-1, -1, -1}};
    // Flight time of each shot, in seconds.
    std::array<float, kShotCount> delays{{0.1f, 0.3f, 0.5f}};
};

// Combat AI of the boss building: each attack cycle lobs a volley of three
// shots at attacking units picked at random among those in range, one near
// it and one farther away when there are such, and picks anew after every
// volley. A table row whose attack period is not positive leaves it idle.
class QvBossBDAI : public QvIBuildingAI {
public:
    using FSM = QvFSM<QvIBuilding, stBossBDFSMProc>;
    using State = FSM::State;

    explicit QvBossBDAI(QvIBuilding* building);
    ~QvBossBDAI() override;

    void update(float dt) override;
    void updateOnTick(float dt) override;
    void onTroopFall(int16_t tid) override;
    void onBuildingDestroy(int16_t bid) override;

    const FSM& getFSM() const { return _fsm; }
    const stBossBDFSMProc& getProc() const { return _proc; }

private:
    FSM _fsm;
    stBossBDFSMProc _proc;
};

// Picks the targets of the next volley.
class QvState_BossBDIdle : public QvIFSMState<QvIBuilding, stBossBDFSMProc> {
public:
    explicit QvState_BossBDIdle(stBossBDFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
};

// One volley: aims where the targets stand as it begins, fires on
// "atk_hit_tick", and goes back to idle on "spd_atk_tick".
class QvState_BossBDAttack : public QvIFSMState<QvIBuilding, stBossBDFSMProc> {
public:
    explicit QvState_BossBDAttack(stBossBDFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

private:
    void _fire();

    int _tick = 0;
    // Every shot is lobbed at the tile its target stood on.
    std::array<QvTile, stBossBDFSMProc::kShotCount> _shotTiles{};
};

// The building is destroyed; it never leaves this state.
class QvState_BossBDFinal : public QvIFSMState<QvIBuilding, stBossBDFSMProc> {
public:
    explicit QvState_BossBDFinal(stBossBDFSMProc* proc);
    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
};

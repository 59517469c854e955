#pragma once

#include <cstdint>

#include "logic/QvFSM.h"
#include "logic/QvPosition.h"

class QvCharacter;
class QvIBuilding;
struct stTroopTable;

// The states of the attacking troops' machines. Idle looks for a target, move
// walks to it, attack hits it in the rhythm of the troop row, stun lets the
// troop be pushed away and final takes it out of the battle. Move, attack,
// stun and final are shared by every troop controller; attack has switches
// for the healer, the bomb-dropping flyer and the bomb carrier. Every state
// consumes the tick: after a change the new state first runs on the next tick.
using QvTroopState = QvIFSMState<QvCharacter>;

// Looks for a building or an enemy troop to attack, a few ticks after it was
// entered so that troops falling idle together search on different ticks.
class QvState_TroopIdle : public QvTroopState {
public:
    explicit QvState_TroopIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

    // The building to attack: the cached choice of a troop of the same type
    // nearby, else the cheapest candidate of the troop's category. Null when
    // there is none.
    QvIBuilding* _searchTargetBuilding(const stTroopTable& row, bool& inRange, QvTile& attackTile);
    // The nearest enemy troop the troop can damage, preferring one no other
    // attacker is about to kill at once; the radius grows until one is found.
    QvCharacter* _searchTargetCharacter(const stTroopTable& row, bool& inRange);

private:
    int32_t _wait;
};

// Walks to the target along the planned route and turns to attacking as soon
// as the target is in range or the route has ended.
class QvState_TroopMove : public QvTroopState {
public:
    explicit QvState_TroopMove(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
    void onExit(int next) override;
    void onEvent(int event) override;

    virtual bool getStealth() const { return _stealth; }
    virtual void setStealth(bool v) { _stealth = v; }
    virtual float getStealthDuration() const { return _stealthDuration; }
    virtual void setStealthDuration(float v) { _stealthDuration = v; }
    virtual float getUnstealthDuration() const { return _unstealthDuration; }
    virtual void setUnstealthDuration(float v) { _unstealthDuration = v; }

private:
    bool _stealth;
    float _stealthDuration;
    float _unstealthDuration;
    QvTile _lastTile;
    bool _hidden;
    float _elapsed;
};

// Hits the target "atk_hit_tick" ticks after a cycle begins and begins a new
// cycle every "spd_atk_tick" ticks while the target lasts.
class QvState_TroopAttack : public QvTroopState {
public:
    explicit QvState_TroopAttack(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
    void onExit(int next) override;
    void onEvent(int event) override;

    virtual bool getHealer() const { return _healer; }
    virtual void setHealer(bool v) { _healer = v; }
    virtual bool getDropBomb() const { return _dropBomb; }
    virtual void setDropBomb(bool v) { _dropBomb = v; }
    virtual bool getBombBox() const { return _bombBox; }
    virtual void setBombBox(bool v) { _bombBox = v; }

    int32_t getTickCount() const { return _tickCount; }
    int16_t getKillMarkedTID() const { return _killMarkedTid; }

private:
    void _beginAttack();
    void _doHit(QvCharacter* target, const stTroopTable& row);
    void _doHit(const QvIBuilding* target, const stTroopTable& row);

    bool _healer;
    bool _dropBomb;
    bool _bombBox;
    int32_t _tickCount;
    // Takes back the kill-at-once mark this attack put on its target.
    void _releaseKillMark();
    int16_t _killMarkedTid;
};

// A push away from the stun origin by the stun strength in tiles, stopped by
// the map's edge and by any tile with a cost; lasts seven ticks.
class QvState_TroopStun : public QvTroopState {
public:
    static constexpr int32_t kDuration = 7;

    explicit QvState_TroopStun(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
    void onExit(int next) override;

    int32_t getCountdown() const { return _countdown; }

private:
    int32_t _countdown;
};

// The troop leaves the battle at the end of the tick.
class QvState_TroopFinal : public QvTroopState {
public:
    explicit QvState_TroopFinal(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
};

// An idle state that looks at buildings only: the nearest standing building
// of the troop's category; in range it attacks, otherwise it walks straight
// to a free attack tile beside it. Searches are staggered as in the troop
// idle state. No controller of the game puts it into a machine.
class QvState_GhostIdle : public QvTroopState {
public:
    explicit QvState_GhostIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

private:
    int32_t _wait;
};

#pragma once

#include <cstdint>

#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTroopStates.h"

class QvState_TroopAttack;
struct stTroopTable;

// Looks for the nearest building of the flyer's category, and for an enemy
// troop when it fights troops too or no building is left; flies straight to
// it (over walls) and attacks when the route ends.
class QvState_AirTroopIdle : public QvTroopState {
public:
    // Flyers spread over the attack tiles of a building one unit per tile.
    static constexpr int kCrowdLimit = 1;

    explicit QvState_AirTroopIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

    // The nearest building of the category (no cache, no route); null for none.
    QvIBuilding* _searchTargetBuilding(const stTroopTable& row);
    // The nearest reachable defender, preferring one no attacker is about to
    // kill at once.
    QvCharacter* _searchTargetCharacter(const stTroopTable& row, bool& inRange);

private:
    int _attackBuilding(QvIBuilding* building, const stTroopTable& row, int& next);

    int32_t _wait;
};

// Flies the planned route. A target troop is range-tested at every new tile;
// a target building only when the route ends.
class QvState_AirTroopMove : public QvTroopState {
public:
    explicit QvState_AirTroopMove(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;
    void onExit(int next) override;
    // With a target, events 0 and 2 drop it; the rest are ignored.
    void onEvent(int event) override;

    QvTile getLastTile() const { return _lastTile; }
    bool getHadTarget() const { return _hadTarget; }

private:
    QvTile _lastTile;  // kept from one flight to the next
    bool _hadTarget;
};

// The AI of an attacking flyer (the bomber, ttype 6, drops its bombs where it
// flies; ttype 9 spreads out over the attack tiles). Flyers are never pushed.
class QvAirTroopAI : public QvICharacterController {
public:
    explicit QvAirTroopAI(QvCharacter* character);
    ~QvAirTroopAI() override;

    void updateOnTick(float dt) override;
    void onBuildingDestroy(int16_t bid) override;
    void onAttackedFromTroop(int16_t tid) override;
    void onEndCombat() override;
    void forceFSMState(ECharacterState::e state) override;

    QvState_TroopAttack* getAttackState() const { return _attack; }

private:
    QvState_TroopAttack* _attack;  // owned by the machine's map, deleted by the base
};

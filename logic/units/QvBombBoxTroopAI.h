#pragma once

#include <cstdint>

#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTroopStates.h"

class QvState_TroopAttack;
struct stPath;

// Chooses the wall the bomb carrier blows up: straight ahead along its last
// direction first, else the best wall round it (walking on past a wall that
// is already down), else any building once no wall is left. Shares the
// choice through the search cache only with a carrier on the very same tile.
class QvState_BombBoxIdle : public QvTroopState {
public:
    // How far ahead the carrier looks for the next standing wall.
    static constexpr int kLookAhead = 45;

    explicit QvState_BombBoxIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

    // The first standing wall along the remembered direction, from the second
    // tile on; the attack tile is the tile before it. -1 for none.
    int16_t _searchDeepDir(bool& inRange, QvTile& attackTile);
    // The best wall round the carrier, or the next standing one past it when
    // that wall is already down; else the second search's choice (standing
    // walls, or any building when none is left). -1 for none.
    int16_t _searchFull(bool& inRange, QvTile& attackTile);

private:
    int32_t _wait;
};

// The AI of the bomb carrier: walks to a wall, blows it up together with
// itself and leaves the battle. Never pushed.
class QvBombBoxTroopAI : public QvICharacterController {
public:
    explicit QvBombBoxTroopAI(QvCharacter* character);
    ~QvBombBoxTroopAI() override;

    // In the final state the carrier is reported fallen again every tick
    // until it is gone; the machine no longer runs.
    void updateOnTick(float dt) override;
    void onBuildingDestroy(int16_t bid) override;
    void onAttackedFromTroop(int16_t tid) override;
    void onEndCombat() override;
    void forceFSMState(ECharacterState::e state) override;

    QvState_TroopAttack* getAttackState() const { return _attack; }

private:
    QvState_TroopAttack* _attack;  // owned by the machine's map, deleted by the base
};

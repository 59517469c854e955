#pragma once

#include "logic/units/QvICharacterController.h"

class QvState_TroopAttack;
class QvState_TroopMove;

// The AI of an attacking ground troop: searches a target, walks to it, hits
// it in the rhythm of its row, can be pushed away and ends with the combat.
class QvDefaultTroopAI : public QvICharacterController {
public:
    explicit QvDefaultTroopAI(QvCharacter* character);
    ~QvDefaultTroopAI() override;

    void updateOnTick(float dt) override;
    // Event 0 when the target falls; event 1 for any building when the
    // target is a wall nearer than the search area.
    void onBuildingDestroy(int16_t bid) override;
    void onTroopFallen(int16_t tid) override;
    // Pushes a "bouncable" troop that is not already being pushed.
    void onStun(QvPoint origin, float strength) override;
    void onAttackedFromTroop(int16_t tid) override;
    void onEndCombat() override;
    void forceFSMState(ECharacterState::e state) override;

    QvState_TroopMove* getMoveState() const { return _move; }
    QvState_TroopAttack* getAttackState() const { return _attack; }

private:
    QvState_TroopMove* _move;      // owned by the machine's map, deleted by the base
    QvState_TroopAttack* _attack;  // likewise
};

#pragma once

#include <cstdint>

#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTroopStates.h"

class QvState_TroopAttack;
struct stTroopTable;

// Looks for a unit of its own side to heal, wounded ones first, then the
// nearest; the healer itself counts. Hands over within the same tick.
class QvState_HealerIdle : public QvTroopState {
public:
    // The search starts at this many times the global search area.
    static constexpr int kAreaFactor = 3;

    explicit QvState_HealerIdle(stTroopFSMProc* proc);

    void onEnter(int previous) override;
    int onUpdate(float dt, int& next) override;

    int32_t getWait() const { return _wait; }

    QvCharacter* _searchTargetCharacter(const stTroopTable& row, bool& inRange);

private:
    int32_t _wait;
};

// The AI of the attacker's healer: follows its own side's units and heals
// them. Never pushed.
class QvHealerAI : public QvICharacterController {
public:
    explicit QvHealerAI(QvCharacter* character);
    ~QvHealerAI() override;

    void updateOnTick(float dt) override;
    void onTroopFallen(int16_t tid) override;
    void onAttackedFromTroop(int16_t tid) override;
    void onEndCombat() override;
    void forceFSMState(ECharacterState::e state) override;

    QvState_TroopAttack* getAttackState() const { return _attack; }

private:
    QvState_TroopAttack* _attack;  // owned by the machine's map, deleted by the base
};

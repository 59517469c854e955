#pragma once

#include <cstdint>

#include "logic/QvFSM.h"
#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"

class QvCharacter;

// Base of every controller a character owns: its AI or its movement. The
// character passes each of its hooks to its controllers in slot order; the
// base ignores all of them but a target turning untargetable.
class QvICharacterController {
public:
    // The character's controller slots.
    enum EControllerType : int {
        CONTROLLER_NONE = 0,
        CONTROLLER_AI = 1,
        CONTROLLER_MOVE = 2,
        CONTROLLER_COUNT = 3,
    };

    // withProc: create the troop states' working record (owned).
    QvICharacterController(QvCharacter* character, bool withProc);
    QvICharacterController(const QvICharacterController&) = delete;
    QvICharacterController& operator=(const QvICharacterController&) = delete;
    // Deletes the working record and every state of the machine.
    virtual ~QvICharacterController() = 0;

    // Frame slices between ticks.
    virtual void update(float /*dt*/) {}
    // Once per logic tick, dt = 0.1.
    virtual void updateOnTick(float /*dt*/) {}
    virtual void onBuildingPosChanged(int16_t /*bid*/) {}
    virtual void onBuildingDestroy(int16_t /*bid*/) {}
    virtual void onTroopFallen(int16_t /*tid*/) {}
    virtual void onStun(QvPoint /*origin*/, float /*strength*/) {}
    virtual void onAttackedFromTroop(int16_t /*tid*/) {}
    virtual void onBeginCombat() {}
    virtual void onEndCombat() {}
    virtual void onLeapBegin() {}
    virtual void onLeapEnd() {}
    virtual void forceFSMState(ECharacterState::e /*state*/) {}
    // Event 4 to the current state when tid is the character's target troop.
    virtual void onTroopUntargetable(int16_t tid);

    QvCharacter* getCharacter() const { return _character; }
    QvFSM<QvCharacter>& getFSM() { return _fsm; }
    stTroopFSMProc* getProc() const { return _proc; }

protected:
    // Hook bodies the troop controllers share.
    // Event 0 (or 2) to the current state when bid (tid) is the character's
    // target building (troop).
    void _onTargetBuildingDestroy(int16_t bid);
    void _onTargetTroopFallen(int16_t tid);
    // Into the stun state with the push's origin and strength, unless the
    // character is stunned already or its row is not "bouncable".
    void _stunIfBouncable(QvPoint origin, float strength);
    // The attacker joins the character's retargetter, when it has one.
    void _addAttacker(int16_t tid);

    QvCharacter* _character;  // not owned
    QvFSM<QvCharacter> _fsm;
    stTroopFSMProc* _proc;  // owned; null unless asked for
};

/*
 * A character's hooks become events for the current state of its controller's state machine, and
 * only when they concern the character's present target. The controller owns the machine's states
 * and the optional working record that those states share. A push takes another path: its data
 * goes into the record and the machine is switched to the stun state directly.
 */
#include "logic/units/QvICharacterController.h"

#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvRetargetter.h"

QvICharacterController::QvICharacterController(QvCharacter* character, bool withProc)
    : _character(character), _proc(nullptr) {
    if (withProc) {
        _proc = new stTroopFSMProc();
        _proc->character = character;
    }
}

QvICharacterController::~QvICharacterController() {
    // The record goes before the states that were given it, so a state's destructor must not use
    // it.
    delete _proc;
    _proc = nullptr;
    for (const auto& entry : _fsm.getStates()) {
        delete entry.second;
    }
    _fsm.clear();
}

void QvICharacterController::onTroopUntargetable(int16_t tid) {
    if (!_proc || !_character) {
        return;
    }
    QvIFSMState<QvCharacter>* current = _fsm.getCurrentState();
    if (current && _character->getTargetTID() == tid) {
        current->onEvent(EFSMEvent::TARGET_TROOP_UNTARGETABLE);
    }
}

void QvICharacterController::_onTargetBuildingDestroy(int16_t bid) {
    QvIFSMState<QvCharacter>* current = _fsm.getCurrentState();
    if (current && _character && bid == _character->getTargetBID()) {
        current->onEvent(EFSMEvent::TARGET_BUILDING_DESTROYED);
    }
}

void QvICharacterController::_onTargetTroopFallen(int16_t tid) {
    QvIFSMState<QvCharacter>* current = _fsm.getCurrentState();
    if (current && _character && tid == _character->getTargetTID()) {
        current->onEvent(EFSMEvent::TARGET_TROOP_FALLEN);
    }
}

void QvICharacterController::_stunIfBouncable(QvPoint origin, float strength) {
    QvIFSMState<QvCharacter>* current = _fsm.getCurrentState();
    // A push during a stun is dropped, so the first push's origin and strength stay in force.
    if (!current || current->getId() == ECharacterState::STUNNED || !_character) {
        return;
    }
    const stTroopTable* row = _character->getTable();
    if (!row || row->bouncable != 1) {
        return;
    }
    // The push is stored before the change of state, so that the stun state finds it on entry.
    _proc->stunOrigin = origin;
    _proc->stunStrength = strength;
    _fsm.changeState(ECharacterState::STUNNED);
}

void QvICharacterController::_addAttacker(int16_t tid) {
    if (_character && _character->getRetargetter()) {
        _character->getRetargetter()->addAttacker(tid);
    }
}

/*
 * Ties a character to its state machine and to an optional proc, without which the loss of a
 * target is not passed on to the current state.
 */
#include "QvICharacterController.h"

#include "QvCharacter.h"

QvICharacterController::QvICharacterController(QvCharacter* character, bool withProc)
    : _character(character), _proc(nullptr) {
    if (withProc) {
        _proc = new stTroopFSMProc();
        _proc->character = character;
    }
}

QvICharacterController::~QvICharacterController() {
    delete _proc;
    _proc = nullptr;
    // The states belong to the controller: each must come from new and have no other owner.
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

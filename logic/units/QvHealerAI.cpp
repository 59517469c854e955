/*
 * Steers a healing troop: it waits in idle, looks for a troop to heal, then walks to it or starts
 * on it at once. The idle state does the searching, and the shared move, attack and final troop
 * states do the rest. No stun state is registered, unlike in QvDefaultTroopAI.
 */
#include "logic/units/QvHealerAI.h"

#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopSearch.h"

// ---------------------------------------------------------------- idle

QvState_HealerIdle::QvState_HealerIdle(stTroopFSMProc* proc) : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {
    setConsumeTick(false);
}

void QvState_HealerIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    // The wait is reloaded on every entry, so each return to idle begins a new countdown.
    _wait = QvVelkLogic::getInstance()->getIdleTick();
}

int QvState_HealerIdle::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    // A null row means no search on this update; the state stays idle and asks again on the next.
    const stTroopTable* row = QvTroopSearch::searchRow(c, _wait);
    if (!row) {
        return STAY;
    }
    bool inRange = false;
    QvCharacter* troop = _searchTargetCharacter(*row, inRange);
    if (!troop) {
        return STAY;
    }
    // The search has already judged the range, and chaseTroop uses that result to fill in next.
    return QvTroopSearch::chaseTroop(c, troop, inRange, next);
}

QvCharacter* QvState_HealerIdle::_searchTargetCharacter(const stTroopTable& row, bool& inRange) {
    // The search starts from a multiple of the common troop search area, scaled by kAreaFactor.
    const int start = kAreaFactor * QvVelkLogic::getInstance()->getTroopSearchArea();
    return QvTroopSearch::healTarget(_proc->character, row, start, QvTroopSearch::filterFor(row, true), inRange);
}

// ---------------------------------------------------------------- controller

QvHealerAI::QvHealerAI(QvCharacter* character) : QvICharacterController(character, true), _attack(nullptr) {
    _attack = new QvState_TroopAttack(_proc);
    // The attack state is the same class fighting troops use, so it must be told that it serves a
    // healer.
    _attack->setHealer(true);
    _fsm.insertState(new QvState_HealerIdle(_proc));
    _fsm.insertState(new QvState_TroopMove(_proc));
    _fsm.insertState(_attack);
    _fsm.insertState(new QvState_TroopFinal(_proc));
    _fsm.start(ECharacterState::IDLE);
}

QvHealerAI::~QvHealerAI() = default;

void QvHealerAI::updateOnTick(float dt) { _fsm.update(dt); }

void QvHealerAI::onTroopFallen(int16_t tid) { _onTargetTroopFallen(tid); }

void QvHealerAI::onAttackedFromTroop(int16_t tid) { _addAttacker(tid); }

void QvHealerAI::onEndCombat() { _fsm.changeState(ECharacterState::FINAL); }

void QvHealerAI::forceFSMState(ECharacterState::e state) { _fsm.changeState(state); }

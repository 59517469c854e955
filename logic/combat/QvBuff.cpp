/*
 * Runs the life of a buff tick by tick: a start on the first update, the effect on each one, and
 * an end once the length is reached. Derived buffs hook into these steps, to deal periodic hits or
 * to hold a modifier on the character.
 */
#include "logic/combat/QvBuff.h"

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacter.h"

bool QvIBuff::onUpdateTick(float dt, QvCharacter* character) {
    if (!character) {
        return false;
    }
    if (_startPending) {
        _onStart(character);
        _startPending = false;
    }
    ++_tickCount;
    _onUpdate(dt, character);
    // Compared after the update: with length 30 the ticks 1 to 29 return true and tick 30 ends the
    // buff. A length of 0 still gets one update.
    if (_length > _tickCount) {
        return true;
    }
    _onEnd(character);
    return false;
}

void QvIBuff::resetTick() {
    _tickCount = 0;
    _onResetTick();
}

void QvIBuff::_onStart(QvCharacter* character) {
    QvVelkLogic::getInstance()->getLogicEventHandler()->onSetBuff(character->getTID(), _buffID);
}

void QvIBuff::_onEnd(QvCharacter* character) {
    QvVelkLogic::getInstance()->getLogicEventHandler()->onUnsetBuff(character->getTID(), _buffID);
}

void QvDOT::_onUpdate(float /*dt*/, QvCharacter* character) {
    ++_periodCount;
    // The count is at least 1 here, so a period of 0 never hits.
    if (_periodCount == _period) {
        ++_hitCount;
        QvVelkLogic::getInstance()->getCombatSystem()->hitTarget_Troop(_attackerTid, _attackerBid, character->getTID(),
                                                                       _groundDamage, _airDamage, 0.0f,
                                                                       QvPoint(0.0f, 0.0f), 0.0f, 0.0f);
        _periodCount = 0;
    }
}

void QvModBuff::_onStart(QvCharacter* character) {
    QvIBuff::_onStart(character);
    character->setModBuff(getBuffType(), _value);
}

void QvModBuff::_onEnd(QvCharacter* character) {
    QvIBuff::_onEnd(character);
    character->clearModBuff(this);
}

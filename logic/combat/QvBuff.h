#pragma once

#include <cstdint>

#include "logic/QvLogicTypes.h"

class QvCharacter;

// A timed effect on one character, counted in logic ticks. The character owns
// its buffs and runs them at the end of its tick; a buff of length L updates
// L times and ends in the tick of its L-th update.
class QvIBuff {
public:
    QvIBuff(EBuffType::e type, EBuffID::e id, int32_t length) : _buffType(type), _buffID(id), _length(length) {}
    QvIBuff(const QvIBuff&) = delete;
    QvIBuff& operator=(const QvIBuff&) = delete;
    virtual ~QvIBuff() = default;

    virtual EBuffType::e getBuffType() const { return _buffType; }
    virtual EBuffID::e getBuffID() const { return _buffID; }

    // One tick; false when the buff has ended (the character then deletes it).
    bool onUpdateTick(float dt, QvCharacter* character);
    // Runs the full length again; the start is not repeated.
    void resetTick();

    int32_t getTickCount() const { return _tickCount; }
    int32_t getLength() const { return _length; }

protected:
    // Base: onSetBuff with the character's tid and the buff id.
    virtual void _onStart(QvCharacter* character);
    virtual void _onUpdate(float /*dt*/, QvCharacter* /*character*/) {}
    // Base: onUnsetBuff with the character's tid and the buff id.
    virtual void _onEnd(QvCharacter* character);
    virtual void _onResetTick() {}

private:
    EBuffType::e _buffType;
    EBuffID::e _buffID;
    bool _startPending = true;
    int32_t _tickCount = 0;
    int32_t _length;
};

// Damage every period ticks from a building (a poisoning trap) or a troop,
// reported to the combat system as a hit on the character.
class QvDOT : public QvIBuff {
public:
    QvDOT(int16_t attackerTid, int16_t attackerBid, EBuffID::e id, int32_t length, int32_t period, int16_t groundDamage,
          int16_t airDamage)
        : QvIBuff(EBuffType::DOT, id, length),
          _attackerTid(attackerTid),
          _attackerBid(attackerBid),
          _period(period),
          _groundDamage(groundDamage),
          _airDamage(airDamage) {}

    int16_t getAttackerTid() const { return _attackerTid; }
    int16_t getAttackerBid() const { return _attackerBid; }
    int32_t getPeriod() const { return _period; }
    int16_t getGroundDamage() const { return _groundDamage; }
    int16_t getAirDamage() const { return _airDamage; }
    // How many periods have completed, i.e. hits due so far.
    int32_t getHitCount() const { return _hitCount; }

protected:
    void _onUpdate(float dt, QvCharacter* character) override;
    void _onResetTick() override { _periodCount = 0; }

private:
    int16_t _attackerTid;
    int16_t _attackerBid;
    int32_t _periodCount = 0;
    int32_t _period;
    int16_t _groundDamage;
    int16_t _airDamage;
    int32_t _hitCount = 0;
};

// Raises one of the character's modifiers while it runs (the larger of
// several running buffs wins).
class QvModBuff : public QvIBuff {
public:
    QvModBuff(EBuffType::e type, EBuffID::e id, int32_t length, float value)
        : QvIBuff(type, id, length), _value(value) {}

    virtual float getModValue() const { return _value; }

protected:
    void _onStart(QvCharacter* character) override;
    void _onEnd(QvCharacter* character) override;

private:
    float _value;
};

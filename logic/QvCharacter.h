#pragma once

#include <cstdint>

#include "QvLogicTypes.h"
#include "QvPosition.h"

// Where a unit stands: the step from one tile to the next and the progress
// along it (0 to 1).
struct QvCharacterPos {
    QvTile from;
    QvTile to;
    float progress = -1.0f;

    QvCharacterPos() = default;
    QvCharacterPos(QvTile f, QvTile t, float p) : from(f), to(t), progress(p) {}

    bool operator==(const QvCharacterPos& o) const {
        return from == o.from && to == o.to && progress == o.progress;
    }
    bool operator!=(const QvCharacterPos& o) const { return !(*this == o); }
};

// One unit on the character grid. Skeleton: identity, position and the flags
// the target choice and the event handler read.
class QvCharacter {
public:
    QvCharacter() = default;
    virtual ~QvCharacter() = default;
    QvCharacter(const QvCharacter&) = delete;
    QvCharacter& operator=(const QvCharacter&) = delete;

    virtual int16_t getTID() const { return _tid; }
    virtual void setTID(int16_t v) { _tid = v; }
    virtual int8_t getTType() const { return _ttype; }
    virtual void setTType(int8_t v) { _ttype = v; }
    virtual int8_t getTLevel() const { return _tlevel; }
    virtual void setTLevel(int8_t v) { _tlevel = v; }
    virtual bool getMoving() const { return _moving; }
    virtual void setMoving(bool v) { _moving = v; }
    virtual QvCharacterPos getCharacterPos() const { return _pos; }
    virtual void setCharacterPos(const QvCharacterPos& v) { _pos = v; }
    virtual ECharacterState::e getState() const { return _state; }
    virtual void setState(ECharacterState::e v) { _state = v; }
    virtual EDirection::e getAttackDir() const { return _attackDir; }
    virtual void setAttackDir(EDirection::e v) { _attackDir = v; }
    virtual bool getAttacker() const { return _attacker; }
    virtual void setAttacker(bool v) { _attacker = v; }
    virtual bool getAirUnit() const { return _airUnit; }
    virtual void setAirUnit(bool v) { _airUnit = v; }
    virtual QvTile getBouncingTargetPos() const { return _bouncingTargetPos; }
    virtual void setBouncingTargetPos(QvTile v) { _bouncingTargetPos = v; }
    virtual bool getAllied() const { return _allied; }
    virtual void setAllied(bool v) { _allied = v; }
    virtual bool getTargetable() const { return _targetable; }
    virtual void setTargetable(bool v) { _targetable = v; }

    // The from tile until the progress passes 0.5 (0.707 on a diagonal
    // step), the to tile after that.
    QvTile getTilePos() const;

    int16_t getHP() const { return _hp; }

protected:
    int16_t _tid = -1;
    int8_t _ttype = -1;
    int8_t _tlevel = -1;
    bool _moving = false;
    QvCharacterPos _pos;
    ECharacterState::e _state = ECharacterState::NONE;
    EDirection::e _attackDir = EDirection::NONE;
    bool _attacker = false;
    bool _airUnit = false;
    QvTile _bouncingTargetPos;
    bool _allied = false;
    bool _targetable = true;
    int16_t _hp = 0;
};

#include "logic/units/QvCitizenAI.h"

#include "logic/buildings/QvIBuilding.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvVillageUtil.h"

QvCitizenAI::QvCitizenAI(QvCharacter* character, int16_t homeBid)
    : QvICharacterController(character, false), _homeBid(homeBid) {
    if (!_character) {
        return;
    }
    if (QvVillageUtil::nextRaw() % 100 < 50) {
        // Out at work at some building's door; the day goes on from the
        // house (state 0) once the work is done. With nowhere else to go it
        // works at its own door, where it was placed.
        if (const QvIBuilding* other = _otherBuilding()) {
            _character->setTilePos(other->getCharTileDoorPos());
        }
        _onBeginState(STATE_WORK);
        _timerId = registerSchedule(_getStateTime(STATE_WORK), false);
    } else {
        _beginState(STATE_AT_HOME);
    }
}

// The scheduler base unregisters the pending timer.
QvCitizenAI::~QvCitizenAI() = default;

QvIBuilding* QvCitizenAI::_otherBuilding() const {
    QvMapSystem* map = QvVillageUtil::map();
    if (!map) {
        return nullptr;
    }
    for (int i = 0; i < kBuildingDraws; ++i) {
        QvIBuilding* building = map->getRandomBuilding();
        if (!building) {
            return nullptr;
        }
        if (building->getBID() != _homeBid) {
            return building;
        }
    }
    return nullptr;
}

int32_t QvCitizenAI::_getNextState(int32_t from) {
    const int32_t r = QvVillageUtil::nextRaw() % 100;
    switch (from) {
        case STATE_IDLE:
            return STATE_WALK_OUT;
        case STATE_WALK_OUT:
            return r < 50 ? STATE_WORK : STATE_REST;
        case STATE_WALK_HOME:
            return _combat ? STATE_HIDDEN : STATE_AT_HOME;
        case STATE_WORK:
        case STATE_REST:
            return r >= 90 ? STATE_WALK_HOME : STATE_WALK_OUT;
        default:
            return STATE_IDLE;
    }
}

float QvCitizenAI::_getStateTime(int32_t state) {
    switch (state) {
        case STATE_AT_HOME:
            return static_cast<float>(QvVillageUtil::nextRaw() % 55 + 5);
        case STATE_IDLE:
            return 1.0f;
        case STATE_WORK:
            return 1.0f + static_cast<float>(QvVillageUtil::nextRaw() % 100) * 0.01f;
        case STATE_REST:
            return 2.0f + static_cast<float>(QvVillageUtil::nextRaw() % 100) * 0.01f;
        default:
            return 0.0f;
    }
}

void QvCitizenAI::_onBeginState(int32_t state) {
    switch (state) {
        case STATE_AT_HOME:
        case STATE_HIDDEN:
            _character->setState(ECharacterState::HIDDEN);
            break;
        case STATE_IDLE:
        case STATE_REST:
            _character->setState(ECharacterState::IDLE);
            break;
        case STATE_WALK_OUT:
            if (const QvIBuilding* other = _otherBuilding()) {
                _character->moveTo(other->getCharTileDoorPos(), /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
            }
            _character->setState(ECharacterState::MOVING);
            break;
        case STATE_WALK_HOME:
            if (const QvIBuilding* house = QvVillageUtil::building(_homeBid)) {
                _character->moveTo(house->getCharTileDoorPos(), /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
            }
            _character->setState(ECharacterState::MOVING);
            break;
        case STATE_WORK:
            QvVillageUtil::playWorkAnimation(_character);
            _character->setState(ECharacterState::ATTACKING);
            break;
        default:
            break;
    }
}

void QvCitizenAI::_beginState(int32_t state) {
    if (_timerId != -1 && !unregisterSchedule(_timerId)) {
        _timerId = -1;
    }
    _onBeginState(state);
    _state = state;
    const float time = _getStateTime(state);
    if (time > 0.0f) {
        _timerId = registerSchedule(time, false);
    }
}

void QvCitizenAI::_advance() {
    const int32_t next = _getNextState(_state);
    _onEndState(_state);
    _beginState(next);
}

void QvCitizenAI::_onTimer(float /*elapsed*/, int id) {
    // Only the pending timer can fire: every other one was dropped when a
    // state began. Should a stray one come, the pending timer stays, so the
    // citizen cannot be left without one.
    if (id != _timerId) {
        return;
    }
    // Drops the fired id from the handler's list as well.
    if (!unregisterSchedule(_timerId)) {
        _timerId = -1;
    }
    if (_character) {
        _advance();
    }
}

void QvCitizenAI::_onUpdateState() {
    if (!QvVillageUtil::hasStopped(_character)) {
        return;
    }
    if (!_combat) {
        if (_state == STATE_WALK_OUT || _state == STATE_WALK_HOME) {
            _advance();
        }
    } else if (_state == STATE_WALK_HOME) {
        _beginState(STATE_HIDDEN);
    }
}

void QvCitizenAI::update(float /*dt*/) {
    if (!_character || !_gate.pass()) {
        return;
    }
    _onUpdateState();
}

void QvCitizenAI::onBeginCombat() {
    if (!_character) {
        return;
    }
    if (_timerId != -1 && !unregisterSchedule(_timerId)) {
        _timerId = -1;
    }
    // Out of its house means shown: a new citizen that starts at work at
    // another building's door is out although its day begins at home.
    if (_character->getState() != ECharacterState::HIDDEN) {
        _character->setMoveSpeed(kCombatSpeed);
        if (_state != STATE_WALK_HOME) {
            _beginState(STATE_WALK_HOME);
        }
    } else {
        _beginState(STATE_HIDDEN);
    }
    _combat = true;
}

void QvCitizenAI::onBuildingPosChanged(int16_t bid) {
    const QvIBuilding* moved = QvVillageUtil::building(bid);
    if (!_character || !moved) {
        return;
    }
    const QvIBuilding* house = QvVillageUtil::building(_homeBid);
    if (QvVillageUtil::hasStopped(_character) && QvVillageUtil::isInsideBody(_character->getTilePos(), moved)) {
        _beginState(STATE_AT_HOME);
        if (house) {
            _character->setTilePos(house->getCharTileDoorPos());
        }
        return;
    }
    if (bid != _homeBid) {
        return;
    }
    if (_state == STATE_AT_HOME) {
        _character->setTilePos(moved->getCharTileDoorPos());
    } else if (_state == STATE_WALK_HOME) {
        _character->moveTo(moved->getCharTileDoorPos(), /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    }
}

/*
 * Drives a worker as a small state machine over _job and _step: 0 picks a place to go, 1 is the
 * walk, 2 is the work and 3 is waiting inside the hut. setTargetBID() chooses the job, and
 * update() runs that job's handler. Both work handlers first look the target up again and end the
 * job once it is gone or its upgrade start is 0, after which the stay-home handler takes over on
 * the next update. The timer serves upgrades alone and sends the worker from step 2 back to 0.
 */
#include "logic/units/QvWorkerAI.h"

#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvVillageUtil.h"

QvWorkerAI::QvWorkerAI(QvCharacter* character, int16_t homeBid)
    : QvICharacterController(character, false), _homeBid(homeBid) {
    if (_character) {
        _character->setState(ECharacterState::HIDDEN);
    }
}

// The scheduler base unregisters the pending timer.
QvWorkerAI::~QvWorkerAI() = default;

void QvWorkerAI::update(float /*dt*/) {
    if (!_character || !_gate.pass()) {
        return;
    }
    switch (_job) {
        case JOB_STAY_HOME:
            _onStayHome();
            break;
        case JOB_UPGRADE:
            _onUpgradeBuilding();
            break;
        case JOB_REMOVE_OBSTACLE:
            _onRemoveObstacle();
            break;
        default:
            break;
    }
}

void QvWorkerAI::_onStayHome() {
    switch (_step) {
        case 0:
        case 2:
            if (const QvIBuilding* hut = QvVillageUtil::building(_homeBid)) {
                QvVillageUtil::walkTo(_character, hut->getCharTileDoorPos());
                _step = 1;
            }
            break;
        case 1:
            if (QvVillageUtil::hasStopped(_character)) {
                _character->setState(ECharacterState::HIDDEN);
                _step = 3;
            }
            break;
        default:
            break;
    }
}

// Clearing the target matters because setTargetBID() ignores an unchanged bid; the same building
// can then be given again. A running work timer is left alone, as _onTimer() checks job and step
// itself.
void QvWorkerAI::_endJob() {
    _targetBid = -1;
    _job = JOB_STAY_HOME;
    _step = 0;
    _character->setMoveSpeed(QvVillageUtil::tableSpeed(_character));
}

void QvWorkerAI::_goToSpot(QvTile spot) {
    // Once placed on the spot, the walk below leads to the tile the worker is on, so the next
    // update finds it stopped and starts the work. Clearing the flag makes later spots ordinary
    // walks.
    if (_startOnBuilding) {
        _character->setTilePos(spot);
        _startOnBuilding = false;
    }
    QvVillageUtil::walkTo(_character, spot);
    _step = 1;
}

void QvWorkerAI::_startWork(const QvIBuilding* building) {
    const QvPoint centre = building->getCharTileCenter();
    const QvTile facing(static_cast<int8_t>(centre.x), static_cast<int8_t>(centre.y));
    _character->setAttackDir(QvUtil::getTileWorldDirection(_character->getTilePos(), facing));
    QvVillageUtil::playWorkAnimation(_character);
    _character->setState(ECharacterState::ATTACKING);
    _step = 2;
}

void QvWorkerAI::_onUpgradeBuilding() {
    const QvIBuilding* building = QvVillageUtil::building(_targetBid);
    if (!building || building->getUpgradeStart() == 0) {
        _endJob();
        return;
    }
    switch (_step) {
        case 0:
        case 3: {
            // The row just past the body's far y edge and the column just
            // past its far x edge; the first candidate repeats one of them.
            const QvTile begin = building->getCharTilePosBegin();
            const QvTile end = building->getCharTilePosEnd();
            const int8_t pastX = static_cast<int8_t>(end.x + 1);
            const int8_t pastY = static_cast<int8_t>(end.y + 1);
            std::vector<QvTile>& spots = _spots;
            spots.clear();
            spots.emplace_back(static_cast<int8_t>(begin.x + 1), pastY);
            for (int x = begin.x; x <= end.x; ++x) {
                spots.emplace_back(static_cast<int8_t>(x), pastY);
            }
            for (int y = begin.y; y <= end.y; ++y) {
                spots.emplace_back(pastX, static_cast<int8_t>(y));
            }
            // For a body from (10, 10) to (13, 13) the list has nine entries, with (11, 14) in it
            // twice. The shuffle draws from the logic's generator, so another length or order of
            // the list would change the spot a given seed leads to.
            QvUtil::shuffle(spots);
            _goToSpot(spots.front());
            break;
        }
        case 1:
            if (QvVillageUtil::hasStopped(_character)) {
                _startWork(building);
            }
            break;
        case 2:
            // Registered on the update after the work began, and not again while one is pending;
            // the work thus lasts that one tick plus kWorkTime.
            if (_timerId == -1) {
                _timerId = registerSchedule(kWorkTime, false);
            }
            break;
        default:
            break;
    }
}

void QvWorkerAI::_onRemoveObstacle() {
    const QvIBuilding* obstacle = QvVillageUtil::building(_targetBid);
    if (!obstacle || obstacle->getUpgradeStart() == 0) {
        _endJob();
        return;
    }
    switch (_step) {
        case 0:
        case 3:
            _goToSpot(obstacle->getCharTileDoorPos());
            break;
        case 1:
            if (QvVillageUtil::hasStopped(_character)) {
                _startWork(obstacle);
            }
            break;
        default:
            break;  // works until the removal ends
    }
}

void QvWorkerAI::_onTimer(float /*elapsed*/, int id) {
    if (id == _timerId) {
        // Drops the fired id from the handler's list as well.
        unregisterSchedule(_timerId);
        // The job may have ended or its target moved while the timer ran; then the worker is not
        // at work and its step and speed must stay.
        if (_job == JOB_UPGRADE && _step == 2) {
            _step = 0;
            if (_character) {
                _character->setMoveSpeed(kSpotSpeed);
            }
        }
    }
    _timerId = -1;
}

void QvWorkerAI::setTargetBID(int16_t bid, bool startOnBuilding) {
    // Repeating the current target neither restarts the job nor changes the pending start flag.
    if (bid == _targetBid) {
        return;
    }
    _startOnBuilding = false;
    const QvIBuilding* building = QvVillageUtil::building(bid);
    // Obstacles strictly inside the obstacle range.
    if (building && building->getType() > EBuildingType::FIRST_OBSTACLE &&
        building->getType() < EBuildingType::LAST_OBSTACLE) {
        _job = JOB_REMOVE_OBSTACLE;
        _step = 0;
        _startOnBuilding = startOnBuilding;
    } else if (building && building->getUpgradeStart() != 0) {
        _job = JOB_UPGRADE;
        _step = 0;
        _startOnBuilding = startOnBuilding;
    }
    // A target that fits neither job still replaces the bid but leaves job and step. A worker
    // hidden at home therefore stays there, while a busy one recalled with -1 finds no building on
    // its next update and ends its job.
    _targetBid = bid;
}

void QvWorkerAI::onBuildingPosChanged(int16_t bid) {
    if (!_character) {
        return;
    }
    if (bid == _homeBid) {
        // A busy worker needs nothing here, since the hut's door is looked up when the walk home
        // starts.
        if (_job != JOB_STAY_HOME) {
            return;
        }
        if (_step == 3) {
            if (const QvIBuilding* hut = QvVillageUtil::building(_homeBid)) {
                _character->setTilePos(hut->getCharTileDoorPos());
            }
        } else {
            _step = 0;
        }
        return;
    }
    if (bid == _targetBid && _job != JOB_STAY_HOME) {
        _step = 0;
        _character->setMoveSpeed(QvVillageUtil::tableSpeed(_character));
        if (const QvIBuilding* building = QvVillageUtil::building(bid)) {
            // The body now lies over the worker, so it is to appear at its next spot instead of
            // walking out.
            if (QvVillageUtil::isInsideBody(_character->getTilePos(), building)) {
                _startOnBuilding = true;
            }
        }
    }
}

void QvWorkerAI::onBeginCombat() {
    if (!_character || _job == JOB_STAY_HOME) {
        return;
    }
    // Not _endJob(), which would bring back the table speed; the next update starts the walk home
    // at kCombatSpeed.
    _job = JOB_STAY_HOME;
    _step = 0;
    _character->setMoveSpeed(kCombatSpeed);
}

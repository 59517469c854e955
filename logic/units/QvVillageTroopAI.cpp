/*
 * Lets a village troop wander around its camp with random rests between the walks. update starts a
 * walk when _go is set, turns the troop idle once it has stopped and then registers a rest timer,
 * and _onTimer sets _go again to close the loop. _homeBid ties the troop to one building, and
 * _timerId is -1 while no rest is pending.
 */
#include "logic/units/QvVillageTroopAI.h"

#include <algorithm>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvVillageUtil.h"

namespace {

// The order is a preference: _findHome takes the first type that yields a building, even if a
// later type has a closer one.
constexpr int16_t kClanCampTypes[] = {EBuildingType::CLAN_CAMP, EBuildingType::CLAN_CAMP_2, EBuildingType::CLAN_CAMP_3};

}  // namespace

QvVillageTroopAI::QvVillageTroopAI(QvCharacter* character) : QvICharacterController(character, false) {}

// The scheduler base unregisters the pending timer.
QvVillageTroopAI::~QvVillageTroopAI() = default;

// Searches only while _homeBid is -1, so the troop's housing space is added to the building's
// count once.
QvIBuilding* QvVillageTroopAI::_findHome() {
    QvMapSystem* map = QvVillageUtil::map();
    if (!map) {
        return nullptr;
    }
    if (_homeBid != -1) {
        return map->getBuilding(_homeBid);
    }
    const stTroopTable* row = _character->getTable();
    const int space = row ? row->space_housing : 0;
    QvIBuilding* home = nullptr;
    if (_inTroopCamp) {
        home = map->getCloseBuilding(_character->getTilePos(), space, EBuildingType::TROOP_CAMP, true);
    } else {
        for (int16_t type : kClanCampTypes) {
            home = map->getCloseBuilding(_character->getTilePos(), space, type, true);
            if (home) {
                break;
            }
        }
    }
    if (home) {
        _homeBid = home->getBID();
        home->setTroopCount(static_cast<int8_t>(home->getTroopCount() + space));
    }
    return home;
}

void QvVillageTroopAI::update(float /*dt*/) {
    if (!_character || !_gate.pass()) {
        return;
    }
    if (_go) {
        if (QvIBuilding* home = _findHome()) {
            _destination = QvUtil::getRandomPos(home, QvVillageUtil::map(), _character->getAirUnit());
            QvVillageUtil::walkTo(_character, _destination);
            _character->setPossessionTile(_destination);
        }
        // Cleared even when no home was found; the next try then comes after another rest.
        _go = false;
    }
    if (_character->getState() == ECharacterState::MOVING && QvVillageUtil::hasStopped(_character)) {
        _character->setState(ECharacterState::IDLE);
    }
    if (_character->getState() != ECharacterState::MOVING && _timerId == -1) {
        const int draw = QvVelkLogic::getInstance()->getRandom()->getRandomNumber();
        // A draw of 257 gives 57 and a rest of 5.7. Draws that fall below kMinRest are raised to
        // it.
        const float rest = std::max(kMinRest, static_cast<float>(draw % 100) * 0.1f);
        _timerId = registerSchedule(rest, false);
    }
}

void QvVillageTroopAI::_onTimer(float /*elapsed*/, int id) {
    if (id != _timerId) {
        return;
    }
    // Drops the fired id from the handler's list as well.
    if (!unregisterSchedule(_timerId)) {
        _timerId = -1;
    }
    _go = true;
}

// Cuts the rest short, so the troop sets off for the building's new position on the next update
// that passes the gate.
void QvVillageTroopAI::onBuildingPosChanged(int16_t bid) {
    if (bid != _homeBid) {
        return;
    }
    if (_timerId != -1 && !unregisterSchedule(_timerId)) {
        _timerId = -1;
    }
    _go = true;
}

bool QvVillageTroopAI::setOnBuilding(int16_t bid) {
    QvMapSystem* map = QvVillageUtil::map();
    QvIBuilding* building = map ? map->getBuilding(bid) : nullptr;
    if (!_character || !building) {
        return false;
    }
    // With the id set, _findHome no longer searches, so neither it nor this method adds the troop
    // to the building's count.
    _homeBid = bid;
    _destination = QvUtil::getRandomPos(building, map, _character->getAirUnit());
    // Start and end are the same tile, so the troop appears there without walking.
    _character->setCharacterPos(QvCharacterPos(_destination, _destination, 0.0f));
    // Counted on the walkable map where it stands.
    _character->setPossessionTile(_destination);
    _character->setState(ECharacterState::IDLE);
    _go = false;
    return true;
}

/*
 * Steers an attacking troop through a state machine that is advanced once per tick and otherwise
 * moved by events. Falling buildings reach the current state as events, so that state decides how
 * to react, while the end of combat and forced changes switch the machine directly. The states
 * share one _proc record.
 */
#include "logic/units/QvDefaultTroopAI.h"

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopStates.h"

namespace {}

// The move and attack states are also kept as typed pointers for the getters. The machine starts
// last, once all five states are registered.
QvDefaultTroopAI::QvDefaultTroopAI(QvCharacter* character)
    : QvICharacterController(character, true), _move(nullptr), _attack(nullptr) {
    _move = new QvState_TroopMove(_proc);
    _attack = new QvState_TroopAttack(_proc);
    _fsm.insertState(new QvState_TroopIdle(_proc));
    _fsm.insertState(_move);
    _fsm.insertState(_attack);
    _fsm.insertState(new QvState_TroopStun(_proc));
    _fsm.insertState(new QvState_TroopFinal(_proc));
    _fsm.start(ECharacterState::IDLE);
}

QvDefaultTroopAI::~QvDefaultTroopAI() = default;

void QvDefaultTroopAI::updateOnTick(float dt) { _fsm.update(dt); }

void QvDefaultTroopAI::onBuildingDestroy(int16_t bid) {
    QvTroopState* current = _fsm.getCurrentState();
    if (!current || !_character) {
        return;
    }
    const int16_t target = _character->getTargetBID();
    // The troop's own target is handled first and returns, so one fall sends at most one event.
    if (bid == target) {
        current->onEvent(EFSMEvent::TARGET_BUILDING_DESTROYED);
        return;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvMapSystem* map = logic->getMapSystem();
    // A target of -1 means no building is targeted, so the fall is ignored.
    const QvIBuilding* wall = (map && target != -1) ? map->getBuilding(target) : nullptr;
    if (!wall || wall->getType() != EBuildingType::WALL) {
        return;
    }
    const QvTile tile = _character->getTilePos();
    // The distance runs from the troop to its own wall; where the fallen building stood plays no
    // part.
    const float d =
        QvUtil::getDistance(wall->getCharTileCenter(), QvPoint(static_cast<float>(tile.x), static_cast<float>(tile.y)));
    if (d < static_cast<float>(logic->getTroopSearchArea())) {
        current->onEvent(EFSMEvent::BUILDING_DESTROYED_NEAR_WALL_TARGET);
    }
}

void QvDefaultTroopAI::onTroopFallen(int16_t tid) { _onTargetTroopFallen(tid); }

void QvDefaultTroopAI::onStun(QvPoint origin, float strength) { _stunIfBouncable(origin, strength); }

void QvDefaultTroopAI::onAttackedFromTroop(int16_t tid) { _addAttacker(tid); }

void QvDefaultTroopAI::onEndCombat() { _fsm.changeState(ECharacterState::FINAL); }

void QvDefaultTroopAI::forceFSMState(ECharacterState::e state) { _fsm.changeState(state); }

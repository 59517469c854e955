/*
 * Passes combat events on to the map and the characters, as the default reaction that a derived
 * handler keeps by calling the base method. An override that doesn't call it leaves these steps
 * out.
 */
#include "logic/combat/QvILogicEventHandler.h"

#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

// The services are looked up at every call: the handler outlives none of
// them, and either may be missing while the logic is being set up.
namespace {

QvMapSystem* mapSystem() { return QvVelkLogic::getInstance()->getMapSystem(); }
QvCharacterManager* characterManager() { return QvVelkLogic::getInstance()->getCharacterManager(); }

}  // namespace

void QvILogicEventHandler::onChanged_BuildingHP(int16_t bid) {
    if (QvMapSystem* map = mapSystem()) {
        map->onChangedBuildingHP(bid);
    }
}

void QvILogicEventHandler::onChanged_BuildingDestroy(int16_t bid) {
    if (QvCharacterManager* characters = characterManager()) {
        characters->onBuildingDestroy(bid);
    }
    if (QvMapSystem* map = mapSystem()) {
        map->onBuildingDestroy(bid);
    }
}

void QvILogicEventHandler::onTroopFall(int16_t tid, int8_t /*ttype*/, int8_t /*tlevel*/, bool /*attacker*/) {
    // Removal comes last: the map and the other characters are told while the id can still be
    // looked up.
    if (QvMapSystem* map = mapSystem()) {
        map->onTroopFall(tid);
    }
    if (QvCharacterManager* characters = characterManager()) {
        characters->onTroopFallen(tid);
        characters->removeCharacter(tid);
    }
}

void QvILogicEventHandler::doStealthUnit(int16_t tid) {
    QvCharacterManager* characters = characterManager();
    if (characters) {
        // The flag is cleared before the notices below, so anyone who reacts by choosing a new
        // target already finds this unit untargetable.
        if (QvCharacter* character = characters->getCharacter(tid)) {
            character->setTargetable(false);
        }
    }
    if (QvMapSystem* map = mapSystem()) {
        map->onTroopUntargetable(tid);
    }
    if (characters) {
        characters->onTroopUntargetable(tid);
    }
}

void QvILogicEventHandler::doUnstealthUnit(int16_t tid) {
    // Only the flag is set and nobody is told; the unit can be picked again from the next search
    // that reads it.
    if (QvCharacterManager* characters = characterManager()) {
        if (QvCharacter* character = characters->getCharacter(tid)) {
            character->setTargetable(true);
        }
    }
}

#include "logic/units/QvVillageUtil.h"

#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterMoveController.h"

QvMapSystem* QvVillageUtil::map() { return QvVelkLogic::getInstance()->getMapSystem(); }

QvIBuilding* QvVillageUtil::building(int16_t bid) {
    QvMapSystem* m = map();
    return m ? m->getBuilding(bid) : nullptr;
}

bool QvVillageUtil::hasStopped(const QvCharacter* character) {
    if (character->getMoving()) {
        return false;
    }
    // The moving flag is refreshed at ticks only, and a new walk of a single
    // step does not set it; between ticks the character shows a position
    // ahead of its walk. The walk's own position tells.
    const QvCharacterMoveController* move = character->getMoveController();
    const QvCharacterPos pos = move ? move->getTickPos() : character->getCharacterPos();
    return pos.from == pos.to;
}

void QvVillageUtil::walkTo(QvCharacter* character, QvTile tile) {
    character->moveTo(tile, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    character->setState(ECharacterState::MOVING);
}

bool QvVillageUtil::isInsideBody(QvTile tile, const QvIBuilding* building) {
    const QvTile begin = building->getCharTilePosBegin();
    const QvTile end = building->getCharTilePosEnd();
    return tile.x >= begin.x && tile.x <= end.x && tile.y >= begin.y && tile.y <= end.y;
}

float QvVillageUtil::tableSpeed(const QvCharacter* character) {
    const stTroopTable* row = character->getTable();
    return row ? row->move_dist : character->getMoveSpeed();
}

int32_t QvVillageUtil::nextRaw() { return QvVelkLogic::getInstance()->getRandom()->nextRaw(); }

void QvVillageUtil::playWorkAnimation(const QvCharacter* character) {
    QvVelkLogic::getInstance()->getLogicEventHandler()->onTroopPlayAttackAnimation(character->getTID());
}

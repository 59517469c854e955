/*
 * Answers with a fixed billing code, and with a building's type looked up in the registry's player
 * state, checking first that the registry exists.
 */
#include "state/QvGameDataUtil.h"

#include "QvSharedInstanceManager.h"
#include "state/QvGameData.h"

std::string QvGameDataUtil::getCurPlatformBillingCode() {
    return "cn_brx";
}

int16_t QvGameDataUtil::getBuildingType(int16_t bid) {
    if (!QvSharedInstanceManager::isInstanciated()) {
        return 0;
    }
    const QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    const QvBuilding* building = gameData != nullptr ? gameData->findBuildingConst(bid) : nullptr;
    return building != nullptr ? building->getType() : int16_t{0};
}

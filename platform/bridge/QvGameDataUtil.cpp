/*
 * Builds the platform sign from fixed channel codes and the current Java language, compares it
 * with the stored copy or replaces that copy, and answers building questions through one shared
 * lookup. Nothing is cached here, so a language change shows up in the next comparison.
 */
#include "platform/bridge/QvGameDataUtil.h"

#include "platform/bridge/QvPlatformUtil.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/state/QvGameData.h"
#include "logic/tables/QvTableRows.h"

namespace {

const QvBuilding* findBuilding(int16_t bid) {
    // -1 stands for no building and is answered before the shared game data is touched.
    if (bid == -1) {
        return nullptr;
    }
    const QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    return gameData ? gameData->findBuildingConst(bid) : nullptr;
}

}  // namespace

std::string QvGameDataUtil::getCurPlatformLoginCode() { return "cn_brx"; }

std::string QvGameDataUtil::getCurPlatformBillingCode() { return "cn_brx"; }

std::set<std::string> QvGameDataUtil::getCurPlatformSign() {
    return {getCurPlatformLoginCode(), getCurPlatformBillingCode(), "lang_" + QvPlatformUtil::getLocalLanguage(),
            "android"};
}

bool QvGameDataUtil::isMatchedPlatformSign(const std::set<std::string>& sign) {
    if (sign.empty()) {
        return false;
    }
    // The check runs from the current sign to the given one: a stored set with both lang_EN and
    // lang_KO matches while the language is KO, but one with only lang_EN does not.
    for (const std::string& element : getCurPlatformSign()) {
        if (sign.count(element) == 0) {
            return false;
        }
    }
    return true;
}

bool QvGameDataUtil::isStoredPlatformSignMatched() {
    std::set<std::string> stored;
    if (!QvJSONFileUtil::getListFromLocalJSONFile(kPlatformSignFile, kPlatformSignKey, stored)) {
        return false;
    }
    return isMatchedPlatformSign(stored);
}

bool QvGameDataUtil::storeCurPlatformSign() {
    return QvJSONFileUtil::setListToLocalJSONFile(kPlatformSignFile, kPlatformSignKey, getCurPlatformSign());
}

int16_t QvGameDataUtil::getBuildingType(int16_t bid) {
    const QvBuilding* building = findBuilding(bid);
    return building ? building->getType() : int16_t{0};
}

bool QvGameDataUtil::getBuildingMovable(int16_t bid) {
    const QvBuilding* building = findBuilding(bid);
    if (building == nullptr) {
        return false;
    }
    const stBuildingTable* row = building->getBuildingTable();
    // A building may lack a table row; it then counts as not movable.
    return row != nullptr && row->movable == 1;
}

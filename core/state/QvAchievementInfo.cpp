/*
 * Remembers the level reached for each achievement id and works out how far the player is from the
 * next one. Levels arrive as JSON; progress is never stored but read from the statistics and the
 * player state whenever it is asked for, chosen by the kind in the table's level 1 row. The target
 * comes from the row one level above the reached one, so a new level moves the target at once.
 * checkComplete() compares the two and remembers the outcome, so that only the change to complete
 * is announced. Without a loaded table there are no targets and no progress.
 */
#include "core/state/QvAchievementInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvRecordInfo.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/QvLogicTypes.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

namespace {

// Progress kinds ("atype" of an achievement row).
namespace EAchievementType {
// The numbers are those of the table data and must not be changed on their own. The enum is
// unscoped so that its values compare directly with the row's plain number.
enum e : int {
    PlayerLevel = 0,
    BuildingLevel = 1,
    DestroyBuilding = 2,
    RemoveObstacle = 3,
    MaxCrown = 4,
    AttackWin = 5,
    DefenseWin = 6,
    RobGold = 7,
    RobMana = 8,
    DonateFriend = 9,
    InviteCount = 10,
    DonateClan = 11,
    SinglePlayCrown = 12,
    PerfectWin = 13,
    RevengeWin = 14,
    FriendWin = 15,
};
}  // namespace EAchievementType

// The table row (aid, level); null also for ids the table's 8-bit keys
// cannot hold, so that they never alias another row.
const stAchievementTable* achievementRow(int32_t aid, int32_t level) {
    // Example: 300 cut down to 8 bits is 44, so without this test id 300 would find the row of
    // achievement 44.
    if (aid < -128 || aid > 127 || level < -128 || level > 127) {
        return nullptr;
    }
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    return table ? table->getAchievement(aid, level) : nullptr;
}

}  // namespace

// The result of _apply() is not passed on: an element lacking an integer "aid" or "alevel" is
// skipped and loading goes on. A value that is neither array nor object applies nothing and still
// gives true.
bool QvAchievementInfo::loadFromJSON(const rapidjson::Value& achievements) {
    if (achievements.IsArray()) {
        for (const rapidjson::Value& element : achievements.GetArray()) {
            if (!element.IsObject()) {
                return false;
            }
            _apply(element, true);
        }
    } else if (achievements.IsObject()) {
        _apply(achievements, false);
    }
    return true;
}

bool QvAchievementInfo::_apply(const rapidjson::Value& achievement, bool checked) {
    int32_t aid = 0;
    int32_t level = 0;
    // The integer test also guards the single object, which skips the table check.
    if (!QvJSONReadUtil::readInt(achievement, "aid", aid) || !QvJSONReadUtil::readInt(achievement, "alevel", level)) {
        return false;
    }
    // The level 1 row stands for the achievement as a whole. The table must be loaded before an
    // array is applied, or every element is skipped here.
    if (checked && achievementRow(aid, 1) == nullptr) {
        return false;
    }
    auto it = _levels.find(aid);
    if (it == _levels.end()) {
        _levels.emplace(aid, level);
        return true;
    }
    const bool changed = it->second != level;
    // Stored before the post, so an observer calling getLevel() already gets the new level. Going
    // from 2 to 3 posts; receiving 3 again does not.
    it->second = level;
    if (changed) {
        MSG_onChangeAchievementInfo* message = new MSG_onChangeAchievementInfo();
        message->setaid(aid);
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChangeAchievementInfo, message);
        // Gives up the reference from new; an observer that needs the payload after the post has
        // to retain it.
        message->release();
    }
    return true;
}

int32_t QvAchievementInfo::getLevel(int32_t aid) const {
    auto it = _levels.find(aid);
    return it == _levels.end() ? 0 : it->second;
}

int32_t QvAchievementInfo::getObjectiveLevel(int32_t aid) const {
    // With level 2 reached this looks for row 3; an id without an entry has level 0 and so aims at
    // row 1.
    const int32_t next = getLevel(aid) + 1;
    return achievementRow(aid, next) ? next : -1;
}

int32_t QvAchievementInfo::getObjectiveCount(int32_t aid) const {
    const stAchievementTable* row = achievementRow(aid, getLevel(aid) + 1);
    return row ? row->count : -1;
}

int32_t QvAchievementInfo::getAchievementType(int32_t aid) const {
    const stAchievementTable* row = achievementRow(aid, 1);
    return row ? row->atype : -1;
}

int32_t QvAchievementInfo::getCurCount(int32_t aid) const {
    // Kind and building type come from the level 1 row whatever level is reached; only the target
    // count differs by level.
    const stAchievementTable* row = achievementRow(aid, 1);
    if (row == nullptr) {
        return 0;
    }
    QvSharedInstanceManager* services = QvSharedInstanceManager::sharedInstance();
    QvGameData* gameData = services->gameData;
    if (gameData == nullptr) {
        return 0;
    }
    const QvRecordInfo* record = gameData->getRecordInfo();
    switch (row->atype) {
        case EAchievementType::PlayerLevel:
            return services->table ? services->table->getLevelFromExp(gameData->getExp()) : 0;
        case EAchievementType::BuildingLevel:
            return gameData->getMaxBuildingLevel(row->btype);
        case EAchievementType::DestroyBuilding:
            // The building type selects the statistic, and both town halls share one. A row with
            // any other type than those tested here stays at 0.
            if (row->btype == EBuildingType::TOWN_HALL || row->btype == EBuildingType::TOWN_HALL_2)
                return record->getDestroyTownHall();
            if (row->btype == EBuildingType::WALL) return record->getDestroyDefense();
            if (row->btype == EBuildingType::BUILDERS_HUT) return record->getDestroyWorkerHouse();
            return 0;
        case EAchievementType::RemoveObstacle:
            return record->getRemoveObstacle();
        case EAchievementType::MaxCrown:
            return record->getMaxCrown();
        case EAchievementType::AttackWin:
            return record->getAttackWin();
        case EAchievementType::DefenseWin:
            return record->getDefenseWin();
        case EAchievementType::RobGold:
            return record->getRobGold();
        case EAchievementType::RobMana:
            return record->getRobMana();
        case EAchievementType::DonateFriend:
            return record->getDonateFriend();
        case EAchievementType::InviteCount:
            return record->getInviteCount();
        case EAchievementType::DonateClan:
            return record->getDonateClan();
        case EAchievementType::SinglePlayCrown:
            return record->getSinglePlayCrown();
        case EAchievementType::PerfectWin:
            return record->getPerfectWin();
        case EAchievementType::RevengeWin:
            return record->getRevengeWin();
        case EAchievementType::FriendWin:
            return record->getFriendWin();
        default:
            return 0;
    }
}

// Measured against the fixed limit, not the table: a level without a following row is not the
// maximum for that reason alone.
bool QvAchievementInfo::isMaximumLevel(int32_t aid) const { return getLevel(aid) == kMaxLevel; }

bool QvAchievementInfo::isComplete(int32_t aid) const {
    const int32_t objective = getObjectiveCount(aid);
    // Without a row the objective is -1, and a progress of 0 would pass the comparison alone; the
    // first test prevents that.
    return objective >= 0 && getCurCount(aid) >= objective;
}

void QvAchievementInfo::checkComplete(int32_t aid) {
    const bool complete = isComplete(aid);
    auto it = _completion.find(aid);
    if (it == _completion.end()) {
        // An achievement already complete at its first check is recorded without being announced.
        _completion.emplace(aid, complete);
        return;
    }
    // Only a step from incomplete to complete counts. After an announcement, a check must find the
    // achievement incomplete, for example against the higher target of a new level, before it can
    // be announced again.
    const bool turnedComplete = complete && !it->second;
    // Stored before the post, so that an observer checking again sees it.
    it->second = complete;
    if (turnedComplete) {
        MSG_onAchievementComplete* message = new MSG_onAchievementComplete();
        message->setaid(aid);
        // The level stored here has not risen yet, so the payload names the next one: 3 while
        // getLevel() still gives 2.
        message->setalevel(getObjectiveLevel(aid));
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnAchievementComplete, message);
        message->release();
    }
}

void QvAchievementInfo::clear() {
    _levels.clear();
    // Without its completion states, the next check of each id is a first check again and stays
    // silent.
    _completion.clear();
}

/*
 * Turns notifications into stored marks and answers the questions behind the badges. init() loads
 * the opened flags and registers the observers; after that a button click sets its flag through
 * _markOpened, while the two table notifications work as a pair that finds the shop ids a download
 * added. The old-table one has to come first, because it fills _previousShopItems, the baseline
 * the new-table handler compares with. The unread list is not held in memory, so a change to it is
 * a read, an edit in a std::set and a write back.
 */
#include "core/content/QvNewContentsController.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"

namespace {

const char* const kUserRanking = "UserRanking";
const char* const kAchievement = "Achievement";
const char* const kCombat = "Combat";
const char* const kSinglePlay = "SinglePlay";
const char* const kUnreadShopItem = "unreadshopitem";
const char* const kEventDialogOpenedTime = "event_dialog_opened_time";
const char* const kEventTableVersion = "event_table_version";
const char* const kLastReadClanBoardSN = "LastReadClanBoardSN";
const char* const kLastClanState = "LastClanState";

const char* const kFile = QvNewContentsController::kFileName;

// The getter's result is ignored: when it stores nothing, the initial 0 is what the caller gets,
// and 0 stands for "not opened" or "never stored".
int readInt(const char* key) {
    int value = 0;
    QvJSONFileUtil::getIntFromLocalJSONFile(kFile, key, value);
    return value;
}

std::set<int> readUnread() {
    std::set<int> unread;
    QvJSONFileUtil::getListFromLocalJSONFile(kFile, kUnreadShopItem, unread);
    return unread;
}

void postChanged() { eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnNewContentsChanged); }

}  // namespace

MSG_onReadShopItemList* MSG_onReadShopItemList::create(const std::set<int>& list) {
    auto* payload = new MSG_onReadShopItemList();
    // The first reference goes to the current pool, so whoever needs the payload after that pool
    // is cleared must retain it.
    payload->autorelease();
    payload->setlist(list);
    return payload;
}

QvNewContentsController::~QvNewContentsController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvNewContentsController::init() {
    // A value above 0 counts as opened: a stored 2 hides the badge, while 0 and -1 keep it.
    _userRankingOpened = readInt(kUserRanking);
    _achievementOpened = readInt(kAchievement);
    _combatOpened = readInt(kCombat);
    _singlePlayOpened = readInt(kSinglePlay);

    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::_onCrownButtonClicked),
                        QvCoreNotifications::kOnCrownButtonClicked);
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::_onAchievementButtonClicked),
                        QvCoreNotifications::kOnClick_Achievement);
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::_onCombatButtonClicked),
                        QvCoreNotifications::kOnCombatButtonClicked);
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::_onSinglePlayButtonClicked),
                        QvCoreNotifications::kOnOpenSinglePlayDialog);
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::_onReadOldTable),
                        QvCoreNotifications::kOnReadOldTable);
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::_onReadNewTable),
                        QvCoreNotifications::kOnReadNewTable);
    center->addObserver(this, eng_callfuncO_selector(QvNewContentsController::onReadShopItemList),
                        QvCoreNotifications::kOnReadShopItemList);
    return true;
}

bool QvNewContentsController::isUnreadShopItem(int gid) const {
    return QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile(kFile, kUnreadShopItem, gid);
}

void QvNewContentsController::getUnreadShopItem(std::set<int>& out) const {
    out.clear();
    QvJSONFileUtil::getListFromLocalJSONFile(kFile, kUnreadShopItem, out);
}

void QvNewContentsController::setReadShopItem(const std::set<int>& gids) {
    // The count of removed ids is ignored here, so the notification goes out even when nothing was
    // unread; onReadShopItemList posts only after a real removal.
    _removeUnread(gids);
    postChanged();
}

unsigned QvNewContentsController::getLastEventDCOpenedTime() const {
    unsigned value = 0;
    QvJSONFileUtil::getUIntFromLocalJSONFile(kFile, kEventDialogOpenedTime, value);
    return value;
}

int QvNewContentsController::getLastEventDCOpenedVersion() const { return readInt(kEventTableVersion); }

void QvNewContentsController::setLastEventDCOpenedInfo(unsigned time, int version) {
    // Time and version are two separate writes to the same file, and each leaves the other keys in
    // place.
    QvJSONFileUtil::setUIntToLocalJSONFile(kFile, kEventDialogOpenedTime, time);
    QvJSONFileUtil::setIntToLocalJSONFile(kFile, kEventTableVersion, version);
}

int QvNewContentsController::getLastReadClanBoardSN() const { return readInt(kLastReadClanBoardSN); }

void QvNewContentsController::setLastReadClanBoardSN(int sn) {
    QvJSONFileUtil::setIntToLocalJSONFile(kFile, kLastReadClanBoardSN, sn);
}

int QvNewContentsController::getLastClanState() const { return readInt(kLastClanState); }

void QvNewContentsController::setLastClanState(int state) {
    QvJSONFileUtil::setIntToLocalJSONFile(kFile, kLastClanState, state);
}

void QvNewContentsController::onReadShopItemList(eng::Object* payload) {
    // The cast gives null both for a post without payload and for a payload of another type, so
    // either one is ignored.
    const auto* message = dynamic_cast<MSG_onReadShopItemList*>(payload);
    if (message == nullptr) {
        return;
    }
    if (_removeUnread(message->getlist()) > 0) {
        postChanged();
    }
}

void QvNewContentsController::_onCrownButtonClicked(eng::Object*) { _markOpened(_userRankingOpened, kUserRanking); }

void QvNewContentsController::_onAchievementButtonClicked(eng::Object*) {
    _markOpened(_achievementOpened, kAchievement);
}

void QvNewContentsController::_onCombatButtonClicked(eng::Object*) { _markOpened(_combatOpened, kCombat); }

void QvNewContentsController::_onSinglePlayButtonClicked(eng::Object*) { _markOpened(_singlePlayOpened, kSinglePlay); }

void QvNewContentsController::_onReadOldTable(eng::Object*) { _keepShopItemList(_previousShopItems); }

// An id is new when the baseline lacks it: with {1, 2} before and {1, 2, 501} now, 501 joins the
// unread list. Without a preceding old-table notification the baseline is empty and every current
// id is marked. Ids that were already unread stay, even if the shop no longer has them.
void QvNewContentsController::_onReadNewTable(eng::Object*) {
    std::set<int> current;
    _keepShopItemList(current);
    std::set<int> unread = readUnread();
    for (int gid : current) {
        if (_previousShopItems.count(gid) == 0) {
            unread.insert(gid);
        }
    }
    QvJSONFileUtil::setListToLocalJSONFile(kFile, kUnreadShopItem, unread);
}

// The set is cleared before the checks, so a missing registry, table or shop table leaves it empty
// and not with earlier ids.
void QvNewContentsController::_keepShopItemList(std::set<int>& out) {
    out.clear();
    if (!QvSharedInstanceManager::isInstanciated()) {
        return;
    }
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    const auto* rows = table != nullptr ? table->getShopTable() : nullptr;
    if (rows == nullptr) {
        return;
    }
    for (const auto& entry : *rows) {
        // The id comes from the row's gid and not from the key of the container; rows sharing a
        // gid become one entry.
        out.insert(entry.second.gid);
    }
}

void QvNewContentsController::_markOpened(int32_t& flag, const char* key) {
    // The flag and the file are set before the post, so an observer that asks again at once
    // already sees the feature as opened.
    flag = 1;
    QvJSONFileUtil::setIntToLocalJSONFile(kFile, key, 1);
    postChanged();
}

size_t QvNewContentsController::_removeUnread(const std::set<int>& gids) {
    std::set<int> unread = readUnread();
    size_t removed = 0;
    for (int gid : gids) {
        // erase gives 1 for an id that was unread and 0 otherwise: removing {501, 7} from {501,
        // 502} counts 1.
        removed += unread.erase(gid);
    }
    QvJSONFileUtil::setListToLocalJSONFile(kFile, kUnreadShopItem, unread);
    return removed;
}

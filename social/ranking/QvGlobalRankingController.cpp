/*
 * Keeps two rankings, players and clans, as one record type driven by shared code, so the public
 * handlers merely choose a record. A page request or refresh arrives as a notification and either
 * posts the ranking's updated notification at once or sends a request. The answer comes back
 * through the record's callback, is written to the shared game data, has its pages marked as held,
 * and then posts updated or failed. The set of held pages must match the rows in the game data, so
 * both are cleared together and filled together. init() has to run before any handler, since it
 * fills the records.
 */
#include "social/ranking/QvGlobalRankingController.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "social/friends/QvSocialMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/ranking/QvDCGlobalRanking.h"
#include "ui/dialogs/QvUIManager.h"

namespace {

using Handler = void (QvGlobalRankingController::*)(eng::Object*);

struct stObserver {
    const char* name;
    Handler handler;
};

// init() and uninit() both walk this table, so a handler added here is also unregistered. Each
// handler must take one eng::Object*.
const stObserver kObservers[] = {
    {QvSocialNotifications::kOnRequestUserGlobalRankingUpdate, &QvGlobalRankingController::_onRequestUserRankingUpdate},
    {QvSocialNotifications::kOnRequestClanGlobalRankingUpdate, &QvGlobalRankingController::_onRequestClanRankingUpdate},
    {QvSocialNotifications::kOnCrownButtonClicked, &QvGlobalRankingController::_onRankingButtonClicked},
    {QvSocialNotifications::kOnReqUserGlobalRankingInfo, &QvGlobalRankingController::_onReqUserGlobalRankingInfo},
    {QvSocialNotifications::kOnReqClanGlobalRankingInfo, &QvGlobalRankingController::_onReqClanGlobalRankingInfo},
};

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
void post(const char* name) { eng::NotificationCenter::get()->postNotification(name, nullptr); }

// Page p and, while they are not held, up to two pages after it.
bool rangeFor(const std::set<int>& loaded, int page, int& first, int& last) {
    // A held page leaves first and last untouched.
    if (loaded.count(page) != 0) {
        return false;
    }
    first = page * QvGlobalRankingController::kPageSize;
    last = first + QvGlobalRankingController::kPageSize - 1;
    // Stops at the first held page, which keeps the range unbroken and asks for no held rows. For
    // page 0 with nothing held the result is 0 to 29; with page 2 held it is 0 to 19.
    for (int next = page + 1; next <= page + 2 && loaded.count(next) == 0; ++next) {
        last += QvGlobalRankingController::kPageSize;
    }
    return true;
}

// Whether the refresh time still holds; a time of 0 never does.
bool fresh(uint32_t last) {
    // The limit is inclusive: after a refresh at 1000, 1120 is still fresh and 1121 is not.
    return last != 0 && gameData()->getCurrentTimeSec() - last <= QvGlobalRankingController::kRefreshSeconds;
}

// The pages an answer's "index" covers, added to the set.
void markPages(const rapidjson::Value& answer, std::set<int>& loaded) {
    const rapidjson::Value* index = QvJSONReadUtil::member(answer, "index");
    int32_t begin = 0;
    int32_t count = 0;
    // Without a usable index no page is marked, so the same page will be requested again when next
    // shown.
    if (index == nullptr || !index->IsObject() || !QvJSONReadUtil::readInt(*index, "begin", begin) ||
        !QvJSONReadUtil::readInt(*index, "count", count) || begin < 0 || count < 0) {
        return;
    }
    // {0, 0} marks page 0; a count past the last place stops there.
    const int64_t end = static_cast<int64_t>(begin) + count - 1;
    // The sum is 64-bit so that a large begin and count cannot overflow. Begin 20 with count 25
    // ends at 44 and marks pages 2 to 4; the half-filled page 4 counts as held. For {0, 0} the end
    // is -1, and -1 / 10 truncates to 0.
    const int lastPage = static_cast<int>(std::min<int64_t>(end, QvGlobalRankingInfo::kMaxRankCount - 1) /
                                          QvGlobalRankingController::kPageSize);
    for (int page = begin / QvGlobalRankingController::kPageSize; page <= lastPage; ++page) {
        loaded.insert(page);
    }
}

}  // namespace

QvGlobalRankingController::~QvGlobalRankingController() { uninit(); }

bool QvGlobalRankingController::init() {
    namespace N = QvSocialNotifications;
    // The values follow the field order of stRanking. A refresh time of 0 makes the first refresh
    // send a request.
    _user = {"get_rank_user.php",
             "check_my_rank",
             N::kOnUserGlobalRankingUpdated,
             N::kOnUserGlobalRankingFailed,
             qv_remoteapi_selector(QvGlobalRankingController::_onReceiveUserGlobalRankInfo),
             &QvGameData::clearUserGlobalRankingInfo,
             &QvGameData::updateUserGlobalRankingInfoFromJson,
             0,
             {}};
    _clan = {"get_rank_clan.php",
             "check_my_clan",
             N::kOnClanGlobalRankingUpdated,
             N::kOnClanGlobalRankingFailed,
             qv_remoteapi_selector(QvGlobalRankingController::_onReceiveClanGlobalRankInfo),
             &QvGameData::clearClanGlobalRankingInfo,
             &QvGameData::updateClanGlobalRankingInfoFromJson,
             0,
             {}};
    for (const stObserver& o : kObservers) {
        eng::NotificationCenter::get()->addObserver(this, static_cast<eng::SEL_CallFuncO>(o.handler), o.name);
    }
    return true;
}

void QvGlobalRankingController::uninit() {
    for (const stObserver& o : kObservers) {
        eng::NotificationCenter::get()->removeObserver(this, o.name);
    }
}

bool QvGlobalRankingController::_getPageToIndexForRequest_User(int page, int& first, int& last) const {
    return rangeFor(_user.pages, page, first, last);
}

bool QvGlobalRankingController::_getPageToIndexForRequest_Clan(int page, int& first, int& last) const {
    return rangeFor(_clan.pages, page, first, last);
}

// Sends the range as given, without looking at the held pages or changing the refresh time.
void QvGlobalRankingController::_requestUserGlobalRankInfo(int first, int last) { _request(_user, first, last); }

void QvGlobalRankingController::_requestClanGlobalRankInfo(int first, int last) { _request(_clan, first, last); }

void QvGlobalRankingController::_request(const stRanking& ranking, int first, int last) {
    QvRemoteAPIParam* param = qvBaseRequest(ranking.endpoint, this);
    param->addInt("begin", first);
    // Both ends are inclusive, so 0 to 29 gives a count of 30.
    param->addInt("count", last - first + 1);
    param->addInt(ranking.checkKey, 1);
    param->setCallback(ranking.callback);
    QvRemoteAPI::call(param);
}

void QvGlobalRankingController::_onReqUserGlobalRankingInfo(eng::Object* payload) {
    // A null payload or one of another type is ignored, with nothing posted.
    if (auto* request = dynamic_cast<MSG_onReqUserGlobalRankingInfo*>(payload)) {
        _showPage(_user, request->getpage());
    }
}

void QvGlobalRankingController::_onReqClanGlobalRankingInfo(eng::Object* payload) {
    if (auto* request = dynamic_cast<MSG_onReqClanGlobalRankingInfo*>(payload)) {
        _showPage(_clan, request->getpage());
    }
}

void QvGlobalRankingController::_showPage(stRanking& ranking, int page) {
    int first = 0;
    int last = 0;
    if (!rangeFor(ranking.pages, page, first, last)) {
        post(ranking.updated);
        return;
    }
    _request(ranking, first, last);
}

void QvGlobalRankingController::_onRequestUserRankingUpdate(eng::Object*) { _refresh(_user); }

void QvGlobalRankingController::_onRequestClanRankingUpdate(eng::Object*) { _refresh(_clan); }

void QvGlobalRankingController::_refresh(stRanking& ranking) {
    if (fresh(ranking.lastRefresh)) {
        post(ranking.updated);
        return;
    }
    // Must come before rangeFor: with an empty set page 0 is never held, so its result needs no
    // check and the range is 0 to 29.
    ranking.pages.clear();
    (gameData()->*ranking.clear)();
    int first = 0;
    int last = 0;
    rangeFor(ranking.pages, 0, first, last);
    _request(ranking, first, last);
    // Counted from the sending, so another refresh while the answer is pending only posts updated.
    ranking.lastRefresh = gameData()->getCurrentTimeSec();
}

// The callback receives no hint of which ranking was asked for, so each ranking has its own.
void QvGlobalRankingController::_onReceiveUserGlobalRankInfo(int status, rapidjson::Document& answer) {
    _receive(_user, status, answer);
}

void QvGlobalRankingController::_onReceiveClanGlobalRankInfo(int status, rapidjson::Document& answer) {
    _receive(_clan, status, answer);
}

void QvGlobalRankingController::_receive(stRanking& ranking, int status, const rapidjson::Document& answer) {
    int32_t error = 0;
    // Only negative error codes count as refusal. A failed later page also resets the refresh
    // time, while the rows and pages already held stay.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        ranking.lastRefresh = 0;  // the next opening asks again instead of showing nothing
        post(ranking.failed);
        return;
    }
    (gameData()->*ranking.apply)(answer);
    markPages(answer, ranking.pages);
    // Posted last, so that observers reading the game data find the new rows and a repeated
    // request finds the pages held.
    post(ranking.updated);
}

void QvGlobalRankingController::_onRankingButtonClicked(eng::Object*) {
    QvUIManager::createDialog<QvDCGlobalRanking>(QvDCGlobalRanking::kLayoutFile, "");
}

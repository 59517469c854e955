/*
 * Serves the world rankings of users and of clans: it turns notifications into server requests and
 * posts a notification when the result is in. A refresh or page request enters through kObservers,
 * becomes an inclusive range of places in rangeFor, and goes out as a remote call. The _onReceive
 * methods store the answer in QvGameData, then mark its pages as held. The user and clan sides
 * follow the same steps, but each has its own page set and refresh time. No notification reaches
 * the handlers until init has run.
 */
#include "QvGlobalRankingController.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "EngNotificationCenter.h"
#include "QvBaseRequest.h"
#include "QvDCGlobalRanking.h"
#include "QvSharedInstanceManager.h"
#include "QvSocialMessages.h"
#include "QvSocialNotifications.h"
#include "QvUIManager.h"
#include "state/QvGameData.h"
#include "state/QvJSONReadUtil.h"

namespace {

using Handler = void (QvGlobalRankingController::*)(eng::Object*);

// Pairs a notification with its handler, so that init and uninit walk one table and cannot drift
// apart.
struct stObserver {
    const char* name;
    Handler handler;
};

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
    // A held page leaves first and last untouched; the caller then announces the stored data
    // instead of asking the server.
    if (loaded.count(page) != 0) {
        return false;
    }
    first = page * QvGlobalRankingController::kPageSize;
    last = first + QvGlobalRankingController::kPageSize - 1;
    // Stops at the first held page, so the range stays in one piece. With a page size of 50, page
    // 2 asked for and page 4 held, the result is 100 to 199.
    for (int next = page + 1; next <= page + 2 && loaded.count(next) == 0; ++next) {
        last += QvGlobalRankingController::kPageSize;
    }
    return true;
}

// Whether the refresh time still holds; a time of 0 never does.
bool fresh(uint32_t last) { return last != 0 && gameData()->getCurrentTimeSec() - last <= 120u; }

// The pages an answer's "index" covers, added to the set.
void markPages(const rapidjson::Value& answer, std::set<int>& loaded) {
    const rapidjson::Value* index = QvJSONReadUtil::member(answer, "index");
    int32_t begin = 0;
    int32_t count = 0;
    // Without a usable index no page is marked, so the same pages can be requested again.
    if (index == nullptr || !index->IsObject() || !QvJSONReadUtil::readInt(*index, "begin", begin) ||
        !QvJSONReadUtil::readInt(*index, "count", count) || begin < 0 || count < 0) {
        return;
    }
    // {0, 0} marks page 0; a count past the last place stops there.
    const int64_t end = static_cast<int64_t>(begin) + count - 1;
    // The sum is 64-bit because begin plus count may overflow an int. With a page size of 50,
    // begin 100 and count 21 end at 120, so page 2 counts as held though only partly covered. For
    // {0, 0} the end is -1, which division truncates to page 0.
    const int lastPage = static_cast<int>(std::min<int64_t>(end, QvGlobalRankingInfo::kMaxRankCount - 1) /
                                          QvGlobalRankingController::kPageSize);
    for (int page = begin / QvGlobalRankingController::kPageSize; page <= lastPage; ++page) {
        loaded.insert(page);
    }
}

}  // namespace

QvGlobalRankingController::~QvGlobalRankingController() { uninit(); }

bool QvGlobalRankingController::init() {
    for (const stObserver& o : kObservers) {
        // The cast relies on each handler taking a single eng::Object*, as the Handler type
        // demands.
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
    return rangeFor(_userPages, page, first, last);
}

bool QvGlobalRankingController::_getPageToIndexForRequest_Clan(int page, int& first, int& last) const {
    return rangeFor(_clanPages, page, first, last);
}

void QvGlobalRankingController::_requestUserGlobalRankInfo(int first, int last) {
    QvRemoteAPIParam* param = qvBaseRequest("get_rank_user.php", this);
    param->addInt("begin", first);
    // Both ends are inclusive, hence the 1: places 100 to 199 make a count of 100.
    param->addInt("count", last - first + 1);
    param->addInt("check_my_rank", 1);
    param->setCallback(qv_remoteapi_selector(QvGlobalRankingController::_onReceiveUserGlobalRankInfo));
    QvRemoteAPI::call(param);
}

void QvGlobalRankingController::_requestClanGlobalRankInfo(int first, int last) {
    QvRemoteAPIParam* param = qvBaseRequest("get_rank_clan.php", this);
    param->addInt("begin", first);
    param->addInt("count", last - first + 1);
    param->addInt("check_my_clan", 1);
    param->setCallback(qv_remoteapi_selector(QvGlobalRankingController::_onReceiveClanGlobalRankInfo));
    QvRemoteAPI::call(param);
}

void QvGlobalRankingController::_onReqUserGlobalRankingInfo(eng::Object* payload) {
    auto* request = dynamic_cast<MSG_onReqUserGlobalRankingInfo*>(payload);
    int first = 0;
    int last = 0;
    // A null payload or one of another class is dropped without any notification.
    if (request == nullptr) {
        return;
    }
    if (!_getPageToIndexForRequest_User(request->getpage(), first, last)) {
        post(QvSocialNotifications::kOnUserGlobalRankingUpdated);
        return;
    }
    _requestUserGlobalRankInfo(first, last);
}

void QvGlobalRankingController::_onReqClanGlobalRankingInfo(eng::Object* payload) {
    auto* request = dynamic_cast<MSG_onReqClanGlobalRankingInfo*>(payload);
    int first = 0;
    int last = 0;
    if (request == nullptr) {
        return;
    }
    if (!_getPageToIndexForRequest_Clan(request->getpage(), first, last)) {
        post(QvSocialNotifications::kOnClanGlobalRankingUpdated);
        return;
    }
    _requestClanGlobalRankInfo(first, last);
}

void QvGlobalRankingController::_onRequestUserRankingUpdate(eng::Object*) {
    // A refresh that is at most 120 seconds old is reused, and listeners still get their update.
    if (fresh(_lastUserRefresh)) {
        post(QvSocialNotifications::kOnUserGlobalRankingUpdated);
        return;
    }
    // The page set and the stored ranking must be emptied together; a page still marked as held
    // would never be requested again although its data is gone.
    _userPages.clear();
    gameData()->clearUserGlobalRankingInfo();
    int first = 0;
    int last = 0;
    // The result can be ignored: the set is empty, so page 0 is free and the range covers pages 0
    // to 2.
    _getPageToIndexForRequest_User(0, first, last);
    _requestUserGlobalRankInfo(first, last);
    // Counts from the sending of the request, not from its answer, so reopening during the wait
    // sends no second refresh.
    _lastUserRefresh = gameData()->getCurrentTimeSec();
}

void QvGlobalRankingController::_onRequestClanRankingUpdate(eng::Object*) {
    // Uses the clan time alone; a recent user refresh does not hold this one back.
    if (fresh(_lastClanRefresh)) {
        post(QvSocialNotifications::kOnClanGlobalRankingUpdated);
        return;
    }
    _clanPages.clear();
    gameData()->clearClanGlobalRankingInfo();
    int first = 0;
    int last = 0;
    _getPageToIndexForRequest_Clan(0, first, last);
    _requestClanGlobalRankInfo(first, last);
    _lastClanRefresh = gameData()->getCurrentTimeSec();
}

void QvGlobalRankingController::_onReceiveUserGlobalRankInfo(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // Only a negative error code is a refusal; zero and positive codes go on to be stored. Answers
    // to later page requests come here too, so one failed page also makes the next refresh start
    // over.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        _lastUserRefresh = 0;  // the next opening asks again instead of showing nothing
        post(QvSocialNotifications::kOnUserGlobalRankingFailed);
        return;
    }
    // Stored and marked before the post, so that listeners find the new places when they react.
    gameData()->updateUserGlobalRankingInfoFromJson(answer);
    markPages(answer, _userPages);
    post(QvSocialNotifications::kOnUserGlobalRankingUpdated);
}

void QvGlobalRankingController::_onReceiveClanGlobalRankInfo(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        _lastClanRefresh = 0;
        post(QvSocialNotifications::kOnClanGlobalRankingFailed);
        return;
    }
    gameData()->updateClanGlobalRankingInfoFromJson(answer);
    markPages(answer, _clanPages);
    post(QvSocialNotifications::kOnClanGlobalRankingUpdated);
}

// Only opens the dialog; the ranking data is requested through the other notifications.
void QvGlobalRankingController::_onRankingButtonClicked(eng::Object*) {
    QvUIManager::createDialog<QvDCGlobalRanking>(QvDCGlobalRanking::kLayoutFile, "");
}

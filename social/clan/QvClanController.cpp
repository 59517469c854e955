/*
 * Clan notifications come in here, go out as server requests, and their answers are written into
 * the player state. init() registers the handlers, asks for the board once and may start a timer
 * that repeats the request; uninit() undoes the registration and the timer. A handler reads its
 * payload, fills a parameter list and passes it to QvRemoteAPI::call. Answers, apart from that of
 * clan_info.php, meet in one callback that applies their sections first and then chooses a message
 * from the endpoint name and a small integer the request carried along.
 */
#include "social/clan/QvClanController.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "scenes/flow/QvSceneManager.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvDCClan.h"
#include "ui/dialogs/QvUIManager.h"

namespace {

using Handler = void (QvClanController::*)(eng::Object*);

// One row ties a notification name to its handler. init() and uninit() walk the same table, so a
// row added there is registered and removed without further code.
struct stObserver {
    const char* name;
    Handler handler;
};

namespace N = QvClanNotifications;

// In the order of registration.
const stObserver kObservers[] = {
    {N::kOnClanButtonClicked, &QvClanController::_onClanButtonClicked},
    {N::kOnRequestJoinClan, &QvClanController::_onRequestJoinClan},
    {N::kOnCancelRequestJoinClan, &QvClanController::_onCancelRequestJoinClan},
    {N::kOnRequestJoinClanConfirm, &QvClanController::_onRequestJoinClanConfirm},
    {N::kOnInviteJoinClan, &QvClanController::_onInviteJoinClan},
    {N::kOnInviteJoinClanConfirm, &QvClanController::_onInviteJoinClanConfirm},
    {N::kOnCreateClan, &QvClanController::_onCreateClan},
    {N::kOnModifyClan, &QvClanController::_onModifyClan},
    {N::kOnDefectionClan, &QvClanController::_onDefectionClan},
    {N::kOnWriteBoard, &QvClanController::_onWriteBoard},
    {N::kOnRequestUpdateClanBoard, &QvClanController::_onRequestUpdateClanBoard},
    {N::kRequestUpdateEgoClanInfo, &QvClanController::_onRequestUpdateEgoClanInfo},
    {N::kOnAppointGrade, &QvClanController::_onSetAppoint},
    {N::kOnBanClanMember, &QvClanController::_onBanClanMember},
    {N::kRequestTroopOnClan, &QvClanController::_onRequestTroop},
    {N::kOnSendTroopOnClanConfirm, &QvClanController::_onDonateTroop},
};

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvClanInfo* clanInfo() { return gameData()->getClanInfo(); }
int lastBoardSN() { return clanInfo()->getLastBoardSN(); }
// Requests take the clan id from the clan data, while the shared answer handler compares with
// getEgoClanID(). Clan data applied with id 6 therefore makes the next request ask for clan 6.
int ownClanID() { return clanInfo()->getEgoClanData()->getUID(); }

// The request's user data is a pointer slot. The integer itself is stored in it, widened through
// intptr_t to pointer size, so there is no memory to own or free.
void* userValue(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int userValue(const QvRemoteAPI* api) { return static_cast<int>(reinterpret_cast<intptr_t>(api->getUserData())); }

// The answer's member when it is present with the kind asked for.
const rapidjson::Value* object(const rapidjson::Value& answer, const char* key) {
    // A missing key and a value of another kind both end as null, so "clan":"x" is skipped just
    // like an answer without "clan".
    const rapidjson::Value* v = QvJSONReadUtil::member(answer, key);
    return v != nullptr && v->IsObject() ? v : nullptr;
}
const rapidjson::Value* array(const rapidjson::Value& answer, const char* key) {
    const rapidjson::Value* v = QvJSONReadUtil::member(answer, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

// The success message of an endpoint, read after the answer is applied; null for none.
const char* successMessage(const std::string& endpoint, int userData) {
    // The state already reflects the answer being acknowledged, because the caller applies its
    // "clan" section first. A join answered with state 3 is thus announced as done and one
    // answered with state 1 as requested.
    const int state = clanInfo()->getEgoJoinState();
    if (endpoint == "clan_create.php") return "MSG_W_Guild_Make_Done";
    if (endpoint == "clan_leave.php") return "MSG_W_Guild_Leave_Done";
    if (endpoint == "clan_request_join.php") {
        if (state == QvClanInfo::kMember) return "MSG_W_Guild_Join_Done";
        return state == QvClanInfo::kJoinRequested ? "MSG_W_Guild_Join_Request" : nullptr;
    }
    if (endpoint == "clan_request_join_cancel.php") {
        return state == QvClanInfo::kNotJoined ? "MSG_W_Guild_Join_Cancel" : nullptr;
    }
    if (endpoint == "clan_request_invite.php") return "MSG_W_Guild_Invite";
    if (endpoint == "clan_request_invite_confirm.php") {
        // This is the accept_state the request sent, 1 or 0, kept as user data; the answer itself
        // is not consulted for the choice.
        return userData > 0 ? "MSG_W_Guild_Join_Done" : "MSG_W_Guild_Join_Cancel";
    }
    if (endpoint == "clan_update_info.php") return "MSG_W_Guild_Edit_Done";
    if (endpoint == "clan_appoint_member.php") {
        // The grade comes from the request's user data: 0, 1 and 2 have a message, while 3 is
        // acknowledged with none.
        switch (userData) {
            case EClanGrade::Chief:
                return "MSG_W_Guild_Promote_Chief_Done";
            case EClanGrade::SubChief:
                return "MSG_W_Guild_Promote_SubChief_Done";
            case EClanGrade::Member:
                return "MSG_W_Guild_Promote_Member_Done";
            default:
                return nullptr;
        }
    }
    if (endpoint == "clan_ban_member.php") return "MSG_W_Guild_Kick_Done";
    if (endpoint == "clan_donate_troop.php") return "MSG_W_Guild_Support_Troop_Done";
    // Board reads, board posts, troop requests and decisions on join requests end here and stay
    // silent.
    return nullptr;
}

}  // namespace

QvClanController::~QvClanController() { uninit(); }

bool QvClanController::init() {
    for (const stObserver& o : kObservers) {
        // The engine stores handlers as members of its base class. The downcast back is valid
        // because the observer registered with them is this very controller.
        eng::NotificationCenter::get()->addObserver(this, static_cast<eng::SEL_CallFuncO>(o.handler), o.name);
    }
    _observing = true;
    // Sent even without a clan, then with clan_id=0 and sn=0; only the timer checks the join
    // state.
    _RequestUpdateClanBoard(true);
    const stGlobalTable* global = QvTableUtil::getGlobal();
    // A missing global row gives 0 and is treated like a column of 0: no timer is started. A
    // column of 30 gives one call every 30 seconds.
    const float interval = static_cast<float>(global != nullptr ? global->guild_board_refresh : 0);
    // Without a positive period the timer would ask every frame.
    if (interval > 0.0f) {
        eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvClanController::_onTimerUpdateClanBoard),
                                                       this, interval, false);
    }
    return true;
}

void QvClanController::uninit() {
    // Makes a second call harmless, such as the destructor's after an explicit uninit().
    if (!_observing) {
        return;
    }
    _observing = false;
    for (const stObserver& o : kObservers) {
        eng::NotificationCenter::get()->removeObserver(this, o.name);
    }
    // Also reached when init() started no timer because the period was not positive.
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvClanController::_onTimerUpdateClanBoard),
                                                     this);
}

// Nothing is sent until the caller hands the result to QvRemoteAPI::call. Parameters appear in the
// request in the order they are added, so that order is part of what the tests compare.
QvRemoteAPIParam* QvClanController::_request(const char* endpoint) {
    QvRemoteAPIParam* param = qvBaseRequest(endpoint, this);
    param->setResponseCallback(qv_remoteapi_response_selector(QvClanController::_onReceiveClanAPIRespond));
    return param;
}

// ---- board

void QvClanController::_RequestUpdateClanBoard(bool refresh) {
    const bool pending = clanInfo()->getEgoJoinState() == QvClanInfo::kJoinRequested;
    const int clanID = ownClanID();
    const int sn = lastBoardSN();
    QvRemoteAPIParam* param = _request("clan_show_board.php");
    param->addInt("clan_id", clanID);
    param->addInt("sn", sn);
    // A pending join request forces 1 whatever the caller passed, so even the timer, which passes
    // false, refreshes the clan until the request is settled.
    param->addInt("refresh_clan", pending || refresh ? 1 : 0);
    QvRemoteAPI::call(param);
}

void QvClanController::_onTimerUpdateClanBoard(float) {
    // Checked on each tick rather than when scheduling, so joining or leaving a clan needs no
    // change to the timer.
    if (clanInfo()->getEgoJoinState() == QvClanInfo::kNotJoined) {
        return;
    }
    const QvSceneManager* scenes = QvSharedInstanceManager::sharedInstance()->sceneManager;
    // Without a scene manager the player counts as active.
    if (scenes != nullptr && scenes->getInAFK()) {
        return;
    }
    _RequestUpdateClanBoard(false);
}

// ---- observers

void QvClanController::_onClanButtonClicked(eng::Object*) {
    // No request is made here; the board request that follows a click comes from the dialog's
    // board page.
    QvUIManager::createDialog<QvDCClan>(QvDCClan::kLayoutFile, "");
}

void QvClanController::_onRequestJoinClan(eng::Object* payload) {
    // The cast gives null for a missing payload as well as for one of another class, and then
    // nothing is sent. The other handlers that read a payload rely on the same test.
    if (auto* m = dynamic_cast<MSG_onRequestJoinClan*>(payload)) {
        QvRemoteAPIParam* param = _request("clan_request_join.php");
        param->addInt("clan_id", m->getclan_uid());
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onCancelRequestJoinClan(eng::Object* payload) {
    // The payload serves only as a check of its class; its clan id is not sent.
    if (dynamic_cast<MSG_onCancelRequestJoinClan*>(payload) != nullptr) {
        QvRemoteAPI::call(_request("clan_request_join_cancel.php"));
    }
}

void QvClanController::_onRequestJoinClanConfirm(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onRequestJoinClanConfirm*>(payload)) {
        const int sn = lastBoardSN();
        QvRemoteAPIParam* param = _request("clan_request_join_confirm.php");
        // Two different serials travel here: the board entry being answered, for example 10, and
        // as "sn" the last one the client holds, for example 12.
        param->addInt("request_board_sn", m->getsn());
        param->addInt("accept_state", m->getconfirm() ? 1 : 0);
        param->addInt("sn", sn);
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onInviteJoinClan(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onInviteJoinClan*>(payload)) {
        QvRemoteAPIParam* param = _request("clan_request_invite.php");
        param->addInt("target_uid", m->getuid());
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onInviteJoinClanConfirm(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onInviteJoinClanConfirm*>(payload)) {
        const int confirm = m->getconfirm() ? 1 : 0;
        QvRemoteAPIParam* param = _request("clan_request_invite_confirm.php");
        param->addInt("accept_state", confirm);
        // Remembered for successMessage(), which words the acknowledgement by it.
        param->setUserData(userValue(confirm));
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onCreateClan(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onCreateClan*>(payload)) {
        QvRemoteAPIParam* param = _request("clan_create.php");
        // The name may hold any text: "Red & Fox's" goes out as Red%20%26%20Fox%27s, so its
        // ampersand cannot start a new parameter.
        param->addString("clan_name", m->getname());
        param->addInt("join_method", m->getjoin_method());
        param->addInt("join_crown_limit", m->getjoin_crown());
        param->addInt("clan_mark", m->getclan_mark());
        param->addInt("use_gem", m->getuse_gem() ? 1 : 0);
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onModifyClan(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onModifyClan*>(payload)) {
        QvRemoteAPIParam* param = _request("clan_update_info.php");
        param->addInt("join_method", m->getjoin_method());
        param->addInt("join_crown_limit", m->getjoin_crown());
        param->addInt("clan_mark", m->getclan_mark());
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onDefectionClan(eng::Object*) { QvRemoteAPI::call(_request("clan_leave.php")); }

void QvClanController::_onWriteBoard(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onWriteBoard*>(payload)) {
        const int sn = lastBoardSN();
        QvRemoteAPIParam* param = _request("clan_write_board.php");
        param->addString("msg", m->getmessage());
        param->addInt("sn", sn);
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onRequestUpdateClanBoard(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onRequestUpdateClanBoard*>(payload)) {
        _RequestUpdateClanBoard(m->getrefresh());
    }
}

void QvClanController::_onRequestUpdateEgoClanInfo(eng::Object*) {
    const int clanID = ownClanID();
    // Skips _request() because this answer has its own callback with other rules for errors and
    // clan ids.
    QvRemoteAPIParam* param = qvBaseRequest("clan_info.php", this);
    param->addInt("clan_id", clanID);
    param->setResponseCallback(qv_remoteapi_response_selector(QvClanController::_onReceiveEgoClanInfoRespond));
    QvRemoteAPI::call(param);
}

void QvClanController::_onSetAppoint(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onAppointGrade*>(payload)) {
        QvRemoteAPIParam* param = _request("clan_appoint_member.php");
        param->addInt("target_uid", m->getuid());
        param->addInt("grade", m->getgrade());
        param->setUserData(userValue(m->getgrade()));
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onBanClanMember(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onBanClanMember*>(payload)) {
        QvRemoteAPIParam* param = _request("clan_ban_member.php");
        param->addInt("target_uid", m->getuid());
        QvRemoteAPI::call(param);
    }
}

void QvClanController::_onRequestTroop(eng::Object*) {
    const int sn = lastBoardSN();
    QvRemoteAPIParam* param = _request("clan_request_troop.php");
    param->addInt("sn", sn);
    QvRemoteAPI::call(param);
}

void QvClanController::_onDonateTroop(eng::Object* payload) {
    if (auto* m = dynamic_cast<MSG_onSendTroopOnClanConfirm*>(payload)) {
        const int sn = lastBoardSN();
        // Becomes true once the client's army has changed apart from the server's, and the request
        // then carries update_training=1.
        const bool differs = gameData()->getArmyInfo_Const()->isDiffArmyInfo_S_with_C();
        QvRemoteAPIParam* param = _request("clan_donate_troop.php");
        param->addInt("request_board_sn", m->getsn());
        param->addString("troop_list", m->gettrooplist());
        param->addInt("sn", sn);
        param->addInt("update_training", differs ? 1 : 0);
        QvRemoteAPI::call(param);
    }
}

// ---- answers

void QvClanController::_onReceiveClanAPIRespond(int status, rapidjson::Document& answer, QvRemoteAPI* api) {
    int32_t error = 0;
    // An unreadable answer or a negative error changes nothing. A positive error, say 2, still has
    // its sections applied but is not acknowledged; 0 gets both.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    QvGameData* data = gameData();
    qvApplyAnswerUser(answer);
    if (const rapidjson::Value* social = object(answer, "social")) {
        if (QvSocialFriendInfo* info = data->getSocialFriendInfo()) {
            info->LoadSocialInfoFromJson(*social);
        }
    }
    if (const rapidjson::Value* record = object(answer, "record")) {
        data->updateRecordInfoFromJSON(*record);
    }
    // Must stay ahead of "clan_data" and of the message: both depend on the clan id and join state
    // as this answer leaves them.
    if (const rapidjson::Value* clan = object(answer, "clan")) {
        data->updateClanInfoFromJSON(*clan);
    }
    if (const rapidjson::Value* board = array(answer, "clan_board")) {
        data->updateClanBoardFromJSON(*board);
    }
    qvApplyAnswerArmy(answer, true);
    qvApplyAnswerTraining(answer);
    if (const rapidjson::Value* clanData = object(answer, "clan_data")) {
        int32_t clanID = 0;
        // Another clan's data in a shared answer is not the player's.
        if (QvJSONReadUtil::readInt(*clanData, "clan_id", clanID) && clanID == clanInfo()->getEgoClanID()) {
            data->updateEgoClanDataFromJSON(*clanData);
        }
    }
    // The endpoint name and the user value come from the api object, so without it there is
    // nothing to choose a message by.
    if (error != 0 || api == nullptr) {
        return;
    }
    // Compared with the literal names given to _request(), so renaming an endpoint means changing
    // it in the comparisons too.
    const std::string endpoint = api->getAPIName();
    const int userData = userValue(api);
    if (const char* message = successMessage(endpoint, userData)) {
        eng::NotificationCenter::get()->postNotification(N::kOnSystemMessage, MSG_onSystemMessage::create(message));
    }
    if (endpoint == "clan_appoint_member.php" || endpoint == "clan_ban_member.php") {
        // Neither of these requests sent a board serial, so the board is fetched separately. That
        // answer returns to this handler under clan_show_board.php, which triggers no further
        // request.
        _RequestUpdateClanBoard(false);
    }
}

void QvClanController::_onReceiveEgoClanInfoRespond(int status, rapidjson::Document& answer, QvRemoteAPI*) {
    constexpr int32_t kNoClanName = -32;
    int32_t error = 0;
    // Unlike the shared handler, this one lets other negative errors through: -31 with clan data
    // is applied, -32 is not.
    if (!qvReadAnswerError(status, answer, error) || error == kNoClanName) {
        return;
    }
    if (const rapidjson::Value* clanData = object(answer, "clan_data")) {
        // Applied without comparing ids, so data for clan 6 replaces that of clan 5.
        gameData()->updateEgoClanDataFromJSON(*clanData);
    }
}

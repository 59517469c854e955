/*
 * Keeps one transaction id and receipt until the game server accepts them. A receipt from Java
 * goes through _keep() to _store(), which updates the static pair and its file; a scheduled check
 * then posts the pair, and an accepting answer clears it. While a pair is pending, new purchases
 * and gifts are refused with a message. Unfinished transaction ids take a separate request that
 * leaves the pair alone. Java is told the code of each answer that could be read.
 */
#include "platform/billing/QvBillingController_hvo_wop.h"

#include "platform/billing/QvPendingReceiptObserver.h"
#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil_Channels.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSystemMessagePayload.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "engine/io/EngFileUtils.h"

#include <rapidjson/document.h>

// Static, so the pair outlives any single controller and _keep() can fill it without one. Change
// both through _store(), which keeps the file in step with them.
std::string QvBillingController_hvo_wop::ms_strLastReceipt;
std::string QvBillingController_hvo_wop::ms_strTxID;

namespace {

// With these values the first check is due about 3 seconds after scheduling, and 10 seconds is the
// interval for the repeat.
constexpr float kCheckIntervalSec = 10.0f;
constexpr unsigned kCheckRepeat = 1;
constexpr float kFirstCheckDelaySec = 3.0f;

const std::string& loginId() { return QvSharedInstanceManager::sharedInstance()->gameData->loginID; }

void postMessage(const char* id) {
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSystemMessage,
                                                     MSG_onSystemMessage::create(id));
}

// Copies the characters into the document's allocator, so the value does not depend on the string
// passed in.
rapidjson::Value text(const std::string& value, rapidjson::Document& document) {
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), document.GetAllocator());
}

QvPendingReceiptObserver* observer(QvPendingReceiptObserver::Keep keep) {
    return QvPendingReceiptObserver::of(qvnotify::kSetLastReceipt_HVO_WOP, keep);
}

}  // namespace

// Registers the static _keep() without needing a controller.
void QvBillingController_hvo_wop::observeReceipts() { observer(&_keep); }

bool QvBillingController_hvo_wop::init() {
    if (!QvIBillingController::init()) {
        return false;
    }
    // From here on receipts also reach this instance, whose handler can schedule a check; uninit()
    // ends that with clearLive().
    observer(&_keep)->setLive(this, eng_callfuncO_selector(QvBillingController_hvo_wop::_onSetReceiptFromJava));
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvBillingController_hvo_wop::_onSetUnfinishedTid),
        qvnotify::kSetUnfinishedTid_HVO_WOP);
    rapidjson::Document file;
    std::string txId, receipt;
    // The file replaces the pair in memory only if both members are strings and at least one is
    // not empty. {"tx_id": "T1", "receipt": ""} is taken; two empty strings, or a missing member,
    // leave the static pair as it was.
    if (QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + kPendingFile, file, true) &&
        QvJSONReadUtil::readString(file, "tx_id", txId) && QvJSONReadUtil::readString(file, "receipt", receipt) &&
        (!txId.empty() || !receipt.empty())) {
        ms_strTxID = txId;
        ms_strLastReceipt = receipt;
    }
    // Picks up a pair left from before, whether it came from the file or was already in memory.
    if (_isCheckable()) {
        _setCheckSchedule();
    }
    return true;
}

void QvBillingController_hvo_wop::uninit() {
    QvIBillingController::uninit();
    eng::NotificationCenter::get()->removeObserver(this, qvnotify::kSetUnfinishedTid_HVO_WOP);
    // Stops the timer from calling a controller that is being left. The pair itself stays in
    // memory and on file for the next init().
    _clearCheckSchedule();
    observer(&_keep)->clearLive(this);
}

void QvBillingController_hvo_wop::_inAppBilling(int gid) {
    // Checked before anything else, because there is room for one pair only: the receipt of a
    // second purchase would overwrite the one still waiting.
    if (_isPending()) {
        postMessage("MSG_R_Payment_OnGoing");
        return;
    }
    int won = 0;
    if (_shopPrice(gid, won)) {
        QvPlatformUtil_hvo_wop::inAppBilling(gid, won, loginId());
    }
}

void QvBillingController_hvo_wop::_inAppBillingGift(int gid, int uid) {
    if (_isPending()) {
        // The same block as for a plain purchase, but with a different message.
        postMessage("MSG_R_Payment_NotDone");
        return;
    }
    int won = 0;
    if (_shopPrice(gid, won)) {
        QvPlatformUtil_hvo_wop::inAppBillingGift(gid, won, uid, loginId());
    }
}

void QvBillingController_hvo_wop::_keep(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_onSetLastReceipt_HVO_WOP*>(payload)) {
        _store(message->gettx_id(), message->getreceipt());
    }
}

void QvBillingController_hvo_wop::_store(const std::string& txId, const std::string& receipt) {
    // Memory is set first, since _isPending() takes no arguments and must judge the new pair, not
    // the old one.
    ms_strTxID = txId;
    ms_strLastReceipt = receipt;
    if (!_isPending()) {
        QvJSONFileUtil::deleteFile(kPendingFile);
        return;
    }
    rapidjson::Document file(rapidjson::kObjectType);
    file.AddMember("tx_id", text(txId, file), file.GetAllocator());
    file.AddMember("receipt", text(receipt, file), file.GetAllocator());
    if (!QvJSONFileUtil::writeFileToLocal(kPendingFile, file)) {
        QvJSONFileUtil::deleteFile(kPendingFile);  // never an older pair than memory
    }
}

void QvBillingController_hvo_wop::_onSetReceiptFromJava(eng::Object* payload) {
    // Storing comes first so that _isCheckable() sees the new receipt. The cast is repeated below
    // because _keep() silently ignores a payload of another class, and that must not start a
    // check.
    _keep(payload);
    if (dynamic_cast<MSG_onSetLastReceipt_HVO_WOP*>(payload) != nullptr && _isCheckable()) {
        _setCheckSchedule();
    }
}

void QvBillingController_hvo_wop::_setCheckSchedule() {
    eng::Director::get()->getScheduler()->schedule(
        eng_schedule_selector(QvBillingController_hvo_wop::_checkRefreshReceipt), this, kCheckIntervalSec, kCheckRepeat,
        kFirstCheckDelaySec, /*paused=*/false);
}

void QvBillingController_hvo_wop::_clearCheckSchedule() {
    eng::Director::get()->getScheduler()->unschedule(
        eng_schedule_selector(QvBillingController_hvo_wop::_checkRefreshReceipt), this);
}

void QvBillingController_hvo_wop::_checkRefreshReceipt(float) {
    // The pair may have been cleared since the timer was set; the timer is then removed and
    // nothing is sent.
    if (!_isCheckable()) {
        _clearCheckSchedule();
        return;
    }
    QvRemoteAPIParam* param = _request(kCheckEndpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addString("hvo_wop_receipt", ms_strLastReceipt);
    param->addString("hvo_wop_tx_id", ms_strTxID);
    // The transaction id travels with the request as well, because the static one may change
    // before the answer arrives.
    param->setUserParam(ms_strTxID);
    param->setResponseCallback(
        qv_remoteapi_response_selector(QvBillingController_hvo_wop::_checkRefreshReceiptResponse));
    QvRemoteAPI::call(param);
}

void QvBillingController_hvo_wop::_checkRefreshReceiptResponse(int status, rapidjson::Document& answer,
                                                               QvRemoteAPI* api) {
    int error = 0;
    if (!_readError(status, answer, error)) {
        // An unreadable answer leaves the pair, its file and the schedule untouched, so the
        // receipt is not lost.
        return;
    }
    const std::string checkedTxId = api->getUserParam();
    if (error < 0) {
        _handleError(error);
    } else if (error == 0 && ms_strTxID == checkedTxId) {
        _store("", "");
        _clearCheckSchedule();
    }
    _applyUser(answer);
    _updateGiftFromJSON(answer);
    QvPlatformUtil_hvo_wop::checkReceiptResult(error, checkedTxId);
}

// Asks the server about a transaction known only by its id. The static pair is neither read nor
// changed, so this can run while a receipt is pending.
void QvBillingController_hvo_wop::_onSetUnfinishedTid(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onSetUnfinishedTid_HVO_WOP*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = _request(kUnfinishedEndpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addString("tid", message->gettid());
    param->setCallback(qv_remoteapi_selector(QvBillingController_hvo_wop::_checkUnfinishedPurchaseResponse));
    QvRemoteAPI::call(param);
}

void QvBillingController_hvo_wop::_checkUnfinishedPurchaseResponse(int status, rapidjson::Document& answer) {
    int error = 0;
    if (!_readError(status, answer, error)) {
        return;
    }
    if (error < 0) {
        _handleError(error);
    }
    // Runs after a refusal too; the user and gift parts of the answer are applied whatever the
    // code.
    _applyUser(answer);
    _updateGiftFromJSON(answer);
    QvPlatformUtil_hvo_wop::checkUnfinishedPurchase(error);
}

// Tells the friend about a gift the server reports. The "gift" object decides, not the error code,
// and an answer without one is normal for a plain purchase.
void QvBillingController_hvo_wop::_updateGiftFromJSON(const rapidjson::Value& answer) {
    const rapidjson::Value* gift = QvJSONReadUtil::member(answer, "gift");
    if (gift == nullptr || !gift->IsObject()) {
        return;
    }
    QvSocialFriendInfo* social = QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo();
    uint32_t receiver = 0;
    std::string friendId;
    // The message needs a friend list, a readable receiver and a matching friend id; if one is
    // missing, it is skipped without a notice.
    if (social == nullptr || !QvJSONReadUtil::readUint(*gift, "receiver_uid", receiver) ||
        !social->getQuillIDFromUID(static_cast<int32_t>(receiver), friendId)) {
        return;
    }
    _sendGiftMessage(friendId, _giftName(*gift));
}

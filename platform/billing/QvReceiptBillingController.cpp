#include "platform/billing/QvReceiptBillingController.h"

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

namespace {

constexpr const char* kReceiptKey = "receipt";

template <class Message>
bool isMessage(eng::Object* payload) {
    return dynamic_cast<Message*>(payload) != nullptr;
}

// The pending receipt into memory and the channel's file; an empty one
// removes the file. When the file cannot be written it goes too, so that it
// never holds an older receipt than memory; the receipt then lives in memory
// for the rest of the process.
void storeReceipt(const stReceiptChannel& channel, std::string& lastReceipt, const std::string& receipt) {
    lastReceipt = receipt;
    if (receipt.empty()) {
        QvJSONFileUtil::deleteFile(channel.pendingFile);
        return;
    }
    rapidjson::Document file(rapidjson::kObjectType);
    file.AddMember(
        rapidjson::StringRef(kReceiptKey),
        rapidjson::Value(receipt.c_str(), static_cast<rapidjson::SizeType>(receipt.size()), file.GetAllocator()),
        file.GetAllocator());
    if (!QvJSONFileUtil::writeFileToLocal(channel.pendingFile, file)) {
        QvJSONFileUtil::deleteFile(channel.pendingFile);
    }
}

// A receipt an earlier process kept; false when the file holds none.
bool readStoredReceipt(const stReceiptChannel& channel, std::string& receipt) {
    rapidjson::Document file;
    if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + channel.pendingFile, file, true)) {
        return false;
    }
    std::string text;
    if (!QvJSONReadUtil::readString(file, kReceiptKey, text) || text.empty()) {
        return false;
    }
    receipt = text;
    return true;
}

}  // namespace

const stReceiptChannel QvBillingController_cn_brx::kChannel = {qvnotify::kSetLastReceipt_CN_BRX,
                                                               "cn_brx_check_receipt.php",
                                                               "cn_brx_receipt",
                                                               "CN_BRX_PendingReceipt.json",
                                                               3.0f,
                                                               &QvPlatformUtil_cn_brx::inAppBilling,
                                                               &isMessage<MSG_onSetLastReceipt_CN_BRX>};

const stReceiptChannel QvBillingController_cn_ulm::kChannel = {qvnotify::kSetLastReceipt_CN_ULM,
                                                               "cn_ulm_check_receipt.php",
                                                               "cn_ulm_receipt",
                                                               "CN_ULM_PendingReceipt.json",
                                                               3.0f,
                                                               &QvPlatformUtil_cn_ulm::inAppBilling,
                                                               &isMessage<MSG_onSetLastReceipt_CN_ULM>};

const stReceiptChannel QvBillingController_cn_zepo::kChannel = {qvnotify::kSetLastReceipt_CN_ZEPO,
                                                                "cn_zepo_check_receipt.php",
                                                                "cn_zepo_receipt",
                                                                "CN_ZEPO_PendingReceipt.json",
                                                                3.0f,
                                                                &QvPlatformUtil_cn_zepo::inAppBilling,
                                                                &isMessage<MSG_onSetLastReceipt_CN_ZEPO>};

const stReceiptChannel QvBillingController_cn_yul::kChannel = {qvnotify::kSetLastReceipt_CN_YUL,
                                                               "cn_yul_check_receipt.php",
                                                               "cn_yul_receipt",
                                                               "CN_YUL_PendingReceipt.json",
                                                               3.0f,
                                                               &QvPlatformUtil_cn_yul::inAppBilling,
                                                               &isMessage<MSG_onSetLastReceipt_CN_YUL>};

const stReceiptChannel QvBillingController_cn_ikr::kChannel = {qvnotify::kSetLastReceipt_CN_IKR,
                                                               "cn_ikr_check_receipt.php",
                                                               "cn_ikr_receipt",
                                                               "CN_IKR_PendingReceipt.json",
                                                               3.0f,
                                                               &QvPlatformUtil_cn_ikr::inAppBilling,
                                                               &isMessage<MSG_onSetLastReceipt_CN_IKR>};

const stReceiptChannel QvBillingController_cn_kiv::kChannel = {
    qvnotify::kSetLastReceipt_CN_KIV,
    "cn_kiv_check_receipt.php",
    "cn_kiv_receipt",
    "CN_KIV_PendingReceipt.json",
    1.0f,
    [](int gid, int won) {
        QvPlatformUtil_cn_kiv::inAppBilling(gid, won, QvSharedInstanceManager::sharedInstance()->gameData->loginID);
    },
    &isMessage<MSG_onSetLastReceipt_CN_KIV>};

void QvReceiptBillingController::_keepReceipt(const stReceiptChannel& channel, std::string& lastReceipt,
                                              eng::Object* payload) {
    if (channel.isChannelReceipt(payload)) {
        storeReceipt(channel, lastReceipt, static_cast<QvReceiptMessage*>(payload)->getreceipt());
    }
}

bool QvReceiptBillingController::init() {
    if (!QvIBillingController::init()) {
        return false;
    }
    QvPendingReceiptObserver::of(_channel.receiptNotification, _keep)
        ->setLive(this, eng_callfuncO_selector(QvReceiptBillingController::_onSetReceiptFromJava));
    readStoredReceipt(_channel, _lastReceipt);
    if (!_lastReceipt.empty()) {
        _setCheckSchedule();
    }
    return true;
}

void QvReceiptBillingController::uninit() {
    QvIBillingController::uninit();
    _clearCheckSchedule();
    QvPendingReceiptObserver::of(_channel.receiptNotification, _keep)->clearLive(this);
}

void QvReceiptBillingController::_inAppBilling(int gid) {
    if (!_lastReceipt.empty()) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSystemMessage,
                                                         MSG_onSystemMessage::create(kPendingMessage));
        return;
    }
    int won = 0;
    if (_shopPrice(gid, won)) {
        _channel.startPurchase(gid, won);
    }
}

void QvReceiptBillingController::_onSetReceiptFromJava(eng::Object* payload) {
    if (!_channel.isChannelReceipt(payload)) {
        return;
    }
    storeReceipt(_channel, _lastReceipt, static_cast<QvReceiptMessage*>(payload)->getreceipt());
    if (!_lastReceipt.empty()) {
        _setCheckSchedule();
    }
}

void QvReceiptBillingController::_setCheckSchedule() {
    eng::Director::get()->getScheduler()->schedule(
        eng_schedule_selector(QvReceiptBillingController::_checkRefreshReceipt), this, kCheckIntervalSec, kCheckRepeat,
        _channel.firstCheckDelaySec, /*paused=*/false);
}

void QvReceiptBillingController::_clearCheckSchedule() {
    eng::Director::get()->getScheduler()->unschedule(
        eng_schedule_selector(QvReceiptBillingController::_checkRefreshReceipt), this);
}

void QvReceiptBillingController::_checkRefreshReceipt(float) {
    if (_lastReceipt.empty()) {
        _clearCheckSchedule();
        return;
    }
    QvRemoteAPIParam* param = _request(_channel.checkEndpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addString(_channel.receiptParameter, _lastReceipt);
    param->setUserParam(_lastReceipt);
    param->setResponseCallback(
        qv_remoteapi_response_selector(QvReceiptBillingController::_checkRefreshReceiptResponse));
    QvRemoteAPI::call(param);
}

void QvReceiptBillingController::_checkRefreshReceiptResponse(int status, rapidjson::Document& answer,
                                                              QvRemoteAPI* api) {
    int error = 0;
    if (!_readError(status, answer, error)) {
        return;
    }
    if (error < 0) {
        _handleError(error);
        return;
    }
    if (error == 0 && !_lastReceipt.empty() && _lastReceipt == api->getUserParam()) {
        storeReceipt(_channel, _lastReceipt, "");
        _clearCheckSchedule();
    }
    _applyUser(answer);
}

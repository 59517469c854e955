/*
 * Carries a receipt from the store to the game server: it enters through storeReceipt(), called by
 * the live controller or by _keepReceipt(), waits in memory and file, and leaves when
 * _checkRefreshReceiptResponse() gets an answer that ends it. The receipt state is static in the
 * channel class and the controller only refers to it, so it outlasts the controller. init(), a
 * purchase, a check and storeReceipt() go through own() first, because the playing account may
 * have changed since the last use. A change is followed by writePending(), which keeps the file in
 * step with memory.
 */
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
constexpr const char* kOwnerKey = "owner";
constexpr const char* kOthersKey = "others";

using Pending = QvReceiptBillingController::stPending;

template <class Message>
bool isMessage(eng::Object* payload) {
    // Also false for a null payload, so callers need no null test of their own.
    return dynamic_cast<Message*>(payload) != nullptr;
}

// The playing account; 0 before one is known.
int32_t playingUID() {
    // A receipt can arrive before the manager or its game data exists; it is then stored under
    // owner 0.
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    return r != nullptr && r->gameData != nullptr ? r->gameData->getEgoUID() : 0;
}

rapidjson::Value text(const std::string& value, rapidjson::Document& file) {
    // Copies the characters into the document's allocator, so the value does not depend on the
    // string after the call.
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), file.GetAllocator());
}

// Memory into the channel's file; no receipt at all removes the file. When
// the file cannot be written it goes too, so that it never holds an older
// receipt than memory; the receipts then live in memory for the rest of the
// process.
void writePending(const stReceiptChannel& channel, const std::string& lastReceipt, const Pending& pending) {
    if (lastReceipt.empty() && pending.others.empty()) {
        QvJSONFileUtil::deleteFile(channel.pendingFile);
        return;
    }
    rapidjson::Document file(rapidjson::kObjectType);
    auto& allocator = file.GetAllocator();
    // The owner is written only along with a receipt; a file with "others" alone means that the
    // current account has nothing waiting.
    if (!lastReceipt.empty()) {
        file.AddMember(rapidjson::StringRef(kReceiptKey), text(lastReceipt, file), allocator);
        file.AddMember(rapidjson::StringRef(kOwnerKey), pending.owner, allocator);
    }
    rapidjson::Value others(rapidjson::kArrayType);
    for (const auto& other : pending.others) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember(rapidjson::StringRef(kReceiptKey), text(other.second, file), allocator);
        entry.AddMember(rapidjson::StringRef(kOwnerKey), other.first, allocator);
        others.PushBack(entry, allocator);
    }
    // AddMember moves the array into the document, so others must not be used after this.
    file.AddMember(rapidjson::StringRef(kOthersKey), others, allocator);
    if (!QvJSONFileUtil::writeFileToLocal(channel.pendingFile, file)) {
        QvJSONFileUtil::deleteFile(channel.pendingFile);
    }
}

// The receipts an earlier process kept, in place of memory; false when the
// file holds none. A receipt without an owner is nobody's yet.
bool readPending(const stReceiptChannel& channel, std::string& lastReceipt, Pending& pending) {
    rapidjson::Document file;
    // Reading takes the full path, while writing and deleting take the bare file name.
    if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + channel.pendingFile, file, true) ||
        !file.IsObject()) {
        return false;
    }
    // Everything is parsed into locals first, so a file without receipts leaves the caller's
    // memory untouched.
    std::string receipt;
    int32_t owner = 0;
    QvJSONReadUtil::readString(file, kReceiptKey, receipt);
    QvJSONReadUtil::readInt(file, kOwnerKey, owner);
    std::map<int32_t, std::string> others;
    if (const rapidjson::Value* list = QvJSONReadUtil::member(file, kOthersKey); list != nullptr && list->IsArray()) {
        for (const rapidjson::Value& entry : list->GetArray()) {
            std::string otherReceipt;
            int32_t otherOwner = 0;
            // An entry needs both a receipt and a known owner. Key 0 is kept out of others, since
            // an unowned receipt can only be the current one.
            if (QvJSONReadUtil::readString(entry, kReceiptKey, otherReceipt) && !otherReceipt.empty() &&
                QvJSONReadUtil::readInt(entry, kOwnerKey, otherOwner) && otherOwner != 0) {
                others[otherOwner] = otherReceipt;
            }
        }
    }
    if (receipt.empty() && others.empty()) {
        return false;
    }
    lastReceipt = receipt;
    pending.owner = receipt.empty() ? 0 : owner;
    pending.others = others;
    return true;
}

// Makes the account's receipt the current one, the other owner's put aside;
// a receipt nobody owns yet becomes the account's. True when memory changed.
bool own(std::string& lastReceipt, Pending& pending, int32_t uid) {
    if (uid == pending.owner) {
        return false;
    }
    // With no receipts at all only the owner changes. There is nothing to save, so the result is
    // false and the caller skips the write.
    if (lastReceipt.empty() && pending.others.empty()) {
        pending.owner = uid;
        return false;
    }
    // Nobody owned the current slot. Owner 0 with "A" and uid 9 gives owner 9 with "A"; if the
    // slot is empty, 9's own entry is taken out of others instead.
    if (pending.owner == 0 && uid != 0) {
        if (lastReceipt.empty()) {
            auto mine = pending.others.find(uid);
            if (mine != pending.others.end()) {
                lastReceipt = mine->second;
                pending.others.erase(mine);
            }
        }
        pending.owner = uid;
        return true;
    }
    // The owner is not 0 here, as both cases with 0 have returned above. Owner 5 with "A" and uid
    // 9 with "B" in others: "A" goes to others[5], "B" becomes current and 9's entry is erased.
    if (!lastReceipt.empty()) {
        pending.others[pending.owner] = lastReceipt;
    }
    // Without this an account that has no entry in others would inherit the previous owner's
    // receipt.
    lastReceipt.clear();
    auto mine = pending.others.find(uid);
    if (mine != pending.others.end()) {
        lastReceipt = mine->second;
        pending.others.erase(mine);
    }
    pending.owner = uid;
    return true;
}

// The playing account's receipt becomes this one (an empty one empties it).
void storeReceipt(const stReceiptChannel& channel, std::string& lastReceipt, Pending& pending,
                  const std::string& receipt) {
    // The switch comes before the assignment, or the new receipt would overwrite another
    // account's. If 5 holds "A" and "B" arrives while 9 plays, "A" is put aside under 5 and "B"
    // becomes 9's.
    own(lastReceipt, pending, playingUID());
    lastReceipt = receipt;
    writePending(channel, lastReceipt, pending);
}

}  // namespace

// The values follow the field order of stReceiptChannel. The first four are all text, so two
// swapped ones would still compile. The record is static because controllers keep a reference to
// it.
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

// The purchase call of this channel takes a third argument, so a lambda adapts it; it must stay
// without captures to convert to the plain function pointer.
const stReceiptChannel QvBillingController_cn_kiv::kChannel = {
    qvnotify::kSetLastReceipt_CN_KIV,
    "cn_kiv_check_receipt.php",
    "cn_kiv_receipt",
    "CN_KIV_PendingReceipt.json",
    1.0f,
    [](int gid, int won) {
        // The login id is read at each purchase, not when the record is initialised.
        QvPlatformUtil_cn_kiv::inAppBilling(gid, won, QvSharedInstanceManager::sharedInstance()->gameData->loginID);
    },
    &isMessage<MSG_onSetLastReceipt_CN_KIV>};

void QvReceiptBillingController::_keepReceipt(const stReceiptChannel& channel, std::string& lastReceipt,
                                              stPending& pending, eng::Object* payload) {
    // The class test has to come first, because the static_cast below checks nothing at run time.
    if (channel.isChannelReceipt(payload)) {
        storeReceipt(channel, lastReceipt, pending, static_cast<QvReceiptMessage*>(payload)->getreceipt());
    }
}

void QvReceiptBillingController::_takePlayersReceipt() {
    // The result is not needed: when the file holds no receipts, those in memory stay, which
    // covers a file that could not be written.
    readPending(_channel, _lastReceipt, _pending);
    if (own(_lastReceipt, _pending, playingUID())) {
        writePending(_channel, _lastReceipt, _pending);
    }
}

bool QvReceiptBillingController::init() {
    if (!QvIBillingController::init()) {
        return false;
    }
    QvPendingReceiptObserver::of(_channel.receiptNotification, _keep)
        ->setLive(this, eng_callfuncO_selector(QvReceiptBillingController::_onSetReceiptFromJava));
    _takePlayersReceipt();
    // Looks at the playing account's receipt only; receipts waiting for other accounts do not
    // start a check.
    if (!_lastReceipt.empty()) {
        _setCheckSchedule();
    }
    return true;
}

void QvReceiptBillingController::uninit() {
    QvIBillingController::uninit();
    // Stops the scheduler from calling a controller that has been shut down. The receipt itself
    // stays in the static state and the file for the next init().
    _clearCheckSchedule();
    QvPendingReceiptObserver::of(_channel.receiptNotification, _keep)->clearLive(this);
}

void QvReceiptBillingController::_inAppBilling(int gid) {
    // Run before the test below, so that another account's receipt does not block this purchase.
    // If 5 has "A" waiting and 9 now plays, "A" is put aside and 9 can buy.
    if (own(_lastReceipt, _pending, playingUID())) {
        writePending(_channel, _lastReceipt, _pending);
    }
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
    // Saved before the check is armed, so the receipt is already in the file, if that can be
    // written, when the server is first asked.
    storeReceipt(_channel, _lastReceipt, _pending, static_cast<QvReceiptMessage*>(payload)->getreceipt());
    // An empty receipt arms nothing; a schedule that is still running stops itself at its next
    // check.
    if (!_lastReceipt.empty()) {
        _setCheckSchedule();
    }
}

void QvReceiptBillingController::_setCheckSchedule() {
    // With a first delay of 3 s the checks come about 3 s and 13 s after arming; with 1 s, at
    // about 1 s and 11 s.
    eng::Director::get()->getScheduler()->schedule(
        eng_schedule_selector(QvReceiptBillingController::_checkRefreshReceipt), this, kCheckIntervalSec, kCheckRepeat,
        _channel.firstCheckDelaySec, /*paused=*/false);
}

void QvReceiptBillingController::_clearCheckSchedule() {
    eng::Director::get()->getScheduler()->unschedule(
        eng_schedule_selector(QvReceiptBillingController::_checkRefreshReceipt), this);
}

void QvReceiptBillingController::_checkRefreshReceipt(float) {
    // The account may have changed since the check was armed, and the request must carry the
    // receipt of the account whose session it sends.
    if (own(_lastReceipt, _pending, playingUID())) {
        writePending(_channel, _lastReceipt, _pending);
    }
    if (_lastReceipt.empty()) {
        _clearCheckSchedule();
        return;
    }
    QvRemoteAPIParam* param = _request(_channel.checkEndpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addString(_channel.receiptParameter, _lastReceipt);
    // The receipt travels with the request so that the response can tell which one it answers.
    param->setUserParam(_lastReceipt);
    param->setResponseCallback(
        qv_remoteapi_response_selector(QvReceiptBillingController::_checkRefreshReceiptResponse));
    QvRemoteAPI::call(param);
}

void QvReceiptBillingController::_checkRefreshReceiptResponse(int status, rapidjson::Document& answer,
                                                              QvRemoteAPI* api) {
    int error = 0;
    // A failed or unreadable answer leaves the receipt pending, so a later check can send it
    // again.
    if (!_readError(status, answer, error)) {
        return;
    }
    // If "A" was sent and "B" arrived before the answer, the answer to "A" must not empty "B". The
    // test for an empty receipt keeps an already finished one from being ended twice.
    const bool current = !_lastReceipt.empty() && _lastReceipt == api->getUserParam();
    if (error < 0) {
        _handleError(error);
        if (error == kErrorNeverCredited && current) {
            storeReceipt(_channel, _lastReceipt, _pending, "");
            _clearCheckSchedule();
        }
        return;
    }
    // An error above 0 does not end the receipt, but it still reaches the user update below.
    if (error == 0 && current) {
        storeReceipt(_channel, _lastReceipt, _pending, "");
        _clearCheckSchedule();
    }
    // Runs even when the receipt is no longer the current one, since the answer can still carry
    // new player data.
    _applyUser(answer);
}

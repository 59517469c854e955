/*
 * Passes purchases between the shop, the Java side and the game server. A shop request goes
 * straight to Java; the signed purchase comes back as a notification, is posted to the verify
 * endpoint, and the server's verdict is returned to Java with the order id. Plain and gift
 * purchases take parallel paths, and the gift path also informs the friend and shows a dialog. The
 * controller stores nothing about a purchase, so recovery rests on checkInventory().
 */
#include "platform/billing/QvBillingController_google.h"

#include "platform/billing/QvBillingMessages.h"
#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvUIManager.h"

#include <rapidjson/document.h>

#include <string>

namespace {

// init() pairs these names with handlers by index, so the order matters: swapping two entries
// would send a payload to the wrong handler, whose cast would then reject it. uninit() walks the
// whole list, so a name added here also needs a handler in init().
const char* const kObserved[] = {qvnotify::kVerifyPurchaseFromJava, qvnotify::kVerifyPurchaseGiftFromJava,
                                 qvnotify::kDCShopClosed, qvnotify::kInAppBilling_INICIS,
                                 qvnotify::kInAppBillingGift_INICIS};

// Read anew for each request, so a request carries the session held at the time it is built.
const std::string& session() { return QvSharedInstanceManager::sharedInstance()->gameData->session; }

// Only the first occurrence of each placeholder is filled. "{gift}" is replaced before "{name}",
// so a gift text that itself contained "{name}" would be changed by the second step.
std::string replaced(const char* sid, const std::string& gift, const std::string& name) {
    std::string text = QvTableUtil::getString(sid);
    QvStringUtil::findAndReplace(text, "{gift}", gift, /*firstOnly=*/true);
    QvStringUtil::findAndReplace(text, "{name}", name, /*firstOnly=*/true);
    return text;
}

// A failed request asks the store for what is still open; an answer of
// another form is ignored. The order id is empty unless a string.
bool readVerification(int status, const rapidjson::Value& answer, int& error, std::string& orderId) {
    // Any nonzero status counts as a failed request, positive ones included. False tells the
    // caller to stop, so Java gets no verdict for this purchase and the user is not applied.
    if (status != 0) {
        QvPlatformUtil::checkInventory();
        return false;
    }
    if (!QvJSONReadUtil::readInt(answer, "error", error)) {
        return false;
    }
    QvJSONReadUtil::readString(answer, "order_id", orderId);
    return true;
}

}  // namespace

bool QvBillingController_google::init() {
    if (!QvIBillingController::init()) {
        return false;
    }
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvBillingController_google::_onVerifyPurchase), kObserved[0]);
    center->addObserver(this, eng_callfuncO_selector(QvBillingController_google::_onVerifyPurchaseGift), kObserved[1]);
    center->addObserver(this, eng_callfuncO_selector(QvBillingController_google::_onShopClosed), kObserved[2]);
    center->addObserver(this, eng_callfuncO_selector(QvBillingController_google::_onInAppBillingINICIS), kObserved[3]);
    center->addObserver(this, eng_callfuncO_selector(QvBillingController_google::_onInAppBillingGiftINICIS),
                        kObserved[4]);
    // Runs after the observers are added, so that purchases Java reports in reply find their
    // handlers in place.
    QvPlatformUtil::checkInventory();
    return true;
}

void QvBillingController_google::uninit() {
    QvIBillingController::uninit();
    for (const char* name : kObserved) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

void QvBillingController_google::_inAppBilling(int gid) { QvPlatformUtil::inAppBilling(gid); }

void QvBillingController_google::_inAppBillingGift(int gid, int uid) { QvPlatformUtil::inAppBillingGift(gid, uid); }

// The signed data and signature are forwarded as Java delivered them; this code does not inspect
// them. The result arrives in _onVerifyResponse().
void QvBillingController_google::_onVerifyPurchase(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_VerifyPurchaseFromJava*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = _request(kVerifyEndpoint);
    param->addString("signed_data", message->getsigned_data());
    param->addString("signature", message->getsignature());
    param->addString("session", session());
    param->setCallback(qv_remoteapi_selector(QvBillingController_google::_onVerifyResponse));
    QvRemoteAPI::call(param);
}

void QvBillingController_google::_onVerifyPurchaseGift(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_VerifyPurchaseGiftFromJava*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = _request(kVerifyGiftEndpoint);
    param->addString("signed_data", message->getsigned_data());
    param->addString("signature", message->getsignature());
    // The receiver's uid comes from Java's message, so a gift can be verified without this
    // controller remembering who it was for.
    param->addInt("friend_uid", message->getuid());
    param->addString("session", session());
    param->setCallback(qv_remoteapi_selector(QvBillingController_google::_onVerifyGiftResponse));
    QvRemoteAPI::call(param);
}

void QvBillingController_google::_onShopClosed(eng::Object*) { QvPlatformUtil::checkInventory(); }

void QvBillingController_google::_onInAppBillingINICIS(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_inAppBilling_INICIS*>(payload)) {
        QvPlatformUtil::INIpayBilling(message->getsession(), message->getgid());
    }
}

void QvBillingController_google::_onInAppBillingGiftINICIS(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_inAppBillingGift_INICIS*>(payload)) {
        QvPlatformUtil::INIpayBillingGift(message->getsession(), message->getgid(), message->getuid());
    }
}

void QvBillingController_google::_onVerifyResponse(int status, rapidjson::Document& answer) {
    int error = 0;
    std::string orderId;
    if (!readVerification(status, answer, error, orderId)) {
        return;
    }
    // Java hears the verdict before checkInventory() is called, so the refused order has been
    // reported by the time open purchases are asked for again.
    QvPlatformUtil::verifyPurchaseResult(error, orderId);
    if (error < 0) {
        _handleError(error);
        QvPlatformUtil::checkInventory();
    }
    // Reached for refused purchases as well as accepted ones.
    _applyUser(answer);
}

// Resolves the friend and the gift's name first, because both the message to the friend and the
// dialogs need them. A code of 0 sends the message and shows the done dialog, a negative one shows
// the failure dialog, and a positive one, such as 3, is only reported to Java.
void QvBillingController_google::_onVerifyGiftResponse(int status, rapidjson::Document& answer) {
    int error = 0;
    std::string orderId;
    if (!readVerification(status, answer, error, orderId)) {
        return;
    }
    QvSocialFriendInfo* social = QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo();
    std::string friendId;
    int friendUid = 0;
    // The friend id stays empty when there is no friend list or the answer holds no integer
    // "friend_uid".
    if (social != nullptr && QvJSONReadUtil::readInt(answer, "friend_uid", friendUid)) {
        social->getQuillIDFromUID(friendUid, friendId);
    }
    const std::string gift = _giftName(answer);
    if (error == 0) {
        _sendGiftMessage(friendId, gift);
    }
    QvPlatformUtil::verifyPurchaseResultGift(error, orderId);
    if (error < 0) {
        _handleError(error);
        QvPlatformUtil::checkInventory();
        // The failure text is given an empty name, so a "{name}" in it would simply vanish.
        QvUIManager::ShowTextDialogConfirm(replaced("Dialog_Text_Gift_Cash_Fail", gift, ""),
                                           QvTableUtil::getString("Dialog_Title_Gift_Cash_Fail"), nullptr, nullptr,
                                           nullptr, nullptr);
    } else if (error == 0) {
        std::string name;
        if (QvSocialFriendInfo::_stQuillFriendInfo* info =
                social != nullptr ? social->getQuillAppFriends(friendId) : nullptr) {
            // The friend_nickname wins when it is set; otherwise the plain nickname is used. For a
            // friend who is not in the list the name stays empty, and the dialog is still shown.
            name = info->friend_nickname.empty() ? info->nickname : info->friend_nickname;
        }
        QvUIManager::ShowTextTTFDialogConfirm(replaced("Dialog_Text_Gift_Cash_Done", gift, name),
                                              QvTableUtil::getString("Dialog_Title_Gift_Cash_Done"), nullptr, nullptr);
    }
}

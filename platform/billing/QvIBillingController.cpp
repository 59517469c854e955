/*
 * Turns the shop's purchase notifications into calls on the channel's virtual methods and gives
 * channels the shared steps around them. A channel builds its server request with _request(),
 * reads the answer with _readError(), then passes it to _handleError() or _applyUser(). Prices,
 * gift names and player state come from the shared instance manager, which has to be set up before
 * these helpers run.
 */
#include "platform/billing/QvIBillingController.h"

#include "platform/billing/QvBillingMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"

#include <rapidjson/document.h>

// The observers call back into this object, so each successful init() needs its uninit() before
// the controller is released.
bool QvIBillingController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvIBillingController::_onInAppBilling), qvnotify::kInAppBilling);
    center->addObserver(this, eng_callfuncO_selector(QvIBillingController::_onInAppBillingGift),
                        qvnotify::kInAppBillingGift);
    return true;
}

// Removes the two observers by name, so others a subclass registers under different names are left
// for the subclass to remove.
void QvIBillingController::uninit() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->removeObserver(this, qvnotify::kInAppBilling);
    center->removeObserver(this, qvnotify::kInAppBillingGift);
}

void QvIBillingController::_onInAppBilling(eng::Object* payload) {
    // dynamic_cast also yields null for a null payload, so that is dropped without a call as well.
    if (auto* message = dynamic_cast<MSG_inAppBilling*>(payload)) {
        _inAppBilling(message->getgid());
    }
}

void QvIBillingController::_onInAppBillingGift(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_inAppBillingGift*>(payload);
    if (message != nullptr && message->getuid() > 0) {
        _inAppBillingGift(message->getgid(), message->getuid());
    }
}

QvRemoteAPIParam* QvIBillingController::_request(const char* endpoint) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->setCallbackTarget(this);
    return param;
}

bool QvIBillingController::_readError(int status, const rapidjson::Value& answer, int& error) {
    // The status is tested first, so the answer of a failed request is not read at all.
    return status == 0 && QvJSONReadUtil::readInt(answer, "error", error);
}

void QvIBillingController::_applyUser(const rapidjson::Value& answer) {
    const rapidjson::Value* user = QvJSONReadUtil::member(answer, "user");
    if (user != nullptr && user->IsObject()) {
        QvSharedInstanceManager::sharedInstance()->gameData->updateUserInfoFromJSON(*user);
    }
}

void QvIBillingController::_handleError(int error) {
    QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
}

bool QvIBillingController::_shopPrice(int gid, int& won) {
    const stShopTable* row = QvSharedInstanceManager::sharedInstance()->table->getShopItem(static_cast<int16_t>(gid));
    if (row == nullptr) {
        return false;
    }
    // won is written only on success; a caller has to check the result before using it.
    won = row->won;
    return true;
}

std::string QvIBillingController::_giftName(const rapidjson::Value& object) {
    int gid = 0;
    if (!QvJSONReadUtil::readInt(object, "gid", gid)) {
        return "";
    }
    const stShopTable* row = QvSharedInstanceManager::sharedInstance()->table->getShopItem(static_cast<int16_t>(gid));
    // Only rows with category 0 and gtype 0 give a name, so an empty result can also mean that the
    // row exists but is of another kind.
    if (row == nullptr || row->category != 0 || row->gtype != 0) {
        return "";
    }
    return QvTableUtil::getString(row->sid_name);
}

void QvIBillingController::_sendGiftMessage(const std::string& friendQuillId, const std::string& gift) {
    // The social info can be null, so it is tested before the block list is asked.
    QvSocialFriendInfo* social = QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo();
    if (social == nullptr || friendQuillId.empty() || social->isMessageBlocked(friendQuillId)) {
        return;
    }
    // The text is a local string, so the replacements do not touch the table's entry. With gift
    // "Gems" and nickname "Ann", "{name}: {gift}" becomes "Ann: Gems"; a second "{gift}" would
    // stay as it is.
    std::string text = QvTableUtil::getString("Quill_Gift");
    QvStringUtil::findAndReplace(text, "{gift}", gift, /*firstOnly=*/true);
    QvStringUtil::findAndReplace(text, "{name}", social->getQuillNickName(), /*firstOnly=*/true);
    QvPlatformUtil_Quill::quillSendMessage(friendQuillId, text);
}

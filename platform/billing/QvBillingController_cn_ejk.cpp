/*
 * Runs a purchase in two halves. _inAppBilling() looks up the price and starts the payment on the
 * Java side; later a notification brings the finished payment, which is sent to the game server,
 * and the server's answer goes back to Java. The serial travels the whole way, from the
 * notification to the request, and from the answer to the callback.
 */
#include "platform/billing/QvBillingController_cn_ejk.h"

#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil_Channels.h"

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

bool QvBillingController_cn_ejk::init() {
    // The base registers the two shop requests; this class adds only its own observer, and
    // uninit() undoes both.
    if (!QvIBillingController::init()) {
        return false;
    }
    eng::NotificationCenter::get()->addObserver(this,
                                                eng_callfuncO_selector(QvBillingController_cn_ejk::_onFinalizePayment),
                                                qvnotify::kFinalizePayment_CN_EJK);
    return true;
}

void QvBillingController_cn_ejk::uninit() {
    QvIBillingController::uninit();
    eng::NotificationCenter::get()->removeObserver(this, qvnotify::kFinalizePayment_CN_EJK);
}

void QvBillingController_cn_ejk::_inAppBilling(int gid) {
    int won = 0;
    // Without a price for the gid the purchase is not started.
    if (_shopPrice(gid, won)) {
        QvPlatformUtil_cn_ejk::inAppBilling(gid, won);
    }
}

void QvBillingController_cn_ejk::_onFinalizePayment(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onFinalizePayment_CN_EJK*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = _request(kFinalizeEndpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addString("ejk_id", message->getejk_id());
    param->addString("ejk_serial", message->getserial());
    param->setCallback(qv_remoteapi_selector(QvBillingController_cn_ejk::_onFinalizePaymentResponse));
    QvRemoteAPI::call(param);
}

void QvBillingController_cn_ejk::_onFinalizePaymentResponse(int status, rapidjson::Document& answer) {
    int error = 0;
    if (!_readError(status, answer, error)) {
        return;
    }
    if (error < 0) {
        std::string text = QvTableUtil::getString("Error_Payment_Text");
        // An error of -5 puts "-5" in place of the first "{num}".
        QvStringUtil::findAndReplace(text, "{num}", std::to_string(error), /*firstOnly=*/true);
        QvUIManager::ShowTextDialog(text, QvTableUtil::getString("Error_Payment_Title"));
    }
    // The serial comes from this answer, not from the request, and starts out empty. The code
    // below runs for refusals too, so Java gets an answer either way.
    std::string serial;
    QvJSONReadUtil::readString(answer, "ejk_serial", serial);
    _applyUser(answer);
    QvPlatformUtil_cn_ejk::finalizePaymentCallback(error, serial);
}

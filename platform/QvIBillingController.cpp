/*
 * Connects the shop's purchase notifications to the channel's virtual methods. The handlers check
 * the payload's class first, then pass plain ids on, so a channel never handles the message
 * objects.
 */
#include "QvIBillingController.h"

#include "QvBillingMessages.h"
#include "QvPlatformNotifications.h"

#include "EngNotificationCenter.h"

bool QvIBillingController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvIBillingController::_onInAppBilling), qvnotify::kInAppBilling);
    center->addObserver(this, eng_callfuncO_selector(QvIBillingController::_onInAppBillingGift),
                        qvnotify::kInAppBillingGift);
    return true;
}

// Mirrors init(): an observer added there must be removed here, or the center would keep an entry
// for this controller.
void QvIBillingController::uninit() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->removeObserver(this, qvnotify::kInAppBilling);
    center->removeObserver(this, qvnotify::kInAppBillingGift);
}

void QvIBillingController::_onInAppBilling(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_inAppBilling*>(payload)) {
        _inAppBilling(message->getgid());
    }
}

void QvIBillingController::_onInAppBillingGift(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_inAppBillingGift*>(payload);
    // With gid 7, a uid of 0 is dropped here, while uid 12 reaches the channel as (7, 12).
    if (message != nullptr && message->getuid() > 0) {
        _inAppBillingGift(message->getgid(), message->getuid());
    }
}

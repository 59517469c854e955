/*
 * Builds the four messages that carry a shop purchase request through the notification center:
 * plain or gift, each also in an INICIS form with a session. Each create() takes a new
 * autoreleased object and fills its fields before returning it.
 */
#include "QvBillingMessages.h"

namespace {

// The autorelease pool takes over the reference from new, so callers must not release the result.
template <class T>
T* autoreleased() {
    T* message = new T();
    message->autorelease();
    return message;
}

}  // namespace

MSG_inAppBilling* MSG_inAppBilling::create(int gid) {
    MSG_inAppBilling* message = autoreleased<MSG_inAppBilling>();
    message->setgid(gid);
    return message;
}

MSG_inAppBillingGift* MSG_inAppBillingGift::create(int gid, int uid) {
    MSG_inAppBillingGift* message = autoreleased<MSG_inAppBillingGift>();
    message->setgid(gid);
    message->setuid(uid);
    return message;
}

MSG_inAppBilling_INICIS* MSG_inAppBilling_INICIS::create(const std::string& session, int gid) {
    MSG_inAppBilling_INICIS* message = autoreleased<MSG_inAppBilling_INICIS>();
    message->setsession(session);
    message->setgid(gid);
    return message;
}

MSG_inAppBillingGift_INICIS* MSG_inAppBillingGift_INICIS::create(const std::string& session, int gid, int uid) {
    MSG_inAppBillingGift_INICIS* message = autoreleased<MSG_inAppBillingGift_INICIS>();
    message->setsession(session);
    message->setgid(gid);
    message->setuid(uid);
    return message;
}

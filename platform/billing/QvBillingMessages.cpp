/*
 * Builds the request payloads by one pattern: allocate, give the reference to the autorelease
 * pool, then fill the fields through the setters. Code that keeps a payload past the life of the
 * current pool has to retain it; posting it at once, as the payment dialog does, needs no release.
 */
#include "platform/billing/QvBillingMessages.h"

MSG_inAppBilling* MSG_inAppBilling::create(int gid) {
    auto* message = new MSG_inAppBilling();
    message->autorelease();
    message->setgid(gid);
    return message;
}

MSG_inAppBillingGift* MSG_inAppBillingGift::create(int gid, int uid) {
    auto* message = new MSG_inAppBillingGift();
    message->autorelease();
    message->setgid(gid);
    message->setuid(uid);
    return message;
}

MSG_inAppBilling_INICIS* MSG_inAppBilling_INICIS::create(const std::string& session, int gid) {
    auto* message = new MSG_inAppBilling_INICIS();
    message->autorelease();
    message->setsession(session);
    message->setgid(gid);
    return message;
}

MSG_inAppBillingGift_INICIS* MSG_inAppBillingGift_INICIS::create(const std::string& session, int gid, int uid) {
    auto* message = new MSG_inAppBillingGift_INICIS();
    message->autorelease();
    message->setsession(session);
    message->setgid(gid);
    message->setuid(uid);
    return message;
}

#pragma once

// The common base of the store channels' billing: observes the shop's two
// purchase requests, "inAppBilling" and "inAppBillingGift", from init() to
// uninit() and hands them to the channel. A gift whose receiver id is not
// above 0, and a payload of another class, never reach the channel. The home
// scene creates the build's controller on entering and uninits and releases
// it on leaving. Main thread only.

#include "EngObject.h"

class QvIBillingController : public eng::Object {
public:
    virtual bool init();
    virtual void uninit();
    virtual void _inAppBilling(int gid) = 0;
    virtual void _inAppBillingGift(int gid, int uid) = 0;

    void _onInAppBilling(eng::Object* payload);
    void _onInAppBillingGift(eng::Object* payload);
};

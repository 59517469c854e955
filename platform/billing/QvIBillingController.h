#pragma once

// The common base of the store channels' billing: observes the shop's two
// purchase requests, "inAppBilling" and "inAppBillingGift", from init() to
// uninit() and hands them to the channel. A gift whose receiver id is not
// above 0, and a payload of another class, never reach the channel. The home
// scene creates the build's controller on entering and uninits and releases
// it on leaving. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <string>

class QvRemoteAPIParam;

class QvIBillingController : public eng::Object {
public:
    virtual bool init();
    virtual void uninit();
    virtual void _inAppBilling(int gid) = 0;
    virtual void _inAppBillingGift(int gid, int uid) = 0;

    void _onInAppBilling(eng::Object* payload);
    void _onInAppBillingGift(eng::Object* payload);

protected:
    // A request to the game server's endpoint with this controller as the
    // callback target; autoreleased, the caller adds parameters and callback.
    QvRemoteAPIParam* _request(const char* endpoint);
    // True, with the answer's "error", for an arrived answer that is an
    // object with an integer "error"; every other answer is ignored.
    static bool _readError(int status, const rapidjson::Value& answer, int& error);
    // The answer's "user" object into the player state; nothing for another type.
    static void _applyUser(const rapidjson::Value& answer);
    static void _handleError(int error);
    // The won price of a shop row; false without the row (the id has 16 bits).
    static bool _shopPrice(int gid, int& won);
    // The localised name of the gem row whose id the object's "gid" holds;
    // empty for a row of another category or gtype, or none.
    static std::string _giftName(const rapidjson::Value& object);
    // "Quill_Gift" to the friend on the social platform, with the gift's name
    // and the player's own platform nickname; nothing for an unknown friend
    // or one who blocks messages.
    static void _sendGiftMessage(const std::string& friendQuillId, const std::string& gift);
};

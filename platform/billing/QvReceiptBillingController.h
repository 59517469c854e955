#pragma once

// The billing of the store channels that check receipts: the purchase starts
// on the channel's Java side, which hands the store's receipt back through
// the channel's entry point; the game server credits the purchase when it
// accepts the receipt ("error" 0) and the controller asks it again until then.
//
// A receipt belongs to the account (uid) that was playing when it arrived;
// one that came before any account was known goes to the first account that
// checks it. Only its owner sends it, and only its owner is refused a new
// purchase while it waits ("MSG_R_Payment_NotDone"); each account has at most
// one pending receipt per channel (a new one replaces it, an empty one
// empties it). A paid purchase must never be lost, so the pending receipts
// are kept in memory and in the channel's scrambled file from their arrival
// until the server accepts them, and they are taken in for the whole process
// once observeReceipts() ran (the client library does that when it is
// loaded), also while no controller exists (in a battle, a visit, a loading
// screen). Every init() arms the check when the player's receipt is pending,
// in memory or in the file. An answer of -1 (the server will never credit
// that receipt, it was credited elsewhere) ends the receipt after the error
// is shown; other refusals keep it pending.
//
// The check runs on the director's scheduler: the first check the channel's
// delay after arming, a second one 10 s later, then no more; arming while
// the schedule runs leaves it as it is. Main thread only.

#include "platform/billing/QvIBillingController.h"
#include "platform/billing/QvPendingReceiptObserver.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <string>

class QvRemoteAPI;

// What sets one channel of the scheme apart.
struct stReceiptChannel {
    const char* receiptNotification;  // posted by the channel's entry point
    const char* checkEndpoint;
    const char* receiptParameter;
    // {"receipt": text, "owner": uid, "others": [{"receipt", "owner"}, ...]}
    // while a receipt is pending
    const char* pendingFile;
    float firstCheckDelaySec;
    void (*startPurchase)(int gid, int won);         // the channel's Java purchase call
    bool (*isChannelReceipt)(eng::Object* payload);  // the payload class of the channel
};

class QvReceiptBillingController : public QvIBillingController {
public:
    static constexpr float kCheckIntervalSec = 10.0f;
    static constexpr unsigned kCheckRepeat = 1;  // two checks in all
    static constexpr const char* kPendingMessage = "MSG_R_Payment_NotDone";
    static constexpr int kErrorNeverCredited = -1;

    // The receipts that wait for the server, by owner; an owner of 0 is not
    // known yet.
    struct stPending {
        int32_t owner = 0;                      // of the channel's ms_strLastReceipt
        std::map<int32_t, std::string> others;  // receipts of other accounts
    };

    bool init() override;
    void uninit() override;
    // Refused with "MSG_R_Payment_NotDone" while a receipt is pending; an
    // unknown shop id does nothing.
    void _inAppBilling(int gid) override;
    // Gifts are not sold through these channels.
    void _inAppBillingGift(int, int) override {}

    void _onSetReceiptFromJava(eng::Object* payload);
    void _setCheckSchedule();
    void _clearCheckSchedule();
    void _checkRefreshReceipt(float elapsed);
    // The answer's receipt is the one the request carried: an accepted
    // receipt empties the pending one only when nothing has replaced it.
    void _checkRefreshReceiptResponse(int status, rapidjson::Document& answer, QvRemoteAPI* api);

protected:
    QvReceiptBillingController(const stReceiptChannel& channel, std::string& lastReceipt, stPending& pending,
                               QvPendingReceiptObserver::Keep keep)
        : _channel(channel), _lastReceipt(lastReceipt), _pending(pending), _keep(keep) {}

    // A receipt of the channel's payload class into its pending receipts (and
    // file) while no controller is live.
    static void _keepReceipt(const stReceiptChannel& channel, std::string& lastReceipt, stPending& pending,
                             eng::Object* payload);

private:
    // The playing account's receipt into _lastReceipt, from memory or the file.
    void _takePlayersReceipt();

    const stReceiptChannel& _channel;
    std::string& _lastReceipt;  // the channel class's pending receipt of the playing account
    stPending& _pending;
    QvPendingReceiptObserver::Keep _keep;
};

// A channel class: its own pending receipt, create() and observeReceipts().
template <class Channel>
class QvReceiptBillingControllerOf : public QvReceiptBillingController {
public:
    // Autoreleased, init() run.
    static Channel* create() { return eng::createObject<Channel>(); }
    static void observeReceipts() { QvPendingReceiptObserver::of(Channel::kChannel.receiptNotification, &_keep); }

    // The playing account's pending receipt; empty when none waits for the server.
    static inline std::string ms_strLastReceipt;
    static inline stPending ms_pending;

protected:
    QvReceiptBillingControllerOf()
        : QvReceiptBillingController(Channel::kChannel, ms_strLastReceipt, ms_pending, &_keep) {}

private:
    static void _keep(eng::Object* payload) { _keepReceipt(Channel::kChannel, ms_strLastReceipt, ms_pending, payload); }
};

// This build's channel.
class QvBillingController_cn_brx final : public QvReceiptBillingControllerOf<QvBillingController_cn_brx> {
public:
    static const stReceiptChannel kChannel;
};

class QvBillingController_cn_ulm final : public QvReceiptBillingControllerOf<QvBillingController_cn_ulm> {
public:
    static const stReceiptChannel kChannel;
};

class QvBillingController_cn_zepo final : public QvReceiptBillingControllerOf<QvBillingController_cn_zepo> {
public:
    static const stReceiptChannel kChannel;
};

class QvBillingController_cn_yul final : public QvReceiptBillingControllerOf<QvBillingController_cn_yul> {
public:
    static const stReceiptChannel kChannel;
};

class QvBillingController_cn_ikr final : public QvReceiptBillingControllerOf<QvBillingController_cn_ikr> {
public:
    static const stReceiptChannel kChannel;
};

// Sends the player's login id with the purchase; checks 1 s after arming.
class QvBillingController_cn_kiv final : public QvReceiptBillingControllerOf<QvBillingController_cn_kiv> {
public:
    static const stReceiptChannel kChannel;
};

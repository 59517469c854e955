#pragma once

// The own store "hvo_wop": a receipt check with the store's transaction id,
// gifts to friends, and purchases the store left unfinished. One receipt
// with its transaction id is pending at a time; while either is set no
// purchase or gift starts, and the check (as in the receipt channels: 3 s
// after arming, again 10 s later) runs only when both are set. The pair is
// kept in memory and in "HVO_WOP_PendingReceipt.json" until the server
// accepts it, and taken in for the whole process once observeReceipts() ran.
// Main thread only.

#include "platform/billing/QvIBillingController.h"

#include <rapidjson/fwd.h>

#include <string>

class QvRemoteAPI;

class QvBillingController_hvo_wop : public QvIBillingController {
public:
    static constexpr const char* kCheckEndpoint = "hvo_wop_check_receipt.php";
    static constexpr const char* kUnfinishedEndpoint = "hvo_wop_check_unfinished_purchase.php";
    static constexpr const char* kPendingFile = "HVO_WOP_PendingReceipt.json";

    ENG_CREATE_FUNC(QvBillingController_hvo_wop)
    static void observeReceipts();

    bool init() override;
    void uninit() override;
    // "MSG_R_Payment_OnGoing" while a purchase is pending.
    void _inAppBilling(int gid) override;
    // "MSG_R_Payment_NotDone" while a purchase is pending.
    void _inAppBillingGift(int gid, int uid) override;

    void _onSetReceiptFromJava(eng::Object* payload);
    void _onSetUnfinishedTid(eng::Object* payload);
    void _setCheckSchedule();
    void _clearCheckSchedule();
    void _checkRefreshReceipt(float elapsed);
    // The Java side hears the transaction id that was checked.
    void _checkRefreshReceiptResponse(int status, rapidjson::Document& answer, QvRemoteAPI* api);
    void _checkUnfinishedPurchaseResponse(int status, rapidjson::Document& answer);

    static std::string ms_strLastReceipt;
    static std::string ms_strTxID;

private:
    static void _keep(eng::Object* payload);
    static void _store(const std::string& txId, const std::string& receipt);
    static bool _isPending() { return !ms_strLastReceipt.empty() || !ms_strTxID.empty(); }
    static bool _isCheckable() { return !ms_strLastReceipt.empty() && !ms_strTxID.empty(); }
    // The answer's "gift" object: the friend is told of it.
    static void _updateGiftFromJSON(const rapidjson::Value& answer);
};

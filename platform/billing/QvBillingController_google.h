#pragma once

// Google Play billing: the store keeps unfinished purchases itself and the
// Java side hands over each purchase's signed data, which the game server
// verifies ("buy_cash.php", for a friend "buy_gift_cash.php"). Every failed
// or refused verification, every start and every closing of the shop asks
// the Java side to re-deliver what is still open (checkInventory). The web
// payment (INICIS) is started here too. Main thread only.

#include "platform/billing/QvIBillingController.h"

class QvBillingController_google : public QvIBillingController {
public:
    static constexpr const char* kVerifyEndpoint = "buy_cash.php";
    static constexpr const char* kVerifyGiftEndpoint = "buy_gift_cash.php";

    ENG_CREATE_FUNC(QvBillingController_google)

    bool init() override;
    void uninit() override;
    void _inAppBilling(int gid) override;
    void _inAppBillingGift(int gid, int uid) override;

    void _onVerifyPurchase(eng::Object* payload);
    void _onVerifyPurchaseGift(eng::Object* payload);
    void _onShopClosed(eng::Object* payload);
    void _onInAppBillingINICIS(eng::Object* payload);
    void _onInAppBillingGiftINICIS(eng::Object* payload);

    void _onVerifyResponse(int status, rapidjson::Document& answer);
    // Only an accepted gift ("error" 0) is told to the friend.
    void _onVerifyGiftResponse(int status, rapidjson::Document& answer);
};

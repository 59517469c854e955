#pragma once

// The "cn_ejk" channel's billing: the purchase runs on the Java side, which
// reports the finished payment; the game server finalises it
// ("cn_ejk_finalize_payment.php") and the Java side hears the outcome. No
// purchase state is kept here. Main thread only.

#include "platform/billing/QvIBillingController.h"

class QvBillingController_cn_ejk : public QvIBillingController {
public:
    static constexpr const char* kFinalizeEndpoint = "cn_ejk_finalize_payment.php";

    ENG_CREATE_FUNC(QvBillingController_cn_ejk)

    bool init() override;
    void uninit() override;
    void _inAppBilling(int gid) override;
    void _inAppBillingGift(int, int) override {}

    void _onFinalizePayment(eng::Object* payload);
    // A refusal shows "Error_Payment_Text" with its code; in any case the
    // user is applied and the Java side gets the code and the serial.
    void _onFinalizePaymentResponse(int status, rapidjson::Document& answer);
};

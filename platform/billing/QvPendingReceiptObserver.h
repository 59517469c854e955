#pragma once

// The process-wide observer of one channel's receipt notification, so that a
// receipt paid for is kept whichever scene runs: while a billing controller
// is live it hands the receipt to the controller's handler, otherwise it
// keeps the receipt itself through the channel's keep function. Made on the
// first of() for a notification, kept for the process. Main thread only.

#include "engine/base/EngObject.h"

#include <string>

class QvPendingReceiptObserver : public eng::Object {
public:
    using Keep = void (*)(eng::Object* payload);

    // The notification's observer; the keep function of the first call stays.
    static QvPendingReceiptObserver* of(const std::string& notification, Keep keep);

    // The controller that takes the receipts from now on (not retained).
    void setLive(eng::Object* target, eng::SEL_CallFuncO handler);
    // Only when it is the live one.
    void clearLive(eng::Object* target);

private:
    QvPendingReceiptObserver(const std::string& notification, Keep keep);
    void _onReceipt(eng::Object* payload);

    Keep _keep;
    eng::Object* _live = nullptr;  // not retained
    eng::SEL_CallFuncO _liveHandler = nullptr;
};

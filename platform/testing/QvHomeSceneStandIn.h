#pragma once

// Test support: "the home scene is open", as far as the billing sees it,
// until there is a home scene. Opening creates the build's billing
// controller as the home scene does when it enters; closing (also at the
// end of the object) uninits and releases it, as leaving the scene does.

#include "QvReceiptBillingController.h"

namespace qvtest {

class HomeSceneStandIn {
public:
    HomeSceneStandIn() = default;
    ~HomeSceneStandIn() { close(); }
    HomeSceneStandIn(const HomeSceneStandIn&) = delete;
    HomeSceneStandIn& operator=(const HomeSceneStandIn&) = delete;

    // Another channel's controller stands for another build's.
    template <class Controller = QvBillingController_cn_brx>
    void open() {
        close();
        _controller = Controller::create();
        _controller->retain();
    }
    void close() {
        if (_controller != nullptr) {
            _controller->uninit();
            _controller->release();
            _controller = nullptr;
        }
    }
    bool isOpen() const { return _controller != nullptr; }

private:
    QvIBillingController* _controller = nullptr;  // retained while open
};

}  // namespace qvtest

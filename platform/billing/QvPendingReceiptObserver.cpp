/*
 * Routes each receipt either to the live controller's handler or to the keep function, never to
 * both, with one observer per notification name held in a static map.
 */
#include "platform/billing/QvPendingReceiptObserver.h"

#include "engine/base/EngNotificationCenter.h"

#include <map>

QvPendingReceiptObserver* QvPendingReceiptObserver::of(const std::string& notification, Keep keep) {
    // Process-wide and never destroyed, so the observers stay reachable to the
    // end of the process.
    static auto* byNotification = new std::map<std::string, QvPendingReceiptObserver*>();
    // operator[] inserts null for a new name, and the reference lets the new observer be stored in
    // that same slot.
    QvPendingReceiptObserver*& observer = (*byNotification)[notification];
    if (observer == nullptr) {
        observer = new QvPendingReceiptObserver(notification, keep);
    }
    return observer;
}

QvPendingReceiptObserver::QvPendingReceiptObserver(const std::string& notification, Keep keep) : _keep(keep) {
    eng::NotificationCenter::get()->addObserver(this, notification,
                                                [this](eng::Object* payload) { _onReceipt(payload); });
}

void QvPendingReceiptObserver::setLive(eng::Object* target, eng::SEL_CallFuncO handler) {
    _live = target;
    _liveHandler = handler;
}

void QvPendingReceiptObserver::clearLive(eng::Object* target) {
    // Another controller may have become live before this one's uninit(); clearing without the
    // test would cut it off.
    if (_live == target) {
        _live = nullptr;
        _liveHandler = nullptr;
    }
}

void QvPendingReceiptObserver::_onReceipt(eng::Object* payload) {
    if (_live != nullptr) {
        (_live->*_liveHandler)(payload);
    } else {
        _keep(payload);
    }
}

/*
 * Binds two layout buttons and turns a click on either into one posted purchase request. While the
 * layout loads, onAssignLayoutMember stores the buttons by name; onNodeLoaded then wires their
 * clicks, so binding has to come first. A click reads the item and friend held at that moment,
 * posts, and closes the dialog.
 */
#include "platform/billing/QvDCBilling.h"

#include "platform/billing/QvBillingMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"

QvDCBilling::~QvDCBilling() {
    // Assigning null gives up the reference that binding took.
    qvAssignRetained(m_pkBtnGooglePlay, nullptr);
    qvAssignRetained(m_pkBtnInicis, nullptr);
}

bool QvDCBilling::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "btnBillingGooglePlay") return qvBindMember(m_pkBtnGooglePlay, node);
    if (name == "btnBillingInicis") return qvBindMember(m_pkBtnInicis, node);
    return false;
}

void QvDCBilling::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    // A layout without this button leaves the pointer null, and the other button still works.
    if (m_pkBtnGooglePlay != nullptr) {
        m_pkBtnGooglePlay->m_pkCallbackTarget = this;
        m_pkBtnGooglePlay->m_pfnCallback = eng_callfuncN_selector(QvDCBilling::_onClickGooglePlay);
    }
    if (m_pkBtnInicis != nullptr) {
        m_pkBtnInicis->m_pkCallbackTarget = this;
        m_pkBtnInicis->m_pfnCallback = eng_callfuncN_selector(QvDCBilling::_onClickInicis);
    }
}

void QvDCBilling::_onClickGooglePlay(eng::Object*) {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // Tests for nonzero, not for positive: 42 posts a gift, 0 a purchase for oneself.
    if (m_iGiftUID != 0) {
        center->postNotification(qvnotify::kInAppBillingGift, MSG_inAppBillingGift::create(m_iGID, m_iGiftUID));
    } else {
        center->postNotification(qvnotify::kInAppBilling, MSG_inAppBilling::create(m_iGID));
    }
    closeDialog();
}

void QvDCBilling::_onClickInicis(eng::Object*) {
    // Read at the click, not when the dialog opened; the payload keeps its own copy of the string.
    const std::string& session = QvSharedInstanceManager::sharedInstance()->gameData->session;
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    if (m_iGiftUID != 0) {
        center->postNotification(qvnotify::kInAppBillingGift_INICIS,
                                 MSG_inAppBillingGift_INICIS::create(session, m_iGID, m_iGiftUID));
    } else {
        center->postNotification(qvnotify::kInAppBilling_INICIS, MSG_inAppBilling_INICIS::create(session, m_iGID));
    }
    closeDialog();
}

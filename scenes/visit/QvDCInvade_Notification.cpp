/*
 * Binds the dialog's rows and buttons, connects the buttons and fills the rows from the player
 * state. The loader must hand over the named nodes before onNodeLoaded, which sets callbacks only
 * on buttons already bound; entering the scene then triggers updateUI. Bound nodes stay retained
 * until the destructor, and a node the layout lacks stays null and is skipped.
 */
#include "scenes/visit/QvDCInvade_Notification.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "scenes/visit/QvUIInvadeSlot.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"

QvDCInvade_Notification::~QvDCInvade_Notification() {
    for (QvUIInvadeSlot*& slot : _slots) {
        qvAssignRetained(slot, nullptr);
    }
    qvAssignRetained(_btnOK, nullptr);
    qvAssignRetained(_btnCombat, nullptr);
}

bool QvDCInvade_Notification::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (name == "kSlot" + std::to_string(i + 1)) {
            return qvBindMember(_slots[i], node);
        }
    }
    if (name == "btnOK") {
        return qvBindMember(_btnOK, node);
    }
    return name == "btnCombat" && qvBindMember(_btnCombat, node);
}

void QvDCInvade_Notification::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_btnOK != nullptr) {
        _btnOK->m_pkCallbackTarget = this;
        _btnOK->m_pfnCallback = eng_callfuncN_selector(QvDCInvade_Notification::onOKButton);
    }
    if (_btnCombat != nullptr) {
        _btnCombat->m_pkCallbackTarget = this;
        _btnCombat->m_pfnCallback = eng_callfuncN_selector(QvDCInvade_Notification::onCombatButton);
    }
}

void QvDCInvade_Notification::onEnter() {
    QvDialogContents::onEnter();
    updateUI();
}

void QvDCInvade_Notification::updateUI() {
    // Hidden first, before the check for game data, so a refill with fewer records or none leaves
    // no old row on screen.
    for (QvUIInvadeSlot* slot : _slots) {
        if (slot != nullptr) {
            slot->setVisible(false);
        }
    }
    QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    if (data == nullptr) {
        return;
    }
    const QvSimpleDefenseInfo::RecordMap& records = data->getSimpleDefenseInfo()->getRecordMap();
    int next = 0;
    // Walks the map from its greatest key down. next also advances past a row that was not bound,
    // so that record is left out instead of moving to the following row.
    for (auto it = records.rbegin(); it != records.rend() && next < kSlotCount; ++it, ++next) {
        if (QvUIInvadeSlot* slot = _slots[next]) {
            slot->setVisible(true);
            slot->setInfo(&it->second);
        }
    }
}

void QvDCInvade_Notification::onOKButton(eng::Object*) { closeDialog(); }

void QvDCInvade_Notification::onCombatButton(eng::Object*) {
    // closeDialog may drop the last reference to this object, so keep holds it until the handler
    // returns.
    eng::RefPtr<QvDCInvade_Notification> keep(this);
    closeDialog();
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnCombatButtonClicked);
}

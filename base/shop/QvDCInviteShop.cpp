/*
 * Words an invitation and sends the player on to one of two shops by notification. onNodeLoaded
 * can connect the button to onClickShop only once onAssignLayoutMember has bound it, so binding
 * has to come first. setGem builds its wording from the current balance and hands it to setText,
 * which callers with a ready text use directly.
 */
#include "base/shop/QvDCInviteShop.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"

QvDCInviteShop::~QvDCInviteShop() {
    qvAssignRetained(m_pkTextDesc, nullptr);
    qvAssignRetained(m_pkShopButton, nullptr);
}

bool QvDCInviteShop::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // Names are matched only for this object's own members; false tells the caller that nothing
    // was bound.
    if (target != this) {
        return false;
    }
    if (name == "textDesc") return qvBindMember(m_pkTextDesc, node);
    if (name == "btnShop") return qvBindMember(m_pkShopButton, node);
    return false;
}

void QvDCInviteShop::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (m_pkShopButton != nullptr) {
        m_pkShopButton->m_pkCallbackTarget = this;
        m_pkShopButton->m_pfnCallback = eng_callfuncN_selector(QvDCInviteShop::onClickShop);
    }
}

void QvDCInviteShop::setText(const std::string& text) {
    if (m_pkTextDesc != nullptr) {
        m_pkTextDesc->setString(text);
        // Comes after setString, so the size is worked out with the new text in place.
        onChangedDialogContentsSize();
    }
}

void QvDCInviteShop::setGem(int gem) {
    const int missing = gem - QvSharedInstanceManager::sharedInstance()->gameData->getGem();
    std::string text = QvTableUtil::getString("Dialog_Text_NoGem");
    // A price of 21 with 20 gems held gives 1; a price of 5 gives -15, which is shown as 0.
    QvStringUtil::findAndReplace(text, "{num}", std::to_string(missing > 0 ? missing : 0), true);
    setText(text);
}

void QvDCInviteShop::onClickShop(eng::Object*) {
    eng::RefPtr<QvDCInviteShop> keep(this);  // a shop opening may close us first
    eng::NotificationCenter::get()->postNotification(
        m_iShopKind == kShopKindResource ? QvUINotifications::kGotoResourceShop : QvUINotifications::kGotoGemShop);
    // The object is still alive here, because keep holds its reference until the method returns.
    closeDialog();
}

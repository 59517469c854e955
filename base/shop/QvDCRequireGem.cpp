/*
 * Compares a gem price with the player's balance at two moments: in setGem to colour the number,
 * and again in onOK to choose between the opener's action and the shop invitation. onEnter
 * connects the frame's OK button to onOK and puts in a default text, so an opener's own wording
 * has to follow it. setNeedResource is a shortcut that goes through setText and setGem.
 */
#include "base/shop/QvDCRequireGem.h"

#include "base/shop/QvDCInviteShop.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"

namespace {

const eng::Color3B kPayable(255, 255, 255);
const eng::Color3B kTooDear(255, 65, 65);

// Reads the balance afresh on each call, so onOK sees gems gained or spent since the price was
// shown.
int playerGems() { return QvSharedInstanceManager::sharedInstance()->gameData->getGem(); }

}  // namespace

QvDCRequireGem::~QvDCRequireGem() {
    qvAssignRetained(m_pkTextDesc, nullptr);
    qvAssignRetained(m_pkTextGem, nullptr);
}

bool QvDCRequireGem::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textDesc") return qvBindMember(m_pkTextDesc, node);
    if (name == "textGem") return qvBindMember(m_pkTextGem, node);
    return false;
}

void QvDCRequireGem::onEnter() {
    QvDialogContents::onEnter();
    if (QvDialog* frame = getDialog()) {
        frame->setOKButtonEnable(true);
        frame->setCancelButtonEnable(true);
        frame->setOKCallback(this, eng_callfuncN_selector(QvDCRequireGem::onOK));
    }
    // Replaces a text set earlier, so setText and setNeedResource have to be called after the
    // prompt has entered.
    setText(QvTableUtil::getString("Dialog_Text_QuickFinish"));
}

void QvDCRequireGem::setText(const std::string& text) {
    if (m_pkTextDesc != nullptr) {
        m_pkTextDesc->setString(text);
        onChangedDialogContentsSize();
    }
}

void QvDCRequireGem::setGem(int gem) {
    // Stored even when the label is missing, because onOK decides by this value.
    _gem = gem;
    if (m_pkTextGem != nullptr) {
        m_pkTextGem->setString(std::to_string(gem));
        m_pkTextGem->setColor(playerGems() < gem ? kTooDear : kPayable);
    }
}

void QvDCRequireGem::setNeedResource(int type, int amount) {
    // Stays null for a type other than gold or mana, which leaves title and text as they were.
    const char* title = type == kGold ? "Dialog_Title_NoGold" : type == kMana ? "Dialog_Title_NoMana" : nullptr;
    if (title != nullptr) {
        if (QvDialog* frame = getDialog()) {
            frame->setTitleSID(title);
        }
        std::string text = QvTableUtil::getString(type == kGold ? "Dialog_Text_NoGold" : "Dialog_Text_NoMana");
        QvStringUtil::findAndReplace(text, "{num}", std::to_string(amount), true);
        setText(text);
    }
    // The type plays no part in the price: equal amounts of gold and mana cost the same gems.
    setGem(QvTableUtil::getGemFromResource(amount));
}

void QvDCRequireGem::onOK(eng::Object*) {
    if (playerGems() < _gem) {
        if (auto* invitation =
                QvUIManager::createDialog<QvDCInviteShop>(QvDCInviteShop::kLayoutFile, "Dialog_Title_NoGem")) {
            invitation->setGem(_gem);
        }
        return;
    }
    // Without both a target and a callback, OK does nothing here. The callback gets this prompt as
    // its sender, so it can read the price from it.
    if (_okTarget != nullptr && _okCallback != nullptr) {
        (_okTarget->*_okCallback)(this);
    }
}

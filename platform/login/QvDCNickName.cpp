/*
 * Asks for a nickname in two steps: the entry dialog checks the text and opens a confirmation,
 * whose OK makes the entry dialog post the name as a notification. The layout's controls are bound
 * first, onNodeLoaded then configures them, and onEnter sets up the surrounding frame; a control
 * the layout lacks is skipped. The entry dialog retains the frame of the last confirmation, so
 * that its own exit can detach the OK callback and close it. The confirmation's contents only
 * display text, and the name is neither stored nor sent from here.
 */
#include "platform/login/QvDCNickName.h"

#include "platform/bridge/QvPlatformNotifications.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvCensorTextUtil.h"
#include "core/text/QvStringUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUIConfig.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"

MSG_onClickNickNameConfirm* MSG_onClickNickNameConfirm::create(const std::string& nickname) {
    auto* message = new MSG_onClickNickNameConfirm();
    // The caller gets an autoreleased object and must retain it to keep it.
    message->autorelease();
    message->setnickname(nickname);
    return message;
}

// ---- nickname

QvDCNickName::~QvDCNickName() {
    // Assigning null through the helper gives up the reference held by the member.
    qvAssignRetained(_confirmation, nullptr);
    qvAssignRetained(_confirm, nullptr);
    qvAssignRetained(_editBox, nullptr);
}

bool QvDCNickName::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "btnConfirm") return qvBindMember(_confirm, node);
    if (name == "kEditBox") return qvBindMember(_editBox, node);
    return false;
}

void QvDCNickName::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_editBox != nullptr) {
        // The upper limit is left to the box; onConfirmButtonClicked checks only the minimum.
        _editBox->setMaxCharNum(kMaxChars);
    }
    if (_confirm != nullptr) {
        _confirm->m_pkCallbackTarget = this;
        _confirm->m_pfnCallback = eng_callfuncN_selector(QvDCNickName::onConfirmButtonClicked);
    }
}

void QvDCNickName::onEnter() {
    QvDialogContents::onEnter();
    if (m_pkDialog != nullptr) {
        m_pkDialog->setTitleSID("Dialog_Title_Nickname");
        // Hiding the button does not cover other ways to close, such as the back key, so the
        // automatic close is switched off as well.
        m_pkDialog->setCloseButtonEnable(false);
        m_pkDialog->m_bAutoCloseClose = false;
    }
    if (_editBox != nullptr) {
        // Runs on each entry, so it replaces any text the box held before.
        _editBox->setText(
            QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo()->getQuillNickName());
    }
}

void QvDCNickName::onExit() {
    // A confirmation already closed by OK or Cancel is still retained but has no parent, and must
    // not be closed again.
    if (_confirmation != nullptr && _confirmation->getParent() != nullptr) {
        // Detached before the close, so that a late OK on a frame someone else still holds finds
        // no target.
        _confirmation->setOKCallback(nullptr, nullptr);
        _confirmation->close();
    }
    qvAssignRetained(_confirmation, nullptr);
    QvDialogContents::onExit();
}

void QvDCNickName::setEnabled(bool enabled) {
    if (_confirm != nullptr) {
        _confirm->setEnabled(enabled);
    }
}

void QvDCNickName::onConfirmButtonClicked(eng::Object*) {
    const std::string name = _editBox != nullptr ? _editBox->getText() : std::string();
    const char* refusal = nullptr;
    // Only the first refusal is reported. The empty name is tested first because its length of 0
    // would otherwise count as short. The length is in characters, not bytes: one Hangul syllable
    // takes three bytes but counts as 1, below the minimum of 2.
    if (name.empty()) {
        refusal = "MSG_R_Nickname_None";
    } else if (QvStringUtil::getUTF8StringLength(name) < kMinChars) {
        refusal = "MSG_R_Nickname_Short";
    } else if (QvCensorTextUtil::isCensoredSentence(name)) {
        refusal = "MSG_R_Nickname_Invalid";
    }
    if (refusal != nullptr) {
        eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnSystemMessage,
                                                         MSG_onSystemMessage::create(refusal));
        return;
    }
    auto* confirmation = QvUIManager::createDialog<QvDCNickNameConfirm>(QvDCNickNameConfirm::kLayout, "");
    // Without a frame there is no OK to connect, so the click has no effect and the previous
    // confirmation stays recorded.
    if (confirmation == nullptr || confirmation->getDialog() == nullptr) {
        return;
    }
    confirmation->setNickName(name);
    QvDialog* frame = confirmation->getDialog();
    frame->setOKButtonEnable(true);
    frame->setCancelButtonEnable(true);
    frame->setOKCallback(this, eng_callfuncN_selector(QvDCNickName::onConfirmNickName));
    // Releases the frame of the previous confirmation and keeps this one for onExit.
    qvAssignRetained(_confirmation, frame);
}

void QvDCNickName::onConfirmNickName(eng::Object*) {
    const std::string name = _editBox != nullptr ? _editBox->getText() : std::string();
    // A box that is missing or was emptied since the confirmation opened yields an empty name,
    // which is not posted.
    if (!name.empty()) {
        eng::NotificationCenter::get()->postNotification(qvnotify::kClickNickNameConfirm,
                                                         MSG_onClickNickNameConfirm::create(name));
    }
}

// ---- confirmation

QvDCNickNameConfirm::~QvDCNickNameConfirm() {
    qvAssignRetained(_name, nullptr);
    qvAssignRetained(_nameBG, nullptr);
}

bool QvDCNickNameConfirm::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textNickName") return qvBindMember(_name, node);
    if (name == "textNickNameBG") return qvBindMember(_nameBG, node);
    return false;
}

void QvDCNickNameConfirm::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    for (eng::LabelTTF* label : {_name, _nameBG}) {
        if (label != nullptr) {
            label->setFontName(kFontName);
        }
    }
    // Only the front label takes the configured colour; the backdrop keeps its own. With no
    // instance manager or no UI config, the front label keeps its colour too.
    if (_name != nullptr && QvSharedInstanceManager::isInstanciated()) {
        if (const QvUIConfig* config = QvSharedInstanceManager::sharedInstance()->uiConfig) {
            _name->setColor(config->getDialogTTFColor());
        }
    }
}

void QvDCNickNameConfirm::onEnter() {
    QvDialogContents::onEnter();
    if (m_pkDialog != nullptr) {
        m_pkDialog->setTitleSID("Dialog_Title_Nickname_Confirm");
    }
}

void QvDCNickNameConfirm::setNickName(const std::string& nickname) {
    // Both labels need the same text, since one lies behind the other as its backdrop.
    for (eng::LabelTTF* label : {_name, _nameBG}) {
        if (label != nullptr) {
            label->setString(nickname);
        }
    }
}

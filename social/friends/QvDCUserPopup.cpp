/*
 * Turns a bit mask into a centred column of buttons, and a click on one of them into a
 * notification or a new dialog. The layout loader binds the child nodes first; the loaded hook
 * then hides all buttons and wires them to one shared handler that tells them apart by the index
 * in their user data. The caller sets the name and ids and calls enableMenu last, because that is
 * where the stack is measured and placed. Clan actions take two steps, with the chosen index kept
 * in _pending between the click and the Yes.
 */
#include "social/friends/QvDCUserPopup.h"

#include <algorithm>
#include <cstdint>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvClanData.h"
#include "engine/base/EngNotificationCenter.h"
#include "scenes/menu/QvCombatMessages.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/friends/QvSocialMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUIConfig.h"
#include "ui/widgets/QvButton.h"

namespace {

// Must stay in EButton order: the position of a name here is the button's slot in _buttons, its
// mask bit and its row in kConfirms.
const char* const kButtonNames[QvDCUserPopup::kMenuCount] = {
    "btnBan", "btnPromoteMember", "btnPromoteElder", "btnPromoteLeader", "btnVisit", "btnInvite", "btnClanInfo"};

// Both fields are text keys; the player's name replaces "{name}" in each when the question is
// shown.
struct stConfirm {
    const char* text;
    const char* title;
};

// By menu index; null where no confirmation is asked.
const stConfirm kConfirms[QvDCUserPopup::kMenuCount] = {
    {"Dialog_Text_Guild_Kick_Confirm", "Dialog_Title_Guild_Kick_Confirm"},
    {"Dialog_Text_Guild_Promote_Member", "Dialog_Title_Guild_Promote_Member"},
    {"Dialog_Text_Guild_Promote_SubChief", "Dialog_Title_Guild_Promote_SubChief"},
    {"Dialog_Text_Guild_Promote_Chief", "Dialog_Title_Guild_Promote_Chief"},
    {nullptr, nullptr},
    {"Dialog_Text_Guild_Invite_Confirm", "Dialog_Title_Guild_Invite_Confirm"},
    {nullptr, nullptr},
};

void placeLowerLeft(eng::Node* node, float x, float y) {
    const eng::Size size = node->getContentSize();
    const eng::Point anchor = node->isIgnoreAnchorPointForPosition() ? eng::Point(0, 0) : node->getAnchorPoint();
    node->setPosition(eng::Point(x + anchor.x * size.width, y + anchor.y * size.height));
}

void post(const char* name, eng::Object* payload) { eng::NotificationCenter::get()->postNotification(name, payload); }

}  // namespace

QvDCUserPopup::~QvDCUserPopup() {
    qvAssignRetained(_textDesc, nullptr);
    // Taken by reference, so that the member slot itself is cleared and not a copy of the pointer.
    for (QvButton*& button : _buttons) {
        qvAssignRetained(button, nullptr);
    }
}

// Returns false for another target or an unknown name. A name missing from the layout leaves its
// member null, which is why the other methods test each pointer.
bool QvDCUserPopup::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textDesc") return qvBindMember(_textDesc, node);
    for (int i = 0; i < kMenuCount; ++i) {
        if (name == kButtonNames[i]) return qvBindMember(_buttons[i], node);
    }
    return false;
}

void QvDCUserPopup::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    // The counter is as wide as a pointer so that it survives the cast to void*; _onClickMenu
    // casts it back.
    for (intptr_t i = 0; i < kMenuCount; ++i) {
        if (QvButton* button = _buttons[i]) {
            button->setVisible(false);
            button->m_pkCallbackTarget = this;
            button->m_pfnCallback = eng_callfuncN_selector(QvDCUserPopup::_onClickMenu);
            button->setUserData(reinterpret_cast<void*>(i));
        }
    }
    if (_textDesc != nullptr) {
        if (QvUIConfig* config = QvSharedInstanceManager::sharedInstance()->uiConfig) {
            _textDesc->setColor(config->getDialogTTFColor());
        }
    }
}

// Call this before enableMenu: the greeting's size feeds the layout, and setting the text here
// does not lay out again.
void QvDCUserPopup::setName(const std::string& name) {
    _name = name;
    if (_textDesc != nullptr) {
        _textDesc->setString(qvsocial::textWith("Dialog_Text_Interaction", "{name}", name));
    }
}

// For example 27 = 1 + 2 + 8 + 16 shows buttons 0, 1, 3 and 4.
void QvDCUserPopup::enableMenu(int mask) {
    _menu = mask & ((1 << kMenuCount) - 1);
    for (int i = 0; i < kMenuCount; ++i) {
        if (_buttons[i] != nullptr) {
            _buttons[i]->setVisible((mask & (1 << i)) != 0);
        }
    }
    _updateMenuAlign();
}

// Measures first and places second, since centring needs the final width. With two buttons 60 high
// and a text 30 high, the height is 120 + 20 + 30 + 20 + 45 = 235; the buttons sit at 45 and 105
// and the text at 185.
void QvDCUserPopup::_updateMenuAlign() {
    // Without a dialog the title counts as width 0.
    float widest = getDialog() != nullptr ? getDialog()->getTitleWidth() : 0.0f;
    float buttonsHeight = 0.0f;
    for (QvButton* button : _buttons) {
        if (button != nullptr && button->isVisible()) {
            widest = std::max(widest, button->getContentSize().width);
            buttonsHeight += button->getContentSize().height;
        }
    }
    const float textHeight = _textDesc != nullptr ? _textDesc->getContentSize().height : 0.0f;
    if (_textDesc != nullptr) {
        widest = std::max(widest, _textDesc->getContentSize().width);
    }
    // kMargin is the total for both sides, so the widest item keeps 40 on the left and 40 on the
    // right.
    const float width = widest + kMargin;
    setContentSize(eng::Size(width, buttonsHeight + kGap + textHeight + kGap + kBottom));
    float y = kBottom;
    for (QvButton* button : _buttons) {
        if (button != nullptr && button->isVisible()) {
            placeLowerLeft(button, (width - button->getContentSize().width) / 2, y);
            y += button->getContentSize().height;
        }
    }
    if (_textDesc != nullptr) {
        placeLowerLeft(_textDesc, (width - _textDesc->getContentSize().width) / 2, y + kGap);
    }
    if (getDialog() != nullptr) {
        getDialog()->arrangeSize();
    }
}

void QvDCUserPopup::_onClickMenu(eng::Object* sender) {
    auto* button = dynamic_cast<QvButton*>(sender);
    if (button == nullptr) {
        return;
    }
    eng::RefPtr<QvDCUserPopup> self(this);  // closing releases the contents
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(button->getUserData()));
    if (index < 0 || index >= kMenuCount) {
        return;
    }
    if (kConfirms[index].text != nullptr) {
        // Stored before the question opens, because the Yes callback gets no index of its own. A
        // No has no callback: the pop-up stays open and the next confirmed action overwrites the
        // value.
        _pending = index;
        QvUIManager::ShowTextTTFDialogYesNoConfirm(qvsocial::textWith(kConfirms[index].text, "{name}", _name),
                                                   qvsocial::textWith(kConfirms[index].title, "{name}", _name), this,
                                                   eng_callfuncN_selector(QvDCUserPopup::_onConfirmYes), nullptr,
                                                   nullptr);
        return;
    }
    if (index == kVisit) {
        onVisit(sender);
        return;
    }
    // With neither an id nor a name there is no clan to show, and the click just closes the
    // pop-up. If both are set, the id wins.
    if (index == kClanInfo && (_clanID != 0 || !_clanName.empty())) {
        if (auto* info = QvUIManager::createDialog<QvDCClan_Info>(QvDCClan_Info::kLayoutFile, QvDCClan_Info::kTitle)) {
            if (_clanID != 0) {
                info->setClanUID(_clanID);
            } else {
                info->setClanName(_clanName);
            }
        }
    }
    closeDialog();
}

void QvDCUserPopup::onVisit(eng::Object*) {
    eng::RefPtr<QvDCUserPopup> self(this);  // closing releases the contents
    post(QvSocialNotifications::kOnClickVisit, MSG_onClickVisit::create(_uid, _visitAsEnemy, _name));
    closeDialog();
}

void QvDCUserPopup::_onConfirmYes(eng::Object*) {
    eng::RefPtr<QvDCUserPopup> self(this);
    // Taken and reset before posting, so a second Yes finds -1 and neither posts nor closes.
    const int action = _pending;
    _pending = -1;
    if (action == kBan) {
        MSG_onBanClanMember* ban = MSG_onBanClanMember::create();
        ban->setuid(_uid);
        post(QvSocialNotifications::kOnBanClanMember, ban);
    } else if (action >= kPromoteMember && action <= kPromoteLeader) {
        // Indexed by distance from kPromoteMember: kPromoteLeader gives 3 - 1 = 2, the Chief
        // entry. The order must follow the promote buttons.
        static const int kGrades[] = {EClanGrade::Member, EClanGrade::SubChief, EClanGrade::Chief};
        MSG_onAppointGrade* appoint = MSG_onAppointGrade::create();
        appoint->setuid(_uid);
        appoint->setgrade(kGrades[action - kPromoteMember]);
        post(QvSocialNotifications::kOnAppointGrade, appoint);
    } else if (action == kInvite) {
        MSG_onInviteJoinClan* invite = MSG_onInviteJoinClan::create();
        invite->setuid(_uid);
        post(QvSocialNotifications::kOnInviteJoinClan, invite);
    } else {
        return;
    }
    closeDialog();
}

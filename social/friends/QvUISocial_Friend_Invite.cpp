/*
 * Fills the invite tab one page at a time and turns a confirmed tap into an invite request. The
 * page walks two id lists as one sequence, loads a row per id and hands it the friend's record;
 * the row keeps the id and looks the record up again when tapped. The tap opens a yes/no dialog,
 * and the yes posts kOnInviteQuillFriend. In the other direction the page observes two
 * notifications: one refreshes the marks of the rows already built, the other recounts the pages
 * without touching the rows.
 */
#include "social/friends/QvUISocial_Friend_Invite.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTableRows.h"
#include "social/friends/QvFriendMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

namespace {

namespace N = QvSocialNotifications;

QvSocialFriendInfo* social() { return QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo(); }

// The typed null gives both arguments the same pointer type; a bare nullptr has a type of its own.
template <class T>
void drop(T*& slot) {
    qvAssignRetained(slot, static_cast<T*>(nullptr));
}

// The caller picks the column by pointer to member, so one null check covers both the reward and
// the limit. Without the table the reward label reads "+0".
int globalValue(int8_t stGlobalTable::*field) {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    return global != nullptr ? global->*field : 0;
}

}  // namespace

using qvsocial::enable;
using qvsocial::setText;
using qvsocial::show;

// ---- the row

QvUISocial_Friend_Invite_Slot::~QvUISocial_Friend_Invite_Slot() {
    drop(_textQuillNick);
    drop(_imgQuillPortrait);
    drop(_btnInvite);
    drop(_textGemCount);
    drop(_GemIcon);
    drop(_textInvite);
    drop(_textMsgBlocked);
    drop(_textInvited);
    drop(_textMsgOSSupported);
}

bool QvUISocial_Friend_Invite_Slot::onAssignLayoutMember(eng::Object* target, const std::string& name,
                                                         eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textQuillNick") return qvBindMember(_textQuillNick, node);
    if (name == "imgQuillPortrait") return qvBindMember(_imgQuillPortrait, node);
    if (name == "btnInvite") return qvBindMember(_btnInvite, node);
    if (name == "textGemCount") return qvBindMember(_textGemCount, node);
    if (name == "GemIcon") return qvBindMember(_GemIcon, node);
    if (name == "textInvite") return qvBindMember(_textInvite, node);
    if (name == "textMsgBlocked") return qvBindMember(_textMsgBlocked, node);
    if (name == "textInvited") return qvBindMember(_textInvited, node);
    if (name == "textMsgOSSupported") return qvBindMember(_textMsgOSSupported, node);
    return false;
}

// Sets what is the same for every friend, before updateInfo fills in one of them. With the three
// marks hidden here, getShownMark gives "" until updateInvitable has run.
void QvUISocial_Friend_Invite_Slot::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    setText(_textGemCount, "+" + std::to_string(globalValue(&stGlobalTable::invite_reward)));
    qvsocial::narrow({_textGemCount});
    setText(_textInvite, QvTableUtil::getString("Button_Game_Invite"));
    if (_btnInvite != nullptr) {
        _btnInvite->m_pkCallbackTarget = this;
        _btnInvite->m_pfnCallback = eng_callfuncN_selector(QvUISocial_Friend_Invite_Slot::_onInviteButtonClicked);
    }
    show(_textMsgBlocked, false);
    show(_textInvited, false);
    show(_textMsgOSSupported, false);
}

// A null record leaves the row as it was. The friend's own nickname entry wins over the general
// one when it is not empty, and the invite dialog makes the same choice so both show one name.
void QvUISocial_Friend_Invite_Slot::updateInfo(const QvSocialFriendInfo::_stQuillFriendInfo* record) {
    if (record == nullptr) {
        return;
    }
    setText(_textQuillNick, record->friend_nickname.empty() ? record->nickname : record->friend_nickname);
    // The picture comes back later through _onTextureLoaded, so it is requested only if there is a
    // portrait node to fill.
    if (_imgQuillPortrait != nullptr) {
        qvsocial::requestPicture(
            record->profile_image_url, this,
            static_cast<void (eng::Object::*)(eng::Texture2D*)>(&QvUISocial_Friend_Invite_Slot::_onTextureLoaded));
    }
    // This copy is the row's key from here on: the tap, the invite request and the page's refresh
    // all find the friend by it.
    _quillID = record->quill_id;
    updateInvitable(record);
}

void QvUISocial_Friend_Invite_Slot::updateInvitable(const QvSocialFriendInfo::_stQuillFriendInfo* record) {
    if (record == nullptr) {
        return;
    }
    // Each flag rules out the ones after it, so at most one mark shows. A friend on an unsupported
    // device who also blocks messages gives unsupported = true and blocked = false, and shows
    // textMsgOSSupported alone. The button and the gem need all three to be false.
    const bool unsupported = !record->supported_device;
    const bool blocked = !unsupported && record->message_blocked;
    const bool uninvitable = !unsupported && !blocked && !record->invitable;
    show(_textMsgOSSupported, unsupported);
    show(_textMsgBlocked, blocked);
    show(_textInvited, uninvitable);
    const bool invitable = !unsupported && !blocked && !uninvitable;
    enable(_btnInvite, invitable);
    show(_GemIcon, invitable);
}

// Reads the state back from the nodes, so it reports what is on screen and not what the record
// says now.
std::string QvUISocial_Friend_Invite_Slot::getShownMark() const {
    if (_textMsgOSSupported != nullptr && _textMsgOSSupported->isVisible()) return "textMsgOSSupported";
    if (_textMsgBlocked != nullptr && _textMsgBlocked->isVisible()) return "textMsgBlocked";
    if (_textInvited != nullptr && _textInvited->isVisible()) return "textInvited";
    return "";
}

void QvUISocial_Friend_Invite_Slot::_onInviteButtonClicked(eng::Object*) {
    // Looked up afresh because the row holds no record pointer. If the friend has left the list
    // since the row was built, the tap does nothing.
    const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillInviteFriend(_quillID);
    if (record == nullptr) {
        return;
    }
    const std::string name = record->friend_nickname.empty() ? record->nickname : record->friend_nickname;
    // Nothing is sent yet; the yes button leads to _onInvite.
    QvUIManager::ShowTextTTFDialogYesNoConfirm(
        qvsocial::textWith("Dialog_Text_InviteGame", "{name}", name), QvTableUtil::getString("Dialog_Title_InviteGame"),
        this, eng_callfuncN_selector(QvUISocial_Friend_Invite_Slot::_onInvite), nullptr, nullptr);
}

void QvUISocial_Friend_Invite_Slot::_onInvite(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(N::kOnInviteQuillFriend,
                                                     MSG_onInviteQuillFriend::create(_quillID));
    // Keeps this row from sending a second request. The record is not changed here, so a later
    // updateInvitable sets the button and gem from the record again.
    enable(_btnInvite, false);
    show(_GemIcon, false);
}

void QvUISocial_Friend_Invite_Slot::_onTextureLoaded(eng::Texture2D* texture) {
    qvsocial::fillPortrait(_imgQuillPortrait, texture);
}

// ---- the page

QvUISocial_Friend_Invite::QvUISocial_Friend_Invite() {
    auto* centre = eng::NotificationCenter::get();
    centre->addObserver(this, eng_callfuncO_selector(QvUISocial_Friend_Invite::_onUninvitableFriendsListReceived),
                        N::kOnUninvitableFriendsReceived);
    centre->addObserver(this, eng_callfuncO_selector(QvUISocial_Friend_Invite::_onQuillMemberHasChanged),
                        N::kOnQuillFriendsHasChanged);
}

QvUISocial_Friend_Invite::~QvUISocial_Friend_Invite() {
    // Goes first so that no notification can reach a page that is being torn down.
    eng::NotificationCenter::get()->removeAllObservers(this);
    drop(_textInvitedFriendTitle);
}

bool QvUISocial_Friend_Invite::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "textInvitedFriendTitle") return qvBindMember(_textInvitedFriendTitle, node);
    return QvUIFriendListPage::onAssignLayoutMember(target, name, node);
}

void QvUISocial_Friend_Invite::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIFriendListPage::onNodeLoaded(node, loader);
    setText(_textInvitedFriendTitle, qvsocial::textWith("Dialog_Text_InviteFriend", "{num}",
                                                        std::to_string(globalValue(&stGlobalTable::invite_limit))));
    qvsocial::narrow({_textInvitedFriendTitle});
}

// Counts both lists together, since the rows run through them as one. Also works while the page is
// hidden, because it touches no rows.
void QvUISocial_Friend_Invite::_updateNavigationBar() {
    const size_t n = social()->getInviteList().size() + social()->getInviteListEx().size();
    _setLastPage(lastPage(static_cast<int>(n), 0));
}

// The page count is brought up to date even on a hidden page; the rows are rebuilt on a visible
// one.
void QvUISocial_Friend_Invite::updateFriends() {
    _updateNavigationBar();
    if (!isVisible()) {
        return;
    }
    _clearRows(true);
    const QvSocialFriendInfo::IDList& supported = social()->getInviteList();
    const QvSocialFriendInfo::IDList& unsupported = social()->getInviteListEx();
    const int count = static_cast<int>(supported.size() + unsupported.size());
    const int first = _firstOfPage(lastPage(count, 0));
    // The last page may be short: with first = 20, ten rows a page and 23 friends, i runs from 20
    // to 22.
    for (int i = first; i < std::min(first + kPageSize, count); ++i) {
        const size_t at = static_cast<size_t>(i);
        // With 12 supported ids, index 11 is supported[11] and index 12 is unsupported[0].
        const std::string& id = at < supported.size() ? supported[at] : unsupported[at - supported.size()];
        const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillInviteFriend(id);
        // An id without a record is passed over and not replaced by the next one, so a page can
        // hold fewer rows than its size.
        if (id.empty() || record == nullptr) {
            continue;
        }
        if (auto* row = QvUILoader::load<QvUISocial_Friend_Invite_Slot>(QvUISocial_Friend_Invite_Slot::kLayoutFile)) {
            row->setAnchorPoint(eng::Point(0, 1));
            row->updateInfo(record);
            _addRow(row);
        }
    }
    // Needs the full set of rows, so it follows the loop, and the list change is announced once
    // the rows are in place.
    _reArrange();
    eng::NotificationCenter::get()->postNotification(N::kOnInviteFriendListChanged);
}

void QvUISocial_Friend_Invite::_onPageChanged(eng::Object*) { updateFriends(); }

void QvUISocial_Friend_Invite::_onUninvitableFriendsListReceived(eng::Object*) {
    // Updates the marks in place without reloading rows or pictures. A row whose friend is gone
    // passes null to updateInvitable and keeps its present marks.
    for (eng::Node* node : getRows()) {
        if (auto* row = dynamic_cast<QvUISocial_Friend_Invite_Slot*>(node)) {
            row->updateInvitable(social()->getQuillInviteFriend(row->getID()));
        }
    }
}

void QvUISocial_Friend_Invite::_onQuillMemberHasChanged(eng::Object*) { _updateNavigationBar(); }

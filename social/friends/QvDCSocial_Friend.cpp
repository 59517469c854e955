/*
 * Builds the pages of the friends dialog when their tabs are first selected and keeps them, so
 * that a later tab change only detaches one page and attaches another. The friend page makes rows
 * for the current slice of the playing-friends map, and each row copies what it needs from its
 * record instead of keeping the pointer. The troop and attack buttons of a row post a notification
 * and stay off until a response comes and the cool-down, checked every frame, is over. Changes to
 * the rows or the shown page only set a flag in the dialog, whose next update arranges the touch
 * priorities.
 */
#include "social/friends/QvDCSocial_Friend.h"

#include <algorithm>

#include "base/shop/QvDCShopGift.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "scenes/menu/QvCombatMessages.h"
#include "social/friends/QvFriendMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "social/friends/QvUIFriendRanking.h"
#include "social/friends/QvUISocial_Friend_Invite.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

namespace {

namespace N = QvSocialNotifications;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvSocialFriendInfo* social() { return gameData()->getSocialFriendInfo(); }

// Gives up a retained member and leaves it null. The cast gives the null the slot's own pointer
// type, since a bare nullptr has a type of its own that does not match T*.
template <class T>
void drop(T*& slot) {
    qvAssignRetained(slot, static_cast<T*>(nullptr));
}

using qvsocial::enable;
using qvsocial::setText;
using qvsocial::show;

// The friend nickname, else the nickname.
std::string platformName(const QvSocialFriendInfo::_stQuillFriendInfo& record) {
    return record.friend_nickname.empty() ? record.nickname : record.friend_nickname;
}

// May be null; callers then use 0 for the cool-down or the gem count.
const stGlobalTable* global() { return QvTableUtil::getGlobal(); }

struct stTab {
    const char* label;
    const char* layout;
};
// Indexed by tab number, both for the tab labels and for the layout to load, so the order here is
// the order of the tabs.
const stTab kTabs[QvDCSocial_Friend::kTabCount] = {
    {"Dialog_Title_FriendList", QvUISocial_Friend_Mine::kLayoutFile},
    {"Dialog_Title_FriendRanking", QvUIFriendRanking::kLayoutFile},
    {"Dialog_Title_InviteFriend", QvUISocial_Friend_Invite::kLayoutFile},
};

}  // namespace

// ---- the friend row

QvUISocial_Friend_Mine_Slot::~QvUISocial_Friend_Mine_Slot() {
    // The observers and the update go first, so that nothing calls into the row while its members
    // are being released.
    eng::NotificationCenter::get()->removeAllObservers(this);
    unscheduleUpdate();
    drop(_btnDiamond);
    drop(_textDiamond);
    drop(_btnGift);
    drop(_textMsgBlocked);
    drop(_btnSendTroop);
    drop(_textSendTroop);
    drop(_btnQuillCombat);
    drop(_textQuillCombat);
}

// Registers only after the base has succeeded. Every row hears every response, so the handlers
// have to pick out their own: the troop response by platform id, the attack response by the row's
// pending flag.
bool QvUISocial_Friend_Mine_Slot::init() {
    if (!QvButton::init()) {
        return false;
    }
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    // Drives the countdown captions and turns the buttons on again when the time is up.
    scheduleUpdate();
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvUISocial_Friend_Mine_Slot::_onSendTroopResponse), N::kOnSendTroopResponse);
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvUISocial_Friend_Mine_Slot::_onQuilCombatResponse), N::kOnQuilCombatResponse);
    return true;
}

// Names are taken only when the row itself is the target. The shared player labels get the first
// try, then the row's own members, and whatever is left goes to the base class.
bool QvUISocial_Friend_Mine_Slot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (_player.bind(name, node)) return true;
        if (name == "btnDiamond") return qvBindMember(_btnDiamond, node);
        if (name == "textDiamond") return qvBindMember(_textDiamond, node);
        if (name == "btnGift") return qvBindMember(_btnGift, node);
        if (name == "textMsgBlocked") return qvBindMember(_textMsgBlocked, node);
        if (name == "btnSendTroop") return qvBindMember(_btnSendTroop, node);
        if (name == "textSendTroop") return qvBindMember(_textSendTroop, node);
        if (name == "btnQuillCombat") return qvBindMember(_btnQuillCombat, node);
        if (name == "textQuillCombat") return qvBindMember(_textQuillCombat, node);
    }
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUISocial_Friend_Mine_Slot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    // The state of each button before a record is known: the gem button is visible but off, the
    // troop and attack buttons are hidden until updateQuillFriendsInfo shows them.
    const struct {
        QvButton* button;
        bool enabled;
        bool shown;
        eng::SEL_CallFuncN callback;
    } buttons[] = {
        {_btnDiamond, false, true, eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onGiveGemButtonClicked)},
        {_btnGift, true, true, eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onGiveGiftButtonClicked)},
        {_btnSendTroop, true, false, eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onSendTroopButtonClicked)},
        {_btnQuillCombat, true, false,
         eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onQuillCombatButtonClicked)},
    };
    for (const auto& b : buttons) {
        // A layout without one of these buttons still loads; its entry is skipped.
        if (b.button == nullptr) continue;
        b.button->setEnabled(b.enabled);
        b.button->m_pkCallbackTarget = this;
        b.button->m_pfnCallback = b.callback;
        if (!b.shown) b.button->setVisible(false);
    }
    qvsocial::narrow({_player.textLevel, _textSendTroop, _textQuillCombat, _textDiamond});
    show(_textMsgBlocked, false);
    // The row is a button too: a tap on it opens the user pop-up.
    m_pkCallbackTarget = this;
    m_pfnCallback = eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onClick);
}

// A null record leaves the row as it is. The page relies on this, since it passes on the result of
// a lookup that fails once the friend is no longer in the map.
void QvUISocial_Friend_Mine_Slot::updateInfo(const QvSocialFriendInfo::_stQuillFriendInfo* record) {
    if (record == nullptr) {
        return;
    }
    _quillNick = platformName(*record);
    setText(_player.textQuillNick, _quillNick);
    if (_player.imgQuillPortrait != nullptr) {
        qvsocial::requestPicture(
            record->profile_image_url, this,
            static_cast<void (eng::Object::*)(eng::Texture2D*)>(&QvUISocial_Friend_Mine_Slot::_onTextureLoaded));
    }
    _quillID = record->quill_id;
    // Both times must be stored before updateQuillFriendsInfo, which refreshes the cool-down
    // captions from them.
    _lastSentTroop = record->last_sent_troop;
    _lastInvade = record->last_invade;
    updateQuillFriendsInfo(record);
}

void QvUISocial_Friend_Mine_Slot::updateQuillFriendsInfo(const QvSocialFriendInfo::_stQuillFriendInfo* record) {
    if (record == nullptr) {
        return;
    }
    // A block outranks availability: the gem button stays off and its caption says why.
    if (record->message_blocked) {
        enable(_btnDiamond, false);
        setText(_textDiamond, QvTableUtil::getString("State_Quill_Reject"));
    } else {
        enable(_btnDiamond, record->available);
        setText(_textDiamond, QvTableUtil::getString("Button_Gem"));
    }
    show(_btnSendTroop, true);
    // Also gates the per-frame refresh. With a limit of 0 the button stays off under its plain
    // caption, and the end of a cool-down cannot turn it on.
    _canReceiveTroops = record->max_troop_allied > 0;
    enable(_btnSendTroop, _canReceiveTroops);
    if (!_canReceiveTroops) {
        setText(_textSendTroop, QvTableUtil::getString("Button_Support"));
    }
    show(_btnQuillCombat, true);
    // Comes after the button was enabled above, so that a cool-down still running turns it off
    // again at once.
    _updateSentTroopTime();
    _updateInvadeTime();

    const QvSocialFriendInfo::_stFriendInfo* game = social()->getQuillFriendGameInfo(record->quill_id);
    // Without game data only the in-game name and level are hidden. The buttons are already set up
    // by now, and _uid keeps its value, -1 in a new row.
    if (game == nullptr) {
        show(_player.textNick, false);
        show(_player.textLevel, false);
        return;
    }
    _nick = game->nick;
    setText(_player.textNick, _nick);
    show(_player.textNick, true);
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    // The level is derived from the experience through the tables; without tables it shows 0.
    setText(_player.textLevel, std::to_string(tables != nullptr ? tables->getLevelFromExp(game->exp) : 0));
    show(_player.textLevel, true);
    _uid = game->uid;
}

void QvUISocial_Friend_Mine_Slot::update(float) {
    _updateSentTroopTime();
    _updateInvadeTime();
}

// Seconds left, from coolTime down to -1. The passed time is held between 0 and coolTime + 1: with
// a cool-down of 60, 10 seconds passed give 50, 60 give 0, and 500 count as 61 and give -1. A last
// time ahead of the clock gives the full 60. The 64-bit difference cannot overflow for a far-off
// time, and the result fits an int again after the limit.
int QvUISocial_Friend_Mine_Slot::_remaining(int coolTime, int32_t last) {
    const int64_t passed = static_cast<int64_t>(gameData()->getCurrentTimeSec()) - last;
    return static_cast<int>(coolTime - std::max<int64_t>(0, std::min<int64_t>(passed, coolTime + 1)));
}

// Shows the caption once the time is below 0, else the time left. While pending is set, the end of
// the cool-down does not turn the button on, because a request is still waiting for its response;
// a running cool-down turns it off in either case.
void QvUISocial_Friend_Mine_Slot::_updateCoolDown(QvButton* button, eng::LabelBMFont* label, int coolTime, int32_t last,
                                                  const char* caption, bool pending) {
    if (button == nullptr || label == nullptr) {
        return;
    }
    const int remaining = _remaining(coolTime, last);
    if (remaining < 0) {
        label->setString(QvTableUtil::getString(caption));
        // Runs every frame, so the button is touched only when its state has to change.
        if (!button->isEnabled() && !pending) button->setEnabled(true);
    } else {
        label->setString(QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(remaining)));
        if (button->isEnabled()) button->setEnabled(false);
    }
}

void QvUISocial_Friend_Mine_Slot::_updateSentTroopTime() {
    // A friend without room for troops keeps the state that updateQuillFriendsInfo set.
    if (_canReceiveTroops) {
        _updateCoolDown(_btnSendTroop, _textSendTroop, global() ? global()->cooltime_gift_troop : 0, _lastSentTroop,
                        "Button_Support", _sendPending);
    }
}

void QvUISocial_Friend_Mine_Slot::_updateInvadeTime() {
    _updateCoolDown(_btnQuillCombat, _textQuillCombat, global() ? global()->cooltime_friend_invade : 0, _lastInvade,
                    "Button_Friend_Invade", _attackPending);
}

void QvUISocial_Friend_Mine_Slot::_onGiveGemButtonClicked(eng::Object*) {
    // With no gem gifts left the player gets a message instead of the question.
    if (social()->getLimitGiftGem() <= 0) {
        qvsocial::postSystemMessage("MSG_R_Quill_Gift_Gem_Full");
        return;
    }
    const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(_quillID);
    std::string text = QvTableUtil::getString("Dialog_Text_Gift_Diamond");
    // The record may be gone by now; the name is then left empty.
    QvStringUtil::findAndReplace(text, "{name}", record != nullptr ? platformName(*record) : "", true);
    QvStringUtil::findAndReplace(text, "{num}", std::to_string(global() ? global()->count_gift_gem : 0), true);
    // Nothing is sent here. The gift goes out from _onGiveGem, the callback handed to the
    // question.
    QvUIManager::ShowTextTTFDialogYesNoConfirm(text, QvTableUtil::getString("Dialog_Title_Gift_Diamond"), this,
                                               eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onGiveGem), nullptr,
                                               nullptr);
}

void QvUISocial_Friend_Mine_Slot::_onGiveGem(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(N::kOnGiveGemToQuillFriend,
                                                     MSG_onGiveGemToQuillFriend::create(_quillID));
    // No pending flag is needed: the per-frame refresh leaves this button alone, so it stays off
    // until a new record is shown.
    enable(_btnDiamond, false);
}

void QvUISocial_Friend_Mine_Slot::_onSendTroopButtonClicked(eng::Object*) {
    // Reads the record afresh, since the friend or the troop limit may have changed after the row
    // was filled.
    const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(_quillID);
    if (record == nullptr) {
        return;
    }
    if (record->max_troop_allied < 1) {
        qvsocial::postSystemMessage("MSG_R_Quill_Gift_Troop_Camp");
        return;
    }
    eng::NotificationCenter::get()->postNotification(
        N::kOnClickSendTroop, MSG_onClickSendTroop::create(_quillID, _quillNick, record->max_troop_allied));
    enable(_btnSendTroop, false);
    // Keeps the per-frame refresh from turning the button on while the choice is still open;
    // _onSendTroopResponse clears it.
    _sendPending = true;
}

// Ends the wait of the row whose platform id the message carries; other rows ignore it. It also
// comes when the dialog was cancelled, so it does not mean that a gift was sent.
void QvUISocial_Friend_Mine_Slot::_onSendTroopResponse(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onSendTroopResponse*>(payload);
    if (message == nullptr || message->getquilid() != _quillID) {
        return;
    }
    _sendPending = false;
    if (const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(_quillID)) {
        // Takes the time from the record again because the row's copy dates from before the
        // request. If the time has not changed and the cool-down is over, the button comes
        // straight back.
        _lastSentTroop = record->last_sent_troop;
    }
    enable(_btnSendTroop, _remaining(global() ? global()->cooltime_gift_troop : 0, _lastSentTroop) < 1);
}

void QvUISocial_Friend_Mine_Slot::_onQuillCombatButtonClicked(eng::Object*) {
    // An attack needs troops, the player's own or allied ones, so this is checked before the
    // question is asked.
    if (!gameData()->isExistArmyOrAlliedArmy()) {
        qvsocial::postSystemMessage("MSG_R_NoTroop");
        return;
    }
    const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(_quillID);
    // A block changes only the wording of the question; the attack can still be confirmed.
    const bool blocked = record != nullptr && record->message_blocked;
    std::string text =
        QvTableUtil::getString(blocked ? "Dialog_Text_Invade_Friend_Reject" : "Dialog_Text_Invade_Friend");
    QvStringUtil::findAndReplace(text, "{name}", record != nullptr ? platformName(*record) : "", true);
    QvUIManager::ShowTextTTFDialogYesNoConfirm(text, QvTableUtil::getString("Dialog_Title_Invade_Friend"), this,
                                               eng_callfuncN_selector(QvUISocial_Friend_Mine_Slot::_onQuillCombat),
                                               nullptr, nullptr);
}

void QvUISocial_Friend_Mine_Slot::_onQuillCombat(eng::Object*) {
    // The friend may have left the map while the question was open. Nothing is posted then, and
    // the button stays on.
    if (social()->getQuillAppFriends(_quillID) == nullptr) {
        return;
    }
    eng::NotificationCenter::get()->postNotification(N::kOnClickFindMatchByQuillID,
                                                     MSG_onClickFindMatchByQuillID::create(_quillID));
    enable(_btnQuillCombat, false);
    _attackPending = true;
}

// The payload is not read. A row takes the response as its own when it has an attack pending, and
// the others return at once.
void QvUISocial_Friend_Mine_Slot::_onQuilCombatResponse(eng::Object*) {
    if (!_attackPending) {
        return;
    }
    _attackPending = false;
    if (const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(_quillID)) {
        // Refreshed from the record so that a new cool-down starts from the latest attack and not
        // from the one known when the row was filled.
        _lastInvade = record->last_invade;
    }
    enable(_btnQuillCombat, _remaining(global() ? global()->cooltime_friend_invade : 0, _lastInvade) < 1);
}

void QvUISocial_Friend_Mine_Slot::_onGiveGiftButtonClicked(eng::Object*) {
    auto* gift = QvUIManager::createDialog<QvDCShopGift>("UI/QvDCShopGift.ccbi", "Dialog_Title_Gift_Cash");
    if (gift != nullptr) {
        // The shop gift goes by the in-game uid, unlike the other gifts, which use the platform
        // id.
        gift->setUID(_uid);
        gift->setQuillNick(_quillNick);
    }
}

void QvUISocial_Friend_Mine_Slot::_onClick(eng::Object*) { qvsocial::openFriendPopup(_nick, _uid); }

void QvUISocial_Friend_Mine_Slot::_onTextureLoaded(eng::Texture2D* texture) {
    qvsocial::fillPortrait(_player.imgQuillPortrait, texture);
}

// ---- the friend page

QvUISocial_Friend_Mine::QvUISocial_Friend_Mine() {
    // None of these handlers rebuilds the rows: the first refreshes them in place, the second
    // rewrites the gem counter and the third adjusts only the page navigation.
    auto* centre = eng::NotificationCenter::get();
    centre->addObserver(this, eng_callfuncO_selector(QvUISocial_Friend_Mine::_onGiveGiftGemInfoChanged),
                        N::kOnGiveGiftGemInfoChanged);
    centre->addObserver(this, eng_callfuncO_selector(QvUISocial_Friend_Mine::_onLimitGiftGemInfoChanged),
                        N::kOnLimitGiftGemInfoChanged);
    centre->addObserver(this, eng_callfuncO_selector(QvUISocial_Friend_Mine::_onQuillFriendsHasChanged),
                        N::kOnQuillFriendsHasChanged);
}

QvUISocial_Friend_Mine::~QvUISocial_Friend_Mine() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    drop(_textGemCount);
}

bool QvUISocial_Friend_Mine::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "textGemCount") return qvBindMember(_textGemCount, node);
    return QvUIFriendListPage::onAssignLayoutMember(target, name, node);
}

void QvUISocial_Friend_Mine::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIFriendListPage::onNodeLoaded(node, loader);
    qvsocial::narrow({_textGemCount});
}

void QvUISocial_Friend_Mine::_updateNavigationBar() {
    _setLastPage(lastPage(static_cast<int>(social()->getQuillAppFriendMap().size()), 0));
}

// The navigation is brought up to date even while the page is hidden, but rows are built only for
// a visible one.
void QvUISocial_Friend_Mine::updateFriends() {
    _updateNavigationBar();
    if (!isVisible()) {
        return;
    }
    _clearRows(false);
    const int count = static_cast<int>(social()->getQuillAppFriendMap().size());
    const int first = _firstOfPage(lastPage(count, 0));
    // The map has no positions, so i counts them. With ten rows a page and first at 10, the
    // entries 10 to 19 get a row; an entry whose layout fails to load is left out and the rest go
    // on.
    int i = 0;
    for (const auto& entry : social()->getQuillAppFriendMap()) {
        if (i >= first && i < first + kPageSize) {
            if (auto* row = QvUILoader::load<QvUISocial_Friend_Mine_Slot>(QvUISocial_Friend_Mine_Slot::kLayoutFile)) {
                row->setAnchorPoint(eng::Point(0.5f, 0.5f));
                row->ignoreAnchorPointForPosition(true);
                // The pointer leads into the map and is used only during the call, so later
                // changes to the map cannot leave the row with a dangling record.
                row->updateInfo(&entry.second);
                _addRow(row);
            }
        }
        ++i;
    }
    _showGemCount();
    _reArrange();
    // New rows are new touch targets; the dialog listens for this and arranges the touch
    // priorities again.
    eng::NotificationCenter::get()->postNotification(N::kOnInviteFriendListChanged);
}

void QvUISocial_Friend_Mine::_onPageChanged(eng::Object*) { updateFriends(); }

void QvUISocial_Friend_Mine::_showGemCount() { setText(_textGemCount, std::to_string(social()->getLimitGiftGem())); }

// Looks each row's friend up again by id. Rows keep their place, and one whose friend is gone
// keeps its old content.
void QvUISocial_Friend_Mine::_onGiveGiftGemInfoChanged(eng::Object*) {
    for (eng::Node* node : getRows()) {
        if (auto* row = dynamic_cast<QvUISocial_Friend_Mine_Slot*>(node)) {
            row->updateInfo(social()->getQuillAppFriends(row->getID()));
        }
    }
}

void QvUISocial_Friend_Mine::_onLimitGiftGemInfoChanged(eng::Object*) { _showGemCount(); }

void QvUISocial_Friend_Mine::_onQuillFriendsHasChanged(eng::Object*) { _updateNavigationBar(); }

// ---- the dialog

QvDCSocial_Friend::QvDCSocial_Friend() {
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvDCSocial_Friend::_onInviteFriendListChanged), N::kOnInviteFriendListChanged);
}

// Pages that are not shown have no parent, so the reference held here is what keeps them alive;
// releasing it is needed for all of them, shown or not.
QvDCSocial_Friend::~QvDCSocial_Friend() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    unscheduleUpdate();
    for (eng::Layer*& page : _pages) {
        drop(page);
    }
}

void QvDCSocial_Friend::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCTabContents::onNodeLoaded(node, loader);
    for (int tab = 0; tab < kTabCount; ++tab) {
        // The index is passed as the tab's number and must match kTabs and _pages.
        addTabMenu(QvTableUtil::getString(kTabs[tab].label), tab);
    }
    alignTabmenu();
    scheduleUpdate();
}

// _shownPage changes only after the contents, because _updateTabContents uses the old value to
// find the page to detach.
void QvDCSocial_Friend::onTabSelected(int tab) {
    _updateTabContents(tab);
    _shownPage = tab;
}

void QvDCSocial_Friend::_updateTabContents(int tab) {
    if (tab < 0 || tab >= kTabCount) {
        return;
    }
    if (eng::Layer* shown = _pages[_shownPage]) {
        // Detached without cleanup because the page will be shown again. This also covers
        // selecting the shown tab once more: the page has no parent by the time it is added back.
        shown->removeFromParentAndCleanup(false);
    }
    if (_pages[tab] == nullptr) {
        eng::Layer* page = QvUILoader::load<eng::Layer>(kTabs[tab].layout);
        // The slot stays null after a failed load, so the next selection of the tab tries again;
        // until then no page is shown.
        if (page == nullptr) {
            _rearrange = true;
            return;
        }
        page->ignoreAnchorPointForPosition(true);
        qvAssignRetained(_pages[tab], page);
        // The page was loaded as a plain layer, and the casts find which kind it is. It is filled
        // here once; a later selection shows it as it was left.
        if (auto* mine = dynamic_cast<QvUISocial_Friend_Mine*>(page)) mine->updateFriends();
        if (auto* ranking = dynamic_cast<QvUIFriendRanking*>(page)) ranking->updateFriends();
        if (auto* invite = dynamic_cast<QvUISocial_Friend_Invite*>(page)) invite->updateFriends();
    }
    addChild(_pages[tab]);
    _rearrange = true;
}

void QvDCSocial_Friend::update(float) {
    // Several changes in one frame set the same flag and cost a single pass over the dialog.
    if (_rearrange) {
        qvsocial::arrangeTouchPriority(this);
        _rearrange = false;
    }
}

// Must not arrange at once: a friend page posts this while _updateTabContents is still filling it,
// before it is added to the dialog, and its rows would be missed.
void QvDCSocial_Friend::_onInviteFriendListChanged(eng::Object*) { _rearrange = true; }

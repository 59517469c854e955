/*
 * Shows received presents and troop gifts in a two-tab dialog and lets the player accept them. The
 * dialog loads both pages once and attaches the chosen one as a child; a page builds its rows from
 * the gift lists, and a row copies the values it needs for accepting later. Accepting normally
 * posts kOnOpenInboxItem, and the reply, kOnSuccessOpenInBoxItem, makes the pages recount and
 * refill. A refilled page posts kOnPresentBoxListChangeds, on which the dialog raises a flag so
 * that its next update sorts out touch priority for the new rows.
 */
#include "social/gifts/QvDCPresentBoxTab.h"

#include <algorithm>

#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "social/friends/QvFriendMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "social/gifts/QvGiftUtil.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

namespace {

namespace N = QvSocialNotifications;

constexpr const char* kLogo = "UI/Resource/icon_tidecrest_vorsa.png";
constexpr float kTroopIconScale = 0.782f;
// This scale and the negative advance go together: they shrink and tighten the amount on kGMGold
// and kGMMana rows.
constexpr float kSmallAmountScale = 0.8f;
constexpr int kSmallAmountXAdvance = -9;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvSocialFriendInfo* social() { return gameData()->getSocialFriendInfo(); }

template <class T>
void drop(T*& slot) {
    qvAssignRetained(slot, static_cast<T*>(nullptr));
}

// Presents and friend records carry experience, not a level, so the level is worked out here.
// Without the tables it reads "0".
std::string levelText(int exp) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    return std::to_string(tables != nullptr ? tables->getLevelFromExp(exp) : 0);
}

// The position of a name is its index in _kSlots. If kSlots grows, names must be added here too,
// or the extra entries are null and cannot be compared with a string.
const char* kSlotNames[QvUIPresentBoxArmySlot::kSlots] = {"kSlot1", "kSlot2", "kSlot3", "kSlot4", "kSlot5"};

}  // namespace

using qvsocial::enable;
using qvsocial::setText;
using qvsocial::show;

// ---- both rows

QvUIPresentBoxRow::~QvUIPresentBoxRow() {
    drop(_btnAccept);
    drop(_textTime);
}

bool QvUIPresentBoxRow::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    // The sender's labels and portrait get the first chance at a name; the row's own members come
    // after.
    if (_player.bind(name, node)) return true;
    if (name == "btnAccept") return qvBindMember(_btnAccept, node);
    if (name == "textTime") return qvBindMember(_textTime, node);
    return false;
}

void QvUIPresentBoxRow::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_btnAccept != nullptr) {
        _btnAccept->m_pkCallbackTarget = this;
        // Names the base method, but the call reaches the override of the actual row, so presents
        // and troops run their own checks before opening.
        _btnAccept->m_pfnCallback = eng_callfuncN_selector(QvUIPresentBoxRow::_onAcceptButtonClicked);
    }
    qvsocial::narrow({_textTime, _player.textLevel});
}

// Fills in the sender from two independent lookups: the platform record gives name and picture,
// the game record gives nick and level. Either may be missing, and its labels are then hidden.
// With platformFriendToo the invite list is tried when the sender is not among the app friends.
// nameFormat is a string table key; empty shows the plain name.
void QvUIPresentBoxRow::_showSender(const QvSocialFriendInfo::_stQuillGiftInfo& present, bool platformFriendToo,
                                    const std::string& nameFormat) {
    const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(present.sender_quill_id);
    if (record == nullptr && platformFriendToo) {
        record = social()->getQuillInviteFriend(present.sender_quill_id);
    }
    if (record != nullptr) {
        const std::string name = record->friend_nickname.empty() ? record->nickname : record->friend_nickname;
        std::string shown = name;
        if (!nameFormat.empty()) {
            shown = QvTableUtil::getString(nameFormat);
            // If the table text were "From {name}" and the sender Ann, the label would read "From
            // Ann".
            QvStringUtil::findAndReplace(shown, "{name}", name, true);
        }
        setText(_player.textQuillNick, shown);
        show(_player.textQuillNick, true);
        if (!record->profile_image_url.empty() && _player.imgQuillPortrait != nullptr) {
            qvsocial::requestPicture(
                record->profile_image_url, this,
                static_cast<void (eng::Object::*)(eng::Texture2D*)>(&QvUIPresentBoxRow::_onTextureLoaded));
            _player.imgQuillPortrait->setVisible(true);
        }
    } else {
        show(_player.textQuillNick, false);
    }
    const QvSocialFriendInfo::_stFriendInfo* game = social()->getQuillFriendGameInfo(present.sender_quill_id);
    show(_player.textNick, game != nullptr);
    show(_player.textLevel, game != nullptr);
    if (game != nullptr) {
        setText(_player.textNick, game->nick);
        setText(_player.textLevel, levelText(game->exp));
    }
}

void QvUIPresentBoxRow::_showTime(int32_t receivedAt) {
    const int64_t now = gameData()->getCurrentTimeSec();
    // A present stamped ahead of the clock reads as just received.
    const uint32_t ago = now > receivedAt ? static_cast<uint32_t>(now - receivedAt) : 0;
    setText(_textTime, qvsocial::textWith("Time_Ago", "{time}", QvTimeUtil::getDHMSTimeString(ago)));
}

// Shared last step of accepting. The button goes dead after the request so that one row does not
// ask twice; the successful reply rebuilds the list.
void QvUIPresentBoxRow::_postOpen() {
    eng::NotificationCenter::get()->postNotification(N::kOnOpenInboxItem, MSG_onOpenInboxItem::create(_sn));
    enable(_btnAccept, false);
}

void QvUIPresentBoxRow::_onTextureLoaded(eng::Texture2D* texture) {
    qvsocial::fillPortrait(_player.imgQuillPortrait, texture);
}

// ---- the present row

QvUIPresentBox_Slot::~QvUIPresentBox_Slot() {
    drop(_textGemCount);
    drop(_kGemIcon);
    drop(_kGoldIcon);
    drop(_kManaIcon);
    drop(_kLoadLogo);
}

bool QvUIPresentBox_Slot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "textGemCount") return qvBindMember(_textGemCount, node);
        if (name == "kGemIcon") return qvBindMember(_kGemIcon, node);
        if (name == "kGoldIcon") return qvBindMember(_kGoldIcon, node);
        if (name == "kManaIcon") return qvBindMember(_kManaIcon, node);
        if (name == "kLoadLogo") return qvBindMember(_kLoadLogo, node);
    }
    return QvUIPresentBoxRow::onAssignLayoutMember(target, name, node);
}

void QvUIPresentBox_Slot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIPresentBoxRow::onNodeLoaded(node, loader);
    // Hidden until updateInfo knows the kind of present and shows the icon that fits.
    show(_kGemIcon, false);
    show(_kManaIcon, false);
    show(_kGoldIcon, false);
}

// Meant to run once on a freshly loaded row, as updateBox does. The values are copied because the
// accept tap comes long after the reference has gone.
void QvUIPresentBox_Slot::updateInfo(const QvSocialFriendInfo::_stQuillGiftInfo& present) {
    _sn = present.sn;
    _amount = present.cnt;
    _kind = present.gift_type;
    const bool fromFriend = _kind == QvGiftUtil::kFriendCash || _kind == QvGiftUtil::kFriendGem;
    if (fromFriend) {
        // A cash present wraps the friend's name in a table text, a gem present shows the bare
        // name. Both also accept senders found only in the invite list.
        _showSender(present, true, _kind == QvGiftUtil::kFriendCash ? "Dialog_Text_Gift_NameCash" : "");
    } else {
        const std::string text = QvGiftUtil::GetSlotString(_kind);
        if (!text.empty()) setText(_player.textNick, text);
        // These flags make the accept tap check for storage room first.
        _gold = _kind == QvGiftUtil::kGMGold || _kind == QvGiftUtil::kNewbieGold;
        _mana = _kind == QvGiftUtil::kGMMana || _kind == QvGiftUtil::kNewbieMana;
        if (_kLoadLogo != nullptr) {
            // Adds a child on every call, so filling the same row twice would stack two logos.
            if (eng::Sprite* logo = eng::Sprite::create(kLogo)) _kLoadLogo->addChild(logo);
        }
    }
    _showTime(present.recv_time);
    if (_textGemCount != nullptr) {
        if (QvGiftUtil::ShowGiftCount(_kind)) {
            _textGemCount->setString("+" + QvStringUtil::seperate3Char(std::to_string(_amount)));
            // The newbie gold and mana kinds are left out, so they keep the normal size.
            const bool small = _kind == QvGiftUtil::kGMGold || _kind == QvGiftUtil::kGMMana;
            _textGemCount->setXAdvanceOffset(small ? kSmallAmountXAdvance : QvStaticLabelBMFont::kLayoutXAdvance);
            if (small) _textGemCount->setScale(kSmallAmountScale);
        } else {
            _textGemCount->setVisible(false);
        }
    }
    show(_kGemIcon, QvGiftUtil::ShowGemIcon(_kind));
    show(_kGoldIcon, QvGiftUtil::ShowGoldIcon(_kind));
    show(_kManaIcon, QvGiftUtil::ShowManaIcon(_kind));
}

// Gold and mana can overflow the storage, so the player is warned before losing any. With a
// maximum of 10000, 9500 in store and a present of 800, fits is 500 and the dialog names 300 as
// lost; a present of 500 passes without a question. Other kinds are accepted at once.
void QvUIPresentBox_Slot::_onAcceptButtonClicked(eng::Object*) {
    if (!_gold && !_mana) {
        _acceptPresentBox(nullptr);
        return;
    }
    const double room = _mana ? gameData()->getEgoMaxMana() - gameData()->getEgoMana()
                              : gameData()->getEgoMaxGold() - gameData()->getEgoGold();
    // The cast drops the fraction, so room for 499.9 counts as 499.
    const int64_t fits = static_cast<int64_t>(room);
    if (fits >= _amount) {
        _acceptPresentBox(nullptr);
        return;
    }
    const std::string lost = std::to_string(static_cast<int64_t>(_amount) - fits);
    QvUIManager::ShowTextDialogYesNoConfirm(qvsocial::textWith("Dialog_Text_Newbie_Dissipation", "{num}", lost),
                                            QvTableUtil::getString("Dialog_Title_Newbie_Dissipation"), this,
                                            eng_callfuncN_selector(QvUIPresentBox_Slot::_acceptPresentBox), nullptr,
                                            nullptr);
}

// Reached directly or from the yes of the overflow dialog. The event prize kinds take another way:
// they open a web page and post no open request, so their button stays active.
void QvUIPresentBox_Slot::_acceptPresentBox(eng::Object*) {
    if (_kind < QvGiftUtil::kEventPrize1 || _kind > QvGiftUtil::kEventPrize3) {
        _postOpen();
        return;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (global == nullptr) {
        return;
    }
    const std::string* pages[] = {&global->url_event_win_1, &global->url_event_win_2, &global->url_event_win_3};
    // Relies on the three prize kinds being consecutive and in the order of the array:
    // kEventPrize2 gives index 1 and so url_event_win_2.
    const std::string& page = *pages[_kind - QvGiftUtil::kEventPrize1];
    // A table cell holding "None" counts as no page, just like an empty one, and the tap then does
    // nothing.
    if (page.empty() || page == "None") {
        return;
    }
    const std::string address = QvPlatformUtil::sessionPageAddress(page, gameData()->session);
    if (!address.empty()) {
        QvPlatformUtil::moveToEventWinnerPage(address);
    }
}

// ---- the troop row

QvUIPresentBoxArmySlot::~QvUIPresentBoxArmySlot() {
    // Taken by reference so that the array elements themselves are cleared, not copies of them.
    for (eng::Node*& slot : _kSlots) {
        drop(slot);
    }
    drop(_clanMark);
}

bool QvUIPresentBoxArmySlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        for (int i = 0; i < kSlots; ++i) {
            if (name == kSlotNames[i]) return qvBindMember(_kSlots[i], node);
        }
        if (name == "clanMark") return qvBindMember(_clanMark, node);
    }
    return QvUIPresentBoxRow::onAssignLayoutMember(target, name, node);
}

void QvUIPresentBoxArmySlot::updateInfo(const QvSocialFriendInfo::_stQuillTroopGiftInfo& present) {
    _sn = present.sn;
    _housingSpace = present.cnt;
    // A friend is looked up among the app friends only. A clan member need not be a friend, so
    // nick, experience and emblem come with the present itself.
    if (present.gift_type == QvGiftUtil::kFriendTroops) {
        _showSender(present, false, "");
    } else if (present.gift_type == QvGiftUtil::kClanTroops) {
        setText(_player.textNick, present.nick);
        setText(_player.textLevel, levelText(present.exp));
        // Mark 0 draws no emblem.
        if (_clanMark != nullptr && present.clan_mark != 0) {
            qvsocial::setEmblem(_clanMark, present.clan_mark, 1.0f);
        }
    }
    _showTime(present.recv_time);
    // Right-aligned: the last filled entry goes into kSlot5.
    int slot = kSlots - 1;
    // Empty entries use up no slot. If only entries 0 and 2 are filled, entry 2 goes into kSlot5
    // and entry 0 into kSlot4. Should there be more filled entries than slots, those with the
    // lowest index are left out.
    for (int entry = QvSocialFriendInfo::_stQuillTroopGiftInfo::kKinds - 1; entry >= 0 && slot >= 0; --entry) {
        if (present.tcnt[entry] == 0 || present.ttype[entry] == 0) {
            continue;
        }
        auto* icon = QvUILoader::load<QvUITroopSlot>(QvUITroopSlot::kLayoutFile);
        // An icon that cannot be placed still uses up its slot, so the remaining icons shift one
        // place left and a gap shows.
        if (icon == nullptr || _kSlots[slot] == nullptr) {
            --slot;
            continue;
        }
        // The icon is for display here and should not take touches from the list.
        icon->setTouchEnabled(false);
        icon->setTroopType(present.ttype[entry]);
        icon->setLevel(present.tlevel[entry]);
        icon->setCount(present.tcnt[entry]);
        icon->setAnchorPoint(eng::Point(0.5f, 0.5f));
        icon->setScale(kTroopIconScale);
        _kSlots[slot]->addChild(icon);
        --slot;
    }
}

// Troops are accepted whole or not at all. With a capacity of 50 and 45 in use, a present of 5
// passes because 50 < 50 is false, while one of 6 is refused with a message and the button stays
// active. The sum is done in 64 bits so it cannot overflow.
void QvUIPresentBoxArmySlot::_onAcceptButtonClicked(eng::Object*) {
    const QvAlliedArmyInfo* camp = gameData()->getAlliedArmyInfo();
    if (static_cast<int64_t>(camp->getMaxAlliedArmyHousingSpace()) <
        static_cast<int64_t>(camp->getAlliedArmyHousingSpace()) + _housingSpace) {
        qvsocial::postSystemMessage("MSG_R_Quill_Gift_Troop_TroopSize");
        return;
    }
    _postOpen();
}

// ---- the pages

QvUIPresentBoxPage::QvUIPresentBoxPage(bool troops) : _troops(troops) {
    // Both pages listen for the same reply, so each recounts whichever tab the opened present came
    // from.
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvUIPresentBoxPage::_onSuccessOpenInBoxItem), N::kOnSuccessOpenInBoxItem);
}

QvUIPresentBoxPage::~QvUIPresentBoxPage() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    drop(_textEmpty);
}

bool QvUIPresentBoxPage::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "textEmpty") return qvBindMember(_textEmpty, node);
    return QvUIFriendListPage::onAssignLayoutMember(target, name, node);
}

void QvUIPresentBoxPage::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIFriendListPage::onNodeLoaded(node, loader);
    show(_textEmpty, false);
}

int QvUIPresentBoxPage::_count() const {
    return static_cast<int>(_troops ? social()->getTroopGiftList().size() : social()->getGiftList().size());
}

// Rebuilds the rows of the current page from the list that `_troops` selects. Does nothing on a
// page that is not visible.
void QvUIPresentBoxPage::updateBox() {
    if (!isVisible()) {
        return;
    }
    _clearRows(true);
    const int count = _count();
    const int first = _firstOfPage(lastPage(count, 0));
    for (int i = first; i < std::min(first + kPageSize, count); ++i) {
        const size_t at = static_cast<size_t>(i);
        eng::Node* row = nullptr;
        if (_troops) {
            // A reference into the list itself, good for this pass of the loop; the row copies
            // what it must keep.
            const QvSocialFriendInfo::_stQuillTroopGiftInfo& present = social()->getTroopGiftList()[at];
            if (auto* slot = QvGiftUtil::GetPresentBoxSlot<QvUIPresentBoxArmySlot>(present.gift_type)) {
                slot->updateInfo(present);
                row = slot;
            }
        } else {
            const QvSocialFriendInfo::_stQuillGiftInfo& present = social()->getGiftList()[at];
            if (auto* slot = QvGiftUtil::GetPresentBoxSlot<QvUIPresentBox_Slot>(present.gift_type)) {
                slot->updateInfo(present);
                row = slot;
            }
        }
        // No row was made for this present, so it is left out and the page is shorter by one.
        if (row != nullptr) {
            row->setAnchorPoint(eng::Point(0, 1));
            _addRow(row);
        }
    }
    // Depends on the list and not on the rows made, so presents that got no row do not bring up
    // the empty text.
    show(_textEmpty, count == 0);
    _reArrange();
    eng::NotificationCenter::get()->postNotification(N::kOnPresentBoxListChangeds);
}

void QvUIPresentBoxPage::_onPageChanged(eng::Object*) { updateBox(); }

void QvUIPresentBoxPage::_onSuccessOpenInBoxItem(eng::Object*) {
    // Opening a present can remove the last page, so the page limit is set first, then the bar
    // follows it, and the rows are rebuilt last.
    _setLastPage(lastPage(_count(), 0));
    if (_kNavigationBar != nullptr) {
        _kNavigationBar->onUpdate();
    }
    updateBox();
}

// ---- the dialog

QvDCPresentBoxTab::QvDCPresentBoxTab() {
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvDCPresentBoxTab::_onPresentBoxListChanged), N::kOnPresentBoxListChangeds);
}

QvDCPresentBoxTab::~QvDCPresentBoxTab() {
    // Notifications and updates are stopped before the pages are let go, as both handlers work on
    // this dialog.
    eng::NotificationCenter::get()->removeAllObservers(this);
    unscheduleUpdate();
    drop(_presents);
    drop(_troops);
}

void QvDCPresentBoxTab::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCTabContents::onNodeLoaded(node, loader);
    // The ids 0 and 1 must match the order of the pages in _updateTabContents and of the marks in
    // _updateCountMark.
    addTabMenu(QvTableUtil::getString("Dialog_Title_Inventory_1"), 0);
    addTabMenu(QvTableUtil::getString("Dialog_Title_Inventory_2"), 1);
    alignTabmenu();
    // The dialog holds its own reference to both pages, so a page survives while the other tab has
    // it detached.
    qvAssignRetained(_presents,
                     static_cast<QvUIPresentBoxPage*>(QvUILoader::load<QvUIPresentBox>(QvUIPresentBox::kLayoutFile)));
    qvAssignRetained(_troops, static_cast<QvUIPresentBoxPage*>(
                                  QvUILoader::load<QvUIPresentBoxArmy>(QvUIPresentBoxArmy::kLayoutFile)));
    for (QvUIPresentBoxPage* page : {_presents, _troops}) {
        if (page != nullptr) page->ignoreAnchorPointForPosition(true);
    }
    scheduleUpdate();
}

void QvDCPresentBoxTab::onTabSelected(int tab) {
    _updateTabContents(tab);
    _shownPage = tab;
}

// Swaps the attached page. The parent checks keep a page from being added twice or removed when it
// is not attached, so selecting the same tab again just refreshes it.
void QvDCPresentBoxTab::_updateTabContents(int tab) {
    QvUIPresentBoxPage* pages[] = {_presents, _troops};
    for (int i = 0; i < 2; ++i) {
        if (pages[i] == nullptr) continue;
        if (i == tab) {
            if (pages[i]->getParent() == nullptr) addChild(pages[i]);
        } else if (pages[i]->getParent() != nullptr) {
            pages[i]->removeFromParentAndCleanup(false);
        }
    }
    // Must be set before updateBox, which asks for the page by this index.
    _shownPage = tab;
    updateBox();
    _rearrange = true;
}

void QvDCPresentBoxTab::updateBox() {
    if (QvUIPresentBoxPage* page = getPage(_shownPage)) {
        page->updateBox();
    }
}

// Counts come straight from the gift lists, so the mark of the tab not on show is right as well.
void QvDCPresentBoxTab::_updateCountMark() {
    setTabCountMark(0, static_cast<int>(social()->getGiftList().size()));
    setTabCountMark(1, static_cast<int>(social()->getTroopGiftList().size()));
}

// The marks are polled on each update and need no notification. Touch priority waits for the flag,
// so several rebuilds between two updates cost one pass, made after all their rows are in place.
void QvDCPresentBoxTab::update(float) {
    _updateCountMark();
    if (_rearrange) {
        qvsocial::arrangeTouchPriority(this);
        _rearrange = false;
    }
}

void QvDCPresentBoxTab::_onPresentBoxListChanged(eng::Object*) { _rearrange = true; }

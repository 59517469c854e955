/*
 * Keeps the main screen's counters, bars, badges and buttons in step with the game state. The
 * layout loader binds named nodes into arrays by way of two tables; entering the screen then
 * subscribes to change notifications, wires the buttons and fills the display. From there a change
 * notification leads to a refresh method that reads the state again, while a timer repeats the
 * lines that depend on the clock. A refresh that finds no registry or no bound node leaves that
 * part of the display as it is. Leaving the screen ends the subscriptions and the timer.
 */
#include "scenes/flow/QvHUD.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "base/buildings/QvHUDBottomMenu.h"
#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvAchievementInfo.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSimpleDefenseInfo.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIBadge_Count.h"
#include "world/actions/QvNumberAnimation.h"
#include "world/map/QvWorldNotifications.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvRenderUtil.h"

// A row with a notification posts it, a row with a dialog opens that dialog, and a row with
// neither opens the shop on its tab: btnGem on 0, btnBuilder on 1, btnShield on 5. Rows that do
// not use the tab carry -1. A row's index is also the button's index in _buttons.
const QvHUD::ButtonAction QvHUD::kButtons[QvHUD::kButtonCount] = {
    {"btnShop", "onShopButtonClicked", -1},
    {"btnBattle", "onCombatButtonClicked", -1},
    {"btnFriend", "onFriendButtonClicked", -1},
    {"btnGem", nullptr, 0},
    {"btnBuilder", nullptr, 1},
    {"btnShield", nullptr, 5},
    {"btnGift", "onPresentBoxButtonClicked", -1},
    {"btnOption", "onOptionButtonClicked", -1},
    {"btnArchive", "onClick_Achievement", -1},
    {"btnCrown", "onCrownButtonClicked", -1},
    {"btnEvent", nullptr, -1, "UI/QvDCEvent.ccbi", "Dialog_Title_Event"},
    {"btnClan", "onClanButtonClicked", -1},
};
static_assert(sizeof(QvHUD::kButtons) / sizeof(QvHUD::kButtons[0]) == QvHUD::kButtonCount, "one slot per button");

namespace {

// Lets the slot table check a node's type at run time. A null node fails the cast and so counts as
// the wrong kind.
template <class T>
bool kindOf(eng::Node* node) {
    return dynamic_cast<T*>(node) != nullptr;
}

}  // namespace

// The loader stores a node under its row's index and the refresh methods read it by Slot value, so
// the rows must stand in the order of the Slot enum. A new slot needs its row at the matching
// place, or nodes land under another slot's name. The second column refuses a layout node of an
// unexpected type.
const QvHUD::SlotSpec QvHUD::kSlots[kSlotCount] = {
    {"textGold", kindOf<eng::LabelBMFont>},
    {"textMana", kindOf<eng::LabelBMFont>},
    {"textMaxGold", kindOf<eng::LabelBMFont>},
    {"textMaxMana", kindOf<eng::LabelBMFont>},
    {"kMaxGoldBG", kindOf<eng::Scale9Sprite>},
    {"kMaxManaBG", kindOf<eng::Scale9Sprite>},
    {"kGoldIcon", kindOf<eng::Sprite>},
    {"kManaIcon", kindOf<eng::Sprite>},
    {"kGoldBar", kindOf<QvProgressBar>},
    {"kManaBar", kindOf<QvProgressBar>},
    {"textShield", kindOf<eng::LabelBMFont>},
    {"textWorker", kindOf<eng::LabelBMFont>},
    {"textGem", kindOf<eng::LabelBMFont>},
    {"kBottomBar", kindOf<eng::Layer>},
    {"kDiamondLayer", kindOf<eng::Layer>},
    {"kShieldLayer", kindOf<eng::Layer>},
    {"kWorkerLayer", kindOf<eng::Layer>},
    {"kTLLayer", kindOf<eng::Layer>},
    {"kTRLayer", kindOf<eng::Layer>},
    {"kTCLayer", kindOf<eng::Layer>},
    {"textNick", kindOf<eng::LabelTTF>},
    {"textNickBG", kindOf<eng::LabelTTF>},
    {"textExp", kindOf<eng::LabelBMFont>},
    {"textLevel", kindOf<eng::LabelBMFont>},
    {"textCrown", kindOf<eng::LabelBMFont>},
    {"kExpBar", kindOf<QvProgressBar>},
    {"kLevelIcon", kindOf<eng::Sprite>},
    {"textLog", kindOf<eng::LabelBMFont>},
    {"textWatch", kindOf<eng::LabelBMFont>},
    {"textPresentCount", kindOf<eng::LabelBMFont>},
    {"notiPresent", kindOf<eng::Node>},
    {"textCombatRecordCount", kindOf<eng::LabelBMFont>},
    {"notiCombatRecord", kindOf<eng::Node>},
    {"textAchievementCount", kindOf<eng::LabelBMFont>},
    {"notiAchievement", kindOf<eng::Node>},
    {"kNotiClanBoard", kindOf<QvUIBadge_Count>},
    {"textEventCount", kindOf<eng::LabelBMFont>},
    {"notiEvent", kindOf<eng::Node>},
    {"kEventTag_Combat", kindOf<QvUIEventTag>},
    {"textEvent", kindOf<eng::LabelBMFont>},
    {"kEventTag_BuyGemBonus", kindOf<QvUIEventTag>},
    {"kEventTag_ShopGemSale", kindOf<QvUIEventTag>},
    {"kHudBottomMenu", kindOf<QvHUDBottomMenu>},
    {"btn_cn_ejk", kindOf<QvButton>},
};

namespace {

// Asks whether the registry exists before touching it, so a refresh that arrives when it is gone
// gets null and does nothing.
QvGameData* gameData() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
}

// The integer a counter label shows, its group spaces removed.
int shownNumber(const eng::LabelBMFont* label) {
    // Reads "12 500" as 12500. An empty label or one without leading digits gives 0, so a first
    // count starts from there.
    std::string digits = label->getString();
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

// Both scales are absolute, so the icon ends at 1.0 whatever scale it had when the pulse began.
void pulse(eng::Node* icon) {
    if (icon != nullptr) {
        icon->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.3f), eng::ScaleTo::create(0.3f, 1.0f)}));
    }
}

// The tag lets a new fill replace the one still running without stopping the bar's other actions.
// Two fills at once would both set the percentage and pull the bar between two targets.
void moveBar(eng::Node* bar, float percent) {
    if (bar == nullptr) {
        return;
    }
    bar->stopActionByTag(QvHUD::kBarActionTag);
    eng::Action* fill = QvProgressBarAnimation::create(QvHUD::kBarTime, percent);
    fill->setTag(QvHUD::kBarActionTag);
    bar->runAction(fill);
}

// The string-table text of the id; false (and the line left undone) when the
// tables or the id are missing.
bool tableString(const std::string& id, std::string& text) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r == nullptr || r->table == nullptr || !r->table->isExistString(id)) {
        return false;
    }
    // Copied into the text's own room where the language has the text.
    const std::string* found = r->gameData != nullptr ? r->table->findString(id, r->gameData->getLanguage()) : nullptr;
    if (found != nullptr) {
        text.assign(*found);
    } else {
        // With no text for the current language, or no game data to name a language, the general
        // lookup by id decides.
        text = QvTableUtil::getString(id);
    }
    return true;
}

// Starts from the number on display, not from the last target. If a count from 100 to 200 is
// interrupted at 150 by a new value of 300, it goes on from 150 without a jump.
void countTo(eng::LabelBMFont* label, int to) {
    label->stopAllActions();
    label->runAction(QvNumberAnimation::create(QvHUD::kCountTime, shownNumber(label), to));
}

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again. The pattern must not be empty, since an empty one matches at every
// position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// Gives back the references taken when the slots and buttons were bound. The four "new" marks are
// not part of this, as they are held without a reference.
QvHUD::~QvHUD() {
    for (eng::Node*& slot : _slots) {
        qvAssignRetained(slot, nullptr);
    }
    for (QvButton*& button : _buttons) {
        qvAssignRetained(button, nullptr);
    }
}

// Tries the buttons, then the typed slots, then the "new" marks. The result tells the loader
// whether the member was taken; a name that is in none of the lists, or a target other than this
// object, gives false.
bool QvHUD::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    for (int i = 0; i < kButtonCount; ++i) {
        if (name == kButtons[i].member) {
            return qvBindMember(_buttons[i], node);
        }
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (name == kSlots[i].name) {
            // A node of the wrong type is turned away before anything is stored, so the slot keeps
            // what it held.
            if (node == nullptr || !kSlots[i].accepts(node)) {
                return false;
            }
            qvAssignRetained(_slots[i], node);
            return true;
        }
    }
    // The marks are plain pointers that take any node type, and the two arrays run in parallel, so
    // a new mark needs an entry at the same position in both. A null node is stored too, but
    // reported as not taken.
    eng::Node** marks[] = {&_userRankingNew, &_achievementNew, &_shopNew, &_combatNew};
    const char* markNames[] = {"notiNewUserRanking", "notiNewAchievement", "notiNewShop", "notiNewCombat"};
    for (size_t i = 0; i < sizeof(marks) / sizeof(marks[0]); ++i) {
        if (name == markNames[i]) {
            *marks[i] = node;
            return node != nullptr;
        }
    }
    return false;
}

// Runs after the members are bound, which the marks and both button settings rely on. The friend
// button is hidden and the clan button shown here, whatever visibility the layout gave them.
void QvHUD::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    refreshNewMarks();
    if (eng::LabelBMFont* event = _label(kTextEvent)) {
        event->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
    if (QvButton* friends = getButton("btnFriend")) {
        friends->setVisible(false);
    }
    if (QvButton* clan = getButton("btnClan")) {
        clan->setVisible(true);
    }
}

// Only the two zoom controls are resolved by name. The buttons of kButtons get their callback in
// onEnterTransitionDidFinish.
eng::SEL_ControlHandler QvHUD::onResolveControlSelector(eng::Object* target, const std::string& name) {
    if (target != this) {
        return nullptr;
    }
    if (name == "onZoomInTest") {
        return eng_control_selector(QvHUD::onZoomInTest);
    }
    if (name == "onZoomOutTest") {
        return eng_control_selector(QvHUD::onZoomOutTest);
    }
    return nullptr;
}

eng::SEL_MenuHandler QvHUD::onResolveMenuItemSelector(eng::Object*, const std::string&) { return nullptr; }

void QvHUD::onZoomInTest(eng::Object*, unsigned) { _zoom(kZoomStep); }
void QvHUD::onZoomOutTest(eng::Object*, unsigned) { _zoom(-kZoomStep); }

void QvHUD::_zoom(float step) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    eng::Node* world = r != nullptr ? r->worldRender : nullptr;
    if (world == nullptr) {
        return;
    }
    const eng::Size win = eng::Director::get()->getWinSize();
    const float scale = world->getScale();
    // The window's centre is the fixed point of the zoom, and the target is the present scale plus
    // the step, so repeated presses add up by equal amounts.
    QvRenderUtil::doPinchZoom(1.0f, scale, scale + step, eng::Point(win.width / 2, win.height / 2),
                              world->getContentSize(), win, world);
}

QvHUDBottomMenu* QvHUD::getHUDBottomMenu() const { return dynamic_cast<QvHUDBottomMenu*>(_slots[kHudBottomMenu]); }

QvButton* QvHUD::getButton(const std::string& member) const {
    for (int i = 0; i < kButtonCount; ++i) {
        if (member == kButtons[i].member) {
            return _buttons[i];
        }
    }
    return nullptr;
}

// Looks through the slots, then the marks, then the buttons, so one call reaches whatever the
// layout has bound. An unknown name and a known but unbound one both give null.
eng::Node* QvHUD::getMember(const std::string& member) const {
    for (int i = 0; i < kSlotCount; ++i) {
        if (member == kSlots[i].name) {
            return _slots[i];
        }
    }
    if (member == "notiNewUserRanking") {
        return _userRankingNew;
    }
    if (member == "notiNewAchievement") {
        return _achievementNew;
    }
    if (member == "notiNewShop") {
        return _shopNew;
    }
    if (member == "notiNewCombat") {
        return _combatNew;
    }
    return getButton(member);
}

// Null for an unbound slot and also for one that holds another type, which is why callers test the
// result before use.
eng::LabelBMFont* QvHUD::_label(Slot slot) const { return dynamic_cast<eng::LabelBMFont*>(_slots[slot]); }

void QvHUD::_setVisible(Slot slot, bool visible) const {
    if (_slots[slot] != nullptr) {
        _slots[slot]->setVisible(visible);
    }
}

// The subscriptions come before the first refreshes, so a change posted during the set-up is not
// missed. The name is filled through refreshExp, and the "new" marks already were when the layout
// loaded.
void QvHUD::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    _setVisible(kTextLog, false);
    _setVisible(kTextWatch, false);
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // Drops the notification's payload: the refresh reads the current state itself, so several
    // changes in a row still end in the latest value.
    const auto on = [this, center](const char* name, void (QvHUD::*refresh)()) {
        center->addObserver(this, name, [this, refresh](eng::Object*) { (this->*refresh)(); });
    };
    on("onChange_EgoNick", &QvHUD::refreshNick);
    on("onChange_EgoResource", &QvHUD::refreshResources);
    on("onChange_MaxResource", &QvHUD::refreshResources);
    on("onChange_ShieldEndTime", &QvHUD::refreshShield);
    on("onChange_Gem", &QvHUD::refreshGem);
    on("onChange_Worker", &QvHUD::refreshWorkers);
    on("onChange_EgoExp", &QvHUD::refreshExp);
    on("onChange_EgoCrown", &QvHUD::refreshCrown);
    on("onGiftCountChanged", &QvHUD::refreshPresentBox);
    on("onChangedCombatRecordUnreadCount", &QvHUD::refreshCombatRecords);
    on("onAchievementComplete", &QvHUD::refreshAchievements);
    on("onChangeAchievementInfo", &QvHUD::refreshAchievements);
    on("onNewContentsChanged", &QvHUD::refreshNewMarks);
    on("onRefreshClanBoardUnreadCount", &QvHUD::refreshClanBoard);
    on("onChange_ClanInfo", &QvHUD::refreshClanBoard);
    center->addObserver(this, "printLog", [this](eng::Object* payload) {
        if (auto* log = dynamic_cast<MSG_printLog*>(payload); log != nullptr && _label(kTextLog) != nullptr) {
            _label(kTextLog)->setString(log->gettext());
        }
    });
    center->addObserver(this, "printWatch", [this](eng::Object* payload) {
        if (auto* watch = dynamic_cast<MSG_printWatch*>(payload); watch != nullptr && _label(kTextWatch) != nullptr) {
            _label(kTextWatch)->setString(watch->gettext());
        }
    });
    for (int i = 0; i < kButtonCount; ++i) {
        if (_buttons[i] != nullptr) {
            // All buttons share one handler, which tells them apart by the sender.
            _buttons[i]->m_pkCallbackTarget = this;
            _buttons[i]->m_pfnCallback = eng_callfuncN_selector(QvHUD::_onButton);
        }
    }
    // Done ahead of the refreshes, because _refreshResource measures the limit labels to size the
    // plates behind them.
    for (Slot slot : {kTextGold, kTextMana, kTextMaxGold, kTextMaxMana, kTextShield, kTextWorker, kTextGem, kTextCrown,
                      kTextExp, kTextLevel, kTextAchievementCount, kTextCombatRecordCount, kTextPresentCount}) {
        if (eng::LabelBMFont* label = _label(slot)) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    refreshResources();
    refreshShield();
    refreshGem();
    refreshWorkers();
    refreshExp();
    refreshCrown();
    refreshPresentBox();
    refreshAchievements();
    refreshEventLine();
    refreshClanBoard();
    // Listeners are told after the refreshes above, so they meet counters that are already filled.
    // The bottom bar's width, the event tags and the combat record badge are still to come at this
    // point.
    center->postNotification(QvSceneNotifications::kOnCreateMainHUD);
    widenBottomBar();
    schedule(eng_schedule_selector(QvHUD::_onTimeRefresh), kTimeRefreshInterval);
    const std::pair<Slot, int> tags[] = {{kEventTagCombat, 1}, {kEventTagBuyGemBonus, 4}, {kEventTagShopGemSale, -2}};
    for (const auto& [slot, type] : tags) {
        if (auto* tag = dynamic_cast<QvUIEventTag*>(_slots[slot])) {
            tag->setEventType(type);
        }
    }
    refreshCombatRecords();
    _setVisible(kBtnCnEjk, false);
}

// The observers hold a bare pointer to this object, so they must go when it leaves the screen; a
// later notification would otherwise call into it. Entering again registers them anew.
void QvHUD::onExit() {
    eng::Layer::onExit();
    eng::NotificationCenter::get()->removeAllObservers(this);
    unschedule(eng_schedule_selector(QvHUD::_onTimeRefresh));
}

// Unbound entries are skipped, so a null sender matches nothing. The order of the tests matters:
// the shop is what remains when a row has neither a notification nor a dialog.
void QvHUD::_onButton(eng::Object* sender) {
    for (int i = 0; i < kButtonCount; ++i) {
        if (_buttons[i] == nullptr || _buttons[i] != sender) {
            continue;
        }
        if (kButtons[i].notification != nullptr) {
            eng::NotificationCenter::get()->postNotification(kButtons[i].notification);
        } else if (kButtons[i].dialog != nullptr) {
            QvUIManager::createDialog<eng::Node>(kButtons[i].dialog, kButtons[i].dialogTitle);
        } else if (auto* shop = QvUIManager::createDialog<QvDCTabContents>("UI/QvDCShop.ccbi", "")) {
            shop->setCurTab(kButtons[i].shopTab);
        }
        return;
    }
}

// The shield's remaining time changes with the clock and without a notification, so it has to be
// polled. The event line is renewed on the same beat.
void QvHUD::_onTimeRefresh(float) {
    refreshShield();
    refreshEventLine();
}

void QvHUD::refreshResources() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    _refreshResource("HUD_GoldMax", data->getEgoGold(), data->getEgoMaxGold(), kTextGold, kTextMaxGold, kMaxGoldBG,
                     kGoldIcon, kGoldBar);
    _refreshResource("HUD_ManaMax", data->getEgoMana(), data->getEgoMaxMana(), kTextMana, kTextMaxMana, kMaxManaBG,
                     kManaIcon, kManaBar);
}

// Serves gold and mana alike; the slots passed in must all belong to the same resource. Each part
// checks its own node, so a layout without the bar or the plate still gets its numbers.
void QvHUD::_refreshResource(const std::string& limitSID, double amount, float limit, Slot text, Slot maxText,
                             Slot maxBG, Slot icon, Slot bar) {
    const int limitShown = static_cast<int>(limit);
    // The amount passes through float before it becomes an int, the type the limit already has.
    // Above 16 777 216 a float no longer holds every integer, so 16 777 217 is shown as 16 777
    // 216.
    const int amountShown = static_cast<int>(static_cast<float>(amount));
    eng::LabelBMFont* maxLabel = _label(maxText);
    std::string limitText;
    if (maxLabel != nullptr && tableString(limitSID, limitText)) {
        maxLabel->setString(replaceAll(limitText, "{num}", QvStringUtil::intToString(limitShown, true)));
    }
    if (eng::LabelBMFont* label = _label(text)) {
        // The comparison must come before countTo, which starts to change the label. An unchanged
        // amount, as when only the limit moved, gives no pulse.
        if (shownNumber(label) != amountShown) {
            pulse(_slots[icon]);
        }
        countTo(label, amountShown);
    }
    // A limit of 0 shows an empty bar rather than dividing by it.
    const float percent = limit > 0.0f ? static_cast<float>(amount) / limit * 100.0f : 0.0f;
    moveBar(dynamic_cast<QvProgressBar*>(_slots[bar]), percent);
    auto* background = dynamic_cast<eng::Scale9Sprite*>(_slots[maxBG]);
    if (maxLabel != nullptr && background != nullptr) {
        // A label 90 wide at x 500 gets a plate 100 wide at x 455. With the label anchored at its
        // right edge and the plate at its centre, that spans 405 to 505 and leaves 5 on each side.
        const float width = maxLabel->getContentSize().width * maxLabel->getScaleX() + 10.0f;
        background->setContentSize(eng::Size(width, background->getContentSize().height));
        background->setPositionX(maxLabel->getPositionX() - width / 2 + 5.0f);
    }
}

// Shows the time left while the shield holds and the "none" text afterwards. _shieldShown
// remembers that a running shield was seen, so the removal message is posted once, on the change,
// and not on each tick or for a player who had no shield.
void QvHUD::refreshShield() {
    QvGameData* data = gameData();
    eng::LabelBMFont* label = _label(kTextShield);
    if (data == nullptr) {
        return;
    }
    const uint32_t end = static_cast<uint32_t>(data->getShieldEndTime());
    const uint32_t now = data->getCurrentTimeSec();
    // An end time of 0 means no shield. The second test also keeps the unsigned subtraction from
    // wrapping: with the end at 1000, a clock of 940 shows 60 seconds, 1000 shows 0, and 1001
    // falls through to the expiry below.
    if (end != 0 && end >= now) {
        if (label != nullptr) {
            label->setString(QvTimeUtil::getDHMSTimeString(end - now));
        }
        _shieldShown = true;
        return;
    }
    if (std::string none; label != nullptr && tableString("None_Text", none)) {
        label->setString(none);
    }
    if (_shieldShown) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSystemMessage,
                                                         MSG_onSystemMessage::create("MSG_W_Shield_Remove"));
    }
    _shieldShown = false;
}

// Shows free workers over all workers: 5 in total with 2 at work reads "3/5". Both numbers are 8
// bits wide, so even "-128/-128" fits the buffer.
void QvHUD::refreshWorkers() {
    QvGameData* data = gameData();
    eng::LabelBMFont* label = _label(kTextWorker);
    if (data == nullptr || label == nullptr) {
        return;
    }
    const int8_t total = data->getTotalWorkerNum();
    const int8_t free = static_cast<int8_t>(total - data->getWorkingWorkerNum());
    char text[16];
    std::snprintf(text, sizeof(text), "%d/%d", free, total);
    label->setString(text);
}

void QvHUD::refreshGem() {
    QvGameData* data = gameData();
    if (eng::LabelBMFont* label = _label(kTextGem); data != nullptr && label != nullptr) {
        label->setString(QvStringUtil::intToString(data->getGem(), true));
    }
}

// Stretches the bottom bar on windows wider than the 1280 by 800 layout. At that shape or a
// narrower one the bar stays as it is.
void QvHUD::widenBottomBar() {
    eng::Node* bar = _slots[kBottomBar];
    const eng::Size win = eng::Director::get()->getWinSize();
    if (bar == nullptr || win.height <= 0.0f || bar->getContentSize().width <= 0.0f) {
        return;
    }
    if (win.width / 1280.0f <= win.height / 800.0f) {
        return;
    }
    // The width beyond 1.6 times the height, converted to layout units. A 1200 by 600 window has
    // 240 to spare at a scale of 0.75, which makes 320; a bar 1280 wide is then scaled by 1600 /
    // 1280 = 1.25.
    const float extra = (win.width - 1.6f * win.height) / (win.height / 800.0f);
    const float width = bar->getContentSize().width;
    bar->setScaleX(bar->getScaleX() * (extra + width) / width);
}

// The name is drawn by two labels, textNick and textNickBG, which must get the same text to stay
// aligned.
void QvHUD::refreshNick() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    for (Slot slot : {kTextNick, kTextNickBG}) {
        if (auto* label = dynamic_cast<eng::LabelTTF*>(_slots[slot])) {
            label->setString(data->getNick());
        }
    }
}

// Also redraws the name, and does so first, so the name appears even when the tables are missing.
// The level is derived from the total experience, not stored.
void QvHUD::refreshExp() {
    refreshNick();
    QvGameData* data = gameData();
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (data == nullptr || r == nullptr || r->table == nullptr) {
        return;
    }
    const int exp = data->getExp();
    const int16_t level = r->table->getLevelFromExp(exp);
    if (eng::LabelBMFont* label = _label(kTextLevel)) {
        label->setString(std::to_string(level));
    }
    const stExpTable* row = r->table->getExp(level);
    if (row == nullptr) {
        return;
    }
    // The label and the bar count from the level's own threshold. With 250 points, a threshold of
    // 200 and the next at 300, the label shows 50 and the bar fills to 50 percent.
    const int inLevel = exp - row->exp;
    if (eng::LabelBMFont* label = _label(kTextExp)) {
        if (shownNumber(label) != inLevel) {
            pulse(_slots[kLevelIcon]);
        }
        countTo(label, inLevel);
    }
    auto* bar = dynamic_cast<QvProgressBar*>(_slots[kExpBar]);
    if (bar == nullptr) {
        return;
    }
    if (const stExpTable* next = r->table->getExp(static_cast<int16_t>(level + 1))) {
        const int span = next->exp - row->exp;
        // Two rows of one threshold: a full bar rather than a division by 0.
        moveBar(bar, span > 0 ? static_cast<float>(inLevel) / static_cast<float>(span) * 100.0f : 100.0f);
    } else {
        // No next row means the highest level, shown as a full bar. A fill still running has to
        // stop first, or it would overwrite the 100 on its next step.
        bar->stopActionByTag(kBarActionTag);
        bar->setPercent(100.0f);
    }
}

void QvHUD::refreshCrown() {
    QvGameData* data = gameData();
    if (eng::LabelBMFont* label = _label(kTextCrown); data != nullptr && label != nullptr) {
        label->setString(QvStringUtil::intToString(data->getEgoCrown(), true));
    }
}

// The number is written even when it is 0; the badge around it is then hidden.
void QvHUD::refreshPresentBox() {
    QvGameData* data = gameData();
    const QvSocialFriendInfo* friends = data != nullptr ? data->getSocialFriendInfo() : nullptr;
    if (friends == nullptr) {
        return;
    }
    const int count = friends->getInboxSize();
    if (eng::LabelBMFont* label = _label(kTextPresentCount)) {
        label->setString(std::to_string(count));
    }
    _setVisible(kNotiPresent, count > 0);
}

void QvHUD::refreshCombatRecords() {
    QvGameData* data = gameData();
    const QvSimpleDefenseInfo* defences = data != nullptr ? data->getSimpleDefenseInfo() : nullptr;
    if (defences == nullptr) {
        return;
    }
    const int count = defences->getUnreadRecord();
    if (eng::LabelBMFont* label = _label(kTextCombatRecordCount)) {
        label->setString(std::to_string(count));
    }
    _setVisible(kNotiCombatRecord, count > 0);
}

// The badge counts achievements, not levels: an entry counts once if it is complete and has a
// further level to reach.
void QvHUD::refreshAchievements() {
    QvGameData* data = gameData();
    const QvAchievementInfo* info = data != nullptr ? data->getAchievementInfo() : nullptr;
    if (info == nullptr) {
        return;
    }
    int count = 0;
    for (const auto& [aid, level] : info->getAchievementMap()) {
        if (!info->isMaximumLevel(aid) && info->isComplete(aid)) {
            ++count;
        }
    }
    // Only the badge is hidden at 0, so the label keeps its old number until the next count above
    // 0 replaces it.
    if (count == 0) {
        _setVisible(kNotiAchievement, false);
        return;
    }
    _setVisible(kNotiAchievement, true);
    if (eng::LabelBMFont* label = _label(kTextAchievementCount)) {
        label->setString(std::to_string(count));
    }
}

void QvHUD::refreshEventLine() {
    QvGameData* data = gameData();
    eng::LabelBMFont* label = _label(kTextEvent);
    // The text is built in a member because this runs on the timer: its buffer is kept from call
    // to call and can be reused.
    std::string& text = _eventText;
    if (data == nullptr || label == nullptr || !tableString("Event_Ing", text)) {
        return;
    }
    // Replaces the first placeholder only; 5 is the length of "{num}". A text without the
    // placeholder is shown unchanged.
    if (const size_t at = text.find("{num}"); at != std::string::npos) {
        text.replace(at, 5, std::to_string(data->getEventActivatedNum()));
    }
    label->setString(text);
}

// A player who is in a clan now, while the last noted state was 0, gets an exclamation mark.
// Otherwise the badge gets the number of board messages counted from the last one read.
void QvHUD::refreshClanBoard() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    auto* badge = dynamic_cast<QvUIBadge_Count*>(_slots[kNotiClanBoard]);
    if (r == nullptr || r->gameData == nullptr || r->newContentsController == nullptr || badge == nullptr) {
        return;
    }
    const QvClanInfo* clan = r->gameData->getClanInfo();
    if (r->newContentsController->getLastClanState() == 0 && clan->getEgoJoinState() != 0) {
        badge->setExclamation(true);
    } else {
        badge->setCount(clan->getMessageCountFromSN(r->newContentsController->getLastReadClanBoardSN()));
    }
}

// Called on loading and again on each onNewContentsChanged. Without the contents controller the
// marks keep their present visibility.
void QvHUD::refreshNewMarks() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvNewContentsController* contents = r != nullptr ? r->newContentsController : nullptr;
    if (contents == nullptr) {
        return;
    }
    if (_achievementNew != nullptr) {
        _achievementNew->setVisible(contents->isNewAchievement());
    }
    if (_userRankingNew != nullptr) {
        _userRankingNew->setVisible(contents->isNewUserRanking());
    }
    if (_combatNew != nullptr) {
        _combatNew->setVisible(contents->isNewCombat());
    }
    if (_shopNew != nullptr) {
        // The controller fills a set of unread shop items, of which only the emptiness matters
        // here: one unread item is enough to show the mark.
        std::set<int> unread;
        contents->getUnreadShopItem(unread);
        _shopNew->setVisible(!unread.empty());
    }
}

/*
 * Keeps the labels, bars and buttons of the main HUD in step with the game data. Nodes arrive by
 * name through onAssignLayoutMember and are filed in two arrays that share their indexes with the
 * name tables. Once the enter transition is over, observers and button callbacks are attached, and
 * from then on a change notification leads to a refresh that reads the game data afresh. The
 * shield also has a timer, since its time left changes with the clock alone. Nodes that were not
 * bound are skipped by the refreshes.
 */
#include "QvHUD.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "EngAction.h"
#include "EngDirector.h"
#include "EngNotificationCenter.h"
#include "QvBindMember.h"
#include "QvButton.h"
#include "QvCoreNotifications.h"
#include "QvDCTabContents.h"
#include "QvNumberAnimation.h"
#include "QvProgressBar.h"
#include "QvRetained.h"
#include "QvSharedInstanceManager.h"
#include "QvUIManager.h"
#include "state/QvGameData.h"
#include "state/QvSystemMessagePayload.h"
#include "text/QvFixedStringUtil.h"
#include "text/QvStringUtil.h"
#include "text/QvTimeUtil.h"

// A row with a notification posts it when pressed. A row with null there opens the shop on the tab
// in its third field, so the -1 of the other rows is never used. The row's index is also the
// button's index in _buttons.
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
    {"btnClan", "onClanButtonClicked", -1},
};
static_assert(sizeof(QvHUD::kButtons) / sizeof(QvHUD::kButtons[0]) == QvHUD::kButtonCount, "one slot per button");

// The order must follow the Slot values: a node bound under the name at index i is later read as
// _slots[i], so two swapped names would send one value to the other's label.
const char* const QvHUD::kSlotNames[kSlotCount] = {
    "textGold", "textMana", "textMaxGold", "textMaxMana", "kGoldIcon", "kManaIcon",
    "kGoldBar", "kManaBar", "textShield",  "textWorker",  "textGem",   "kBottomBar",
};

namespace {

// Asks isInstanciated first, so that a refresh without shared instances gets null and does
// nothing.
QvGameData* gameData() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
}

// The integer a counter label shows, its group spaces removed.
int shownNumber(const eng::LabelBMFont* label) {
    // Reads the number back from its grouped text: "12 500" gives 12500, and text that does not
    // start with a number gives 0.
    std::string digits = label->getString();
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

void pulse(eng::Node* icon) {
    if (icon != nullptr) {
        icon->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.3f), eng::ScaleTo::create(0.3f, 1.0f)}));
    }
}

void moveBar(eng::Node* bar, float percent) {
    if (bar == nullptr) {
        return;
    }
    // The earlier fill is found by its tag and stopped, or two animations would drive the bar at
    // once when amounts change within kBarTime.
    bar->stopActionByTag(QvHUD::kBarActionTag);
    eng::Action* fill = QvProgressBarAnimation::create(QvHUD::kBarTime, percent);
    fill->setTag(QvHUD::kBarActionTag);
    bar->runAction(fill);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, since it would match at each position and
    // the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

QvHUD::~QvHUD() {
    for (eng::Node*& slot : _slots) {
        qvAssignRetained(slot, nullptr);
    }
    for (QvButton*& button : _buttons) {
        qvAssignRetained(button, nullptr);
    }
}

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
        if (name == kSlotNames[i]) {
            return qvBindMember(_slots[i], node);
        }
    }
    return false;
}

QvButton* QvHUD::getButton(const std::string& member) const {
    for (int i = 0; i < kButtonCount; ++i) {
        if (member == kButtons[i].member) {
            return _buttons[i];
        }
    }
    return nullptr;
}

// Slot names are tried first, then button names; an unknown name gives null just like one whose
// node was not bound.
eng::Node* QvHUD::getMember(const std::string& member) const {
    for (int i = 0; i < kSlotCount; ++i) {
        if (member == kSlotNames[i]) {
            return _slots[i];
        }
    }
    return getButton(member);
}

// The cast gives null for an empty slot as well as for a node of another class, so callers need
// one test for both.
eng::LabelBMFont* QvHUD::_label(Slot slot) const { return dynamic_cast<eng::LabelBMFont*>(_slots[slot]); }

void QvHUD::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // Amount and limit share one refresh because the bar's fill depends on both.
    for (const char* name : {"onChange_EgoResource", "onChange_MaxResource"}) {
        center->addObserver(this, name, [this](eng::Object*) { refreshResources(); });
    }
    center->addObserver(this, "onChange_ShieldEndTime", [this](eng::Object*) { refreshShield(); });
    center->addObserver(this, "onChange_Gem", [this](eng::Object*) { refreshGem(); });
    center->addObserver(this, "onChange_Worker", [this](eng::Object*) { refreshWorkers(); });
    for (int i = 0; i < kButtonCount; ++i) {
        if (_buttons[i] != nullptr) {
            _buttons[i]->m_pkCallbackTarget = this;
            _buttons[i]->m_pfnCallback = eng_callfuncN_selector(QvHUD::_onButton);
        }
    }
    if (QvButton* friends = getButton("btnFriend")) {
        friends->setVisible(false);
    }
    // The observers only report later changes, so the current values are filled in here once.
    refreshResources();
    refreshShield();
    refreshGem();
    refreshWorkers();
    center->postNotification("onCreateMainHUD");
    widenBottomBar();
    schedule(eng_schedule_selector(QvHUD::_onTimeRefresh), kTimeRefreshInterval);
}

void QvHUD::onExit() {
    eng::Layer::onExit();
    // The observers capture this, so a notification posted after the HUD is gone would otherwise
    // call into a dead object.
    eng::NotificationCenter::get()->removeAllObservers(this);
    unschedule(eng_schedule_selector(QvHUD::_onTimeRefresh));
}

void QvHUD::_onButton(eng::Object* sender) {
    for (int i = 0; i < kButtonCount; ++i) {
        // The null test comes first because a null sender would otherwise match the first unbound
        // button.
        if (_buttons[i] == nullptr || _buttons[i] != sender) {
            continue;
        }
        if (kButtons[i].notification != nullptr) {
            eng::NotificationCenter::get()->postNotification(kButtons[i].notification);
        } else if (auto* shop = QvUIManager::createDialog<QvDCTabContents>("UI/QvDCShop.ccbi", "")) {
            shop->setCurTab(kButtons[i].shopTab);
        }
        return;
    }
}

void QvHUD::_onTimeRefresh(float) { refreshShield(); }

void QvHUD::refreshResources() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    _refreshResource("HUD_GoldMax", data->getEgoGold(), data->getEgoMaxGold(), kTextGold, kTextMaxGold, kGoldIcon,
                     kGoldBar);
    _refreshResource("HUD_ManaMax", data->getEgoMana(), data->getEgoMaxMana(), kTextMana, kTextMaxMana, kManaIcon,
                     kManaBar);
}

void QvHUD::_refreshResource(const std::string& limitSID, double amount, float limit, Slot text, Slot maxText,
                             Slot icon, Slot bar) {
    const int limitShown = static_cast<int>(limit);
    // The amount passes through float, as it does for the bar, and then loses its fraction: 99.7
    // shows as 99, and 16777217 as 16777216.
    const int amountShown = static_cast<int>(static_cast<float>(amount));
    if (eng::LabelBMFont* maxLabel = _label(maxText)) {
        maxLabel->setString(
            replaceAll(QvFixedStringUtil::getString(limitSID), "{num}", QvStringUtil::intToString(limitShown, true)));
    }
    if (eng::LabelBMFont* label = _label(text)) {
        // Counting starts from the number the label shows now, so a refresh during a running count
        // goes on from there. The icon stays still when that number already equals the amount, as
        // when only the limit changed.
        const int shown = shownNumber(label);
        if (shown != amountShown) {
            pulse(_slots[icon]);
        }
        // The running count has to stop first, or both would write to the label.
        label->stopAllActions();
        label->runAction(QvNumberAnimation::create(kCountTime, shown, amountShown));
    }
    // A limit of 0 shows an empty bar rather than dividing by it.
    const float percent = limit > 0.0f ? static_cast<float>(amount) / limit * 100.0f : 0.0f;
    // 2500 of 10000 gives 25 percent. The value is not capped here, so 12000 of 10000 passes 120.
    // A slot that holds no progress bar becomes null, which moveBar ignores.
    moveBar(dynamic_cast<QvProgressBar*>(_slots[bar]), percent);
}

void QvHUD::refreshShield() {
    QvGameData* data = gameData();
    eng::LabelBMFont* label = _label(kTextShield);
    if (data == nullptr) {
        return;
    }
    const uint32_t end = static_cast<uint32_t>(data->getShieldEndTime());
    const uint32_t now = data->getCurrentTimeSec();
    // An end of 0 stands for no shield. In the very second of the end the shield still counts as
    // running, with 0 seconds left.
    if (end != 0 && end >= now) {
        if (label != nullptr) {
            label->setString(QvTimeUtil::getDHMSTimeString(end - now));
        }
        _shieldShown = true;
        return;
    }
    if (label != nullptr) {
        label->setString(QvFixedStringUtil::getString("None_Text"));
    }
    // The message goes out on the change from running to over; the flag is cleared right after, so
    // later timer ticks stay silent.
    if (_shieldShown) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSystemMessage,
                                                         MSG_onSystemMessage::create("MSG_W_Shield_Remove"));
    }
    _shieldShown = false;
}

void QvHUD::refreshWorkers() {
    QvGameData* data = gameData();
    eng::LabelBMFont* label = _label(kTextWorker);
    if (data == nullptr || label == nullptr) {
        return;
    }
    const int8_t total = data->getTotalWorkerNum();
    const int8_t free = static_cast<int8_t>(total - data->getWorkingWorkerNum());
    // Five workers with two busy show as "3/5". An int8_t takes at most four characters, so the
    // longest text, "-128/-128", fits with its terminator.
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

void QvHUD::widenBottomBar() {
    eng::Node* bar = _slots[kBottomBar];
    const eng::Size win = eng::Director::get()->getWinSize();
    // Height and bar width are divisors below, so neither may be zero.
    if (bar == nullptr || win.height <= 0.0f || bar->getContentSize().width <= 0.0f) {
        return;
    }
    // Screens no wider than 1280 to 800, a ratio of 1.6, keep the bar as laid out.
    if (win.width / 1280.0f <= win.height / 800.0f) {
        return;
    }
    // The surplus over 1.6 times the height, converted to units of an 800 high layout. A window of
    // 1000 by 500 has 200 to spare, and divided by 0.625 that is 320.
    const float extra = (win.width - 1.6f * win.height) / (win.height / 800.0f);
    const float width = bar->getContentSize().width;
    // With that 320, a bar 1280 wide is stretched by 1600 / 1280 = 1.25, on top of the scale it
    // already has.
    bar->setScaleX(bar->getScaleX() * (extra + width) / width);
}

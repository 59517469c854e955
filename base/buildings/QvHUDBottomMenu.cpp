/*
 * Shows the row of action buttons for the selected building and turns clicks into notifications or
 * dialogs. A select or unselect notification reaches setBuildingGameData, which has updateUI
 * choose, price and place the buttons and then slides them in or out. A click goes through
 * onButtonClicked to _act, which posts the action at once or opens a dialog that carries the bid
 * until its confirm callback posts it. The handlers share _bid, where -1 means no building, and
 * _shown, the visible part of _layout. Nothing here changes a building; the menu just reads the
 * game data.
 */
#include "base/buildings/QvHUDBottomMenu.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseUI.h"
#include "ui/widgets/QvPriceColor.h"

#include "base/info/QvDCInfoBuilding.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/training/QvDCResearch.h"
#include "base/training/QvDCSpellCreate.h"
#include "base/training/QvDCTroopCreate.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "world/actions/QvActionNodeFadeOut.h"

#include <cmath>
#include <cstdint>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

const eng::Color3B kPayable = qvPriceColor(true);
const eng::Color3B kTooDear = qvPriceColor(false);

// Member names by button id, in layout order after them.
const char* const kMembers[QvHUDBottomMenu::kButtonCount] = {
    "btnBoost",     "btnRemoveGold",  "btnRemoveMana",  "btnUpgradeGold", "btnUpgradeMana", "btnCancel",
    "btnGuildInfo", "btnHarvestGold", "btnHarvestMana", "btnQuickFinish", "btnInfo",        "btnTroopRequest",
    "btnResearch",  "btnSell",        "btnSpell",       "btnTrain"};
// Order of the buttons from left to right, which differs from the id order. Hidden buttons leave
// no gap, because updateUI places just the visible ones.
const int kLayoutOrder[QvHUDBottomMenu::kButtonCount] = {
    QvHUDBottomMenu::kInfo,        QvHUDBottomMenu::kBoost,        QvHUDBottomMenu::kUpgradeGold,
    QvHUDBottomMenu::kUpgradeMana, QvHUDBottomMenu::kCancel,       QvHUDBottomMenu::kQuickFinish,
    QvHUDBottomMenu::kHarvestGold, QvHUDBottomMenu::kHarvestMana,  QvHUDBottomMenu::kTrain,
    QvHUDBottomMenu::kResearch,    QvHUDBottomMenu::kTroopRequest, QvHUDBottomMenu::kSpell,
    QvHUDBottomMenu::kRemoveGold,  QvHUDBottomMenu::kRemoveMana,   QvHUDBottomMenu::kGuildInfo,
    QvHUDBottomMenu::kSell};

// These ranges include both ends and do not overlap: type 15041 can be sold, while 15042 is
// already an obstacle.
bool isBuildingType(int type) { return type >= 1 && type <= 202; }
bool isObstacle(int type) { return type >= 15042 && type <= 17051; }
bool isSellable(int type) { return (type >= 14001 && type <= 15041) || (type >= 18000 && type <= 18150); }
// Types whose title carries no level.
bool titleWithoutLevel(int type) {
    return type == 60 || (type >= 18001 && type <= 18149) || (type >= 15043 && type <= 17050) ||
           (type >= 14002 && type <= 15040);
}

// The user data holds a small number, not an address. onNodeLoaded stores index plus one, so a
// button that was never set up reads as 0 and matches no id.
int buttonId(const eng::Node* button) { return static_cast<int>(reinterpret_cast<intptr_t>(button->getUserData())); }
int16_t userBid(const eng::Node* node) { return static_cast<int16_t>(reinterpret_cast<intptr_t>(node->getUserData())); }
// Dialogs carry the bid in their user data pointer. Going through intptr_t on both ways keeps the
// sign and the value, and nothing has to be freed.
void setUserBid(eng::Node* node, int16_t bid) {
    node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(bid)));
}

void postBuilding(const char* name, int bid) {
    eng::NotificationCenter::get()->postNotification(name, qvCreateBuildingActionPayload(name, bid));
}

void setFirstInfo(QvButton* button, int value, bool red) {
    button->setString1(std::to_string(value), red ? kTooDear : kPayable);
}

// Event prices: kind 2 rounds and may reach 0; kinds 6 and 11 truncate, at least 1.
int rounded(int price, float share) {
    // Price 250 with a share of 0.25 gives 187.5, which becomes 188 here and 187 in the truncating
    // version. Price 1 with a share of 0.75 becomes 0 here, so an upgrade can be free during an
    // event.
    const int value = static_cast<int>(std::floor(static_cast<float>(price) * (1.0f - share) + 0.5f));
    return value < 0 ? 0 : value;
}
int truncatedAtLeastOne(int price, float share) {
    // Price 1 with a share of 0.75 gives 0.25, truncated to 0 and raised to 1, so a gem price
    // under an event never drops to nothing.
    const int value = static_cast<int>(std::floor(static_cast<float>(price) * (1.0f - share)));
    return value < 1 ? 1 : value;
}

using M = QvHUDBottomMenu;
// Converts a handler of this class to the selector type addObserver takes. This holds because the
// handler is registered together with the menu itself as the target.
auto h(void (M::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

}  // namespace

// Assigning null through qvAssignRetained gives up the references the menu holds on its bound
// nodes.
QvHUDBottomMenu::~QvHUDBottomMenu() {
    for (QvButton*& button : _buttons) {
        qvAssignRetained(button, nullptr);
    }
    qvAssignRetained(_textTitle, nullptr);
}

// Binds the nodes of the layout file to members by name. The index in kMembers is also the index
// in _buttons, so the name table must stay in id order. False means the name or the target is not
// this menu's.
bool QvHUDBottomMenu::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textTitle") return qvBindMember(_textTitle, node);
    for (int i = 0; i < kButtonCount; ++i) {
        if (name == kMembers[i]) return qvBindMember(_buttons[i], node);
    }
    return false;
}

// Runs once the members are bound. Buttons missing from the layout file stay null and are skipped
// here, so _layout holds no null and the later loops need no test.
void QvHUDBottomMenu::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (int i = 0; i < kButtonCount; ++i) {
        if (QvButton* button = _buttons[i]) {
            button->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
            button->m_pkCallbackTarget = this;
            button->m_pfnCallback = eng_callfuncN_selector(QvHUDBottomMenu::onButtonClicked);
        }
    }
    // Filled once; a second call would otherwise list each button twice and updateUI would place
    // it twice.
    if (_layout.empty()) {
        for (int id : kLayoutOrder) {
            if (QvButton* button = _button(id)) {
                _layout.push_back(button);
            }
        }
    }
    // The numbers are the event kinds the price methods ask for: 2 in upgradePrice, 6 in
    // boostPrice and 11 in quickFinishPrice. Tag and price have to change together.
    const std::pair<int, int> tags[] = {{kUpgradeGold, 2}, {kUpgradeMana, 2}, {kBoost, 6}, {kQuickFinish, 11}};
    for (const auto& tag : tags) {
        if (QvButton* button = _button(tag.first)) {
            for (eng::Node* child : button->getChildren()) {
                if (auto* eventTag = dynamic_cast<QvUIEventTag*>(child)) {
                    eventTag->setEventType(tag.second);
                }
            }
        }
    }
    if (_textTitle != nullptr) {
        _textTitle->setXAdvanceOffset(-8);
    }
}

void QvHUDBottomMenu::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&M::_onSelect), qvbase::kOnSelectBuilding);
    center->addObserver(this, h(&M::_onUnselect), qvbase::kOnUnselectBuilding);
    center->addObserver(this, h(&M::_onChangeBuilding), qvbase::kOnChange_Building);
    // Starts without a selection. When _bid is already -1 this hides buttons and title at once,
    // with no closing animation.
    setBuildingGameData(-1);
}

// Leaving the scene with a building still selected does not pass through endAnimation, so the
// one-second timer has to be stopped here as well as the observers removed.
void QvHUDBottomMenu::onExit() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvHUDBottomMenu::onUpdateTimer), this);
    eng::Layer::onExit();
}

void QvHUDBottomMenu::_onSelect(eng::Object* payload) {
    if (auto* selected = dynamic_cast<QvBuildingIDPayload*>(payload)) {
        setBuildingGameData(static_cast<int16_t>(selected->getbid()));
    }
}

void QvHUDBottomMenu::_onUnselect(eng::Object*) { setBuildingGameData(-1); }

// Refreshes the menu when the building on show changes, without replaying the animation. Changes
// to other buildings are ignored.
void QvHUDBottomMenu::_onChangeBuilding(eng::Object* payload) {
    auto* changed = dynamic_cast<QvBuildingIDPayload*>(payload);
    if (changed != nullptr && changed->getbid() == _bid) {
        updateUI();
    }
}

// Entry point for each change of selection. A bid that no building has is treated like an
// unselect.
void QvHUDBottomMenu::setBuildingGameData(int16_t bid) {
    const QvBuilding* building = bid >= 0 ? gameData()->findBuildingConst(bid) : nullptr;
    if (building != nullptr) {
        // A damaged building animates in with no button.
        _bid = building->isFullHP() ? bid : -1;
        // updateUI has to come first: it fills _shown and sets the x positions that startAnimation
        // works from.
        updateUI();
        startAnimation();
        return;
    }
    // Coming from a shown building the row slides out; with nothing shown before, everything is
    // just hidden.
    if (_bid != -1) {
        endAnimation();
    } else {
        for (QvButton* button : _layout) {
            button->setVisible(false);
        }
        if (_textTitle != nullptr) {
            _textTitle->setVisible(false);
        }
    }
    // Keeps the bid as given, even one without a building. The other methods therefore look the
    // building up again and do not rely on _bid alone.
    _bid = bid;
}

// Rebuilds the row from nothing: hides all buttons, then lets updateButton decide on each. The
// title is handled before the early return, so that it also disappears when the building has gone.
void QvHUDBottomMenu::updateUI() {
    _shown.clear();
    for (QvButton* button : _layout) {
        button->setVisible(false);
    }
    setTitleText();
    if (_bid < 0 || gameData()->findBuildingConst(_bid) == nullptr) {
        return;
    }
    for (QvButton* button : _layout) {
        if (updateButton(button)) {
            _shown.push_back(button);
        }
    }
    const eng::Size size = getContentSize();
    const float n = static_cast<float>(_shown.size());
    // Centres the row: n buttons span n - 1 gaps. With a width of 1000 and a spacing of 100, three
    // buttons start at (1000 - 200) / 2 = 400 and stand at 400, 500 and 600.
    float x = (size.width - (kButtonSpacing * n - kButtonSpacing)) / 2.0f;
    for (QvButton* button : _shown) {
        button->setPosition(eng::Point(x, size.height / 2.0f));
        x += kButtonSpacing;
    }
}

// The cost of an upgrade is in the row of the next level. At the top level there is none and the
// price is 0. An event share of 0.25 turns 1000 into 750.
int QvHUDBottomMenu::upgradePrice(const QvBuilding& building, bool gold) const {
    const stBuildingTable* next = building.getNextBuildingTable();
    if (next == nullptr) {
        return 0;
    }
    const int price = gold ? next->build_gold : next->build_mana;
    const float share = gameData()->getEventValue(2);
    return share > 0.0f ? rounded(price, share) : price;
}

int QvHUDBottomMenu::quickFinishPrice(const QvBuilding& building) const {
    const stBuildingTable* next = building.getNextBuildingTable();
    if (next == nullptr) {
        return 0;
    }
    const int64_t now = gameData()->getCurrentTimeSec();
    // Signed 64-bit arithmetic lets a start later than the clock come out negative instead of
    // wrapping. With now 1000 and start 1100 the result is -100, which counts as 0 s spent, so the
    // full build time is priced.
    int64_t elapsed = now - static_cast<int64_t>(building.getUpgradeStart());
    if (elapsed < 0) {
        elapsed = 0;
    }
    // The price follows the time left: 156 s of build time with 100 s spent asks for the gems of
    // 56 s, and it falls as the timer refreshes the button.
    const int price = QvTableUtil::getGemFromSec(static_cast<int>(next->build_time_sec_ - elapsed));
    const float share = gameData()->getEventValue(11);
    return share > 0.0f ? truncatedAtLeastOne(price, share) : price;
}

// Reads the row of the current level, unlike the upgrade and quick-finish prices, which read the
// next one.
int QvHUDBottomMenu::boostPrice(const QvBuilding& building) const {
    const stBuildingTable* row = building.getBuildingTable();
    if (row == nullptr) {
        return 0;
    }
    const float share = gameData()->getEventValue(6);
    return share > 0.0f ? truncatedAtLeastOne(row->boost_gem, share) : row->boost_gem;
}

// Decides whether one button applies to the selected building, fills in its price and sets its
// visibility. The result tells updateUI whether to give it a place in the row.
bool QvHUDBottomMenu::updateButton(QvButton* button) {
    const QvBuilding* building = gameData()->findBuildingConst(_bid);
    if (button == nullptr || building == nullptr) {
        return false;
    }
    const int type = building->getType();
    const int level = building->getLevel();
    // An upgrade start of 0 means nothing is running. Most actions need that, while cancel and
    // quick finish need the opposite.
    const bool idle = building->getUpgradeStart() == 0;
    const stBuildingTable* row = building->getBuildingTable();
    const stBuildingTable* next = building->getNextBuildingTable();
    const int id = buttonId(button);
    bool visible = false;
    switch (id) {
        case kBoost:
            visible = type == 80 && idle;
            if (visible) updateButton_BOOST(button);
            break;
        case kRemoveGold:
        case kRemoveMana: {
            // The table row decides the currency: an obstacle shows the gold button, the mana
            // button or both, according to which removal price is above 0.
            const int price = row == nullptr ? 0 : id == kRemoveGold ? row->remove_gold : row->remove_mana;
            visible = isObstacle(type) && price > 0 && idle;
            if (visible) {
                const double held = id == kRemoveGold ? gameData()->getEgoGold() : gameData()->getEgoMana();
                setFirstInfo(button, price, price > held);
            }
            break;
        }
        case kUpgradeGold:
        case kUpgradeMana: {
            // Visibility is tested on the table price, not on the event price. An upgrade that an
            // event rounds down to 0 thus keeps its button.
            const int raw = next == nullptr ? 0 : id == kUpgradeGold ? next->build_gold : next->build_mana;
            visible =
                isBuildingType(type) && next != nullptr && row != nullptr && row->upgradable > 0 && raw > 0 && idle;
            if (visible) {
                const int price = upgradePrice(*building, id == kUpgradeGold);
                const double held = id == kUpgradeGold ? gameData()->getEgoGold() : gameData()->getEgoMana();
                // Red when the price is above what the player holds; an equal amount still counts
                // as payable.
                setFirstInfo(button, price, price > held);
            }
            break;
        }
        case kCancel:
            visible = !idle;
            break;
        case kGuildInfo:
            visible = type == 190 || type == 200;
            break;
        case kHarvestGold:
        case kHarvestMana:
            // Level 0 is a building still in its first construction, which has nothing to harvest.
            visible = type == (id == kHarvestGold ? 20 : 40) && idle && level >= 1 && building->isFullHP();
            break;
        case kQuickFinish:
            visible = !idle && isBuildingType(type);
            if (visible) updateButton_QUICK_FINISH(button);
            break;
        case kInfo:
            visible = isBuildingType(type) && level != 0;
            break;
        case kResearch:
            visible = type == 90 && level > 0;
            break;
        case kSell:
            visible = isSellable(type);
            break;
        case kSpell:
            visible = type == 100 && idle && level > 0;
            break;
        case kTrain:
            visible = type == 80 && idle && level > 0;
            break;
        default:  // the troop request is never shown
            break;
    }
    // A step other than -1 means the tutorial is running. Quick finish, info and train keep their
    // own result; everything else is hidden except the gold upgrade of a type 10 building in step
    // 5.
    if (gameData()->getTutorialStep() != -1 && id != kQuickFinish && id != kInfo && id != kTrain) {
        visible = visible && id == kUpgradeGold && gameData()->getTutorialStep() == 5 && type == 10;
    }
    button->setVisible(visible);
    return visible;
}

// Also called each second by onUpdateTimer, so price and colour follow the time left. It looks the
// building up anew because it may have gone since the last tick.
void QvHUDBottomMenu::updateButton_QUICK_FINISH(QvButton* button) {
    const QvBuilding* building = gameData()->findBuildingConst(_bid);
    if (button == nullptr || building == nullptr) {
        return;
    }
    const int price = quickFinishPrice(*building);
    setFirstInfo(button, price, price > gameData()->getGem());
}

void QvHUDBottomMenu::updateButton_BOOST(QvButton* button) {
    const QvBuilding* building = gameData()->findBuildingConst(_bid);
    const stBuildingTable* row = building != nullptr ? building->getBuildingTable() : nullptr;
    if (button == nullptr || row == nullptr) {
        return;
    }
    const uint32_t now = gameData()->getCurrentTimeSec();
    // The end second still belongs to the boost, matching the check in _act that blocks upgrades.
    // In the other branch the end is not before now, so the subtraction cannot wrap.
    if (now > building->getBoostEnd()) {
        button->setEnabled(true);
        button->setString1(QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(row->boost_time)));
    } else {
        button->setEnabled(false);
        button->setString1(QvTimeUtil::getDHMSTimeString(building->getBoostEnd() - now));
    }
    const int price = boostPrice(*building);
    button->setString2(std::to_string(price), price > gameData()->getGem() ? kTooDear : kPayable);
}

// With _bid at -1 the title stays as it is, while a bid without a building hides it.
void QvHUDBottomMenu::setTitleText() {
    if (_textTitle == nullptr || _bid == -1) {
        return;
    }
    const QvBuilding* building = gameData()->findBuildingConst(_bid);
    if (building == nullptr) {
        _textTitle->setVisible(false);
        return;
    }
    const stBuilding_ResTable* res = building->getBuildingResTable();
    if (res == nullptr) {
        return;
    }
    std::string title = QvTableUtil::getString(res->sid_name);
    // A level 3 building gets its name followed by the "Level_Num" text in brackets, with {lv}
    // replaced by 3. Level 0 and the listed types show the name alone.
    if (building->getLevel() != 0 && !titleWithoutLevel(building->getType())) {
        std::string level = QvTableUtil::getString("Level_Num");
        QvStringUtil::findAndReplace(level, "{lv}", std::to_string(building->getLevel()), false);
        title += " (" + level + ")";
    }
    _textTitle->setString(title);
    _textTitle->setVisible(true);
}

// Slides the buttons up from the lower edge to the x positions and mid height set by updateUI,
// then starts the one-second refresh.
void QvHUDBottomMenu::startAnimation() {
    const float h = getContentSize().height;
    if (_textTitle != nullptr) {
        _textTitle->stopAllActions();
        _textTitle->runAction(QvActionNodeFadeIn::create(0.0f, 0.2f));
    }
    for (size_t i = 0; i < _shown.size(); ++i) {
        QvButton* button = _shown[i];
        // Each button takes 0.04 s longer than the one to its left: 0.1 s, 0.14 s, 0.18 s. That
        // makes the row arrive as a wave.
        const float t = 0.1f + 0.04f * static_cast<float>(i);
        // Ends a move or fade still running from an earlier selection, which would otherwise pull
        // against the new one. Stopping by tag leaves other actions on the button alone.
        button->stopActionByTag(kTagMove);
        button->stopActionByTag(kTagFade);
        button->setPosition(eng::Point(button->getPosition().x, 0.0f));
        eng::Action* move = eng::MoveTo::create(t, eng::Point(button->getPosition().x, h / 2.0f));
        move->setTag(kTagMove);
        button->runAction(move);
        eng::Action* fade = QvActionNodeFadeIn::create(0.0f, t);
        fade->setTag(kTagFade);
        button->runAction(fade);
    }
    eng::NotificationCenter::get()->postNotification(qvbase::kOnShowBottomMenu);
    eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvHUDBottomMenu::onUpdateTimer), this, 1.0f,
                                                   false);
}

// Works on _shown as the last updateUI left it, so it must run before that list is rebuilt. The
// buttons sink from wherever they are, even out of an unfinished slide in.
void QvHUDBottomMenu::endAnimation() {
    if (_textTitle != nullptr) {
        _textTitle->stopAllActions();
        _textTitle->runAction(QvActionNodeFadeOut::create(0.0f, 0.2f));
    }
    for (size_t i = 0; i < _shown.size(); ++i) {
        QvButton* button = _shown[i];
        const float t = 0.1f + 0.04f * static_cast<float>(i);
        button->stopActionByTag(kTagMove);
        button->stopActionByTag(kTagFade);
        eng::Action* move = eng::MoveTo::create(t, eng::Point(button->getPosition().x, 0.0f));
        move->setTag(kTagMove);
        button->runAction(move);
        eng::Action* fade = QvActionNodeFadeOut::create(0.0f, t);
        fade->setTag(kTagFade);
        button->runAction(fade);
    }
    eng::NotificationCenter::get()->postNotification(qvbase::kOnHideBottomMenu);
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvHUDBottomMenu::onUpdateTimer), this);
}

// Refreshes the two buttons whose text depends on the clock. It does not decide anew which buttons
// are visible; that happens in updateUI.
void QvHUDBottomMenu::onUpdateTimer(float) {
    if (gameData()->findBuildingConst(_bid) == nullptr) {
        return;
    }
    for (QvButton* button : _layout) {
        if (!button->isVisible()) continue;
        if (buttonId(button) == kQuickFinish) updateButton_QUICK_FINISH(button);
        if (buttonId(button) == kBoost) updateButton_BOOST(button);
    }
}

void QvHUDBottomMenu::onButtonClicked(eng::Object* sender) {
    if (_bid == -1) {
        return;
    }
    QvBuilding* building = gameData()->findBuilding(_bid);
    auto* button = dynamic_cast<QvButton*>(sender);
    if (building == nullptr || button == nullptr) {
        return;
    }
    // Holds a reference until the method returns, since the notifications and dialogs set off by
    // _act could lead to the menu being released.
    eng::RefPtr<QvHUDBottomMenu> keep(this);
    _act(buttonId(button), *building);
    // Sent after each click on an existing building, even when _act found nothing to do. A dialog
    // opened above therefore outlives the selection and needs its own copy of the bid.
    eng::NotificationCenter::get()->postNotification(qvbase::kUnselectBuilding);
}

void QvHUDBottomMenu::_act(int id, QvBuilding& building) {
    // A local copy stays the same even if a notification posted below changes the selection.
    const int16_t bid = _bid;
    const int type = building.getType();
    const stBuildingTable* row = building.getBuildingTable();
    const stBuilding_ResTable* res = building.getBuildingResTable();
    switch (id) {
        case kBoost: {
            if (row == nullptr) return;
            std::string text = QvTableUtil::getString("Dialog_Text_Boost_Train");
            QvStringUtil::findAndReplace(text, "{time}",
                                         QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(row->boost_time)), false);
            QvStringUtil::findAndReplace(text, "{num}", std::to_string(static_cast<int>(row->boost_mod)), false);
            if (auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "")) {
                setUserBid(prompt, bid);
                prompt->setOKCallback(this, eng_callfuncN_selector(QvHUDBottomMenu::_onClickBoostConfirm));
                prompt->setText(text);
                // Asks for the price afresh through boostPrice, the same method the button uses,
                // so an event share applies to both.
                prompt->setGem(boostPrice(building));
                if (QvDialog* frame = prompt->getDialog()) {
                    frame->setTitleString(QvTableUtil::getString("Dialog_Title_Boost_Train"));
                }
            }
            return;
        }
        case kRemoveGold:
        case kRemoveMana:
            // Removal is posted without a confirm dialog, unlike cancel and sell.
            postBuilding(qvbase::kOnClickBuildingRemove, bid);
            return;
        case kUpgradeGold:
        case kUpgradeMana: {
            // No upgrade while a boost is running, the end second included. The four listed types
            // explain this with a message; for other types the click has no effect here.
            if (building.getBoostEnd() >= gameData()->getCurrentTimeSec()) {
                const char* message = type == 20    ? "MSG_R_Upgrade_Fail_GoldMine_Boost"
                                      : type == 40  ? "MSG_R_Upgrade_Fail_ManaMine_Boost"
                                      : type == 80  ? "MSG_R_Upgrade_Fail_TroopTent_Boost"
                                      : type == 100 ? "MSG_R_Upgrade_Fail_SpellLab_Boost"
                                                    : nullptr;
                if (message != nullptr) {
                    eng::NotificationCenter::get()->postNotification(qvbase::kOnSystemMessage,
                                                                     MSG_onSystemMessage::create(message));
                }
            } else if (row != nullptr && row->upgradable != 0) {
                if (auto* info = QvUIManager::createDialog<QvDCInfoBuilding>(QvDCInfoBuilding::kLayoutFile, "")) {
                    info->setUpgradeMode(true);
                    info->setBID(bid);
                    info->updateUI();
                }
            }
            return;
        }
        case kCancel: {
            if (res == nullptr) return;
            const std::string name = QvTableUtil::getString(res->sid_name);
            std::string title;
            std::string text;
            if (isBuildingType(type)) {
                const stGlobalTable* global = QvTableUtil::getGlobal();
                // Turns the penalty from a fraction into whole percent for the text: 0.5 becomes
                // 50. Further decimals are cut off.
                const int num = global != nullptr ? static_cast<int>(global->cancel_build_penalty * 100.0f) : 0;
                // Level 0 means the first construction is being cancelled, so the dialog speaks of
                // building and not of upgrading.
                const bool upgrade = building.getLevel() > 0;
                title = QvTableUtil::getString(upgrade ? "Dialog_Title_Cancel_Upgrade" : "Dialog_Title_Cancel_Build");
                text = QvTableUtil::getString(upgrade ? "Dialog_Text_Cancel_Upgrade" : "Dialog_Text_Cancel_Build");
                QvStringUtil::findAndReplace(text, "{name}", name, false);
                QvStringUtil::findAndReplace(text, "{num}", std::to_string(num), false);
            } else if (isObstacle(type)) {
                title = QvTableUtil::getString("Dialog_Title_Cancel_Remove");
                text = QvTableUtil::getString("Dialog_Text_Cancel_Remove");
                QvStringUtil::findAndReplace(text, "{name}", name, false);
            } else {
                return;
            }
            if (QvDialog* frame = QvUIManager::ShowTextDialogYesNoConfirm(
                    text, title, this, eng_callfuncN_selector(QvHUDBottomMenu::onClickCancel), nullptr, nullptr)) {
                setUserBid(frame, bid);
            }
            return;
        }
        case kGuildInfo:
            eng::NotificationCenter::get()->postNotification(qvbase::kOnClanButtonClicked);
            return;
        case kHarvestGold:
        case kHarvestMana:
            eng::NotificationCenter::get()->postNotification(
                qvbase::kOnClickMenuBuildingCollect, qvCreateBuildingPayload<MSG_onClickMenuBuildingCollect>(bid));
            return;
        case kQuickFinish: {
            if (!isBuildingType(type) || building.getNextBuildingTable() == nullptr) return;
            const int price = quickFinishPrice(building);
            // In the tutorial the finish is posted directly, without the gem prompt.
            if (qvBaseInTutorial()) {
                postBuilding(qvbase::kOnClickBuildingQuickFinish, bid);
                return;
            }
            if (auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile,
                                                                         "Dialog_Title_QuickFinish")) {
                setUserBid(prompt, bid);
                prompt->setOKCallback(this, eng_callfuncN_selector(QvHUDBottomMenu::onClickBuildingQuickFinish));
                prompt->setText(QvTableUtil::getString("Dialog_Text_QuickFinish"));
                prompt->setGem(price);
            }
            return;
        }
        case kInfo:
            if (auto* info = QvUIManager::createDialog<QvDCInfoBuilding>(QvDCInfoBuilding::kLayoutFile, "")) {
                info->setUpgradeMode(false);
                info->setBID(bid);
                info->updateUI();
            }
            return;
        case kResearch:
            if (auto* research =
                    QvUIManager::createDialog<QvDCResearch>(QvDCResearch::kLayoutFile, "Dialog_Title_TroopLab")) {
                research->setBID(bid);
                research->updateUI();
            }
            return;
        case kSell: {
            if (!isSellable(type) || row == nullptr || res == nullptr) return;
            const char* kinds[][2] = {{"Dialog_Title_Sell_Gold", "Dialog_Text_Sell_Gold"},
                                      {"Dialog_Title_Sell_Mana", "Dialog_Text_Sell_Mana"},
                                      {"Dialog_Title_Sell_Gem", "Dialog_Text_Sell_Gem"}};
            // Runs parallel to kinds: gold, mana, gem. The first price above 0 decides both the
            // wording and the amount, so an item priced in gold and gems sells for gold.
            const int prices[] = {row->build_gold, row->build_mana, row->build_gem};
            std::string title;
            std::string text;
            int price = 0;
            for (int i = 0; i < 3; ++i) {
                if (prices[i] > 0) {
                    title = QvTableUtil::getString(kinds[i][0]);
                    text = QvTableUtil::getString(kinds[i][1]);
                    price = prices[i];
                    break;
                }
            }
            // Rounds half up: a price of 25 with a ratio of 0.5 gives 12.5 and shows 13. The
            // number is for the text; the notification carries just the bid.
            const int num = static_cast<int>(std::floor(static_cast<float>(price) * row->sell_ratio + 0.5f));
            QvStringUtil::findAndReplace(text, "{num}", std::to_string(num), false);
            QvStringUtil::findAndReplace(text, "{name}", QvTableUtil::getString(res->sid_name), false);
            if (QvDialog* frame = QvUIManager::ShowTextDialogYesNoConfirm(
                    text, title, this, eng_callfuncN_selector(QvHUDBottomMenu::_onClickSellConfirm), nullptr,
                    nullptr)) {
                setUserBid(frame, bid);
            }
            return;
        }
        case kSpell:
            QvUIManager::createDialog<QvDCSpellCreate>(QvDCSpellCreate::kLayoutFile, "Button_Spell");
            return;
        case kTrain:
            if (auto* train =
                    QvUIManager::createDialog<QvDCTroopCreate>(QvDCTroopCreate::kLayoutFile, "Button_Train")) {
                train->setBID(bid);
            }
            return;
        default:
            return;
    }
}

// Takes the bid from the dialog that sends the callback and not from _bid, because the click that
// opened it has already asked for the selection to end.
void QvHUDBottomMenu::onClickCancel(eng::Object* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender)) {
        postBuilding(qvbase::kOnClickBuildingCancel, userBid(node));
    }
}

void QvHUDBottomMenu::_onClickSellConfirm(eng::Object* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender)) {
        postBuilding(qvbase::kOnClickBuildingSell, userBid(node));
    }
}

// The sender must be the gem prompt itself, which _act gave the bid; any other sender is ignored.
void QvHUDBottomMenu::_onClickBoostConfirm(eng::Object* sender) {
    if (auto* prompt = dynamic_cast<QvDCRequireGem*>(sender)) {
        postBuilding(qvbase::kOnClickBuildingBoost, userBid(prompt));
    }
}

// Confirm callback of the gem prompt. It posts the same notification that the tutorial path in
// _act sends without asking.
void QvHUDBottomMenu::onClickBuildingQuickFinish(eng::Object* sender) {
    if (auto* node = dynamic_cast<eng::Node*>(sender)) {
        postBuilding(qvbase::kOnClickBuildingQuickFinish, userBid(node));
    }
}

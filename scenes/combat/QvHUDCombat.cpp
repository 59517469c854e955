/*
 * Keeps the battle screen's HUD in step with the game data and the combat logic. The layout loader
 * binds the named nodes, onNodeLoaded then wires the buttons and applies the look of the
 * find-enemy mode, and onEnter subscribes to the world notifications, builds the slot bar and
 * starts the clock, which onExit stops again. Loot, destruction and deploy notifications act as a
 * cue to read current totals from the combat HQ, so a refresh does not depend on earlier ones.
 * Choosing a slot writes the selection into the game data. Two values carry over between calls:
 * _started switches the clock from scouting to battle, and _lastRate lets a shield threshold be
 * noticed as it is crossed.
 */
#include "scenes/combat/QvHUDCombat.h"

#include <algorithm>
#include <cmath>

#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "scenes/combat/QvUICombat_CrownAni.h"
#include "scenes/flow/QvNamedMembers.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/actions/QvNumberAnimation.h"
#include "world/map/QvWorldNotifications.h"
#include "world/media/QvSoundSystem.h"

namespace {

// The position of a name here is also the position of its node in _members, so the two arrays run
// in parallel. The 39 names match kMemberCount in the header; a name added here needs that count
// raised too, or binding would reach past the end of _members.
const char* const kMembers[] = {"btnExit",           "btnNextMatch",    "kTroopText",       "kTroopWarningText",
                                "textTime",          "textTimeTitle",   "kClockIcon",       "kBottomSelect",
                                "textNick",          "textNickBG",      "textLevel",        "textTargetGold",
                                "textTargetMana",    "textCrown",       "textCrownLose",    "textGold",
                                "textMana",          "textMaxGold",     "textMaxMana",      "kMaxGoldBG",
                                "kMaxManaBG",        "kGoldBar",        "kManaBar",         "kGoldIcon",
                                "kManaIcon",         "kTargetGoldIcon", "kTargetManaIcon",  "kCombatDestroyRate",
                                "textDestroyRate",   "kCrown1",         "kCrown2",          "kCrown3",
                                "kTLLayer",          "textCost",        "kCrownLayer",      "kEventTag_NextMatch",
                                "kEgoResourceLayer", "kBlockRobLayer",  "textResourceTitle"};
constexpr int kNamed = sizeof(kMembers) / sizeof(kMembers[0]);

const eng::Color3B kCostTooHigh(255, 65, 65);
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kGrey(100, 100, 100);

// What each find-enemy mode shows.
struct ModeLook {
    // Compared with the number from findEnemyMode. A mode without a row gets no changes from
    // _applyModeLook, and that includes the 0 returned when there is no game data.
    int mode;
    bool nextMatch;
    bool ownResources;
    bool noLoot;
    bool crowns;
    bool greyLoot;
    bool tutorialPanel;  // "kTLLayer" and the exit button
    const char* title;   // null: the layout's
};
// One row per mode, with the columns in the order of the ModeLook fields. Mode 3, for example,
// hides the own resources and the crowns, shows the no-loot layer and greys the two loot figures,
// while mode 1 is the one row that keeps the next-match button.
const ModeLook kModeLooks[] = {
    {1, true, true, false, true, false, true, "Battle_Loot"},
    {2, false, true, false, true, false, true, "Battle_Loot"},
    {3, false, false, true, false, true, true, "Battle_Loot_Disabled"},
    {4, false, true, false, true, false, false, nullptr},
    {5, false, true, false, true, false, false, nullptr},
    {6, false, true, false, false, false, true, "Battle_Loot"},
};

// Peeks at the shared manager, and a missing manager gives null here, so callers test the result
// before using it.
QvGameData* gameData() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    return r != nullptr ? r->gameData : nullptr;
}
int findEnemyMode() {
    QvGameData* data = gameData();
    return data != nullptr ? static_cast<int>(data->getFindEnemyInfo()->getFindEnemyMode()) : 0;
}
QvCombatSystem* combatSystem() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    return logic != nullptr ? logic->getCombatSystem() : nullptr;
}
// Goes from the logic to the combat system to the HQ and gives null as soon as one step is
// missing, so a HUD without a running battle skips its loot refresh and reports 0 destruction.
QvCombatHQ* combatHQ() {
    QvCombatSystem* system = combatSystem();
    return system != nullptr ? system->getCombatHQ() : nullptr;
}
void playSound(const std::string& name) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r != nullptr && r->soundSystem != nullptr) {
        r->soundSystem->playSound(name);
    }
}

// Fills one placeholder of a table string: the tag "{num}" with the value "35" puts 35 where the
// tag stood in the text of that sid.
std::string withNum(const char* sid, const std::string& tag, const std::string& value) {
    std::string text = QvTableUtil::getString(sid);
    QvStringUtil::findAndReplace(text, tag, value);
    return text;
}
// The cast drops the fraction toward zero before grouping, so 1999.9 is shown as 1999 and not as
// 2000.
std::string grouped(double value) { return QvStringUtil::intToString(static_cast<int>(value), true); }

// The integer a counter label shows, its group spaces removed.
int shownNumber(eng::Node* node) {
    // A missing node or one of another label type counts as 0, as does text that does not begin
    // with a number. A label reading "12 345" becomes "12345" and gives 12345, which can be
    // compared with the next amount.
    auto* label = dynamic_cast<eng::LabelBMFont*>(node);
    if (label == nullptr) {
        return 0;
    }
    std::string digits = label->getString();
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    return std::atoi(digits.c_str());
}

// Swells the node for 0.1 s and settles it over 0.3 s. It ends at scale 1.0 whatever its scale was
// before, so it suits nodes that the layout places at full size.
void pop(eng::Node* node, float scale) {
    if (node != nullptr) {
        node->runAction(
            eng::Sequence::createWithTwoActions(eng::ScaleTo::create(0.1f, scale), eng::ScaleTo::create(0.3f, 1.0f)));
    }
}

void moveBar(eng::Node* bar, float seconds, float percent) {
    if (bar == nullptr) {
        return;
    }
    // Stops the fill still running under the same tag before starting the next. Without this, two
    // quick updates would leave two animations writing different percentages to one bar.
    bar->stopActionByTag(QvHUDCombat::kBarActionTag);
    eng::Action* fill = QvProgressBarAnimation::create(seconds, percent);
    fill->setTag(QvHUDCombat::kBarActionTag);
    bar->runAction(fill);
}

// Gives the width as drawn, since the content size leaves out the node's own scale: 80 wide at
// scale 0.5 takes up 40.
float scaledWidth(eng::Node* node) { return node != nullptr ? node->getContentSize().width * node->getScaleX() : 0; }

}  // namespace

// The loops run over references, so each entry in the arrays is itself set to null as its retained
// node is given up.
QvHUDCombat::~QvHUDCombat() {
    for (eng::Node*& member : _members) {
        qvAssignRetained(member, nullptr);
    }
    for (QvUITroopSlot*& slot : _slots) {
        qvAssignRetained(slot, nullptr);
    }
}

// Accepts only nodes meant for this object, and looks the name up in kMembers; a name absent from
// that table has no place in _members.
bool QvHUDCombat::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && qvBindNamedMember(kMembers, _members, kNamed, name, node);
}

eng::Node* QvHUDCombat::getMember(const std::string& name) const {
    return qvNamedMember(kMembers, _members, kNamed, name);
}

// Relies on the members being bound already. Each lookup is cast and tested, so a layout lacking
// one of these nodes loses just that part of the setup.
void QvHUDCombat::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    const struct {
        const char* name;
        eng::SEL_CallFuncN handler;
    } buttons[] = {{"btnExit", eng_callfuncN_selector(QvHUDCombat::onExitClicked)},
                   {"btnNextMatch", eng_callfuncN_selector(QvHUDCombat::onNextMatchClicked)}};
    for (const auto& b : buttons) {
        if (auto* button = dynamic_cast<QvButton*>(getMember(b.name))) {
            button->m_pkCallbackTarget = this;
            button->m_pfnCallback = b.handler;
        }
    }
    if (QvGameData* data = gameData()) {
        // Gives the game data a starting selection before the slot bar exists. _buildSlotBar
        // replaces it with the first slot, and an army without slots leaves type 1 chosen.
        data->setSelectedTroopModeNormalOnCombat(1);
    }
    for (const char* name :
         {"textTime", "textTimeTitle", "textLevel", "textTargetGold", "textTargetMana", "textCrown", "textCrownLose",
          "textGold", "textMana", "textMaxGold", "textMaxMana", "textResourceTitle", "textDestroyRate", "textCost"}) {
        if (auto* label = dynamic_cast<eng::LabelBMFont*>(getMember(name))) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    if (auto* bar = dynamic_cast<QvProgressBar*>(getMember("kCombatDestroyRate"))) {
        bar->setPercent(0.0f);
    }
    // The label holds this ready text until onStartCombat calls updateCombatDestroyRateUI, which
    // puts the percentage in its place.
    qvSetLabelText(getMember("textDestroyRate"), QvTableUtil::getString("Battle_Ready"));
    for (const char* crown : {"kCrown1", "kCrown2", "kCrown3"}) {
        qvSetShown(getMember(crown), false);
    }
    for (const char* nick : {"textNick", "textNickBG"}) {
        if (auto* label = dynamic_cast<eng::LabelTTF*>(getMember(nick))) {
            label->setFontName("Arial");
        }
    }
    _applyModeLook(findEnemyMode());
    if (auto* tag = dynamic_cast<QvUIEventTag*>(getMember("kEventTag_NextMatch"))) {
        tag->setEventType(1);
    }
}

// Adjusts the loaded layout to one mode. It uses getMember throughout, so it has to run after the
// nodes are bound.
void QvHUDCombat::_applyModeLook(int mode) {
    const ModeLook* look = nullptr;
    for (const ModeLook& each : kModeLooks) {
        if (each.mode == mode) {
            look = &each;
        }
    }
    if (look == nullptr) {
        return;
    }
    qvSetShown(getMember("btnNextMatch"), look->nextMatch);
    qvSetShown(getMember("kEgoResourceLayer"), look->ownResources);
    qvSetShown(getMember("kBlockRobLayer"), look->noLoot);
    qvSetShown(getMember("kCrownLayer"), look->crowns);
    // Acts in one direction: a false flag hides both nodes, while a true one leaves the visibility
    // the layout gave them.
    if (!look->tutorialPanel) {
        qvSetShown(getMember("kTLLayer"), false);
        qvSetShown(getMember("btnExit"), false);
    }
    if (look->title != nullptr) {
        qvSetLabelText(getMember("textResourceTitle"), QvTableUtil::getString(look->title));
    }
    if (look->greyLoot) {
        for (const char* name : {"textTargetGold", "textTargetMana"}) {
            if (auto* label = dynamic_cast<eng::LabelBMFont*>(getMember(name))) {
                label->setColor(kGrey);
            }
        }
    }
    QvGameData* data = gameData();
    if (mode == QvFindEnemyInfo::eFindEnemyMode_FindMatch && data != nullptr) {
        const int32_t cost = data->getFindMatchCost();
        // Gold equal to the cost is enough. With a cost of 500, a player holding 500 sees white
        // figures and an enabled button, and one holding 499 sees the red colour and a disabled
        // button.
        const bool affordable = cost <= data->getEgoGold();
        if (auto* label = dynamic_cast<eng::LabelBMFont*>(getMember("textCost"))) {
            label->setString(QvStringUtil::intToString(cost, true));
            label->setColor(affordable ? kWhite : kCostTooHigh);
        }
        if (auto* button = dynamic_cast<QvButton*>(getMember("btnNextMatch"))) {
            button->setEnabled(affordable);
        }
    }
}

// Runs when the HUD comes on screen and pairs with onExit, which removes the observers and the
// timer set up here. A second entry therefore does not register them twice.
void QvHUDCombat::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    const struct {
        const char* name;
        eng::SEL_CallFuncO handler;
    } observed[] = {
        {qvworld::kOnStartCombat, static_cast<eng::SEL_CallFuncO>(&QvHUDCombat::onStartCombat)},
        {qvworld::kOnChangeRobbableResource, static_cast<eng::SEL_CallFuncO>(&QvHUDCombat::onChangeRobbableResource)},
        {qvworld::kOnChangeCombatDestroyRate, static_cast<eng::SEL_CallFuncO>(&QvHUDCombat::onChangeCombatDestroyRate)},
        {qvworld::kOnChangeCombatAccomplish, static_cast<eng::SEL_CallFuncO>(&QvHUDCombat::onChangeCombatAccomplish)},
        {qvworld::kOnDeployArmy, static_cast<eng::SEL_CallFuncO>(&QvHUDCombat::onChangeDeployArmy)},
        {qvworld::kOnEndTimeCombat, static_cast<eng::SEL_CallFuncO>(&QvHUDCombat::onEndCombat)},
    };
    for (const auto& o : observed) {
        center->addObserver(this, o.handler, o.name);
    }
    qvSetLabelText(getMember("textTimeTitle"), QvTableUtil::getString("Battle_Ready_Time"));
    QvGameData* data = gameData();
    // Has to be set before the first onUpdateTimerUI call below, which measures the scouting time
    // from it.
    _enteredAt = data != nullptr ? data->getCurrentTimeSec() : 0;
    // Fills the clock at once; the scheduled calls come kTimerInterval apart, and the layout's
    // text would stand until the first of them.
    onUpdateTimerUI(0.0f);
    schedule(eng_schedule_selector(QvHUDCombat::onUpdateTimerUI), kTimerInterval);
    _buildSlotBar();
    updateRobbableResourceUI();
    updateBaseUI();
}

void QvHUDCombat::onExit() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    unschedule(eng_schedule_selector(QvHUDCombat::onUpdateTimerUI));
    eng::Layer::onExit();
}

// Rebuilds the whole bar from the army in the game data: troops first, then spells, then one
// allied slot. It is called on each entry, so it clears the previous slots before making new ones.
void QvHUDCombat::_buildSlotBar() {
    QvGameData* data = gameData();
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvTable* table = r != nullptr ? r->table : nullptr;
    if (data == nullptr) {
        return;
    }
    for (QvUITroopSlot*& slot : _slots) {
        // The slot leaves its parent while _slots still holds a reference, so the pointer stays
        // valid until the next line gives that reference up.
        slot->removeFromParentAndCleanup(true);
        qvAssignRetained(slot, nullptr);
    }
    _slots.clear();
    eng::Layer* container = eng::Layer::create();
    container->setContentSize(eng::Size(100, 100));
    container->setAnchorPoint(eng::Point(0, 0));
    container->setPosition(eng::Point(0, 0));
    // Shared last step for normal and allied slots. The callback points to this HUD, and _slots
    // keeps its own reference besides the one held by the container.
    auto add = [&](QvUITroopSlot* slot, const std::string& sound) {
        slot->setTouchPriority(kSlotTouchPriority);
        // The size is read before the slot is pushed, so it is the new slot's index: the first
        // sits at 0, the second at 118 and the third at 236.
        slot->setPosition(eng::Point(kSlotAdvance * static_cast<float>(_slots.size()), 0));
        slot->setSelected(false);
        slot->setClickSoundName(sound);
        slot->m_pkCallbackTarget = this;
        slot->m_pfnCallback = eng_callfuncN_selector(QvHUDCombat::onSelectTroop);
        container->addChild(slot);
        slot->retain();
        _slots.push_back(slot);
    };
    const QvArmyInfo* army = data->getArmyInfo_Const();
    // Two ranges of army types share one loop: 1 to 10 look up their sound in the troop table and
    // 51 to 53 in the spell table. Types with a count of 0 are skipped and take no position, so
    // the bar has no gaps.
    for (int first : {1, 51}) {
        const int last = first == 1 ? 10 : 53;
        for (int type = first; type <= last; ++type) {
            const auto t = static_cast<int8_t>(type);
            const int count = army->getArmyCount_S(t);
            if (count <= 0) {
                continue;
            }
            auto* slot = QvUILoader::load<QvUITroopSlot>(QvUITroopSlot::kLayoutFile);
            if (slot == nullptr) {
                continue;
            }
            const int8_t level = army->getArmyLevel(t);
            std::string sound;
            if (table != nullptr && first == 1) {
                // A level below 1 is raised to 1 for the lookup, while the slot itself still
                // receives the level as stored. A missing row leaves the sound name empty.
                const stTroop_ResTable* row = table->getTroopRes(t, static_cast<uint8_t>(std::max<int>(1, level)));
                sound = row != nullptr ? row->snd_select : std::string();
            } else if (table != nullptr) {
                const stSpell_ResTable* row = table->getSpellResTable(t, std::max<int8_t>(1, level));
                sound = row != nullptr ? row->snd_select : std::string();
            }
            slot->setTroopType(t);
            slot->setCount(count);
            slot->setLevel(level);
            add(slot, sound);
        }
    }
    // Allied troops get a single slot without type or count. The allied flag set here is what
    // _select and onChangeDeployArmy test before they look at a troop type.
    if (data->isExistAlliedArmy()) {
        if (auto* slot = QvUILoader::load<QvUITroopSlot>(QvUITroopSlot::kLayoutFile)) {
            QvClanData* ego = data->getClanInfo()->getEgoClanData();
            slot->setAllied(true);
            slot->setClanMark(ego != nullptr ? ego->getMark() : 0);
            const stGlobalTable* global = QvTableUtil::getGlobal();
            add(slot, global != nullptr ? global->snd_select_guild : std::string());
        }
    }
    // Goes through _select so that the game data and the highlight agree from the start.
    if (!_slots.empty()) {
        _select(_slots.front());
    }
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(getMember("kBottomSelect"))) {
        scroll->setTouchPriority(kBarTouchPriority);
        scroll->setContainer(container);
        const float slotsWidth = kSlotAdvance * static_cast<float>(_slots.size());
        // The container is at least as wide as the HUD. A full bar of 14 slots needs 14 * 118 =
        // 1652, whereas 3 slots need 354 and take the HUD's width when that is larger.
        scroll->setContainerSize(
            eng::Size(std::max(slotsWidth, getContentSize().width), scroll->getContentSize().height));
        scroll->setContentOffset(eng::Point(0, 0), false);
        scroll->setDirection(eng::ScrollView::kDirectionHorizontal);
    }
}

// The one place that changes the selection after loading. It writes the choice to the game data
// and then marks slots by comparing pointers, so choosing one slot clears the others. Without game
// data neither part happens.
void QvHUDCombat::_select(QvUITroopSlot* chosen) {
    QvGameData* data = gameData();
    if (data == nullptr || chosen == nullptr) {
        return;
    }
    if (chosen->getAllied()) {
        data->setSelectedTroopModeAlliedOnCombat();
    } else {
        data->setSelectedTroopModeNormalOnCombat(chosen->getTroopType());
    }
    for (QvUITroopSlot* slot : _slots) {
        slot->setSelected(slot == chosen);
    }
}

// The sender is matched against the current slots instead of being cast, so an object that is not
// in _slots is ignored.
void QvHUDCombat::onSelectTroop(eng::Object* sender) {
    for (QvUITroopSlot* slot : _slots) {
        if (slot == sender) {
            _select(slot);
            return;
        }
    }
}

void QvHUDCombat::updateBaseUI() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return;
    }
    const int win = QvTableUtil::getWinCrown(data->getEgoCrown(), data->getTargetUserCrown());
    // The same calculation with the two crown totals swapped: what the opponent would win from
    // this player is what a defeat costs.
    const int loss = QvTableUtil::getWinCrown(data->getTargetUserCrown(), data->getEgoCrown());
    eng::Node* crown = getMember("textCrown");
    qvSetLabelText(crown, "+" + std::to_string(win) + "/");
    if (eng::Node* lose = getMember("textCrownLose")) {
        qvSetLabelText(lose, "-" + std::to_string(loss));
        if (crown != nullptr) {
            // Has to follow the new text of textCrown, because its content width changes with it.
            // The gap of 8 is scaled along with the label: at x 20, width 100 and scale 0.5, the
            // loss lands at 20 + 108 * 0.5 = 74.
            lose->setPositionX(crown->getPositionX() + (crown->getContentSize().width + 8.0f) * crown->getScaleX());
        }
    }
    for (const char* nick : {"textNick", "textNickBG"}) {
        qvSetLabelText(getMember(nick), data->getTargetUserNickName());
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r != nullptr && r->table != nullptr) {
        qvSetLabelText(getMember("textLevel"), std::to_string(r->table->getLevelFromExp(data->getTargetUserExp())));
    }
    const struct {
        const char* label;
        const char* backing;
        const char* sid;
        float limit;
    } limits[] = {{"textMaxGold", "kMaxGoldBG", "HUD_GoldMax", data->getEgoMaxGold()},
                  {"textMaxMana", "kMaxManaBG", "HUD_ManaMax", data->getEgoMaxMana()}};
    for (const auto& l : limits) {
        eng::Node* label = getMember(l.label);
        qvSetLabelText(label, withNum(l.sid, "{num}", grouped(l.limit)));
        if (eng::Node* backing = getMember(l.backing); backing != nullptr && label != nullptr) {
            // Fits the backing to the text just set, with 10 to spare: a label drawn 40 wide gets
            // a backing of 50. The height stays as it was.
            backing->setContentSize(eng::Size(scaledWidth(label) + 10.0f, backing->getContentSize().height));
            backing->setPositionX(label->getPositionX());
        }
    }
}

void QvHUDCombat::onChangeRobbableResource(eng::Object*) { updateRobbableResourceUI(); }

// Shows the loot left to take and the own stock including what has been robbed so far. Nothing is
// credited here; the sums are for display.
void QvHUDCombat::updateRobbableResourceUI() {
    QvGameData* data = gameData();
    QvCombatHQ* hq = combatHQ();
    if (data == nullptr || hq == nullptr) {
        return;
    }
    qvSetLabelText(getMember("textTargetGold"), grouped(hq->getTargetRobbableGold()));
    qvSetLabelText(getMember("textTargetMana"), grouped(hq->getTargetRobbableMana()));
    const struct {
        const char* label;
        const char* icon;
        const char* bar;
        double amount;
        // The robbed amount loses its fraction before the stock is added. With 250.7 robbed, 1000
        // owned and a limit of 1200, the amount is 1250, the label shows 1200 and the bar goes to
        // 100 percent.
        double limit;
    } lines[] = {{"textGold", "kGoldIcon", "kGoldBar", std::trunc(hq->getRobbedGold()) + data->getEgoGold(),
                  data->getEgoMaxGold()},
                 {"textMana", "kManaIcon", "kManaBar", std::trunc(hq->getRobbedMana()) + data->getEgoMana(),
                  data->getEgoMaxMana()}};
    for (const auto& line : lines) {
        const double shown = std::min(line.limit, line.amount);
        eng::Node* label = getMember(line.label);
        // Compares with the old label text, so this has to come before the label is rewritten. The
        // icon pops when the whole number changes; gains beyond the limit leave the shown number
        // alone and cause no pop.
        if (shownNumber(label) != static_cast<int>(shown)) {
            pop(getMember(line.icon), 1.3f);
        }
        qvSetLabelText(label, grouped(shown));
        // The test keeps a limit of 0 from being used as a divisor; the bar then goes to 0.
        moveBar(getMember(line.bar), 1.0f, line.limit > 0 ? static_cast<float>(shown / line.limit * 100.0) : 0.0f);
    }
}

float QvHUDCombat::destroyRate() {
    QvCombatHQ* hq = combatHQ();
    const int objectives = hq != nullptr ? hq->getNumBuildingCombatObjective() : 0;
    if (objectives <= 0) {
        return 0.0f;
    }
    // Both counts become floats first, since dividing integers would give 0 until the last
    // objective falls. Three of four objectives give 75.
    return static_cast<float>(hq->getNumAccomplishCombatObjective()) / static_cast<float>(objectives) * 100.0f;
}

void QvHUDCombat::postShieldNotices(float before, float now) {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (global == nullptr) {
        return;
    }
    const struct {
        int8_t threshold;
        int32_t time;
    } shields[] = {{global->shield_large_percentage, global->shield_large_time},
                   {global->shield_small_percentage, global->shield_small_time}};
    for (const auto& shield : shields) {
        const auto threshold = static_cast<float>(shield.threshold);
        // Fires on the step that reaches the threshold. With a threshold of 40, going from 30 to
        // 45 posts a notice and going on from 45 to 50 does not. A single jump past both
        // thresholds posts both notices.
        if (before < threshold && now >= threshold) {
            auto* message = new MSG_onStringSystemMessage();
            // Hands the reference from new to the autorelease pool, so this function has nothing
            // to release after posting.
            message->autorelease();
            message->settype(QvSystemMessage::eMessageType_Notice);
            // Seconds become whole hours by integer division: 43200 gives 12, and 5400 gives 1.
            message->settext(withNum("MSG_W_Battle_Shield", "{hh}", std::to_string(shield.time / 3600)));
            eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
        }
    }
}

void QvHUDCombat::onChangeCombatDestroyRate(eng::Object*) { updateCombatDestroyRateUI(); }

void QvHUDCombat::updateCombatDestroyRateUI() {
    const float rate = destroyRate();
    moveBar(getMember("kCombatDestroyRate"), 0.5f, rate);
    // The label drops the fraction, so one of three objectives reads 33, while the bar and the
    // shield check use the full value.
    qvSetLabelText(getMember("textDestroyRate"),
                   withNum("Battle_Damage", "{num}", std::to_string(static_cast<int>(rate))));
    const int mode = findEnemyMode();
    if (mode == QvFindEnemyInfo::eFindEnemyMode_FindMatch || mode == QvFindEnemyInfo::eFindEnemyMode_Revenge) {
        postShieldNotices(_lastRate, rate);
    }
    // Stored after the notices have compared against the old value; set earlier, before and now
    // would be equal and no threshold would count as crossed. It is kept up to date in modes
    // without shield notices as well.
    _lastRate = rate;
}

// Shows the stars for the grade in the payload. A payload of another type counts as grade 0 and is
// dropped with other values outside 1 to 3, which keeps the grade - 1 indexes below within their
// arrays.
void QvHUDCombat::onChangeCombatAccomplish(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onChange_CombatAccomplish*>(payload);
    const int grade = message != nullptr ? message->getgrade() : 0;
    if (grade < 1 || grade > 3) {
        return;
    }
    const char* crowns[] = {"kCrown1", "kCrown2", "kCrown3"};
    for (int i = 0; i < 3; ++i) {
        // Sets all three crowns from the grade: grade 2 shows the first two and hides the third,
        // even if grade 1 was not announced before.
        qvSetShown(getMember(crowns[i]), i < grade);
    }
    pop(getMember(crowns[grade - 1]), 2.0f);
    const std::string text = QvTableUtil::getString("Battle_Win_" + std::to_string(grade));
    if (const stGlobalTable* global = QvTableUtil::getGlobal()) {
        const std::string* sounds[] = {&global->snd_ui_win_1, &global->snd_ui_win_2, &global->snd_ui_win_3};
        playSound(*sounds[grade - 1]);
    }
    auto* banner = QvUILoader::load<QvUICombat_CrownAni>(QvUICombat_CrownAni::kLayoutFile);
    eng::Node* root = QvUIManager::getUINode();
    if (banner == nullptr || root == nullptr) {
        return;
    }
    // A banner from a lower grade may still be on screen. Removing it by its tag keeps two banners
    // from overlapping at the centre.
    if (eng::Node* earlier = root->getChildByTag(QvUICombat_CrownAni::kTag)) {
        earlier->removeFromParentAndCleanup(true);
    }
    banner->setString(text);
    const eng::Size size = root->getContentSize();
    banner->setPosition(eng::Point(size.width / 2, size.height / 2));
    root->addChild(banner, 0, QvUICombat_CrownAni::kTag);
}

// Updates the slots of the deployed type after a deploy, and the allied slot whatever type the
// message names.
void QvHUDCombat::onChangeDeployArmy(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onDeployArmy*>(payload);
    QvGameData* data = gameData();
    QvCombatHQ* hq = combatHQ();
    if (message == nullptr || data == nullptr || hq == nullptr) {
        return;
    }
    const auto type = static_cast<int8_t>(message->getttype());
    for (QvUITroopSlot* slot : _slots) {
        if (slot->getAllied()) {
            // The allied slot has no count to reduce; it is switched off once the HQ reports the
            // allied troops as deployed.
            if (hq->getDeployAllied() && data->isExistAlliedArmy()) {
                slot->setEnabled(false);
            }
            continue;
        }
        if (slot->getTroopType() != type) {
            continue;
        }
        const auto used = hq->getUseArmyCount().find(type);
        // Worked out from the totals instead of counting the slot down, so a repeated notification
        // does no harm. With 20 in the army and 3 used, 17 remain; a type not yet in the map
        // counts as 0 used.
        const int left =
            data->getArmyInfo_Const()->getArmyCount_S(type) - (used != hq->getUseArmyCount().end() ? used->second : 0);
        slot->setCount(std::max(0, left));
        slot->setEnabled(left > 0);
    }
}

void QvHUDCombat::onStartCombat(eng::Object*) {
    for (const char* hidden : {"btnNextMatch", "kTroopText", "kTroopWarningText"}) {
        qvSetShown(getMember(hidden), false);
    }
    qvSetLabelText(getMember("textTimeTitle"), QvTableUtil::getString("Battle_Limit_Time"));
    // Set before the timer call below, so that call already takes the battle branch and the clock
    // changes without waiting for the next tick.
    _started = true;
    onUpdateTimerUI(0.0f);
    updateCombatDestroyRateUI();
}

// Refreshes the clock display and nothing more; reaching zero triggers no action here. The
// scheduler calls it, and onEnter and onStartCombat call it directly for an immediate update.
void QvHUDCombat::onUpdateTimerUI(float) {
    QvGameData* data = gameData();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (data == nullptr || global == nullptr) {
        return;
    }
    eng::Node* time = getMember("textTime");
    const char* clock[] = {"textTime", "kClockIcon", "textTimeTitle"};
    if (!_started) {
        // Any tutorial step other than -1 hides the clock during scouting. The battle branch below
        // shows the same three nodes again.
        if (data->getTutorialStep() != -1) {
            for (const char* name : clock) {
                qvSetShown(getMember(name), false);
            }
            return;
        }
        // Widened to a signed type because both times are unsigned and a clock slightly behind
        // _enteredAt would wrap to a huge value; here it counts as 0 waited. With 30 seconds to
        // get ready and 12 waited, 18 are left.
        const int64_t waited = std::max<int64_t>(0, static_cast<int64_t>(data->getCurrentTimeSec()) - _enteredAt);
        const int64_t left = std::max<int64_t>(0, global->time_battle_ready - waited);
        qvSetLabelText(time, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left)));
        return;
    }
    for (const char* name : clock) {
        qvSetShown(getMember(name), true);
    }
    QvCombatSystem* system = combatSystem();
    int left = 0;
    if (system != nullptr && system->getInCombat()) {
        const int background = std::max(0, system->getElapsedBackgroundTime());
        const int fought = std::max(0, static_cast<int>(QvVelkLogic::getInstance()->getTimeAfterCombatStart()));
        // Time spent in the background is taken off together with the time fought: a limit of 180
        // less 5 and 60 leaves 115. Outside combat left stays 0, and the lower bound keeps the
        // unsigned cast below from wrapping.
        left = std::max(0, global->time_battle - background - fought);
    }
    qvSetLabelText(time, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left)));
}

// Turns the exit button off when the battle time ends, so it cannot send another exit request from
// then on.
void QvHUDCombat::onEndCombat(eng::Object*) {
    if (auto* exit = dynamic_cast<QvButton*>(getMember("btnExit"))) {
        exit->setEnabled(false);
    }
}

// Just posts the request; leaving the battle is up to whoever observes the notification.
void QvHUDCombat::onExitClicked(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClick_ExitCombat);
}

void QvHUDCombat::onNextMatchClicked(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClick_FindNextTarget);
}

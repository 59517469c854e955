/*
 * Fills the battle result screen from the combat score and the game data. The layout loader hands
 * in the named nodes, onNodeLoaded puts them in their starting state, and onEnter runs updateUI,
 * which sets texts, lines them up, starts the count-ups and lists the army. The gem is a separate
 * path: the owner calls setRandomGem, a rolling number runs on a label, and a timer ends it with
 * the real value and a system message. Nodes are looked up by name and may be absent, in which
 * case their part is skipped. If the score or game data is absent, updateUI leaves the screen as
 * loaded.
 */
#include "scenes/combat/QvDCCombatResult.h"

#include <cmath>

#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvEventType.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngControl.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTableRows.h"
#include "scenes/flow/QvNamedMembers.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvUILoader.h"
#include "world/actions/QvNumberAnimation.h"
#include "world/media/QvSoundSystem.h"

namespace {

// The position of a name here is the index of its node in _members, so the two arrays run in
// parallel. A node the code asks for by name has to be listed here, or getMember cannot find it.
const char* const kMembers[] = {"kVictoryText",
                                "kDefeatText",
                                "kCrown1",
                                "kCrown2",
                                "kCrown3",
                                "kWinBG",
                                "kInfoLayer",
                                "kCrownIcon",
                                "textCrown",
                                "kGoldIcon",
                                "textGold",
                                "textEventGold",
                                "kEventTag_ResultGold",
                                "kManaIcon",
                                "textMana",
                                "textEventMana",
                                "kEventTag_ResultMana",
                                "kBossGemIcon",
                                "textBossGem",
                                "kEventTag_BossGemBonus",
                                "kQuillCombatInfoWin",
                                "kQuillCombatInfoLose",
                                "textGem",
                                "textVictoryMessage",
                                "kBottomScroll",
                                "btnExit"};
// Passed as the length of both arrays, so it has to stay within the 32 slots of _members; there
// are 26 names now.
constexpr int kNamed = sizeof(kMembers) / sizeof(kMembers[0]);
constexpr float kGap = 20.0f;
const eng::Color3B kLossColour(255, 65, 65);

QvGameData* data() {
    // Asks first whether the shared instance exists, so that looking at the result does not create
    // it. Callers have to handle null.
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
}
// Falls back to 0 without game data, which isLocalMode treats as not local.
int mode() { return data() != nullptr ? static_cast<int>(data()->getFindEnemyInfo()->getFindEnemyMode()) : 0; }
bool isLocalMode(int m) { return m >= 4 && m <= 6; }

// Follows the chain from the logic to its score and gives null as soon as a link is absent. It
// peeks at the logic, so it does not bring one into being.
QvCombatHQ* score() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    QvCombatSystem* system = logic != nullptr ? logic->getCombatSystem() : nullptr;
    return system != nullptr ? system->getCombatHQ() : nullptr;
}

// Width as drawn, with the node's own scale applied; an absent node takes no room, which lets
// _arrangeLine add up lines that lack parts.
float width(eng::Node* node) { return node != nullptr ? node->getContentSize().width * node->getScaleX() : 0.0f; }
bool shown(eng::Node* node) { return node != nullptr && node->isVisible(); }
void placeX(eng::Node* node, float x) {
    if (node != nullptr) {
        node->setPositionX(x);
    }
}

// Runs a number from 0 to the target on the label, with a sign in front. It takes over the label's
// text, so whatever has to measure the final text must do so before this call.
void countUp(eng::Node* label, int to) {
    if (label == nullptr) {
        return;
    }
    QvNumberAnimation* count = QvNumberAnimation::create(QvDCCombatResult::kCountUpTime, 0, to);
    count->setSignPrefix(true);
    label->runAction(count);
}

void playMusic(const std::string& music) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r != nullptr && r->soundSystem != nullptr) {
        r->soundSystem->playBGM(music, false);
    }
}

}  // namespace

// The bound nodes are retained, so they are let go one by one by assigning null.
QvDCCombatResult::~QvDCCombatResult() {
    for (eng::Node*& member : _members) {
        qvAssignRetained(member, nullptr);
    }
}

// Names addressed to another target are refused, so that a nested owner's node does not land in
// this table.
bool QvDCCombatResult::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && qvBindNamedMember(kMembers, _members, kNamed, name, node);
}

eng::Node* QvDCCombatResult::getMember(const std::string& name) const {
    return qvNamedMember(kMembers, _members, kNamed, name);
}

// Looks nodes up by name, so the members must be bound by the time it runs. A node of an
// unexpected class fails its dynamic_cast and is left as the layout made it.
void QvDCCombatResult::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    // These show up only under a condition: updateUI turns on the outcome text and the crowns
    // earned, setSinglePlayBoss(true) the three boss gem nodes.
    for (const char* hidden : {"kVictoryText", "kDefeatText", "kCrown1", "kCrown2", "kCrown3", "kBossGemIcon",
                               "textBossGem", "kEventTag_BossGemBonus"}) {
        qvSetShown(getMember(hidden), false);
    }
    for (const char* label : {"textCrown", "textGold", "textMana", "textEventGold", "textEventMana", "textBossGem"}) {
        if (auto* bitmap = dynamic_cast<eng::LabelBMFont*>(getMember(label))) {
            bitmap->setXAdvanceOffset(-8);
        }
    }
    if (auto* exit = dynamic_cast<QvButton*>(getMember("btnExit"))) {
        exit->m_pkCallbackTarget = this;
        exit->m_pfnCallback = eng_callfuncN_selector(QvDCCombatResult::onExitButton);
    }
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(getMember("kBottomScroll"))) {
        // The container sits at the origin with its anchor in the lower left corner, because
        // _fillSpentArmy counts slot positions from x = 0 at the left edge.
        eng::Layer* container = eng::Layer::create();
        container->setPosition(eng::Point(0, 0));
        container->setAnchorPoint(eng::Point(0, 0));
        scroll->setContainer(container);
        scroll->setContentOffset(eng::Point(0, 0), false);
        scroll->setBounceable(false);
        scroll->setDirection(eng::ScrollView::kDirectionHorizontal);
    }
    // Modes 4 to 6 get no loot event on their tags. In the others the tag is told its resource and
    // the event; updateUI later asks whether the tag is visible to decide on the bonus amount.
    if (!isLocalMode(mode())) {
        const struct {
            const char* tag;
            int sub;
        } tags[] = {{"kEventTag_ResultGold", EEventRobSubType::Gold}, {"kEventTag_ResultMana", EEventRobSubType::Mana}};
        for (const auto& t : tags) {
            if (auto* tag = dynamic_cast<QvUIEventTag*>(getMember(t.tag))) {
                tag->setRobSubType(t.sub);
                tag->setEventType(EEventType::Loot);
            }
        }
    }
}

void QvDCCombatResult::onEnter() {
    QvDialogContents::onEnter();
    // Runs again if the screen is entered again; _fillSpentArmy empties its container first, so
    // slots do not pile up.
    updateUI();
    if (QvDialog* frame = getDialog()) {
        // The frame's button is switched off, but its close callback leads to the same handler as
        // btnExit, so both ways out replace the scene.
        frame->setCloseButtonEnable(false);
        frame->setCloseCallback(this, eng_callfuncN_selector(QvDCCombatResult::onExitButton));
    }
}

void QvDCCombatResult::onExit() {
    stopAllActions();
    QvDialogContents::onExit();
}

void QvDCCombatResult::onExitButton(eng::Object*) {
    // Without a loading scene the player stays on this screen, and the button can be pressed
    // again.
    if (eng::Scene* scene = QvLoadingScene::createScene(false)) {
        eng::Director::get()->replaceScene(scene);
    }
}

// The order matters: texts are set, then _arrangeLine measures them, and only then do the
// count-ups start from 0. With the count-ups first, the lines would be laid out for the wrong
// text. Both the friend battle branch and the full one end by listing the army.
void QvDCCombatResult::updateUI() {
    QvCombatHQ* hq = score();
    QvGameData* d = data();
    if (hq == nullptr || d == nullptr) {
        return;
    }
    const int m = mode();
    const int stars = hq->getStarPoint();
    // One star is enough for a victory; a defeat is exactly no star.
    const bool victory = stars > 0;
    qvSetShown(getMember("kVictoryText"), victory);
    qvSetShown(getMember("kWinBG"), victory);
    qvSetShown(getMember("kDefeatText"), !victory);
    if (const stGlobalTable* global = QvTableUtil::getGlobal()) {
        playMusic(victory ? global->bgm_win : global->bgm_lose);
    }
    for (int i = 1; i <= 3; ++i) {
        qvSetShown(getMember("kCrown" + std::to_string(i)), stars >= i);
    }
    // This mode has neither crowns nor loot to show, so the info layer is swapped for a win or
    // lose panel and the rest of the numbers are skipped.
    if (m == QvFindEnemyInfo::eFindEnemyMode_QuillCombat) {
        qvSetShown(getMember("kInfoLayer"), false);
        qvSetShown(getMember("kQuillCombatInfoWin"), victory);
        qvSetShown(getMember("kQuillCombatInfoLose"), !victory);
        _fillSpentArmy();
        return;
    }
    qvSetShown(getMember("kInfoLayer"), true);
    qvSetShown(getMember("kQuillCombatInfoWin"), false);
    qvSetShown(getMember("kQuillCombatInfoLose"), false);
    const bool campaign = m == QvFindEnemyInfo::eFindEnemyMode_SinglePlay;
    qvSetShown(getMember("kCrownIcon"), !campaign);
    qvSetShown(getMember("textCrown"), !campaign);
    int crowns = 0;
    if (!campaign) {
        const int own = d->getEgoCrown();
        const int target = d->getTargetUserCrown();
        // A victory earns the share of the full win that its stars stand for, rounded up: a win
        // worth 7 gives 3, 5 or 7 crowns for one, two or three stars. A defeat costs what the
        // opponent would win, hence the swapped arguments and the minus sign, and stars play no
        // part in it.
        crowns = victory ? static_cast<int>(std::ceil(static_cast<float>(QvTableUtil::getWinCrown(own, target)) *
                                                      (static_cast<float>(stars) / 3.0f)))
                         : -QvTableUtil::getWinCrown(target, own);
    }
    const float gold = hq->getRobbedGold();
    const float mana = hq->getRobbedMana();
    // These texts are there to be measured by _arrangeLine; the count-ups replace them right
    // after.
    qvSetLabelText(getMember("textCrown"), std::to_string(crowns));
    qvSetLabelText(getMember("textGold"), std::to_string(static_cast<int>(gold)));
    qvSetLabelText(getMember("textMana"), std::to_string(static_cast<int>(mana)));
    const float goldBonus = d->getEventRobValue(EEventRobSubType::Gold);
    const float manaBonus = d->getEventRobValue(EEventRobSubType::Mana);
    const struct {
        const char* tag;
        const char* label;
        float amount;
    } events[] = {{"kEventTag_ResultGold", "textEventGold", gold * goldBonus},
                  {"kEventTag_ResultMana", "textEventMana", mana * manaBonus}};
    for (const auto& e : events) {
        // The bonus label follows its tag: where the tag is hidden the amount is hidden too,
        // whatever its value.
        if (shown(getMember(e.tag))) {
            qvSetLabelText(getMember(e.label), QvStringUtil::seperate3Char(std::to_string(static_cast<int>(e.amount))));
        } else {
            qvSetShown(getMember(e.label), false);
        }
    }
    _arrangeLine();
    if (!campaign) {
        countUp(getMember("textCrown"), crowns);
        // Only a real loss turns red; zero crowns keep the layout's colour.
        if (crowns < 0) {
            if (auto* label = dynamic_cast<eng::LabelBMFont*>(getMember("textCrown"))) {
                label->setColor(kLossColour);
            }
        }
    }
    // Loot is a float and is rounded to the nearest whole number: 1234.6 counts up to 1235. The
    // bonus is rounded on its own, from the unrounded loot.
    countUp(getMember("textGold"), static_cast<int>(std::floor(gold + 0.5f)));
    countUp(getMember("textEventGold"), static_cast<int>(std::floor(gold * goldBonus + 0.5f)));
    countUp(getMember("textMana"), static_cast<int>(std::floor(mana + 0.5f)));
    countUp(getMember("textEventMana"), static_cast<int>(std::floor(mana * manaBonus + 0.5f)));
    _fillSpentArmy();
}

// Centres the crown, gold and mana lines as one block in the info layer. The widest line sets the
// block's width and all lines start at the same x, so the icons stand in a column.
void QvDCCombatResult::_arrangeLine() {
    eng::Node* crownIcon = getMember("kCrownIcon");
    const struct {
        eng::Node* icon;
        eng::Node* text;
        eng::Node* event;
        eng::Node* tag;
    } lines[] = {
        {crownIcon, getMember("textCrown"), nullptr, nullptr},
        {getMember("kGoldIcon"), getMember("textGold"), getMember("textEventGold"), getMember("kEventTag_ResultGold")},
        {getMember("kManaIcon"), getMember("textMana"), getMember("textEventMana"), getMember("kEventTag_ResultMana")}};
    float block = 0.0f;
    for (const auto& line : lines) {
        // An icon is placed by its centre, so only its right half counts. With an icon of 40 and a
        // text of 100 the line takes 20 + 20 + 100 + 20 = 160; in a layer of 400 the icon goes to
        // 120 and the text starts at 160.
        float w = width(line.icon) / 2 + kGap + width(line.text) + kGap;
        if (shown(line.tag)) {
            // The three gaps here and the two above make five, the same five the placing below
            // uses: one before the text, two before the bonus, two before the tag. A change to one
            // side needs the other.
            w += width(line.event) + 3 * kGap + width(line.tag);
        }
        block = std::max(block, w);
    }
    const float left = (width(getMember("kInfoLayer")) - block) / 2;
    for (const char* icon : {"kCrownIcon", "kBossGemIcon", "kGoldIcon", "kManaIcon"}) {
        placeX(getMember(icon), left);
    }
    // The boss gem stands where the crown line would be, so it borrows the crown icon's width to
    // line up with it.
    placeX(getMember("textBossGem"), left + width(crownIcon) / 2 + kGap);
    for (const auto& line : lines) {
        placeX(line.text, left + width(line.icon) / 2 + kGap);
        if (shown(line.tag) && line.text != nullptr) {
            // Reads the position the text was given just above, so the text has to be placed
            // first.
            const float eventX = line.text->getPositionX() + width(line.text) + 2 * kGap;
            placeX(line.event, eventX);
            placeX(line.tag, eventX + width(line.event) + 2 * kGap + width(line.tag) / 2);
        }
    }
}

// Lists what was spent as a row of small slots, troop types in rising order and the clan army
// last. It returns without touching the row if the scroll view, its container, the score or the
// game data is absent.
void QvDCCombatResult::_fillSpentArmy() {
    auto* scroll = dynamic_cast<eng::ScrollView*>(getMember("kBottomScroll"));
    QvCombatHQ* hq = score();
    QvGameData* d = data();
    eng::Node* container = scroll != nullptr ? scroll->getContainer() : nullptr;
    if (container == nullptr || hq == nullptr || d == nullptr) {
        return;
    }
    container->removeAllChildrenWithCleanup(true);
    const std::map<int8_t, int16_t> used = hq->getUseArmyCount();
    float x = 0.0f;
    eng::Size last;
    // Puts a slot at the current x without moving x on; the caller does that. The position is the
    // slot's centre, hence half the scaled size: 100 points at 0.6 give 30.
    auto add = [&](QvUITroopSlot* slot) {
        const eng::Size size = slot->getContentSize();
        slot->setTouchEnabled(false);
        slot->setSelected(false);
        slot->setScale(kSlotScale);
        slot->setPosition(eng::Point(x + size.width * kSlotScale / 2, size.height * kSlotScale / 2));
        container->addChild(slot);
        last = size;
    };
    std::vector<int> types;
    // This list fixes the order on screen and also what can appear: a used type outside 1 to 10
    // and 51 to 53 gets no slot.
    for (int t = 1; t <= 10; ++t) types.push_back(t);
    for (int t = 51; t <= 53; ++t) types.push_back(t);
    for (int type : types) {
        auto it = used.find(static_cast<int8_t>(type));
        if (it == used.end() || it->second == 0) {
            continue;
        }
        auto* slot = QvUILoader::load<QvUITroopSlot>(QvUITroopSlot::kLayoutFile);
        // A slot that fails to load is passed over before x moves, so it leaves no hole in the
        // row.
        if (slot == nullptr) {
            continue;
        }
        slot->setAllied(false);
        slot->setTroopType(type);
        slot->setCount(it->second);
        slot->setLevel(d->getCurArmyLevel(static_cast<int8_t>(type)));
        add(slot);
        // Neighbours overlap by kSlotOverlap: a slot 100 wide moves x by 60 - 10 = 50, so the
        // second centre is at 80.
        x += last.width * kSlotScale - kSlotOverlap;
    }
    if (hq->getHaveAllied()) {
        if (auto* slot = QvUILoader::load<QvUITroopSlot>(QvUITroopSlot::kLayoutFile)) {
            slot->setAllied(true);
            QvClanData* ego = d->getClanInfo()->getEgoClanData();
            // Without clan data the slot is still shown, with mark 0.
            slot->setClanMark(ego != nullptr ? ego->getMark() : 0);
            add(slot);
        }
    }
    float w = x - last.width;
    const float h = last.height;
    w = std::max(w, scroll->getContainerSize().width);
    container->setContentSize(eng::Size(w, h));
    scroll->setContainerSize(eng::Size(w, h));
    scroll->setViewSize(eng::Size(scroll->getContainerSize().width, h));
    scroll->setContentOffset(eng::Point(0, 0), false);
    scroll->setDirection(eng::ScrollView::kDirectionHorizontal);
}

// Trades the crown line for the boss gem line. Call it once the layout is loaded, since it works
// on the bound nodes. False only records the flag and does not bring the crowns back.
void QvDCCombatResult::setSinglePlayBoss(bool boss) {
    _singlePlayBoss = boss;
    if (!boss) {
        return;
    }
    qvSetShown(getMember("kCrownIcon"), false);
    qvSetShown(getMember("textCrown"), false);
    for (const char* name : {"kBossGemIcon", "textBossGem", "kEventTag_BossGemBonus"}) {
        qvSetShown(getMember(name), true);
    }
    if (auto* tag = dynamic_cast<QvUIEventTag*>(getMember("kEventTag_BossGemBonus"))) {
        tag->setEventType(EEventType::BonusGem);
    }
}

void QvDCCombatResult::setVictoryMessage(const std::string& text) {
    qvSetLabelText(getMember("textVictoryMessage"), text);
}

// The gem is settled by the caller and stored at once; the roll is for show. The mode, not the
// boss flag, picks the label, so in the campaign the number is seen only after
// setSinglePlayBoss(true).
void QvDCCombatResult::setRandomGem(int gem) {
    _gem = gem;
    const bool boss = mode() == QvFindEnemyInfo::eFindEnemyMode_SinglePlay;
    eng::Node* label = getMember(boss ? "textBossGem" : "textGem");
    // The top of the rolling range, truncated: 3 without a bonus, and with a bonus of 0.5 it is
    // 4.5, so 4. It does not limit the gem itself, which may be higher.
    const int upper =
        boss && data() != nullptr ? static_cast<int>(3 * data()->getEventValue(EEventType::BonusGem) + 3) : 3;
    if (label != nullptr) {
        QvRandomNumberAnimation* roll = QvRandomNumberAnimation::create(kGemRollTime, 0, upper);
        roll->setSignPrefix(true);
        label->runAction(roll);
    }
    // The timer belongs to the dialog and not to the label, so the message still comes after 4 s
    // if the label is absent.
    scheduleOnce(boss ? eng_schedule_selector(QvDCCombatResult::_onSetGemOnSinglePlayBoss)
                      : eng_schedule_selector(QvDCCombatResult::_onSetGemOnQuillCombat),
                 kGemRollTime);
}

void QvDCCombatResult::_endGemRoll(const char* label, const char* jackpotSID, const char* doneSID) {
    if (eng::Node* node = getMember(label)) {
        // Roll and timer last equally long, so the roll is stopped before the text is set; a late
        // tick of it could otherwise write over the gem.
        node->stopAllActions();
        qvSetLabelText(node, "+" + std::to_string(_gem));
    }
    // Exactly 10 counts as the jackpot; other values take the ordinary text. The amount then
    // replaces {num}.
    std::string text = QvTableUtil::getString(_gem == 10 ? jackpotSID : doneSID);
    QvStringUtil::findAndReplace(text, "{num}", std::to_string(_gem));
    auto* message = new MSG_onStringSystemMessage();
    message->autorelease();
    message->settype(0);
    message->settext(text);
    eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
}

void QvDCCombatResult::_onSetGemOnSinglePlayBoss(float) {
    _endGemRoll("textBossGem", "MSG_W_SinglePlay_Boss_Jackpot", "MSG_W_SinglePlay_Boss_Done");
}

void QvDCCombatResult::_onSetGemOnQuillCombat(float) {
    _endGemRoll("textGem", "MSG_W_Quill_Friend_Invade_Jackpot", "MSG_W_Quill_Friend_Invade_Gem");
}

/*
 * Registers the world widgets with the layout loader and fills in the building name, the clan
 * name, the clan badge and the two resource bubbles. The collect bubble has the longest path: a
 * tick decides when it is ready, and a touch, a selection or a menu notice leads to _doCollect,
 * which plays the effect and posts the collect notification. It alters no stored amount itself.
 * The widgets with observers add them in onEnter and remove them in onExit, and they look up the
 * game data again on each refresh.
 */
#include "world/widgets/QvWorldWidgets.h"

#include <algorithm>

#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngLayoutReader.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvViewSupport.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

namespace {

template <class T>
void add(eng::NodeLoaderLibrary* library, const char* name) {
    // A loader already registered under the name is kept.
    if (library->getNodeLoader(name) == nullptr) {
        library->registerNodeLoader(name, QvNodeLoader<T, eng::LayerLoader>::loader());
    }
}

QvGameData* gameData() {
    QvSharedInstanceManager* r = qvview::registry();
    return r != nullptr ? r->gameData : nullptr;
}

// Gold and mana are full at or above their maximum.
bool isFull(int kind, const QvGameData* data) {
    if (kind == QvWidgetBuildingCollect::kGold) {
        return data->getEgoGold() >= data->getEgoMaxGold();
    }
    // Any kind other than gold or mana, kNone included, is never full.
    return kind == QvWidgetBuildingCollect::kMana && data->getEgoMana() >= data->getEgoMaxMana();
}

// Labels come from the layout and may be absent, hence the null test.
void setLabel(eng::LabelBMFont* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
        label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

void observe(eng::Object* target, eng::SEL_CallFuncO selector, const char* name) {
    eng::NotificationCenter::get()->addObserver(target, selector, name);
}

// The message is autoreleased, so the caller must not release it, and whoever wants to keep it has
// to retain it.
template <class T>
T* payloadOf(int32_t bid) {
    T* message = new T();
    message->autorelease();
    message->setbid(bid);
    return message;
}

}  // namespace

// May be called more than once, since names already known are skipped. Each string has to equal
// the class name that the layouts use.
void qvRegisterWorldWidgets() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    add<QvWidgetBuildingName>(library, "QvWidgetBuildingName");
    add<QvWidgetBuildingUpgrade>(library, "QvWidgetBuildingUpgrade");
    add<QvWidgetBuildingCollect>(library, "QvWidgetBuildingCollect");
    add<QvWidgetBuildingBubble>(library, "QvWidgetBuildingBubble");
    add<QvWidgetTroopTrain>(library, "QvWidgetTroopTrain");
    add<QvWidgetTroopResearch>(library, "QvWidgetTroopResearch");
    add<QvWidgetSpellTrain>(library, "QvWidgetSpellTrain");
    add<QvWidgetClanName>(library, "QvWidgetClanName");
    add<QvWidgetBuildingHP>(library, "QvWidgetBuildingHP");
    add<QvWidgetCharHP>(library, "QvWidgetCharHP");
    add<QvWidgetCharAllied>(library, "QvWidgetCharAllied");
}

// Building name

QvWidgetBuildingName::~QvWidgetBuildingName() {
    qvAssignRetained(_textName, nullptr);
    qvAssignRetained(_textLevel, nullptr);
}

bool QvWidgetBuildingName::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textName") {
        return qvBindMember(_textName, node);
    }
    return name == "textLevel" && qvBindMember(_textLevel, node);
}

// Level 0, type 60 and three ranges of types show no level. The gaps between the ranges count:
// 15041 and 15042 still show one, 15043 does not, and 17051 does again.
bool QvWidgetBuildingName::showsLevel(int16_t type, int level) {
    return level != 0 && type != 60 && !(type >= 14002 && type <= 15040) && !(type >= 15043 && type <= 17050) &&
           !(type >= 18001 && type <= 18149);
}

void QvWidgetBuildingName::setBuildingGameData(const QvBuilding* building) {
    _building = building;
    // With null the labels keep the text of the previous building.
    if (building == nullptr) {
        return;
    }
    if (const stBuilding_ResTable* res = building->getBuildingResTable()) {
        setLabel(_textName, QvTableUtil::getString(res->sid_name));
    }
    if (_textLevel == nullptr) {
        return;
    }
    if (!showsLevel(building->getType(), building->getLevel())) {
        _textLevel->setVisible(false);
        return;
    }
    std::string text = QvTableUtil::getString("Level_Num");
    // The translated text holds {lv} as a placeholder. For a level 7 building a 7 takes its place.
    QvStringUtil::findAndReplace(text, "{lv}", std::to_string(building->getLevel()));
    // Needed when the widget is given another building, as the one before may have hidden the
    // label.
    _textLevel->setVisible(true);
    setLabel(_textLevel, text);
}

// Clan name

QvWidgetClanName::~QvWidgetClanName() {
    qvAssignRetained(_textClanName, nullptr);
    qvAssignRetained(_bg, nullptr);
}

bool QvWidgetClanName::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textClanName") {
        return qvBindMember(_textClanName, node);
    }
    return name == "kBG" && qvBindMember(_bg, node);
}

// The label and plate are assigned by now, so this gives the first text. onEnter only adds the
// observer.
void QvWidgetClanName::onNodeLoaded(eng::Node*, eng::NodeLoader*) { updateUI(); }

void QvWidgetClanName::onEnter() {
    QvWidgetBuilding::onEnter();
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetClanName::updateUI),
            QvCoreNotifications::kOnChange_ClanInfo);
}

void QvWidgetClanName::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChange_ClanInfo);
    QvWidgetBuilding::onExit();
}

void QvWidgetClanName::updateUI(eng::Object*) {
    QvGameData* data = gameData();
    if (data == nullptr) {
        setVisible(false);
        return;
    }
    // In the player's own world this is the player's clan, otherwise the clan of the target.
    const std::string name =
        data->getWorldDataIsEgoData() ? data->getClanInfo()->getEgoClanData()->getName() : data->getTargetClanName();
    if (_textClanName != nullptr) {
        _textClanName->setString(name);
        if (_bg != nullptr) {
            // Read after setString, because the plate has to fit the new text. The margin widens
            // the plate only, its height follows the label.
            const eng::Size& size = _textClanName->getContentSize();
            _bg->setContentSize(eng::Size(size.width + kPlateMargin, size.height));
        }
    }
    // Without a clan name the whole widget goes, plate included.
    setVisible(!name.empty());
}

// Clan badge

namespace {
// The order must match the index constants of _icons: the layout node with name i is stored in
// slot i, and setCharGameData picks slots by constant. Changing one side alone would light up the
// wrong icon. There must also be at least kIconCount names, as the lookup runs over that many.
const char* const kIconNames[] = {"kAttackIconBG", "kDefenseIconBG", "kAttackIcon", "kDefenseIcon", "kDefenseMobIcon"};
}

QvWidgetCharAllied::~QvWidgetCharAllied() {
    for (eng::Layer*& icon : _icons) {
        qvAssignRetained(icon, nullptr);
    }
    qvAssignRetained(_loadMark, nullptr);
}

bool QvWidgetCharAllied::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    for (int i = 0; i < kIconCount; ++i) {
        if (name == kIconNames[i]) {
            return qvBindMember(_icons[i], node);
        }
    }
    return name == "kLoadMark" && qvBindMember(_loadMark, node);
}

void QvWidgetCharAllied::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // Starts with all icons off. setCharGameData only switches icons on, so it relies on this.
    for (eng::Layer* icon : _icons) {
        if (icon != nullptr) {
            icon->setVisible(false);
        }
    }
}

void QvWidgetCharAllied::setCharGameData(const QvCharacter* character) {
    _character = character;
    // For a character that is not allied nothing is switched on.
    if (character == nullptr || !character->getAllied()) {
        return;
    }
    auto show = [this](int which) {
        if (_icons[which] != nullptr) {
            _icons[which]->setVisible(true);
        }
    };
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    if (character->getAttacker()) {
        show(kAttackIconBG);
        show(kAttackIcon);
        if (combat != nullptr) {
            _setEmblem(combat->getAttackerClanMark());
        }
        return;
    }
    QvGameData* data = gameData();
    // In single play the defender gets the mob icon alone, without background or emblem. If the
    // game data is missing, the character is treated as a clan defender.
    if (data != nullptr && data->getFindEnemyInfo()->getFindEnemyMode() == QvFindEnemyInfo::eFindEnemyMode_SinglePlay) {
        show(kDefenseMobIcon);
        return;
    }
    show(kDefenseIconBG);
    show(kDefenseIcon);
    if (combat != nullptr) {
        _setEmblem(combat->getDefenderClanMark());
    }
}

void QvWidgetCharAllied::_setEmblem(int mark) {
    const QvTable* table = qvview::table();
    const stGuildSymbolTable* row = table != nullptr ? table->getGuildSymbol(static_cast<int8_t>(mark)) : nullptr;
    // Checked before the children are removed, so an unknown mark leaves the present emblem in
    // place.
    if (row == nullptr || _loadMark == nullptr) {
        return;
    }
    _loadMark->removeAllChildren();
    if (eng::Sprite* emblem = eng::Sprite::create(row->image)) {
        _loadMark->addChild(emblem);
    }
}

// Collect bubble

QvWidgetBuildingCollect::~QvWidgetBuildingCollect() {
    // Balances the new in _postTick. The message exists only if a tick was ever posted.
    if (_tickMessage != nullptr) {
        _tickMessage->release();
    }
}

bool QvWidgetBuildingCollect::init() {
    if (!QvWidgetBuilding::init()) {
        return false;
    }
    // One-by-one mode delivers single touches, for which touchBegan answers whether this widget
    // claims them.
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // The anchor set above affects the position only if it is not ignored. Together the two lines
    // centre the bubble on its position.
    ignoreAnchorPointForPosition(false);
    return true;
}

void QvWidgetBuildingCollect::setBuildingGameData(const QvBuilding* building) {
    _building = building;
    const char* normal = nullptr;
    const char* full = nullptr;
    if (building != nullptr && building->getType() == EBuildingType::GOLD_MINE) {
        _kind = kGold;
        normal = "UI/Resource/bubble_gold.png";
        full = "UI/Resource/bubble_gold_red.png";
    } else if (building != nullptr && building->getType() == EBuildingType::MANA_COLLECTOR) {
        _kind = kMana;
        normal = "UI/Resource/bubble_mana.png";
        full = "UI/Resource/bubble_mana_red.png";
    } else {
        // Any other building, or null, leaves kind and sprites as they were. Only _building has
        // changed by then.
        return;
    }
    // Both old sprites go first, so a second call does not stack new ones on top.
    removeChildByTag(kTagFull);
    removeChildByTag(kTagNormal);
    int z = 0;
    // The normal sprite is added first and the full one above it. z only advances for a sprite
    // that could be created.
    for (const auto& [file, tag] : {std::make_pair(normal, kTagNormal), std::make_pair(full, kTagFull)}) {
        if (eng::Sprite* sprite = eng::Sprite::create(file)) {
            const eng::Size size = sprite->getContentSize();
            sprite->setAnchorPoint(eng::Point(0.5f, 0.5f));
            sprite->setPosition(eng::Point(size.width * 0.5f, size.height * 0.5f));
            addChild(sprite, z++, tag);
            // The last sprite loaded sets the size of the widget, which is also the area
            // touchBegan tests.
            setContentSize(size);
        }
    }
    _updateState();
}

void QvWidgetBuildingCollect::onEnter() {
    QvWidgetBuilding::onEnter();
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetBuildingCollect::_onVarTime),
            QvCoreNotifications::kOnChange_Building_VarTime);
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetBuildingCollect::_onSelectBuilding),
            qvworld::kOnSelectBuilding);
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetBuildingCollect::_onMenuCollect),
            qvworld::kOnClickMenuBuildingCollect);
    // The slower tick only posts the resource message. The faster one decides whether the bubble
    // shows.
    schedule(eng_schedule_selector(QvWidgetBuildingCollect::_onResourceAmountUpdateTick), 2.0f);
    schedule(eng_schedule_selector(QvWidgetBuildingCollect::_onUpdateTick), 0.5f);
    // Hidden until a tick or a time change has found the waiting time to be over.
    setVisible(false);
}

void QvWidgetBuildingCollect::onExit() {
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    centre->removeObserver(this, QvCoreNotifications::kOnChange_Building_VarTime);
    centre->removeObserver(this, qvworld::kOnSelectBuilding);
    centre->removeObserver(this, qvworld::kOnClickMenuBuildingCollect);
    unschedule(eng_schedule_selector(QvWidgetBuildingCollect::_onResourceAmountUpdateTick));
    unschedule(eng_schedule_selector(QvWidgetBuildingCollect::_onUpdateTick));
    QvWidgetBuilding::onExit();
}

bool QvWidgetBuildingCollect::touchBegan(eng::Touch* touch, eng::Event*) {
    if (!_takesTouches || !isVisible() || getParent() == nullptr) {
        return false;
    }
    // In the widget's own coordinates the area runs from 0,0 to the content size, edges included.
    const eng::Point local = convertToNodeSpace(touch->getLocation());
    const eng::Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void QvWidgetBuildingCollect::touchEnded(eng::Touch* touch, eng::Event* event) {
    // The same test again on release: a finger that has left the bubble, or a bubble hidden in the
    // meantime, collects nothing.
    if (touchBegan(touch, event)) {
        _doCollect(true);
    }
}

// The cast gives null for a missing payload as well as for one of another type, and both count as
// not mine.
bool QvWidgetBuildingCollect::_isMine(eng::Object* payload) const {
    auto* message = dynamic_cast<QvBuildingIDPayload*>(payload);
    return message != nullptr && _building != nullptr && message->getbid() == _building->getBID();
}

void QvWidgetBuildingCollect::_onVarTime(eng::Object* payload) {
    if (_isMine(payload)) {
        // Brings the next check forward, so the bubble reacts to a changed time without waiting
        // for the tick.
        _onUpdateTick(0.0f);
    }
}

void QvWidgetBuildingCollect::_onSelectBuilding(eng::Object* payload) {
    if (_isMine(payload)) {
        // Selecting the building counts as a touch, so it collects only while the bubble is
        // visible.
        _doCollect(true);
    }
}

void QvWidgetBuildingCollect::_onMenuCollect(eng::Object* payload) {
    if (_isMine(payload)) {
        // The menu collects even while the bubble is hidden, for instance before the waiting time
        // is over.
        _doCollect(false);
    }
}

void QvWidgetBuildingCollect::_postTick() const {
    if (_building != nullptr) {
        // One message is created on first use and sent again each time, which spares an allocation
        // per tick. A receiver must not treat it as its own copy.
        if (_tickMessage == nullptr) {
            _tickMessage = new MSG_onUpdateTickResourceMine();
        }
        _tickMessage->setbid(_building->getBID());
        eng::NotificationCenter::get()->postNotification(qvworld::kOnUpdateTickResourceMine, _tickMessage);
    }
}

void QvWidgetBuildingCollect::_onResourceAmountUpdateTick(float) { _postTick(); }

// Both flags change together, so a hidden bubble does not claim touches meant for what lies below
// it.
void QvWidgetBuildingCollect::_hide() {
    setVisible(false);
    _takesTouches = false;
}

void QvWidgetBuildingCollect::_onUpdateTick(float) {
    QvGameData* data = gameData();
    const stBuildingTable* row = _building != nullptr ? _building->getBuildingTable() : nullptr;
    if (row == nullptr || data == nullptr) {
        _hide();
        return;
    }
    // A building that is upgrading or damaged offers nothing to collect.
    if (_building->getUpgradeStart() != 0 || !_building->isFullHP()) {
        _hide();
        return;
    }
    // Waiting counts from the later of the last collect here and the building's own time. With a
    // collect at 1000, a building time of 400 and a cool time of 60, the bubble stays away at 1030
    // and returns at 1060, even if the building time has not moved yet.
    const int64_t reference = std::max<int64_t>(_lastCollect, _building->getVarTime());
    // A reference ahead of the clock counts as no waiting.
    const int64_t waited = std::max<int64_t>(0, static_cast<int64_t>(data->getCurrentTimeSec()) - reference);
    const bool ready = waited >= row->bubble_cooltime;
    setVisible(ready);
    _takesTouches = ready;
    // Has to follow setVisible, as _updateState does nothing on a hidden bubble.
    _updateState();
    _postTick();
}

void QvWidgetBuildingCollect::_updateState() {
    QvGameData* data = gameData();
    if (!isVisible() || data == nullptr) {
        return;
    }
    // Exactly one of the two sprites is on: the full one when the player's total has reached its
    // maximum, the normal one otherwise.
    const bool full = isFull(_kind, data);
    if (eng::Node* sprite = getChildByTag(kTagFull)) {
        sprite->setVisible(full);
    }
    if (eng::Node* sprite = getChildByTag(kTagNormal)) {
        sprite->setVisible(!full);
    }
}

void QvWidgetBuildingCollect::_doCollect(bool byTouch) {
    QvGameData* data = gameData();
    if (_building == nullptr || data == nullptr) {
        return;
    }
    // Posted before the visibility test, so a touch on a hidden bubble still sends the tick.
    _postTick();
    if (byTouch) {
        if (!isVisible()) {
            return;
        }
        // Hidden at once, so a second touch right after finds no visible bubble and stops above.
        _hide();
    }
    const stBuildingTable* row = _building->getBuildingTable();
    // Under a parent of another class the effect and the sound are left out, but the collect
    // notification is still sent.
    auto* view = dynamic_cast<QvBuildingRender*>(getParent());
    const bool gold = _kind == kGold;
    const double current = gold ? data->getEgoGold() : data->getEgoMana();
    const double maximum = gold ? data->getEgoMaxGold() : data->getEgoMaxMana();
    const double stored = gold ? _building->getGoldAmount() : _building->getManaAmount();
    const int32_t storable = row == nullptr ? 0 : gold ? row->store_gold : row->store_mana;
    if (_kind != kNone && current < maximum && stored != 0 && storable != 0) {
        // The effect shows what there is room for: with 950 of 1000 held and 200 stored it plays
        // for 50. A remainder below 1 is cut to 0 and plays nothing.
        const int amount = static_cast<int>(std::min(maximum - current, stored));
        if (amount > 0 && view != nullptr) {
            view->playRobResEffect(gold ? QvBuildingRender::kResourceGold : QvBuildingRender::kResourceMana, amount,
                                   true);
        }
    }
    if (view != nullptr) {
        view->playSound(QvBuildingRender::kSoundRelease);
    }
    // Judged by the totals before the collect notification goes out. The message does not end the
    // collect.
    if (_kind != kNone && isFull(_kind, data)) {
        eng::NotificationCenter::get()->postNotification(
            QvCoreNotifications::kOnSystemMessage,
            MSG_onSystemMessage::create(gold ? "MSG_R_GoldFull" : "MSG_R_ManaFull"));
    }
    // Sent for any collect that got this far, even with full stores or nothing to show as an
    // effect.
    eng::NotificationCenter::get()->postNotification(qvworld::kOnClickBuildingCollect,
                                                     payloadOf<MSG_onClickBuildingCollect>(_building->getBID()));
    // Restarts the waiting time, so the next tick does not bring the bubble straight back.
    _lastCollect = data->getCurrentTimeSec();
}

// Full bubble

namespace {
// onEnter and onExit both walk this list, so a name added here is observed and removed alike. It
// covers what updateUI depends on: troops and housing, resources and their maximum, hit points and
// upgrades.
const char* const kBubbleRefreshes[] = {
    QvCoreNotifications::kOnTrainComplete,
    QvCoreNotifications::kOnChange_Army_Ex,
    QvCoreNotifications::kOnChange_MaxResource,
    QvCoreNotifications::kOnChange_EgoResource,
    qvworld::kOnChangeBuildingHP,
    QvCoreNotifications::kOnChange_Building_UpgradeStartTime,
};
const eng::Color3B kFullColour(255, 158, 158);
}  // namespace

QvWidgetBuildingBubble::~QvWidgetBuildingBubble() { qvAssignRetained(_textDesc, nullptr); }

bool QvWidgetBuildingBubble::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textDesc" && qvBindMember(_textDesc, node);
}

void QvWidgetBuildingBubble::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_textDesc != nullptr) {
        _textDesc->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

// Only stores the id. Set it before the widget enters the scene, otherwise it takes effect with
// the next notification.
void QvWidgetBuildingBubble::setBID(int16_t bid) { _bid = bid; }

void QvWidgetBuildingBubble::onEnter() {
    QvWidgetBuilding::onEnter();
    for (const char* name : kBubbleRefreshes) {
        observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetBuildingBubble::updateUI), name);
    }
    updateUI();
}

void QvWidgetBuildingBubble::onExit() {
    stopAllActions();
    for (const char* name : kBubbleRefreshes) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
    QvWidgetBuilding::onExit();
}

void QvWidgetBuildingBubble::updateUI(eng::Object*) {
    QvGameData* data = gameData();
    const QvBuilding* building = data != nullptr ? data->findBuildingConst(_bid) : nullptr;
    bool full = false;
    // A damaged or upgrading building does not report full, whatever the totals are.
    if (building != nullptr && building->isFullHP() && building->getUpgradeStart() == 0) {
        switch (building->getType()) {
            case EBuildingType::TROOP_CAMP:
                // Compares the housing over all camps and not that of this one, so intact camps
                // turn full together, for instance at 100 of 100.
                full = data->getCurTroopHousingSpace_C() == data->getMaxStoreTroopHousingSpace();
                break;
            case EBuildingType::GOLD_STORAGE:
                // Storages likewise go by the player's total, not by what this building holds.
                full = isFull(QvWidgetBuildingCollect::kGold, data);
                break;
            case EBuildingType::MANA_STORAGE:
                full = isFull(QvWidgetBuildingCollect::kMana, data);
                break;
            default:
                break;
        }
    }
    setVisible(full);
    // The text is set only when the bubble shows, as nobody sees it otherwise.
    if (full && _textDesc != nullptr) {
        _textDesc->setString(QvTableUtil::getString("Full_Text"));
        _textDesc->setColor(kFullColour);
    }
}

/*
 * Fills the dialog of one building in info or upgrade mode and turns a tap on the upgrade button
 * into a request. updateUI settles the current and next level first, then fills the bottom area,
 * level texts, picture, bars and right-hand panel, which depend on those levels and on
 * _upgradeMode. The building is looked up by _bid at each use instead of being kept. A tap
 * compares the price with storage and holdings, may lead to a gem prompt, and ends in a posted
 * message; the upgrade itself is not carried out here.
 */
#include "base/info/QvDCInfoBuilding.h"

#include <cmath>

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvInfoPanelUtil.h"
#include "base/info/QvUIBuildingInfoPanels.h"
#include "base/info/QvUIIconBar.h"
#include "base/shop/QvDCRequireGem.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvAlliedArmyInfo.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSpellTrainingInfo.h"
#include "core/state/QvTroopTrainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvUIPairLines.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCCBiLoader.h"

namespace {

constexpr int16_t kTownHall = 10;
constexpr int16_t kGoldMine = 20;
constexpr int16_t kGoldStorage = 30;
constexpr int16_t kManaCollector = 40;
constexpr int16_t kManaStorage = 50;
constexpr int16_t kBuilderHut = 60;
constexpr int16_t kArmyCamp = 70;
constexpr int16_t kBarracks = 80;
constexpr int16_t kSpellFactory = 100;
constexpr int16_t kAlliedCamp = 200;

// Accepts 120, 130 and so on up to 180. 125 fails the remainder test and 190 the range.
bool isDefence(int16_t type) { return type >= 120 && type <= 180 && type % 10 == 0; }

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
const QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }

using Field = float (*)(const stBuildingTable&);

// One of the Field readers that updateLeftBarUI applies to the highest, current and next row
// alike.
float hp(const stBuildingTable& row) { return static_cast<float>(row.hp); }

}  // namespace

// Releases only the bars bound by this class; the base destructor releases the rest.
QvDCInfoBuilding::~QvDCInfoBuilding() {
    for (auto*& bar : _iconBars) qvAssignRetained(bar, nullptr);
}

int QvDCInfoBuilding::discountedPrice(int price, float sale) {
    // The negated test also catches NaN, which compares false with everything, and leaves the
    // price unchanged.
    if (!(sale > 0.0f)) {
        return price;
    }
    const float discounted = std::floor(static_cast<float>(price) * (1.0f - sale) + 0.5f);
    return discounted > 0.0f ? QvInfoPanelUtil::truncateToInt(discounted) : 0;
}

// The index counts from 0. An index out of range and a bar the layout did not bind both give null,
// so one test is enough for callers.
QvUIIconBar* QvDCInfoBuilding::getIconBar(int index) const {
    return index >= 0 && index < kBarCount ? _iconBars[index] : nullptr;
}

void QvDCInfoBuilding::onExit() {
    QvDCInfoBase::onExit();
    auto* center = eng::NotificationCenter::get();
    // The observer removed here is the one added by attachTroopCampInfo or attachSpellLabInfo, not
    // by onEnter.
    center->removeObserver(this, qvbase::kOnTrainComplete);
    center->postNotification(qvbase::kOnCloseInfoBuildingDlg);
}

bool QvDCInfoBuilding::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        for (int i = 0; i < kBarCount; ++i) {
            // Layout names count from 1 and the array from 0: kIconBar1 goes to index 0 and
            // kIconBar2 to index 1. Names that match no bar go on to the base class.
            if (name == "kIconBar" + std::to_string(i + 1)) return qvBindMember(_iconBars[i], node);
        }
    }
    return QvDCInfoBase::onAssignLayoutMember(target, name, node);
}

void QvDCInfoBuilding::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCInfoBase::onNodeLoaded(node, loader);
    if (_btnUpgrade != nullptr) {
        _btnUpgrade->m_pkCallbackTarget = this;
        _btnUpgrade->m_pfnCallback = eng_callfuncN_selector(QvDCInfoBuilding::onClickUpgradeButton);
        if (QvUIEventTag* tag = _btnUpgrade->getEventTag()) {
            // The tag gets the same event type that the price is discounted by, so both refer to
            // the same event.
            tag->setEventType(kUpgradeEventType);
        }
    }
}

// Looks the building up afresh, so no pointer is held while the game data changes. The result can
// be null and callers must test it.
const QvBuilding* QvDCInfoBuilding::_building() const { return gameData()->findBuildingConst(_bid); }

// A missing building or resource row gives an empty text, so the panels can pass the result on
// untested.
std::string QvDCInfoBuilding::_infoText() const {
    const QvBuilding* building = _building();
    const stBuilding_ResTable* res = building != nullptr ? building->getBuildingResTable() : nullptr;
    return res != nullptr ? QvInfoPanelUtil::text(res->sid_info) : std::string();
}

// The order matters: _curLevel, _nextLevel and _maxLevel have to be set before the update methods
// below and the picture use them.
void QvDCInfoBuilding::updateUI() {
    const QvBuilding* building = _building();
    if (building == nullptr) {
        return;
    }
    _curLevel = building->getLevel();
    if (building->getNextBuildingTable() != nullptr) {
        _nextLevel = static_cast<int8_t>(_curLevel + 1);
    } else {
        // No row for a next level means the building is at its top; updateBottomUI then shows the
        // OK area even in upgrade mode.
        _maxLevel = true;
    }
    const stBuilding_ResTable* res = building->getBuildingResTable();
    if (res != nullptr && getDialog() != nullptr) {
        getDialog()->setTitleSID(res->sid_name);
    }
    updateBottomUI();
    updateLevelTextUI();

    const int16_t type = building->getType();
    // The upgrade dialog shows the look of the level to come: a level 4 building with a next row
    // is drawn as level 5 there and as level 4 in the info dialog.
    if (QvBuildingRender* view = QvCCBiLoader::loadBuilding(type, _upgradeMode ? _nextLevel : _curLevel)) {
        qvPrepareBuildingPicture(view, type, kPictureScale);
        view->setClanMark(gameData()->getClanInfo()->getEgoClanData()->getMark());
        if (eng::Node* holder = getLoadImage()) {
            const eng::Size size = holder->getContentSize();
            // The centre is computed in the holder's coordinates because _setImage makes the
            // picture a child of that holder.
            view->setPosition(eng::Point(size.width * 0.5f, size.height * 0.5f));
        }
        _setImage(view);
    }
    updateLeftBarUI();
    updateRightUI();
    // Posted last, so observers hear of the dialog when its content is in place.
    eng::NotificationCenter::get()->postNotification(qvbase::kOnOpenInfoBuildingDlg);
}

// Tests the cases in order and the first match wins: top level or info mode, an upgrade already
// running, a barracks with troops in its queue, a spell factory with spells in training, then the
// town hall level. A barracks with a filled queue therefore shows the queue warning even when the
// town hall is too low as well.
void QvDCInfoBuilding::updateBottomUI() {
    if (_maxLevel || !_upgradeMode) {
        _showBottom(false);
        if (_maxLevel && getOKButton() != nullptr) getOKButton()->setVisible(true);
        if (_maxLevel && _btnUpgrade != nullptr) _btnUpgrade->setVisible(false);
        return;
    }
    _showBottom(true);
    const QvBuilding* building = _building();
    if (building == nullptr) {
        return;
    }
    if (building->getUpgradeStart() != 0) {
        // Already upgrading: nothing to start, so the button is off.
        if (_btnUpgrade != nullptr) _btnUpgrade->setEnabled(false);
        return;
    }
    const stBuildingTable* next = building->getNextBuildingTable();
    std::string warning;
    if (building->getType() == kBarracks && gameData()->getTrainingQueue(_bid) != nullptr &&
        !gameData()->getTrainingQueue(_bid)->isClientQueueEmpty()) {
        warning = QvInfoPanelUtil::text("Warn_TroopTent_Upgrade");
    } else if (building->getType() == kSpellFactory && !gameData()->getSpellTrainingInfo()->empty()) {
        warning = QvInfoPanelUtil::text("Warn_SpellLab_Upgrade");
    } else if (next != nullptr && gameData()->getTownHouseLevel() >= next->limit_blevel) {
        // This is the one branch that leaves the button as _showBottom enabled it. With
        // limit_blevel 4, a town hall of level 4 gets here, while level 3 falls through to the
        // warning.
        showWarningSID(false, "");
        updateUpgradeButtonUI();
        return;
    } else {
        warning = QvInfoPanelUtil::withValue("Warn_TownHouse_Lv", "{lv}",
                                             std::to_string(next != nullptr ? next->limit_blevel : 0));
    }
    showWarningText(true, warning);
    // Price and time are still filled in, so the player can read them although the button is
    // switched off next.
    updateUpgradeButtonUI();
    if (_btnUpgrade != nullptr) _btnUpgrade->setEnabled(false);
}

// Moves the button along x only: to the warning position while a warning shows, otherwise back to
// the middle of the dialog.
void QvDCInfoBuilding::showWarningSID(bool show, const std::string& sid) {
    _setWarning(show, show ? QvInfoPanelUtil::text(sid) : std::string());
    if (_btnUpgrade == nullptr) {
        return;
    }
    if (show) {
        if (getWarningButtonPos() != nullptr) _btnUpgrade->setPositionX(getWarningButtonPos()->getPositionX());
    } else {
        _btnUpgrade->setPositionX(getContentSize().width * 0.5f);
    }
}

// Takes finished text, for warnings with a value already filled in, where showWarningSID takes a
// key. It sets both coordinates of the button, and with show false it leaves the button where it
// is.
void QvDCInfoBuilding::showWarningText(bool show, const std::string& text) {
    _setWarning(show, text);
    if (show && _btnUpgrade != nullptr && getWarningButtonPos() != nullptr) {
        _btnUpgrade->setPosition(getWarningButtonPos()->getPosition());
    }
}

// Reads the level from the building and falls back on _curLevel if the building is gone. Two
// levels appear only when there is one to go to: level 4 in upgrade mode gives 4 and 5.
void QvDCInfoBuilding::updateLevelTextUI() {
    const QvBuilding* building = _building();
    const int level = building != nullptr ? building->getLevel() : _curLevel;
    if (_upgradeMode && !_maxLevel && building != nullptr && building->getNextBuildingTable() != nullptr) {
        _showLevels(level, level + 1);
    } else {
        _showLevel(level);
    }
}

void QvDCInfoBuilding::updateUpgradeButtonUI() {
    const QvBuilding* building = _building();
    const stBuildingTable* next = building != nullptr ? building->getNextBuildingTable() : nullptr;
    if (_maxLevel || next == nullptr || _btnUpgrade == nullptr) {
        return;
    }
    // The sale is read again on each update, so the price follows the event value of the moment.
    const float sale = gameData()->getEventValue(kUpgradeEventType);
    // Gold is tested first, so a row with both prices shows the gold one. onClickUpgradeButton
    // chooses in the same order; the two must agree, or the price shown would differ from the
    // price checked.
    if (next->build_gold > 0) {
        _btnUpgrade->setResource(discountedPrice(next->build_gold, sale), QvUITimeResourceButton::kGold);
    } else if (next->build_mana > 0) {
        _btnUpgrade->setResource(discountedPrice(next->build_mana, sale), QvUITimeResourceButton::kMana);
    }
    // Negative times are set to 0 before the cast, since -1 as uint32_t would become 4294967295.
    _btnUpgrade->setTime(static_cast<uint32_t>(next->build_time_sec_ > 0 ? next->build_time_sec_ : 0));
}

// Fills the bars from index 0 upwards according to the building type and hides those the type does
// not need. Title, data type and reader have to match within each line.
void QvDCInfoBuilding::updateLeftBarUI() {
    const QvBuilding* building = _building();
    const stBuildingTable* cur = building != nullptr ? building->getBuildingTable() : nullptr;
    if (cur == nullptr) {
        return;
    }
    const stBuildingTable* next = building->getNextBuildingTable();
    const stBuildingTable* maxRow = table()->getBuilding(cur->btype, static_cast<uint8_t>(cur->blevel_max));
    // The highest level's row gives the upper value of the bars. If it is missing the current row
    // stands in, so max refers to a valid row either way.
    const stBuildingTable& max = maxRow != nullptr ? *maxRow : *cur;
    // All bars are shown again first, so that one hidden by an earlier call can come back.
    for (QvUIIconBar* bar : _iconBars) {
        if (bar != nullptr) bar->setVisible(true);
    }
    // One reader is applied to three rows, which keeps the highest, current and next value on the
    // same column. Without a next row the next value is 0.
    auto value = [&](int index, const char* title, int type, Field field) {
        if (QvUIIconBar* bar = getIconBar(index)) {
            bar->setTitleSID(title);
            bar->setDataType(type, _upgradeMode);
            bar->setValue(field(max), field(*cur), next != nullptr ? field(*next) : 0.0f, false);
        }
    };
    // For amounts that are not compared between levels: the bar is set to 100 percent and the
    // number is written out.
    auto full = [&](int index, const char* title, int type, int32_t amount) {
        if (QvUIIconBar* bar = getIconBar(index)) {
            bar->setTitleSID(title);
            bar->setDataType(type, _upgradeMode);
            bar->setPercent(100.0f, 0.0f);
            bar->setText(std::to_string(amount));
        }
    };
    auto hide = [&](int index) {
        if (QvUIIconBar* bar = getIconBar(index)) bar->setVisible(false);
    };
    // Lambdas without captures convert to the plain function pointer Field; one that captured
    // something would not compile here.
    Field storeGold = [](const stBuildingTable& row) { return static_cast<float>(row.store_gold); };
    Field storeMana = [](const stBuildingTable& row) { return static_cast<float>(row.store_mana); };
    switch (cur->btype) {
        case kTownHall:
            full(0, "Bar_Capacity_Gold", QvUIIconBar::kGoldStorage, max.store_gold);
            full(1, "Bar_Capacity_Mana", QvUIIconBar::kManaStorage, max.store_mana);
            value(2, "Bar_HP", QvUIIconBar::kDefense, hp);
            break;
        case kGoldMine:
            value(0, "Bar_Capacity_Gold_Temp", QvUIIconBar::kGoldStorage, storeGold);
            value(1, "Bar_Produce_Gold", QvUIIconBar::kGold,
                  [](const stBuildingTable& row) { return static_cast<float>(row.produce_gold_h); });
            value(2, "Bar_HP", QvUIIconBar::kDefense, hp);
            break;
        case kManaCollector:
            value(0, "Bar_Capacity_Mana_Temp", QvUIIconBar::kManaStorage, storeMana);
            value(1, "Bar_Produce_Mana", QvUIIconBar::kMana,
                  [](const stBuildingTable& row) { return static_cast<float>(row.produce_mana_h); });
            value(2, "Bar_HP", QvUIIconBar::kDefense, hp);
            break;
        case kGoldStorage:
        // Both storages share this case because only their first bar differs.
        case kManaStorage:
            if (cur->btype == kGoldStorage) {
                value(0, "Bar_Capacity_Gold", QvUIIconBar::kGoldStorage, storeGold);
            } else {
                value(0, "Bar_Capacity_Mana", QvUIIconBar::kManaStorage, storeMana);
            }
            value(1, "Bar_HP", QvUIIconBar::kDefense, hp);
            hide(2);
            break;
        case kArmyCamp:
        case kAlliedCamp:
            value(0, "Bar_Capacity_Troop", QvUIIconBar::kTroop,
                  [](const stBuildingTable& row) { return static_cast<float>(row.store_troop); });
            value(1, "Bar_HP", QvUIIconBar::kDefense, hp);
            hide(2);
            break;
        case kSpellFactory:
            value(0, "Bar_Capacity_Spell", QvUIIconBar::kSpell,
                  [](const stBuildingTable& row) { return static_cast<float>(row.store_spell); });
            value(1, "Bar_HP", QvUIIconBar::kDefense, hp);
            hide(2);
            break;
        default:
            if (isDefence(cur->btype)) {
                // This reader stays in use when the highest row has neither kind of damage, and
                // the bar then shows 0.
                Field damage = [](const stBuildingTable&) { return 0.0f; };
                // The column is chosen from the highest level's row, so it is the same at every
                // level of a building. Air damage goes first: with dmg_air 20 and dmg_grd 30 in
                // that row, the bar shows the air values.
                if (max.dmg_air > 0) {
                    damage = [](const stBuildingTable& row) { return static_cast<float>(row.dmg_air); };
                } else if (max.dmg_grd >= 1) {
                    damage = [](const stBuildingTable& row) { return static_cast<float>(row.dmg_grd); };
                }
                value(0, "Bar_Damage", QvUIIconBar::kAttack, damage);
                value(1, "Bar_HP", QvUIIconBar::kDefense, hp);
            } else {
                value(0, "Bar_HP", QvUIIconBar::kDefense, hp);
                hide(1);
            }
            hide(2);
            break;
    }
}

// Chooses the panel from type and mode. A type that is neither listed nor a defence gets no panel.
void QvDCInfoBuilding::updateRightUI() {
    const QvBuilding* building = _building();
    if (building == nullptr) {
        return;
    }
    const int16_t type = building->getType();
    switch (type) {
        case kTownHall:
            _upgradeMode ? attachTownHallUpgrade() : attach1StageInfoUpgrade();
            break;
        case kGoldMine:
        case kGoldStorage:
        case kManaCollector:
        case kManaStorage:
        case 90:
        case 110:
            attach1StageInfoUpgrade();
            break;
        case kBuilderHut:
            // In upgrade mode this type leaves the panel holder as it is.
            if (!_upgradeMode) attach1StageInfoUpgrade();
            break;
        case kArmyCamp:
            _upgradeMode ? attach1StageInfoUpgrade() : attachTroopCampInfo();
            break;
        case kBarracks:
            _upgradeMode ? attachTroopTentUpgrade() : attach1StageInfoUpgrade();
            break;
        case kSpellFactory:
            _upgradeMode ? attach1StageInfoUpgrade() : attachSpellLabInfo();
            break;
        case kAlliedCamp:
            _upgradeMode ? attach1StageInfoUpgrade() : attachQuillCampInfo();
            break;
        default:
            if (isDefence(type)) attach2StageInfoUpgrade();
            break;
    }
    if (getDialog() != nullptr) {
        // Runs after the panel has been added, so that the nodes it brought are included in the
        // ordering.
        getDialog()->arrangeTouchPriorityByDepth();
    }
}

void QvDCInfoBuilding::attach1StageInfoUpgrade() {
    if (auto* panel = QvUILoader::load<QvUIInfoPanel_1Stage>(QvUIInfoPanel_1Stage::kLayoutFile)) {
        _addPanel(panel);
        panel->setText(_infoText());
    }
}

// The lines describe the current level in both modes; the next row is not consulted. If the row or
// the line list is missing, the panel stays with its info text alone.
void QvDCInfoBuilding::attach2StageInfoUpgrade() {
    auto* panel = QvUILoader::load<QvUIInfoPanel_2Stage>(QvUIInfoPanel_2Stage::kLayoutFile);
    const QvBuilding* building = _building();
    if (panel == nullptr || building == nullptr) {
        return;
    }
    _addPanel(panel);
    panel->setText(_infoText());
    const stBuildingTable* cur = building->getBuildingTable();
    QvUIPairLines* lines = panel->getPairLines();
    if (cur == nullptr || lines == nullptr) {
        return;
    }
    using QvInfoPanelUtil::text;
    lines->addLine(0, text("Stat_Target"), text(QvInfoPanelUtil::targetValueSID(cur->rad_splash)));
    lines->addLine(1, text("Stat_Type"), text(QvInfoPanelUtil::typeValueSID(cur->dmg_air, cur->dmg_grd)));
    std::string range;
    // A minimum range other than 0 needs the text with two values, {max} and {min}; otherwise the
    // text with a single {num} is enough.
    if (cur->rng_min != 0.0f) {
        range =
            QvInfoPanelUtil::withValue("Value_Tile_Var", "{max}", std::to_string(QvInfoPanelUtil::tiles(cur->rng_max)));
        QvStringUtil::findAndReplace(range, "{min}", std::to_string(QvInfoPanelUtil::tiles(cur->rng_min)), true);
    } else {
        range = QvInfoPanelUtil::withValue("Value_Tile", "{num}", std::to_string(QvInfoPanelUtil::tiles(cur->rng_max)));
    }
    lines->addLine(2, text("Stat_Range"), range);
    lines->addLine(3, text("Stat_Speed_Attack"), QvInfoPanelUtil::attackInterval(cur->spd_atk_tick));
}

// Shows the troop that the next barracks level brings, so without a next row no panel is added.
void QvDCInfoBuilding::attachTroopTentUpgrade() {
    const QvBuilding* building = _building();
    const stBuildingTable* next = building != nullptr ? building->getNextBuildingTable() : nullptr;
    if (next == nullptr) {
        return;
    }
    auto* panel = QvUILoader::load<QvUIInfoPanel_TroopTentUpgrade>(QvUIInfoPanel_TroopTentUpgrade::kLayoutFile);
    if (panel == nullptr) {
        return;
    }
    _addPanel(panel);
    panel->setText(_infoText());
    // Compares the barrack_blevel of troop types 1 to 10 with the level to come, and the last
    // match wins: if types 4 and 5 both match, 5 is shown. With no match it stays at type 1.
    int8_t unlocked = 1;
    for (int8_t type = 1; type <= 10; ++type) {
        const stTroopTable* row = table()->getTroop(type, 1);
        if (row != nullptr && row->barrack_blevel == next->blevel) unlocked = type;
    }
    panel->setTroopType(unlocked);
}

void QvDCInfoBuilding::attachTownHallUpgrade() {
    auto* panel = QvUILoader::load<QvUIInfoPanel_TownHallUpgrade>(QvUIInfoPanel_TownHallUpgrade::kLayoutFile);
    if (panel == nullptr) {
        return;
    }
    _addPanel(panel);
    const QvBuilding* building = _building();
    // The panel is attached in any case, but its content is computed only when there is a next
    // level.
    if (building != nullptr && building->getNextBuildingTable() != nullptr) {
        panel->updateTownHallUpgradeUI();
    }
}

// Writes capacity and troop slots into a camp panel that is already attached. The panel is found
// by its tag, so the training callbacks can reach it again later; if there is none, nothing
// happens. A first above 0 lists the player's own army types from first to last, while 0 switches
// to the allied army list.
void QvDCInfoBuilding::_fillCamp(const std::string& cur, const std::string& max, const char* titleSID, int8_t first,
                                 int8_t last) {
    auto* panel = dynamic_cast<QvUIInfoPanel_TroopCampInfo*>(
        getLoadInfoPanel() != nullptr ? getLoadInfoPanel()->getChildByTag(QvUIInfoPanel_TroopCampInfo::kTagInDialog)
                                      : nullptr);
    if (panel == nullptr) {
        return;
    }
    std::string capacity = QvTableUtil::getString("Value_Capacity");
    QvStringUtil::findAndReplace(capacity, "{cur}", cur, true);
    QvStringUtil::findAndReplace(capacity, "{max}", max, true);
    panel->setCapacity(capacity, titleSID);
    int slot = 0;
    if (first > 0) {
        for (int8_t type = first; type <= last && slot < QvUIInfoPanel_TroopCampInfo::kSlotCount; ++type) {
            const int count = gameData()->getArmyInfo_Const()->getArmyCount_C(type);
            // The slot advances only for types that are present, which leaves no gaps: with counts
            // 5, 0 and 3 for types 1 to 3, slot 0 holds type 1 and slot 1 holds type 3.
            if (count > 0) panel->setTroopInfo(slot++, type, count, gameData()->getCurArmyLevel(type));
        }
    } else {
        for (const QvArmyInfo::ArmyInfo& army : gameData()->getAlliedArmyInfo()->getAlliedArmyInfo_Const()) {
            if (slot >= QvUIInfoPanel_TroopCampInfo::kSlotCount) break;
            if (army.count > 0) panel->setTroopInfo(slot++, army.type, army.count, army.level);
        }
    }
    // Empties the remaining slots, since a refresh with fewer kinds would otherwise leave old
    // entries standing.
    while (slot < QvUIInfoPanel_TroopCampInfo::kSlotCount) {
        panel->setTroopInfo(slot++, 0, 0);
    }
}

// Returns null when the layout does not load; callers then neither register an observer nor fill
// anything.
QvUIInfoPanel_TroopCampInfo* QvDCInfoBuilding::_attachCampPanel() {
    auto* panel = QvUILoader::load<QvUIInfoPanel_TroopCampInfo>(QvUIInfoPanel_TroopCampInfo::kLayoutFile);
    if (panel != nullptr) {
        // Without this tag _fillCamp would not find the panel.
        panel->setTag(QvUIInfoPanel_TroopCampInfo::kTagInDialog);
        _addPanel(panel);
        panel->setText(_infoText());
    }
    return panel;
}

void QvDCInfoBuilding::attachTroopCampInfo() {
    if (_attachCampPanel() != nullptr) {
        eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvDCInfoBuilding::updateTroopCampInfo),
                                                    qvbase::kOnTrainComplete);
        // Called directly for the first fill, since the observer runs only when a training
        // completes. The argument is not used.
        updateTroopCampInfo(nullptr);
    }
}

// Listens to the same notification as the troop camp but with its own callback. The building type
// decides which of the two is attached, and onExit removes either by the notification name.
void QvDCInfoBuilding::attachSpellLabInfo() {
    if (_attachCampPanel() != nullptr) {
        eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvDCInfoBuilding::updateSpellLabInfo),
                                                    qvbase::kOnTrainComplete);
        updateSpellLabInfo(nullptr);
    }
}

// Filled once, without an observer. The upper value is the store_troop of this building's own row,
// and the two zeros select the allied army list.
void QvDCInfoBuilding::attachQuillCampInfo() {
    if (_attachCampPanel() != nullptr) {
        const QvBuilding* building = _building();
        const stBuildingTable* cur = building != nullptr ? building->getBuildingTable() : nullptr;
        _fillCamp(std::to_string(gameData()->getAlliedArmyInfo()->getAlliedArmyHousingSpace()),
                  std::to_string(cur != nullptr ? cur->store_troop : 0), "Troop_Status", 0, 0);
    }
}

// Serves both the first fill and the notification. Current and highest housing space come from the
// game data as a whole, not from this one building.
void QvDCInfoBuilding::updateTroopCampInfo(eng::Object*) {
    _fillCamp(std::to_string(gameData()->getCurTroopHousingSpace_C()),
              std::to_string(gameData()->getMaxStoreTroopHousingSpace()), "Troop_Status", 1, 10);
}

// Spells are counted in the same army info as troops, under types 51 to 53, which is why _fillCamp
// can list them too.
void QvDCInfoBuilding::updateSpellLabInfo(eng::Object*) {
    _fillCamp(std::to_string(gameData()->getCurSpellCount_C()), std::to_string(gameData()->getMaxStoreSpellCount()),
              "Spell_Status", 51, 53);
}

// Ends in one of three ways. For a price of 1000, a capacity of 800 brings up the storage notice;
// a capacity of 2000 with 700 held asks for gems to cover 300; with 1000 held the request is
// posted at once.
void QvDCInfoBuilding::onClickUpgradeButton(eng::Object*) {
    const QvBuilding* building = _building();
    const stBuildingTable* next = building != nullptr ? building->getNextBuildingTable() : nullptr;
    if (next == nullptr) {
        return;
    }
    // A next level without a gold or mana price skips these checks and is posted straight away.
    if (building->getBuildingTable() != nullptr && (next->build_gold > 0 || next->build_mana > 0)) {
        const bool inGold = next->build_gold > 0;
        const int price =
            discountedPrice(inGold ? next->build_gold : next->build_mana, gameData()->getEventValue(kUpgradeEventType));
        const double capacity = inGold ? gameData()->getMaxGold() : gameData()->getMaxMana();
        const float held = static_cast<float>(inGold ? gameData()->getEgoGold() : gameData()->getEgoMana());
        // Tested before the holdings, because a price above the capacity cannot be saved up, and
        // no gem prompt is offered for it.
        if (static_cast<double>(price) > capacity) {
            QvUIManager::ShowSidDialog("Dialog_Text_NoDepot", "Dialog_Title_NoDepot");
            return;
        }
        // Holding exactly the price is enough.
        if (static_cast<float>(price) > held) {
            const int shortfall = QvInfoPanelUtil::truncateToInt(static_cast<float>(price) - held);
            if (auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "")) {
                // Nothing is posted yet; the request with the gem flag follows from
                // onStartUpgradeByGem once the prompt is confirmed.
                prompt->setOKCallback(this, eng_callfuncN_selector(QvDCInfoBuilding::onStartUpgradeByGem));
                prompt->setNeedResource(inGold ? QvDCRequireGem::kGold : QvDCRequireGem::kMana, shortfall);
            }
            return;
        }
    }
    _postUpgrade(false);
}

void QvDCInfoBuilding::onStartUpgradeByGem(eng::Object*) { _postUpgrade(true); }

// Common end of the direct and the gem path. It only announces the request: no resources are
// deducted here, and the flag tells the observers which path was taken.
void QvDCInfoBuilding::_postUpgrade(bool useGem) {
    auto* message = QvInfoPanelUtil::newPayload<MSG_onClickBuildingUpgrade>();
    message->setbid(_bid);
    message->setusegem(useGem);
    eng::NotificationCenter::get()->postNotification(qvbase::kOnClickBuildingUpgrade, message);
    // Comes last, so nothing of this object is needed after the dialog has been asked to close.
    closeDialog();
}

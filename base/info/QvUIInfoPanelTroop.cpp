/*
 * Fills the troop panel in one pass from the table row of the current army level. updateUI reads
 * the troop type and upgrade mode, so both must be set before it. It writes seven text lines, then
 * fetches the highest and the next level and passes them with the current row to showValues, which
 * reads the same field from the three rows. For the healer the wording changes and negative damage
 * is shown as positive healing.
 */
#include "base/info/QvUIInfoPanelTroop.h"

#include "base/info/QvInfoPanelUtil.h"
#include "base/info/QvUIIconBar.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTimeUtil.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvUIPairLines.h"

namespace {

// Numbers other than 0 to 3 take the default, as priority 9 does in the tests.
const char* priorityValueSID(int8_t priority) {
    switch (priority) {
        case 0:
            return "Stat_Priority_Value_Any";
        case 1:
            return "Stat_Priority_Value_Resource";
        case 2:
            return "Stat_Priority_Value_Defense";
        case 3:
            return "Stat_Priority_Value_Wall";
        default:
            return "";
    }
}

using Field = float (*)(const stTroopTable&);

// The highest row is a reference because the caller makes sure there is one; the next row may be
// null. Its value is then passed as 0, which goes with an upgrade flag of false.
void showValues(QvUIIconBar* bar, const char* title, int type, bool upgrade, Field value, const stTroopTable& max,
                const stTroopTable& cur, const stTroopTable* next) {
    if (bar == nullptr) {
        return;
    }
    bar->setTitleSID(title);
    bar->setDataType(type, upgrade);
    bar->setValue(value(max), value(cur), next != nullptr ? value(*next) : 0.0f, false);
}

}  // namespace

void QvUIInfoPanelTroop::updateUI() {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    const int8_t level = QvSharedInstanceManager::sharedInstance()->gameData->getCurArmyLevel(_troopType);
    const stTroopTable* cur = table->getTroop(_troopType, static_cast<uint8_t>(level));
    // Returns before anything is written, so an unknown troop type leaves the lines and bars as
    // loaded.
    if (cur == nullptr) {
        return;
    }
    const bool healer = _troopType == kHealer;
    using QvInfoPanelUtil::text;
    if (_pairLines != nullptr) {
        _pairLines->addLine(0, text("Stat_Priority"),
                            text(healer ? "Stat_Priority_Value_Any_Heal" : priorityValueSID(cur->priority_type)));
        _pairLines->addLine(1, text(healer ? "Stat_Target_Heal" : "Stat_Target"),
                            text(QvInfoPanelUtil::targetValueSID(cur->rad_splash)));
        _pairLines->addLine(2, text(healer ? "Stat_Type_Heal" : "Stat_Type"),
                            text(QvInfoPanelUtil::typeValueSID(cur->dmg_air, cur->dmg_grd)));
        _pairLines->addLine(
            3, text("Stat_Range"),
            QvInfoPanelUtil::withValue("Value_Tile", "{num}", std::to_string(QvInfoPanelUtil::tiles(cur->rng_max))));
        _pairLines->addLine(4, text(healer ? "Stat_Speed_Heal" : "Stat_Speed_Attack"),
                            QvInfoPanelUtil::attackInterval(cur->spd_atk_tick));
        // Half of ten times the distance, with the fraction cut off and not rounded: 1.6 gives 8,
        // and 1.99 gives 9.95 and so 9.
        const float moveSpeed = cur->move_dist * 10.0f * 0.5f;
        _pairLines->addLine(5, text("Stat_Speed_Move"), std::to_string(QvInfoPanelUtil::truncateToInt(moveSpeed)));
        _pairLines->addLine(6, text("Stat_Space"), std::to_string(static_cast<int>(cur->space_housing)));
    }

    const stTroopTable* maxRow = table->getMaxLevelTroop(_troopType);
    // Without a highest row the current one is the measure, so its bars read as full.
    const stTroopTable& max = maxRow != nullptr ? *maxRow : *cur;
    const stTroopTable* next = table->getTroop(_troopType, static_cast<uint8_t>(level + 1));
    // The flag must be false when there is no next row, or the bars would show a gain computed
    // from 0.
    const bool upgrade = _upgradeMode && next != nullptr;

    if (healer) {
        // Used if the highest level heals neither ground nor air, which gives a value of 0.
        Field heal = [](const stTroopTable&) { return 0.0f; };
        // The sign is tested on the highest row, and the field chosen there is read from the other
        // levels too. Ground comes first: with -30 at the top and -20 now, the bar shows 20 of 30.
        if (max.dmg_grd < 0) {
            heal = [](const stTroopTable& row) { return -static_cast<float>(row.dmg_grd); };
        } else if (max.dmg_air < 0) {
            heal = [](const stTroopTable& row) { return -static_cast<float>(row.dmg_air); };
        }
        showValues(getIconBar(0), "Bar_Heal", QvUIIconBar::kHeal, upgrade, heal, max, *cur, next);
    } else {
        Field damage = [](const stTroopTable&) { return 0.0f; };
        // Air damage wins over ground damage even when it is smaller: a troop with 5 against air
        // and 7 against ground shows 5.
        if (max.dmg_air > 0) {
            damage = [](const stTroopTable& row) { return static_cast<float>(row.dmg_air); };
        } else if (max.dmg_grd >= 1) {
            damage = [](const stTroopTable& row) { return static_cast<float>(row.dmg_grd); };
        }
        showValues(getIconBar(0), "Bar_Damage", QvUIIconBar::kAttack, upgrade, damage, max, *cur, next);
    }
    showValues(
        getIconBar(1), "Bar_HP", QvUIIconBar::kDefense, upgrade,
        [](const stTroopTable& row) { return static_cast<float>(row.hp); }, max, *cur, next);
    // The current row decides between gold and mana for the three levels. A troop costing 300 mana
    // now and 500 mana plus 20 gold at the top shows 300 of 500 mana, and changes to the gold bar
    // once it reaches that level.
    if (cur->train_gold >= 1) {
        showValues(
            getIconBar(2), "Bar_Train_Cost", QvUIIconBar::kGold, upgrade,
            [](const stTroopTable& row) { return static_cast<float>(row.train_gold); }, max, *cur, next);
    } else {
        showValues(
            getIconBar(2), "Bar_Train_Cost", QvUIIconBar::kMana, upgrade,
            [](const stTroopTable& row) { return static_cast<float>(row.train_mana); }, max, *cur, next);
    }
    // The time goes in as text, so the bar is simply full and the back bar gets 0.
    if (QvUIIconBar* time = getIconBar(3)) {
        time->setTitleSID("Bar_Train_Time");
        time->setDataType(QvUIIconBar::kTime, upgrade);
        time->setPercent(100.0f, 0.0f);
        // Raised to 0 before the cast, since a negative number would wrap to a huge unsigned one.
        time->setText(
            QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(cur->train_time_sec_ > 0 ? cur->train_time_sec_ : 0)));
    }
}

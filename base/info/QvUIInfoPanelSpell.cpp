/*
 * Fills the spell panel in one pass: updateUI reads the spell type and upgrade mode set
 * beforehand, looks up the row of the current army level and writes two text lines, the bars and
 * the description. The spell type of the row decides which kind of value goes to which bar.
 * _setIconBarInfo turns a kind into a title, a bar type and a function that reads the value from a
 * row, and applies that function to the current, next and highest level alike. Widgets that the
 * layout did not bind are null and are skipped.
 */
#include "base/info/QvUIInfoPanelSpell.h"

#include "base/info/QvInfoPanelUtil.h"
#include "base/info/QvUIIconBar.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTimeUtil.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIPairLines.h"

namespace {

// Compared both with the type set on the panel and with the ttype of the row found for it, so the
// numbers must match the spell table.
constexpr int8_t kDamageSpell = 51;
constexpr int8_t kHealSpell = 52;
constexpr int8_t kRageSpell = 53;

}  // namespace

QvUIInfoPanelSpell::~QvUIInfoPanelSpell() { qvAssignRetained(_textDesc, nullptr); }

bool QvUIInfoPanelSpell::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // Takes only its own label and hands other names on, since the base class binds the stat lines
    // and the numbered bars.
    if (target == this && name == "textDesc") return qvBindMember(_textDesc, node);
    return QvUIInfoPanelStats::onAssignLayoutMember(target, name, node);
}

void QvUIInfoPanelSpell::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIInfoPanelStats::onNodeLoaded(node, loader);
    // The label is null if the layout has no such member or gives it another class.
    if (_textDesc != nullptr) {
        _textDesc->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

// Multiplies before dividing: damage 80 with total_tick 30 and hit_tick 3 gives 2400 / 3 = 800.
// Healing rows hold negative damage, so 25 healed per hit with 40 and 4 ticks gives -250.
int16_t QvUIInfoPanelSpell::totalDamage(const stSpellTable& row) {
    if (row.hit_tick == 0) {
        return 0;
    }
    // The comparison is signed. For healing, -25 against 0 picks 0, so a row that lacks one of the
    // two values totals 0.
    const int16_t damage = row.dmg_grd > row.dmg_air ? row.dmg_grd : row.dmg_air;
    const float total =
        static_cast<float>(damage) * static_cast<float>(row.total_tick) / static_cast<float>(row.hit_tick);
    return static_cast<int16_t>(QvInfoPanelUtil::truncateToInt(total));
}

void QvUIInfoPanelSpell::updateUI() {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    const int8_t level = QvSharedInstanceManager::sharedInstance()->gameData->getCurArmyLevel(_spellType);
    const stSpellTable* cur = table->getSpellTable(_spellType, level);
    // Without a row the panel stays as the layout loaded it.
    if (cur == nullptr) {
        return;
    }
    const bool heal = _spellType == kHealSpell;
    if (_pairLines != nullptr) {
        _pairLines->addLine(0, QvInfoPanelUtil::text(heal ? "Stat_Target_Heal" : "Stat_Target"),
                            QvInfoPanelUtil::text(QvInfoPanelUtil::targetValueSID(cur->rad_splash)));
        // The rage spell works through its modifiers and may have no damage in its row, so its
        // text is fixed and not derived from the damage fields.
        const char* type = _spellType == kRageSpell ? "Stat_Type_Value_Multi"
                                                    : QvInfoPanelUtil::typeValueSID(cur->dmg_air, cur->dmg_grd);
        _pairLines->addLine(1, QvInfoPanelUtil::text(heal ? "Stat_Type_Heal" : "Stat_Type"),
                            QvInfoPanelUtil::text(type));
    }
    const stSpellTable* max = table->getMaxLevelSpell(_spellType);
    // Null at the highest level; _setIconBarInfo then turns the upgrade display off.
    const stSpellTable* next = table->getSpellTable(_spellType, static_cast<int8_t>(level + 1));
    switch (cur->ttype) {
        case kDamageSpell:
        case kHealSpell:
            _setIconBarInfo(getIconBar(0), cur->ttype == kDamageSpell ? kTotalDamage : kTotalHeal, max, cur, next);
            _setIconBarInfo(getIconBar(1), kSummonCost, max, cur, next);
            _setIconBarInfo(getIconBar(2), kSummonTime, max, cur, next);
            // These spells fill three bars. The rage case does not show the fourth again, so a
            // panel should not be refilled with another type.
            if (QvUIIconBar* hidden = getIconBar(3)) hidden->setVisible(false);
            break;
        case kRageSpell:
            _setIconBarInfo(getIconBar(0), kIncreaseDamage, max, cur, next);
            _setIconBarInfo(getIconBar(1), kIncreaseSpeed, max, cur, next);
            _setIconBarInfo(getIconBar(2), kSummonCost, max, cur, next);
            _setIconBarInfo(getIconBar(3), kSummonTime, max, cur, next);
            break;
        default:
            break;
    }
    const stSpell_ResTable* res = table->getSpellResTable(_spellType, level);
    if (res != nullptr && _textDesc != nullptr) {
        _textDesc->setString(QvInfoPanelUtil::text(res->sid_info));
    }
}

void QvUIInfoPanelSpell::_setIconBarInfo(QvUIIconBar* bar, int kind, const stSpellTable* max, const stSpellTable* cur,
                                         const stSpellTable* next) {
    if (bar == nullptr || cur == nullptr) {
        return;
    }
    // The highest-level row stands in for itself when the table lacks it.
    const stSpellTable& top = max != nullptr ? *max : *cur;
    // Upgrade mode alone is not enough: at the top level there is no gain to show.
    const bool upgrade = next != nullptr && _upgradeMode;
    // The value function is a plain function pointer, so the lambdas passed in must not capture
    // anything. Reading the three rows through one function keeps the figures in the same unit.
    auto show = [&](const char* title, int type, float (*value)(const stSpellTable&), bool asDecimal) {
        bar->setTitleSID(title);
        bar->setDataType(type, upgrade);
        bar->setValue(value(top), value(*cur), next != nullptr ? value(*next) : 0.0f, asDecimal);
    };
    switch (kind) {
        case kTotalDamage:
            show(
                "Bar_TotalDamage", QvUIIconBar::kAttack,
                [](const stSpellTable& row) { return static_cast<float>(totalDamage(row)); }, false);
            break;
        case kTotalHeal:
            show(
                "Bar_TotalHeal", QvUIIconBar::kHeal,
                [](const stSpellTable& row) {
                    // Turns the negative total into a positive amount to show: -250 becomes 250.
                    return static_cast<float>(static_cast<int16_t>(-static_cast<int>(totalDamage(row))));
                },
                false);
            break;
        case kIncreaseDamage:
            // The modifier is a factor, shown as a percentage: 1.3 becomes 130.
            show(
                "Bar_Increase_Damage", QvUIIconBar::kAttack,
                [](const stSpellTable& row) { return row.mod_dmg * 100.0f; }, false);
            break;
        case kIncreaseSpeed:
            show(
                "Bar_Increase_Speed", QvUIIconBar::kSpeed,
                [](const stSpellTable& row) { return row.mod_spd_move * 5.0f; }, true);
            break;
        case kSummonCost:
            // The current row alone picks the currency; the other levels are then read in that
            // same currency, so gold is not measured against mana.
            if (cur->train_gold > 0) {
                show(
                    "Bar_Summon_Cost", QvUIIconBar::kGold,
                    [](const stSpellTable& row) { return static_cast<float>(row.train_gold); }, false);
            } else {
                show(
                    "Bar_Summon_Cost", QvUIIconBar::kMana,
                    [](const stSpellTable& row) { return static_cast<float>(row.train_mana); }, false);
            }
            break;
        case kSummonTime:
            bar->setTitleSID("Bar_Summon_Time");
            bar->setDataType(QvUIIconBar::kTime, upgrade);
            // Time is shown as text beside a full bar and is not compared with other levels.
            bar->setPercent(100.0f, 0.0f);
            // A negative time is raised to 0 first, because the cast to unsigned would turn -1
            // into 4294967295.
            bar->setText(QvTimeUtil::getDHMSTimeString(
                static_cast<uint32_t>(cur->train_time_sec_ > 0 ? cur->train_time_sec_ : 0)));
            break;
        default:
            break;
    }
}

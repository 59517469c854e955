// The stat bar and the troop and spell stat panels.

#include "base/info/QvUIIconBar.h"
#include "base/info/QvUIInfoPanelSpell.h"
#include "base/info/QvUIInfoPanelTroop.h"
#include "base/testing/QvInfoTestSupport.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvUIPairLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives a marker text in place of a failure when the line or its label is missing, so a comparison
// prints what went wrong. The cast also yields null for a child of another class.
std::string rightText(QvUIPairLines* lines, int index) {
    eng::Node* line = lines->getLine(index);
    auto* label =
        line != nullptr ? dynamic_cast<eng::LabelBMFont*>(line->getChildByTag(QvUIPairLines::kTagRight)) : nullptr;
    return label != nullptr ? label->getString() : "<none>";
}

// The counterpart for the title side, used where the healing wording differs from the usual one.
std::string leftText(QvUIPairLines* lines, int index) {
    eng::Node* line = lines->getLine(index);
    auto* label =
        line != nullptr ? dynamic_cast<eng::LabelBMFont*>(line->getChildByTag(QvUIPairLines::kTagLeft)) : nullptr;
    return label != nullptr ? label->getString() : "<none>";
}

// The shown bar's percent, or -1 when the bar of the type's colour is hidden.
float front(QvUIIconBar* bar) {
    // Goes from the data type to its colour and from there to the bar, so a wrong colour shows up
    // as -1 as well.
    QvProgressBar* shown = bar->getBar(bar->getColour(bar->getDataType()));
    return shown != nullptr && shown->isVisible() ? shown->getPercent() : -1.0f;
}
// Same reading for the back bar, where -1 is the normal result without the upgrade flag.
float back(QvUIIconBar* bar) {
    QvProgressBar* shown = bar->getBackBar(bar->getColour(bar->getDataType()));
    return shown != nullptr && shown->isVisible() ? shown->getPercent() : -1.0f;
}

// Tests the bar alone, with no rows of game data, by calling its setters directly.
class IconBarTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        loadInfoTables({});
    }
};

// Covers how setValue turns three numbers into two bars and two texts, including a highest value
// that allows no bar.
TEST_F(IconBarTest, ValuesGiveBarsAgainstTheHighestLevelAndTheGainText) {
    struct Case {
        float max, cur, next;
        bool asDecimal, upgrade;
        float front, back;  // -1: hidden
        const char* curText;
        const char* nextText;
    };
    // The first case is 100 / 200 = 50 and 150 / 200 = 75 percent with a gain of 50. A next value
    // below the current one keeps the plus sign, as in "+-5". Whole numbers are cut and not
    // rounded: 99.9 reads "99", and its gain of 0.1 reads "+0", because the gain is taken from the
    // values and not from the shown texts. In the last case 2 147 483 520 is the largest float
    // below 2 to the power of 31.
    const Case cases[] = {
        {200, 100, 150, false, true, 50, 75, "100", "+50"},
        {200, 100, 150, false, false, 50, -1, "100", ""},
        {0, 0, 0, false, true, -1, -1, "0", "+0"},
        {-5, 3, 4, false, true, -1, -1, "3", "+1"},
        {2000000, 1234567, 1235567, false, true, 1234567.0f / 2000000 * 100, 1235567.0f / 2000000 * 100, "1 234 567",
         "+1 000"},
        {2.5f, 1.5f, 2, true, true, 60, 80, "1.5", "+0.5"},
        {100, 50, 45, false, true, 50, 45, "50", "+-5"},
        {100, 99.9f, 100, false, true, 99.9f, 100, "99", "+0"},
        // Beyond the range of int: held at its edge, never an undefined cast.
        {1e10f, 1e10f, 1e10f, false, true, 100, 100, "2 147 483 520", "+0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.curText) + " " + c.nextText);
        // A new bar for each case, so text or visibility left by an earlier case cannot make a
        // later one pass.
        auto* bar = show<QvUIIconBar>("UI/QvUIIconBar.ccbi");
        ASSERT_NE(nullptr, bar);
        bar->setDataType(QvUIIconBar::kDefense, c.upgrade);
        bar->setValue(c.max, c.cur, c.next, c.asDecimal);
        EXPECT_FLOAT_EQ(c.front, front(bar));
        EXPECT_FLOAT_EQ(c.back, back(bar));
        EXPECT_EQ(c.curText, bar->getCurText()->getString());
        EXPECT_EQ(c.nextText, bar->getNextText()->getString());
    }
}

// The gain text has no fixed place: it follows the width of the value, which changes with the
// number of digits.
TEST_F(IconBarTest, TheGainStandsRightOfTheValueByItsScaledWidth) {
    auto* bar = show<QvUIIconBar>("UI/QvUIIconBar.ccbi");
    ASSERT_NE(nullptr, bar);
    // A scale other than 1 shows that the gap is scaled with the text. For a width of 40 the
    // distance is (40 + 8) * 1.5 = 72, whereas an unscaled gap would give 68.
    bar->getCurText()->setScaleX(1.5f);
    bar->setDataType(QvUIIconBar::kGold, true);
    bar->setValue(200, 100, 150, false);
    eng::LabelBMFont* cur = bar->getCurText();
    // With a width of 0 the position check below would hold even if the width were ignored.
    EXPECT_LT(0.0f, cur->getContentSize().width);
    EXPECT_FLOAT_EQ(cur->getPositionX() + (cur->getContentSize().width + 8.0f) * 1.5f,
                    bar->getNextText()->getPositionX());
    EXPECT_EQ(QvUIIconBar::kValueXAdvance, cur->getXAdvanceOffset());
    // The title has its own letter spacing, apart from the -10 of the value.
    EXPECT_EQ(-8, bar->getTitleText()->getXAdvanceOffset());
}

// Runs through the types on a single bar, so a change of type must also hide the icon and bars of
// the type before it.
TEST_F(IconBarTest, TheDataTypeShowsOneIconAndTheBarsOfItsColour) {
    // Colour of each type: orange 0, yellow 1, blue 2, green 3, red 4.
    const int colours[QvUIIconBar::kDataTypeCount] = {1, 0, 2, 4, 3, 1, 0, 3, 1, 2, 2, 2};
    auto* bar = show<QvUIIconBar>("UI/QvUIIconBar.ccbi");
    ASSERT_NE(nullptr, bar);
    for (int type = 0; type < QvUIIconBar::kDataTypeCount; ++type) {
        // The order false, then true matters: the next type starts without the flag and so checks
        // that the back bar just shown goes away again.
        for (bool upgrade : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (upgrade ? " upgrade" : ""));
            bar->setDataType(type, upgrade);
            EXPECT_EQ(colours[type], bar->getColour(type));
            for (int i = 0; i < QvUIIconBar::kDataTypeCount; ++i) {
                EXPECT_EQ(i == type, bar->getIcon(i)->isVisible()) << i;
            }
            for (int c = 0; c < QvUIIconBar::kColourCount; ++c) {
                EXPECT_EQ(c == colours[type], bar->getBar(c)->isVisible()) << c;
                // A back bar needs both the flag and the matching colour; either one alone leaves
                // it hidden.
                EXPECT_EQ(upgrade && c == colours[type], bar->getBackBar(c)->isVisible()) << c;
            }
        }
    }
    // The same calls the panels make for times: a full bar and a ready text, with no gain beside
    // it.
    bar->setDataType(QvUIIconBar::kTime, false);
    bar->setPercent(100, 0);
    bar->setText("1h 2m");
    EXPECT_FLOAT_EQ(100, front(bar));
    EXPECT_EQ("1h 2m", bar->getCurText()->getString());
    EXPECT_EQ("", bar->getNextText()->getString());
}

// The layout puts a label under an icon name and sprites under a label name and a bar name. The
// mismatched members must stay null and the setters must cope with that.
TEST_F(IconBarTest, AMemberOfTheWrongClassBindsNullAndIsSkipped) {
    auto* bar = readLayout<QvUIIconBar>(R"({"qvl":1,"root":{"class":"QvUIIconBar","children":[
        {"class":"LabelBMFont","member":"kGoldIcon","text":"","font":"UI/Resource/godoB_Hiero.fnt"},
        {"class":"Sprite","member":"textCur"},
        {"class":"Sprite","member":"kYellowBar"}]}})");
    ASSERT_NE(nullptr, bar);
    // The colours are filled on entering the scene. Without this step the gold type would have no
    // colour yet and the missing yellow bar, index 1, would not be looked up.
    scene->addChild(bar);
    step(0.0f);
    EXPECT_EQ(nullptr, bar->getIcon(QvUIIconBar::kGold));
    EXPECT_EQ(nullptr, bar->getCurText());
    EXPECT_EQ(nullptr, bar->getBar(1));
    // No expectation follows these calls; the test passes if they run through with the icon, value
    // label and bar missing.
    bar->setDataType(QvUIIconBar::kGold, true);
    bar->setValue(10, 5, 6, false);
    bar->setText("x");
    bar->setTitleSID("Bar_HP");
}

// Troop rows: range and speed cases as types 1 to 3, the healer (8) over three
// levels, a mana troop (4) and a troop at its highest level (5).
std::string troopRows() {
    // Fields left out of a row count as 0, and several cases rely on it: type 1 has no air damage
    // and so hits ground only, and type 3 takes 0 housing space. Type 4 changes from mana to gold
    // between its levels.
    return R"([
      {"ttype":1,"tlevel":1,"tlevel_max":1,"hp":100,"dmg_grd":10,"rng_max":1.0,"move_dist":1.6,"spd_atk_tick":10,
       "space_housing":1,"train_gold":50,"priority_type":1},
      {"ttype":2,"tlevel":1,"tlevel_max":1,"hp":100,"dmg_air":5,"dmg_grd":7,"rng_max":7.0,"move_dist":1.99,
       "rad_splash":1.5,"space_housing":5,"train_gold":50},
      {"ttype":3,"tlevel":1,"tlevel_max":1,"hp":100,"dmg_air":3,"rng_max":0.4,"move_dist":1.0,"train_gold":50,
       "priority_type":9},
      {"ttype":4,"tlevel":1,"tlevel_max":2,"hp":100,"dmg_grd":3,"train_mana":300,"train_gold":0},
      {"ttype":4,"tlevel":2,"tlevel_max":2,"hp":150,"dmg_grd":4,"train_mana":500,"train_gold":20},
      {"ttype":8,"tlevel":1,"tlevel_max":3,"hp":200,"dmg_grd":-10,"dmg_air":-10,"train_gold":100},
      {"ttype":8,"tlevel":2,"tlevel_max":3,"hp":250,"dmg_grd":-20,"dmg_air":-20,"train_gold":150},
      {"ttype":8,"tlevel":3,"tlevel_max":3,"hp":300,"dmg_grd":-30,"dmg_air":-30,"train_gold":200}
    ])";
}

// The army holds just the healer, at level 2. The other types have no entry and are shown with
// their level 1 row.
class TroopPanelTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        loadInfoTables({qvtest::tableElement("troop", troopRows())});
        setArmy(R"([{"ttype":8,"tlevel":2,"cnt":1}])");
    }
    // Sets the mode and type before updateUI, which reads them once. The result is null if the
    // layout does not load, so tests check it before use.
    QvUIInfoPanelTroop* panel(int type, bool upgrade) {
        auto* p = show<QvUIInfoPanelTroop>(QvUIInfoPanelTroop::kLayoutFile);
        if (p != nullptr) {
            p->setUpgradeMode(upgrade);
            p->setTroopType(static_cast<char>(type));
            p->updateUI();
        }
        return p;
    }
};

// Three troops that differ in target, reach and speed, to pin the texts of the lines and how
// fractions are cut.
TEST_F(TroopPanelTest, RangesAndMoveSpeedsAreWholeTiles) {
    struct Case {
        int type;
        const char* priority;
        const char* target;
        const char* where;
        const char* range;
        const char* move;
        const char* space;
    };
    // The speeds come from move_dist times 5: 1.6 gives 8, 1.99 gives 9 and 1.0 gives 5. Type 3
    // has a priority outside the known ones and therefore an empty value on that line.
    const Case cases[] = {
        {1, "Stat_Priority_Value_Resource__", "Stat_Target_Value_Single__", "Stat_Type_Value_Ground__", "1 tiles", "8",
         "1"},
        {2, "Stat_Priority_Value_Any__", "Stat_Target_Value_Splash__", "Stat_Type_Value_Multi__", "4 tiles", "9", "5"},
        {3, "", "Stat_Target_Value_Single__", "Stat_Type_Value_Air__", "0 tiles", "5", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QvUIInfoPanelTroop* p = panel(c.type, false);
        ASSERT_NE(nullptr, p);
        QvUIPairLines* lines = p->getPairLines();
        EXPECT_EQ(c.priority, rightText(lines, 0));
        EXPECT_EQ(c.target, rightText(lines, 1));
        EXPECT_EQ(c.where, rightText(lines, 2));
        EXPECT_EQ(c.range, rightText(lines, 3));
        EXPECT_EQ(c.move, rightText(lines, 5));
        EXPECT_EQ(c.space, rightText(lines, 6));
        EXPECT_EQ("Bar_Damage__", p->getIconBar(0)->getTitleText()->getString());
        EXPECT_EQ(QvUIIconBar::kAttack, p->getIconBar(0)->getDataType());
        EXPECT_FALSE(lines->getLine(7)->isVisible());
    }
    // An attack every 10 ticks reads as one second.
    EXPECT_EQ("1.0s", rightText(panel(1, false)->getPairLines(), 4));
    // Air and ground damage: the bar shows the air damage.
    EXPECT_EQ("5", panel(2, false)->getIconBar(0)->getCurText()->getString());
}

// The healer is at level 2 of 3, so current, next and highest level can be told apart from one
// another where they differ.
TEST_F(TroopPanelTest, TheHealerShowsItsHealingAgainstTheHighestLevel) {
    QvUIInfoPanelTroop* p = panel(8, true);
    ASSERT_NE(nullptr, p);
    QvUIIconBar* heal = p->getIconBar(0);
    EXPECT_EQ("Bar_Heal__", heal->getTitleText()->getString());
    EXPECT_EQ(QvUIIconBar::kHeal, heal->getDataType());
    // The row holds -20; the panel shows it without the sign, and the next level's -30 as a gain
    // of 10.
    EXPECT_EQ("20", heal->getCurText()->getString());
    EXPECT_EQ("+10", heal->getNextText()->getString());
    EXPECT_FLOAT_EQ(20.0f / 30.0f * 100.0f, front(heal));
    // The next level is also the highest, so the back bar is full while the front bar stands at
    // two thirds.
    EXPECT_FLOAT_EQ(100.0f, back(heal));
    EXPECT_EQ("Stat_Priority_Value_Any_Heal__", rightText(p->getPairLines(), 0));
    EXPECT_EQ("Stat_Target_Heal__", leftText(p->getPairLines(), 1));
    EXPECT_EQ("Stat_Speed_Heal__", leftText(p->getPairLines(), 4));
    // Hit points and cost come from the level 2 row, which shows that the army's level is used and
    // not the first one.
    EXPECT_EQ("250", p->getIconBar(1)->getCurText()->getString());
    EXPECT_EQ("150", p->getIconBar(2)->getCurText()->getString());
    EXPECT_EQ(QvUIIconBar::kTime, p->getIconBar(3)->getDataType());
    EXPECT_FLOAT_EQ(100.0f, front(p->getIconBar(3)));
}

// First looks at type 4 on level 1, where it costs no gold, then on level 2, its highest.
TEST_F(TroopPanelTest, AManaPriceUsesTheManaOfEveryRowAndTheTopLevelShowsNoGain) {
    QvUIInfoPanelTroop* p = panel(4, true);
    ASSERT_NE(nullptr, p);
    QvUIIconBar* cost = p->getIconBar(2);
    EXPECT_EQ(QvUIIconBar::kMana, cost->getDataType());
    EXPECT_EQ("300", cost->getCurText()->getString());
    // The next row costs 20 gold too, but its 500 mana is what counts: 500 - 300 = 200, and 300 /
    // 500 gives the 60 percent below.
    EXPECT_EQ("+200", cost->getNextText()->getString());
    EXPECT_FLOAT_EQ(60.0f, front(cost));

    // The army is replaced before a new panel is built, because a panel reads the level just when
    // it is filled.
    setArmy(R"([{"ttype":4,"tlevel":2,"cnt":1}])");
    p = panel(4, true);
    EXPECT_EQ(QvUIIconBar::kGold, p->getIconBar(2)->getDataType());
    // Upgrade mode was asked for, yet with no level 3 row the bars must not carry the flag, a gain
    // text or a back bar.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(p->getIconBar(i)->getUpgrade()) << i;
        EXPECT_EQ("", p->getIconBar(i)->getNextText()->getString()) << i;
        EXPECT_FLOAT_EQ(-1.0f, back(p->getIconBar(i))) << i;
    }
}

// Type 9 has no row in the table, so updateUI must return before it adds a line or sets a title.
TEST_F(TroopPanelTest, ATypeWithoutARowLeavesThePanelAsLoaded) {
    QvUIInfoPanelTroop* p = panel(9, true);
    ASSERT_NE(nullptr, p);
    for (int i = 0; i < QvUIPairLines::kLineCount; ++i) {
        EXPECT_FALSE(p->getPairLines()->getLine(i)->isVisible()) << i;
    }
    EXPECT_EQ("", p->getIconBar(0)->getTitleText()->getString());
}

// Spell rows: damage (51) with a second level of hit_tick 0, healing (52)
// with a second level without air healing, the rage spell (53) for mana.
std::string spellRows() {
    // The rage row has no damage and no gold cost, which leads to the fixed type text and the mana
    // bar. The second damage row has a hit_tick of 0 to reach the guard against dividing by zero.
    return R"([
      {"ttype":51,"tlevel":1,"tlevel_max":2,"dmg_grd":80,"dmg_air":80,"total_tick":30,"hit_tick":3,
       "rad_splash":2.0,"train_gold":100},
      {"ttype":51,"tlevel":2,"tlevel_max":2,"dmg_grd":90,"dmg_air":90,"total_tick":30,"hit_tick":0,
       "train_gold":120},
      {"ttype":52,"tlevel":1,"tlevel_max":2,"dmg_grd":-25,"dmg_air":-25,"total_tick":40,"hit_tick":4,
       "train_gold":100},
      {"ttype":52,"tlevel":2,"tlevel_max":2,"dmg_grd":-25,"dmg_air":0,"total_tick":40,"hit_tick":4,
       "train_gold":100},
      {"ttype":53,"tlevel":1,"tlevel_max":1,"mod_dmg":1.3,"mod_spd_move":2.0,"train_mana":400}
    ])";
}

// Only the rage spell has a description row, so the other spells also run the path without one.
class SpellPanelTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        loadInfoTables({qvtest::tableElement("spell", spellRows()),
                        qvtest::tableElement("spell_res", R"([{"ttype":53,"tlevel":1,"sid_info":"Rage_Info"}])")});
    }
    // Works like the troop helper. The army is not set here: a test that needs another level than
    // the first calls setArmy beforehand.
    QvUIInfoPanelSpell* panel(int type, bool upgrade) {
        auto* p = show<QvUIInfoPanelSpell>(QvUIInfoPanelSpell::kLayoutFile);
        if (p != nullptr) {
            p->setUpgradeMode(upgrade);
            p->setSpellType(static_cast<char>(type));
            p->updateUI();
        }
        return p;
    }
};

// Checks the totals through the text on the bar, and with them which titles the two kinds of spell
// give their bars.
TEST_F(SpellPanelTest, TotalsAreTheLargerDamageOverTheHits) {
    struct Case {
        int type, level;
        const char* title;
        int dataType;
        const char* total;
    };
    // Traced by hand: 80 * 30 / 3 = 800 for the damage, and -25 * 40 / 4 = -250, shown as 250, for
    // the healing.
    const Case cases[] = {
        {51, 1, "Bar_TotalDamage__", QvUIIconBar::kAttack, "800"},
        {51, 2, "Bar_TotalDamage__", QvUIIconBar::kAttack, "0"},  // hit_tick 0
        {52, 1, "Bar_TotalHeal__", QvUIIconBar::kHeal, "250"},
        {52, 2, "Bar_TotalHeal__", QvUIIconBar::kHeal, "0"},  // dmg_air 0 is the larger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " level " + std::to_string(c.level));
        // The count is 0 on purpose: the level applies even when no such spell is in stock.
        setArmy(R"({"ttype":)" + std::to_string(c.type) + R"(,"tlevel":)" + std::to_string(c.level) + R"(,"cnt":0})");
        QvUIInfoPanelSpell* p = panel(c.type, true);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.title, p->getIconBar(0)->getTitleText()->getString());
        EXPECT_EQ(c.dataType, p->getIconBar(0)->getDataType());
        EXPECT_EQ(c.total, p->getIconBar(0)->getCurText()->getString());
        EXPECT_EQ("Bar_Summon_Cost__", p->getIconBar(1)->getTitleText()->getString());
        EXPECT_EQ("Bar_Summon_Time__", p->getIconBar(2)->getTitleText()->getString());
        // Damage and healing spells have three values, so the fourth bar must be gone and not
        // merely empty.
        EXPECT_FALSE(p->getIconBar(3)->isVisible());
    }
    setArmy(R"({"ttype":51,"tlevel":1,"cnt":0})");
    QvUIInfoPanelSpell* p = panel(51, true);
    // The second level totals 0, so the gain is 0 - 800. The minus sign follows the fixed plus.
    EXPECT_EQ("+-800", p->getIconBar(0)->getNextText()->getString());
    EXPECT_EQ("Stat_Target_Value_Splash__", rightText(p->getPairLines(), 0));
    // The row has damage against both ground and air, so this text is derived, unlike that of the
    // rage spell.
    EXPECT_EQ("Stat_Type_Value_Multi__", rightText(p->getPairLines(), 1));
    EXPECT_EQ("Stat_Target_Heal__", leftText(panel(52, false)->getPairLines(), 0));
}

// The rage spell is the one type that uses the four bars, and its values come from modifiers and
// not from damage.
TEST_F(SpellPanelTest, TheRageSpellShowsItsIncreasesAndItsManaPrice) {
    QvUIInfoPanelSpell* p = panel(53, true);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("Bar_Increase_Damage__", p->getIconBar(0)->getTitleText()->getString());
    // The factor 1.3 times 100, shown without decimals.
    EXPECT_EQ("130", p->getIconBar(0)->getCurText()->getString());
    EXPECT_EQ("Bar_Increase_Speed__", p->getIconBar(1)->getTitleText()->getString());
    EXPECT_EQ(QvUIIconBar::kSpeed, p->getIconBar(1)->getDataType());
    // The speed modifier 2.0 times 5, shown with one decimal as this bar asks for.
    EXPECT_EQ("10.0", p->getIconBar(1)->getCurText()->getString());
    EXPECT_EQ(QvUIIconBar::kMana, p->getIconBar(2)->getDataType());
    EXPECT_EQ("400", p->getIconBar(2)->getCurText()->getString());
    EXPECT_EQ("Bar_Summon_Time__", p->getIconBar(3)->getTitleText()->getString());
    EXPECT_TRUE(p->getIconBar(3)->isVisible());
    // Neither damage field is set in this row, so the text can only come from the special case for
    // the rage spell.
    EXPECT_EQ("Stat_Type_Value_Multi__", rightText(p->getPairLines(), 1));
    EXPECT_EQ("Rage_Info__", p->getDescText()->getString());
    // There is just one level, so the gain texts stay empty although upgrade mode is on.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ("", p->getIconBar(i)->getNextText()->getString()) << "no next level " << i;
    }
}

}  // namespace

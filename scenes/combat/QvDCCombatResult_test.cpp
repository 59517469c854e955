/*
 * Opens the result screen on a prepared combat score and checks what the player would read after
 * the animations. A test writes stars, loot and army into the score, opens the dialog in a given
 * mode, steps time past the count-up or the gem roll, and then reads labels, visibility and slot
 * positions by member name. The score has to be set before open(), because the dialog reads it on
 * entering. System messages are caught by an observer in the fixture, which keeps their texts in
 * order.
 */
#include "scenes/combat/QvDCCombatResult.h"

#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Mode = QvFindEnemyInfo::eFindEnemyMode;

class QvDCCombatResultTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // With these values a full win is worth 7 crowns in the tests, the source of the +5 and -7
        // expected below. The strings are short, with {num} kept, so that both the choice of text
        // and the replaced number can be checked.
        loadTables(
            {qvtest::tableElement("global", R"([{"type":0,"crown_diff_mod":7,"crown_diff_plus":1.0}])"),
             qvtest::tableElement("string", R"([{"sid":"MSG_W_Quill_Friend_Invade_Jackpot","en":"Jackpot {num}"},)"
                                            R"({"sid":"MSG_W_Quill_Friend_Invade_Gem","en":"Gem {num}"},)"
                                            R"({"sid":"MSG_W_SinglePlay_Boss_Done","en":"Boss {num}"}])")});
        eng::NotificationCenter::get()->addObserver(
            &sink, QvUINotifications::kOnStringSystemMessage, [this](eng::Object* payload) {
                if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
                    texts.push_back(m->gettext());
                }
            });
    }
    void TearDown() override {
        // The callback captures the fixture, so it must be taken off before the fixture goes.
        eng::NotificationCenter::get()->removeAllObservers(&sink);
        // The score is reached through a shared instance; stars or army left in it would show up
        // in the next test.
        QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ()->clear();
        DialogTest::TearDown();
    }
    static QvCombatHQ* hq() { return QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ(); }
    // Clears the previous opponent first, so that a mode does not inherit its data. The campaign
    // has a setter of its own, which takes a further argument.
    QvDCCombatResult* open(Mode mode) {
        gameData()->clearFindEnemyInfo();
        if (mode == QvFindEnemyInfo::eFindEnemyMode_SinglePlay) {
            gameData()->setFindEnemyMode_SinglePlay(2);
        } else {
            gameData()->setFindEnemyMode(mode);
        }
        return QvUIManager::createDialog<QvDCCombatResult>(QvDCCombatResult::kLayoutFile, "");
    }
    static std::string text(QvDCCombatResult* dialog, const char* name) {
        auto* label = dynamic_cast<eng::LabelBMFont*>(dialog->getMember(name));
        // An absent label gives a text that matches no expectation, so the failure is readable and
        // nothing is dereferenced.
        return label != nullptr ? label->getString() : "<none>";
    }
    static bool visible(QvDCCombatResult* dialog, const char* name) {
        eng::Node* node = dialog->getMember(name);
        return node != nullptr && node->isVisible();
    }

    eng::Object sink;
    std::vector<std::string> texts;
};

TEST_F(QvDCCombatResultTest, AVictoryCountsItsCrownsAndLootAndListsTheArmySpent) {
    hq()->setStarPoint(2);
    hq()->setRobbedGold(1234.6f);
    hq()->setRobbedMana(10.0f);
    hq()->useArmy(1);
    hq()->useArmy(1);
    hq()->useArmy(51);
    QvDCCombatResult* dialog = open(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(visible(dialog, "kVictoryText"));
    EXPECT_FALSE(visible(dialog, "kDefeatText"));
    EXPECT_EQ((std::vector<bool>{true, true, false}),
              (std::vector<bool>{visible(dialog, "kCrown1"), visible(dialog, "kCrown2"), visible(dialog, "kCrown3")}));
    // The count takes 0.7 s: at 0.3 s it must still be under way, and at 0.8 s it must have
    // arrived.
    step(0.3f);
    EXPECT_NE("+1 235", text(dialog, "textGold")) << "still counting";
    step(0.5f);
    EXPECT_EQ("+5", text(dialog, "textCrown"));  // ceil(7 x 2 / 3)
    // 1234.6 is rounded up to 1235 and shown with a sign and a space between thousands.
    EXPECT_EQ("+1 235", text(dialog, "textGold"));
    EXPECT_EQ("+10", text(dialog, "textMana"));

    auto* scroll = dynamic_cast<eng::ScrollView*>(dialog->getMember("kBottomScroll"));
    ASSERT_NE(nullptr, scroll);
    std::vector<float> xs;
    for (eng::Node* slot : scroll->getContainer()->getChildren()) {
        xs.push_back(slot->getPositionX());
    }
    // Three uses make two slots, since both uses of type 1 share one. The first centre is 60 / 2 =
    // 30; the second slot starts at 60 - 10 = 50, which puts its centre at 80.
    ASSERT_EQ(2u, xs.size());  // 100-point slots at 0.6, overlapping by 10
    EXPECT_NEAR(30.0f, xs[0], 1e-3f);
    EXPECT_NEAR(80.0f, xs[1], 1e-3f);
}

TEST_F(QvDCCombatResultTest, ADefeatLosesTheOpponentsWinInRed) {
    // No stars are set, and an empty score counts as a defeat.
    QvDCCombatResult* dialog = open(QvFindEnemyInfo::eFindEnemyMode_Revenge);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(visible(dialog, "kDefeatText"));
    EXPECT_FALSE(visible(dialog, "kWinBG"));
    step(0.8f, 2);
    EXPECT_EQ("-7", text(dialog, "textCrown"));
    auto* crown = dynamic_cast<eng::LabelBMFont*>(dialog->getMember("textCrown"));
    ASSERT_NE(nullptr, crown);
    const eng::Color3B red = crown->getColor();
    // Compared channel by channel as ints, so a failure prints numbers.
    EXPECT_EQ((std::vector<int>{255, 65, 65}), (std::vector<int>{red.r, red.g, red.b}));
}

TEST_F(QvDCCombatResultTest, TheGemRollEndsOnTheGemAfterFourSecondsWithTheModesText) {
    struct Case {
        Mode mode;
        int gem;
        const char* label;
        const char* message;
    };
    // Covers both ways the text is chosen: 10 against 2 within one mode for the jackpot, and the
    // same 2 in two modes for the label and the string.
    const Case cases[] = {{QvFindEnemyInfo::eFindEnemyMode_QuillCombat, 10, "textGem", "Jackpot 10"},
                          {QvFindEnemyInfo::eFindEnemyMode_QuillCombat, 2, "textGem", "Gem 2"},
                          {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, 2, "textBossGem", "Boss 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        hq()->setStarPoint(1);
        QvDCCombatResult* dialog = open(c.mode);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.mode == QvFindEnemyInfo::eFindEnemyMode_QuillCombat, !visible(dialog, "kInfoLayer"));
        if (c.mode == QvFindEnemyInfo::eFindEnemyMode_SinglePlay) {
            // Comes after open(), because it shows and hides nodes of the loaded layout.
            dialog->setSinglePlayBoss(true);
            EXPECT_TRUE(visible(dialog, "textBossGem"));
            EXPECT_FALSE(visible(dialog, "textCrown"));
        }
        dialog->setRandomGem(c.gem);
        // The two steps stand on either side of the 4 s roll: nothing may be posted at 3.9 s, and
        // the message must be there at 4.1 s.
        step(3.9f);
        EXPECT_TRUE(texts.empty());
        step(0.2f);
        EXPECT_EQ("+" + std::to_string(c.gem), text(dialog, c.label));
        // Comparing the whole list also proves that the message was posted once.
        EXPECT_EQ(std::vector<std::string>{c.message}, texts);
        // The cases share one fixture, so the texts are emptied and the dialog is removed before
        // the next one opens.
        texts.clear();
        dialog->getDialog()->removeFromParentAndCleanup(true);
    }
}

}  // namespace

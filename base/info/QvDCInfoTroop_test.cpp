// The troop and spell info dialog: its bottom area by the laboratory's and
// the research's state, and the research start with its checks.

#include "base/info/QvDCInfoTroop.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvUIInfoPanelSpell.h"
#include "base/info/QvUIInfoPanelTroop.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/testing/QvInfoTestSupport.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Troop 1 over three levels, level 2 researched in a laboratory of level 4
// for 5000 gold; troop 2's level 2 costs 10000 gold, troop 3's 800 mana.
std::string troopRows() {
    // The rows of level 1 carry no research fields, because a price is read from the row of the
    // level to be reached.
    return R"([
      {"ttype":1,"tlevel":1,"tlevel_max":3,"hp":100,"train_gold":10},
      {"ttype":1,"tlevel":2,"tlevel_max":3,"hp":120,"train_gold":20,"trooplab_blevel":4,"research_gold":5000,
       "research_time":3600},
      {"ttype":1,"tlevel":3,"tlevel_max":3,"hp":140,"train_gold":30,"trooplab_blevel":4,"research_gold":6000},
      {"ttype":2,"tlevel":1,"tlevel_max":2,"hp":100,"train_gold":10},
      {"ttype":2,"tlevel":2,"tlevel_max":2,"hp":100,"train_gold":10,"research_gold":10000,"trooplab_blevel":1},
      {"ttype":3,"tlevel":1,"tlevel_max":2,"hp":100,"train_gold":10},
      {"ttype":3,"tlevel":2,"tlevel_max":2,"hp":100,"train_gold":10,"research_mana":800,"trooplab_blevel":1}
    ])";
}

std::string buildingRows() {
    // The two storages of type 30 hold 4000 gold each, 8000 together, and the one of type 50 holds
    // 1000 mana. The laboratory, type 90, has rows for levels 3 and 4: one just below and one
    // exactly at what troop 1 needs.
    return R"([
      {"btype":10,"blevel":1,"hp":1500,"size_t_x":4,"size_t_y":4,"store_gold":5000,"store_mana":5000},
      {"btype":30,"blevel":1,"hp":1000,"size_t_x":3,"size_t_y":3,"store_gold":4000},
      {"btype":50,"blevel":1,"hp":1000,"size_t_x":3,"size_t_y":3,"store_mana":1000},
      {"btype":90,"blevel":3,"hp":500,"size_t_x":3,"size_t_y":3},
      {"btype":90,"blevel":4,"hp":500,"size_t_x":3,"size_t_y":3}
    ])";
}

// Records the opener callback's flags.
class Opener : public eng::Object {
public:
    // A payload of another class is recorded as "false" with a null sender, so comparing the
    // senders tells it from a real refusal.
    void onResult(eng::Object* payload) {
        auto* message = dynamic_cast<MSG_bool_Object*>(payload);
        results.push_back(message != nullptr && message->get_bValue() ? "true" : "false");
        senders.push_back(message != nullptr ? message->get_pkObject() : nullptr);
    }
    std::vector<std::string> results;
    std::vector<eng::Object*> senders;
};

// Plays the part of the game around the dialog: it builds tables, base and research state, opens
// the dialog as an opener would, and keeps each posted start as "<name> <type>" in `posted`.
class InfoTroopTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        loadInfoTables({qvtest::tableElement("troop", troopRows()), qvtest::tableElement("building", buildingRows()),
                        qvtest::tableElement("troop_res", R"([{"ttype":1,"tlevel":1,"sid_name":"Name_Troop1"}])")});
        auto* center = eng::NotificationCenter::get();
        for (const char* name : {qvbase::kOnClickResearchStart, qvbase::kOnClickResearchStartByGem}) {
            // Both observers are registered under `opener`, so a single call in TearDown() removes
            // them. `name` is captured by value because the loop changes it.
            center->addObserver(&opener, name, [this, name](eng::Object* payload) {
                auto* research = dynamic_cast<QvResearchTypePayload*>(payload);
                // -1 marks a payload of an unexpected class, which matches no expected entry.
                posted.push_back(std::string(name) + " " + std::to_string(research ? research->getttype() : -1));
            });
        }
    }
    void TearDown() override {
        // The observers capture this fixture, so they have to go before it is destroyed.
        eng::NotificationCenter::get()->removeAllObservers(&opener);
        qvtest::InfoTest::TearDown();
    }
    // The base: a town hall, two gold storages, a mana storage and the laboratory.
    void base(int labLevel, bool labUpgrading) {
        // Only an upgrading laboratory gets a start time. updateBottomUI() takes any value other
        // than 0 for a running upgrade.
        setBuildings({qvtest::buildingJSON(1, 10, 1, 2, 2), qvtest::buildingJSON(2, 30, 1, 8, 2),
                      qvtest::buildingJSON(3, 30, 1, 12, 2), qvtest::buildingJSON(4, 50, 1, 16, 2),
                      qvtest::buildingJSON(5, 90, labLevel, 20, 2,
                                           labUpgrading ? "\"upgrade_start\":" + std::to_string(kNow - 60) : "")});
    }
    // Puts a research of the given type in progress, begun 600 before kNow.
    void research(int type) {
        gameData()->updateResearchInfoFromJSON(qvtest::parseJSON(R"({"research_start":)" + std::to_string(kNow - 600) +
                                                                 R"(,"ttype":)" + std::to_string(type) + "}"));
    }
    // Keeps the order the dialog needs: type and mode first, updateUI() last. It returns null
    // after a recorded failure, so a test that goes on with the dialog should check for it first.
    QvDCInfoTroop* open(int type, bool upgrade) {
        auto* dialog = QvUIManager::createDialog<QvDCInfoTroop>(QvDCInfoTroop::kLayoutFile, "");
        EXPECT_NE(nullptr, dialog);
        if (dialog == nullptr) return nullptr;
        step(0.0f);
        dialog->setTroopType(static_cast<char>(type));
        dialog->setUpgradeMode(upgrade);
        dialog->setCallback(&opener, eng_callfuncO_selector(Opener::onResult));
        dialog->updateUI();
        return dialog;
    }

    Opener opener;
    std::vector<std::string> posted;
};

// Troop 1 stands at level 1 here, so the row of level 2 decides: 5000 gold and a laboratory of
// level 4.
TEST_F(InfoTroopTest, TheBottomAreaFollowsTheLaboratoryAndTheResearch) {
    struct Case {
        bool labUpgrading, researching, thisType, labHighEnough;
        const char* warning;
        bool upgradeShown, upgradeEnabled, finishShown, finishEnabled;
    };
    // The nine cases reach all five branches of the state choice in updateBottomUI(). The fifth
    // shows that a laboratory below the needed level does not matter once this type is being
    // researched; the sixth and eighth, that research of another type changes nothing in the
    // bottom area.
    const Case cases[] = {
        {true, true, true, true, "Warn_TroopLab_Upgrade__", false, false, true, false},
        {true, true, false, true, "Warn_TroopLab_Upgrade__", true, false, false, false},
        {true, false, false, false, "Warn_TroopLab_Upgrade__", true, false, false, false},
        {false, true, true, true, "", false, false, true, true},
        {false, true, true, false, "", false, false, true, true},
        {false, true, false, false, "Lab level 4", true, false, false, false},
        {false, false, false, false, "Lab level 4", true, false, false, false},
        {false, true, false, true, "", true, true, false, false},
        {false, false, false, true, "", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.labUpgrading ? "L" : "-") + (c.researching ? "R" : "-") + (c.thisType ? "S" : "-") +
                     (c.labHighEnough ? "ok" : "--"));
        base(c.labHighEnough ? 4 : 3, c.labUpgrading);
        // Clears the research left by the previous case, since the game data lives on through the
        // loop.
        gameData()->updateResearchInfoFromJSON(qvtest::parseJSON(R"({"research_start":0,"ttype":0,"proceed_time":0})"));
        // Type 2 stands for a research other than the one shown.
        if (c.researching) research(c.thisType ? 1 : 2);
        QvDCInfoTroop* dialog = open(1, true);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.warning, dialog->getWarningText()->getString());
        // The two backgrounds swap: exactly one of them is visible, depending on the warning.
        EXPECT_EQ(c.warning[0] != '\0', dialog->getWarningBG()->isVisible());
        EXPECT_EQ(c.warning[0] == '\0', dialog->getNormalBG()->isVisible());
        QvUITimeResourceButton* upgrade = dialog->getUpgradeButtonNode();
        EXPECT_EQ(c.upgradeShown, upgrade->isVisible());
        if (c.upgradeShown) {
            EXPECT_EQ(c.upgradeEnabled, upgrade->isEnabled());
            // Checked for the disabled button too, because the price is filled in before the
            // button is disabled.
            EXPECT_EQ("5 000", upgrade->getResourceText()->getString());
        }
        EXPECT_EQ(c.finishShown, dialog->getFinishNowButton()->isVisible());
        if (c.finishShown) {
            EXPECT_EQ(c.finishEnabled, dialog->getFinishNowButton()->isEnabled());
        }
        // True in the first case only. There the finish-now button must have moved to the
        // warning's button position.
        if (c.labUpgrading && c.thisType) {
            EXPECT_EQ(dialog->getWarningButtonPos()->getPosition().x, dialog->getFinishNowButton()->getPositionX());
        }
        EXPECT_TRUE(dialog->getBottomUpgrade()->isVisible());
        EXPECT_FALSE(dialog->getOKButton()->isVisible());
        EXPECT_EQ("Lv 1", dialog->getCurText()->getString());
        EXPECT_EQ("to 2", dialog->getNextText()->getString());
        // Closed and stepped so that the next case starts without a dialog left over.
        dialog->closeDialog();
        step(0.0f);
    }
}

// Level 3 equals tlevel_max, so upgrade mode must end up looking like info mode. The flag still
// differs: updateUI() compares the levels only in upgrade mode, so getMaxLevel() is false in the
// first pass and true in the second.
TEST_F(InfoTroopTest, InfoModeAndTheHighestLevelShowTheLevelAndTheOKButton) {
    base(4, false);
    setArmy(R"({"ttype":1,"tlevel":3,"cnt":2})");
    for (bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade);
        QvDCInfoTroop* dialog = open(1, upgrade);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(upgrade, dialog->getMaxLevel());
        EXPECT_EQ(3, dialog->getCurLevel());
        EXPECT_EQ("Level 3", dialog->getCurText()->getString());
        EXPECT_EQ("", dialog->getNextText()->getString());
        EXPECT_TRUE(dialog->getOKButton()->isVisible());
        EXPECT_FALSE(dialog->getBottomUpgrade()->isVisible());
        // Hiding the area is not enough: the button in it has to be disabled as well.
        EXPECT_FALSE(dialog->getUpgradeButtonNode()->isEnabled());
        ASSERT_EQ(1u, dialog->getLoadInfoPanel()->getChildren().size());
        auto* panel = dynamic_cast<QvUIInfoPanelTroop*>(dialog->getLoadInfoPanel()->getChildren()[0]);
        ASSERT_NE(nullptr, panel);
        // Plain in both passes, as the panel is asked for gains only when a next level exists.
        EXPECT_FALSE(panel->getUpgradeMode());
        EXPECT_EQ(QvDCInfoTroop::kResearchFinishEventType, dialog->getFinishNowButton()->getEventType());
        EXPECT_EQ(dialog, dialog->getOKButton()->m_pkCallbackTarget);
        dialog->onClickOKButton(nullptr);
        step(0.0f);
    }
    EXPECT_TRUE(qvtest::openDialogs().empty()) << "OK closes the dialog";
}

// No research runs here, so each press gets as far as the resource checks. Every part but the last
// closes what it opened, and `posted` is cleared in between, so the counts belong to a single
// press.
TEST_F(InfoTroopTest, AStartIsCheckedAgainstTheStoragesAndTheResourcesHeld) {
    base(4, false);
    // 5000 gold: paid at once; 10000 gold above the 8000 of the storages: no
    // depot, though the town hall's 5000 would make room; 800 mana with 500
    // held: the gem prompt for 300.
    setUser(R"({"gold":5000,"mana":500,"gem":100})");
    // Holding exactly the price is enough, since only less than the price leads to the prompt.
    open(1, true)->onClickUpgradeButton(nullptr);
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"onClickResearchStart 1"}, posted);
    EXPECT_TRUE(qvtest::openDialogs().empty());

    posted.clear();
    // One gold short of 5000, so the prompt must ask for the gems of a shortfall of 1.
    setUser(R"({"gold":4999})");
    QvDCInfoTroop* dialog = open(1, true);
    dialog->onClickUpgradeButton(nullptr);
    step(0.0f);
    auto prompts = openContents<QvDCRequireGem>();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ(QvTableUtil::getGemFromResource(1), prompts[0]->getGem());
    // Nothing may be posted until the player accepts the prompt.
    EXPECT_TRUE(posted.empty());
    // OK leads to onStartResearchByGem(), which posts the other notification and closes the info
    // dialog.
    prompts[0]->onOK(nullptr);
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"onClickResearchStartByGem 1"}, posted);
    EXPECT_TRUE(openContents<QvDCInfoTroop>().empty());
    for (QvDialog* open : qvtest::openDialogs()) open->close();
    step(0.0f);

    posted.clear();
    // More than enough gold for the price of 10000, so only the storage capacity can refuse it.
    setUser(R"({"gold":20000})");
    open(2, true)->onClickUpgradeButton(nullptr);
    step(0.0f);
    auto texts = openContents<QvDCText>();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("Build more storage", texts[0]->getTextLabel()->getString());
    EXPECT_EQ("No room", texts[0]->getDialog()->getTitleLabel()->getString());
    EXPECT_TRUE(posted.empty());
    // The refusal leaves the info dialog open under the message.
    EXPECT_EQ(1u, openContents<QvDCInfoTroop>().size());
    for (QvDialog* open : qvtest::openDialogs()) open->close();
    step(0.0f);

    // The mana is still the 500 of the first setUser(), as the later calls name only gold. The 800
    // fit into the storage of 1000, so the capacity check passes and 800 - 500 = 300 are missing.
    open(3, true)->onClickUpgradeButton(nullptr);
    step(0.0f);
    prompts = openContents<QvDCRequireGem>();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ(QvTableUtil::getGemFromResource(300), prompts[0]->getGem());
    EXPECT_EQ("Dialog_Title_NoMana__", prompts[0]->getDialog()->getTitleLabel()->getString());
}

// Troop 2 is researched while troop 1 is shown: the upgrade button can be pressed, but the press
// must come back as false and post nothing.
TEST_F(InfoTroopTest, ARunningResearchGoesBackToTheOpener) {
    base(4, false);
    setUser(R"({"gold":9000})");
    research(2);
    QvDCInfoTroop* other = open(1, true);
    other->onClickUpgradeButton(nullptr);
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"false"}, opener.results);
    EXPECT_EQ(std::vector<eng::Object*>{other}, opener.senders);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(1u, openContents<QvDCInfoTroop>().size()) << "the dialog stays";
    other->closeDialog();
    step(0.0f);

    // Now the shown type itself is being researched, which brings up the finish-now button.
    research(1);
    QvDCInfoTroop* same = open(1, true);
    EXPECT_TRUE(same->getFinishNowButton()->isEnabled());
    same->onClickFinishNowButton(nullptr);
    step(0.0f);
    // The list was not cleared, so it holds the refusal from above followed by the finish-now
    // press.
    EXPECT_EQ((std::vector<std::string>{"false", "true"}), opener.results);
    EXPECT_TRUE(qvtest::openDialogs().empty());
}

// base() is not called, so there is no laboratory and updateBottomUI() returns before it sets a
// price or a warning.
TEST_F(InfoTroopTest, NoLaboratoryOrNoRowsStillPostsTheStart) {
    setUser(R"({"gold":0})");
    QvDCInfoTroop* dialog = open(1, true);
    EXPECT_TRUE(dialog->getUpgradeButtonNode()->isEnabled());
    EXPECT_EQ("", dialog->getUpgradeButtonNode()->getTimeText()->getString()) << "no price set";
    EXPECT_EQ("Name_Troop1__", dialog->getDialog()->getTitleLabel()->getString());
    // Type 9 is in the troop range but has no rows. The lookup fails, the resource checks are
    // skipped, and the start is posted even with 0 gold.
    dialog = open(9, true);
    dialog->onClickUpgradeButton(nullptr);
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"onClickResearchStart 9"}, posted);
}

// Type 52 lies in the spell range 51 to 53, so updateUI() must load the spell panel and hand it
// the type. Info mode needs neither a laboratory nor a price.
TEST_F(InfoTroopTest, ASpellGetsTheSpellPanel) {
    loadInfoTables({qvtest::tableElement("spell", R"([{"ttype":52,"tlevel":1,"tlevel_max":1,"dmg_grd":-5}])")});
    QvDCInfoTroop* dialog = open(52, false);
    ASSERT_EQ(1u, dialog->getLoadInfoPanel()->getChildren().size());
    auto* panel = dynamic_cast<QvUIInfoPanelSpell*>(dialog->getLoadInfoPanel()->getChildren()[0]);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(52, panel->getSpellType());
}

}  // namespace

// The research dialog: locks shown on the type buttons and the gem prompt of
// a finish or of a start refused while a research runs.

#include "base/training/QvDCResearch.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvDCInfoTroop.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/testing/QvInfoTestSupport.h"
#include "base/training/QvUITroopSlot.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lays out a base with a barracks and a laboratory of a chosen level and opens the dialog on it.
// Each test calls open() first, as the dialog pointer is null until then.
class ResearchDialogTest : public qvtest::InfoTest {
protected:
    // Troop 1's level 2 needs a laboratory of 4, troop 2's of 3.
    void open(int labLevel, bool researching) {
        // Level 1 rows say a type can be researched and from which barracks level; level 2 rows
        // hold the laboratory level, price and time of the step up. Only troop 2 has a name row,
        // because it is the one that researches here.
        loadTables({qvtest::tableElement("troop", R"([
              {"ttype":1,"tlevel":1,"researchable":1,"barrack_blevel":1},
              {"ttype":1,"tlevel":2,"trooplab_blevel":4,"research_gold":500,"research_time":3600},
              {"ttype":2,"tlevel":1,"researchable":1,"barrack_blevel":1},
              {"ttype":2,"tlevel":2,"trooplab_blevel":3,"research_mana":800,"research_time":3600}])"),
                    qvtest::tableElement("troop_res", R"([{"ttype":2,"tlevel":2,"sid_name":"Name_Archer"}])"),
                    qvtest::tableElement("building", R"([
              {"btype":80,"blevel":1,"hp":300,"size_t_x":3,"size_t_y":3},
              {"btype":90,"blevel":3,"hp":500,"size_t_x":3,"size_t_y":3}])"),
                    qvtest::tableElement("global", R"([{"type":0,"gem_cost_1m":1,"gem_cost_1h":20,)"
                                                   R"("gem_cost_1d":260,"gem_cost_1w":1000}])"),
                    qvtest::tableElement("string", R"([{"sid":"Warn_TroopLab_Lv","en":"Lab {lv}"},)"
                                                   R"({"sid":"Name_Archer","en":"Archer"},)"
                                                   R"({"sid":"Upgrade_Lv_Before","en":"{before} of {before}"},)"
                                                   R"({"sid":"Upgrade_Lv_After","en":" to {after}/{after}"},)"
                                                   R"({"sid":"Dialog_Text_NoUpgrade","en":"{name} to {lv} runs"}])")});
        // Building 4, at level 1, meets barrack_blevel 1 of both troops, so the laboratory level
        // is the only lock that varies between tests.
        setBuildings({qvtest::buildingJSON(4, 80, 1, 2, 2), qvtest::buildingJSON(5, 90, labLevel, 8, 2)});
        setArmy(R"([{"ttype":1,"tlevel":1,"cnt":0},{"ttype":2,"tlevel":1,"cnt":0}])");
        setUser(R"({"gold":1000,"mana":1000,"gem":100})");
        gameData()->updateResearchInfoFromJSON(qvtest::parseJSON(
            researching ? R"({"research_start":1699999000,"ttype":2,"target_tlevel":2,"proceed_time":0})"
                        : R"({"research_start":0,"ttype":0,"target_tlevel":0,"proceed_time":0})"));
        dialog = QvUIManager::createDialog<QvDCResearch>(QvDCResearch::kLayoutFile, "Dialog_Title_TroopLab");
        ASSERT_NE(nullptr, dialog);
        // The dialog's building id starts at -1, so the laboratory's id, 5, is given before the
        // refresh.
        dialog->setBID(5);
        dialog->updateUI();
    }

    QvDCResearch* dialog = nullptr;
};

// The running research's levels: every placeholder of the texts is
// replaced, and the next level follows the current one on its right.
TEST_F(ResearchDialogTest, TheRunningResearchShowsItsLevelsInFull) {
    open(4, true);
    ASSERT_NE(nullptr, dialog->getLevelNode());
    EXPECT_TRUE(dialog->getLevelNode()->isVisible());
    ASSERT_NE(nullptr, dialog->getCurrentLevelText());
    ASSERT_NE(nullptr, dialog->getNextLevelText());
    // The text repeats its placeholder, "{before} of {before}", so replacing just the first would
    // leave "1 of {before}" and fail here.
    EXPECT_EQ("1 of 1", dialog->getCurrentLevelText()->getString());
    EXPECT_EQ(" to 2/2", dialog->getNextLevelText()->getString());
    EXPECT_FLOAT_EQ(
        dialog->getCurrentLevelText()->getPositionX() + dialog->getCurrentLevelText()->getContentSize().width,
        dialog->getNextLevelText()->getPositionX());
    // Opening again builds a second dialog and points the member at it, so this check reads a
    // fresh dialog with no research.
    open(4, false);
    EXPECT_FALSE(dialog->getLevelNode()->isVisible());
}

// A laboratory of 3 sits between the two needs: troop 1 wants 4 and is warned, troop 2 wants
// exactly 3 and passes, so an equal level is enough.
TEST_F(ResearchDialogTest, ALaboratoryTooLowWarnsButStaysEnabled) {
    open(3, false);
    QvUITroopSlot* troop1 = dialog->getTypeButton(1);
    ASSERT_NE(nullptr, troop1);
    EXPECT_EQ("Lab 4", troop1->getWarningText()->getString());
    EXPECT_TRUE(troop1->getRedLayer()->isVisible());
    EXPECT_TRUE(troop1->isEnabled());
    QvUITroopSlot* troop2 = dialog->getTypeButton(2);
    EXPECT_FALSE(troop2->getRedLayer()->isVisible());
    EXPECT_EQ("", troop2->getWarningText()->getString());
    // Index 11 is the first button past the ten troop types, and the tables loaded here hold no
    // spells.
    EXPECT_FALSE(dialog->getTypeButton(11)->isVisible()) << "no spell rows";
}

TEST_F(ResearchDialogTest, ARefusedStartAsksToFinishTheRunningOne) {
    open(3, true);
    EXPECT_TRUE(dialog->getFinishNowButton()->isVisible());
    auto* info = QvUIManager::createDialog<QvDCInfoTroop>(QvDCInfoTroop::kLayoutFile, "");
    ASSERT_NE(nullptr, info);
    // The payload mimics an info dialog reporting a refused start: false as the result, and its
    // own contents as the object. The refused dialog must be gone afterwards, with one gem prompt
    // in its place.
    auto* refused = new MSG_bool_Object();
    refused->autorelease();
    refused->set_bValue(false);
    refused->set_pkObject(info);
    dialog->onRequestFinishNow(refused);
    step(0.0f);
    EXPECT_TRUE(openContents<QvDCInfoTroop>().empty());
    ASSERT_EQ(1u, openContents<QvDCRequireGem>().size());
    QvDCRequireGem* prompt = openContents<QvDCRequireGem>()[0];
    // The string table loaded above has no row for this title, so the label shows the key instead
    // of a text.
    EXPECT_EQ("Dialog_Title_NoUpgrade__", prompt->getDialog()->getTitleLabel()->getString());
    // Name and level come from the running research, type 2 going to level 2, and not from the
    // refused dialog, which was never given a type.
    EXPECT_EQ("Archer to 2 runs", prompt->getTextLabel()->getString());
}

}  // namespace

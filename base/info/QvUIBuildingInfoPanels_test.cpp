// The building info panels: the town hall's next-level buildings, the camp
// slots and the taps that open the troop info dialog.

#include "base/info/QvUIBuildingInfoPanels.h"

#include "base/info/QvDCInfoTroop.h"
#include "base/testing/QvInfoTestSupport.h"
#include "base/training/QvUITroopSlot.h"
#include "world/render/QvBuildingRender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The types the town-hall panel looks at, in its order.
std::vector<int> walkedTypes() {
    // Gives 19 + 4 + 10 = 33 types. The ranges are written out again here, so a change to the
    // panel's loops makes the test fail until both agree.
    std::vector<int> types;
    for (int t = 20; t <= 200; t += 10) types.push_back(t);
    for (int t = 15010; t <= 15040; t += 10) types.push_back(t);
    for (int t = 18010; t <= 18100; t += 10) types.push_back(t);
    return types;
}

// Town-hall levels 1 and 2 allowing `gains[i]` more of type i at level 2.
std::string townHouseRows(const std::vector<std::pair<int, int>>& gains) {
    // Each pair gives two rows: {20, 2} allows 1 at level 1 and 3 at level 2, which the panel
    // shows as "+2". A gain of 0 gives equal numbers, and no pairs give an empty JSON array.
    std::string rows;
    for (const auto& gain : gains) {
        rows += std::string(rows.empty() ? "" : ",") + R"({"blevel":1,"btype":)" + std::to_string(gain.first) +
                R"(,"count":1},{"blevel":2,"btype":)" + std::to_string(gain.first) + R"(,"count":)" +
                std::to_string(1 + gain.second) + "}";
    }
    return "[" + rows + "]";
}

// Sets up a small world for the panels: a town hall of type 10 with two levels, a picture row for
// type 20 alone, troop 3 with a name, and spell 52. The tests rely on these gaps as much as on the
// rows, for example on type 30 having no picture.
class BuildingPanelsTest : public qvtest::InfoTest {
protected:
    void load(const std::vector<std::pair<int, int>>& gains) {
        loadInfoTables(
            {qvtest::tableElement("building", R"([{"btype":10,"blevel":1,"hp":1,"size_t_x":4,"size_t_y":4},)"
                                              R"({"btype":10,"blevel":2,"hp":2,"size_t_x":4,"size_t_y":4}])"),
             qvtest::tableElement("building_res", R"([{"btype":20,"blevel":1,"ccbi":"Building/B10_L1.ccbi"}])"),
             qvtest::tableElement("townhouse", townHouseRows(gains)),
             qvtest::tableElement("troop", R"([{"ttype":3,"tlevel":1,"tlevel_max":1,"hp":5}])"),
             qvtest::tableElement("troop_res", R"([{"ttype":3,"tlevel":1,"sid_name":"Name_Troop3"}])"),
             qvtest::tableElement("spell", R"([{"ttype":52,"tlevel":1,"tlevel_max":1}])")});
        // The town hall stands at level 1 of 2, so by default there is a next level to list.
        setBuildings({qvtest::buildingJSON(1, 10, 1, 2, 2)});
    }
    QvUIInfoPanel_TownHallUpgrade* townHallPanel() {
        auto* panel = show<QvUIInfoPanel_TownHallUpgrade>(QvUIInfoPanel_TownHallUpgrade::kLayoutFile);
        // Showing the panel only prepares the list, so the update that fills it is called here. A
        // panel that fails to load is returned as null for the test to catch.
        if (panel != nullptr) panel->updateTownHallUpgradeUI();
        return panel;
    }
    static std::vector<std::string> counts(QvUIInfoPanel_TownHallUpgrade* panel) {
        std::vector<std::string> texts;
        for (eng::Node* child : panel->getList()->getContainer()->getChildren()) {
            // The static cast holds because the panel puts nothing but building slots into this
            // container.
            texts.push_back(static_cast<QvUIBuildingInfoSlot*>(child)->getCountText()->getString());
        }
        return texts;
    }
};

TEST_F(BuildingPanelsTest, TheTownHallListWalksItsTypesInOrder) {
    // Each walked type gains its place in the walk; types outside it gain too.
    std::vector<std::pair<int, int>> gains;
    std::vector<std::string> expected;
    const std::vector<int> types = walkedTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        // Rows are written from the last type to the first, so the panel cannot pass by following
        // table order. Type 18100 comes first with a gain of 33 and type 20 last with 1, which
        // makes the expected texts run from "+1" to "+33".
        gains.emplace_back(types[types.size() - 1 - i], static_cast<int>(types.size() - i));
    }
    for (size_t i = 0; i < types.size(); ++i) expected.push_back("+" + std::to_string(i + 1));
    // These numbers lie just outside the ranges or between two steps. Listing one of them would
    // add a further "+7" and break the comparison.
    for (int outside : {10, 25, 210, 15050, 18000, 18110}) gains.emplace_back(outside, 7);
    load(gains);
    QvUIInfoPanel_TownHallUpgrade* panel = townHallPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(33u, types.size());
    EXPECT_EQ(expected, counts(panel));
    EXPECT_EQ("Info_Summary_TownHouse__", panel->getDescText()->getString());
    EXPECT_EQ(eng::ScrollView::kDirectionHorizontal, panel->getList()->getDirection());
}

TEST_F(BuildingPanelsTest, SlotsStandInColumnsOfTwo) {
    // Type 70 is given before 30 but must come out last, and 60 gains nothing and must get no
    // slot. That leaves five slots, an odd number, so the last column has only an upper one.
    load({{20, 2}, {70, 1}, {30, 1}, {40, 1}, {50, 1}, {60, 0}});
    QvUIInfoPanel_TownHallUpgrade* panel = townHallPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ((std::vector<std::string>{"+2", "+1", "+1", "+1", "+1"}), counts(panel));
    const auto& slots = panel->getList()->getContainer()->getChildren();
    ASSERT_EQ(5u, slots.size());
    const eng::Size size = slots[0]->getContentSize();
    // The third column holds one slot, so its x of two widths appears once, at the upper height.
    const float xs[] = {0, 0, size.width, size.width, 2 * size.width};
    const float ys[] = {size.height, 0, size.height, 0, size.height};
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_FLOAT_EQ(xs[i], slots[i]->getPosition().x) << i;
        EXPECT_FLOAT_EQ(ys[i], slots[i]->getPosition().y) << i;
    }
    const float view = panel->getList()->getViewSize().width;
    // Guards the check that follows: in a wider view the content would take the view's width, and
    // the sum of the columns would go untested.
    ASSERT_LT(view, 3 * size.width) << "the fixture's slots are wider than the view";
    EXPECT_FLOAT_EQ(3 * size.width, panel->getList()->getContainer()->getContentSize().width);

    // The gold mine's slot shows its level-1 view; the others have none.
    auto* mine = static_cast<QvUIBuildingInfoSlot*>(slots[0]);
    ASSERT_EQ(1u, mine->getImageLoad()->getChildren().size());
    auto* view1 = dynamic_cast<QvBuildingRender*>(mine->getImageLoad()->getChildren()[0]);
    ASSERT_NE(nullptr, view1);
    EXPECT_FLOAT_EQ(QvUIBuildingInfoSlot::kPictureScale, view1->getScale());
    // Type 30 has no picture row, so its holder is empty although the slot itself is listed.
    EXPECT_TRUE(static_cast<QvUIBuildingInfoSlot*>(slots[1])->getImageLoad()->getChildren().empty());

    // Two slots make a single column, and here the content must take the width of the view
    // instead.
    load({{20, 1}, {30, 1}});
    panel = townHallPanel();
    EXPECT_FLOAT_EQ(panel->getList()->getViewSize().width, panel->getList()->getContainer()->getContentSize().width);
}

TEST_F(BuildingPanelsTest, NoTownHallOrNoNextLevelLeavesTheListEmpty) {
    load({{20, 1}});
    // Level 2 is the last one in the building table, so the town hall is found but has no next
    // level.
    setBuildings({qvtest::buildingJSON(1, 10, 2, 2, 2)});
    EXPECT_TRUE(townHallPanel()->getList()->getContainer()->getChildren().empty());
    // With no buildings at all, the lookup of the town hall itself fails.
    setBuildings({});
    EXPECT_TRUE(townHallPanel()->getList()->getContainer()->getChildren().empty());
}

TEST_F(BuildingPanelsTest, CampSlotsShowCountsAndOpenTheTroopInfo) {
    load({});
    auto* camp = show<QvUIInfoPanel_TroopCampInfo>(QvUIInfoPanel_TroopCampInfo::kLayoutFile);
    ASSERT_NE(nullptr, camp);
    for (int i = 0; i < QvUIInfoPanel_TroopCampInfo::kSlotCount; ++i) {
        EXPECT_FALSE(camp->getSlot(i)->isVisible()) << i;
    }
    camp->setTroopInfo(0, 3, 4, 2);
    // Leaves out the level, which takes the path where the slot's level is not set.
    camp->setTroopInfo(1, 52, 1);
    camp->setTroopInfo(2, 3, 0, 1);
    EXPECT_TRUE(camp->getSlot(0)->isVisible());
    EXPECT_EQ("4", camp->getSlot(0)->getCountText()->getString());
    EXPECT_EQ(2, camp->getSlot(0)->getLevel());
    EXPECT_FALSE(camp->getSlot(2)->isVisible()) << "a count of 0 hides the slot";
    camp->setCapacity("5/20", "Troop_Status");
    EXPECT_EQ("Troop_Status__", camp->getTitleText()->getString());
    eng::LabelBMFont* title = camp->getTitleText();
    // The gap is written as a number and not taken from kNumberGap, so a changed constant shows up
    // here.
    EXPECT_FLOAT_EQ(title->getPositionX() + title->getContentSize().width * title->getScaleX() + 30.0f,
                    camp->getNumText()->getPositionX());

    camp->_onClickTroopSlot(camp->getSlot(2));  // hidden before its type was set: type 0
    camp->_onClickTroopSlot(camp->getSlot(0));
    camp->setTroopInfo(3, 0, 1);
    camp->_onClickTroopSlot(camp->getSlot(3));  // type 0: nothing
    camp->_onClickTroopSlot(camp);              // not a slot: nothing
    // The spell is tapped after the taps that must do nothing. The result of exactly 3 and 52
    // shows that none of those opened a dialog.
    camp->_onClickTroopSlot(camp->getSlot(1));
    step(0.0f);
    std::vector<int> opened;
    for (QvDCInfoTroop* dialog : openContents<QvDCInfoTroop>()) opened.push_back(dialog->getTroopType());
    EXPECT_EQ((std::vector<int>{3, 52}), opened);
}

TEST_F(BuildingPanelsTest, TheBarracksPanelShowsTheUnlockedTroop) {
    load({});
    auto* tent = show<QvUIInfoPanel_TroopTentUpgrade>(QvUIInfoPanel_TroopTentUpgrade::kLayoutFile);
    ASSERT_NE(nullptr, tent);
    EXPECT_EQ("", tent->getTroopNameText()->getString());
    // The type is still -1 here, and the handler does not read its sender, so null will do.
    tent->onClickTroopSlot(nullptr);
    step(0.0f);
    EXPECT_TRUE(openContents<QvDCInfoTroop>().empty()) << "no type set";
    tent->setTroopType(3);
    EXPECT_EQ("Name_Troop3__", tent->getTroopNameText()->getString());
    EXPECT_EQ("", tent->getTroopSlot()->getCountText()->getString());
    EXPECT_TRUE(tent->getTroopSlot()->getInfoIcon()->isVisible());
    // The test sets no army level, so this is the level game data gives for a troop without one.
    EXPECT_EQ(1, tent->getTroopSlot()->getLevel());
    EXPECT_EQ(tent, tent->getTroopSlot()->m_pkCallbackTarget);
    tent->onClickTroopSlot(tent->getTroopSlot());
    step(0.0f);
    ASSERT_EQ(1u, openContents<QvDCInfoTroop>().size());
    EXPECT_EQ(3, openContents<QvDCInfoTroop>()[0]->getTroopType());
    // Type 9 has no name row in the fixture, so only the label's text is expected to stay.
    tent->setTroopType(9);
    EXPECT_EQ("Name_Troop3__", tent->getTroopNameText()->getString()) << "no row: the name stays";
}

}  // namespace

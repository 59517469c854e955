/*
 * Pins the exact text of the end-of-battle requests, from the single text helpers up to whole
 * percent-encoded bodies. SetUp fills one combat score with deployed troops and with robbed and
 * destroyed buildings through the score's own methods, and the tests compare what the report
 * functions make of it. Score and replay manager are shared within a test, so a setting made
 * midway, such as the allied deployment, shows in the bodies built after it.
 */
#include "scenes/combat/QvCombatResultReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/net/QvRemoteAPIParam.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"

namespace {

namespace R = QvCombatResultReport;

const char* kTables = R"([
  {"name": "building", "version": 1, "data": [
    {"btype": 10, "blevel": 1, "hp": 100}, {"btype": 20, "blevel": 1, "hp": 100},
    {"btype": 30, "blevel": 1, "hp": 100}, {"btype": 40, "blevel": 1, "hp": 100},
    {"btype": 110, "blevel": 1, "hp": 100}
  ]}
])";

// A score preset the way a battle makes it: 20 troops of type 1, 5 of type 2
// and a spell 51 deployed; a gold storage, a gold mine and a mana collector
// robbed to the ground; a wall and the mine destroyed.
class CombatResultReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(table.loadFromJSONText(kTables));
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        logic->setTable(&table);
        logic->setLogicEventHandler(new QvRecordingEventHandler());
        for (int i = 0; i < 20; ++i) hq.useArmy(1);
        for (int i = 0; i < 5; ++i) hq.useArmy(2);
        hq.useArmy(51);
        // The fractions are chosen to tell the forms apart: 10.5 and 10.9 gold give 21 when the
        // sum is rounded but 22 when the parts are, and 7.6 mana separates truncation from
        // rounding.
        rob(building(7, 30), 10.5f, 2.4f);
        rob(building(3, 20), 10.9f, 0.0f);
        rob(building(5, 40), 0.0f, 7.6f);
        destroy(building(9, 110));
        // Index 1 is the mine with id 3, the second building made. The wall goes down before it,
        // so the ids come out as 9,3 and not sorted.
        destroy(buildings[1].get());
        replay.onDepoly(3, 1, 2, QvTile{4, 5}, 1);
        replay.setTotalTick(40);
    }
    // The singleton was given a pointer to this fixture's table, so it is dropped before the table
    // goes.
    void TearDown() override { QvVelkLogic::purgeInstance(); }

    // The raw pointers handed out stay good as the vector grows, because the buildings themselves
    // sit on the heap behind unique_ptr.
    QvIBuilding* building(int16_t bid, int16_t btype) {
        auto b = std::make_unique<QvIBuilding>();
        b->setBID(bid);
        b->setType(btype);
        b->setLevel(1);
        b->setHP(100);
        buildings.push_back(std::move(b));
        return buildings.back().get();
    }
    // The robbable amounts and the zero hit points have to be set before onRobResource, which
    // works from the building's state; with the building down, the full amounts are booked.
    void rob(QvIBuilding* b, float gold, float mana) {
        b->setRobbableGold(gold);
        b->setRobbableMana(mana);
        b->setHP(0);
        hq.onRobResource(b, 100);
    }
    void destroy(QvIBuilding* b) {
        b->setDestroy(true);
        b->setHP(0);
        hq.onBuildingDestroyed(b);
    }
    // Encodes the replay as the request body does. The manager keeps the last mode set, so the
    // expected one is set again first.
    std::string replayText(int mode) {
        replay.setFindEnemyMode(mode);
        return qvPercentEncode(replay.exportReplayData());
    }

    QvTable table;
    QvCombatHQ hq;
    QvReplayManager replay;
    std::vector<std::unique_ptr<QvIBuilding>> buildings;
};

TEST_F(CombatResultReportTest, TextForms) {
    EXPECT_EQ(R::spentArmy(&hq), "(1,20),(2,5),(51,1)");
    EXPECT_EQ(R::spentArmy(nullptr), "");
    EXPECT_EQ(R::stealDepot(hq), "11,2");             // 10.5 rounds up, 2.4 down
    EXPECT_EQ(R::stealMine(hq), "(3,10,0),(5,0,7)");  // truncated, storages left out
    EXPECT_EQ(R::totalSteal(hq), "21,10");            // 21.4 and 10.0
    EXPECT_EQ(R::destroyed(hq), "9,3");

    R::KilledTroops kills;
    EXPECT_EQ(R::killed(kills), "");
    // Type 7 comes first and returns at level 4, to show that the output is sorted by type and
    // keeps the first level.
    R::addKill(kills, 7, 3);
    R::addKill(kills, 1, 2);
    R::addKill(kills, 7, 4);
    EXPECT_EQ(R::killed(kills), "(1,2,1)(7,3,2)");

    QvCombatHQ empty;
    // Joined with bars, an untouched score shows which forms are empty and which read "0,0".
    EXPECT_EQ(R::spentArmy(&empty) + "|" + R::stealDepot(empty) + "|" + R::stealMine(empty) + "|" +
                  R::totalSteal(empty) + "|" + R::destroyed(empty),
              "|0,0||0,0|");
}

TEST_F(CombatResultReportTest, GoldenBodies) {
    R::KilledTroops kills;
    R::addKill(kills, 7, 3);
    R::addKill(kills, 1, 2);
    R::addKill(kills, 7, 4);
    // The encoded form of (1,20),(2,5),(51,1): %28 and %29 are the parentheses, %2C the comma.
    const std::string head = "session=S1&cid=42&target=1001&expend_army=%281%2C20%29%2C%282%2C5%29%2C%2851%2C1%29";
    const struct {
        int mode;
        const char* revenge;
    } modes[] = {{1, "0"}, {2, "1"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        QvRemoteAPIParam* param = QvRemoteAPIParam::create();
        R::fillCombatResult(param, R::Battle{"S1", 42, 1001, m.mode}, hq, kills, &replay);
        EXPECT_EQ(param->getAPIName(), "combat_result.php");
        const std::string expected = head +
                                     "&steal_depot=11%2C2&steal_mine=%283%2C10%2C0%29%2C%285%2C0%2C7%29"
                                     "&destroy=9%2C3&tomb=&expend_army_allied=0&killed=%281%2C2%2C1%29%287%2C3%2C2%29"
                                     "&revenge=" +
                                     std::string(m.revenge) + "&replay_ver=10&replay=" + replayText(m.mode);
        EXPECT_EQ(param->getParamString(), expected);
        // Both bodies take the replay from the same export, so this checks separately that the
        // mode, as "M,1;" or "M,2;", is in it.
        EXPECT_NE(expected.find("M%2C" + std::to_string(m.mode) + "%3B"), std::string::npos);
    }

    // Stays set for the rest of the test, which is why the single-play body below also has
    // expend_army_allied=1.
    hq.setDeployAllied(true);
    QvRemoteAPIParam* quill = QvRemoteAPIParam::create();
    R::fillQuillCombatResult(quill, R::Battle{"S1", 42, 1001, 3}, hq, &replay, "gg wp", "Q7");
    EXPECT_EQ(quill->getAPIName(), "quill_combat_result.php");
    EXPECT_EQ(quill->getParamString(), head +
                                           "&total_steal=21%2C10&destroy=9%2C3&tomb=&expend_army_allied=1"
                                           "&replay_ver=10&replay=" +
                                           replayText(3) + "&victory_msg=gg%20wp&target_quill_id=Q7");

    QvRemoteAPIParam* noReplay = QvRemoteAPIParam::create();
    R::fillCombatResult(noReplay, R::Battle{"S1", 42, 1001, 1}, hq, kills, nullptr);
    const std::string body = noReplay->getParamString();
    // "&replay_ver=10" is 14 characters long, so the body has to end there with no replay
    // parameter after it.
    EXPECT_EQ(body.substr(body.size() - 14), "&replay_ver=10") << "no replay manager, no replay";

    hq.setStarPoint(2);
    QvRemoteAPIParam* single = QvRemoteAPIParam::create();
    R::fillSinglePlayResult(single, "S1", hq, 6);
    EXPECT_EQ(single->getAPIName(), "singleplay_result.php");
    EXPECT_EQ(single->getParamString(),
              "session=S1&expend_army=%281%2C20%29%2C%282%2C5%29%2C%2851%2C1%29&expend_army_allied=1"
              "&singleplay_id=6&steal_depot=11%2C2&result_star=2");

    const struct {
        bool withCID;
        const char* body;
    } cancels[] = {{false, "session=S1&target=1001"}, {true, "session=S1&target=1001&cid=0"}};
    for (const auto& c : cancels) {
        QvRemoteAPIParam* cancel = QvRemoteAPIParam::create();
        R::fillCancel(cancel, "S1", 1001, c.withCID, 0);
        EXPECT_EQ(cancel->getAPIName(), "combat_cancel.php");
        EXPECT_EQ(cancel->getParamString(), c.body);
    }
}

}  // namespace

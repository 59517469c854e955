/*
 * Drives the combat score with hand-made buildings and checks stars, counts, loot and the events
 * that go out as text lines. The first fixture uses a score object of its own and sets the
 * objective count by hand, so a test can pick its percentages. The second builds a small world and
 * uses the combat system's score, which counts the objectives itself in startCombat. Both mark a
 * building destroyed before they tell the score, as a real combat does.
 */
#include "logic/combat/QvCombatHQ.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvLogicTest.h"

namespace {

// The tests also rest on what is odd or absent here: types 40 and 50 have a row but no positive
// hit points, and types 70 and 999 have no row. A new row for one of them would change what its
// test proves.
const char* kTables = R"([
  {"name": "building", "version": 1, "data": [
    {"btype": 10, "blevel": 1, "hp": 100},
    {"btype": 20, "blevel": 1, "hp": 100},
    {"btype": 30, "blevel": 1, "hp": 100},
    {"btype": 60, "blevel": 1, "hp": 100},
    {"btype": 110, "blevel": 1, "hp": 100},
    {"btype": 14000, "blevel": 1, "hp": 100},
    {"btype": 18001, "blevel": 1, "hp": 1},
    {"btype": 40, "blevel": 1, "hp": -1},
    {"btype": 50, "blevel": 1, "hp": 0}
  ]}
])";

// The score is cleared by its constructor, so each test starts from zero objectives and no stars.
class CombatHQTest : public QvLogicTest {
protected:
    // The logic is handed the addresses of this fixture's table and event list, so both must live
    // as long as calls go through it.
    void SetUp() override {
        ASSERT_TRUE(table.loadFromJSONText(kTables));
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        logic->setTable(&table);
        logic->setLogicEventHandler(new QvRecordingEventHandler(&events));
    }

    // Level 1 matches the rows of kTables. The buildings sit on the heap, so the returned pointer
    // stays valid when the vector grows.
    QvIBuilding* building(int16_t bid, int16_t btype) {
        auto b = std::make_unique<QvIBuilding>();
        b->setBID(bid);
        b->setType(btype);
        b->setLevel(1);
        b->setHP(100);
        buildings.push_back(std::move(b));
        return buildings.back().get();
    }

    // The flag is set first, so the score cannot use isCombatObjective here: it holds only for an
    // objective not yet destroyed.
    void destroy(QvIBuilding* b) {
        b->setDestroy(true);
        b->setHP(0);
        hq.onBuildingDestroyed(b);
    }

    // Keeps the text after the last space of each star event, such as "stars=2", in the order the
    // events came.
    std::vector<std::string> stars() const {
        std::vector<std::string> out;
        for (const std::string& line : events) {
            if (line.find("onChanged_CombatAccomplish") != std::string::npos) {
                out.push_back(line.substr(line.rfind(' ') + 1));
            }
        }
        return out;
    }

    QvTable table;
    QvCombatHQ hq;
    std::vector<std::string> events;
    std::vector<std::unique_ptr<QvIBuilding>> buildings;
};

// The town hall gives the first star at 10 %, the fifth building the second at 50 % and the tenth
// the third at 100 %.
TEST_F(CombatHQTest, TenObjectivesGiveHalfCompletionAndTownHallStars) {
    hq.setNumBuildingCombatObjective(10);
    destroy(building(1, 10));  // the town hall, first of the ten
    for (int16_t bid = 2; bid <= 10; ++bid) {
        destroy(building(bid, 60));
    }
    EXPECT_EQ(hq.getStarPoint(), 3);
    EXPECT_EQ(stars(), (std::vector<std::string>{"stars=1", "stars=2", "stars=3"}));
    EXPECT_EQ(hq.getNumAccomplishCombatObjective(), 10);
    const std::string rate = "onChanged_CombatDestroyRate destroyed=5 objectives=10";
    EXPECT_NE(QvRecordingEventHandler::join(events).find(rate), std::string::npos);
}

// One fall goes from 0 % to 100 %. That is worth one star, and the town hall adds the other.
TEST_F(CombatHQTest, SingleObjectiveTownHallGivesCompletionAndTownHallStars) {
    hq.setNumBuildingCombatObjective(1);
    destroy(building(1, 10));
    EXPECT_EQ(hq.getStarPoint(), 2) << "reaching 50 % and completing at once is one star";
}

TEST_F(CombatHQTest, WallsAndTrapsAreListedButNeverCount) {
    hq.setNumBuildingCombatObjective(2);
    destroy(building(1, EBuildingType::WALL));
    destroy(building(2, 18001));
    EXPECT_EQ(hq.getNumAccomplishCombatObjective(), 0);
    EXPECT_EQ(hq.getStarPoint(), 0);
    EXPECT_EQ(hq.getDestroyBuildingVec(), (std::vector<int16_t>{1, 2}));
    EXPECT_FALSE(QvCombatHQ::isCombatObjective(building(3, 14001 + 1)));
    EXPECT_TRUE(QvCombatHQ::isCombatObjective(building(4, EBuildingType::BOSS)));
}

// A building whose row gives it no hit points was not counted at the start,
// so its fall cannot take the count past the objectives.
TEST_F(CombatHQTest, BuildingsWithoutHitPointsOrRowAreNoObjectives) {
    // With a single objective, one wrongly counted building would already show as a complete base
    // and a star.
    hq.setNumBuildingCombatObjective(1);
    destroy(building(1, 40));
    destroy(building(2, 50));
    destroy(building(3, 70));  // no row
    EXPECT_EQ(hq.getNumAccomplishCombatObjective(), 0);
    EXPECT_EQ(hq.getStarPoint(), 0);
    destroy(building(4, 20));
    EXPECT_EQ(hq.getNumAccomplishCombatObjective(), 1);
    EXPECT_EQ(hq.getStarPoint(), 1);
    EXPECT_EQ(hq.getDestroyBuildingVec(), (std::vector<int16_t>{1, 2, 3, 4}));
}

// The destroyed count rises while the total is 0, so a percentage would have no divisor. No star
// may come of it.
TEST_F(CombatHQTest, NoObjectivesNeverHalfDestroyed) {
    destroy(building(1, 60));  // counted although the base listed none
    EXPECT_EQ(hq.getStarPoint(), 0);
}

// With 100 hit points in the row, the loss from 100 to 40 is 60 %, so 600 of 1000 gold. The loss
// from 40 to 0 brings the other 400.
TEST_F(CombatHQTest, LootFollowsLostHitPointsUpToTheBuildingsShare) {
    QvIBuilding* storage = building(1, 30);
    storage->setRobbableGold(1000.0f);
    storage->setHP(40);
    hq.onRobResource(storage, 100);
    EXPECT_FLOAT_EQ(hq.getRobbedGold(), 600.0f);
    storage->setHP(0);
    hq.onRobResource(storage, 40);
    EXPECT_FLOAT_EQ(hq.getRobbedGold(), 1000.0f);

    events.clear();
    hq.onRobResource(storage, 100);  // the cap is reached: nothing more
    EXPECT_FLOAT_EQ(hq.getRobbedGold(), 1000.0f);
    EXPECT_TRUE(events.empty());

    // The start value of -1 shows that both results are written, even the one that is zero.
    float gold = -1.0f, mana = -1.0f;
    hq.getBuildingRobbedDepotResource(gold, mana);
    EXPECT_FLOAT_EQ(gold, 1000.0f);
    EXPECT_FLOAT_EQ(mana, 0.0f);
}

// Healed from 40 to 90 and hit to 70: the heal gives nothing back, and the
// loot taken and left stay as the first hit made them.
TEST_F(CombatHQTest, AHealGivesNoLootBack) {
    for (int16_t btype : {int16_t(EBuildingType::GOLD_STORAGE),
                          int16_t(EBuildingType::WALL)}) {  // with and without the per-building cap
        SCOPED_TRACE(btype);
        // A new score for each type, so that the second pass does not start with the first one's
        // 600 gold.
        QvCombatHQ fresh;
        QvIBuilding* b = building(static_cast<int16_t>(10 + btype), btype);
        b->setRobbableGold(1000.0f);
        fresh.setTargetRobbableGold(1000.0f);
        b->setHP(40);
        fresh.onRobResource(b, 100);
        events.clear();
        b->setHP(90);
        // From 40 up to 90 is a loss of -50, which as a plain share would take 500 gold back.
        fresh.onRobResource(b, 40);
        EXPECT_FLOAT_EQ(fresh.getRobbedGold(), 600.0f);
        EXPECT_FLOAT_EQ(fresh.getTargetRobbableGold(), 400.0f);
        EXPECT_TRUE(events.empty());
        b->setHP(70);
        // The loss of 20 may add loot but must not lower it, so only a floor is checked.
        fresh.onRobResource(b, 90);
        EXPECT_GE(fresh.getRobbedGold(), 600.0f);
    }
}

// Each of the two hits on the wall takes half of 10 mana. The wall adds to the total but gets no
// entry per building.
TEST_F(CombatHQTest, LootWithoutCapOrRowOrShare) {
    QvIBuilding* wall = building(1, EBuildingType::WALL);  // no per-building cap
    wall->setRobbableMana(10.0f);
    wall->setHP(50);
    hq.onRobResource(wall, 100);
    hq.onRobResource(wall, 100);
    EXPECT_FLOAT_EQ(hq.getRobbedMana(), 10.0f);
    EXPECT_TRUE(hq.getBuildingRobbedResource().empty());

    QvIBuilding* unknown = building(2, 999);  // no table row
    unknown->setRobbableGold(10.0f);
    unknown->setHP(0);
    hq.onRobResource(unknown, 100);
    QvIBuilding* empty = building(3, 30);  // nothing to take
    empty->setHP(0);
    hq.onRobResource(empty, 100);
    hq.onRobResource(nullptr, 100);
    EXPECT_FLOAT_EQ(hq.getRobbedGold(), 0.0f);
}

// Each use lowers the army left by one, whatever the type, so three uses bring 3 to 0.
TEST_F(CombatHQTest, UsedArmyCountsPerType) {
    hq.setAllArmyNum(3);
    hq.useArmy(1);
    hq.useArmy(1);
    hq.useArmy(51);
    EXPECT_EQ(hq.getAllArmyNum(), 0);
    EXPECT_EQ(hq.getUseArmyCount(), (std::map<int8_t, int16_t>{{1, 2}, {51, 1}}));
}

}  // namespace

namespace {

// A boss base of ten objectives: the boss and nine others.
class BossBaseTest : public ::testing::Test {
protected:
    // The order matters: rows before load, buildings before startCombat, which counts them, and
    // readyCombat before startCombat because it resets the score.
    void SetUp() override {
        world.buildingRow(EBuildingType::BOSS, 1, 1).hp = 100;
        world.buildingRow(10, 1, 1).hp = 100;
        world.buildingRow(60, 1, 1).hp = 100;
        ASSERT_TRUE(world.load());
        QvVelkLogic::getInstance()->setLogicEventHandler(new QvRecordingEventHandler(&events));
        boss = world.addBuilding(1, EBuildingType::BOSS, 1, QvTile(1, 1));
        townHall = world.addBuilding(2, 10, 1, QvTile(3, 1));
        for (int16_t bid = 3; bid <= 10; ++bid) {
            others.push_back(world.addBuilding(bid, 60, 1, QvTile(static_cast<int8_t>(bid * 2), 5)));
        }
        hq = QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ();
        hq->readyCombat(0, true, true);
        hq->startCombat();
    }

    void destroy(QvIBuilding* b) {
        b->setDestroy(true);
        b->setHP(0);
        hq->onBuildingDestroyed(b);
    }

    QvCharacterWorld world;
    std::vector<std::string> events;
    QvCombatHQ* hq = nullptr;
    QvIBuilding* boss = nullptr;
    QvIBuilding* townHall = nullptr;
    std::vector<QvIBuilding*> others;
};

// The town hall and five others make 6 of 10, yet the star for half the base waits for the boss.
// His fall then brings his own star and the waiting one.
TEST_F(BossBaseTest, BossFallingAfterHalfTheBaseGivesTwoStarsAtOnce) {
    ASSERT_TRUE(hq->isBossBase());
    ASSERT_EQ(hq->getNumBuildingCombatObjective(), 10);
    destroy(townHall);  // no town-hall star on a boss base
    for (int i = 0; i < 5; ++i) {
        destroy(others[i]);
    }
    EXPECT_EQ(hq->getStarPoint(), 0) << "60 % without the boss";
    destroy(boss);
    EXPECT_EQ(hq->getStarPoint(), 2);
}

// The boss is 1 of 10 and three more make 4. The next reaches 5 and the second star, and the last
// four with the town hall make 10.
TEST_F(BossBaseTest, BossFirstThenHalfTheBase) {
    destroy(boss);
    EXPECT_EQ(hq->getStarPoint(), 1);
    for (int i = 0; i < 3; ++i) {
        destroy(others[i]);
    }
    EXPECT_EQ(hq->getStarPoint(), 1) << "40 %";
    destroy(others[3]);
    EXPECT_EQ(hq->getStarPoint(), 2) << "50 %";
    for (int i = 4; i < 8; ++i) {
        destroy(others[i]);
    }
    destroy(townHall);
    EXPECT_EQ(hq->getStarPoint(), 3) << "complete";
}

}  // namespace

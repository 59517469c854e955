/*
 * Runs a clan camp's AI inside a small battle and checks when it lets its waiting troops out.
 * SetUp works in a fixed order: table rows, load, buildings, startCombat, and only then is the AI
 * fetched. The tests place or move one attacker around the range of 10, advance the ticks and
 * compare the events kept by log() with the AI's state and the number of troops still queued.
 */
#include "logic/buildings/QvGuildCampAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/tables/QvTableRows.h"
#include "logic/testing/QvBuildingAIWorld.h"
#include "logic/units/QvCharacter.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int8_t kGround = 1;
constexpr int8_t kArcher = 2;

// The camp on building tile (10, 10): a unit on (20 - k, 20) stands at
// distance k from its centre.
QvTile atDistance(int k) { return QvTile(static_cast<int8_t>(20 - k), 20); }

class ClanCampTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.world.troop(kGround, 1);
        w.world.troop(kArcher, 1);
        w.world.buildingRow(EBuildingType::TOWN_HALL, 1, 1).hp = 100;
        stBuildingTable& r = w.world.buildingRow(EBuildingType::CLAN_CAMP_2, 1, 1);
        r.hp = 500;
        r.rng_max = 10.0f;
        ASSERT_TRUE(w.load());
        camp = w.addBuilding(1, EBuildingType::CLAN_CAMP_2, 1, QvTile(10, 10));
        w.addBuilding(2, EBuildingType::TOWN_HALL, 1, QvTile(2, 2));
        w.startCombat();
        // A building owns its combat AI during a battle, so this comes after startCombat. The cast
        // gives null for any other kind of AI, and the failed ASSERT then keeps the test body from
        // running.
        ai = dynamic_cast<QvGuildCampAI*>(camp->getAI());
        ASSERT_NE(ai, nullptr);
    }

    // Two of one kind and one of another wait in the camp.
    void fillCamp() {
        w.combat()->addTargetAlliedArmy(kGround, 1, 2, QvTile(19, 19));
        w.combat()->addTargetAlliedArmy(kArcher, 1, 1, QvTile(19, 19));
    }

    Lines log() const { return w.linesOf({"onTargetAlliedTroopGen", "onTroopDeployed"}); }
    int stateId() const { return ai->getFSM().getCurrentState()->getId(); }

    QvBuildingAIWorld w;
    QvIBuilding* camp = nullptr;
    QvGuildCampAI* ai = nullptr;
};

TEST_F(ClanCampTest, AnEmptyCampIsDoneAtOnce) {
    w.unit(kGround, atDistance(5));
    w.tick();
    EXPECT_EQ(stateId(), EBuildingState::FINAL);
    // The AI's state machine and the state code on the building are read separately; both have to
    // say FINAL.
    EXPECT_EQ(camp->getState(), EBuildingState::FINAL);
    fillCamp();  // too late
    w.tick(10);
    EXPECT_TRUE(log().empty()) << w.text();
}

TEST_F(ClanCampTest, ReleasesOneTroopPerTickWhileAnAttackerIsInRange) {
    fillCamp();
    QvCharacter* attacker = w.unit(kGround, atDistance(12));
    w.tick(4);
    EXPECT_EQ(stateId(), EBuildingState::SEARCH);
    EXPECT_TRUE(log().empty()) << "nobody in range yet";
    attacker->setTilePos(atDistance(5));
    w.tick(6);
    // Queued troops hold no tid yet: fillCamp ran before the attacker was added, but the released
    // ones start at 2. The numbers 5, 6 and 7 show one release per tick, in queue order.
    EXPECT_EQ(log(), (Lines{
                         "4 onTargetAlliedTroopGen bid=1",
                         "5 onTroopDeployed tid=2 ttype=1",
                         "6 onTroopDeployed tid=3 ttype=1",
                         "7 onTroopDeployed tid=4 ttype=2",
                     }))
        << w.text();
    EXPECT_EQ(w.combat()->getTargetAlliedArmySize(), 0);
    EXPECT_EQ(stateId(), EBuildingState::FINAL);
}

TEST_F(ClanCampTest, WaitsWhileTheAttackerIsAway) {
    fillCamp();
    QvCharacter* attacker = w.unit(kGround, atDistance(5));
    w.tick(2);
    attacker->setTilePos(atDistance(10));  // at the maximum: out of range
    w.tick(5);
    attacker->setTilePos(atDistance(9));
    w.tick(5);
    // The gap between 2 and 8 spans the five ticks at distance 10. The camp then goes on with the
    // two troops left and does not repeat the generation event.
    EXPECT_EQ(log(), (Lines{
                         "1 onTargetAlliedTroopGen bid=1",
                         "2 onTroopDeployed tid=2 ttype=1",
                         "8 onTroopDeployed tid=3 ttype=1",
                         "9 onTroopDeployed tid=4 ttype=2",
                     }))
        << w.text();
}

TEST_F(ClanCampTest, ADestroyedCampReleasesNothingMore) {
    fillCamp();
    w.unit(kGround, atDistance(5));
    w.tick(2);
    camp->setDestroy(true);
    w.tick(10);
    EXPECT_EQ(log(), (Lines{"1 onTargetAlliedTroopGen bid=1", "2 onTroopDeployed tid=2 ttype=1"})) << w.text();
    // Three were queued and one came out; the other two stay in the queue.
    EXPECT_EQ(w.combat()->getTargetAlliedArmySize(), 2);
}

}  // namespace

/*
 * Drives the boss building's AI through a combat world tick by tick and compares the event log and
 * unit health with exact expectations. The fixture fills one table row, which a test may alter
 * before build() loads the world, places the boss and starts the combat; boss and ai are usable
 * only after that. A log line opens with its tick, counted from 0, so a first w.tick(3) covers
 * ticks 0 to 2.
 */
#include "logic/buildings/QvBossBDAI.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// The boss on building tile (10, 10): a unit on (20 - k, 20) stands at
// distance k from its centre.
QvTile atDistance(int k) { return QvTile(static_cast<int8_t>(20 - k), 20); }

class BossTest : public ::testing::Test {
protected:
    // Damage 10 on one tile per shot, near below 3 tiles, range 10, a volley
    // every 10 ticks fired on the second.
    void SetUp() override {
        w.world.troop(kGround, 1);
        stBuildingTable& r = row();
        r.hp = 3000;
        r.dmg_grd = 10;
        r.dmg_air = 10;
        r.rng_min = 3.0f;
        r.rng_max = 10.0f;
        r.rad_splash = 1.0f;
        r.spd_atk_tick = 10;
        r.atk_hit_tick = 2;
    }

    stBuildingTable& row() { return w.world.buildingRow(EBuildingType::BOSS, 1, 1); }

    // A failed ASSERT_ leaves only build(), not the test that called it.
    void build() {
        ASSERT_TRUE(w.load());
        boss = w.addBuilding(1, EBuildingType::BOSS, 1, QvTile(10, 10));
        w.startCombat();
        ai = dynamic_cast<QvBossBDAI*>(boss->getAI());
        ASSERT_NE(ai, nullptr);
    }

    Lines log() const {
        return w.linesOf({"onBuildingAttackBegin", "onBuildingFire", "onChanged_CharHP", "onTroopFall"});
    }
    int stateId() const { return ai->getFSM().getCurrentState()->getId(); }

    QvBuildingAIWorld w;
    QvIBuilding* boss = nullptr;
    QvBossBDAI* ai = nullptr;
};

TEST_F(BossTest, AllThreeShotsOfAVolleyGoToALoneUnitAndLandOneThreeAndFiveTicksLater) {
    build();
    QvCharacter* a = w.unit(kGround, atDistance(5));
    // Tick 0 chooses and tick 2 fires. The flights differ by 0.2 s and the hits show two ticks
    // apart, on 4, 6 and 8; three hits of 10 take the unit from 100 to 70.
    w.tick(10);
    EXPECT_EQ(log(), (Lines{
                         "0 onBuildingAttackBegin bid=1 target=1",
                         "2 onBuildingFire bid=1 target=1 flight=0.1 atTile=true tile=(15,20)",
                         "2 onBuildingFire bid=1 target=1 flight=0.3 atTile=true tile=(15,20)",
                         "2 onBuildingFire bid=1 target=1 flight=0.5 atTile=true tile=(15,20)",
                         "4 onChanged_CharHP tid=1",
                         "6 onChanged_CharHP tid=1",
                         "8 onChanged_CharHP tid=1",
                     }))
        << w.text();
    EXPECT_EQ(a->getHP(), 70);
    // Ticks 10 to 12: the attack ends on 10 and idle aims again on 11.
    w.tick(3);
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}).back(), "11 onBuildingAttackBegin bid=1 target=1")
        << "a new volley after the attack period";
}

TEST_F(BossTest, OneShotForANearUnitOneForAFarOneAndTheThirdForEither) {
    build();
    w.unit(kGround, atDistance(2));  // inside the minimum range: still attacked
    w.unit(kGround, atDistance(7));
    w.tick(3);
    const Lines fire = w.linesOf({"onBuildingFire"});
    ASSERT_EQ(fire.size(), 3u) << w.text();
    EXPECT_EQ(fire[0], "2 onBuildingFire bid=1 target=1 flight=0.1 atTile=true tile=(18,20)");
    EXPECT_EQ(fire[1], "2 onBuildingFire bid=1 target=2 flight=0.3 atTile=true tile=(13,20)");
    // The third shot is drawn from both units, so either line is right. The first two are fixed by
    // the bands: distance 2 is below the minimum range of 3, and 7 is above it.
    EXPECT_TRUE(fire[2] == "2 onBuildingFire bid=1 target=1 flight=0.5 atTile=true tile=(18,20)" ||
                fire[2] == "2 onBuildingFire bid=1 target=2 flight=0.5 atTile=true tile=(13,20)")
        << fire[2];
}

TEST(BossDraws, PicksDependOnlyOnTheCombat) {
    Lines first;
    for (const long processSeed : {1L, 999L}) {
        QvBuildingAIWorld w;
        w.world.troop(kGround, 1);
        stBuildingTable& r = w.world.buildingRow(EBuildingType::BOSS, 1, 1);
        r.hp = 3000;
        r.dmg_grd = 10;
        r.rng_max = 10.0f;
        r.spd_atk_tick = 4;
        r.atk_hit_tick = 1;
        ASSERT_TRUE(w.load());
        w.addBuilding(1, EBuildingType::BOSS, 1, QvTile(10, 10));
        w.startCombat();
        for (int k = 1; k <= 6; ++k) {
            w.unit(kGround, atDistance(k));
        }
        // Seeds the process-wide drand48 generator differently on each pass; picks drawn from it
        // could differ between the two logs.
        srand48(processSeed);
        w.tick(40);
        const Lines fire = w.linesOf({"onBuildingFire"});
        // Volleys are chosen on ticks 0, 5 and so on to 35: 8 volleys of 3 shots make 24.
        ASSERT_EQ(fire.size(), 24u) << "a volley every 5 ticks: 4 attacking, 1 choosing";
        if (first.empty()) {
            first = fire;
        } else {
            EXPECT_EQ(fire, first);
        }
    }
}

TEST_F(BossTest, ShotsLandWhereTheTargetsStoodAsTheVolleyBegan) {
    build();
    QvCharacter* a = w.unit(kGround, atDistance(5));
    w.tick();
    // The aim was taken on tick 0 at (15, 20); neither the move to (12, 20) nor the fall may shift
    // it.
    a->setTilePos(atDistance(8));
    w.combat()->fallTroop(a->getTID());  // and gone before the volley
    w.tick(2);
    QvCharacter* b = w.unit(kGround, atDistance(5));  // on the aimed tile after the volley
    QvCharacter* c = w.unit(kGround, atDistance(9));  // in range, never aimed at
    // Ticks 3 to 9 take in all three hits. The unit on (15, 20) loses 3 times 10, while the one on
    // (11, 20) is four tiles off, outside the splash radius of 1.
    w.tick(7);
    EXPECT_EQ(w.linesOf({"onBuildingFire"}).size(), 3u);
    EXPECT_EQ(w.linesOf({"onBuildingFire"}).front(),
              "2 onBuildingFire bid=1 target=1 flight=0.1 atTile=true tile=(15,20)");
    EXPECT_EQ(b->getHP(), 70);
    EXPECT_EQ(c->getHP(), 100);

    // The next volley picks anew among the units now in range.
    w.tick(4);
    const Lines fire = w.linesOf({"onBuildingFire"});
    ASSERT_EQ(fire.size(), 6u) << w.text();
    for (size_t i = 3; i < 6; ++i) {
        // The space after the number keeps a tid such as 10 from matching.
        EXPECT_EQ(fire[i].find("target=1 "), std::string::npos) << fire[i];
    }
}

TEST_F(BossTest, ADestroyedBossDoesNothingFurther) {
    build();
    w.unit(kGround, atDistance(5));
    w.tick();
    boss->setDestroy(true);
    // The volley begun on tick 0 was due to fire on tick 2; the destroyed flag alone holds it
    // back.
    w.tick(30);
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin", "onBuildingFire"}), (Lines{"0 onBuildingAttackBegin bid=1 target=1"}))
        << w.text();
    ai->onBuildingDestroy(1);
    EXPECT_EQ(stateId(), EBuildingState::FINAL);
    EXPECT_EQ(boss->getState(), EBuildingState::FINAL);
}

TEST_F(BossTest, AnAttackPeriodOfZeroTicksLeavesItIdle) {
    // Changed before build(), which loads the rows. Attack ticks count from 1 and would never
    // equal 0, so an attack once entered would not end.
    row().spd_atk_tick = 0;
    build();
    w.unit(kGround, atDistance(5));
    w.tick(30);
    EXPECT_EQ(stateId(), EBuildingState::IDLE);
    EXPECT_TRUE(log().empty()) << w.text();
}

}  // namespace

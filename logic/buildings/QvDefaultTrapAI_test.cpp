/*
 * Places one trap beside a town hall, lets units come near and checks when the trap goes off, whom
 * it affects and that it does so once. Rows are set up first, because placing the trap also loads
 * them and starts the combat; units come last. The first tick logs as 0, and damage logs one
 * number after the blast that causes it, although both happen in the same tick. The poison cases
 * look at buffs as well as at the log.
 */
#include "logic/buildings/QvDefaultTrapAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/tables/QvTableRows.h"
#include "logic/testing/QvBuildingAIWorld.h"
#include "logic/units/QvCharacter.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int16_t kBomb = 15010;
constexpr int8_t kGround = 1;
constexpr int8_t kFlyer = 2;

// A trap on building tile (10, 10): a unit on (20 - k, 20) stands at
// distance k from its centre.
QvTile atDistance(int k) { return QvTile(static_cast<int8_t>(20 - k), 20); }

// A trap: ground damage 50 over 3 tiles, set off within 3 tiles, going off 5
// ticks later.
stBuildingTable& trapRow(QvBuildingAIWorld& w, int16_t btype = kBomb) {
    stBuildingTable& r = w.world.buildingRow(btype, 1, 1);
    r.hp = 0;
    r.dmg_grd = 50;
    r.rad_detect = 3.0f;
    r.rad_splash = 3.0f;
    // The states of the trap AI time themselves by atk_hit_tick and do not read this value.
    r.spd_atk_tick = 10;
    r.atk_hit_tick = 5;
    return r;
}

// Loads the rows and places the trap (bid 1) beside a town hall that keeps
// the combat going.
QvIBuilding* placeTrap(QvBuildingAIWorld& w, int16_t btype) {
    w.world.troop(kGround, 1);
    w.world.troop(kFlyer, 1).isflying = 1;
    w.world.buildingRow(EBuildingType::TOWN_HALL, 1, 1).hp = 100;
    // Rows changed after this point come too late for the test, so callers finish them before
    // placing the trap.
    if (!w.load()) {
        return nullptr;
    }
    QvIBuilding* trap = w.addBuilding(1, btype, 1, QvTile(10, 10));
    w.addBuilding(2, EBuildingType::TOWN_HALL, 1, QvTile(2, 2));
    w.startCombat();
    return trap;
}

Lines trapLog(const QvBuildingAIWorld& w) {
    return w.linesOf({"onTrapDetectTarget", "onChanged_BuildingDestroy", "onChanged_CharHP", "onTroopFall"});
}

TEST(Trap, GoesOffOnceAtItsOwnCentreWhoeverIsStillNear) {
    QvBuildingAIWorld w;
    trapRow(w);
    QvIBuilding* trap = placeTrap(w, kBomb);
    ASSERT_NE(trap, nullptr);
    // Makes sure the placed building really runs the trap AI, or the rest would test something
    // else.
    ASSERT_NE(dynamic_cast<QvDefaultTrapAI*>(trap->getAI()), nullptr);
    QvCharacter* trigger = w.unit(kGround, atDistance(2));
    // Tick 0 detects the unit at distance 2. Both moves below fall within the five-tick countdown.
    w.tick();
    trigger->setTilePos(atDistance(8));                  // runs off
    QvCharacter* late = w.unit(kGround, atDistance(1));  // walks in
    // Runs far past the blast, so a second detection or a second destruction would show up in the
    // log.
    w.tick(30);
    EXPECT_EQ(trapLog(w), (Lines{
                              "0 onTrapDetectTarget bid=1",
                              "5 onChanged_BuildingDestroy bid=1",
                              "6 onChanged_CharHP tid=2",
                          }))
        << w.text();
    EXPECT_EQ(trigger->getHP(), 100);
    // The latecomer at distance 1 takes the 50 damage, 100 - 50 = 50, while the unit that set the
    // trap off is 8 tiles away and unharmed.
    EXPECT_EQ(late->getHP(), 50);
    EXPECT_TRUE(trap->getDestroy());
    EXPECT_EQ(trap->getState(), EBuildingState::FINAL);
    EXPECT_EQ(w.combat()->getCombatHQ()->getDestroyBuildingVec(), (std::vector<int16_t>{1}));
    EXPECT_TRUE(w.combat()->getInCombat()) << "a trap is no objective";
}

TEST(Trap, GoesOffItsHitTickAfterTheTickItSawAUnit) {
    // 1 is the smallest hit tick that works: detected in tick 0, gone off in tick 1.
    for (const int8_t hitTick : {1, 5}) {
        QvBuildingAIWorld w;
        trapRow(w).atk_hit_tick = hitTick;
        placeTrap(w, kBomb);
        w.unit(kGround, atDistance(2));
        w.tick(10);
        EXPECT_EQ(w.linesOf({"onTrapDetectTarget", "onChanged_BuildingDestroy"}),
                  (Lines{"0 onTrapDetectTarget bid=1", std::to_string(hitTick) + " onChanged_BuildingDestroy bid=1"}))
            << "hit tick " << int{hitTick};
    }
}

TEST(Trap, IsSetOffOnlyByTheUnitsItActsOn) {
    struct Case {
        const char* what;
        int16_t ground;
        int16_t air;
        int8_t hitTick;
        bool flyer;
        int distance;
        bool goesOff;
    };
    // The detection radius itself is outside: at radius 3 a unit at distance 2 sets the trap off
    // and one at distance 3 does not. A damage value of 0 for a layer makes the trap ignore units
    // of that layer.
    const Case cases[] = {
        {"a ground unit within reach", 50, 0, 5, false, 2, true},
        {"a ground unit at the detection radius", 50, 0, 5, false, 3, false},
        {"a flyer over a ground trap", 50, 0, 5, true, 1, false},
        {"a flyer over an air trap", 0, 50, 5, true, 1, true},
        {"a ground unit over an air trap", 0, 50, 5, false, 1, false},
        {"a trap without damage values", 0, 0, 5, false, 1, false},
        {"a trap without a hit tick", 50, 0, 0, false, 1, false},
    };
    for (const Case& c : cases) {
        QvBuildingAIWorld w;
        stBuildingTable& r = trapRow(w);
        r.dmg_grd = c.ground;
        r.dmg_air = c.air;
        r.atk_hit_tick = c.hitTick;
        QvIBuilding* trap = placeTrap(w, kBomb);
        w.unit(c.flyer ? kFlyer : kGround, atDistance(c.distance));
        // Twenty ticks leave ample room for the five-tick countdown, so a trap still standing was
        // never set off.
        w.tick(20);
        EXPECT_EQ(w.linesOf({"onTrapDetectTarget"}).size(), c.goesOff ? 1u : 0u) << c.what;
        EXPECT_EQ(trap->getDestroy(), c.goesOff) << c.what;
    }
}

TEST(Trap, APoisonTrapBuffsTheLargestUnitsThatFitItsLimit) {
    struct Case {
        const char* what;
        int8_t limit;
        int16_t totalTick;
        bool buffed[3];  // housing space 6, 5, 4
    };
    const Case cases[] = {
        {"limit 10", 10, 50, {true, false, true}},
        {"no limit", 0, 50, {true, true, true}},
        {"no buff length: a blast", 0, 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        QvBuildingAIWorld w;
        stBuildingTable& r = trapRow(w, EBuildingType::LAST_TRAP);
        r.dmg_grd = 5;
        // Wide enough to catch the unit at distance 3, which a radius of 3 would leave out.
        r.rad_splash = 4.0f;
        r.total_tick = c.totalTick;
        r.eliminate_space_max = c.limit;
        // A resource type other than 0 is one half of the condition for poison; the case's
        // total_tick is the other.
        w.world.buildingResRow(EBuildingType::LAST_TRAP, 1).rtype = 1;
        w.world.troop(4, 1).space_housing = 5;
        w.world.troop(5, 1).space_housing = 4;
        w.world.troop(6, 1).space_housing = 6;
        placeTrap(w, EBuildingType::LAST_TRAP);
        // Neither tid nor distance follows size here. Taken in this order, 5 and 4 would fill 9 of
        // the limit of 10 and shut out the 6; largest first gives 6 and 4.
        QvCharacter* five = w.unit(4, atDistance(1));
        QvCharacter* four = w.unit(5, atDistance(2));
        QvCharacter* six = w.unit(6, atDistance(3));
        // Six ticks, 0 to 5, end with the one in which the trap goes off.
        w.tick(6);
        EXPECT_EQ(w.linesOf({"onChanged_BuildingDestroy"}), (Lines{"5 onChanged_BuildingDestroy bid=1"})) << c.what;
        EXPECT_EQ(!six->getBuffs(EBuffID::TRAP_POISON).empty(), c.buffed[0]) << c.what;
        EXPECT_EQ(!five->getBuffs(EBuffID::TRAP_POISON).empty(), c.buffed[1]) << c.what;
        EXPECT_EQ(!four->getBuffs(EBuffID::TRAP_POISON).empty(), c.buffed[2]) << c.what;
        // Poison has cost no hit points yet in the tick that sets it, whereas the blast changes
        // those of all three units in that tick.
        EXPECT_EQ(w.linesOf({"onChanged_CharHP"}).size(), c.totalTick > 0 ? 0u : 3u) << c.what;
    }
}

}  // namespace

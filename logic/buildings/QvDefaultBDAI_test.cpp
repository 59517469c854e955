/*
 * Runs a defence's combat AI in a small simulated battle and compares the event log, hit points
 * and states it leaves behind. A test edits table rows, loads them, places buildings, starts the
 * combat, then adds units and ticks. Log lines open with the tick count at the time of the event,
 * so the first tick logs as 0. A shot without flight time lands in the tick that fires it, but
 * after the count has gone up: fired at 5, it shows its damage at 6. The last tests plug in their
 * own event handler or AI to check the order of buildings within a tick.
 */
#include "logic/buildings/QvDefaultBDAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/buildings/QvIBuildingAI.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTableRows.h"
#include "logic/testing/QvBuildingAIWorld.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int16_t kCannon = 120;
constexpr int8_t kGround = 1;
constexpr int8_t kFlyer = 2;

// A defence on building tile (10, 10): its centre is (20.5, 20.5), so a unit
// on character tile (20 - k, 20) stands at distance k.
QvTile atDistance(int k) { return QvTile(static_cast<int8_t>(20 - k), 20); }

// The row of a defence: ground damage 30, range 0..10, an attack every 10
// ticks with the hit on its third, no projectile, no splash.
stBuildingTable& defenceRow(QvBuildingAIWorld& w, int16_t btype = kCannon) {
    // Handed out by reference so that a test can change single values before the rows are loaded.
    stBuildingTable& r = w.world.buildingRow(btype, 1, 1);
    r.hp = 500;
    r.dmg_grd = 30;
    r.rng_max = 10.0f;
    r.spd_atk_tick = 10;
    r.atk_hit_tick = 3;
    return r;
}

void troopRows(QvBuildingAIWorld& w) {
    w.world.troop(kGround, 1);
    w.world.troop(kFlyer, 1).isflying = 1;
}

class DefenceTest : public ::testing::Test {
protected:
    stBuildingTable& row(int16_t btype = kCannon) { return defenceRow(w, btype); }

    void SetUp() override { troopRows(w); }

    // Loads the rows and places the defence (bid 1).
    void build(int16_t btype = kCannon) {
        w.world.buildingRow(EBuildingType::TOWN_HALL, 1, 1).hp = 100;
        // The ASSERT_ macros leave only this function, with a plain return, which is why build()
        // has to be void.
        ASSERT_TRUE(w.load());
        defence = w.addBuilding(1, btype, 1, QvTile(10, 10));
        w.addBuilding(2, EBuildingType::TOWN_HALL, 1, QvTile(2, 2));  // the combat goes on without the defence
        w.startCombat();
        ai = dynamic_cast<QvDefaultBDAI*>(defence->getAI());
        ASSERT_NE(ai, nullptr);
    }

    int tickCount() const { return w.combat()->getTickCount(); }
    // Stops when the tick count equals count, so the next event logs with that number: after
    // tickUntil(15) a new attack begins at "15". The count must not have passed that value yet.
    void tickUntil(int count) { w.tick(count - tickCount()); }
    Lines log() const {
        return w.linesOf({"onBuildingAttackBegin", "onBuildingFire", "onChanged_CharHP", "onTroopFall"});
    }
    int stateId() const { return ai->getFSM().getCurrentState()->getId(); }

    QvBuildingAIWorld w;
    // Both pointers are null until build() has run, and the fixture does not delete what they
    // point to.
    QvIBuilding* defence = nullptr;
    QvDefaultBDAI* ai = nullptr;
};

TEST_F(DefenceTest, IdlesAttacksInItsRhythmAndFiresItsLastShot) {
    row();
    build();
    w.tick(2);
    EXPECT_TRUE(log().empty()) << "nobody in range";

    QvCharacter* a = w.unit(kGround, atDistance(5));
    ASSERT_NE(a, nullptr);
    w.tick();                       // tick 3: the attack begins
    a->setTilePos(atDistance(12));  // gone before the hit: still hit
    // The attack begun at 2 runs its full 10 ticks to 12. Only then does the distance of 12
    // against a range of 10 send the defence back to idle.
    tickUntil(14);                  // the attack ended out of range; back to idle
    EXPECT_EQ(stateId(), EBuildingState::IDLE);
    EXPECT_EQ(a->getHP(), 70);
    tickUntil(15);
    a->setTilePos(atDistance(5));  // back in range: taken again
    tickUntil(60);

    // Hit points go 100, 70, 40, 10, and the fourth hit of 30 fells the unit at 39. While it stays
    // in range, attacks follow each other every 10 ticks: 15, 25, 35.
    EXPECT_EQ(log(), (Lines{
                         "2 onBuildingAttackBegin bid=1 target=1",
                         "5 onBuildingFire bid=1 target=1 flight=0 atTile=false tile=(0,0)",
                         "6 onChanged_CharHP tid=1",
                         "15 onBuildingAttackBegin bid=1 target=1",
                         "18 onBuildingFire bid=1 target=1 flight=0 atTile=false tile=(0,0)",
                         "19 onChanged_CharHP tid=1",
                         "25 onBuildingAttackBegin bid=1 target=1",
                         "28 onBuildingFire bid=1 target=1 flight=0 atTile=false tile=(0,0)",
                         "29 onChanged_CharHP tid=1",
                         "35 onBuildingAttackBegin bid=1 target=1",
                         "38 onBuildingFire bid=1 target=1 flight=0 atTile=false tile=(0,0)",
                         "39 onTroopFall tid=1 ttype=1 tlevel=1 attacker=true",
                     }))
        << w.text();
    EXPECT_EQ(stateId(), EBuildingState::IDLE);
}

TEST(DefenceRange, TargetsOnlyTheLayersItHitsWithinItsRange) {
    struct Case {
        const char* what;
        int16_t ground;
        int16_t air;
        float rngMin;
        float rngMax;
        bool flyer;
        int distance;
        bool attacked;
    };
    // The minimum belongs to the range and the maximum does not. The maximum is first cut to whole
    // tiles, so 10.9 acts as 10 and a unit at distance 10 is still missed.
    const Case cases[] = {
        {"inside", 30, 0, 0.0f, 10.0f, false, 9, true},
        {"at the maximum", 30, 0, 0.0f, 10.0f, false, 10, false},
        {"maximum cut to whole tiles", 30, 0, 0.0f, 10.9f, false, 10, false},
        {"at the minimum", 30, 0, 4.0f, 10.0f, false, 4, true},
        {"inside the minimum", 30, 0, 4.0f, 10.0f, false, 3, false},
        {"a flyer, no air damage", 30, 0, 0.0f, 10.0f, true, 5, false},
        {"a flyer, air damage", 0, 30, 0.0f, 10.0f, true, 5, true},
        {"on the ground, no ground damage", 0, 30, 0.0f, 10.0f, false, 5, false},
    };
    // A fresh world per case keeps units, tids and logged events from carrying over.
    for (const Case& c : cases) {
        QvBuildingAIWorld w;
        troopRows(w);
        stBuildingTable& r = defenceRow(w);
        r.dmg_grd = c.ground;
        r.dmg_air = c.air;
        r.rng_min = c.rngMin;
        r.rng_max = c.rngMax;
        ASSERT_TRUE(w.load());
        w.addBuilding(1, kCannon, 1, QvTile(10, 10));
        w.startCombat();
        w.unit(c.flyer ? kFlyer : kGround, atDistance(c.distance));
        // Five ticks are shorter than the attack period of 10, so a unit that can be attacked
        // gives exactly one begin.
        w.tick(5);
        EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}).size(), c.attacked ? 1u : 0u) << c.what;
    }
}

TEST_F(DefenceTest, TakesTheNearestAndTheSmallerTidOnATie) {
    row();
    build();
    // Tid 1 is the farther unit, so a choice by tid alone would fail; the tid may decide only
    // between the two units at distance 5.
    w.unit(kGround, atDistance(6));
    w.unit(kGround, atDistance(5));   // tid 2
    w.unit(kGround, QvTile(20, 15));  // tid 3, also at distance 5
    w.tick();
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}), (Lines{"0 onBuildingAttackBegin bid=1 target=2"}));
}

TEST_F(DefenceTest, MarksATargetItKillsWithOneHitForAsLongAsItAttacksIt) {
    stBuildingTable& r = row();
    r.atk_hit_tick = 20;  // never within the attack: the target lives on
    // 20 hit points are within a single hit of 30, which is what earns this unit the mark.
    w.world.troop(3, 1).hp = 20;
    build();
    QvCharacter* weak = w.unit(3, atDistance(5));
    QvCharacter* strong = w.unit(kGround, atDistance(8));
    w.tick();
    EXPECT_TRUE(weak->getKillAtOnce());
    // Ticks 1 to 12 pass the end of the first attack at 10, where the second begins at once.
    w.tick(12);  // a second attack on the same target
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}).size(), 2u);
    // Taking off one mark has to clear the flag. Had the second attack added a mark of its own,
    // the flag would still be set.
    weak->unsetKillAtOnce();
    EXPECT_FALSE(weak->getKillAtOnce()) << "one mark however many attacks";
    // Puts the mark back, so that the AI takes off its own mark when it lets the target go.
    weak->setKillAtOnce();

    weak->setTilePos(atDistance(15));
    // The second attack began at 10 and ends at 20, which is the last tick run here. The new
    // search follows one tick later, at 21.
    tickUntil(21);  // that attack ends out of range
    EXPECT_FALSE(weak->getKillAtOnce()) << "let go, unmarked";
    w.tick(2);
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}).back(), "21 onBuildingAttackBegin bid=1 target=2");
    EXPECT_FALSE(strong->getKillAtOnce()) << "100 hit points outlast a hit of 30";
}

TEST(DefenceSplash, ASplashDefenceStillHitsWhereItsTargetFell) {
    for (const bool splash : {true, false}) {
        QvBuildingAIWorld w;
        troopRows(w);
        stBuildingTable& r = defenceRow(w);
        r.rad_splash = splash ? 2.0f : 0.0f;
        ASSERT_TRUE(w.load());
        w.addBuilding(1, kCannon, 1, QvTile(10, 10));
        w.startCombat();
        QvCharacter* target = w.unit(kGround, atDistance(5));
        QvCharacter* beside = w.unit(kGround, atDistance(6));
        w.tick();  // the attack begins
        // The 1000 damage lands in the second tick and logs as 2, so the target is gone before the
        // shot due at 3.
        w.combat()->hitTarget_Troop(-1, -1, target->getTID(), 1000, 0, 0.0f, QvPoint(15, 20), 0.0f, 0.0f);
        w.tick(5);
        // With splash the shot goes to the tile where the target stood, with -1 as its target, and
        // reaches the neighbour one tile away. Without splash no shot is fired at all.
        const Lines expected =
            splash
                ? Lines{"0 onBuildingAttackBegin bid=1 target=1", "2 onTroopFall tid=1 ttype=1 tlevel=1 attacker=true",
                        "3 onBuildingFire bid=1 target=-1 flight=0 atTile=true tile=(15,20)",
                        "4 onChanged_CharHP tid=2"}
                : Lines{"0 onBuildingAttackBegin bid=1 target=1", "2 onTroopFall tid=1 ttype=1 tlevel=1 attacker=true"};
        EXPECT_EQ(w.linesOf({"onBuildingAttackBegin", "onBuildingFire", "onChanged_CharHP", "onTroopFall"}), expected)
            << (splash ? "splash" : "single target");
        EXPECT_EQ(beside->getHP(), splash ? 70 : 100);
    }
}

TEST_F(DefenceTest, ALobbingDefenceFiresAtTheTileTheAttackBeganOn) {
    stBuildingTable& r = row(EBuildingType::LOB_DEFENCE);
    r.rad_splash = 2.0f;
    // Flight time is distance divided by this value: 5 / 2.5 = 2 seconds, 8 / 2.5 = 3.2 seconds.
    r.proj_dist = 2.5f;
    build(EBuildingType::LOB_DEFENCE);
    QvCharacter* a = w.unit(kGround, atDistance(5));
    QvCharacter* b = w.unit(kGround, QvTile(15, 21));  // also at distance 5, beside a's first tile
    w.tick();
    // The first shot keeps the tile and the flight time of the attack's beginning; attacks begun
    // after this move aim at (12, 20).
    a->setTilePos(atDistance(8));
    // The second shell, fired at 13 with 32 ticks to fly, is still in the air when the test stops
    // at 30, so only the first one does damage.
    tickUntil(30);
    EXPECT_EQ(log(), (Lines{
                         "0 onBuildingAttackBegin bid=1 target=1",
                         "3 onBuildingFire bid=1 target=1 flight=2 atTile=true tile=(15,20)",
                         "10 onBuildingAttackBegin bid=1 target=1",
                         "13 onBuildingFire bid=1 target=1 flight=3.2 atTile=true tile=(12,20)",
                         "20 onBuildingAttackBegin bid=1 target=1",
                         "23 onBuildingFire bid=1 target=1 flight=3.2 atTile=true tile=(12,20)",
                         "24 onChanged_CharHP tid=2",  // 5 tiles at 2.5 a second: 20 ticks later
                     }))
        << w.text();
    // The first shell comes down on (15, 20): the moved unit is 3 tiles from there, outside the
    // radius of 2, and the other one is 1 tile away.
    EXPECT_EQ(a->getHP(), 100);
    EXPECT_EQ(b->getHP(), 70);
}

TEST_F(DefenceTest, DropsATargetThatBecomesUntargetable) {
    row();
    build();
    QvCharacter* a = w.unit(kGround, atDistance(5));
    w.tick();
    // The unit vanishes after the attack began at 0 and before its shot at 3, so the attack has to
    // be broken off without firing.
    QvVelkLogic::getInstance()->getLogicEventHandler()->doStealthUnit(a->getTID());
    w.tick();
    EXPECT_EQ(stateId(), EBuildingState::IDLE);
    w.tick(10);
    // Ticks 2 to 11 went by without a target; shown again now, the unit is attacked in tick 12
    // itself.
    QvVelkLogic::getInstance()->getLogicEventHandler()->doUnstealthUnit(a->getTID());
    w.tick();
    EXPECT_EQ(log(), (Lines{"0 onBuildingAttackBegin bid=1 target=1", "12 onBuildingAttackBegin bid=1 target=1"}))
        << "no hit on a unit that vanished";
}

TEST_F(DefenceTest, ADestroyedDefenceDoesNothingFurther) {
    row();
    build();
    w.unit(kGround, atDistance(5));
    w.tick();
    // 1000 damage against 500 hit points brings the defence down in the second tick, ahead of the
    // shot due at 3.
    w.combat()->hitTarget_Building(-1, -1, 1, 1000, EBuildingCategory::ALL, 1, 0.0f);
    w.tick(30);
    EXPECT_TRUE(defence->getDestroy());
    // The battle must still be running, or the silence of the defence would prove nothing.
    EXPECT_TRUE(w.combat()->getInCombat());
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin", "onBuildingFire"}),
              (Lines{"0 onBuildingAttackBegin bid=1 target=1"}));
    // Tells the AI directly of its own building's destruction; afterwards the state machine and
    // the building have to agree on the final state.
    ai->onBuildingDestroy(1);
    EXPECT_EQ(stateId(), EBuildingState::FINAL);
    EXPECT_EQ(defence->getState(), EBuildingState::FINAL);
}

// Reveals a hidden unit when defence 2 begins an attack or fires, as a client
// handler may.
class RevealingHandler : public QvRecordingEventHandler {
public:
    // The tid comes as a pointer because the handler is created before the unit is; it is read
    // when an event arrives.
    RevealingHandler(std::vector<std::string>* sink, const int16_t* hidden, bool onFire)
        : QvRecordingEventHandler(sink), _hidden(hidden), _onFire(onFire) {}
    void onBuildingAttackBegin(int16_t bid, int16_t targetTid) override {
        // Records the event before revealing the unit, so that its line precedes whatever the
        // reveal sets off.
        QvRecordingEventHandler::onBuildingAttackBegin(bid, targetTid);
        if (bid == 2 && !_onFire) {
            doUnstealthUnit(*_hidden);
        }
    }
    void onBuildingFire(int16_t bid, int16_t targetTid, float flightTime, bool atTile, QvTile tile) override {
        QvRecordingEventHandler::onBuildingFire(bid, targetTid, flightTime, atTile, tile);
        if (bid == 2 && _onFire) {
            doUnstealthUnit(*_hidden);
        }
    }

private:
    const int16_t* _hidden;
    bool _onFire;
};

TEST(DefenceOrder, ALaterDefenceSeesWhatAnEarlierOnesEventChangedInTheSameTick) {
    for (const bool onFire : {false, true}) {
        QvBuildingAIWorld w;
        troopRows(w);
        defenceRow(w);
        ASSERT_TRUE(w.load());
        int16_t hidden = -1;
        QvVelkLogic::getInstance()->setLogicEventHandler(new RevealingHandler(&w.events, &hidden, onFire));
        // Its empty search comes early in the tick of the reveal. An answer kept from it for the
        // rest of the tick would make defence 3 miss the revealed unit.
        w.addBuilding(1, kCannon, 1, QvTile(2, 18));   // searches first, finds nothing
        w.addBuilding(2, kCannon, 1, QvTile(10, 10));  // centre (20.5, 20.5)
        // The hidden unit is 2 tiles from this defence and 12 from defence 2, so defence 2 can
        // only reveal it and this one only attack it.
        w.addBuilding(3, kCannon, 1, QvTile(10, 3));   // centre (20.5, 6.5)
        w.startCombat();
        w.tick(3);
        w.unit(kGround, atDistance(5));  // in range of defence 2 only
        QvCharacter* b = w.unit(kGround, QvTile(20, 8));
        b->setTargetable(false);
        hidden = b->getTID();
        // Covers ticks 3 to 6: defence 2 begins at 3 and fires at 3 + 3 = 6, and defence 3 has to
        // begin in the same tick as the reveal.
        w.tick(4);
        const Lines expected =
            onFire ? Lines{"3 onBuildingAttackBegin bid=2 target=1", "6 onBuildingAttackBegin bid=3 target=2"}
                   : Lines{"3 onBuildingAttackBegin bid=2 target=1", "3 onBuildingAttackBegin bid=3 target=2"};
        EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}), expected) << (onFire ? "on fire" : "on begin") << w.text();
    }
}

// Moves a unit on its first tick, as an AI of another kind may.
class MovingAI : public QvIBuildingAI {
public:
    MovingAI(QvIBuilding* building, QvCharacter* unit, QvTile to) : QvIBuildingAI(building), _unit(unit), _to(to) {}
    void updateOnTick(float /*dt*/) override {
        if (_unit) {
            _unit->setTilePos(_to);
            // Cleared so that later ticks leave the unit where it is.
            _unit = nullptr;
        }
    }

private:
    QvCharacter* _unit;
    QvTile _to;
};

TEST(DefenceOrder, ALaterDefenceSeesAUnitThatAnEarlierAIMovedInTheSameTick) {
    QvBuildingAIWorld w;
    troopRows(w);
    defenceRow(w);
    w.world.buildingRow(EBuildingType::TOWN_HALL, 1, 1).hp = 100;
    ASSERT_TRUE(w.load());
    w.addBuilding(1, kCannon, 1, QvTile(10, 3));  // searches first, finds nothing
    QvIBuilding* hall = w.addBuilding(2, EBuildingType::TOWN_HALL, 1, QvTile(2, 2));
    w.addBuilding(3, kCannon, 1, QvTile(10, 10));
    w.startCombat();
    // This tile is 18 tiles from defence 3 along both axes, far out of reach.
    QvCharacter* a = w.unit(kGround, QvTile(38, 38));
    w.tick();  // both defences have searched once
    // The hall acts after defence 1 has searched and before defence 3 does. The new tile is in
    // reach of defence 3 only.
    hall->setAI(new MovingAI(hall, a, atDistance(5)));
    w.tick();
    EXPECT_EQ(w.linesOf({"onBuildingAttackBegin"}), (Lines{"1 onBuildingAttackBegin bid=3 target=1"})) << w.text();
}

// Counts its ticks; may say that it idles while its building is destroyed.
class CountingAI : public QvIBuildingAI {
public:
    // The flag is a member of the base class, so it is set in the body and cannot stand in the
    // initializer list.
    CountingAI(QvIBuilding* building, bool idles) : QvIBuildingAI(building) { _idlesWhileDestroyed = idles; }
    void updateOnTick(float /*dt*/) override { ++ticks; }
    int ticks = 0;
};

TEST(DefenceOrder, AnAIThatIdlesWhileDestroyedIsNotTickedThen) {
    QvBuildingAIWorld w;
    w.world.buildingRow(EBuildingType::TOWN_HALL, 1, 1).hp = 100;
    ASSERT_TRUE(w.load());
    QvIBuilding* idles = w.addBuilding(1, EBuildingType::TOWN_HALL, 1, QvTile(2, 2));
    QvIBuilding* always = w.addBuilding(2, EBuildingType::TOWN_HALL, 1, QvTile(8, 8));
    w.startCombat();
    auto* a = new CountingAI(idles, true);
    auto* b = new CountingAI(always, false);
    idles->setAI(a);
    always->setAI(b);
    w.tick(2);
    idles->setDestroy(true);
    always->setDestroy(true);
    w.tick(3);
    idles->setDestroy(false);
    w.tick();
    // Two ticks before, none of the three while destroyed and one after make 3. The other AI gets
    // all 6 ticks although its building stays destroyed.
    EXPECT_EQ(a->ticks, 3);
    EXPECT_EQ(b->ticks, 6);
}

TEST_F(DefenceTest, AnAttackPeriodOfZeroTicksLeavesItIdle) {
    stBuildingTable& r = row();
    // The hit tick stays at 3, so the zero period alone has to keep the defence from starting.
    r.spd_atk_tick = 0;
    build();
    QvCharacter* a = w.unit(kGround, atDistance(5));
    w.tick(50);
    EXPECT_EQ(stateId(), EBuildingState::IDLE);
    EXPECT_TRUE(log().empty()) << w.text();
    EXPECT_EQ(a->getHP(), 100);
}

}  // namespace

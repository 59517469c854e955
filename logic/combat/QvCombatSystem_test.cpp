/*
 * Runs whole combats against a tiny world with two buildings and checks hit points, deploys, the
 * replay record and the moment a combat ends. A test reports hits or queues deploys and then calls
 * tick, since neither takes effect before a tick runs. The recording handler writes each event
 * into a shared list as a text line that begins with its tick number, so timing and order are
 * checked by comparing strings. The logic is reached through its single instance, so a handler or
 * a mode set there applies to whatever the test does next.
 */
#include "logic/combat/QvCombatSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.buildingRow(EBuildingType::TOWN_HALL, 1, 2).hp = 100;
        stBuildingTable& storage = world.buildingRow(EBuildingType::GOLD_STORAGE, 1, 1);
        storage.hp = 100;
        storage.store_gold = 1000;
        world.buildingRow(EBuildingType::WALL, 1, 1).hp = 100;
        world.troop(1, 1).space_housing = 5;
        world.troop(2, 1).space_housing = 8;
        ASSERT_TRUE(world.load());
        stGlobalTable global;
        // Set low so that a test can reach the time limit; a test that starts a normal combat has
        // to finish its work within those ticks.
        global.time_battle = 3;  // 30 ticks
        world.table().addGlobal(global);

        logic = QvVelkLogic::getInstance();
        logic->setLogicEventHandler(new QvRecordingEventHandler(&events));
        combat = logic->getCombatSystem();
        // The ids matter: a tick's damage is applied in ascending id, so the town hall (1) is
        // handled before the storage (2).
        townHall = world.addBuilding(1, EBuildingType::TOWN_HALL, 1, QvTile(2, 2));
        storage2 = world.addBuilding(2, EBuildingType::GOLD_STORAGE, 1, QvTile(6, 6));
    }

    // A combat that only ends when the test says so.
    void startCombat() {
        // The order is ready, army count, start. With 100 troops still unspent the combat can't
        // end for lack of attackers, which leaves destroyed objectives and the time limit.
        // Clearing the events last keeps the lines of the start itself out of what a test counts.
        logic->onCombatReady(0, true, true);
        combat->setAllArmyCount(100, false);
        logic->onCombatStart();
        events.clear();
    }

    // Each update of 0.1 s makes exactly one tick, so n calls are n separate ticks, each with its
    // own applying of damage.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            logic->update(0.1f);
        }
    }

    // A unit standing still on a tile: no AI of its own.
    QvCharacter* unit(int8_t ttype, QvTile tile, int flags = 4) {
        // Flags 4 put the unit on the defender's side, and 1 puts it on the attacker's. The result
        // can be null, for instance for a type without a row, so tests assert it before use.
        QvCharacter* c = world.manager().addCharacter(ttype, 1, tile.x, tile.y, flags);
        if (c) {
            c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
        }
        return c;
    }

    // Matches a space followed by op anywhere in the line, so op works as a prefix: a name that is
    // the start of another event's name would collect both. Lines keep the order in which they
    // were recorded.
    std::vector<std::string> linesOf(const std::string& op) const {
        std::vector<std::string> out;
        for (const std::string& line : events) {
            if (line.find(" " + op) != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }

    QvCharacterWorld world;
    std::vector<std::string> events;
    QvVelkLogic* logic = nullptr;
    QvCombatSystem* combat = nullptr;
    QvIBuilding* townHall = nullptr;
    QvIBuilding* storage2 = nullptr;
};

TEST_F(CombatTest, BuildingHitsAreSummedAndAppliedAtTheEndOfTheTick) {
    startCombat();
    // The attacker is given as a troop id and a building id, with -1 for one that doesn't apply;
    // here neither does. The sums are 60 + 39 = 99, which leaves 1 of 100, and 60 + 40 = 100,
    // which destroys the storage.
    combat->hitTarget_Building(-1, -1, 1, 60, EBuildingCategory::ALL, 1, 0.0f);
    combat->hitTarget_Building(-1, -1, 1, 39, EBuildingCategory::ALL, 1, 0.0f);
    combat->hitTarget_Building(-1, -1, 2, 60, EBuildingCategory::ALL, 1, 0.0f);
    combat->hitTarget_Building(-1, -1, 2, 40, EBuildingCategory::ALL, 1, 0.0f);
    EXPECT_EQ(townHall->getHP(), 100) << "nothing changes before the tick ends";
    tick();
    EXPECT_EQ(townHall->getHP(), 1);
    EXPECT_FALSE(townHall->getDestroy());
    EXPECT_EQ(storage2->getHP(), 0);
    EXPECT_TRUE(storage2->getDestroy());
    // Four hits give two events, one for each target. The survivor is then reported as attacked
    // and the other as destroyed, not both.
    EXPECT_EQ(linesOf("onChanged_BuildingHP").size(), 2u);
    EXPECT_EQ(linesOf("onBuildingAttacked"), (std::vector<std::string>{"1 onBuildingAttacked bid=1"}));
    EXPECT_EQ(linesOf("onChanged_BuildingDestroy"), (std::vector<std::string>{"1 onChanged_BuildingDestroy bid=2"}));
    EXPECT_EQ(combat->getCombatHQ()->getNumAccomplishCombatObjective(), 1);
}

// Hits a building from inside the walk that applies the tick's damage.
class HitBackHandler : public QvRecordingEventHandler {
public:
    explicit HitBackHandler(std::vector<std::string>* sink) : QvRecordingEventHandler(sink) {}
    void onChanged_BuildingHP(int16_t bid) override {
        QvRecordingEventHandler::onChanged_BuildingHP(bid);
        QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
        // The base call above has already logged the event. Each answer is given once, so the
        // damage of later ticks can't start the exchange again.
        if (bid == 1 && !_done1) {
            _done1 = true;
            combat->hitTarget_Building(-1, -1, 2, 20, EBuildingCategory::ALL, 1, 0.0f);
        } else if (bid == 2 && !_done2) {
            _done2 = true;
            combat->hitTarget_Building(-1, -1, 1, 30, EBuildingCategory::ALL, 1, 0.0f);
        }
    }

private:
    bool _done1 = false;
    bool _done2 = false;
};

TEST_F(CombatTest, AHitDuringTheWalkOfTheTicksDamageCountsOnlyForAHigherId) {
    logic->setLogicEventHandler(new HitBackHandler(&events));
    startCombat();
    // The trace: 10 on building 1 gives 90, its event enters 20 for building 2, the walk reaches 2
    // and gives 80, and that event enters 30 for building 1, which the walk has passed.
    combat->hitTarget_Building(-1, -1, 1, 10, EBuildingCategory::ALL, 1, 0.0f);
    tick();
    EXPECT_EQ(townHall->getHP(), 90);
    EXPECT_EQ(storage2->getHP(), 80) << "entered after the town hall: applied in the same walk";
    // Two more ticks show that the late 30 isn't merely postponed.
    tick(2);
    EXPECT_EQ(townHall->getHP(), 90) << "entered behind the walk: dropped with the tick's damage";
}

TEST_F(CombatTest, HealingStopsAtTheTableHitPoints) {
    startCombat();
    townHall->setHP(50);
    // Negative damage heals: 50 + 80 would be 130, but the table row allows 100.
    combat->hitTarget_Building(-1, -1, 1, -80, EBuildingCategory::ALL, 1, 0.0f);
    tick();
    EXPECT_EQ(townHall->getHP(), 100);
}

TEST_F(CombatTest, MultiplierAppliesOnlyToItsCategory) {
    startCombat();
    combat->hitTarget_Building(-1, -1, 2, 10, EBuildingCategory::RESOURCE, 3, 0.0f);  // a storage: x3
    combat->hitTarget_Building(-1, -1, 1, 10, EBuildingCategory::RESOURCE, 3, 0.0f);  // the town hall holds none
    tick();
    EXPECT_EQ(storage2->getHP(), 70);
    EXPECT_EQ(townHall->getHP(), 90);
}

// The product is held to 16 bits: a big hit on a storage with many hit
// points destroys it instead of wrapping round into a heal.
TEST_F(CombatTest, MultipliedDamageNeverWrapsIntoAHeal) {
    stBuildingTable& row = world.buildingRow(EBuildingType::GOLD_STORAGE, 2, 1);
    row.hp = 30000;
    row.store_gold = 1000;
    ASSERT_TRUE(world.load());
    const struct {
        int16_t damage;
        int8_t multiplier;
        int16_t hpBefore;
        int16_t hpAfter;
    } cases[] = {
        {20000, 2, 30000, 0},                              // 40000 would wrap to -25536
        {16000, 127, 30000, 0},                            // far beyond 16 bits
        {10000, 3, 30000, 0},                              // exactly 30000
        {1000, 3, 30000, 27000}, {100, -2, 20000, 20000},  // a broken row's multiplier: no hit, no heal
        {-100, 2, 20000, 20200},                           // a heal is doubled like a hit
    };
    // Each case gets a storage of its own, so one tick decides all of them without one sum
    // touching another.
    std::vector<QvIBuilding*> storages;
    for (const auto& c : cases) {
        // The id is taken before the push, so the cases get 40, 41 and so on. The tile's x is
        // likewise worked out from the size before the push: 0, 2, 4 and on.
        const auto bid = static_cast<int16_t>(40 + storages.size());
        storages.push_back(world.addBuilding(bid, EBuildingType::GOLD_STORAGE, 2,
                                             QvTile(static_cast<int8_t>(2 * storages.size()), 14)));
        // The cases that could show a heal start at 20000, below the row's 30000; at full hit
        // points the cap would hide it.
        storages.back()->setHP(c.hpBefore);
    }
    startCombat();
    for (size_t i = 0; i < storages.size(); ++i) {
        combat->hitTarget_Building(-1, -1, storages[i]->getBID(), cases[i].damage, EBuildingCategory::RESOURCE,
                                   cases[i].multiplier, 0.0f);
    }
    tick();
    for (size_t i = 0; i < storages.size(); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].damage) + " x " + std::to_string(cases[i].multiplier));
        EXPECT_EQ(storages[i]->getHP(), cases[i].hpAfter);
        EXPECT_EQ(storages[i]->getDestroy(), cases[i].hpAfter == 0);
    }
}

TEST_F(CombatTest, DelayedHitLandsInTheTickItFallsDue) {
    startCombat();
    // Ticks end at 0.1, 0.2 and 0.3 s, so 0.25 s is first passed in the third. The hit joins that
    // tick's sum and is applied at its end, not one tick later.
    combat->hitTarget_Building(-1, -1, 1, 30, EBuildingCategory::ALL, 1, 0.25f);
    tick(2);
    EXPECT_EQ(townHall->getHP(), 100);
    tick();
    EXPECT_EQ(townHall->getHP(), 70);
}

TEST_F(CombatTest, TroopHitsAreSummedAndFallenUnitsLeave) {
    startCombat();
    QvCharacter* a = unit(1, QvTile(20, 20));
    QvCharacter* b = unit(1, QvTile(24, 20));
    QvCharacter* c = unit(2, QvTile(28, 20));
    ASSERT_TRUE(a && b && c);
    // The ids are kept because b and c leave during the tick; after it their pointers must not be
    // used, only looked up by id.
    const int16_t bTid = b->getTID();
    const int16_t cTid = c->getTID();
    combat->hitTarget_Troop(-1, 5, a->getTID(), 30, 0, 0.0f, QvPoint(20, 20), 0.0f, 0.0f);
    combat->hitTarget_Troop(-1, 5, a->getTID(), 30, 0, 0.0f, QvPoint(20, 20), 0.0f, 0.0f);
    combat->hitTarget_Troop(-1, 5, bTid, 60, 0, 0.0f, QvPoint(24, 20), 0.0f, 0.0f);
    combat->hitTarget_Troop(-1, 5, bTid, 40, 0, 0.0f, QvPoint(24, 20), 0.0f, 0.0f);
    // This unit takes no damage at all: being sent away is enough to make it leave and to raise
    // the same event as a death.
    combat->fallTroop(cTid);
    tick();
    EXPECT_EQ(a->getHP(), 40);
    EXPECT_EQ(world.manager().getCharacter(bTid), nullptr) << "100 of 100 hit points";
    EXPECT_EQ(world.manager().getCharacter(cTid), nullptr) << "sent away";
    EXPECT_EQ(
        linesOf("onTroopFall"),
        (std::vector<std::string>{"1 onTroopFall tid=" + std::to_string(bTid) + " ttype=1 tlevel=1 attacker=false",
                                  "1 onTroopFall tid=" + std::to_string(cTid) + " ttype=2 tlevel=1 attacker=false"}));
}

// A client's handler that hears of a fall but leaves the base operation out.
class ForgetfulHandler : public QvILogicEventHandler {
public:
    explicit ForgetfulHandler(int& falls) : _falls(falls) {}
    // The base method tells the map and removes the character. Leaving it out makes the test
    // depend on the combat system doing both by itself.
    void onTroopFall(int16_t, int8_t, int8_t, bool) override { ++_falls; }

private:
    int& _falls;
};

TEST_F(CombatTest, AUnitAtNoHitPointsLeavesWhateverTheHandlerDoes) {
    int falls = 0;
    logic->setLogicEventHandler(new ForgetfulHandler(falls));
    startCombat();
    QvCharacter* target = unit(1, QvTile(20, 20));
    ASSERT_TRUE(target);
    const int16_t tid = target->getTID();
    // The count of 1 before the hit gives the 0 at the end its meaning: the unit did occupy the
    // tile.
    EXPECT_EQ(world.map().getWalkableMap()->getCharacterCountAt(QvTile(20, 20), false), 1);
    combat->hitTarget_Troop(-1, 5, tid, 100, 0, 0.0f, QvPoint(20, 20), 0.0f, 0.0f);
    tick();
    EXPECT_EQ(world.manager().getCharacter(tid), nullptr);
    EXPECT_EQ(falls, 1) << "the handler hears of it once";
    EXPECT_EQ(world.map().getWalkableMap()->getCharacterCountAt(QvTile(20, 20), false), 0) << "its tile is free again";
}

// Hears who attacked its unit.
class AttackedLog : public QvICharacterController {
public:
    // The log is held by reference, so it has to live as long as hits on the unit are reported.
    AttackedLog(QvCharacter* c, std::vector<int16_t>& log) : QvICharacterController(c, false), _log(log) {}
    void onAttackedFromTroop(int16_t tid) override { _log.push_back(tid); }

private:
    std::vector<int16_t>& _log;
};

TEST_F(CombatTest, ADefenderHitByATroopHearsWhoAttackedIt) {
    startCombat();
    QvCharacter* defender = unit(1, QvTile(20, 20), 4);
    QvCharacter* attacker = unit(1, QvTile(22, 20), 1);
    ASSERT_TRUE(defender && attacker);
    std::vector<int16_t> heardByDefender;
    std::vector<int16_t> heardByAttacker;
    defender->setController(QvICharacterController::CONTROLLER_AI, new AttackedLog(defender, heardByDefender));
    attacker->setController(QvICharacterController::CONTROLLER_AI, new AttackedLog(attacker, heardByAttacker));
    combat->hitTarget_Troop(attacker->getTID(), -1, defender->getTID(), 5, 0, 0.0f, QvPoint(20, 20), 0.0f, 0.0f);
    combat->hitTarget_Troop(-1, 3, defender->getTID(), 5, 0, 0.0f, QvPoint(20, 20), 0.0f, 0.0f);  // a defence
    combat->hitTarget_Troop(defender->getTID(), -1, attacker->getTID(), 5, 0, 0.0f, QvPoint(22, 20), 0.0f, 0.0f);
    // Checked before the tick: the controller hears of a hit when it is reported, not when the
    // damage is applied. The defence's hit carries troop id -1 and adds no entry, so there is one
    // entry for two hits.
    EXPECT_EQ(heardByDefender, std::vector<int16_t>{attacker->getTID()});
    EXPECT_TRUE(heardByAttacker.empty()) << "the attacker's units are not told";
    tick();
    EXPECT_EQ(defender->getHP(), 90);
    EXPECT_EQ(attacker->getHP(), 95);
}

// A defence's hit with a splash radius lands on the attacker's units round
// its target, on the target's tile.
TEST_F(CombatTest, ATroopHitWithASplashRadiusIsAnAreaHit) {
    startCombat();
    QvCharacter* target = unit(1, QvTile(20, 20), 1);
    QvCharacter* beside = unit(1, QvTile(22, 21), 1);
    QvCharacter* far = unit(1, QvTile(24, 20), 1);
    QvCharacter* defender = unit(1, QvTile(21, 20), 4);
    ASSERT_TRUE(target && beside && far && defender);
    // The position passed is (0, 0), far from everyone, so the hits can only come from using the
    // target's own tile. The unit at (22, 21) is about 2.2 tiles away, inside the radius of 3.
    combat->hitTarget_Troop(-1, 3, target->getTID(), 30, 0, 0.0f, QvPoint(0, 0), 0.0f, 3.0f);
    tick();
    EXPECT_EQ(target->getHP(), 70);
    EXPECT_EQ(beside->getHP(), 70);
    EXPECT_EQ(far->getHP(), 100) << "4 tiles away";
    EXPECT_EQ(defender->getHP(), 100) << "the defender's own units are spared";
}

// Delayed hits on a troop, round a troop and on a spot land in the tick they
// fall due; one whose target has gone lands on nothing.
TEST_F(CombatTest, DelayedTroopAndAreaHitsLandWhenDue) {
    startCombat();
    QvCharacter* a = unit(1, QvTile(20, 20), 1);
    QvCharacter* b = unit(1, QvTile(21, 20), 1);
    QvCharacter* gone = unit(1, QvTile(30, 30), 1);
    ASSERT_TRUE(a && b && gone);
    combat->hitTarget_Troop(-1, 3, a->getTID(), 10, 0, 0.0f, QvPoint(20, 20), 0.15f, 0.0f);  // tick 2
    combat->hitTarget_Troop(-1, 3, a->getTID(), 20, 0, 0.0f, QvPoint(20, 20), 0.25f, 2.0f);  // tick 3, a and b
    // Flags 18 are 0x10 + 2, characters of the attacker's side, which is where a and b were
    // placed. Unit a, one tile from the spot, isn't reached by the radius of 1.
    combat->hitPosition(-1, 3, 18, QvPoint(21, 20), 5, 0, 1.0f, 0.0f, EBuildingCategory::ALL, 0, 0.35f,
                        -1);  // tick 4, b
    combat->hitTarget_Troop(-1, 3, gone->getTID(), 10, 0, 0.0f, QvPoint(30, 30), 0.15f, 0.0f);
    // Removed while its hit is still waiting; the hit falls due in tick 2 and must cope with an id
    // that no longer finds a unit.
    world.manager().removeCharacter(gone->getTID());
    // Hit points of a and b after ticks 1 to 5.
    const std::vector<std::pair<int, int>> expected = {{100, 100}, {90, 100}, {70, 80}, {70, 75}, {70, 75}};
    // The fifth tick repeats the fourth's values, which shows that a delayed hit is dropped once
    // it has landed.
    for (size_t k = 0; k < expected.size(); ++k) {
        tick();
        EXPECT_EQ(std::make_pair(int(a->getHP()), int(b->getHP())), expected[k]) << "tick " << k + 1;
    }
}

TEST_F(CombatTest, AreaHitWithHousingLimitTakesTheLargestThatFit) {
    startCombat();
    // The big unit is created between the small ones, so taking it first shows an order by housing
    // space and not by age. Of the two equal ones the older is taken first.
    QvCharacter* small1 = unit(1, QvTile(20, 20));
    QvCharacter* big = unit(2, QvTile(21, 20));
    QvCharacter* small2 = unit(1, QvTile(20, 21));
    ASSERT_TRUE(small1 && big && small2);
    // Spaces 8, 5, 5 in order; with a limit of 13 the walk stops at 13.
    combat->hitPosition(-1, -1, 2, QvPoint(20, 20), 10, 0, 5.0f, 0.0f, EBuildingCategory::ALL, 1, 0.0f, 13);
    tick();
    EXPECT_EQ(big->getHP(), 90);
    EXPECT_EQ(small1->getHP(), 90);
    EXPECT_EQ(small2->getHP(), 100) << "the sum reached the limit";

    // A limit of 10: the big one fits, the next would exceed it and is skipped.
    combat->hitPosition(-1, -1, 2, QvPoint(20, 20), 10, 0, 5.0f, 0.0f, EBuildingCategory::ALL, 1, 0.0f, 10);
    // Trace for the limit of 10: 8 fits, 8 + 5 = 13 doesn't, and the same holds for the second
    // small unit, so only the big one goes from 90 to 80.
    tick();
    EXPECT_EQ(big->getHP(), 80);
    EXPECT_EQ(small1->getHP(), 90);
    EXPECT_EQ(small2->getHP(), 100);
}

TEST_F(CombatTest, AreaHitsTakeRadiiAndPositionsFromBrokenRowsSafely) {
    startCombat();
    QvCharacter* c = unit(1, QvTile(20, 20));
    ASSERT_TRUE(c);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A housing limit of 0 means no limit, as -1 does elsewhere: the unit needs 5 and is still
    // hit.
    combat->hitPosition(-1, -1, 3, QvPoint(20, 20), 10, 0, 1e30f, 0.0f, EBuildingCategory::ALL, 1, 0.0f, 0);
    // Comparisons with NaN are false, and converting NaN or 1e30 to an integer is undefined in
    // C++, so such values have to be dealt with before they become tiles. A total loss of 10, not
    // 20, shows that only the first hit counted.
    combat->hitPosition(-1, -1, 3, QvPoint(nan, 1e30f), 10, 0, nan, 0.0f, EBuildingCategory::ALL, 1, 0.0f, 0);
    tick();
    EXPECT_EQ(c->getHP(), 90) << "the huge radius reaches it; the broken hit finds nothing";
}

TEST_F(CombatTest, OutsideACombatOnlyForcedDeploysAreTaken) {
    combat->deployTroop(1, 1, 1, QvTile(10, 10), false);
    EXPECT_FALSE(combat->addAlliedTroop(1, 1, QvTile(10, 10)));
    combat->addTargetAlliedTroop(1, 1, QvTile(10, 10));
    combat->addElapsedBackgroundTime(30);
    tick();
    // Both sides are summed, as the refused deploys were meant for different ones and two of the
    // calls return nothing to check.
    EXPECT_EQ(world.manager().getCharacterCount(1, false) + world.manager().getCharacterCount(1, true), 0);
    EXPECT_EQ(combat->getElapsedBackgroundTime(), 0);

    // Forced, and with the home-village flag. The queue is served by ticks outside a combat too,
    // so the unit appears in the next one.
    combat->deployTroop(1, 1, 2, QvTile(10, 10), true);
    tick();
    EXPECT_EQ(linesOf("onTroopDeployed").size(), 1u);
}

TEST_F(CombatTest, DeploysComeOutOneATickAndReplayOnTheirTicks) {
    startCombat();
    combat->deployTroop(1, 1, 1, QvTile(10, 10), false);
    combat->deployTroop(2, 1, 1, QvTile(12, 10), false);
    combat->addAlliedTroop(1, 1, QvTile(14, 10));
    // The own queue gives one unit a tick, so the second own deploy waits for tick 2, while the
    // clan troop has its own queue and comes out in tick 1.
    tick(3);
    const std::vector<std::string> live = linesOf("onTroopDeployed");
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].substr(0, 2), "1 ");
    EXPECT_EQ(live[1].substr(0, 2), "1 ") << "the clan troop comes out beside the first own deploy";
    EXPECT_EQ(live[2].substr(0, 2), "2 ");
    logic->onCombatEnd();
    tick();
    const std::string record = combat->getReplayManager()->exportReplayData();
    // A D entry holds tick, type, level, x, y and deploy flags: "2,2,1,12,10,1" is type 2 at level
    // 1 on (12, 10) in tick 2. The clan troop has flags 5, attacker 1 + clan 4, and also an A
    // entry with its tick and tile.
    EXPECT_EQ(record, "V,10;T,6;N,3;D,1,1,1,10,10,1;D,1,1,1,14,10,5;D,2,2,1,12,10,1;A,1,14,10;M,0;");

    // Played back, the same deploys come out on the same ticks.
    logic->onCombatReady(0, true, true);
    combat->setAllArmyCount(100, false);
    logic->onCombatStart();
    // The record is loaded into a combat that has already started, and playback is switched on
    // before the first tick; a later switch would miss the deploys of tick 1.
    ASSERT_TRUE(combat->getReplayManager()->importReplayData(record));
    combat->getReplayManager()->setMode(QvReplayManager::kModePlayback);
    events.clear();
    tick(3);
    const std::vector<std::string> replayed = linesOf("onTroopDeployed");
    ASSERT_EQ(replayed.size(), 3u);
    EXPECT_EQ(replayed[0].substr(0, 2), "1 ");
    EXPECT_EQ(replayed[1].substr(0, 2), "1 ");
    EXPECT_EQ(replayed[2].substr(0, 2), "2 ");
    EXPECT_EQ(linesOf("onAlliedArmyDeployed"), (std::vector<std::string>{"1 onAlliedArmyDeployed tile=(14,10)"}));
    // Put back so that a combat run later on the same manager records again.
    combat->getReplayManager()->setMode(QvReplayManager::kModeRecord);
}

TEST_F(CombatTest, EndsWhenEveryObjectiveIsDestroyed) {
    startCombat();
    combat->hitTarget_Building(-1, -1, 1, 100, EBuildingCategory::ALL, 1, 0.0f);
    combat->hitTarget_Building(-1, -1, 2, 100, EBuildingCategory::ALL, 1, 0.0f);
    tick();
    EXPECT_EQ(linesOf("onEndCombat").size(), 1u);
    // The combat ends in tick 1 and the total reads 4, three more than the ending tick.
    EXPECT_EQ(combat->getReplayManager()->getTotalTick(), 4);
    EXPECT_FALSE(combat->getInCombat());
}

TEST_F(CombatTest, EndsWhenTheAttackerHasNothingLeft) {
    logic->onCombatReady(0, true, true);
    combat->setAllArmyCount(1, false);
    logic->onCombatStart();
    tick(5);
    EXPECT_TRUE(combat->getInCombat()) << "one troop still to deploy";
    // The refused deploy puts no unit on the map but takes the count from 1 to 0, so the next
    // tick, the sixth, ends the combat long before the limit of 30.
    combat->deployTroop(7, 1, 1, QvTile(10, 10), false);  // no row: refused, but spent
    tick();
    EXPECT_FALSE(combat->getInCombat());
}

TEST_F(CombatTest, WaitingClanArmyLeavesOnlyTheTimeLimit) {
    logic->onCombatReady(0, true, true);
    // With a count of 0 the combat would otherwise end at once; the waiting clan army is what
    // keeps it open.
    combat->setAllArmyCount(0, true);
    logic->onCombatStart();
    tick(29);
    EXPECT_TRUE(combat->getInCombat());
    tick();
    EXPECT_FALSE(combat->getInCombat()) << "time_battle of 3 s is 30 ticks";
}

TEST_F(CombatTest, TimeAwayShortensTheBattle) {
    startCombat();
    tick(5);
    // Time away counts against the limit in whole seconds: 5 ticks before it and 5 after make up
    // the 10 that are left.
    combat->addElapsedBackgroundTime(2);
    tick(4);
    EXPECT_TRUE(combat->getInCombat());
    tick();
    EXPECT_FALSE(combat->getInCombat()) << "(3 - 2) s is 10 ticks";
}

TEST_F(CombatTest, EndIsTakenOnceWhenOneUpdateSpansSeveralTicks) {
    startCombat();
    combat->hitTarget_Building(-1, -1, 1, 100, EBuildingCategory::ALL, 1, 0.0f);
    combat->hitTarget_Building(-1, -1, 2, 100, EBuildingCategory::ALL, 1, 0.0f);
    // 0.35 s holds three ticks. The combat ends in the first, and the other two still run, but
    // must neither report the end again nor move the total to 5 or 6.
    logic->update(0.35f);
    EXPECT_EQ(linesOf("onEndCombat").size(), 1u);
    EXPECT_EQ(combat->getReplayManager()->getTotalTick(), 4) << "the first end's tick counts";
}

TEST_F(CombatTest, ClanCampReleasesItsGroupsOneByOne) {
    // Filled before the combat is readied and started, and still there afterwards: neither step
    // empties the camp.
    combat->addTargetAlliedArmy(1, 1, 2, QvTile(4, 4));
    combat->addTargetAlliedArmy(2, 1, 1, QvTile(4, 4));
    startCombat();
    EXPECT_EQ(combat->getTargetAlliedArmySize(), 2);
    // Each call takes one unit from the front group, and a group leaves the list with its last
    // unit: two calls use up the group of 2, the third the group of 1.
    combat->genTargetAlliedTroop();
    combat->genTargetAlliedTroop();
    EXPECT_EQ(combat->getTargetAlliedArmySize(), 1);
    combat->genTargetAlliedTroop();
    EXPECT_EQ(combat->getTargetAlliedArmySize(), 0);
    // Released units are only queued; three ticks are enough for three of them at one a tick.
    tick(3);
    EXPECT_EQ(world.manager().getCharacterCount(1, true), 2);
    EXPECT_EQ(world.manager().getCharacterCount(2, true), 1);
}

}  // namespace

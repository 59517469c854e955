/*
 * Checks how a unit keeps its own state: the tile it stands on, hit points, modifiers, poison,
 * targets and controllers. Tests that need no map build a bare QvCharacter; the others take Unit,
 * which fills table rows, loads a world and places one unit at tile (5, 5). Time passes when a
 * test calls updateOnTick by hand, so the tick counts in the loops are exact. The table and the
 * event handler are set on the shared QvVelkLogic instance.
 */
#include "logic/units/QvCharacter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvBuff.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvICharacterController.h"

// Progress is a distance in tiles, not a fraction of the step. A straight step is 1 long, so its
// half is 0.5; a diagonal one is 1.414 long, so 0.707 is still just short of half (0.7071) and
// 0.71 is past it. Exactly half counts as the from tile.
TEST(QvCharacter, StandsOnItsFromTileUntilPastHalfTheStep) {
    struct {
        QvTile to;
        float progress;
        bool onTo;
    } cases[] = {
        {{6, 5}, 0.5f, false},   {{6, 5}, 0.51f, true}, {{5, 4}, 0.0f, false}, {{6, 6}, 0.5f, false},
        {{6, 6}, 0.707f, false}, {{6, 6}, 0.71f, true}, {{4, 4}, 1.0f, true},
    };
    const QvTile from(5, 5);
    for (const auto& c : cases) {
        QvCharacter unit;
        unit.setCharacterPos(QvCharacterPos(from, c.to, c.progress));
        EXPECT_EQ(c.onTo ? c.to : from, unit.getTilePos()) << int(c.to.x) << "," << int(c.to.y) << " " << c.progress;
    }
}

using QvCharacterTest = QvLogicTest;

TEST_F(QvCharacterTest, HitPointsStayWithinTheTroopRow) {
    QvTable table;
    ASSERT_TRUE(table.loadFromJSONText(R"([{"name": "troop", "version": 1, "data": [
        {"ttype": 3, "tlevel": 2, "hp": 300}]}])"));
    QvVelkLogic::getInstance()->setTable(&table);
    QvCharacter unit;
    unit.setTType(3);
    unit.setTLevel(2);
    unit.setHP(500);
    EXPECT_EQ(300, unit.getHP());
    EXPECT_TRUE(unit.isFullHP());
    unit.setHP(-5);
    EXPECT_EQ(0, unit.getHP());
    EXPECT_FALSE(unit.isFullHP());

    // No row matches type 9, so there is no cap: 700 stays, and a unit without a limit counts as
    // full.
    QvCharacter rowless;
    rowless.setTType(9);
    rowless.setHP(700);
    EXPECT_EQ(700, rowless.getHP());
    EXPECT_TRUE(rowless.isFullHP());
}

namespace {

using Log = std::vector<std::string>;

// Writes the hooks it overrides into a log shared by several controllers, so the order across
// slots can be read from one list. The log and the counter belong to the test and must outlive the
// controllers.
class SlotLog : public QvICharacterController {
public:
    SlotLog(QvCharacter* c, int slot, Log& log, int* deleted = nullptr)
        : QvICharacterController(c, false), _slot(std::to_string(slot)), _log(log), _deleted(deleted) {}
    ~SlotLog() override {
        if (_deleted) {
            ++*_deleted;
        }
    }
    void update(float) override { _log.push_back(_slot + " update"); }
    void updateOnTick(float) override { _log.push_back(_slot + " tick"); }
    void onStun(QvPoint origin, float strength) override {
        _log.push_back(_slot + " stun " + std::to_string(int(origin.x)) + " " + std::to_string(int(strength)));
    }
    void onLeapBegin() override { _log.push_back(_slot + " leap"); }
    void forceFSMState(ECharacterState::e s) override { _log.push_back(_slot + " force " + std::to_string(int(s))); }

private:
    std::string _slot;
    Log& _log;
    int* _deleted;
};

// A unit of one troop row on a loaded world, without controllers.
struct Unit {
    QvCharacterWorld world;
    QvCharacter* unit = nullptr;

    explicit Unit(std::function<void(stTroopTable&)> row = {}) {
        stTroopTable& r = world.troop(1, 1);
        if (row) {
            row(r);
        }
        world.buildingRow(EBuildingType::WALL, 1);
        world.buildingRow(10, 1, 3);
        stBuildingTable& trap = world.buildingRow(14005, 1);
        trap.total_tick = 30;
        trap.spd_atk_tick = 10;
        EXPECT_TRUE(world.load());
        unit = world.manager().addCharacter(1, 1, 5, 5, QvCharacterManager::DEPLOY_ATTACKER);
        unit->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    }
};

}  // namespace

TEST(QvCharacter, DamageScalesWithTheModifier) {
    Unit u([](stTroopTable& r) {
        r.dmg_grd = 25;
        r.dmg_air = 7;
    });
    EXPECT_EQ(25, u.unit->getGroundDamage());
    u.unit->setModBuff(EBuffType::DAMAGE, 0.5f);
    EXPECT_EQ(37, u.unit->getGroundDamage());
    EXPECT_EQ(10, u.unit->getAirDamage());
    u.unit->setModBuff(EBuffType::DAMAGE, 0.2f);  // the larger stays
    EXPECT_EQ(0.5f, u.unit->getModBuff(EBuffType::DAMAGE));
    u.unit->setModBuff(EBuffType::MARK, 3.0f);  // changes nothing
    EXPECT_EQ(0.0f, u.unit->getModBuff(EBuffType::MARK));
}

// Converting a float outside the target's range to an integer is undefined in C++, so the product
// has to be limited before the cast. 25 * FLT_MAX overflows to infinity and ends at 32767, -25 at
// -32768, and the NaN from 0 * infinity counts as 0.
TEST(QvCharacter, DamageFromAnOverflowingModifierStopsAtTheSixteenBitEnds) {
    struct Case {
        int16_t damage;
        float modifier;
        int16_t expected;
    };
    const Case cases[] = {
        {25, FLT_MAX, INT16_MAX},  // past the int range
        {-25, FLT_MAX, INT16_MIN},
        {0, std::numeric_limits<float>::infinity(), 0},  // 0 * inf is no number
    };
    for (const Case& c : cases) {
        // A fresh unit for each case, since a modifier already set gives way only to a larger one.
        Unit u([&c](stTroopTable& r) { r.dmg_grd = c.damage; });
        u.unit->setModBuff(EBuffType::DAMAGE, c.modifier);
        EXPECT_EQ(c.expected, u.unit->getGroundDamage()) << c.damage << " " << c.modifier;
    }
}

// Each buff ID has its own list, and setting an ID again restarts the buff there. Both buffs here
// act on the same modifier, which takes the larger value, 0.5, and not the sum 0.8.
TEST(QvCharacter, ModifierBuffsRestartInsteadOfStackingAndEndPerList) {
    Unit u;
    auto* events = new QvRecordingEventHandler();
    QvVelkLogic::getInstance()->setLogicEventHandler(events);
    QvCharacter& c = *u.unit;
    c.setModBuff(EBuffID::BERSERK, EBuffType::MOVE_SPEED, 6, 0.5f);
    c.setModBuff(EBuffID::DAMAGE_SPELL_MARK, EBuffType::MOVE_SPEED, 10, 0.3f);
    c.setModBuff(EBuffID::TRAP_POISON, EBuffType::MOVE_SPEED, 10, 0.9f);  // not a modifier list
    EXPECT_EQ(0.0f, c.getModBuff(EBuffType::MOVE_SPEED));                 // buffs start on their first tick
    c.updateOnTick(0.1f);
    EXPECT_EQ(0.5f, c.getModBuff(EBuffType::MOVE_SPEED));
    for (int k = 2; k <= 4; ++k) {
        c.updateOnTick(0.1f);
    }
    c.setModBuff(EBuffID::BERSERK, EBuffType::MOVE_SPEED, 6, 0.5f);  // restarts: six more ticks
    ASSERT_EQ(1u, c.getBuffs(EBuffID::BERSERK).size());
    EXPECT_EQ(0, c.getBuffs(EBuffID::BERSERK)[0]->getTickCount());
    EXPECT_TRUE(c.getBuffs(EBuffID::TRAP_POISON).empty());
    // Ticks 5 to 9 are the restarted berserk's first five. Without the restart it would have ended
    // on tick 6, and the 0.5 checked after tick 9 would be gone.
    for (int k = 5; k <= 9; ++k) {
        c.updateOnTick(0.1f);
    }
    EXPECT_EQ(0.5f, c.getModBuff(EBuffType::MOVE_SPEED));
    c.updateOnTick(0.1f);  // tick 10: the berserk's sixth since its restart, and the mark's tenth
    EXPECT_TRUE(c.getBuffs(EBuffID::BERSERK).empty());
    EXPECT_TRUE(c.getBuffs(EBuffID::DAMAGE_SPELL_MARK).empty());
    EXPECT_EQ(0.0f, c.getModBuff(EBuffType::MOVE_SPEED));
    // A restart sends no second start.
    EXPECT_EQ(2u, events->linesOf("onSetBuff").size()) << events->text();
    EXPECT_EQ(2u, events->linesOf("onUnsetBuff").size()) << events->text();
}

TEST(QvCharacter, EndingBuffLeavesOnlyItsOwnListsBuffsApplied) {
    Unit u;
    QvCharacter& c = *u.unit;
    c.setModBuff(EBuffID::BERSERK, EBuffType::MOVE_SPEED, 2, 0.5f);
    c.setModBuff(EBuffID::DAMAGE_SPELL_MARK, EBuffType::MOVE_SPEED, 10, 0.3f);
    c.updateOnTick(0.1f);
    EXPECT_EQ(0.5f, c.getModBuff(EBuffType::MOVE_SPEED));
    c.updateOnTick(0.1f);  // the berserk ends; the mark's list is not consulted
    EXPECT_EQ(0.0f, c.getModBuff(EBuffType::MOVE_SPEED));
    ASSERT_EQ(1u, c.getBuffs(EBuffID::DAMAGE_SPELL_MARK).size());
}

// Setting the poison again puts its tick count back to 0 but keeps its hit count. Hits here fall
// on tick 10 before the restart and on ticks 10 and 20 after it, and the buff ends on tick 30.
TEST(QvCharacter, PoisonCountsPeriodsAndRestarts) {
    Unit u;
    QvIBuilding* trap = u.world.addBuilding(4, 14005, 1, {15, 15});
    QvCharacter& c = *u.unit;
    c.setBuff(EBuffID::BERSERK, trap);  // only poison from a building
    c.setBuff(EBuffID::TRAP_POISON, nullptr);
    EXPECT_TRUE(c.getBuffs(EBuffID::BERSERK).empty());
    EXPECT_TRUE(c.getBuffs(EBuffID::TRAP_POISON).empty());

    c.setBuff(EBuffID::TRAP_POISON, trap);
    ASSERT_EQ(1u, c.getBuffs(EBuffID::TRAP_POISON).size());
    // This raw pointer is read again after the second setBuff, so the test relies on a restart
    // reusing the same object instead of making a new one. It is not read once the list is empty.
    const auto* dot = dynamic_cast<const QvDOT*>(c.getBuffs(EBuffID::TRAP_POISON)[0].get());
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(4, dot->getAttackerBid());
    EXPECT_EQ(30, dot->getLength());
    EXPECT_EQ(10, dot->getPeriod());
    for (int k = 1; k <= 15; ++k) {
        c.updateOnTick(0.1f);
    }
    EXPECT_EQ(1, dot->getHitCount());
    c.setBuff(EBuffID::TRAP_POISON, trap);  // again: the count restarts, the next hit a full period on
    ASSERT_EQ(1u, c.getBuffs(EBuffID::TRAP_POISON).size());
    // Had the old count gone on, its tick 20 would fall on the fifth of these and bring a second
    // hit.
    for (int k = 1; k <= 9; ++k) {
        c.updateOnTick(0.1f);
    }
    EXPECT_EQ(1, dot->getHitCount());
    c.updateOnTick(0.1f);
    EXPECT_EQ(2, dot->getHitCount());
    for (int k = 11; k <= 29; ++k) {
        c.updateOnTick(0.1f);
    }
    ASSERT_EQ(1u, c.getBuffs(EBuffID::TRAP_POISON).size());
    EXPECT_EQ(3, dot->getHitCount());
    c.updateOnTick(0.1f);
    EXPECT_TRUE(c.getBuffs(EBuffID::TRAP_POISON).empty());
}

// A building target and a unit target exclude each other: setting one puts the other at -1. The
// real target is kept apart from both and is cleared by a building target of -1 or by an unknown
// building.
TEST(QvCharacter, FirstBuildingTargetIsReportedOnce) {
    Unit u;
    std::vector<std::string> events;
    QvVelkLogic::getInstance()->setLogicEventHandler(new QvRecordingEventHandler(&events));
    u.world.addBuilding(3, 10, 1, {10, 10});
    u.world.addBuilding(4, EBuildingType::WALL, 1, {2, 2});
    QvCharacter& c = *u.unit;

    c.setTargetTID(9);
    c.setTargetBID(-1);
    EXPECT_TRUE(events.empty());
    c.setTargetBID(3);
    c.setTargetBID(4);
    ASSERT_EQ(1u, events.size());
    EXPECT_NE(std::string::npos, events[0].find("setTargetBuilidngOnDeployed bid=3"));
    EXPECT_EQ(4, c.getTargetBID());
    EXPECT_EQ(-1, c.getTargetTID());
    c.setTargetTID(7);
    EXPECT_EQ(-1, c.getTargetBID());
    EXPECT_EQ(7, c.getTargetTID());

    c.setRealTargetBID(3);
    EXPECT_EQ(3, c.getRealTargetBID());
    c.setRealTargetBID(4);  // a wall leaves it
    EXPECT_EQ(3, c.getRealTargetBID());
    c.setTargetBID(-1);
    EXPECT_EQ(-1, c.getRealTargetBID());
    c.setRealTargetBID(3);
    // No building has bid 99, and that clears the real target, unlike the wall above, which left
    // it as it was.
    c.setRealTargetBID(99);
    EXPECT_EQ(-1, c.getRealTargetBID());
}

// Marks are counted and the count stops at 0. If the first unset took it to -1, two sets and one
// unset would end at 0, and the unit would no longer be marked at the second check.
TEST(QvCharacter, KillAtOnceCountsMarks) {
    QvCharacter c;
    c.unsetKillAtOnce();
    EXPECT_FALSE(c.getKillAtOnce());
    c.setKillAtOnce();
    c.setKillAtOnce();
    c.unsetKillAtOnce();
    EXPECT_TRUE(c.getKillAtOnce());
    c.unsetKillAtOnce();
    EXPECT_FALSE(c.getKillAtOnce());
}

// A unit has to meet each bit that is set. Filter 1 passes an attacker and 0x10 a unit on the
// ground, yet 0x31 turns away one that is both, because 0x20 asks for an air unit.
TEST(QvCharacter, AttributeFilter) {
    const struct {
        bool attacker, allied, air;
        int filter;
        bool passes;
    } cases[] = {
        {true, false, false, 1, true},     {false, false, false, 1, false},  {false, true, false, 4, true},
        {true, false, false, 4, false},    {true, false, true, 0x21, true},  {true, false, false, 0x31, false},
        {false, false, false, 0x10, true}, {false, false, true, 0x20, true},
    };
    for (const auto& c : cases) {
        QvCharacter unit;
        unit.setAttacker(c.attacker);
        unit.setAllied(c.allied);
        unit.setAirUnit(c.air);
        EXPECT_EQ(c.passes, unit.isCharAttr(c.filter)) << c.filter << " " << c.attacker << c.allied << c.air;
    }
}

TEST(QvCharacter, ControllersGetEveryHookInSlotOrderAndAreOwned) {
    Log log;
    int deleted = 0;
    {
        QvCharacter c;
        // Filled in the order 2, 0, 1, so the log can tell slot order from the order of setting.
        c.setController(QvICharacterController::CONTROLLER_MOVE, new SlotLog(&c, 2, log, &deleted));
        c.setController(QvICharacterController::CONTROLLER_NONE, new SlotLog(&c, 0, log, &deleted));
        c.setController(QvICharacterController::CONTROLLER_AI, new SlotLog(&c, 1, log, &deleted));
        QvICharacterController* same = c.getController(QvICharacterController::CONTROLLER_AI);
        c.setController(QvICharacterController::CONTROLLER_AI, same);  // the same one stays
        EXPECT_EQ(0, deleted);
        c.setController(QvICharacterController::CONTROLLER_AI, new SlotLog(&c, 1, log, &deleted));
        EXPECT_EQ(1, deleted);
        // Index 3 is past the last slot: the controller is deleted at once and none of its hooks
        // show up in the log.
        c.setController(static_cast<QvICharacterController::EControllerType>(3), new SlotLog(&c, 3, log, &deleted));
        EXPECT_EQ(2, deleted);

        c.update(0.05f);
        c.updateOnTick(0.1f);
        c.onStun(QvPoint(4.0f, 0.0f), 2.0f);
        c.onLeapBegin();
        c.forceFSMState(ECharacterState::IDLE);
        EXPECT_EQ(nullptr, c.getMoveController());  // slot 2 holds no movement controller
        EXPECT_EQ(0.0f, c.getMoveSpeed());
        EXPECT_EQ(QvTile(0, 0), c.moveTo({3, 3}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false));
    }
    EXPECT_EQ(5, deleted);
    EXPECT_EQ((Log{"0 update", "1 update", "2 update", "0 tick", "1 tick", "2 tick", "0 stun 4 2", "1 stun 4 2",
                   "2 stun 4 2", "0 leap", "1 leap", "2 leap", "0 force 1", "1 force 1", "2 force 1"}),
              log);
}

// A unit is counted on one tile of its layer; moving or removing it has to take that count along,
// or the old tile would still look occupied.
TEST(QvCharacter, PossessionMovesTheUnitsCountOnItsLayer) {
    Unit u;
    const QvWalkableMap& walkable = *u.world.map().getWalkableMap();
    QvCharacter& c = *u.unit;
    c.setTilePos({8, 9});
    EXPECT_EQ(0, walkable.getCharacterCountAt({5, 5}, false));
    EXPECT_EQ(1, walkable.getCharacterCountAt({8, 9}, false));
    EXPECT_EQ(QvCharacterPos(QvTile(8, 9), QvTile(8, 9), 0.0f), c.getCharacterPos());
    c.unsetPossessionTile();
    EXPECT_EQ(0, walkable.getCharacterCountAt({8, 9}, false));
    EXPECT_EQ(-1, c.getPossessionTile().x);
    c.setPossessionTile({1, 1});
    u.world.manager().removeCharacter(c.getTID());
    EXPECT_EQ(0, walkable.getCharacterCountAt({1, 1}, false));
}

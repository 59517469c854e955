/*
 * Checks which building a ghost troop picks from its idle state and whether it then attacks or
 * walks. Each test places a troop on the sample base, clears its AI controller and lets decide()
 * run a hand-made idle state until it asks for a change. The answer is the next state together
 * with the target left on the troop.
 */
#include <gtest/gtest.h>

#include <string>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/testing/QvSampleBase.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvTroopFlocker.h"
#include "logic/units/QvTroopSearch.h"
#include "logic/units/QvTroopStates.h"

namespace {

constexpr int8_t kLooter = 6;
constexpr int8_t kDefenceHunter = 7;

// Both extra rows are copies of the melee row that differ only in type and priority category, so a
// different choice from the same tile comes from the category alone.
QvTestTables ghostTables() {
    QvTestTables t = QvSampleBase::tables();
    stTroopTable& melee = t.troop(QvSampleBase::kMelee, 1);
    for (auto [ttype, category] : {std::pair<int8_t, int8_t>{kLooter, EBuildingCategory::RESOURCE},
                                   std::pair<int8_t, int8_t>{kDefenceHunter, EBuildingCategory::DEFENCE}}) {
        stTroopTable& row = t.troop(ttype, 1);
        row = melee;
        row.ttype = ttype;
        row.priority_type = category;
    }
    return t;
}

// The target stays -1 when no decision is reached, which matches no building the tests expect.
struct stChoice {
    int next = 0;
    int16_t target = -1;
};

// Runs a ghost idle state for the troop until it changes, at most a few ticks.
stChoice decide(QvCharacter* troop) {
    // The state works through this record, so the record is declared first and outlives it.
    stTroopFSMProc proc;
    proc.character = troop;
    QvState_GhostIdle idle(&proc);
    // The machine is bypassed here, so the state has to be entered by hand before its first
    // update.
    idle.onEnter(0);
    EXPECT_EQ(ECharacterState::IDLE, troop->getState());
    stChoice choice;
    // Several updates are allowed because the state may stay idle before it decides; the bound
    // keeps a troop that never decides from hanging the test.
    for (int tick = 0; tick < 5; ++tick) {
        if (idle.onUpdate(QvVelkLogic::kTick, choice.next) == QvTroopState::CHANGE) {
            choice.target = troop->getTargetBID();
            return choice;
        }
    }
    return choice;
}

}  // namespace

using QvGhostIdle = QvLogicTest;

// The last two cases share tile (11, 27): the looter passes over the nearer defence for the mana
// storage, while the melee troop takes the defence.
TEST_F(QvGhostIdle, TakesTheNearestBuildingOfItsCategory) {
    const struct {
        int8_t ttype;
        int x, y;
        char building;
        int next;
    } cases[] = {
        {QvSampleBase::kMelee, 7, 4, 'G', ECharacterState::ATTACKING},  // beside the mine
        {kLooter, 16, 27, 'M', ECharacterState::ATTACKING},             // beside the mana storage
        {kDefenceHunter, 7, 27, 'D', ECharacterState::ATTACKING},       // beside the defence
        {kLooter, 11, 27, 'M', ECharacterState::MOVING},                // the defence is nearer
        {QvSampleBase::kMelee, 11, 27, 'D', ECharacterState::MOVING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("ttype ") + std::to_string(c.ttype) + " at x " + std::to_string(c.x) + " wants " +
                     c.building);
        QvSampleBase sample(ghostTables());
        QvCharacter* troop = sample.addTroop(c.ttype, c.x, c.y);
        // With the AI slot set to null, the state built in decide() is the one that chooses for
        // this troop.
        troop->setController(QvICharacterController::CONTROLLER_AI, nullptr);
        const stChoice choice = decide(troop);
        EXPECT_EQ(c.next, choice.next);
        EXPECT_EQ(sample.building(c.building)->getBID(), choice.target);
        // The logic is a singleton, so it is dropped after each case to keep one base from leaking
        // into the next.
        QvVelkLogic::purgeInstance();
    }
}

TEST_F(QvGhostIdle, WalksToAnAttackTileOfTheNearestBuilding) {
    QvSampleBase sample(ghostTables());
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 12, 2);
    troop->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    const QvIBuilding* mine = sample.building('G');
    const stChoice choice = decide(troop);
    EXPECT_EQ(ECharacterState::MOVING, choice.next);
    EXPECT_EQ(mine->getBID(), choice.target);
    // A route is only worth reading once the troop is moving, hence the assertion that stops the
    // test.
    ASSERT_TRUE(troop->getMoving());
    const QvTile end = troop->getMoveController()->getRoute().endTile;
    // A result of 0 means in reach, so the check is made from the route's last tile, not from
    // where the troop stands now.
    EXPECT_EQ(0, QvUtil::canAttack(QvTroopSearch::asPoint(end), mine->getCharTileCenter(), 0, 1,
                                   QvTroopSearch::bodySize(mine), false, nullptr, mine))
        << "the route ends in reach of the mine at (" << int(end.x) << "," << int(end.y) << ")";
}

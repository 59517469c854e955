/*
 * Runs one simulated village under three different frame slicings and compares text snapshots of
 * its units, so that a decision depending on frame length rather than on ticks shows up as a
 * differing string. runVillage builds the world, steps the logic and collects the snapshots; the
 * first test compares the lists from its runs. The last test drives a gate directly against the
 * scheduler clock. All of it goes through the QvVelkLogic singleton, so the setup order and the
 * random seed are part of the result.
 */
#include "logic/units/QvTickGate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvCitizenAI.h"
#include "logic/units/QvVillageTroopAI.h"
#include "logic/units/QvWorkerAI.h"

namespace {

std::string str(QvTile t) { return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")"; }

// What a unit is at a tick: its walk, its count on the map, its state and
// what its AI holds.
std::string snapshot(const QvCharacter& c) {
    std::ostringstream out;
    const QvCharacterPos pos = c.getMoveController()->getTickPos();
    out << c.getTID() << " " << str(pos.from) << str(pos.to) << pos.progress << " own" << str(c.getPossessionTile())
        << " st" << int(c.getState()) << " sp" << c.getMoveSpeed();
    // The casts pick the AI kind at run time; a unit whose controller is none of the three is
    // described by its walk and state alone.
    if (auto* troop = dynamic_cast<const QvVillageTroopAI*>(c.getAIController())) {
        out << " troop " << str(troop->getDestination()) << troop->getGo() << " t" << troop->getTimerId();
    } else if (auto* worker = dynamic_cast<const QvWorkerAI*>(c.getAIController())) {
        out << " worker " << worker->getJob() << "/" << worker->getStep() << " t" << worker->getTimerId();
    } else if (auto* citizen = dynamic_cast<const QvCitizenAI*>(c.getAIController())) {
        out << " citizen " << citizen->getCitizenState() << " t" << citizen->getTimerId();
    }
    return out.str();
}

// A home base with two camp troops, a worker on an upgrade and three
// citizens, run for 3000 ticks with the given frame times; a snapshot of
// every unit every 50 ticks.
std::vector<std::string> runVillage(const std::vector<float>& frames) {
    QvCharacterWorld world;
    world.troop(1, 1, 2.0f).space_housing = 1;
    world.troop(101, 1, 2.0f);
    world.troop(102, 1, 3.0f);
    stBuildingTable& camp = world.buildingRow(70, 1, 3);
    camp.size_b_x = camp.size_b_y = 0;
    camp.store_troop = 20;
    world.buildingRow(60, 1, 2);
    world.buildingRow(80, 1, 2);
    world.buildingRow(20, 1, 2);
    EXPECT_TRUE(world.load());
    world.addBuilding(1, 70, 1, {14, 14});
    world.addBuilding(2, 60, 1, {2, 2});
    world.addBuilding(3, 80, 1, {3, 10});
    world.addBuilding(4, 20, 1, {10, 4})->setUpgradeStart(1000);
    world.addBuilding(5, 20, 1, {8, 15});
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // Each run starts from the same seed. Without it two runs could differ by chance, and the
    // comparison would say nothing about frame slices.
    logic->getRandom()->setSeed(17);
    QvUtil::genRandomPosOnTroopTent(1, 1);
    QvUtil::genRandomPosOnTroopTent(1, 1);
    QvCharacterManager& m = world.manager();
    QvCharacter* worker = m.addWorker(2);
    // Building 4 is the one whose upgrade was started above, which gives the worker its job.
    dynamic_cast<QvWorkerAI*>(worker->getAIController())->setTargetBID(4, false);
    for (int i = 0; i < 3; ++i) {
        m.addCitizen(3);
    }

    std::vector<std::string> snapshots;
    const QvScheduler* scheduler = logic->getScheduler();
    // Time is compared in the scheduler's integer units, so the equality test in the loop is exact
    // and free of float rounding.
    const int64_t tick = QvScheduler::toUnits(QvVelkLogic::kTick);
    int64_t next = 50 * tick;
    // The loop ends on simulated time, not on a number of frames, and the frame list repeats as
    // often as needed. Runs with short and long frames therefore cover the same 3000 ticks.
    for (size_t i = 0; scheduler->getCurrentTime() < 3000 * tick; ++i) {
        logic->update(frames[i % frames.size()]);
        if (scheduler->getCurrentTime() == next) {
            logic->update(0.0f);  // a frame slice after the tick in every run
            std::string s = std::to_string(next / tick) + ":";
            for (const auto& entry : m.getCharacters()) {
                s += " [" + snapshot(*entry.second) + "]";
            }
            for (const auto& entry : m.getExtraCharacters()) {
                s += " [" + snapshot(*entry.second) + "]";
            }
            snapshots.push_back(s);
            // Moving the mark on gives one snapshot per mark, even if several short frames leave
            // the clock standing at the same time. It moves nowhere else, so a clock that jumped
            // over a mark would end the snapshots early.
            next += 50 * tick;
        }
    }
    return snapshots;
}

}  // namespace

TEST(QvTickGate, VillageUnitsDecideTheSameWhateverTheFrameSlices) {
    const std::vector<std::string> even = runVillage({0.1f});
    const std::vector<std::string> sliced = runVillage({0.03f, 0.07f, 0.013f, 0.087f, 0.1f, 0.05f, 0.05f, 0.004f});
    const std::vector<std::string> fine = runVillage({0.01f});
    // 3000 ticks with one snapshot every 50 make 60. This must hold before front() and back() are
    // used below, and it keeps equal but empty lists from passing.
    ASSERT_EQ(60u, even.size());
    EXPECT_EQ(even, sliced);
    EXPECT_EQ(even, fine);
    // The units did something.
    EXPECT_NE(even.front().substr(even.front().find(':')), even.back().substr(even.back().find(':')));
}

using QvTickGateTest = QvLogicTest;

TEST_F(QvTickGateTest, PassesOncePerTick) {
    QvVelkLogic::purgeInstance();
    QvVelkLogic::getInstance();
    QvTickGate gate;
    EXPECT_TRUE(gate.pass());
    EXPECT_FALSE(gate.pass());
    // Only the scheduler is advanced and the gate is not told, so the next pass shows that it
    // follows the shared clock.
    QvVelkLogic::getInstance()->getScheduler()->update(QvVelkLogic::kTick);
    EXPECT_TRUE(gate.pass());
    EXPECT_FALSE(gate.pass());
}

/*
 * Drives the logic singleton with chosen frame times and checks what its tick loop does, in which
 * order, and what state is left. Probe objects installed in the logic append a line to one shared
 * log when called, so a test compares a whole call sequence with a list of strings. Tests that
 * need a combat start it first and often clear the log, so that the start's own calls stay out of
 * the comparison. Further tests cover cached table values, ownership of the event handler and
 * repeatable random draws.
 */
#include "logic/combat/QvVelkLogic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvSpellManager.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvCharacterManager.h"

namespace {

using Log = std::vector<std::string>;

// Rounding to three decimals keeps float error in the accumulated time out of the log, so lines
// can be compared as exact strings.
std::string withTime(const char* what, float dt) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %.3f", what, dt);
    return buf;
}

// Probes that write every call of the tick loop into one log.
class ProbeCharacters : public QvCharacterManager {
public:
    explicit ProbeCharacters(Log& log) : _log(log) {}
    void update(float dt) override { _log.push_back(withTime("frame", dt)); }
    void updateMovementOnTick(float) override { _log.push_back("walk"); }
    void updateOnTick(float) override { _log.push_back("characters"); }
    void clearCharacter() override { _log.push_back("clearCharacter"); }
    void onCombatBegin() override { _log.push_back("combatBegin"); }
    void onCombatEnd() override { _log.push_back("characters.combatEnd"); }

private:
    Log& _log;
};

class ProbeMap : public QvMapSystem {
public:
    explicit ProbeMap(Log& log) : _log(log) {}
    void updateOnTick(float) override {
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        _log.push_back("map seed " + std::to_string(logic->getRandom()->getSeed()));
        // Leaves a non-zero count behind, so that a later reading of 0 proves the logic reset it.
        logic->setSearchCount(7);
    }

private:
    Log& _log;
};

class ProbeSpells : public QvSpellManager {
public:
    explicit ProbeSpells(Log& log) : _log(log) {}
    void update() override { _log.push_back("spells"); }
    void clear() override { _log.push_back("spells.clear"); }

private:
    Log& _log;
};

class ProbeTimer : public QvIScheduleHandler {
public:
    explicit ProbeTimer(Log& log) : _log(log) {}
    void _onTimer(float, int) override { _log.push_back("scheduler"); }

private:
    Log& _log;
};

// The logic gets plain pointers to the fixture's members, which die with the fixture, so it must
// not call them after the test.
class LogicTest : public QvLogicTest {
protected:
    void SetUp() override {
        logic = QvVelkLogic::getInstance();
        logic->setCharacterManager(&characters);
        logic->setMapSystem(&map);
    }

    // Puts spell and scheduler probes into the tick loop as well.
    void probeEverything() {
        // Fetched before the setter replaces it and deleted only afterwards, so the logic does not
        // point at a deleted manager in between.
        QvSpellManager* original = logic->getSpellManager();
        logic->setSpellManager(new ProbeSpells(log));  // owned by the logic
        delete original;
        timer.registerSchedule(0.1f, true);
    }

    // A combat with an army still to deploy, so it does not end by itself.
    void startCombat() {
        logic->getCombatSystem()->setAllArmyCount(1, false);
        logic->onCombatStart();
    }

    // Must stay declared before the probes: members are initialised in declaration order, and each
    // probe binds a reference to it.
    Log log;
    ProbeCharacters characters{log};
    ProbeMap map{log};
    ProbeTimer timer{log};
    QvVelkLogic* logic = nullptr;
};

// 0.25 splits into two ticks of 0.1, each preceded by a movement step of the same length, and a
// rest of 0.05 that moves the characters but reaches no tick. The seed stays 0 as no combat was
// started.
TEST_F(LogicTest, FrameOfTwoAndAHalfTicks) {
    logic->update(0.25f);
    EXPECT_EQ(log, (Log{"frame 0.100", "walk", "characters", "map seed 0", "frame 0.100", "walk", "characters",
                        "map seed 0", "frame 0.050"}));
    EXPECT_NEAR(logic->getUnspentTime(), 0.05f, 1e-6f);
}

TEST_F(LogicTest, TwoHalfFramesMakeOneTickWithoutATrailingStep) {
    logic->update(0.05f);
    EXPECT_EQ(log, (Log{"frame 0.050"}));
    log.clear();
    logic->update(0.05f);
    EXPECT_EQ(log, (Log{"frame 0.050", "walk", "characters", "map seed 0"}));
    // Compared exactly: a tiny remainder would carry over into later frames and could show up as
    // an extra step of 0.000.
    EXPECT_EQ(logic->getUnspentTime(), 0.0f);
}

// Nine frames of 0.01 add up to 0.09, just under the tick length of 0.1, so the time must be
// carried over without a tick.
TEST_F(LogicTest, FramesTooSmallToReachATickOnlyMove) {
    for (int i = 0; i < 9; ++i) {
        logic->update(0.01f);
    }
    EXPECT_EQ(log.size(), 9u);
    for (const std::string& line : log) {
        EXPECT_EQ(line, "frame 0.010");
    }
    EXPECT_NEAR(logic->getUnspentTime(), 0.09f, 1e-6f);
}

TEST_F(LogicTest, TickRunsWalkSchedulerSpellsCharactersMapThenCombat) {
    probeEverything();
    startCombat();
    log.clear();
    for (int i = 0; i < 2; ++i) {
        logic->update(0.1f);
    }
    // The map of tick k still sees the seed of tick k - 1: the combat system
    // reseeds after it. Its search count is gone by the next frame.
    EXPECT_EQ(log, (Log{"frame 0.100", "walk", "scheduler", "spells", "characters", "map seed 0", "frame 0.100", "walk",
                        "scheduler", "spells", "characters", "map seed 1"}));
    EXPECT_EQ(logic->getRandom()->getSeed(), 2);
    EXPECT_EQ(logic->getSearchCount(), 0);
    EXPECT_EQ(logic->getCombatSystem()->getTickCount(), 2);
}

TEST_F(LogicTest, PendingCombatEndRunsAfterEveryTickOfTheNextUpdate) {
    probeEverything();
    startCombat();
    logic->update(0.1f);
    // Only requests the end. The clean-up waits for the next update, which first runs its two
    // ticks and the trailing 0.05 step.
    logic->onCombatEnd();
    EXPECT_EQ(logic->getCombatSystem()->getReplayManager()->getTotalTick(), 4);
    log.clear();

    logic->update(0.25f);
    EXPECT_EQ(log, (Log{"frame 0.100", "walk", "scheduler", "spells", "characters", "map seed 1", "frame 0.100", "walk",
                        "scheduler", "spells", "characters", "map seed 2", "frame 0.050", "clearCharacter",
                        "characters.combatEnd", "spells.clear"}));
    EXPECT_FALSE(logic->getCombatSystem()->getInCombat());
    EXPECT_FALSE(logic->isCombatEndPending());
    EXPECT_EQ(logic->getScheduler()->size(), 0u) << "the clean-up clears the scheduler";
}

// The same start, tick and end as in the test above, which reads 4, but in playback mode the total
// stays 0.
TEST_F(LogicTest, CombatEndOutsideRecordingLeavesTheTotalTick) {
    startCombat();
    logic->getCombatSystem()->getReplayManager()->setMode(QvReplayManager::kModePlayback);
    logic->update(0.1f);
    logic->onCombatEnd();
    EXPECT_EQ(logic->getCombatSystem()->getReplayManager()->getTotalTick(), 0);
}

TEST_F(LogicTest, TimeAfterCombatStartCountsTicksAndTheUnspentRest) {
    EXPECT_EQ(logic->getTimeAfterCombatStart(), 0.0f);
    startCombat();
    logic->update(0.1f);
    logic->update(0.1f);
    logic->update(0.05f);
    // Two whole ticks give 0.2 and the unspent 0.05 is added on top.
    EXPECT_NEAR(logic->getTimeAfterCombatStart(), 0.25f, 1e-6f);
}

TEST_F(LogicTest, IdleTicksRotateFromCombatStart) {
    // Advances the rotation before the combat, so the expected leading 1 shows that the start
    // resets it. The values then wrap from 3 to 0.
    logic->getIdleTick();
    startCombat();
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) {
        got.push_back(logic->getIdleTick());
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

TEST_F(LogicTest, SearchAreaIsReadOnceFromGlobalRowZero) {
    EXPECT_EQ(logic->getTroopSearchArea(), -1);
    EXPECT_EQ(logic->getTroopSearchAreaInc(), -1.0f);

    QvTable table;
    logic->setTable(&table);
    // A failed read must not be remembered, or the row added below would never be seen.
    EXPECT_EQ(logic->getTroopSearchArea(), -1) << "no row 0 yet";

    stGlobalTable row;
    row.path_rad_search = 12;
    row.path_rad_search_rate = 1.5f;
    table.addGlobal(row);
    EXPECT_EQ(logic->getTroopSearchArea(), 12);
    EXPECT_EQ(logic->getTroopSearchAreaInc(), 1.5f);

    row.path_rad_search = 30;
    row.path_rad_search_rate = 3.0f;
    table.addGlobal(row);
    EXPECT_EQ(logic->getTroopSearchArea(), 12) << "kept from the first read";
    EXPECT_EQ(logic->getTroopSearchAreaInc(), 1.5f);
    // The table is a local that dies here while the logic may live on, so its pointer is taken
    // back first.
    logic->setTable(nullptr);
}

class CountingHandler : public QvILogicEventHandler {
public:
    explicit CountingHandler(int& deleted) : _deleted(deleted) {}
    ~CountingHandler() override { ++_deleted; }

private:
    int& _deleted;
};

TEST_F(LogicTest, LogicOwnsItsEventHandler) {
    int deleted = 0;
    ASSERT_NE(logic->getLogicEventHandler(), nullptr);
    logic->setLogicEventHandler(new CountingHandler(deleted));
    logic->setLogicEventHandler(new CountingHandler(deleted));
    EXPECT_EQ(deleted, 1) << "replacing deletes the installed handler";
    // The fixture's pointer to the logic dangles from here on. The check below peeks, because
    // getInstance would create a new instance.
    QvVelkLogic::purgeInstance();
    EXPECT_EQ(deleted, 2) << "purging deletes the last one";
    EXPECT_EQ(QvVelkLogic::peekInstance(), nullptr);
}

// Draws the logic's numbers on every tick, the way combat units do.
class DrawingMap : public QvMapSystem {
public:
    void updateOnTick(float) override {
        draws.push_back(QvVelkLogic::getInstance()->getRandom()->getRandomNumber(0, 1000));
    }
    std::vector<int> draws;
};

// Runs 40 ticks on a logic of its own and returns the number drawn in each. Purging at the end
// lets the next run start from a fresh instance, and happens while the local map the logic points
// to still exists.
std::vector<int> runCombat(bool clientDrawsBetweenFrames) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    DrawingMap map;
    logic->setMapSystem(&map);
    logic->getCombatSystem()->setAllArmyCount(1, false);
    logic->onCombatStart();
    // Gives both runs the same C library random state, so the extra draws are the only difference
    // between them.
    srand48(1);
    for (int frame = 0; frame < 40; ++frame) {
        logic->update(0.1f);
        if (clientDrawsBetweenFrames) {
            // Between 0 and 4 numbers are thrown away after a frame. The first falls after frame
            // 1, so if ticks shared this sequence without reseeding, the runs could differ from
            // the third draw on.
            for (int i = 0; i < frame % 5; ++i) {
                lrand48();
            }
        }
    }
    QvVelkLogic::purgeInstance();
    return map.draws;
}

TEST(LogicRandom, ClientDrawsBetweenTicksChangeNothingInTheCombat) {
    const std::vector<int> quiet = runCombat(false);
    EXPECT_EQ(quiet.size(), 40u);
    EXPECT_NE(quiet[0], quiet[1]) << "each tick draws from its own seed";
    EXPECT_EQ(runCombat(true), quiet);
}

}  // namespace

/*
 * Follows one worker through its jobs on open ground and checks its job, step, state and speed
 * between ticks. The fixture gives it a hut, a mine under upgrade and an obstacle under removal;
 * the tests then set targets, end the work, begin a combat or move buildings. Building a
 * QvTickDriver runs a first update, so some tests do it before giving a target and one does it on
 * purpose afterwards. The spots are foretold by a twin generator that repeats the worker's
 * shuffle, draw for draw.
 */
#include "logic/units/QvWorkerAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvTickDriver.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvCharacterMoveController.h"

namespace {

constexpr int16_t kMine = 20;
constexpr int16_t kObstacle = EBuildingType::FIRST_OBSTACLE + 1;  // the first one a worker clears
constexpr float kSpeed = 2.0f;

std::string str(QvTile t) { return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")"; }

// A builder's hut, a mine whose body runs from (10, 10) to (13, 13) and an
// obstacle, on open ground; the worker's events are recorded.
class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.troop(ECharacterType::WORKER, 1, kSpeed);
        world.buildingRow(EBuildingType::BUILDERS_HUT, 1, 2);
        world.buildingRow(kMine, 1, 2);
        world.buildingRow(kObstacle, 1, 1);
        ASSERT_TRUE(world.load());
        hut = world.addBuilding(1, EBuildingType::BUILDERS_HUT, 1, {2, 2});
        mine = world.addBuilding(2, kMine, 1, {6, 6});
        obstacle = world.addBuilding(3, kObstacle, 1, {12, 3});
        // The worker asks only whether this value is 0, so any other number means running work;
        // for an obstacle the same field marks its removal.
        mine->setUpgradeStart(1000);
        obstacle->setUpgradeStart(1000);
        QvVelkLogic::getInstance()->setLogicEventHandler(new QvRecordingEventHandler(&events));
        worker = world.manager().addWorker(1);
        ASSERT_NE(nullptr, worker);
        ai = dynamic_cast<QvWorkerAI*>(worker->getAIController());
        ASSERT_NE(nullptr, ai);
    }

    // The events are not cleared during a test, so this is the total since the fixture was set up.
    int workAnimations() const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& line) {
            return line.find("onTroopPlayAttackAnimation") != std::string::npos;
        }));
    }
    bool atHome() const {
        return worker->getState() == ECharacterState::HIDDEN && ai->getStep() == 3 &&
               worker->getTilePos() == hut->getCharTileDoorPos();
    }

    QvCharacterWorld world;
    std::vector<std::string> events;
    QvIBuilding* hut = nullptr;
    QvIBuilding* mine = nullptr;
    QvIBuilding* obstacle = nullptr;
    QvCharacter* worker = nullptr;
    QvWorkerAI* ai = nullptr;
};

// The spots around the mine's body, in their order before the shuffle.
std::vector<QvTile> mineSpots() {
    std::vector<QvTile> spots = {{11, 14}};
    for (int8_t x = 10; x <= 13; ++x) {
        spots.emplace_back(x, int8_t{14});
    }
    for (int8_t y = 10; y <= 13; ++y) {
        spots.emplace_back(int8_t{14}, y);
    }
    return spots;
}

// The spot the shuffle with the next draws of the generator puts first.
QvTile shuffledFirst(QvRandom& twin) {
    std::vector<QvTile> spots = mineSpots();
    for (size_t i = 1; i < spots.size(); ++i) {
        std::swap(spots[i], spots[static_cast<size_t>(twin.nextRaw()) % (i + 1)]);
    }
    return spots.front();
}

}  // namespace

TEST_F(WorkerTest, StartsHiddenInItsHut) {
    EXPECT_EQ(ECharacterState::HIDDEN, worker->getState());
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_EQ(3, ai->getStep());
    EXPECT_EQ(-1, ai->getTargetBID());
    EXPECT_EQ(1, ai->getHomeBid());
    QvTickDriver drive;
    drive.step(50);
    EXPECT_TRUE(atHome());
}

TEST_F(WorkerTest, WalksToSpotsAroundTheBuildingWorksThereAndReturns) {
    const int seed = 21;
    QvVelkLogic::getInstance()->getRandom()->setSeed(seed);
    QvRandom twin;
    twin.setSeed(seed);
    QvTickDriver drive;

    ai->setTargetBID(2, false);
    EXPECT_EQ(QvWorkerAI::JOB_UPGRADE, ai->getJob());
    EXPECT_EQ(0, ai->getStep());
    EXPECT_EQ(2, ai->getTargetBID());

    const QvTile centre(11, 11);  // (11.5, 11.5) cut to whole tiles
    // The first walk uses the table speed; the end of a work sets kSpotSpeed for the walks after
    // it.
    const float speeds[] = {kSpeed, QvWorkerAI::kSpotSpeed, QvWorkerAI::kSpotSpeed};
    for (int round = 0; round < 3; ++round) {
        // The next spot is chosen right after the work (on the first round
        // right after the target was given).
        const QvTile spot = shuffledFirst(twin);
        if (round == 0) {
            drive.step();
        }
        // Rounds 1 and 2 need no tick of their own: the tick whose timer ended the work (step 2 to
        // 0) also ran the update that chose the next spot (step 0 to 1).
        ASSERT_EQ(1, ai->getStep()) << round;
        EXPECT_EQ(ECharacterState::MOVING, worker->getState()) << round;
        EXPECT_EQ(speeds[round], worker->getMoveSpeed()) << round;
        ASSERT_GE(drive.stepUntil([&] { return worker->getState() == ECharacterState::ATTACKING; }, 400), 1) << round;
        EXPECT_EQ(spot, worker->getTilePos()) << round << " " << str(worker->getTilePos());
        EXPECT_EQ(QvUtil::getTileWorldDirection(spot, centre), worker->getAttackDir()) << round;
        EXPECT_EQ(round + 1, workAnimations()) << round;
        EXPECT_EQ(2, ai->getStep());
        // 3 s of work, timed from the tick after it began.
        const int worked = drive.stepUntil([&] { return ai->getStep() != 2; }, 100);
        // One tick registers the timer and 30 ticks of 0.1 s follow.
        EXPECT_EQ(31, worked) << round;
        EXPECT_EQ(QvWorkerAI::kSpotSpeed, worker->getMoveSpeed());
        EXPECT_EQ(-1, ai->getTimerId());
    }

    // The upgrade ends: the worker goes home at its own speed and hides.
    mine->setUpgradeStart(0);
    // This tick only ends the job and resets the speed; the walk home starts with the one after
    // it.
    drive.step();
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_EQ(-1, ai->getTargetBID());
    EXPECT_EQ(kSpeed, worker->getMoveSpeed());
    drive.step();
    EXPECT_EQ(ECharacterState::MOVING, worker->getState());
    EXPECT_GE(drive.stepUntil([&] { return atHome(); }, 400), 1);
}

TEST_F(WorkerTest, EveryChosenSpotLiesAlongTheFarEdges) {
    const std::vector<QvTile> spots = mineSpots();
    EXPECT_EQ(9u, spots.size());
    QvTickDriver drive;
    for (int seed = 1; seed <= 40; ++seed) {
        QvVelkLogic::getInstance()->getRandom()->setSeed(seed);
        QvRandom twin;
        twin.setSeed(seed);
        const QvTile expected = shuffledFirst(twin);
        // Giving bid 2 again would be ignored, so the target is changed to -1 first. No update
        // runs between the two calls, and the second one sets the step back to 0.
        ai->setTargetBID(-1, false);
        ai->setTargetBID(2, false);
        drive.step();
        ASSERT_EQ(1, ai->getStep());
        // The end of the planned route gives the chosen spot without waiting for the worker to
        // arrive.
        const QvTile goal = worker->getMoveController()->getRoute().endTile;
        EXPECT_NE(spots.end(), std::find(spots.begin(), spots.end(), goal)) << seed << " " << str(goal);
        EXPECT_EQ(expected, goal) << seed;
    }
}

TEST_F(WorkerTest, AnUpgradeEndingOnTheWaySendsItHomeAtItsOwnSpeed) {
    QvTickDriver drive;
    ai->setTargetBID(2, false);
    drive.step(5);
    ASSERT_EQ(1, ai->getStep());
    ASSERT_TRUE(worker->getMoving());
    // The worker is still at its table speed here, so without this change the reset checked below
    // would prove nothing.
    worker->setMoveSpeed(QvWorkerAI::kSpotSpeed);  // as after a first work
    mine->setUpgradeStart(0);
    drive.step();
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_EQ(0, ai->getStep());
    EXPECT_EQ(kSpeed, worker->getMoveSpeed());
    EXPECT_GE(drive.stepUntil([&] { return atHome(); }, 400), 1);
    EXPECT_EQ(0, workAnimations());
}

TEST_F(WorkerTest, RemovesAnObstacleAtItsDoorUntilTheRemovalEnds) {
    QvTickDriver drive;
    ai->setTargetBID(3, true);
    EXPECT_EQ(QvWorkerAI::JOB_REMOVE_OBSTACLE, ai->getJob());
    EXPECT_TRUE(ai->getStartOnBuilding());
    drive.step();
    // Placed at the door at once instead of walking there.
    EXPECT_EQ(obstacle->getCharTileDoorPos(), worker->getTilePos());
    EXPECT_FALSE(ai->getStartOnBuilding());
    // The first tick placed the worker and planned a walk to its own tile; this one finds it
    // stopped and starts the work.
    drive.step();
    EXPECT_EQ(ECharacterState::ATTACKING, worker->getState());
    EXPECT_EQ(1, workAnimations());
    const QvPoint c = obstacle->getCharTileCenter();
    EXPECT_EQ(QvUtil::getTileWorldDirection(obstacle->getCharTileDoorPos(),
                                            QvTile(static_cast<int8_t>(c.x), static_cast<int8_t>(c.y))),
              worker->getAttackDir());
    drive.step(200);  // no work timer: it works on
    EXPECT_EQ(ECharacterState::ATTACKING, worker->getState());
    EXPECT_EQ(-1, ai->getTimerId());
    EXPECT_EQ(1, workAnimations());

    obstacle->setUpgradeStart(0);
    drive.step();
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_GE(drive.stepUntil([&] { return atHome(); }, 400), 1);
}

TEST_F(WorkerTest, TargetsDecideTheJob) {
    QvIBuilding* idle = world.addBuilding(4, kMine, 1, {15, 15});  // no upgrade running
    // The cases run in order on one worker, with no update in between, so each starts from what
    // the last one left. The first two leave it hidden at step 3 and drop the start flag although
    // true is passed. The repeated bid 2 keeps the flag at true although false is passed, and the
    // obstacle then clears it.
    struct {
        const char* name;
        int16_t bid;
        bool start;
        int32_t job;
        int32_t step;
        bool startOnBuilding;
    } cases[] = {
        {"building without an upgrade", 4, true, QvWorkerAI::JOB_STAY_HOME, 3, false},
        {"unknown bid", 77, true, QvWorkerAI::JOB_STAY_HOME, 3, false},
        {"upgrading building", 2, true, QvWorkerAI::JOB_UPGRADE, 0, true},
        {"the same one again", 2, false, QvWorkerAI::JOB_UPGRADE, 0, true},
        {"obstacle", 3, false, QvWorkerAI::JOB_REMOVE_OBSTACLE, 0, false},
    };
    for (const auto& c : cases) {
        ai->setTargetBID(c.bid, c.start);
        EXPECT_EQ(c.bid, ai->getTargetBID()) << c.name;
        EXPECT_EQ(c.job, ai->getJob()) << c.name;
        EXPECT_EQ(c.step, ai->getStep()) << c.name;
        EXPECT_EQ(c.startOnBuilding, ai->getStartOnBuilding()) << c.name;
    }
    EXPECT_EQ(0u, idle->getUpgradeStart());

    // Recalled: the job ends on the next update.
    ai->setTargetBID(-1, false);
    EXPECT_EQ(QvWorkerAI::JOB_REMOVE_OBSTACLE, ai->getJob());
    // The driver's first update looks up bid -1, finds no building and ends the job. Step 0 shows
    // that the walk home has not started yet.
    QvTickDriver drive;
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_EQ(0, ai->getStep());
}

TEST_F(WorkerTest, ACombatSendsItHomeInAHurry) {
    QvTickDriver drive;
    ai->setTargetBID(2, false);
    ASSERT_GE(drive.stepUntil([&] { return worker->getState() == ECharacterState::ATTACKING; }, 400), 1);
    world.manager().onCombatBegin();  // as the logic does when a combat starts
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_EQ(0, ai->getStep());
    EXPECT_EQ(QvWorkerAI::kCombatSpeed, worker->getMoveSpeed());
    // 20 ticks are 2 s, enough for 16 tiles at the combat speed of 8, but for only 4 at the table
    // speed of 2, so the limit tells the two apart.
    const int ticks = drive.stepUntil([&] { return atHome(); }, 400);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 20);  // 8 tiles a second from the mine's far side

    // A worker at home stays as it is.
    world.manager().onCombatBegin();
    EXPECT_EQ(QvWorkerAI::JOB_STAY_HOME, ai->getJob());
    EXPECT_EQ(3, ai->getStep());
}

TEST_F(WorkerTest, MovedBuildingsMoveTheWork) {
    QvTickDriver drive;
    // Hut moved while the worker is inside: it is at the new door.
    hut->setQvTilePos({3, 15});
    world.map().onChangedBuildingPos(1);
    world.map().updateMapInfo();
    // Checked before another tick runs, as the notification itself moves a worker that is inside.
    EXPECT_EQ(hut->getCharTileDoorPos(), worker->getTilePos());
    EXPECT_TRUE(atHome());

    // The mine moved onto the working worker: it starts again at a spot of
    // the new place, put there at once.
    ai->setTargetBID(2, false);
    ASSERT_GE(drive.stepUntil([&] { return worker->getState() == ECharacterState::ATTACKING; }, 400), 1);
    // Set apart from the table speed, so that the reset caused by the move can be seen.
    worker->setMoveSpeed(QvWorkerAI::kSpotSpeed);
    const QvTile at = worker->getTilePos();
    // Halving turns a character tile into a map tile, which puts the worker inside the new body.
    // At (11, 14) the mine goes to (5, 7) and covers x 8 to 11 and y 12 to 15.
    mine->setQvTilePos({static_cast<int8_t>(at.x / 2), static_cast<int8_t>(at.y / 2)});
    world.map().onChangedBuildingPos(2);
    world.map().updateMapInfo();
    EXPECT_EQ(0, ai->getStep());
    EXPECT_TRUE(ai->getStartOnBuilding());
    EXPECT_EQ(kSpeed, worker->getMoveSpeed());
    drive.step();
    const QvTile begin = mine->getCharTilePosBegin();
    const QvTile end = mine->getCharTilePosEnd();
    const QvTile spot = worker->getTilePos();
    EXPECT_TRUE((spot.y == end.y + 1 && spot.x >= begin.x && spot.x <= end.x) ||
                (spot.x == end.x + 1 && spot.y >= begin.y && spot.y <= end.y))
        << str(spot);
    // Work begins one tick after the placing, which shows that there was no walk in between.
    drive.step();
    EXPECT_EQ(ECharacterState::ATTACKING, worker->getState());

    // Hut moved while the worker walks home: it walks to the new door.
    mine->setUpgradeStart(0);
    // The first tick ends the job, the second starts the walk home and the third is spent walking.
    drive.step(3);
    ASSERT_EQ(1, ai->getStep());
    hut->setQvTilePos({15, 16});
    world.map().onChangedBuildingPos(1);
    world.map().updateMapInfo();
    // The move alone sets the step back; the next update then plans a walk to the new door.
    EXPECT_EQ(0, ai->getStep());
    EXPECT_GE(drive.stepUntil([&] { return atHome(); }, 600), 1);
}

// The worker controller on the packaged tables: builders at the running work.

#include "base/buildings/QvWorkerController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvBaseTestSupport.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvWorkerAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvtest::buildingJSON;

// Holds the one controller of a test. Each test calls start first, since worker and targets use
// the controller without a null check.
class WorkerControllerTest : public qvtest::BaseServerTest {
protected:
    // The controller is let go before the base fixture is torn down, the reverse of the order of
    // setup. It is still null when start never ran or create failed.
    void TearDown() override {
        if (controller != nullptr) {
            controller->release();
        }
        qvtest::BaseServerTest::TearDown();
    }
    // Town hall 1, huts 2 and 3, then the given buildings.
    void start(const std::vector<std::string>& more) {
        std::string list =
            buildingJSON(1, 10, 5, 20, 20) + "," + buildingJSON(2, 60, 1, 4, 4) + "," + buildingJSON(3, 60, 1, 8, 4);
        for (const std::string& b : more) {
            list += "," + b;
        }
        // The account has to be loaded before create, because init reads the building map for huts
        // and running work.
        useAccount("{\"building\":[" + list + "]}");
        controller = QvWorkerController::create();
        ASSERT_NE(nullptr, controller);
        controller->retain();
    }
    // The start lies ten seconds before kServerNow, so it is not 0 and the controller counts the
    // work as running.
    static std::string upgrading(int bid, int btype, int x, int y) {
        return buildingJSON(bid, btype, 1, x, y, "\"upgrade_start\":" + std::to_string(kServerNow - 10));
    }
    QvWorkerAI* worker(size_t i) {
        QvCharacter* c = characters()->getExtraCharacter(controller->getWorkerIDs().at(i));
        return c != nullptr ? dynamic_cast<QvWorkerAI*>(c->getAIController()) : nullptr;
    }
    static QvCharacterManager* characters() { return QvSharedInstanceManager::sharedInstance()->characterManager; }
    // The target of every worker, in the order made.
    std::vector<int> targets() {
        std::vector<int> bids;
        for (size_t i = 0; i < controller->getWorkerIDs().size(); ++i) {
            // -100 marks a worker whose character or AI could not be found, distinct from the -1
            // that an idle worker reports.
            bids.push_back(worker(i) != nullptr ? worker(i)->getTargetBID() : -100);
        }
        return bids;
    }

    QvWorkerController* controller = nullptr;
};

// Three sites compete for two workers, so 20 and 21 are served and 22 is left out. The work ran
// before the controller existed, so init passes atOnce as true.
TEST_F(WorkerControllerTest, TwoHutsServeTwoOfThreeRunningUpgradesAtOnce) {
    start({upgrading(20, 20, 12, 12), upgrading(21, 30, 16, 12), upgrading(22, 40, 12, 16)});
    ASSERT_EQ(2u, controller->getWorkerIDs().size());
    EXPECT_EQ((std::vector<int>{20, 21}), targets());
    EXPECT_TRUE(worker(0)->getStartOnBuilding());
    EXPECT_EQ(QvWorkerAI::JOB_UPGRADE, worker(1)->getJob());
}

TEST_F(WorkerControllerTest, AnUpgradeStartTakesTheFirstIdleWorkerOrWaits) {
    start({upgrading(20, 20, 12, 12), buildingJSON(21, 30, 1, 16, 12), buildingJSON(22, 40, 1, 12, 16)});
    EXPECT_EQ((std::vector<int>{20, -1}), targets());
    // Only one worker is idle here. Site 21 takes it, and when the change of site 22 arrives
    // nobody is at JOB_STAY_HOME.
    for (int bid : {21, 22}) {
        QvBuilding changed(*gameData()->findBuilding(static_cast<int16_t>(bid)));
        changed.setUpgradeStart(kServerNow);
        gameData()->updateBuilding(changed);
    }
    EXPECT_EQ((std::vector<int>{20, 21}), targets()) << "the third site waits while both are busy";
    EXPECT_FALSE(worker(1)->getStartOnBuilding()) << "a later start walks there";
}

TEST_F(WorkerControllerTest, ABoughtHutAddsAWorkerAtItsDoor) {
    start({});
    // The hut must be in the game data before the message is posted, because the controller looks
    // up its bid there to read the type.
    gameData()->updateBuilding(*[] {
        auto* hut = new QvBuilding();
        hut->autorelease();
        hut->loadFromJSON(qvtest::parseJSON(buildingJSON(9, 60, 1, 30, 30)));
        return hut;
    }());
    qvtest::post(qvbase::kOnBuyBuildingCompleted, qvCreateBuildingPayload<MSG_onBuyBuildingCompleted>(9));
    // Building 1 has type 10, so the type check stops it: two huts from the start plus hut 9 make
    // 3 workers.
    qvtest::post(qvbase::kOnBuyBuildingCompleted, qvCreateBuildingPayload<MSG_onBuyBuildingCompleted>(1));
    ASSERT_EQ(3u, controller->getWorkerIDs().size()) << "a town hall adds none";
    EXPECT_EQ(9, worker(2)->getHomeBid());
    const QvCharacter* added = characters()->getExtraCharacter(controller->getWorkerIDs()[2]);
    const QvTile door = gameData()->findBuildingConst(9)->getCharTileDoorPos();
    EXPECT_EQ(door.x, added->getTilePos().x);
    EXPECT_EQ(door.y, added->getTilePos().y);
}

// A running start is all the controller asks for, so type 15100 takes the same path as an upgrade.
// The controller passes on just the bid, and the job is settled by the worker's AI.
TEST_F(WorkerControllerTest, AnObstacleBeingClearedTakesAWorker) {
    start({upgrading(40, 15100, 30, 30)});
    EXPECT_EQ((std::vector<int>{40, -1}), targets());
    EXPECT_EQ(QvWorkerAI::JOB_REMOVE_OBSTACLE, worker(0)->getJob());
}

}  // namespace

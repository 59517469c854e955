// The building upgrade controller over real HTTP against the local game server.

#include "base/buildings/QvBuildingUpgradeController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvBaseTestSupport.h"
#include "core/state/QvBuilding.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvSystemMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using qvtest::post;

// Bids of the account below.
constexpr int kHall = 1, kMine = 70, kCollector = 71, kBarracks = 95, kObstacle = 96;

// The sample town hall, a gold mine and a mana collector at level 1, a
// barracks and an obstacle, with builders; everything idle.
std::string smallBase(const std::string& mineExtra = "", const std::string& more = "") {
    using qvtest::buildingJSON;
    // Each entry passes bid, type, level and two position numbers, so the mine is bid 70 of type
    // 20. The text in more goes straight after the last entry, so it has to bring its own leading
    // comma, as the obstacle test does.
    return "{\"building\":[" + buildingJSON(kHall, 10, 5, 23, 23) + "," + buildingJSON(78, 60, 1, 14, 5) + "," +
           buildingJSON(79, 60, 1, 31, 40) + "," + buildingJSON(kMine, 20, 1, 8, 8, mineExtra) + "," +
           buildingJSON(kCollector, 40, 1, 37, 8) + "," + buildingJSON(kBarracks, 80, 1, 5, 36) + "," +
           buildingJSON(kObstacle, 16000, 1, 40, 40) + more + "]}";
}

// Owns one controller per running base. start overwrites the pointer without releasing what it
// held, so a test that starts again first calls uninit and release and sets it to null. TearDown
// does the same for the last one and accepts null.
class BuildingUpgradeTest : public qvtest::BaseServerTest {
protected:
    // scripted: an endpoint and its answer, set before the controller starts.
    void start(const std::string& account = smallBase(), const std::pair<std::string, std::string>& scripted = {}) {
        // Account and scripted answer have to be in place before create, because create runs init
        // and init can already send "update_building.php" for an upgrade that has run out.
        useAccount(account);
        if (!scripted.first.empty()) {
            script(scripted.first, scripted.second);
        }
        controller = QvBuildingUpgradeController::create();
        ASSERT_NE(nullptr, controller);
        // Takes the fixture's own reference, paired with the release in TearDown or in the test
        // that restarts.
        controller->retain();
    }
    void TearDown() override {
        if (controller != nullptr) {
            controller->uninit();
            controller->release();
        }
        qvtest::BaseServerTest::TearDown();
    }
    template <class T>
    static T* payload(int bid) {
        // Builds the bare message for any type that has setbid, going round the factory used for
        // the click payloads. The caller gets an autoreleased object and must not release it.
        auto* message = new T();
        message->autorelease();
        message->setbid(bid);
        return message;
    }
    static std::string body(int bid) { return "session=S1&bid=" + std::to_string(bid); }

    QvBuildingUpgradeController* controller = nullptr;
};

// Each row is a notification, the bid it carries and the requests expected. An empty list means
// the action is dropped: the mine is no obstacle, the hall produces nothing and bid 999 does not
// exist.
TEST_F(BuildingUpgradeTest, EachBuildingActionSendsItsRequest) {
    start();
    const std::vector<std::pair<std::string, std::pair<int, std::vector<std::string>>>> cases = {
        {"onClickBuildingUpgrade", {kMine, {"upgrade_building.php session=S1&bid=70&use_gem=0"}}},
        {"onClickBuildingQuickFinish", {kMine, {"finish_build.php " + body(kMine)}}},
        {"onClickBuildingCancel", {kMine, {"cancel_build.php " + body(kMine)}}},
        {"onClickBuildingSell", {kCollector, {"sell_building.php " + body(kCollector)}}},
        {"onClickBuildingBoost", {kCollector, {"boost_building.php " + body(kCollector)}}},
        {"onClickBuildingRemove", {kObstacle, {"remove_obstacle.php " + body(kObstacle)}}},
        {"onClickBuildingRemove", {kMine, {}}},
        {"onClickBuildingCollect", {kCollector, {"harvest_mana.php " + body(kCollector)}}},
        {"onClickBuildingCollect", {kHall, {}}},
        {"onClickBuildingSell", {999, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " " + std::to_string(c.second.first));
        post(c.first.c_str(), qvCreateBuildingActionPayload(c.first, c.second.first));
        // sent gives the requests made since the call before it, so each row is compared with its
        // own requests alone.
        EXPECT_EQ(c.second.second, sent());
    }
    // The same collect notification leads to "harvest_gold.php" for the mine and to
    // "harvest_mana.php" for the collector above, so the endpoint follows from the building.
    post("onClickBuildingCollect", payload<MSG_onClickBuildingCollect>(kMine));
    EXPECT_EQ(std::vector<std::string>{"harvest_gold.php " + body(kMine)}, sent());
    post("onRequestForceUpdateBuilding");
    EXPECT_EQ(std::vector<std::string>{"get_world_data.php session=S1"}, sent());
}

TEST_F(BuildingUpgradeTest, BarracksUpgradeWithTroopsApartSyncsTheArmyFirst) {
    start();
    auto upgradeBarracks = [] {
        post("onClickBuildingUpgrade", qvCreateBuildingActionPayload("onClickBuildingUpgrade", kBarracks));
    };
    const std::string upgrade = "upgrade_building.php session=S1&bid=95&use_gem=0";
    upgradeBarracks();
    EXPECT_EQ(std::vector<std::string>{upgrade}, sent()) << "counts equal: at once";

    // Adds to the client's troop count (_C) without touching the server's (_S). That difference is
    // what puts "update_training.php" ahead of the upgrade.
    gameData()->appendArmyInfo_C(1);
    ASSERT_NE(gameData()->getCurTroopCount_C(), gameData()->getCurTroopCount_S());
    // The upgrade has to follow the army sync whether the sync succeeds or answers with an error,
    // so a refused sync must not swallow the player's click.
    for (const char* answer : {R"({"error":0,"army":[]})", R"({"error":-64})"}) {
        SCOPED_TRACE(answer);
        script("update_training.php", answer);
        upgradeBarracks();
        EXPECT_EQ((std::vector<std::string>{"update_training.php session=S1", upgrade}), sent());
        // Moves the counts apart again for the next answer, whatever this one did to them.
        gameData()->appendArmyInfo_C(1);
    }
}

TEST_F(BuildingUpgradeTest, RemovedObstaclesShareTheGainedGems) {
    using qvtest::buildingJSON;
    // Bid 93 has type 15042 and stands just outside the types that get a share: in the third case
    // it is removed, yet all 5 gems go to 96.
    const std::string obstacles = "," + buildingJSON(90, 15100, 1, 2, 2) + "," + buildingJSON(91, 16500, 1, 2, 5) +
                                  "," + buildingJSON(92, 17000, 1, 2, 8) + "," + buildingJSON(93, 15042, 1, 5, 2);
    struct Case {
        int gain;
        std::string list;
        std::vector<std::pair<int, int>> shares;
    };
    // The first building that counts gets the quotient plus the whole remainder. 7 gems over 3
    // give 2 each and 1 left, so 3, 2, 2; 2 gems over 3 give 0 each and 2 left, so the first gets
    // 2 and the zero shares are not posted.
    const std::vector<Case> cases = {
        {7, "[90,91,92]", {{90, 3}, {91, 2}, {92, 2}}},
        {2, "[90,91,92]", {{90, 2}}},
        {5, "[93,96]", {{96, 5}}},
        {0, "[90,91]", {}},
        {4, "[\"90\",555,91]", {{91, 4}}},  // a text and a building not on show get no share
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        start(smallBase("", obstacles));
        std::vector<std::pair<int, int>> shares;
        std::vector<int> stillThere;
        // Records nothing itself; it is the observer object that the lambda below is registered
        // under.
        qvtest::NotificationRecorder keep({});
        eng::NotificationCenter::get()->addObserver(&keep, "onObstacleRemoveGainGem", [&](eng::Object* p) {
            auto* m = dynamic_cast<MSG_onObstacleRemoveGainGem*>(p);
            shares.emplace_back(m->getbid(), m->getgemCount());
            stillThere.push_back(gameData()->findBuildingConst(static_cast<int16_t>(m->getbid())) != nullptr);
        });
        // The answer carries a new gem total, not a gain. The gain is the difference from the
        // total held before, which is why it is built on the current getGem.
        script("remove_obstacle.php",
               "{\"error\":0,\"user\":{\"gem\":" + std::to_string(gameData()->getGem() + c.gain) +
                   "},\"building\":[],\"remove_bid_list\":" + c.list + "}");
        post("onClickBuildingRemove", payload<MSG_onClickBuildingRemove>(kObstacle));
        sent();
        EXPECT_EQ(c.shares, shares);
        EXPECT_EQ(std::vector<int>(shares.size(), 1), stillThere) << "shares come before the removal";
        // Integer entries must be gone afterwards with or without a share. The text entry is left
        // out of this check.
        rapidjson::Document list = qvtest::parseJSON(c.list);
        for (const auto& entry : list.GetArray()) {
            if (entry.IsInt()) {
                EXPECT_EQ(nullptr, gameData()->findBuildingConst(static_cast<int16_t>(entry.GetInt())));
            }
        }
        controller->uninit();
        controller->release();
        controller = nullptr;
    }
}

TEST_F(BuildingUpgradeTest, AnAnswerWithoutBuildingsArmsTwoRechecks) {
    // The mine's upgrade ran out before the base was shown: init asks at once.
    const std::string due = "\"upgrade_start\":" + std::to_string(kServerNow - 200);
    for (const char* answer : {R"({"error":0,"building":[]})", R"({"error":0})"}) {
        SCOPED_TRACE(answer);
        // The upgrade began 200 s ago and level 2 takes 156 s, so it is 44 s overdue and init
        // sends the request that gets this answer.
        start(smallBase(due), {"update_building.php", answer});
        EXPECT_EQ(std::vector<std::string>{"update_building.php session=S1"}, sent());
        EXPECT_TRUE(controller->isRetryScheduled());
        // With a retry interval of 5 s nothing may go out by 4.5 s; the next two runs end at 5.5 s
        // and 10.5 s and each pass one recheck.
        EXPECT_EQ(std::vector<std::string>{}, run(4.5f));
        EXPECT_EQ(std::vector<std::string>{"update_building.php session=S1"}, run(1.0f));
        EXPECT_EQ(std::vector<std::string>{"update_building.php session=S1"}, run(5.0f));
        controller->uninit();
        EXPECT_FALSE(controller->isRetryScheduled());
        controller->release();
        controller = nullptr;
    }
    // An error answer, unlike a successful one without buildings, must arm no recheck. The 11 s
    // run would cover both of them.
    start(smallBase(due), {"update_building.php", R"({"error":-1})"});
    EXPECT_EQ(std::vector<std::string>{"update_building.php session=S1"}, sent());
    EXPECT_FALSE(controller->isRetryScheduled());
    EXPECT_EQ(std::vector<std::string>{}, run(11.0f));
}

TEST_F(BuildingUpgradeTest, UpgradeTimerRunsForTheTimeLeft) {
    // Level 2's build time is 156 s. A start in the future counts as none spent.
    start(smallBase("\"upgrade_start\":" + std::to_string(kServerNow + 100)));
    qvtest::NotificationRecorder ends({"onEndTimeBuildingUpgrade"});
    // Taken as it stands, a start 100 s ahead would leave 256 s. Counting it as none spent leaves
    // 156 s, so nothing may end by 155 s and the end must come by 156.5 s.
    run(155.0f, 1.0f);
    EXPECT_TRUE(ends.posted.empty());
    run(1.5f);
    EXPECT_EQ(1u, ends.posted.size());
    controller->uninit();
    controller->release();
    controller = nullptr;

    // 100 s spent: the end comes 56 s later and asks the server once.
    start(smallBase("\"upgrade_start\":" + std::to_string(gameData()->getCurrentTimeSec() - 100)));
    // Of 156 s, 100 are spent and 56 remain, so 55 s pass quietly and the request falls before
    // 56.5 s. The start was taken from the current time because the runs above moved the clock on.
    EXPECT_EQ(std::vector<std::string>{}, run(55.0f, 1.0f));
    EXPECT_EQ(std::vector<std::string>{"update_building.php session=S1"}, run(1.5f));
}

TEST_F(BuildingUpgradeTest, BoostTimerEndsHalfASecondAfterTheBoost) {
    start(smallBase("\"boost_end\":" + std::to_string(kServerNow + 10)));
    QvBuilding* mine = gameData()->findBuilding(kMine);
    EXPECT_TRUE(mine->getBoost());
    // The timer is due 10.5 s after the start, between the checks at 10.25 s and 10.75 s. Steps of
    // 0.25 s keep it from being overshot.
    run(10.25f, 0.25f);
    EXPECT_TRUE(mine->getBoost());
    run(0.5f, 0.25f);
    EXPECT_FALSE(mine->getBoost());
}

TEST_F(BuildingUpgradeTest, ProducerStockIsCappedAtItsStore) {
    // A million seconds of production is meant to exceed the store by far, so the exact comparison
    // below tests the cap and not the rate.
    start(smallBase("\"var_time\":" + std::to_string(kServerNow - 1000000)));
    const stBuildingTable* row = gameData()->findBuildingConst(kMine)->getBuildingTable();
    post("onUpdateTickResourceMine", payload<MSG_onUpdateTickResourceMine>(kMine));
    EXPECT_EQ(static_cast<float>(row->store_gold), gameData()->findBuildingConst(kMine)->getGoldAmount());
    post("onUpdateTickResourceMine", payload<MSG_onUpdateTickResourceMine>(555));  // no such building: nothing
}

TEST_F(BuildingUpgradeTest, DoneMessageOnlyForARealUpgradeOutsideTheTutorial) {
    start(smallBase("\"upgrade_start\":" + std::to_string(kServerNow - 10)));
    std::vector<std::string> texts;
    qvtest::NotificationRecorder keep({});
    eng::NotificationCenter::get()->addObserver(&keep, "onStringSystemMessage", [&](eng::Object* p) {
        texts.push_back(dynamic_cast<MSG_onStringSystemMessage*>(p)->gettext());
    });
    // Sets the start time to 0 before posting, so the controller finds the building already idle
    // when the message arrives. Clearing texts makes each call count its own messages.
    auto finished = [&](int bid, bool upgrade) {
        texts.clear();
        QvBuilding* building = gameData()->findBuilding(static_cast<int16_t>(bid));
        building->setUpgradeStart(0);
        auto* message = payload<MSG_onChange_Building_UpgradeStartTime>(bid);
        message->setupgrade(upgrade);
        post("onChange_Building_UpgradeStartTime", message);
        return texts.size();
    };
    EXPECT_EQ(1u, finished(kMine, true));
    EXPECT_EQ(0u, finished(kMine, false)) << "a cancel";
    EXPECT_EQ(0u, finished(kObstacle, true)) << "an obstacle";
    // Repeats the first call with the tutorial flag as the one difference. It comes last because
    // the flag would silence the other cases too.
    QvSharedInstanceManager::sharedInstance()->tutorialController->setInTutorial(true);
    EXPECT_EQ(0u, finished(kMine, true)) << "in the tutorial";
}

TEST_F(BuildingUpgradeTest, AnAnswerAfterUninitUpdatesStateButSendsNothing) {
    start(smallBase("\"upgrade_start\":" + std::to_string(kServerNow - 200)));
    // Takes out the request init makes for the overdue upgrade, so the later comparison sees the
    // click's request alone.
    sent();
    script("upgrade_building.php", R"({"error":0,"user":{"gem":7},"building":[]})");
    post("onClickBuildingUpgrade", qvCreateBuildingActionPayload("onClickBuildingUpgrade", kCollector));
    // Ends the controller while the upgrade request is still unanswered. The answer's empty
    // building list would otherwise call for rechecks, which the last two checks rule out, while
    // its gem total must still arrive.
    controller->uninit();
    EXPECT_EQ(std::vector<std::string>{"upgrade_building.php session=S1&bid=71&use_gem=0"}, sent());
    EXPECT_EQ(7, gameData()->getGem());
    EXPECT_FALSE(controller->isRetryScheduled());
    EXPECT_EQ(std::vector<std::string>{}, run(11.0f));
}

}  // namespace

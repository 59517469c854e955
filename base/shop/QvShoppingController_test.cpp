// The shopping controller on the world view; requests over real HTTP to the
// local game server, whose build answers are scripted per case.

#include "base/shop/QvShoppingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvWorldServerTestSupport.h"
#include "core/state/QvSystemMessagePayload.h"
#include "ui/dialogs/QvUIManager.h"
#include "world/render/QvRenderUtil.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The btype values the tables below are built around. The two traps have the same size, and only
// the timed one carries a build time (60), which is why it never proposes a follow-up while the
// instant one does.
constexpr int16_t kTownHall = 10;
constexpr int16_t kWall = 110;
constexpr int16_t kTimedTrap = 15010;
constexpr int16_t kInstantTrap = 15020;
constexpr int16_t kNoView = 120;  // a level-1 row, no resource row

void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// A level-1 building in the server's JSON form. It serves both as the body of scripted build
// answers and, in the limit case, to put an extra wall straight into the game data.
std::string buildingObject(int bid, int btype, int x, int y) {
    return "{\"bid\":" + std::to_string(bid) + ",\"btype\":" + std::to_string(btype) +
           ",\"blevel\":1,\"pos_x\":" + std::to_string(x) + ",\"pos_y\":" + std::to_string(y) + ",\"destroy\":0}";
}

// Runs the controller on a small own base: one town hall and three walls with bids 1 to 4, so the
// first building bought gets bid 5. The tests act through notifications and check the game data,
// the world view and the requests that reached the server.
class ShoppingTest : public qvtest::WorldServerTest {
protected:
    void SetUp() override {
        qvtest::WorldServerTest::SetUp();
        // The townhouse table allows five of each type at town hall level 1. With the three walls
        // loaded below, a fourth still leaves room to continue the row, while the fifth reaches
        // the limit.
        loadTables({qvtest::tableElement("building", rows()), qvtest::tableElement("building_res", resRows()),
                    qvtest::tableElement("townhouse",
                                         "[{\"blevel\":1,\"btype\":110,\"count\":5},"
                                         "{\"blevel\":1,\"btype\":15010,\"count\":5},"
                                         "{\"blevel\":1,\"btype\":15020,\"count\":5}]"),
                    qvtest::tableElement("global", "[{\"type\":0}]")});
        // Walls 2 and 3 lie side by side and walls 2 and 4 lie diagonally, so remembering one pair
        // or the other selects a straight row or a broken one.
        loadBaseFrom({{1, kTownHall, 1, 30, 30}, {2, kWall, 1, 10, 10}, {3, kWall, 1, 11, 10}, {4, kWall, 1, 11, 11}});
        world()->initWorld(QvWorldRender::kGameModeOwnBase);
        step(0.0f);
        controller = QvShoppingController::create();
        // The fixture's own reference; TearDown gives it back with release, after uninit.
        controller->retain();
        // The lambda captures the fixture, so TearDown has to remove this observer before the
        // fixture goes away. Messages are collected in order, and tests that loop over cases clear
        // them first.
        eng::NotificationCenter::get()->addObserver(this_observer(), qvbase::kOnSystemMessage,
                                                    [this](eng::Object* payload) {
                                                        if (auto* m = dynamic_cast<MSG_onSystemMessage*>(payload)) {
                                                            messages.push_back(m->gettext());
                                                        }
                                                    });
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(this_observer());
        controller->uninit();
        controller->release();
        QvUIManager::HideWidgetBuyConfirm();  // the manager keeps the last one past its view
        qvtest::WorldServerTest::TearDown();
    }
    eng::Object* this_observer() { return &_observer; }
    // The wall costs 50 gold and the instant trap has no build time. Type 120 has a row here but
    // none in resRows(), so the purchase gets past the building table and stops at the view.
    static std::string rows() {
        return "[{\"btype\":10,\"blevel\":1,\"hp\":1000,\"size_t_x\":4,\"size_t_y\":4},"
               "{\"btype\":110,\"blevel\":1,\"hp\":300,\"size_t_x\":1,\"size_t_y\":1,\"build_gold\":50},"
               "{\"btype\":15010,\"blevel\":1,\"size_t_x\":1,\"size_t_y\":1,\"build_time_sec_\":60},"
               "{\"btype\":15020,\"blevel\":1,\"size_t_x\":1,\"size_t_y\":1},"
               "{\"btype\":120,\"blevel\":1,\"size_t_x\":1,\"size_t_y\":1}]";
    }
    static std::string resRows() {
        std::string res = "[";
        for (int type : {10, 110, 15010, 15020}) {
            // The string starts as a single "[", so a size above 1 means an entry was already
            // written and a comma is due.
            res += std::string(res.size() > 1 ? "," : "") + "{\"btype\":" + std::to_string(type) +
                   ",\"blevel\":1,\"ccbi\":\"Building/view.ccbi\"}";
        }
        return res + "]";
    }
    // The remembered chain: the building before the last, then the last.
    void remember(int16_t beforeLast, int16_t last) {
        // Takes bids, not types. The order gives the direction of the row: from beforeLast to
        // last. Passing -1 for both leaves no chain.
        gameData()->setPrevPrevBuyBuilding(beforeLast);
        gameData()->setPrevBuyBuilding(last);
    }
    static void buy(int btype) { post(qvbase::kOnStartBuyBuilding, MSG_onStartBuyBuilding::create(btype)); }
    static void confirm(bool yes) {
        // A message made with new starts with a reference nobody else gives back; autorelease
        // passes it to the pool, so it stays valid throughout the post.
        auto* message = new MSG_onBuyConfirm();
        message->autorelease();
        message->setconfirm(yes);
        post(qvbase::kOnBuyConfirm, message);
    }
    // A reference to the live record, not a copy. Confirming or cancelling changes it, so tests
    // that need the bid afterwards copy it beforehand.
    const QvBuilding& buying() { return gameData()->buyingBuilding; }
    // The bodies of the requests since the last call, "endpoint body".
    std::vector<std::string> sent() {
        // Answers are settled and the world is stepped before the list is read, so calling this
        // also completes the purchase under way. Some tests call it for that effect alone and drop
        // the result.
        qvtest::settleAnswers();
        step(0.0f);
        std::vector<std::string> lines;
        const std::vector<stDevRequest> seen = server.requests();
        for (size_t i = _seen; i < seen.size(); ++i) {
            lines.push_back(seen[i].endpoint + " " + seen[i].body);
        }
        // Remembers how far the server's list was read, so the next call returns later requests
        // only.
        _seen = seen.size();
        return lines;
    }

    QvShoppingController* controller = nullptr;
    std::vector<std::string> messages;

private:
    eng::Object _observer;
    size_t _seen = 0;
};

// From (10, 10) to (11, 10) the step is (1, 0), and adding it to the last wall gives (12, 10).
// From (10, 10) to (11, 11) both coordinates change, so the row is not continued and the search
// starts from the last wall.
TEST_F(ShoppingTest, AStraightRowIsContinuedElseTheNearestFreeAreaIsProposed) {
    remember(2, 3);  // (10, 10) then (11, 10)
    buy(kWall);
    EXPECT_EQ(5, buying().getBID());
    EXPECT_EQ(eng::Point(12, 10), buying().getTilePos());
    ASSERT_NE(nullptr, world()->getBuilding(5)) << "its view is in the base";
    ASSERT_NE(nullptr, QvUIManager::getWidgetBuyConfirm());
    EXPECT_EQ(&buying(), QvUIManager::getWidgetBuyConfirm()->getBuildingGameData());
    confirm(false);

    // The cancel above cleared the chain, so it has to be set again for the second half.
    remember(2, 4);  // (10, 10) then (11, 11): diagonal
    buy(kWall);
    EXPECT_EQ(QvRenderUtil::getNearestFreeAreaOnTile(eng::Point(11, 11), eng::Size(1, 1)), buying().getTilePos());
    // Guards against the diagonal being continued: (11, 11) plus the step (1, 1) would be (12,
    // 12).
    EXPECT_NE(eng::Point(12, 12), buying().getTilePos());
}

TEST_F(ShoppingTest, ConfirmingSendsTheTileWithTheSessionLastAndAnInstantWallChains) {
    qvtest::NotificationRecorder recorder({qvbase::kOnBuyBuildingCompleted, qvbase::kUnselectBuilding});
    remember(2, 3);
    buy(kWall);
    // The answer must be in place before confirm, which sends the request. It repeats the proposed
    // bid and tile and sets the gold to 950.
    ASSERT_TRUE(server.script(
        "build_building.php",
        "[{\"json\":{\"error\":0,\"building\":" + buildingObject(5, kWall, 12, 10) + ",\"user\":{\"gold\":950}}}]"));
    confirm(true);
    EXPECT_EQ(std::vector<std::string>{"build_building.php btype=110&pos_x=12&pos_y=10&session=S1"}, sent());
    ASSERT_NE(nullptr, gameData()->findBuilding(5));
    EXPECT_EQ(950, static_cast<int>(gameData()->getEgoGold()));
    // The chain moves on by one, from bids 2 and 3 to bids 3 and 5. Their tiles (11, 10) and (12,
    // 10) give the next proposal at (13, 10).
    EXPECT_EQ(3, gameData()->getPrevPrevBuyBuilding());
    EXPECT_EQ(5, gameData()->getPrevBuyBuilding());
    EXPECT_EQ(6, buying().getBID()) << "the next wall is proposed at once";
    EXPECT_EQ(eng::Point(13, 10), buying().getTilePos());
    EXPECT_EQ((std::vector<std::string>{"UnselectBuilding", "onBuyBuildingCompleted", "UnselectBuilding"}),
              recorder.posted);
}

// Each case changes one condition for chaining: the type, the build time, a running tutorial (step
// 3 against -1) or the count. Without the extra wall the purchase makes 3 + 1 = 4 of 5 and goes
// on; with it, 4 + 1 = 5 ends the row with the limit message.
TEST_F(ShoppingTest, OnlyInstantWallsAndTrapsBelowTheLimitChainOutsideTheTutorial) {
    const struct {
        int16_t btype;
        int tutorialStep;
        bool full;  // one more wall beforehand: the new one reaches the allowance of 5
        bool chains;
        bool limit;
    } cases[] = {
        {kWall, -1, false, true, false}, {kInstantTrap, -1, false, true, false}, {kTimedTrap, -1, false, false, false},
        {kWall, 3, false, false, false}, {kWall, -1, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.btype) + " step " + std::to_string(c.tutorialStep));
        messages.clear();
        gameData()->setTutorialStep(c.tutorialStep);
        remember(-1, -1);
        if (c.full) {
            QvBuilding extra;
            ASSERT_TRUE(extra.loadFromJSON(qvtest::parseJSON(buildingObject(50, kWall, 25, 25))));
            gameData()->updateBuilding(extra);
        }
        buy(c.btype);
        // Copied before confirm, because a chain replaces the pending building with the next one.
        // The answer must carry this same bid.
        const int16_t bid = buying().getBID();
        const std::string answer = "{\"error\":0,\"building\":" + buildingObject(bid, c.btype, 20, 20) + "}";
        ASSERT_TRUE(server.script("build_building.php", "[{\"json\":" + answer + "}]"));
        confirm(true);
        sent();
        EXPECT_EQ(c.chains, buying().getBID() != -1);
        // The whole list is compared, so the limit case passes only with this one message and
        // nothing else.
        EXPECT_EQ(c.limit, messages == std::vector<std::string>{"MSG_R_TownHouse_Limit"});
        if (!c.chains) {
            EXPECT_EQ(-1, gameData()->getPrevBuyBuilding());
        }
        post(qvbase::kOnShopButtonClicked);  // ends a chain that went on
        // Removes what this case added, so the next one again starts from the three walls and the
        // limit arithmetic holds.
        gameData()->removeBuilding(bid);
        gameData()->removeBuilding(50);
    }
}

// Covers two error codes and two answers that report success with an unusable building: an array
// instead of an object, and a bid that is a string. All have to end the same way: no view, no
// building in the game data, nothing pending and no chain.
TEST_F(ShoppingTest, FailedAndUnusableAnswersEndThePurchase) {
    const struct {
        const char* answer;
        bool viewRemoved;
    } cases[] = {
        {"{\"error\":-3}", true},
        {"{\"error\":5}", true},
        {"{\"error\":0,\"building\":[1]}", true},
        {"{\"error\":0,\"building\":{\"bid\":\"x\"}}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Set on every pass, as the failure before it wiped the chain.
        remember(2, 3);
        buy(kWall);
        const int16_t bid = buying().getBID();
        ASSERT_TRUE(server.script("build_building.php", std::string("[{\"json\":") + c.answer + "}]"));
        confirm(true);
        sent();
        EXPECT_EQ(c.viewRemoved, world()->getBuilding(bid) == nullptr);
        EXPECT_EQ(nullptr, gameData()->findBuilding(bid));
        EXPECT_EQ(-1, buying().getBID());
        EXPECT_EQ(-1, gameData()->getPrevBuyBuilding());
        EXPECT_EQ(-1, gameData()->getPrevPrevBuyBuilding());
    }
}

// Both ways out remove the view and the chain. They differ in the number of deselect
// notifications, which is why the recorder is emptied on each pass.
TEST_F(ShoppingTest, CancelAndTheShopButtonRemoveThePlacement) {
    qvtest::NotificationRecorder recorder({qvbase::kUnselectBuilding});
    for (bool byShopButton : {false, true}) {
        SCOPED_TRACE(byShopButton ? "shop button" : "cancel");
        recorder.posted.clear();
        remember(2, 3);
        buy(kWall);
        const int16_t bid = buying().getBID();
        ASSERT_NE(nullptr, world()->getBuilding(bid));
        if (byShopButton) {
            post(qvbase::kOnShopButtonClicked);
        } else {
            confirm(false);
        }
        EXPECT_EQ(nullptr, world()->getBuilding(bid));
        EXPECT_EQ(-1, buying().getBID());
        EXPECT_EQ(-1, gameData()->getPrevBuyBuilding());
        EXPECT_EQ(byShopButton ? 1u : 2u, recorder.posted.size()) << "cancel deselects";
    }
    // Checked after both passes: neither way of leaving a placement sends a request.
    EXPECT_EQ(std::vector<std::string>{}, sent());
}

TEST_F(ShoppingTest, AChainWhoseBuildingIsGoneDoesNotStartAndKeepsNoRecord) {
    qvtest::NotificationRecorder recorder({qvbase::kUnselectBuilding});
    // No building has bid 77, so no tile can be derived from the chain. The failed start must also
    // clear the record, or the second buy below would fail for the same reason.
    remember(2, 77);
    buy(kWall);
    EXPECT_EQ(-1, buying().getBID()) << "selection stays free";
    EXPECT_EQ(nullptr, QvUIManager::getWidgetBuyConfirm());
    EXPECT_TRUE(recorder.posted.empty());
    EXPECT_EQ(-1, gameData()->getPrevBuyBuilding());
    EXPECT_EQ(-1, gameData()->getPrevPrevBuyBuilding());
    buy(kWall);
    EXPECT_NE(-1, buying().getBID()) << "the next purchase starts afresh";
    EXPECT_NE(nullptr, QvUIManager::getWidgetBuyConfirm());
    confirm(false);
}

TEST_F(ShoppingTest, ABuildingWithoutAViewIsNotLeftPending) {
    // The chain is a valid one, so a tile can be proposed and the missing view is what stops the
    // purchase.
    remember(2, 3);
    buy(kNoView);
    EXPECT_EQ(-1, buying().getBID()) << "selection stays free";
    EXPECT_EQ(nullptr, QvUIManager::getWidgetBuyConfirm());
    EXPECT_EQ(-1, gameData()->getPrevBuyBuilding());
}

TEST_F(ShoppingTest, AnItemIsBoughtWithItsIdAndTheUserApplied) {
    // Two answers are queued and used in order. The second is a refusal that still carries a user
    // with 1 gem, so an unchanged 77 shows that the user part is ignored on an error.
    ASSERT_TRUE(server.script("buy_cash_item.php",
                              "[{\"json\":{\"error\":0,\"user\":{\"gem\":77}}},"
                              "{\"json\":{\"error\":-229,\"user\":{\"gem\":1}}}]"));
    post(qvbase::kOnRequestBuyItem, MSG_onRequestBuyItem::create(14));
    EXPECT_EQ(std::vector<std::string>{"buy_cash_item.php gid=14&session=S1"}, sent());
    EXPECT_EQ(77, gameData()->getGem());
    post(qvbase::kOnRequestBuyItem, MSG_onRequestBuyItem::create(14));
    sent();
    EXPECT_EQ(77, gameData()->getGem()) << "a refusal applies nothing";
}

}  // namespace

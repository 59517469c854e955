// The building move controller on the world view, its batches over real HTTP.

#include "base/buildings/QvBuildingMoveController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvWorldServerTestSupport.h"
#include "core/net/QvServerConfig.h"
#include "core/testing/QvServerTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngPlatform.h"
#include "engine/io/EngHttpClient.h"
#include "world/map/QvTiledMap.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvBuildingRenderInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The building type of building 30 in show. useTolerance has to add its rows, and the selection
// cases use it because it is hit in the own base but not on a visit.
constexpr int16_t kTrap = 14002;

class BuildingMoveTest : public qvtest::WorldServerTest {
protected:
    // The tables must be loaded before show, which builds the world from them. The retain keeps
    // the created controller alive across the steps of a test and is paired with the release in
    // TearDown.
    void SetUp() override {
        qvtest::WorldServerTest::SetUp();
        useTolerance(10);
        show(QvWorldRender::kGameModeOwnBase);
        controller = QvBuildingMoveController::create();
        controller->retain();
    }
    void TearDown() override {
        // uninit comes before release because it still needs a live controller, and both come
        // before the base class takes down the world and the server.
        controller->uninit();
        controller->release();
        qvtest::WorldServerTest::TearDown();
    }
    void useTolerance(int pixels) {
        std::string rows = qvtest::buildingRows();
        // Inserting at size() - 1 puts the new row just before the closing bracket of the JSON
        // array, so the leading comma joins it to the last row.
        rows.insert(rows.size() - 1, ",{\"btype\":14002,\"blevel\":1,\"hp\":0,\"size_t_x\":1,\"size_t_y\":1}");
        const std::string hut = "{\"btype\":20,\"blevel\":1,";  // the huts move, the towers do not
        // The text is spliced in right behind the matched prefix, so the hut row has to start with
        // exactly these two keys in this order.
        rows.insert(rows.find(hut) + hut.size(), "\"movable\":1,");
        std::string res = qvtest::buildingResRows();
        res.insert(res.size() - 1, ",{\"btype\":14002,\"blevel\":1,\"ccbi\":\"Building/view.ccbi\"}");
        loadTables({qvtest::tableElement("building", rows), qvtest::tableElement("building_res", res),
                    qvtest::tableElement("global",
                                         "[{\"type\":0,\"pixel_select_tolerance\":" + std::to_string(pixels) + "}]")});
    }
    // Towers 12 and 15, huts 20 to 24 and a trap.
    void show(QvWorldRender::GameMode mode) {
        loadBaseFrom({{12, qvtest::kTower, 1, 10, 10},
                      {15, qvtest::kTower, 1, 20, 10},
                      {20, qvtest::kHut, 1, 30, 30},
                      {21, qvtest::kHut, 1, 30, 33},
                      {22, qvtest::kHut, 1, 30, 36},
                      {23, qvtest::kHut, 1, 33, 30},
                      {24, qvtest::kHut, 1, 33, 33},
                      {30, kTrap, 1, 20, 20}});
        world()->initWorld(mode);
        step(0.0f);
    }
    QvTiledMap* map() { return world()->getTiledMap(); }
    // The drag offset that takes a building from its tile to `to`.
    eng::Point offsetTo(int16_t bid, const eng::Point& to) {
        // Measured from the stored tile, not from the view's. During a drag the stored tile stays
        // put, so the same target gives the same offset however far the view has already moved.
        const eng::Point from = map()->getWorldCoordinate(building(bid)->getTilePos());
        const eng::Point at = map()->getWorldCoordinate(to);
        return eng::Point(at.x - from.x, at.y - from.y);
    }
    // Goes straight to unpick without a pick or a drag before it, so the batch tests depend on the
    // drop alone.
    void drop(int16_t bid, int x, int y) { controller->unpick(bid, offsetTo(bid, eng::Point(x, y))); }
    // The "building" lists sent since the last call, over the given seconds.
    std::vector<std::string> sentLists(float seconds) {
        // Time passes in half-second steps, and the added 0.5f rounds to the nearest count: 14.5
        // seconds give 29 steps, 0.5 gives one, and 0 gives none, which shows what was sent
        // without waiting for the timer.
        for (int i = 0; i < static_cast<int>(seconds * 2 + 0.5f); ++i) {
            step(0.5f);
        }
        // The requests travel over real HTTP, so they have to settle before the server's record is
        // read.
        qvtest::settleAnswers();
        std::vector<std::string> lists;
        const std::vector<stDevRequest> seen = server.requests();
        // Starts at the first request not yet reported. A request is therefore returned once, and
        // an empty result means that nothing was sent since the previous call.
        for (size_t i = _seen; i < seen.size(); ++i) {
            EXPECT_EQ("move_building.php", seen[i].endpoint);
            EXPECT_EQ("session", seen[i].params.at(1).first) << "the list comes first";
            lists.push_back(seen[i].params.at(0).second);
        }
        _seen = seen.size();
        return lists;
    }

    QvBuildingMoveController* controller = nullptr;

private:
    size_t _seen = 0;
};

TEST_F(BuildingMoveTest, MovesGoInOneBatchEveryFifteenSeconds) {
    drop(15, 8, 9);
    // Dropped after 15 but listed before it: the pending tiles are in a map ordered by id, so the
    // batch does not follow the order of the drops.
    drop(12, 20, 31);
    EXPECT_EQ(eng::Point(8, 9), building(15)->getTilePos());
    EXPECT_EQ(std::vector<std::string>{}, sentLists(14.5f));
    // The 30th half-second step reaches kSendInterval; the 29 steps before it must stay silent.
    EXPECT_EQ(std::vector<std::string>{"(12,20,31),(15,8,9)"}, sentLists(0.5f));
    EXPECT_TRUE(controller->getPendingTiles().empty());

    // The last batch left building 15 at (8, 9). Ending there again is no net move, so a full
    // interval passes without a request.
    drop(15, 3, 3);
    drop(15, 8, 9);  // away and back
    EXPECT_EQ(std::vector<std::string>{}, sentLists(15.0f));
}

TEST_F(BuildingMoveTest, TheFifthBuildingSendsAtOnceTheSameOneFiveTimesDoesNot) {
    // Five drops of one building fill a single pending entry that keeps the last tile, (6, 2).
    // Huts 21 to 23 raise the count to four, which equals kMaxPending and still waits; hut 24
    // makes five and sends.
    for (int i = 0; i < 5; ++i) {
        drop(20, 2 + i, 2);
    }
    EXPECT_EQ(std::vector<std::string>{}, sentLists(0.0f));
    drop(21, 2, 20);
    drop(22, 6, 20);
    drop(23, 10, 25);
    EXPECT_EQ(std::vector<std::string>{}, sentLists(0.0f));
    drop(24, 14, 25);
    EXPECT_EQ(std::vector<std::string>{"(20,6,2),(21,2,20),(22,6,20),(23,10,25),(24,14,25)"}, sentLists(0.0f));
}

TEST_F(BuildingMoveTest, GoingToTheBackgroundSends) {
    drop(12, 5, 5);
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToBackground);
    EXPECT_EQ(std::vector<std::string>{"(12,5,5)"}, sentLists(0.0f));
}

// A touch grabs a movable building on its footprint or near enough to it,
// never a building that cannot move, nor one beside the building meant.
TEST_F(BuildingMoveTest, PickGrabsTheMovableBuildingUnderTheTouch) {
    const eng::Point onHut = map()->getWorldCoordinate(eng::Point(30, 30));
    const eng::Point besideHut = map()->getWorldCoordinate(eng::Point(31, 30));
    // The distance in pixels between two neighbouring tiles. The cases build their tolerances from
    // it, one just above a full step and one at half a step, so they hold for whatever tile size
    // the map has.
    const float step = onHut.distance(besideHut);
    const struct {
        const char* name;
        int16_t bid;
        eng::Point touch;
        int tolerance;
        bool grabbed;
    } cases[] = {
        {"on its footprint", 20, onHut, 0, true},
        {"its other corner", 20, map()->getWorldCoordinate(eng::Point(29, 29)), 0, true},
        {"a tile off, within the tolerance", 20, besideHut, static_cast<int>(step) + 1, true},
        {"a tile off, beyond it", 20, besideHut, static_cast<int>(step / 2), false},
        {"on the hut next to it", 21, onHut, 100, false},
        {"a tower cannot move", 12, map()->getWorldCoordinate(eng::Point(10, 10)), 0, false},
        {"no such building", 99, onHut, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the tables are reloaded here and the world stays up, so pick has to use the
        // tolerance in force at the time of the call.
        useTolerance(c.tolerance);
        EXPECT_EQ(c.grabbed, controller->pick(c.bid, c.touch));
    }
}

// A drag moves the view a tile at a time with the move sound; the stored
// tile waits for the drop, and a deselection on an overlap snaps it back.
TEST_F(BuildingMoveTest, ADragMovesTheViewAndADeselectionOnAnOverlapSnapsBack) {
    QvBuildingRender* view = world()->getBuilding(20);
    ASSERT_NE(nullptr, view);
    // The log may already hold entries from building the world, so the sound checks count from
    // this point.
    const size_t sounds = view->getPlayLog().size();
    EXPECT_TRUE(controller->moveBuilding(20, offsetTo(20, eng::Point(31, 30))));
    EXPECT_EQ(eng::Point(31, 30), view->getTilePos());
    EXPECT_EQ(eng::Point(30, 30), building(20)->getTilePos());
    EXPECT_EQ(
        std::vector<std::string>({"sound 4"}),
        std::vector<std::string>(view->getPlayLog().begin() + static_cast<long>(sounds), view->getPlayLog().end()));
    // The offset is counted from the start of the drag, so repeating it asks for the tile the view
    // is already on.
    EXPECT_TRUE(controller->moveBuilding(20, offsetTo(20, eng::Point(31, 30))));  // no step: no sound
    EXPECT_EQ(sounds + 1, view->getPlayLog().size());
    EXPECT_FALSE(controller->moveBuilding(99, eng::Point(10, 10)));

    // Onto hut 21 at (30, 33), then let go of the selection there.
    EXPECT_TRUE(controller->moveBuilding(20, offsetTo(20, eng::Point(30, 33))));
    EXPECT_EQ(eng::Point(30, 33), view->getTilePos());
    EXPECT_TRUE(controller->checkOverlap(20));
    qvtest::NotificationRecorder unselected({"onUnselectBuilding"});
    controller->unselectBuilding(20);
    EXPECT_EQ(std::vector<std::string>{"onUnselectBuilding"}, unselected.posted);
    EXPECT_EQ(eng::Point(30, 30), view->getTilePos());
    EXPECT_EQ(eng::Point(30, 30), building(20)->getTilePos());
    // The snap back must also restore the tile occupancy: hut 20 owns its old ground again, and
    // hut 21 keeps the tile that 20 was dragged over.
    EXPECT_EQ(20, world()->getBuildingRenderInfo()->getBuildingAt(eng::Point(30, 30)));
    EXPECT_EQ(21, world()->getBuildingRenderInfo()->getBuildingAt(eng::Point(30, 33)));
    EXPECT_FALSE(controller->checkOverlap(20));
    EXPECT_EQ(std::vector<std::string>{}, sentLists(0.0f)) << "nothing moved";
}

// The buildings a new base overlaps go to the nearest free ground in one
// request of their own; one that cannot move stays.
TEST_F(BuildingMoveTest, OverlappingBuildingsMoveToTheNearestFreeGroundInOneRequest) {
    ASSERT_TRUE(server.script("move_building.php", R"([{"json": {"error": 0}}])"));
    loadBaseFrom({{12, qvtest::kTower, 1, 10, 10},
                  {20, qvtest::kHut, 1, 30, 30},
                  {40, qvtest::kHut, 1, 31, 31},
                  {41, qvtest::kTower, 1, 11, 10}});
    // SetUp has already built a world, so it is cleared before initWorld runs again, this time
    // with a list to collect the overlaps.
    world()->clearWorld();
    std::vector<int16_t> overlaps;
    world()->initWorld(QvWorldRender::kGameModeOwnBase, &overlaps);
    step(0.0f);
    // Of each overlapping pair only the second building is reported: 40 and not 20, 41 and not 12.
    ASSERT_EQ((std::vector<int16_t>{40, 41}), overlaps);
    controller->moveBuildingsToEmptyArea(overlaps);
    const eng::Point moved = building(40)->getTilePos();
    EXPECT_NE(eng::Point(31, 31), moved);
    EXPECT_FALSE(controller->checkOverlap(40));
    EXPECT_EQ(moved, world()->getBuilding(40)->getTilePos());
    EXPECT_EQ(40, world()->getBuildingRenderInfo()->getBuildingAt(moved));
    EXPECT_EQ(20, world()->getBuildingRenderInfo()->getBuildingAt(eng::Point(30, 30)));
    EXPECT_FALSE(building(40)->getConflict());
    EXPECT_EQ(eng::Point(11, 10), building(41)->getTilePos());
    EXPECT_EQ(std::vector<std::string>{QvBuildingMoveController::moveItem(40, moved)}, sentLists(0.0f));
    // Hut 20 covers x and y from 29 to 30, and hut 40 at (31, 31) covers 30 to 31, so they share
    // tile (30, 30). One row further, at (31, 32), hut 40 covers y from 31 to 32 and is clear.
    EXPECT_EQ("(40,31,32)", QvBuildingMoveController::moveItem(40, moved));
    EXPECT_TRUE(controller->getPendingTiles().empty());
}

TEST_F(BuildingMoveTest, SelectionHitsTheFootprintOrNearIt) {
    const eng::Point onTower = map()->getWorldCoordinate(eng::Point(10, 10));
    const eng::Point nextToTower = map()->getWorldCoordinate(eng::Point(11, 10));
    const float step = map()->getWorldCoordinate(eng::Point(10, 10)).distance(nextToTower);
    struct Case {
        eng::Point touch;
        int tolerance;
        float density;
        QvWorldRender::GameMode mode;
        int expected;
    };
    // Half a step plus one pixel misses the neighbouring tile at density 1 but reaches it at
    // density 2, since the tolerance grows with the pixel density. At (10, 30) even 100 pixels
    // find nothing, as the closest building is far outside the rings searched.
    const std::vector<Case> cases = {
        {onTower, 0, 1.0f, QvWorldRender::kGameModeOwnBase, 12},
        {nextToTower, static_cast<int>(step) + 1, 1.0f, QvWorldRender::kGameModeOwnBase, 12},
        {nextToTower, static_cast<int>(step / 2) + 1, 1.0f, QvWorldRender::kGameModeOwnBase, -1},
        {nextToTower, static_cast<int>(step / 2) + 1, 2.0f, QvWorldRender::kGameModeOwnBase, 12},
        {map()->getWorldCoordinate(eng::Point(10, 30)), 100, 1.0f, QvWorldRender::kGameModeOwnBase, -1},  // 5 rings
        {map()->getWorldCoordinate(eng::Point(20, 20)), 0, 1.0f, QvWorldRender::kGameModeOwnBase, 30},
        {map()->getWorldCoordinate(eng::Point(20, 20)), 0, 1.0f, QvWorldRender::kGameModeVisit, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tolerance) + " x " + std::to_string(c.density) + " -> " +
                     std::to_string(c.expected));
        useTolerance(c.tolerance);
        gameData()->setPixelDensity(c.density);
        show(c.mode);
        // Created after show, so that it records only what the selection itself posts: one
        // notification for a hit and none for a miss.
        qvtest::NotificationRecorder selected({"onSelectBuilding"});
        // The force flag is needed because the towers cannot move and would not be selected
        // without it.
        EXPECT_EQ(c.expected, controller->selectBuilding(c.touch, true));
        EXPECT_EQ(c.expected == -1 ? 0u : 1u, selected.posted.size());
    }
}

}  // namespace

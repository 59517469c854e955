/*
 * Drives a world view through whole player flows (loading a base, moving, buying, upgrading,
 * removing, camera work) and checks what is left in its scene graph, grid and views. A test
 * usually fills the player state with loadBaseFrom, calls initWorld, then acts by a direct call or
 * by posting a notification, as the game's other parts would. Results are read back from three
 * places: the occupancy grid as text, the play log and counters of the building views, and the
 * nodes' own properties. Time passes only through step or update, so fades, shakes and zooms are
 * checked at exact moments.
 */
#include "world/map/QvWorldRender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/QvBuildingMessages.h"
#include "engine/actions/EngAction.h"
#include "engine/nodes/EngSprite.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "world/actions/QvActionManager.h"
#include "world/effects/QvEffect.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvBuildingRenderInfo.h"
#include "world/testing/QvWorldTestSupport.h"
#include "world/widgets/QvWidgetHP.h"

namespace {

// A bar that counts the refreshes the world view asks for.
class CountingBar : public QvWidgetHP {
public:
    ENG_CREATE_FUNC(CountingBar)
    void onChangedHP() override { ++refreshes; }
    int getRefreshCount() const { return refreshes; }
    int refreshes = 0;
};

using qvtest::kHut;
using qvtest::kMarker;
using qvtest::kNoLayout;
using qvtest::kRock;
using qvtest::kWall;

class QvWorldRenderTest : public qvtest::WorldTest {
protected:
    // Holds without a tile map too: the info object still exists then and reports an empty size.
    QvBuildingRenderInfo& grid() { return *world()->getBuildingRenderInfo(); }
    // Looks the view up afresh on each call, so after an upgrade it gives the replacement, and
    // after a removal null.
    QvBuildingRender* view(int16_t bid) { return world()->getBuilding(bid); }
    // The ids of the grid around a tile, rows from y0, one character per cell.
    std::string cells(int x0, int y0, int width, int height) {
        std::string text;
        // The lowest y comes first, so the text's first line is the row with the smallest y.
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) {
                const int16_t id = grid().getBuildingAt(x, y);
                // One digit per cell, so bases checked this way need ids from 0 to 9; id 3 prints
                // as 3, while id 10 would print as a colon.
                text += id < 0 ? '.' : static_cast<char>('0' + id);
            }
            text += '\n';
        }
        return text;
    }
    template <class T>
    static T* payload(int32_t id) {
        // The autorelease pool takes over the reference from new, so callers post the payload and
        // never release it. The id is 32 bits wide, unlike the 16-bit keys of the views, which
        // lets a test send one that no view can have.
        T* p = new T();
        p->autorelease();
        p->setbid(id);
        return p;
    }
};

// Tags double as z orders among the world's children and the map node's, so one number in each
// loop checks both the lookup and the drawing order.
TEST_F(QvWorldRenderTest, BuildsItsSceneGraphWithTagsAndDepths) {
    ASSERT_EQ(world()->getChildrenCount(), 3);
    for (int tag : {0, 1, 2}) {
        eng::Node* child = world()->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getZOrder(), tag);
    }
    // Both backgrounds start hidden; a scene has to choose one with setBackground or
    // setSIGBackground.
    EXPECT_FALSE(world()->getChildByTag(0)->isVisible());
    EXPECT_FALSE(world()->getChildByTag(1)->isVisible());
    EXPECT_EQ(world()->getAnchorPoint(), eng::Point(0, 0));
    EXPECT_EQ(world()->getWorldSize(), eng::Size(3072, 1664));
    eng::Node* mapNode = world()->getTiledMapLayer();
    EXPECT_EQ(world()->getChildByTag(2), mapNode);
    EXPECT_EQ(mapNode->getPosition(), eng::Point(128, 128)) << "where the background's child 0 sits";
    for (int tag : {1, 2, 3, 4, 6, 9}) {
        eng::Node* child = nullptr;
        for (eng::Node* c : mapNode->getChildren()) {
            if (c->getTag() == tag) child = c;
        }
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getZOrder(), tag);
        // Tags 1 and 2 are sprite batches, for which getLayer gives null. For tag 1 the comparison
        // with the child is therefore false, matching isLayer; for tag 3 both are true.
        const bool isLayer = tag > 2;
        EXPECT_EQ(world()->getLayer(static_cast<QvWorldRender::ETiledMapLayer>(tag)) == child, isLayer) << tag;
        EXPECT_EQ(dynamic_cast<eng::SpriteBatchNode*>(child) != nullptr, !isLayer) << tag;
    }
    EXPECT_EQ(grid().getSize(), eng::Size(44, 44));
    world()->setBackground();
    EXPECT_TRUE(world()->getChildByTag(0)->isVisible());
    gameData()->getFindEnemyInfo()->setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    world()->setSIGBackground();
    EXPECT_TRUE(world()->getChildByTag(0)->isVisible()) << "match-making keeps the normal background";
    // The same call now swaps the backgrounds, since the choice depends on the find-enemy mode at
    // the moment of the call.
    gameData()->getFindEnemyInfo()->setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_SinglePlay);
    world()->setSIGBackground();
    EXPECT_FALSE(world()->getChildByTag(0)->isVisible());
    EXPECT_TRUE(world()->getChildByTag(1)->isVisible());
}

// Rows are id, type, level, x, y. Loading goes in id order, so hut 1 gets the cells first and hut
// 2, on the same place, is the one reported.
TEST_F(QvWorldRenderTest, TheOwnBaseReportsWhatOverlapsAndMarksObstaclesAnyway) {
    loadBaseFrom({{1, kHut, 1, 10, 10},
                  {2, kHut, 1, 10, 10},   // on the same cells
                  {3, kRock, 1, 11, 11},  // under both
                  {4, kHut, 1, 1, 20},    // in the edge band
                  {5, kNoLayout, 1, 20, 20}});
    std::vector<int16_t> overlaps;
    world()->initWorld(QvWorldRender::kGameModeOwnBase, &overlaps);
    EXPECT_EQ(world()->getGameMode(), QvWorldRender::kGameModeOwnBase);
    // Rock 3 overlaps as well but is an obstacle, so it is marked instead of listed; building 5
    // stands free and needs no view to count.
    EXPECT_EQ(overlaps, (std::vector<int16_t>{2, 4}));
    // A 2 x 2 footprint covers its tile and the one before it on both axes. Hut 1 at (10, 10)
    // takes 9 to 10, rock 3 at (11, 11) takes 10 to 11, and the shared cell (10, 10) goes to the
    // rock, marked later.
    EXPECT_EQ(cells(9, 9, 3, 3), "11.\n133\n.33\n");
    EXPECT_EQ(grid().getBuildingAt(1, 20), -1);
    EXPECT_EQ(cells(19, 19, 2, 2), "55\n55\n") << "no layout: no view, but in the grid";
    // Being reported keeps a building out of the grid, not off the screen: 2 and 4 have views like
    // the rest.
    for (int16_t bid : {1, 2, 3, 4}) {
        ASSERT_NE(view(bid), nullptr) << bid;
        EXPECT_EQ(view(bid)->getParent(), world()->getLayer(QvWorldRender::kLayerObject));
        EXPECT_EQ(view(bid)->getZOrder(), view(bid)->getDepth());
    }
    EXPECT_EQ(view(5), nullptr);
    // Lower objects draw in front: depth 102400 - 100 x (y + half the footprint's height).
    const eng::Point place = world()->getTiledMap()->getBuildingImagePos(eng::Point(10, 10), eng::Size(2, 2));
    EXPECT_EQ(view(1)->getPosition(), place);
    // One point lower on screen adds 100 to the depth, so views less than a point apart still
    // sort. The 32 is half the height of a 2 x 2 footprint.
    EXPECT_EQ(view(1)->getDepth(), static_cast<int>(102400.0f - (place.y + 32.0f) * 100.0f));

    // A listed building's move marks its new cells and clears none.
    building(2)->setConflict(true);
    // The player state has to change before onMoveComplete, which is given the old tile alone and
    // finds the new one in the state.
    building(2)->setTilePos(eng::Point(20, 10));
    world()->onMoveComplete(2, eng::Point(10, 10), false);
    // Hut 2 never owned these cells, so clearing its old footprint here would have wiped hut 1 and
    // part of the rock.
    EXPECT_EQ(cells(9, 9, 3, 3), "11.\n133\n.33\n");
    EXPECT_EQ(cells(19, 9, 2, 2), "22\n22\n");
    // Another building's move frees its old cells.
    world()->onMove(1, eng::Point(0, 0));
    EXPECT_FALSE(view(1)->getMoving()) << "a zero delta does nothing";
    // Moves the view by 15 tiles while the player state still says (10, 10); the next line brings
    // the state to 10 + 15 = 25.
    world()->onMove(1, eng::Point(15, 0));
    building(1)->setTilePos(eng::Point(25, 10));
    world()->onMoveComplete(1, eng::Point(10, 10), false);
    // Its whole old footprint, the cell the obstacle took over included.
    EXPECT_EQ(cells(9, 9, 3, 3), "...\n..3\n.33\n");
    EXPECT_EQ(cells(24, 9, 2, 2), "11\n11\n");
    EXPECT_FALSE(view(1)->getMoving());
    EXPECT_EQ(view(1)->getTilePos(), eng::Point(25, 10));
    EXPECT_EQ(view(1)->getPlayLog(), (std::vector<std::string>{"sound 1", "place"}));
    // A building without a view moves in the grid all the same.
    building(5)->setTilePos(eng::Point(30, 30));
    // The grid work depends on the player state's footprint, not on a view, so the move must not
    // stop at the absent view.
    world()->onMoveComplete(5, eng::Point(20, 20), false);
    EXPECT_EQ(cells(19, 19, 2, 2), "..\n..\n");
    EXPECT_EQ(cells(29, 29, 2, 2), "55\n55\n");

    // Without a list every building is marked, the later over the earlier.
    world()->clearWorld();
    EXPECT_EQ(world()->getBuildings().size(), 0u);
    world()->initWorld(QvWorldRender::kGameModeBattle);
    EXPECT_EQ(cells(19, 9, 2, 2), "22\n22\n");
    // Building 4 at (1, 20) covers x 0 to 1 and y 19 to 20. Without a list even the edge band does
    // not keep it out, so its lowest corner is marked.
    EXPECT_EQ(grid().getBuildingAt(0, 19), 4);
}

TEST_F(QvWorldRenderTest, WallsJoinOnlyTowardSmallerXAndY) {
    loadBaseFrom({{1, kWall, 1, 10, 10},
                  {2, kWall, 1, 9, 10},
                  {3, kWall, 1, 10, 9},
                  {4, kWall, 1, 11, 10},
                  {5, kWall, 1, 10, 11},
                  {6, kHut, 1, 12, 12}});  // (11, 11) beside wall 5: no wall
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    // L stands for a join to the wall at x - 1, U for one at y - 1, and a dash for no join.
    auto joins = [this](int16_t bid) {
        return std::string(view(bid)->getWallLeft() ? "L" : "-") + (view(bid)->getWallUp() ? "U" : "-");
    };
    // In id order. Wall 1 has wall 2 at x - 1 and wall 3 at y - 1, hence LU. Walls 2 and 3 touch
    // wall 1 from the smaller side and draw nothing; 4 joins it by x and 5 by y.
    const std::vector<std::string> expected = {"LU", "--", "--", "L-", "-U"};
    for (int16_t bid = 1; bid <= 5; ++bid) {
        EXPECT_EQ(joins(bid), expected[bid - 1]) << "wall " << bid;
    }
    // Wall 1 leaves: its place frees, and the walls that joined it there drop the join.
    building(1)->setTilePos(eng::Point(30, 30));
    // Completing the move must also redraw the walls around the old tile, or 4 and 5 would keep
    // joins to an empty cell.
    world()->onMoveComplete(1, eng::Point(10, 10), false);
    EXPECT_EQ(joins(4), "--");
    EXPECT_EQ(joins(5), "--");
    // A removed wall is gone from the grid; moving wall 1 back re-joins the rest.
    gameData()->removeBuilding(2);
    EXPECT_EQ(view(2), nullptr);
    EXPECT_EQ(grid().getBuildingAt(9, 10), -1);
    building(1)->setTilePos(eng::Point(10, 10));
    world()->onMoveComplete(1, eng::Point(30, 30), false);
    // With neighbours on, the walls at (11, 10) and (10, 11) are redrawn too, which gives 4 and 5
    // their joins back.
    world()->updateWall(view(1), true);
    // Wall 2 is gone, so the join toward x - 1 stays off, while wall 3 at (10, 9) still gives the
    // other.
    EXPECT_EQ(joins(1), "-U");
    EXPECT_EQ(joins(4), "L-");
    EXPECT_EQ(joins(5), "-U");
}

TEST_F(QvWorldRenderTest, AChangedBuildingRefreshesAndAnUpgradeReplacesItsView) {
    loadBaseFrom({{1, kHut, 1, 10, 10}});
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    // Kept to tell a refresh from a replacement: with the level unchanged the same view must
    // survive the notification.
    QvBuildingRender* before = view(1);
    eng::NotificationCenter::get()->postNotification("onChange_Building", payload<MSG_onChange_Building>(1));
    EXPECT_EQ(view(1), before);
    EXPECT_EQ(before->getStateUpdateCount(), 1);

    // A level that differs from the view's is what turns the next notification into a replacement.
    building(1)->setLevel(2);
    eng::NotificationCenter::get()->postNotification("onChange_Building", payload<MSG_onChange_Building>(1));
    ASSERT_NE(view(1), nullptr);
    EXPECT_NE(view(1), before);
    EXPECT_EQ(view(1)->getLevel(), 2);
    EXPECT_EQ(view(1)->getParent(), world()->getLayer(QvWorldRender::kLayerObject));
    EXPECT_EQ(view(1)->getPlayLog(), (std::vector<std::string>{"completion"}));
    EXPECT_EQ(cells(9, 9, 2, 2), "11\n11\n");
    // 50 tiles and one view make 51, so the old view has left the layer; 52 would mean that both
    // are still there.
    EXPECT_EQ(world()->getLayer(QvWorldRender::kLayerObject)->getChildrenCount(), 51) << "50 placement tiles";
}

TEST_F(QvWorldRenderTest, ObserversIgnoreMissingPayloadsOtherClassesAndUnknownIDs) {
    loadBaseFrom({{1, kHut, 1, 10, 10}, {2, kRock, 1, 20, 20}});
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    // Takes the place of the hut's bar, so an HP notification that reaches the view shows up as a
    // number.
    CountingBar* bar = CountingBar::create();
    view(1)->setWidgetHP(bar);
    qvtest::NotificationRecorder recorder({"onStringSystemMessage"});
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    // Each observed name is posted twice, first with no payload and then with a plain node, so a
    // handler has to check both for null and for the class before reading an id.
    for (const char* name : qvworld::kObserved) {
        centre->postNotification(name);
        centre->postNotification(name, eng::Node::create());
    }
    // Built by hand because this message carries a unit id, set with settid, while the payload
    // helper calls setbid.
    auto* hpOfUnknown = new MSG_onChange_Char_HP();
    hpOfUnknown->autorelease();
    hpOfUnknown->settid(1);
    centre->postNotification("onChange_Char_HP", hpOfUnknown);
    centre->postNotification("onChange_Building", payload<MSG_onChange_Building>(99));
    // 70000 is beyond the 32767 that a building id can hold, so the handler must cope with an id
    // wider than its keys.
    centre->postNotification("onChange_Building", payload<MSG_onChange_Building>(70000));
    centre->postNotification("onRemove_Building", payload<MSG_onRemove_Building>(99));
    centre->postNotification("onChange_Building_HP", payload<MSG_onChange_Building_HP>(99));
    centre->postNotification("onTargetedEffectFinish", payload<MSG_onTargetedEffectFinish>(99));
    centre->postNotification("onClickBuildingCancel", payload<MSG_onClickBuildingCancel>(99));
    centre->postNotification("onClickBuildingUpgrade", payload<MSG_onClickBuildingUpgrade>(99));
    centre->postNotification("onObstacleRemoveGainGem", payload<MSG_onObstacleRemoveGainGem>(99));
    for (int16_t bid : {1, 2}) {
        EXPECT_EQ(view(bid)->getPlayLog(), std::vector<std::string>()) << bid;
        EXPECT_EQ(view(bid)->getStateUpdateCount(), 0) << bid;
    }
    EXPECT_EQ(bar->getRefreshCount(), 0);
    EXPECT_TRUE(recorder.posted.empty());

    // The same notifications about a building on show reach its view.
    centre->postNotification("onChange_Building_HP", payload<MSG_onChange_Building_HP>(1));
    centre->postNotification("onTargetedEffectFinish", payload<MSG_onTargetedEffectFinish>(1));
    centre->postNotification("onClickBuildingCancel", payload<MSG_onClickBuildingCancel>(1));
    // Two upgrade clicks follow, one with gems and one without, yet the log below may hold a
    // single "working".
    auto* withGems = payload<MSG_onClickBuildingUpgrade>(1);
    withGems->setusegem(true);
    centre->postNotification("onClickBuildingUpgrade", withGems);
    centre->postNotification("onClickBuildingUpgrade", payload<MSG_onClickBuildingUpgrade>(1));
    EXPECT_EQ(bar->getRefreshCount(), 1);
    EXPECT_EQ(view(1)->getPlayLog(), (std::vector<std::string>{"targeted finish", "cancel", "working"}));
    centre->postNotification("onRemove_Building", payload<MSG_onRemove_Building>(1));
    EXPECT_EQ(view(1), nullptr);
    EXPECT_EQ(grid().getBuildingAt(10, 10), -1);
}

TEST_F(QvWorldRenderTest, GemsFromAnObstacleAreAnnouncedWithTheirCountAndName) {
    loadBaseFrom({{2, kRock, 1, 20, 20}});
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    std::vector<std::pair<int32_t, std::string>> notices;
    // The lambda holds a reference to the local list, so the observer has to be removed before the
    // test returns. A failed ASSERT inside it leaves the lambda, not the test.
    eng::NotificationCenter::get()->addObserver(world(), "onStringSystemMessage", [&notices](eng::Object* p) {
        auto* message = dynamic_cast<MSG_onStringSystemMessage*>(p);
        ASSERT_NE(message, nullptr);
        notices.emplace_back(message->gettype(), message->gettext());
    });
    // The gem count is left unset: nothing found means neither a notice nor an effect on the view.
    auto* none = payload<MSG_onObstacleRemoveGainGem>(2);
    eng::NotificationCenter::get()->postNotification("onObstacleRemoveGainGem", none);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(view(2)->getPlayLog().empty());

    auto* three = payload<MSG_onObstacleRemoveGainGem>(2);
    three->setgemCount(3);
    eng::NotificationCenter::get()->postNotification("onObstacleRemoveGainGem", three);
    const std::string text = "You found 3 gems in the Rock!";
    // The expected type is worked out from the finished text by the same lookup that messages use,
    // so the test does not fix its number.
    EXPECT_EQ(notices, (std::vector<std::pair<int32_t, std::string>>{{QvSystemMessage::getMsgType(text), text}}));
    EXPECT_EQ(view(2)->getPlayLog(), (std::vector<std::string>{"obstacle 3"}));
    eng::NotificationCenter::get()->removeObserver(world(), "onStringSystemMessage");
}

TEST_F(QvWorldRenderTest, APurchaseMarksTheGridAndShowsTheTerritoryForASecond) {
    loadBaseFrom({{1, kMarker, 1, 10, 10}});
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    // A second clear and load must end in the same state as the first, before the purchase begins.
    world()->clearWorld();
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    world()->onBuyCancel(1);
    EXPECT_EQ(view(1), nullptr);
    // initWorld marked the building's cells; they are emptied so that the check after onBuyStart
    // shows whether buying marks anything.
    grid().clear();
    gameData()->buyingBuilding.importData(building(1));
    ASSERT_NE(world()->onBuyStart(building(1)), nullptr);
    EXPECT_EQ(grid().getBuildingAt(10, 10), -1) << "not until the purchase completes";
    EXPECT_EQ(view(1)->getChildByTag(QvBuildingRender::kTagWidgetCollect), nullptr) << "no widgets while buying";
    world()->onBuyComplete(1);
    EXPECT_EQ(grid().getBuildingAt(10, 10), 1);
    EXPECT_NE(view(1)->getChildByTag(QvBuildingRender::kTagWidgetCollect), nullptr);

    // Fetched by tag from the map node, because getLayer gives null for the sprite batches.
    eng::Node* territory = world()->getTiledMapLayer()->getChildByTag(QvWorldRender::kLayerTerritory);
    ASSERT_EQ(territory->getChildrenCount(), 1);
    auto* tile = dynamic_cast<eng::Sprite*>(territory->getChildren()[0]);
    EXPECT_TRUE(tile->isFrameDisplayed(eng::SpriteFrameCache::get()->spriteFrameByName("Tile_Area(W5).png")));
    // One second passes at full opacity. Half a second later the tile is halfway through its fade,
    // 255 x 0.5 cut to 127, and after two seconds in all the batch is hidden.
    step(0.5f, 2);
    EXPECT_TRUE(territory->isVisible());
    EXPECT_EQ(tile->getOpacity(), 255);
    step(0.5f);
    EXPECT_EQ(tile->getOpacity(), 127);
    step(0.5f);
    EXPECT_FALSE(territory->isVisible());

    // Shown to stay while a fade runs: the fade no longer hides it.
    world()->getTiledMap()->renderTerritory(false, 1.0f);
    // Stops at 1.5 seconds, in the middle of the fade, where the next call has to cancel it and
    // restore the opacity.
    step(0.5f, 3);
    // A negative time means the territory stays shown. The two seconds stepped next outlast what
    // was left of the old fade, so a fade still running would be caught.
    world()->getTiledMap()->renderTerritory(false, -1.0f);
    step(0.5f, 4);
    EXPECT_TRUE(territory->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(territory->getChildren()[0])->getOpacity(), 255);
}

// Effects left on the map itself go with the world they were played in.
TEST_F(QvWorldRenderTest, EffectsOnTheMapLeaveWithTheirWorld) {
    // Fetched once for all rounds: clearWorld empties the tile map but keeps its node.
    eng::Node* mapNode = world()->getTiledMapLayer();
    auto effectsOnMap = [mapNode] {
        int count = 0;
        for (eng::Node* child : mapNode->getChildren()) {
            count += dynamic_cast<QvEffect*>(child) != nullptr ? 1 : 0;
        }
        return count;
    };
    loadBaseFrom({{1, kHut, 1, 10, 10}});
    // Repeated so that effects left over from one round would raise the count of the next above 2.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        world()->initWorld(QvWorldRender::kGameModeOwnBase);
        view(1)->playCompletionEffect();
        view(1)->playWorkingEffect();
        step(0.1f, 3);
        EXPECT_EQ(effectsOnMap(), 2);
        world()->clearWorld();
        EXPECT_EQ(effectsOnMap(), 2) << "until the frame ends";
        // clearWorld sets the effects aside and update drops them at its end, so code that runs
        // between the two still finds them on the map.
        world()->update(0.1f);
        EXPECT_EQ(effectsOnMap(), 0);
    }
}

// A new shake replaces the running one; the camera ends where it began.
TEST_F(QvWorldRenderTest, OneShakeRunsAtATime) {
    world()->setPosition(eng::Point(-50, -60));
    world()->shakeCamera();
    // Catches the shake while the camera is displaced, here by (-6, 6) from (-50, -60).
    step(0.06f);
    EXPECT_EQ(world()->getPosition(), eng::Point(-56, -54));
    // This shake starts from the displaced (-56, -54), and that is where it brings the camera
    // back, not to the first position.
    world()->shakeCamera();
    EXPECT_EQ(world()->numberOfRunningActions(), 1u);
    EXPECT_NE(world()->getActionByTag(EActions::SHAKE_ON_MORTAR), nullptr);
    step(0.1f, 8);
    EXPECT_EQ(world()->numberOfRunningActions(), 0u);
    EXPECT_NEAR(world()->getPositionX(), -56.0f, 1e-3f) << "the first shake stopped where it was";
    EXPECT_NEAR(world()->getPositionY(), -54.0f, 1e-3f);
    EXPECT_EQ(world()->getShakeCount(), 2);
}

TEST_F(QvWorldRenderTest, TheOpeningCameraCentresTheBuildingsAndZoomsToTheDefault) {
    restartWorld("", eng::Size(640, 400));  // UI scale 0.5
    // Obstacles do not count toward the centre, so this base has none. The camera then goes to the
    // origin at scale 1 instead of keeping the offset and zoom set below.
    loadBaseFrom({{1, kRock, 1, 30, 30}, {2, kRock, 1, 12, 12}});
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    world()->setPosition(eng::Point(-50, -60));
    world()->setScale(2.0f);
    world()->doIntroCameraEffect();
    step(0.5f, 4);
    EXPECT_EQ(world()->getPosition(), eng::Point(0, 0)) << "obstacles only";
    EXPECT_EQ(world()->getScale(), 1.0f);

    // The rock lies far from both huts; if it counted, the middle of the box would shift away from
    // the point midway between them.
    loadBaseFrom({{1, kHut, 1, 20, 22}, {2, kHut, 1, 26, 22}, {3, kRock, 1, 40, 5}});
    world()->clearWorld();
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    eng::Point centre;
    ASSERT_TRUE(world()->getBuildingsWorldCenter(centre));
    // The centre is in world space and goes stale once the camera moves. Turned into the layer's
    // own space beforehand, it names the same spot on the map after the zoom.
    const eng::Point pivot = world()->convertToNodeSpace(centre);
    world()->doIntroCameraEffect();
    EXPECT_FLOAT_EQ(world()->getScale(), 1.6f * 0.5f) << "zoom_init at once";
    // 15 steps of 0.1 make the 1.5 seconds of the zoom, which brings the scale from 0.8 down to
    // 0.5.
    step(0.1f, 15);  // time_zoom_init_in
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f * 0.5f);
    const eng::Point onScreen = world()->convertToWorldSpace(pivot);
    // Half of the 640 x 400 screen: the buildings' centre must end in the middle of it.
    EXPECT_NEAR(onScreen.x, 320.0f, 0.01f);
    EXPECT_NEAR(onScreen.y, 200.0f, 0.01f);
    EXPECT_EQ(world()->numberOfRunningActions(), 0u);
}

TEST_F(QvWorldRenderTest, WithoutATileMapThereIsNoGridAndNothingBreaks) {
    // The text cannot be read as a map, so the world comes up with no tile map and a grid of size
    // zero.
    restartWorld("not a tile map");
    EXPECT_EQ(world()->getTiledMapLayer(), nullptr);
    EXPECT_EQ(world()->getLayer(QvWorldRender::kLayerObject), nullptr);
    EXPECT_EQ(grid().getSize(), eng::Size());
    EXPECT_FALSE(world()->init());
    loadBaseFrom({{1, kHut, 1, 10, 10}, {2, kWall, 1, 12, 12}});
    std::vector<int16_t> overlaps;
    world()->initWorld(QvWorldRender::kGameModeOwnBase, &overlaps);
    // Nothing can stand on an empty grid, so every building that is not an obstacle is reported,
    // the wall included.
    EXPECT_EQ(overlaps, (std::vector<int16_t>{1, 2}));
    // From here on nothing is compared; the calls just have to return. The last argument asks for
    // the territory to be drawn, which has no map to go on.
    world()->onMoveComplete(1, eng::Point(10, 10), true);
    world()->onBuyComplete(2);
    world()->doIntroCameraEffect();
    world()->update(0.1f);
    world()->clearWorld();
}

}  // namespace

/*
 * Drives a building view through a small test world and checks what it shows: look bits, visible
 * layout members, widgets, effects and depth. The usual path is to load a base with show, change
 * the building's data or the view's flags, call updateState, and then read the view; changed data
 * is not expected to show before that refresh. Loops that build one view per case clear the world
 * before the next. The last group calls the static aiming functions with plain numbers and needs
 * no world.
 */
#include <gtest/gtest.h>
#include <cmath>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/state/QvBuilding.h"
#include "engine/nodes/EngSprite.h"
#include "world/effects/QvEffect.h"
#include "world/map/QvTiledMap.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvProjectileRender.h"
#include "world/testing/QvWorldTestSupport.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// Building rows of the views' own test table: a town hall with every layout
// member, a mine, storages (one with no capacity), a wall, a clan camp and
// the producers, each with its packaged layout.
std::string viewBuildingRows() {
    // Type 10 is movable at level 1 and not at level 2, so a test can take away the arrows by
    // changing the level alone. The size_t_x and size_t_y values feed the expected positions and
    // depths further down; change them together.
    return "["
           "{\"btype\":10,\"blevel\":1,\"hp\":900,\"size_t_x\":3,\"size_t_y\":3,\"size_b_x\":1,"
           "\"movable\":1,\"attackable\":1,\"rng_max\":4},"
           "{\"btype\":10,\"blevel\":2,\"hp\":900,\"size_t_x\":3,\"size_t_y\":3,\"movable\":0},"
           "{\"btype\":20,\"blevel\":1,\"hp\":400,\"size_t_x\":2,\"size_t_y\":2,\"store_gold\":1000,\"movable\":1},"
           "{\"btype\":30,\"blevel\":1,\"hp\":400,\"size_t_x\":2,\"size_t_y\":2,\"store_gold\":1000},"
           "{\"btype\":30,\"blevel\":2,\"hp\":400,\"size_t_x\":2,\"size_t_y\":2,\"store_gold\":0},"
           "{\"btype\":110,\"blevel\":1,\"hp\":300,\"size_t_x\":1,\"size_t_y\":1,\"attackable\":1},"
           "{\"btype\":190,\"blevel\":1,\"hp\":300,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":70,\"blevel\":1,\"hp\":300,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":80,\"blevel\":1,\"hp\":300,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":90,\"blevel\":1,\"hp\":300,\"size_t_x\":2,\"size_t_y\":2},"
           "{\"btype\":100,\"blevel\":1,\"hp\":300,\"size_t_x\":2,\"size_t_y\":2}"
           "]";
}

// Several types borrow the layout of type 30, which is enough for tests that look only at their
// widgets. Each row gets a widget_height of 50, the base of the widget heights expected below.
std::string viewBuildingResRows() {
    const struct {
        int type, level;
        const char* ccbi;
    } rows[] = {{10, 1, "Building/B10_L1.ccbi"},   {10, 2, "Building/B10_L1.ccbi"}, {20, 1, "Building/B20_L1.ccbi"},
                {30, 1, "Building/B30_L1.ccbi"},   {30, 2, "Building/B30_L1.ccbi"}, {110, 1, "Building/B110_L1.ccbi"},
                {190, 1, "Building/B190_L1.ccbi"}, {70, 1, "Building/B30_L1.ccbi"}, {80, 1, "Building/B30_L1.ccbi"},
                {90, 1, "Building/B30_L1.ccbi"},   {100, 1, "Building/B30_L1.ccbi"}};
    std::string text = "[";
    for (const auto& r : rows) {
        // The text is longer than its opening bracket once a row is in it, so the comma goes
        // before every row but the first.
        text += std::string(text.size() > 1 ? "," : "") + "{\"btype\":" + std::to_string(r.type) +
                ",\"blevel\":" + std::to_string(r.level) + ",\"ccbi\":\"" + r.ccbi +
                "\",\"widget_height\":50,\"img_basetile\":\"Building/basetile_1.png\"}";
    }
    return text + "]";
}

class QvBuildingRenderTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadTables({qvtest::tableElement("building", viewBuildingRows()),
                    qvtest::tableElement("building_res", viewBuildingResRows())});
    }

    // One building at (10, 10) in a world of that mode.
    QvBuildingRender* show(int type, int level = 1, QvWorldRender::GameMode mode = QvWorldRender::kGameModeOwnBase) {
        // The values are id, type, level and tile. The id is 1 throughout, which is why the tests
        // ask for building(1) and getBuilding(1). Callers check the result for null before using
        // it.
        loadBaseFrom({{1, type, level, 10, 10}});
        world()->initWorld(mode);
        return world()->getBuilding(1);
    }

    // A member that the layout lacks counts as hidden. A check that something is not shown
    // therefore passes on a missing member too; pair it with a check that the member was shown
    // before.
    static bool shown(QvBuildingRender* view, const std::string& member) {
        eng::Node* node = view->getLayoutMember(member);
        return node != nullptr && node->isVisible();
    }

    // What `play` added under the node.
    template <class Play>
    static eng::Node* added(eng::Node* parent, Play play) {
        // Has to be a copy: the call that follows changes the parent's own list. The result is the
        // first child that was not there before, or null when the effect landed under another
        // parent.
        const std::vector<eng::Node*> before = parent->getChildren();
        play();
        for (eng::Node* child : parent->getChildren()) {
            if (std::find(before.begin(), before.end(), child) == before.end()) return child;
        }
        return nullptr;
    }

    static std::string join(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += (text.empty() ? "" : ", ") + line;
        }
        return text;
    }
};

TEST_F(QvBuildingRenderTest, LookBitsFollowTheDataAndTheViewsFlagsAndApplyOnlyWhatChanged) {
    struct Case {
        const char* name;
        bool buying, selected;
        int level;  // level 2 is not movable
        bool moving;
        QvWorldRender::GameMode mode;
        bool upgrading, destroyed, working, boosted;
        int look;
        const char* operations;  // from the look the view was built with
    };
    // Comparing the rows shows what the bits mean. Upgrading adds 0x10, a ruin swaps 0x20 for
    // 0x80, and 0x169 against 0x161 leaves 0x08 for the arrows of a movable building. A move has
    // 0x02 where a standing building has 0x01. The row that is bought has upgrading set as well,
    // yet its look lacks 0x10: a purchase shows no upgrade.
    const QvWorldRender::GameMode own = QvWorldRender::kGameModeOwnBase;
    const Case cases[] = {
        {"standing", false, false, 1, false, own, false, false, false, false, 0x21, ""},
        {"upgrading", false, false, 1, false, own, true, false, false, false, 0x31, "upgrade on, upgrade widget on"},
        {"destroyed", false, false, 1, false, own, false, true, false, false, 0x81, "working off, shadow off"},
        {"selected", false, true, 1, false, own, false, false, false, false, 0x169, "arrows on, blink on, area on"},
        {"selected, not movable", false, true, 2, false, own, false, false, false, false, 0x161, "blink on, area on"},
        {"selected in a visit", false, true, 1, false, QvWorldRender::kGameModeVisit, false, false, false, false, 0x161,
         "blink on, area on"},
        // A move shows its footprint itself; the refresh after it finds nothing changed.
        {"moving", false, false, 1, true, own, false, false, false, false, 0x22, ""},
        {"buying, working and boosted", true, false, 1, false, own, true, false, true, true, 0x76A,
         "grass off, green on, arrows on, blink on, area on, working on, boost on"},
        {"working and boosted", false, false, 1, false, own, false, false, true, true, 0x621, "working on, boost on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvBuildingRender* view = show(10, c.level, c.mode);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->getLook(), 0x21);
        QvBuilding* data = building(1);
        // While it is being bought, the view is tested against the game data's separate purchase
        // entry, so the changes below must go to that entry and not to building 1.
        if (c.buying) {
            gameData()->buyingBuilding.importData(data);
            data = &gameData()->buyingBuilding;
            view->setBuying(true);
        }
        // Cleared after the set-up and before the flags and data change, so the log holds just the
        // operations that lead from look 0x21 to the expected one.
        view->clearLookLog();
        if (c.selected) view->select();
        if (c.upgrading) data->setUpgradeStart(100);
        if (c.destroyed) data->setDestroy(true);
        data->setWorking(c.working);
        data->setBoost(c.boosted);
        // A move is checked without a refresh of its own; the other cases get exactly one, after
        // all their data is set, so that one pass has to apply every difference.
        if (c.moving) {
            view->move(eng::Point(1, 0));
        } else {
            view->updateState();
        }
        EXPECT_EQ(view->getLook(), c.look) << std::hex << view->getLook();
        EXPECT_EQ(join(view->getLookLog()), c.operations);
        view->clearLookLog();
        // Repeating the refresh proves that operations come from the difference between two looks
        // and are not applied anew each time.
        view->updateState();
        EXPECT_EQ(join(view->getLookLog()), "") << "a refresh with the same data changes nothing";
        world()->clearWorld();
        // Marks the purchase entry as unused again; otherwise the entry filled by the buying case
        // would still be there for the next one.
        gameData()->buyingBuilding.setBID(-1);
    }
}

// The ruin of a building that was working shows no work.
TEST_F(QvBuildingRenderTest, DestroyedWhileWorkingHidesTheWork) {
    QvBuildingRender* view = show(10);
    ASSERT_NE(view, nullptr);
    building(1)->setWorking(true);
    view->updateState();
    ASSERT_TRUE(shown(view, "working"));
    building(1)->setDestroy(true);
    view->updateState();
    // 0x281 is the ruin's 0x81 plus 0x200, one of the two bits that the working and boosted case
    // adds. The look still follows the data; it is the node that has to be hidden.
    EXPECT_EQ(view->getLook(), 0x281);
    EXPECT_FALSE(shown(view, "working"));
}

TEST_F(QvBuildingRenderTest, StoredResourcesShowOneFillLevel) {
    const struct {
        int type, level;
        float gold;
        const char* shown;
    } cases[] = {
        {20, 1, 590.0f, "resource1"}, {20, 1, 1000.0f, "resource2"}, {30, 1, 1000.0f, "resource4"},
        {30, 1, 190.0f, "resource0"}, {30, 2, 500.0f, "resource0"},  // no capacity: the lowest, no division
    };
    // A full store of 1000 shows image 2 for type 20 but image 4 for type 30, so the same amount
    // cannot be turned into an image number without regard to the type's layout.
    for (const auto& c : cases) {
        QvBuildingRender* view = show(c.type, c.level);
        ASSERT_NE(view, nullptr);
        building(1)->setGoldAmount(c.gold);
        view->updateState();
        std::string visible;
        // Collects the name of every visible image, not just the expected one, so two images
        // showing at once fail the comparison as well.
        for (int i = 0; i < 5; ++i) {
            const std::string name = "resource" + std::to_string(i);
            if (shown(view, name)) visible += (visible.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(visible, c.shown) << c.type << " level " << c.level << " holding " << c.gold;
        world()->clearWorld();
    }
}

TEST_F(QvBuildingRenderTest, DepthSortsByTheFootprintsLowerEdge) {
    QvBuildingRender* view = show(10);  // three rows of 32-pixel tiles
    ASSERT_NE(view, nullptr);
    // The height is set again after each move and completion below, so that all the depths are
    // compared at the same y.
    view->setPositionY(500.0f);
    view->updateState();
    EXPECT_EQ(view->getDepth(), 47600);
    EXPECT_EQ(view->getZOrder(), 47600);

    view->move(eng::Point(1, 0));
    view->setPositionY(500.0f);
    view->updateState();
    EXPECT_EQ(view->getDepth(), 150000) << "dragged over everything";
    view->moveComplete();
    view->setPositionY(500.0f);
    view->updateState();
    EXPECT_EQ(view->getDepth(), 47600);

    view->setBuying(true);
    gameData()->buyingBuilding.importData(building(1));
    view->updateState();
    EXPECT_EQ(view->getDepth(), 150000) << "bought";
    // Buying is switched off first, so that the ruin is measured as a placed building and not as
    // one held above everything.
    view->setBuying(false);
    building(1)->setDestroy(true);
    view->updateState();
    // 47600 - 42800 is 4800 for half of a 96-pixel footprint, that is 48 pixels at 100 depth units
    // each.
    EXPECT_EQ(view->getDepth(), 42800) << "a ruin lies half a footprint lower";
}

TEST_F(QvBuildingRenderTest, WallsShowTheImageOfTheirJoins) {
    QvBuildingRender* view = show(110);
    ASSERT_NE(view, nullptr);
    const struct {
        bool first, second;
        const char* shown;
    } cases[] = {
        {true, false, "wall_left"}, {false, true, "wall_right"}, {true, true, "wall_both"}, {false, false, "wall"}};
    // The same view takes all four combinations in turn, so each call must also hide the image
    // that the one before it showed.
    for (const auto& c : cases) {
        view->setWall(c.first, c.second);
        std::string visible;
        for (const char* name : {"wall", "wall_left", "wall_right", "wall_both"}) {
            if (shown(view, name)) visible += (visible.empty() ? "" : " ") + std::string(name);
        }
        EXPECT_EQ(visible, c.shown) << c.first << c.second;
    }
}

TEST_F(QvBuildingRenderTest, AWallBeingBoughtStandsAloneAndAsksForNoNeighbours) {
    loadBaseFrom({{1, 110, 1, 10, 10}, {2, 110, 1, 11, 10}});
    world()->initWorld(QvWorldRender::kGameModeOwnBase);
    QvBuildingRender* placed = world()->getBuilding(2);
    ASSERT_NE(placed, nullptr);
    // Wall 1 stands at (10, 10), next to this one at (11, 10), which gives the join on the side of
    // smaller x. Checking it now makes the last line of the test meaningful.
    ASSERT_TRUE(placed->getWallLeft());
    EXPECT_TRUE(shown(placed, "wall_left"));

    QvBuilding bought;
    bought.importData(building(2));
    bought.setBID(3);
    // (12, 10) touches wall 2 on the same side as wall 2 touches wall 1. A placed wall here would
    // show wall_left, so showing the plain image proves that the neighbours were not asked.
    bought.setQvTilePos(QvTile(12, 10));
    gameData()->buyingBuilding.importData(&bought);
    QvBuildingRender* view = world()->onBuyStart(&gameData()->buyingBuilding);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->getBuying());
    EXPECT_TRUE(shown(view, "wall"));
    EXPECT_FALSE(shown(view, "wall_left"));
    EXPECT_TRUE(placed->getWallLeft()) << "the neighbour is left as it was";
}

TEST_F(QvBuildingRenderTest, WidgetsDependOnTheTypeAndTheMode) {
    const int collect = QvBuildingRender::kTagWidgetCollect, production = QvBuildingRender::kTagWidgetProduction,
              bubble = QvBuildingRender::kTagWidgetBubble, hp = QvBuildingRender::kTagWidgetHP,
              clan = QvBuildingRender::kTagWidgetClanName;
    const struct {
        int type;
        QvWorldRender::GameMode mode;
        std::vector<int> tags;
    } cases[] = {
        {20, QvWorldRender::kGameModeOwnBase, {collect}},
        {80, QvWorldRender::kGameModeOwnBase, {production}},
        {90, QvWorldRender::kGameModeOwnBase, {production}},
        {100, QvWorldRender::kGameModeOwnBase, {production}},
        {70, QvWorldRender::kGameModeOwnBase, {bubble}},
        {30, QvWorldRender::kGameModeOwnBase, {bubble}},
        {20, QvWorldRender::kGameModeVisit, {}},
        {80, QvWorldRender::kGameModeBattle, {}},
        {10, QvWorldRender::kGameModeOwnBase, {hp}},
        {10, QvWorldRender::kGameModeBattle, {hp}},
        {190, QvWorldRender::kGameModeVisit, {clan}},
    };
    for (const auto& c : cases) {
        QvBuildingRender* view = show(c.type, 1, c.mode);
        ASSERT_NE(view, nullptr);
        std::vector<int> tags;
        // The fixed order of this list is also the order of the tags collected, so the expected
        // lists must keep to it. Comparing whole lists catches a widget too many as well as a
        // missing one, but only among these five tags.
        for (int tag : {collect, production, bubble, hp, clan}) {
            if (eng::Node* widget = view->getChildByTag(tag)) {
                tags.push_back(tag);
                EXPECT_EQ(widget->getZOrder(), QvBuildingRender::kWidgetZ);
                EXPECT_FLOAT_EQ(widget->getScale(), 0.25f);
                // Over the footprint's middle, at the row's widget height.
                EXPECT_EQ(widget->getPosition(), eng::Point(c.type == 10 ? 96.0f : 64.0f, 50.0f));
            }
        }
        EXPECT_EQ(tags, c.tags) << c.type << " in mode " << c.mode;
        if (c.type == 80 && !c.tags.empty()) {
            auto* train = dynamic_cast<QvWidgetTroopTrain*>(view->getChildByTag(production));
            ASSERT_NE(train, nullptr);
            EXPECT_EQ(train->getBID(), 1);
        }
        if (c.type == 10) {
            ASSERT_NE(view->getWidgetBuildingHP(), nullptr);
            // 900 is the hp of type 10 in the building rows above.
            EXPECT_EQ(view->getWidgetBuildingHP()->getMaxHP(), 900);
            EXPECT_EQ(view->getWidgetHP(), view->getWidgetBuildingHP());
        }
        world()->clearWorld();
    }
}

TEST_F(QvBuildingRenderTest, WidgetsStackUpwardSkippingHiddenOnes) {
    QvBuildingRender* view = show(10);
    ASSERT_NE(view, nullptr);
    // Plain nodes stand in for the widgets, since stacking needs only their tag, height and
    // visibility.
    for (int tag : {QvBuildingRender::kTagWidgetClanName, QvBuildingRender::kTagWidgetBubble,
                    QvBuildingRender::kTagWidgetUpgrade, QvBuildingRender::kTagWidgetProduction}) {
        eng::Node* widget = eng::Node::create();
        widget->setContentSize(eng::Size(100, 40));  // 10 high at a quarter
        view->addChild(widget, 3, tag);
    }
    // Hidden before the restack, so its 10 pixels must be given to the next widget: clan name at
    // 50, upgrade at 60, production at 70 and name at 80, without a gap. The HP widget stays at 50
    // beside the clan name and takes no room from the stack.
    view->getChildByTag(QvBuildingRender::kTagWidgetBubble)->setVisible(false);
    view->select();  // adds the name widget and restacks
    const struct {
        int tag;
        float y;
    } expected[] = {{QvBuildingRender::kTagWidgetClanName, 50.0f},
                    {QvBuildingRender::kTagWidgetUpgrade, 60.0f},
                    {QvBuildingRender::kTagWidgetProduction, 70.0f},
                    {QvBuildingRender::kTagWidgetName, 80.0f},
                    {QvBuildingRender::kTagWidgetHP, 50.0f}};
    for (const auto& e : expected) {
        ASSERT_NE(view->getChildByTag(e.tag), nullptr) << e.tag;
        EXPECT_FLOAT_EQ(view->getChildByTag(e.tag)->getPositionY(), e.y) << e.tag;
    }
    view->unselect();
    EXPECT_EQ(view->getChildByTag(QvBuildingRender::kTagWidgetName), nullptr);
}

TEST_F(QvBuildingRenderTest, EffectsLandInTheViewOrOnTheTileMap) {
    QvBuildingRender* view = show(10);
    ASSERT_NE(view, nullptr);
    eng::Node* mapNode = world()->getTiledMapLayer();
    // For three by three tiles the middle is 3 x 32 = 96 across and 3 x 16 = 48 up, in the view's
    // own coordinates.
    const eng::Point centre = view->getCenterPosition();
    ASSERT_EQ(centre, eng::Point(96, 48));

    // The parent given to added is part of the check: an effect placed under any other node would
    // come back as null.
    const eng::Node* place = added(view, [view] { view->playPlaceEffect(); });
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getZOrder(), -1);
    EXPECT_EQ(place->getPosition(), centre);

    // These three belong to the tile map, so the view's position is added to the centre. Their z
    // order is the largest 32-bit int, which no sibling can exceed.
    for (auto play : {&QvBuildingRender::playCompletionEffect, &QvBuildingRender::playWorkingEffect,
                      &QvBuildingRender::playCancelEffect}) {
        const eng::Node* effect = added(mapNode, [view, play] { (view->*play)(); });
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getZOrder(), 2147483647);
        EXPECT_EQ(effect->getPosition(), view->getPosition() + centre);
    }

    // With the last argument true the effect becomes a child of the view and carries the survivor
    // tag; its position is relative to the view.
    const eng::Node* harvest =
        added(view, [view] { view->playRobResEffect(QvBuildingRender::kResourceGold, 30, true); });
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->getTag(), QvBuildingRender::kTagSurvivor);
    EXPECT_EQ(harvest->getZOrder(), 2);
    EXPECT_EQ(harvest->getPosition(), centre + eng::Point(0, 25));

    // From here the view is a ruin, and the loot goes straight to the map. It is sorted at the
    // view's depth there, not above everything like the three effects before.
    building(1)->setDestroy(true);
    view->updateState();
    const eng::Node* loot =
        added(mapNode, [view] { view->playRobResEffect(QvBuildingRender::kResourceMana, 12, false); });
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->getZOrder(), view->getDepth());
    EXPECT_EQ(loot->getPosition(), view->getPosition() + centre + eng::Point(0, 25));
}

TEST_F(QvBuildingRenderTest, AMineRunsItsProductionSequences) {
    QvBuildingRender* view = show(20);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getAnimation(), nullptr);
    EXPECT_EQ(view->getAnimationName(), "loop");
    // No updateState follows: the switch to battle must reach the view by itself and change the
    // running sequence.
    world()->setOnBattle(true);
    EXPECT_EQ(view->getAnimationName(), "finish");
    EXPECT_EQ(view->getDirGap(), 22);
}

// The boost effect plays on past the end of its first sequence until the
// boost ends.
TEST_F(QvBuildingRenderTest, TheBoostEffectLastsAsLongAsTheBoost) {
    // The first sequence lasts 1.0 s and leads into a loop that names itself as its successor, so
    // the effect as a whole has no end.
    std::ofstream(assetRoot() + "scene/effect/boost_test.ccbi") << R"({"qvl": 1,
        "root": {"class": "QvEffect"},
        "sequences": [{"name": "start", "duration": 1.0, "next": "loop"},
                      {"name": "loop", "duration": 0.5, "next": "loop"}],
        "autoPlay": "start"})";
    std::string res = viewBuildingResRows();
    const std::string mine = "{\"btype\":20,";
    // Puts the extra key right after the btype of the mine's row, with a trailing comma that keeps
    // the JSON valid. The other rows stay without a boost effect.
    res.insert(res.find(mine) + mine.size(), "\"effect_boost\":\"scene/effect/boost_test.ccbi\",");
    loadTables({qvtest::tableElement("building", viewBuildingRows()), qvtest::tableElement("building_res", res)});
    QvBuildingRender* view = show(20);
    ASSERT_NE(view, nullptr);
    building(1)->setBoost(true);
    view->updateState();
    auto* effect = dynamic_cast<QvEffect*>(view->getChildByTag(QvBuildingRender::kTagBoost));
    ASSERT_NE(effect, nullptr);
    // An effect that removed itself when a sequence ends would be gone after the first second,
    // though the boost is still on.
    EXPECT_FALSE(effect->getAutoDestory());
    EXPECT_EQ(effect->getPosition(), view->getCenterPosition());
    // Twelve steps of 0.1 s carry the effect past the end of "start" at 1.0 s and into its loop.
    for (int frame = 0; frame < 12; ++frame) {
        step(0.1f);
        world()->update(0.1f);  // the collection of finished nodes
    }
    EXPECT_EQ(view->getChildByTag(QvBuildingRender::kTagBoost), effect) << "alive 1.2 s into the boost";
    building(1)->setBoost(false);
    view->updateState();
    // The refresh itself must take the effect away; no frame is run between the end of the boost
    // and this check.
    EXPECT_EQ(view->getChildByTag(QvBuildingRender::kTagBoost), nullptr);
}

TEST_F(QvBuildingRenderTest, AViewWithoutItsBuildingIgnoresRefreshesAndCancels) {
    QvBuildingRender* view = show(10);
    ASSERT_NE(view, nullptr);
    // Holds a reference of its own, so that the view can still be read after its data is removed;
    // the release at the end balances it.
    view->retain();
    view->move(eng::Point(2, 0));
    const int look = view->getLook();
    gameData()->removeBuilding(1);
    // The move above may have logged operations of its own, so the log is emptied before the two
    // calls that must do nothing.
    view->clearLookLog();
    view->updateState();
    view->moveCancel();
    EXPECT_EQ(view->getLook(), look);
    // The move went from tile 10 to 12. With no data to return to, the cancel leaves the view
    // where it was dragged.
    EXPECT_EQ(view->getTilePos(), eng::Point(12, 10));
    EXPECT_TRUE(view->getLookLog().empty());
    view->release();
}

}  // namespace

namespace {

TEST(QvBuildingRenderAimTest, AimAngleTowardAUnitKeepsThreePointOneFour) {
    const struct {
        float dx, dy;
        bool aims;
        float degrees;
    } cases[] = {{0.0f, 3.0f, true, 224.9543f},
                 {-2.0f, 0.0f, true, 315.0f},
                 {2.0f, 0.0f, true, 135.0913f},
                 {0.0f, 0.0f, false, 0.0f}};
    // With 3.14 for pi, a half turn becomes 3.14159 / 3.14 x 180 = 180.0913 degrees and a quarter
    // 90.0457. Hence 135.0913 and 224.9543 instead of 135 and 225, while 315 carries no error. The
    // tolerance of 0.001 is tight enough that a more exact pi would fail. A zero offset has no
    // direction, so the function returns false.
    for (const auto& c : cases) {
        float degrees = 0.0f;
        EXPECT_EQ(QvBuildingRender::turretDegreeToward(c.dx, c.dy, degrees), c.aims) << c.dx << "," << c.dy;
        EXPECT_NEAR(degrees, c.degrees, 0.001f) << c.dx << "," << c.dy;
    }
}

TEST(QvBuildingRenderAimTest, SectorIsTheNearestImageWithHalfWayToTheLower) {
    const struct {
        float degrees;
        int gap;
        size_t images;
        unsigned sector;
    } cases[] = {{22.5f, 45, 8, 0},  {22.6f, 45, 8, 1}, {350.0f, 45, 8, 0}, {360.0f, 45, 8, 0},
                 {100.0f, 45, 8, 2}, {100.0f, 0, 8, 0}, {100.0f, 45, 0, 0}};
    // 22.5 / 45 is exactly half and stays with image 0, while 22.6 goes to image 1. 350 / 45 is
    // about 7.8, which rounds to 8 and wraps round to image 0. A gap of 0 or an empty set of
    // images gives 0 instead of a division by zero.
    for (const auto& c : cases) {
        EXPECT_EQ(QvBuildingRender::turretSector(c.degrees, c.gap, c.images), c.sector)
            << c.degrees << " gap " << c.gap << " images " << c.images;
    }
}

TEST(QvBuildingRenderAimTest, TurnTakesTheShortWayRound) {
    // The arguments are from and to, and the result is signed. 190 - 0 is more than half a turn,
    // so it becomes 190 - 360 = -170; 10 - 350 = -340 becomes 20, across the zero mark.
    EXPECT_FLOAT_EQ(QvBuildingRender::turnDelta(0.0f, 190.0f), -170.0f);
    EXPECT_FLOAT_EQ(QvBuildingRender::turnDelta(190.0f, 0.0f), 170.0f);
    EXPECT_FLOAT_EQ(QvBuildingRender::turnDelta(350.0f, 10.0f), 20.0f);
}

TEST(QvBuildingRenderAimTest, ShotTargetTypeFollowsTheDefence) {
    const struct {
        int16_t btype, target;
        float radSplash;
        bool atTile;
        int type;
    } cases[] = {{160, -1, 0.0f, true, QvProjectileRender::kTargetTile},
                 {160, 7, 2.0f, false, QvProjectileRender::kTargetTracked},
                 {120, 7, 0.0f, true, QvProjectileRender::kTargetTracked},
                 {140, 7, 1.5f, true, QvProjectileRender::kTargetTile},
                 {140, 7, 1.5f, false, QvProjectileRender::kTargetPoint}};
    // The tile flag does not decide alone: 120 without splash tracks its unit although the flag is
    // set, while 140 with splash aims at the tile. Without the flag, 140 falls back to a point but
    // 160 tracks, even with a splash radius.
    for (const auto& c : cases) {
        EXPECT_EQ(QvBuildingRender::shotTargetType(c.btype, c.target, c.radSplash, c.atTile), c.type)
            << c.btype << " " << c.target;
    }
}

}  // namespace

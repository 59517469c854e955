// Tree operations, geometry and the troop drop search.

#include "world/render/QvRenderUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/EngAction.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngParticle.h"
#include "engine/nodes/EngSprite.h"
#include "world/map/QvTiledMap.h"
#include "world/testing/QvGeometryPrinters.h"
#include "world/testing/QvSceneTest.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// Builds a small tree that mixes a plain node, a label and sprites, with tag 7 on all three kinds.
// That lets one tree show the difference between operations on tagged nodes and operations on
// sprites, and a tag 7 sprite below the label shows that the walk goes past a matching node.
class QvRenderUtilTreeTest : public qvtest::SceneTest {
protected:
    void SetUp() override {
        qvtest::SceneTest::SetUp();
        // root(7) -> sprite(7) -> sprite(3); root -> label(7) -> sprite(7); root -> sprite(5)
        root = eng::Node::create();
        root->setTag(7);
        eng::Sprite* a = eng::Sprite::create();
        a->setTag(7);
        eng::Sprite* b = eng::Sprite::create();
        b->setTag(3);
        a->addChild(b);
        eng::LabelBMFont* label = eng::LabelBMFont::create();
        label->setTag(7);
        eng::Sprite* c = eng::Sprite::create();
        c->setTag(7);
        label->addChild(c);
        eng::Sprite* d = eng::Sprite::create();
        d->setTag(5);
        root->addChild(a);
        root->addChild(label);
        root->addChild(d);
        scene->addChild(root);
    }

    // Pre-order, one word per node: kind, tag, then what differs from a fresh node.
    std::string picture() const {
        std::string text;
        // Sprites are tested first because they would otherwise be able to pass as L, the letter
        // for other nodes with colour and opacity; N is for the rest. The marks follow in a fixed
        // order: h hidden, c coloured, a with the opacity, s scaled, f flipped on either axis, and
        // one * for each running action. A hidden sprite of tag 7 thus reads S7h. The function
        // refers to itself to go down the tree.
        std::function<void(eng::Node*)> draw = [&](eng::Node* node) {
            auto* sprite = dynamic_cast<eng::Sprite*>(node);
            auto* rgba = dynamic_cast<eng::RGBAProtocol*>(node);
            text += (text.empty() ? "" : " ") +
                    std::string(sprite ? "S"
                                : rgba ? "L"
                                       : "N") +
                    std::to_string(node->getTag());
            if (!node->isVisible()) text += "h";
            if (rgba && rgba->getColor() != eng::Color3B()) text += "c";
            if (rgba && rgba->getOpacity() != 255) text += "a" + std::to_string(rgba->getOpacity());
            if (node->getScale() != 1.0f) text += "s";
            if (sprite && (sprite->isFlipX() || sprite->isFlipY())) text += "f";
            for (unsigned i = 0; i < node->numberOfRunningActions(); ++i) text += "*";
            for (eng::Node* child : node->getChildren()) draw(child);
        };
        draw(root);
        return text;
    }

    eng::Node* root = nullptr;
};

TEST_F(QvRenderUtilTreeTest, OperationsReachTheTaggedNodesOrTheSpritesOfTheSubtree) {
    const eng::Color3B red(255, 0, 0);
    // Each expected text differs from the "nothing" row only where the operation should reach. In
    // the colour and flip rows the label L7 stays plain although its tag matches, while the
    // visible and run rows mark it too. The alpha row passes 0x180, of which 0x180 & 0xff = 0x80 =
    // 128 remains.
    const struct {
        const char* name;
        std::function<void(eng::Node*)> apply;
        const char* expected;
    } cases[] = {
        {"nothing", [](eng::Node*) {}, "N7 S7 S3 L7 S7 S5"},
        {"visible", [](eng::Node* r) { QvRenderUtil::setVisibleWithTag(r, 7, false); }, "N7h S7h S3 L7h S7h S5"},
        {"colour", [&](eng::Node* r) { QvRenderUtil::setColorWithTag(r, 7, red); }, "N7 S7c S3 L7 S7c S5"},
        {"scale", [](eng::Node* r) { QvRenderUtil::setScaleWithTag(r, 3, 2.0f); }, "N7 S7 S3s L7 S7 S5"},
        {"flip", [](eng::Node* r) { QvRenderUtil::setFlipWithTag(r, 7, true, false); }, "N7 S7f S3 L7 S7f S5"},
        {"run", [](eng::Node* r) { QvRenderUtil::runActionWithTag(r, 7, eng::DelayTime::create(5.0f)); },
         "N7* S7* S3 L7* S7* S5"},
        {"run and stop",
         [](eng::Node* r) {
             // The stop can only work if the copies carry tag 42 as the original does. The second
             // action goes to the node with tag 5, outside the stop's node tag, so its star has to
             // remain.
             eng::DelayTime* wait = eng::DelayTime::create(5.0f);
             wait->setTag(42);
             QvRenderUtil::runActionWithTag(r, 7, wait);
             QvRenderUtil::runActionWithTag(r, 5, eng::DelayTime::create(5.0f));
             QvRenderUtil::stopActionWithTag(r, 7, 42);
         },
         "N7 S7 S3 L7 S7 S5*"},
        {"sprites run",
         [](eng::Node* r) {
             // Two separate runs must leave two actions on each sprite and none on the plain node
             // or the label, whatever their tags.
             eng::DelayTime* wait = eng::DelayTime::create(5.0f);
             wait->setTag(42);
             QvRenderUtil::runActionWithType(r, wait);
             QvRenderUtil::runActionWithType(r, eng::DelayTime::create(5.0f));
         },
         "N7 S7** S3** L7 S7** S5**"},
        {"sprites stop",
         [](eng::Node* r) {
             eng::DelayTime* wait = eng::DelayTime::create(5.0f);
             wait->setTag(42);
             QvRenderUtil::runActionWithType(r, wait);
             QvRenderUtil::stopActionWithType(r, 42);
         },
         "N7 S7 S3 L7 S7 S5"},
        {"sprites colour", [&](eng::Node* r) { QvRenderUtil::setColor(r, red); }, "N7 S7c S3c L7 S7c S5c"},
        {"sprites alpha", [](eng::Node* r) { QvRenderUtil::setAlpha(r, 0x180); }, "N7 S7a128 S3a128 L7 S7a128 S5a128"},
        {"from a child", [](eng::Node* r) { QvRenderUtil::setVisibleWithTag(r->getChildren().front(), 3, false); },
         "N7 S7 S3h L7 S7 S5"},
        {"no node",
         [](eng::Node*) {
             // Neither a null root nor an object that is no node may change the tree or fail. The
             // delay action serves as the second kind, and the RefPtr holds it during the call.
             QvRenderUtil::setVisibleWithTag(nullptr, 7, false);
             eng::RefPtr<eng::Object> plain(eng::DelayTime::create(1.0f));
             QvRenderUtil::setColor(plain.get(), eng::Color3B(0, 0, 0));
         },
         "N7 S7 S3 L7 S7 S5"},
    };
    for (const auto& c : cases) {
        // The operations change the nodes, so each case gets a fresh tree; otherwise marks from
        // one row would show up in the next.
        SetUp();
        c.apply(root);
        EXPECT_EQ(picture(), c.expected) << c.name;
        TearDown();
    }
}

TEST_F(QvRenderUtilTreeTest, ParticleSystemsGetTheirPositionTypeFromTheirTag) {
    // The third tag matches neither constant, so that system has to keep the free type it was
    // created with.
    const struct {
        int tag;
        eng::ParticleSystem::PositionType type;
    } cases[] = {{3001, eng::ParticleSystem::kPositionTypeRelative},
                 {3002, eng::ParticleSystem::kPositionTypeGrouped},
                 {3003, eng::ParticleSystem::kPositionTypeFree}};
    std::vector<eng::ParticleSystem*> systems;
    for (const auto& c : cases) {
        eng::ParticleSystem* particles = eng::ParticleSystem::createWithTotalParticles(10);
        particles->setTag(c.tag);
        // The systems hang below the root's last child, so the call on the root has to go down two
        // levels to find them.
        root->getChildren().back()->addChild(particles);
        systems.push_back(particles);
    }
    QvRenderUtil::refineParticlePositionType(root);
    for (size_t i = 0; i < systems.size(); ++i) {
        EXPECT_EQ(systems[i]->getPositionType(), cases[i].type) << cases[i].tag;
    }
}

TEST(QvRenderUtilGeometryTest, VectorsAndFootprints) {
    // The anchor is the corner of greatest x and y, so anchor (10, 10) with size 3 by 3 covers 8
    // to 10 on both axes. From (20, 0), x drops to 10 and y rises to 8. A footprint of 1 by 1
    // leaves its anchor as the only answer, here (1, 1) from (0, 0).
    const struct {
        eng::Point tile, anchor;
        eng::Size size;
        eng::Point nearest;
    } cells[] = {
        {{5, 9}, {10, 10}, {3, 3}, {8, 9}},    // left of the footprint
        {{9, 9}, {10, 10}, {3, 3}, {9, 9}},    // inside
        {{20, 0}, {10, 10}, {3, 3}, {10, 8}},  // beyond the corner
        {{0, 0}, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(QvRenderUtil::getNearestAreaTileFromTile(c.tile, c.anchor, c.size), c.nearest)
            << c.tile.x << "," << c.tile.y;
    }

    // A zero vector is tried on either side and has to give 0. The pairs with 0.1 and 2.4 cover
    // both ends of the clamp, where acos would return NaN for a value just outside -1 to 1.
    const struct {
        eng::Point a, b;
        float degrees;
    } angles[] = {
        {{1, 0}, {0, 1}, 90.0f},
        {{1, 0}, {-1, 0}, 180.0f},
        {{0, 0}, {1, 0}, 0.0f},
        {{3, 4}, {0, 0}, 0.0f},
        {{0.1f, 2.4f}, {0.1f, 2.4f}, 0.0f},  // the cosine rounds to just above 1
        {{0.1f, 2.4f}, {-0.1f, -2.4f}, 180.0f},
    };
    for (const auto& c : angles) {
        const float degrees = QvRenderUtil::getDegree(c.a, c.b);
        EXPECT_FALSE(std::isnan(degrees)) << c.a.x << "," << c.a.y;
        EXPECT_NEAR(degrees, c.degrees, 1e-3f) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
    }

    // The float cosine of 90 degrees is not exactly 0, so the results are compared with a
    // tolerance. The sign of y tells the two directions apart.
    const eng::Point cw = QvRenderUtil::rotateCW(eng::Point(1, 0), 90.0f);
    EXPECT_NEAR(cw.x, 0.0f, 1e-6f);
    EXPECT_NEAR(cw.y, -1.0f, 1e-6f);
    const eng::Point ccw = QvRenderUtil::rotateCCW(eng::Point(1, 0), 90.0f);
    EXPECT_NEAR(ccw.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ccw.y, 1.0f, 1e-6f);

    eng::RefPtr<eng::AnimationManager> manager(eng::AnimationManager::create());
    eng::AnimationSequence loop;
    loop.name = "loop";
    manager->addSequence(loop);
    EXPECT_TRUE(QvRenderUtil::checkAnimation(manager.get(), "loop"));
    // A mere prefix of an existing name must not match.
    EXPECT_FALSE(QvRenderUtil::checkAnimation(manager.get(), "loo"));
    EXPECT_FALSE(QvRenderUtil::checkAnimation(manager.get(), nullptr));
    EXPECT_FALSE(QvRenderUtil::checkAnimation(nullptr, "loop"));
}

TEST(QvRenderUtilNoWorldTest, QueriesGiveNeutralAnswers) {
    // Starts as true so that the check below proves the call wrote false, and did not just leave
    // the value alone.
    bool found = true;
    EXPECT_EQ(QvRenderUtil::getNearestFreeAreaOnTile(eng::Point(4, 5), eng::Size(2, 2), &found), eng::Point(4, 5));
    EXPECT_FALSE(found);
    EXPECT_EQ(QvRenderUtil::getNearestBuildingOnTile(eng::Point(4, 5), 5), -1);
    EXPECT_EQ(QvRenderUtil::getScreenCenterTile(), eng::Point());
    EXPECT_EQ(QvRenderUtil::getPixelDistanceBetTilePos(eng::Point(1, 1), eng::Point(3, 3)), 0.0f);
    // A failed search must leave the output as it was, so the tile is given a recognisable value
    // first.
    QvTile out(1, 1);
    EXPECT_FALSE(QvRenderUtil::getTroopPlacablePos(QvTile(7, 5), 10, &out));
    EXPECT_EQ(out, QvTile(1, 1));
}

class QvRenderUtilWorldTest : public qvtest::WorldTest {
protected:
    // Tables again, with the select tolerance; then one marker per tile drawn '#'.
    void placeMarkers(int tolerance, const std::vector<std::string>& rows) {
        // The tolerance is read from the global table during the search, so the tables are loaded
        // with this case's value before the base is built.
        loadTables({qvtest::tableElement("building", qvtest::buildingRows()),
                    qvtest::tableElement("building_res", qvtest::buildingResRows()),
                    qvtest::tableElement(
                        "global", "[{\"type\":0,\"pixel_select_tolerance\":" + std::to_string(tolerance) + "}]")});
        std::vector<stPlaced> markers;
        // Each character stands for one building tile, with the row as y and the column as x.
        // Markers are numbered from 1 in reading order, so the ids stay unique.
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                if (rows[y][x] == '#') {
                    markers.push_back({static_cast<int>(markers.size() + 1), qvtest::kMarker, 1, static_cast<int>(x),
                                       static_cast<int>(y)});
                }
            }
        }
        loadBaseFrom(markers);
    }
    // Measures between the same world positions as the search does, so that tolerances can be
    // derived from the map instead of being written as fixed numbers.
    float distance(QvTile a, QvTile b) {
        const eng::Point pa = world()->getTiledMap()->getWorldCoordinateFromCharTile(a);
        const eng::Point pb = world()->getTiledMap()->getWorldCoordinateFromCharTile(b);
        return std::hypot(pa.x - pb.x, pa.y - pb.y);
    }
};

TEST_F(QvRenderUtilWorldTest, TheDropSearchTakesTheFirstPlaceableTileInReach) {
    restartWorld(qvtest::tileMapText(7, 5));
    const QvTile touch(7, 5);  // on building tile (3, 2)
    // Ring 1 starts (6, 4), (7, 4), (8, 4), (8, 5): the first two lie on (3, 2).
    const float far = distance(touch, QvTile(8, 4)), near = distance(touch, QvTile(8, 5));
    const float closest = distance(touch, QvTile(8, 6));  // straight below: no tile is nearer
    // The gap of more than 2 keeps the midpoint more than 1 above `near`. Cutting off its fraction
    // in the cast therefore still leaves it strictly between the two distances.
    ASSERT_LT(near + 2.0f, far);
    const int between = static_cast<int>((near + far) / 2.0f);
    ASSERT_LT(between, 127);

    // The tolerances serve directly as world distances, which fits a pixel density of 1. With the
    // marker on (3, 2), the half-size tiles (6, 4) and (7, 4) halve to that tile and are refused,
    // so (8, 4) on (4, 2) is the first hit. The middle tolerance rules (8, 4) out by distance and
    // leaves (8, 5). The last one is below the shortest distance, so placeable tiles exist but
    // none is in reach.
    const struct {
        const char* name;
        int tolerance;
        std::vector<std::string> base;
        bool found;
        QvTile tile;
    } cases[] = {
        {"all in reach is territory", 127, {"#######", "#######", "#######", "#######", "#######"}, false, {}},
        {"the first beyond the touched tile",
         127,
         {".......", ".......", "...#...", ".......", "......."},
         true,
         {8, 4}},
        {"one too far is skipped", between, {".......", ".......", "...#...", ".......", "......."}, true, {8, 5}},
        {"nothing in reach",
         static_cast<int>(closest) - 1,
         {".......", ".......", "...#...", ".......", "......."},
         false,
         {}},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps the markers of the case before out of the search.
        restartWorld(qvtest::tileMapText(7, 5));
        placeMarkers(c.tolerance, c.base);
        QvTile out(-1, -1);
        // Ten rings are more than the 14 by 10 grid has: around (7, 5), ring 8 spans x from -1 to
        // 15 and y from -3 to 13, so all its sides are outside.
        EXPECT_EQ(QvRenderUtil::getTroopPlacablePos(touch, 10, &out), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(out, c.tile) << c.name << " got " << int(out.x) << "," << int(out.y);
        }
    }
}

TEST_F(QvRenderUtilWorldTest, TheFreeAreaSearchPassesOnTheGridsAnswer) {
    bool found = false;
    // The requested tile is free itself, so the grid has to return it unchanged and report
    // success.
    const eng::Point free = QvRenderUtil::getNearestFreeAreaOnTile(eng::Point(20, 20), eng::Size(2, 2), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(free, eng::Point(20, 20));
    // Only the sign is checked, since the exact length depends on how the map projects its tiles.
    EXPECT_GT(QvRenderUtil::getPixelDistanceBetTilePos(eng::Point(1, 1), eng::Point(3, 3)), 0.0f);
    const eng::Point centre = QvRenderUtil::getScreenCenterTile();
    // The point (640, 400) is half of a window of 1280 by 800, so the expected value depends on
    // that window size.
    EXPECT_EQ(centre, world()->getTiledMap()->getTileCoordinate(eng::Point(640, 400)));
}

}  // namespace

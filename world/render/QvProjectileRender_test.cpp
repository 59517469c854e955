/*
 * Tests the flight by calling updateEffect with chosen time steps and comparing position, depth,
 * rotation and arrival with values worked out by hand. Bare shots without a parent cover timing,
 * arc and missing targets. Shots created through the effect manager, from layouts and tables
 * written during set-up, cover the turning path node, tracking and the hit. The landing spot on a
 * building is a static function and is tested without a world.
 */
#include "world/render/QvProjectileRender.h"

#include <gtest/gtest.h>

#include "engine/io/EngLayoutReader.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvCharacterRender.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// Shots made here have no parent, so arriving plays no hit effect or sound and the tests need no
// projectile table.
class QvProjectileRenderTest : public qvtest::WorldTest {
protected:
    // A shot at target type 0: it flies from `from` towards (0, 0).
    QvProjectileRender* shot(int flight, float lifetime, const eng::Point& from, float gravity = -100.0f) {
        QvProjectileRender* p = QvProjectileRender::create();
        p->setProjectileType(flight);
        p->setLifeTime(lifetime);
        p->setGravity(gravity);
        p->setPosition(from);
        return p;
    }
};

// A projectile of pid 4 read from its layout, with a "pathfollow" member, a
// hit effect and a hit sound, and a troop 1 hit 25 pixels above its feet.
class QvProjectileFlightTest : public QvProjectileRenderTest {
protected:
    void SetUp() override {
        QvProjectileRenderTest::SetUp();
        // The directory has to exist first: an ofstream does not create it, and the layouts would
        // silently not be written.
        std::filesystem::create_directories(assetRoot() + "Fx");
        std::ofstream(assetRoot() + "Fx/arrow.ccbi") << R"({"qvl": 1, "root": {"class": "QvProjectileRender",
            "children": [{"class": "Sprite", "member": "pathfollow", "frame": "arrow_01.png"}]}})";
        std::ofstream(assetRoot() + "Fx/hit.ccbi") << R"({"qvl": 1, "root": {"class": "QvEffect"}})";
        // The pid 4 row links the shot to its layout, hit effect and sound; the troop_res row
        // supplies the lift of 25 that _begin reads for tracked shots.
        loadTables({qvtest::tableElement("building", qvtest::buildingRows()),
                    qvtest::tableElement("troop", R"([{"ttype":1,"tlevel":1,"hp":45}])"),
                    qvtest::tableElement("troop_res", R"([{"ttype":1,"tlevel":1,"ccbi":"Troop/T1_L1.ccbi",)"
                                                      R"("proj_offset_atked":25}])"),
                    qvtest::tableElement("proj_res", R"([{"pid":4,"ccbi":"Fx/arrow.ccbi",)"
                                                     R"("ccbi_effect_destroy":"Fx/hit.ccbi","snd_hit":"snd_hit"}])")});
        loadBaseFrom({});
        world()->initWorld(QvWorldRender::kGameModeBattle);
        step(0.0f);
    }
    eng::Node* objects() { return world()->getLayer(QvWorldRender::kLayerObject); }
    // Returns null when the projectile could not be created, so callers assert on it before use.
    // The target type stays 0 unless the test sets it, which means a flight to (0, 0).
    QvProjectileRender* fly(int flight, float lifetime, const eng::Point& from) {
        QvProjectileRender* p = QvSharedInstanceManager::sharedInstance()->effectManager->createProjectile(4);
        if (p != nullptr) {
            p->setProjectileType(flight);
            p->setLifeTime(lifetime);
            p->setPosition(from);
            // The parent is needed for reordering by depth and for attaching the hit effect. The
            // 1000 is only a starting order, replaced once a step computes a new depth.
            objects()->addChild(p, 1000);
        }
        return p;
    }
};

TEST_F(QvProjectileRenderTest, ANewShotHasNoRowNoFlightAndTheDefaultArc) {
    QvProjectileRender* p = QvProjectileRender::create();
    EXPECT_EQ(p->getPID(), -1);
    EXPECT_FLOAT_EQ(p->getGravity(), -100.0f);
    EXPECT_EQ(p->getProjectileType(), 0);
    EXPECT_EQ(p->getTargetType(), 0);
    EXPECT_EQ(p->getTargetCharacter(), -1);
    EXPECT_EQ(p->getTargetBuilding(), -1);
    // No layout was read, so nothing has bound the path node.
    EXPECT_EQ(p->getPathNode(), nullptr);
}

// Along an arc the path node turns with the flight: climbing at first,
// falling at the end (degrees clockwise from straight up, over the last
// step of 0.1 s).
TEST_F(QvProjectileFlightTest, ThePathNodeTurnsAlongAnArc) {
    // The line covers 200 px in 2 s, so 10 px per step. The lift goes from 0 to -100 * 0.1 * (0.1
    // - 2) = 19, and atan(10 / 19) is 27.76 degrees. From 1.8 s to 1.9 s it drops from 36 to 19,
    // giving 180 - atan(10 / 17) = 149.53.
    const struct {
        float flown;  // before that step
        float rotation;
    } cases[] = {
        {0.0f, 27.7585f},   // 19 px up while 10 px right
        {1.8f, 149.5345f},  // 17 px down while 10 px right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flown);
        QvProjectileRender* p = fly(QvProjectileRender::kFlightArc, 2.0f, eng::Point(-200.0f, 0.0f));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getPathNode(), nullptr);
        // The case that starts at 0 skips this call, so its measured step is also the one that
        // runs _begin.
        if (c.flown > 0.0f) {
            EXPECT_TRUE(p->updateEffect(c.flown));
        }
        EXPECT_TRUE(p->updateEffect(0.1f));
        EXPECT_NEAR(p->getPathNode()->getRotation(), c.rotation, 1e-2f);
    }
}

// A shot at a unit follows the unit's view as it moves, lands 25 px above
// its feet, and its hit shows 1100 depth units in front, with its sound.
TEST_F(QvProjectileFlightTest, ATrackedShotFollowsItsUnitAndHitsInFrontOfIt) {
    QvSharedInstanceManager::sharedInstance()->soundSystem->init();
    eng::SimpleAudioEngine* audio = eng::SimpleAudioEngine::get();
    QvCharacter* unit = QvSharedInstanceManager::sharedInstance()->characterManager->addCharacter(1, 1, 20, 20, 0);
    ASSERT_NE(unit, nullptr);
    QvCharacterRender* target = world()->updateCharacter(unit);
    ASSERT_NE(target, nullptr);
    target->setPosition(eng::Point(300.0f, 200.0f));
    // The aim is (300, 200 + 25), so half the flight from (100, 75) ends at (200, 150).
    QvProjectileRender* p = fly(QvProjectileRender::kFlightStraight, 1.0f, eng::Point(100.0f, 75.0f));
    ASSERT_NE(p, nullptr);
    p->setTargetType(QvProjectileRender::kTargetTracked);
    p->setTargetCharacter(unit->getTID());
    p->setHeight(10.0f);

    EXPECT_TRUE(p->updateEffect(0.5f));
    EXPECT_EQ(p->getPosition(), eng::Point(200.0f, 150.0f));
    EXPECT_EQ(p->getDepth(), static_cast<int>(102400.0f - (150.0f - 10.0f) * 100.0f));
    // The depth must also have reached the parent's ordering, not just the shot's own field.
    EXPECT_EQ(p->getZOrder(), p->getDepth());
    target->setPosition(eng::Point(500.0f, 100.0f));  // the unit walks on
    EXPECT_TRUE(p->updateEffect(0.25f));
    // The line is drawn again from the original start to the new aim (500, 125), not from where
    // the shot was: three quarters of it gives (400, 112.5).
    EXPECT_EQ(p->getPosition(), eng::Point(100.0f + 400.0f * 0.75f, 75.0f + 50.0f * 0.75f));

    // Cleared so that the log holds just what the arrival plays.
    audio->clearCallLog();
    // A copy, because the arrival adds a child to this list; the hit effect is recognised as the
    // QvEffect that was not there before.
    const std::vector<eng::Node*> before = objects()->getChildren();
    // 0.75 + 0.5 passes the life time of 1 s and is capped, so the shot lands exactly on its aim.
    EXPECT_FALSE(p->updateEffect(0.5f));
    EXPECT_EQ(p->getPosition(), eng::Point(500.0f, 125.0f));
    QvEffect* hit = nullptr;
    for (eng::Node* child : objects()->getChildren()) {
        if (std::find(before.begin(), before.end(), child) == before.end()) hit = dynamic_cast<QvEffect*>(child);
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getPosition(), eng::Point(500.0f, 125.0f));
    // 102400 - 11500 = 90900 is the shot's own depth at arrival; the extra 1100 applies to tracked
    // targets only.
    EXPECT_EQ(hit->getZOrder(), static_cast<int>(102400.0f - (125.0f - 10.0f) * 100.0f) + 1100);
    ASSERT_EQ(audio->getCallLog().size(), 1u);
    // rfind from position 0 is a prefix test, so whatever the log adds after the call does not
    // matter.
    EXPECT_EQ(audio->getCallLog()[0].rfind("playEffect(snd_hit, false)", 0), 0u) << audio->getCallLog()[0];
}

// The first step is half of 0.5 s and so covers half the way; 0.45 s is still short of the end, so
// the second step also returns true.
TEST_F(QvProjectileRenderTest, StraightShotArrivesAfterExactlyItsFlightTime) {
    QvProjectileRender* p = shot(QvProjectileRender::kFlightStraight, 0.5f, eng::Point(100.0f, 40.0f));
    EXPECT_TRUE(p->updateEffect(0.25f));
    EXPECT_FLOAT_EQ(p->getPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(p->getPosition().y, 20.0f);
    EXPECT_TRUE(p->updateEffect(0.2f));
    EXPECT_FALSE(p->updateEffect(0.3f));  // overshoots: capped at 0.5 s
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.5f);
    EXPECT_FLOAT_EQ(p->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(p->getPosition().y, 0.0f);
}

TEST_F(QvProjectileRenderTest, ArcLiftsTheShotByGravityTimesTTimesTMinusLifetime) {
    const struct {
        float gravity, lifetime, at, lift;
    } cases[] = {{-120.0f, 1.0f, 0.5f, 30.0f}, {-100.0f, 2.0f, 1.0f, 100.0f}, {-100.0f, 2.0f, 0.5f, 75.0f}};
    // Start and target are both (0, 0), so y is the lift alone: -120 * 0.5 * (0.5 - 1) = 30, and
    // -100 * 0.5 * (0.5 - 2) = 75.
    for (const auto& c : cases) {
        QvProjectileRender* p = shot(QvProjectileRender::kFlightArc, c.lifetime, eng::Point(0.0f, 0.0f), c.gravity);
        EXPECT_TRUE(p->updateEffect(c.at));
        EXPECT_FLOAT_EQ(p->getPosition().y, c.lift) << c.gravity << " " << c.at;
        // Adding a whole life time overshoots from any of these points; the cap sets t to the life
        // time, where the lift is 0 again.
        EXPECT_FALSE(p->updateEffect(c.lifetime));
        EXPECT_FLOAT_EQ(p->getPosition().y, 0.0f);
    }
}

TEST_F(QvProjectileRenderTest, ThePathNodeFacesTheWayOfTheFlight) {
    // The rotation follows the movement, not the start: from (100, -100) the shot goes left and
    // up, 45 degrees off vertical, so 360 - 45 = 315.
    const struct {
        float x, y;  // the start; every shot flies to (0, 0)
        float rotation;
    } cases[] = {{0.0f, -100.0f, 0.0f},
                 {-100.0f, 0.0f, 90.0f},
                 {0.0f, 100.0f, 180.0f},
                 {100.0f, 0.0f, 270.0f},
                 {100.0f, -100.0f, 315.0f}};
    for (const auto& c : cases) {
        eng::RefPtr<eng::LayoutReader> reader(
            eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
        // The layout gives the node a rotation of 45, which no case expects, so a step that left
        // the node alone would fail every case.
        auto* p = dynamic_cast<QvProjectileRender*>(reader->readNodeGraphFromString(
            R"({"qvl": 1, "root": {"class": "QvProjectileRender", "children": [
                {"class": "Sprite", "member": "pathfollow", "rotation": 45}]}})",
            eng::Size(1280, 800)));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getPathNode(), nullptr);
        p->setProjectileType(QvProjectileRender::kFlightStraight);
        p->setLifeTime(1.0f);
        p->setPosition(eng::Point(c.x, c.y));
        EXPECT_TRUE(p->updateEffect(0.5f));
        EXPECT_NEAR(p->getPathNode()->getRotation(), c.rotation, 0.01f) << c.x << "," << c.y;
    }
}

// A flight type that is neither straight nor arc keeps the position, but time still runs: 0.3 s is
// under way, and the second step reaches the cap of 0.5 s.
TEST_F(QvProjectileRenderTest, ShotOfTypeZeroStaysAndStillArrives) {
    QvProjectileRender* p = shot(0, 0.5f, eng::Point(5.0f, 7.0f));
    EXPECT_TRUE(p->updateEffect(0.3f));
    EXPECT_FALSE(p->updateEffect(0.3f));
    EXPECT_FLOAT_EQ(p->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(p->getPosition().y, 7.0f);
}

TEST_F(QvProjectileRenderTest, TargetGoneBeforeTheStartEndsTheFlightAtOnce) {
    // The tile type is left out because its lookup in _begin does not end the flight.
    const int types[] = {QvProjectileRender::kTargetPoint, QvProjectileRender::kTargetTracked,
                         QvProjectileRender::kTargetBuilding};
    for (int type : types) {
        QvProjectileRender* p = shot(QvProjectileRender::kFlightStraight, 0.5f, eng::Point(5.0f, 7.0f));
        p->setTargetType(type);
        // Both ids are set for every type; each type looks up only its own.
        p->setTargetCharacter(42);
        p->setTargetBuilding(42);
        EXPECT_FALSE(p->updateEffect(0.1f)) << type;
        // _begin fails before any time is added, so the elapsed time stays 0 and the shot does not
        // move.
        EXPECT_FLOAT_EQ(p->getElapsed(), 0.0f) << type;
        EXPECT_FLOAT_EQ(p->getPosition().x, 5.0f) << type;
    }
}

// Around a centre x of 10 a building 3 wide is hit at 10 - 2.01, 10 - 0.51
// or 10 + 0.99, truncated; a size of 0 hits the centre.
TEST(QvProjectileRenderSpotTest, ShotsSpreadOverTheBuildingsBody) {
    // Draw 5 wraps to 2 for size 3 and lands like draw 2: 10 + 3 - 2.01 = 10.99, truncated to 10.
    // Size 2 with draw 1 gives 10 + 1.5 - 1.34 = 10.16, also 10.
    const struct {
        int size;
        long draw;
        int x;
    } cases[] = {{3, 0, 7}, {3, 1, 9}, {3, 2, 10}, {3, 5, 10}, {2, 1, 10}, {0, 7, 10}};
    for (const auto& c : cases) {
        const QvTile spot = QvProjectileRender::buildingSpot(10.0f, 20.0f, c.size, c.size, c.draw, c.draw);
        EXPECT_EQ(spot.x, c.x) << c.size << " " << c.draw;
    }
}

}  // namespace

#include "world/render/QvProjectileRender.h"

#include <gtest/gtest.h>

#include "world/testing/QvWorldTestSupport.h"

namespace {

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
    for (const auto& c : cases) {
        QvProjectileRender* p = shot(QvProjectileRender::kFlightArc, c.lifetime, eng::Point(0.0f, 0.0f), c.gravity);
        EXPECT_TRUE(p->updateEffect(c.at));
        EXPECT_FLOAT_EQ(p->getPosition().y, c.lift) << c.gravity << " " << c.at;
        EXPECT_FALSE(p->updateEffect(c.lifetime));
        EXPECT_FLOAT_EQ(p->getPosition().y, 0.0f);
    }
}

TEST_F(QvProjectileRenderTest, ShotOfTypeZeroStaysAndStillArrives) {
    QvProjectileRender* p = shot(0, 0.5f, eng::Point(5.0f, 7.0f));
    EXPECT_TRUE(p->updateEffect(0.3f));
    EXPECT_FALSE(p->updateEffect(0.3f));
    EXPECT_FLOAT_EQ(p->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(p->getPosition().y, 7.0f);
}

TEST_F(QvProjectileRenderTest, TargetGoneBeforeTheStartEndsTheFlightAtOnce) {
    const int types[] = {QvProjectileRender::kTargetPoint, QvProjectileRender::kTargetTracked,
                         QvProjectileRender::kTargetBuilding};
    for (int type : types) {
        QvProjectileRender* p = shot(QvProjectileRender::kFlightStraight, 0.5f, eng::Point(5.0f, 7.0f));
        p->setTargetType(type);
        p->setTargetCharacter(42);
        p->setTargetBuilding(42);
        EXPECT_FALSE(p->updateEffect(0.1f)) << type;
        EXPECT_FLOAT_EQ(p->getElapsed(), 0.0f) << type;
        EXPECT_FLOAT_EQ(p->getPosition().x, 5.0f) << type;
    }
}

// Around a centre x of 10 a building 3 wide is hit at 10 - 2.01, 10 - 0.51
// or 10 + 0.99, truncated; a size of 0 hits the centre.
TEST(QvProjectileRenderSpotTest, ShotsSpreadOverTheBuildingsBody) {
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

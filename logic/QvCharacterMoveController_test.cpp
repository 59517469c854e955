#include "QvCharacterMoveController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "QvCharacter.h"
#include "QvCharacterManager.h"
#include "QvCharacterWorld.h"
#include "QvIBuilding.h"
#include "QvUtil.h"
#include "QvVelkLogic.h"

namespace {

constexpr int kAttacker = QvCharacterManager::DEPLOY_ATTACKER;
constexpr int kDefender = 0;

std::string str(QvTile t) { return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")"; }

std::vector<QvTile> row(int y, int x0, int x1) {
    std::vector<QvTile> tiles;
    for (int x = x0; x <= x1; ++x) {
        tiles.emplace_back(static_cast<int8_t>(x), static_cast<int8_t>(y));
    }
    return tiles;
}

// A unit without AI, put into the moving state, as a move state would.
QvCharacter* walker(QvCharacterWorld& world, int8_t ttype, QvTile at, int flags = kAttacker) {
    QvCharacter* c = world.manager().addCharacter(ttype, 1, at.x, at.y, flags);
    if (c) {
        c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
        c->setState(ECharacterState::MOVING);
    }
    return c;
}

void tick() { QvVelkLogic::getInstance()->update(QvVelkLogic::kTick); }

}  // namespace

TEST(QvCharacterMoveController, WalksTheRouteOneTickAtATime) {
    QvCharacterWorld world;
    world.troop(1, 1, 2.5f);  // a quarter tile per tick
    ASSERT_TRUE(world.load());
    world.carve(row(5, 5, 15));
    QvCharacter* unit = walker(world, 1, {5, 5});
    ASSERT_NE(nullptr, unit);
    QvCharacterMoveController* move = unit->getMoveController();

    EXPECT_EQ(QvTile(10, 5), unit->moveTo({10, 5}, false, nullptr, false));
    EXPECT_TRUE(unit->getMoving());
    EXPECT_EQ(QvTile(5, 5), move->getTickPos().from);
    EXPECT_EQ(QvTile(6, 5), move->getTickPos().to);
    EXPECT_EQ(4u, move->getRoute().tiles.size());

    struct {
        int tick;
        QvTile tile, from, to;
        size_t route;
    } expected[] = {
        {1, {5, 5}, {5, 5}, {6, 5}, 4},  {2, {5, 5}, {5, 5}, {6, 5}, 4},    {3, {6, 5}, {5, 5}, {6, 5}, 4},
        {4, {6, 5}, {6, 5}, {7, 5}, 3},  {8, {7, 5}, {7, 5}, {8, 5}, 2},    {16, {9, 5}, {9, 5}, {10, 5}, 0},
        {19, {10, 5}, {9, 5}, {10, 5}, 0}, {20, {10, 5}, {10, 5}, {10, 5}, 0},
    };
    int done = 0;
    for (const auto& e : expected) {
        while (done < e.tick) {
            tick();
            ++done;
        }
        const QvCharacterPos pos = unit->getCharacterPos();
        EXPECT_EQ(e.tile, unit->getTilePos()) << "tick " << e.tick;
        EXPECT_EQ(e.from, pos.from) << "tick " << e.tick;
        EXPECT_EQ(e.to, pos.to) << "tick " << e.tick;
        EXPECT_EQ(e.route, move->getRoute().tiles.size()) << "tick " << e.tick;
        EXPECT_EQ(e.tick < 20, unit->getMoving()) << "tick " << e.tick;
    }
    tick();
    EXPECT_EQ(QvTile(10, 5), unit->getTilePos());
}

TEST(QvCharacterMoveController, EachStepOfALongTickIsMeasuredByItsOwnLength) {
    QvCharacterWorld world;
    world.troop(1, 1, 25.0f);  // 2.5 tiles per tick
    ASSERT_TRUE(world.load());
    world.carve({{5, 5}, {6, 5}, {7, 6}, {8, 7}, {9, 7}});
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({9, 7}, false, nullptr, false);
    tick();
    // 1.0 straight, then 1.414 diagonal, leaves 0.086 on the next diagonal.
    const QvCharacterPos pos = unit->getCharacterPos();
    EXPECT_EQ(QvTile(7, 6), pos.from);
    EXPECT_EQ(QvTile(8, 7), pos.to);
    EXPECT_NEAR(2.5f - 1.0f - 1.414f, pos.progress, 1e-5f);
    ASSERT_EQ(1u, unit->getMoveController()->getRoute().tiles.size());
    EXPECT_EQ(QvTile(9, 7), unit->getMoveController()->getRoute().tiles[0]);
}

TEST(QvCharacterMoveController, RouteToTheTileBeingSteppedToIsEmpty) {
    QvCharacterWorld world;
    world.troop(1, 1, 5.0f);
    ASSERT_TRUE(world.load());
    world.carve(row(5, 5, 12));
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({8, 5}, false, nullptr, false);
    tick();  // half-way to (6, 5)
    unit->setMoving(false);
    int16_t wall = 7;
    EXPECT_EQ(QvTile(5, 5), unit->moveTo({6, 5}, false, &wall, false));
    EXPECT_FALSE(unit->getMoving());
    EXPECT_EQ(-1, wall);
    EXPECT_TRUE(unit->getMoveController()->getRoute().tiles.empty());
    // The step under way is finished and the unit stops there.
    tick();
    tick();
    EXPECT_EQ(QvTile(6, 5), unit->getCharacterPos().from);
    EXPECT_EQ(QvTile(6, 5), unit->getCharacterPos().to);
}

TEST(QvCharacterMoveController, DefendersCountWallsFlatWhateverTheyAskFor) {
    QvCharacterWorld world;
    world.troop(1, 1);
    ASSERT_TRUE(world.load());
    for (int y = 0; y < 40; ++y) {
        world.paint({20, static_cast<int8_t>(y)}, 40);
    }
    const QvTile goal(30, 10);
    struct {
        const char* name;
        int flags;
        bool wallsBlock;
        bool reaches;
    } cases[] = {
        {"attacker, walls block", kAttacker, true, false},
        {"attacker, walls cost", kAttacker, false, true},
        {"defender, walls block asked", kDefender, true, true},
    };
    for (const auto& c : cases) {
        QvCharacter* unit = walker(world, 1, {10, 10}, c.flags);
        QvTile end;
        unit->getMoveController()->findPath(goal, false, c.wallsBlock, nullptr, &end, false);
        EXPECT_EQ(c.reaches, end == goal) << c.name << ": ends at " << str(end);
        world.manager().removeCharacter(unit->getTID());
    }
}

TEST(QvCharacterMoveController, StaysPutOutsideTheMovingState) {
    QvCharacterWorld world;
    world.troop(1, 1, 5.0f);
    ASSERT_TRUE(world.load());
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({15, 5}, false, nullptr, false);
    unit->setState(ECharacterState::ATTACKING);
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    EXPECT_EQ(QvTile(5, 5), unit->getTilePos());
    EXPECT_EQ(0.0f, unit->getCharacterPos().progress);
    unit->setState(ECharacterState::MOVING);
    tick();
    EXPECT_EQ(0.5f, unit->getCharacterPos().progress);
}

TEST(QvCharacterMoveController, FramesBetweenTicksShowTheUnitAheadWithoutChangingTheTick) {
    QvCharacterWorld world;
    world.troop(1, 1, 2.0f);
    ASSERT_TRUE(world.load());
    world.carve(row(5, 5, 15));
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({12, 5}, false, nullptr, false);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->update(0.1f);
    const QvCharacterPos atTick = unit->getMoveController()->getTickPos();
    EXPECT_EQ(atTick, unit->getCharacterPos());

    logic->update(0.05f);
    EXPECT_EQ(atTick, unit->getMoveController()->getTickPos());
    EXPECT_NEAR(atTick.progress + 0.1f, unit->getCharacterPos().progress, 1e-6f);

    // The next tick replaces the view by the tick position.
    logic->update(0.05f);
    EXPECT_EQ(unit->getMoveController()->getTickPos(), unit->getCharacterPos());
    EXPECT_NEAR(atTick.progress + 0.2f, unit->getCharacterPos().progress, 1e-6f);
}

TEST(QvCharacterMoveController, PositionGivenByOthersIsTakenOver) {
    QvCharacterWorld world;
    world.troop(1, 1, 5.0f);
    ASSERT_TRUE(world.load());
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({15, 5}, false, nullptr, false);
    tick();
    unit->setTilePos({20, 20});  // knocked away
    EXPECT_EQ(QvTile(20, 25), unit->moveTo({20, 25}, false, nullptr, false));
    EXPECT_EQ(QvTile(20, 20), unit->getMoveController()->getTickPos().from);
    EXPECT_EQ(QvTile(20, 21), unit->getMoveController()->getTickPos().to);
    tick();
    EXPECT_EQ(QvTile(20, 20), unit->getCharacterPos().from);
    EXPECT_EQ(0.5f, unit->getCharacterPos().progress);
}

TEST(QvCharacterMoveController, FollowingReplansOnEveryTenthTick) {
    QvCharacterWorld world;
    world.troop(1, 1, 1.0f);
    world.troop(2, 1, 3.0f);
    ASSERT_TRUE(world.load());
    QvCharacter* follower = walker(world, 1, {5, 5});
    QvCharacter* leader = walker(world, 2, {30, 2});
    leader->moveTo({30, 38}, false, nullptr, false);
    follower->setFollowTarget(leader->getTID());
    const QvCharacterMoveController* move = follower->getMoveController();

    QvTile lastReplanTile(-1, -1);
    for (int k = 1; k <= 33; ++k) {
        tick();
        const bool replan = (k - 1) % 10 == 0;
        if (replan) {
            lastReplanTile = leader->getTilePos();
            EXPECT_EQ(0.0f, move->getReplanTimer()) << "tick " << k;
        }
        EXPECT_EQ(lastReplanTile, move->getRoute().endTile) << "tick " << k;
    }
    EXPECT_NE(QvTile(30, 2), lastReplanTile);

    // The same tid again changes nothing; a new one re-plans at the next tick.
    follower->setFollowTarget(leader->getTID());
    EXPECT_GT(move->getReplanTimer(), 0.0f);
    follower->setFollowTarget(-1);
    follower->setFollowTarget(leader->getTID());
    EXPECT_EQ(-1.0f, move->getReplanTimer());
    tick();
    EXPECT_EQ(leader->getTilePos(), move->getRoute().endTile);
}

TEST(QvCharacterMoveController, FollowingAFallenUnitKeepsTheRoute) {
    QvCharacterWorld world;
    world.troop(1, 1, 1.0f);
    world.troop(2, 1, 3.0f);
    ASSERT_TRUE(world.load());
    QvCharacter* follower = walker(world, 1, {5, 5});
    QvCharacter* leader = walker(world, 2, {30, 2});
    leader->moveTo({30, 38}, false, nullptr, false);
    follower->setFollowTarget(leader->getTID());
    tick();
    follower->setMoveSpeed(0.0f);
    world.manager().removeCharacter(leader->getTID());
    for (int k = 2; k <= 10; ++k) {
        tick();
    }
    const std::vector<QvTile> before = follower->getMoveController()->getRoute().tiles;
    tick();  // the re-plan finds nobody
    EXPECT_EQ(0.0f, follower->getMoveController()->getReplanTimer());
    EXPECT_EQ(before, follower->getMoveController()->getRoute().tiles);
}

TEST(QvCharacterMoveController, RefinedRouteEndsAtTheFirstTileInRangeAndKeepsOne) {
    for (float range : {3.0f, 60.0f}) {
        QvCharacterWorld world;
        world.troop(1, 1).rng_max = range;
        world.buildingRow(10, 1, 3);
        ASSERT_TRUE(world.load());
        const QvIBuilding* hall = world.addBuilding(7, 10, 1, {10, 10});
        QvCharacter* unit = walker(world, 1, {2, 18});
        unit->moveTo({15, 18}, false, nullptr, false);
        const std::vector<QvTile> planned = unit->getMoveController()->getRoute().tiles;
        ASSERT_GT(planned.size(), 3u);

        unit->refinePath(7);
        const std::vector<QvTile>& route = unit->getMoveController()->getRoute().tiles;
        ASSERT_FALSE(route.empty()) << range;
        auto inRange = [&](QvTile t) {
            return QvUtil::canAttack(QvPoint(t.x, t.y), hall->getCharTileCenter(), 0, static_cast<int8_t>(range),
                                     3, false, nullptr, nullptr) == 0;
        };
        EXPECT_TRUE(std::equal(route.begin(), route.end(), planned.begin())) << range;
        EXPECT_EQ(route.back(), unit->getMoveController()->getRoute().endTile);
        if (range > 50.0f) {
            EXPECT_EQ(1u, route.size());
        } else {
            ASSERT_GE(route.size(), 2u);
            EXPECT_TRUE(inRange(route.back()));
            EXPECT_FALSE(inRange(route[route.size() - 2]));
            EXPECT_LT(route.size(), planned.size());
        }
    }
}

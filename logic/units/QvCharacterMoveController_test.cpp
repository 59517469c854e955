#include "logic/units/QvCharacterMoveController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvSpellManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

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

// A walker of the given speed at (5, 5) on a row carved open from x 5 to 15;
// null when the world does not load.
QvCharacter* rowWalker(QvCharacterWorld& world, float speed) {
    world.troop(1, 1, speed);
    if (!world.load()) {
        return nullptr;
    }
    world.carve(row(5, 5, 15));
    return walker(world, 1, {5, 5});
}

void tick() { QvVelkLogic::getInstance()->update(QvVelkLogic::kTick); }

}  // namespace

TEST(QvCharacterMoveController, WalksTheRouteOneTickAtATime) {
    QvCharacterWorld world;
    QvCharacter* unit = rowWalker(world, 2.5f);  // a quarter tile per tick
    ASSERT_NE(nullptr, unit);
    QvCharacterMoveController* move = unit->getMoveController();

    EXPECT_EQ(QvTile(10, 5), unit->moveTo({10, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false));
    EXPECT_TRUE(unit->getMoving());
    EXPECT_EQ(QvTile(5, 5), move->getTickPos().from);
    EXPECT_EQ(QvTile(6, 5), move->getTickPos().to);
    EXPECT_EQ(4u, move->getRoute().tiles.size());

    struct {
        int tick;
        QvTile tile, from, to;
        size_t route;
    } expected[] = {
        {1, {5, 5}, {5, 5}, {6, 5}, 4},    {2, {5, 5}, {5, 5}, {6, 5}, 4},     {3, {6, 5}, {5, 5}, {6, 5}, 4},
        {4, {6, 5}, {6, 5}, {7, 5}, 3},    {8, {7, 5}, {7, 5}, {8, 5}, 2},     {16, {9, 5}, {9, 5}, {10, 5}, 0},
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

TEST(QvCharacterMoveController, AnyTableSpeedEndsTheWalkAtTheRoutesEnd) {
    for (float speed : {1e6f, 1e30f, std::numeric_limits<float>::max()}) {
        QvCharacterWorld world;
        QvCharacter* unit = rowWalker(world, speed);
        ASSERT_NE(nullptr, unit);
        unit->moveTo({10, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        tick();
        EXPECT_EQ(QvTile(10, 5), unit->getTilePos()) << speed;
        EXPECT_FALSE(unit->getMoving()) << speed;
    }
}

TEST(QvCharacterMoveController, EachStepOfALongTickIsMeasuredByItsOwnLength) {
    QvCharacterWorld world;
    world.troop(1, 1, 25.0f);  // 2.5 tiles per tick
    ASSERT_TRUE(world.load());
    world.carve({{5, 5}, {6, 5}, {7, 6}, {8, 7}, {9, 7}});
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({9, 7}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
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
    unit->moveTo({8, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    tick();  // half-way to (6, 5)
    unit->setMoving(false);
    int16_t wall = 7;
    EXPECT_EQ(QvTile(5, 5), unit->moveTo({6, 5}, /*stopAtWall=*/false, &wall, /*flatWalls=*/false));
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
        unit->getMoveController()->findPath(goal, /*stopAtWall=*/false, c.wallsBlock, nullptr, &end,
                                            /*flatWalls=*/false);
        EXPECT_EQ(c.reaches, end == goal) << c.name << ": ends at " << str(end);
        world.manager().removeCharacter(unit->getTID());
    }
}

TEST(QvCharacterMoveController, StaysPutOutsideTheMovingState) {
    QvCharacterWorld world;
    world.troop(1, 1, 5.0f);
    ASSERT_TRUE(world.load());
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({15, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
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
    QvCharacter* unit = rowWalker(world, 2.0f);
    ASSERT_NE(nullptr, unit);
    unit->moveTo({12, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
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

// A frame slice's view is the one of that moment, whatever changes before
// anybody looks at the unit.
TEST(QvCharacterMoveController, AViewIsTheOneOfItsFrameWhateverFollows) {
    const struct {
        const char* name;
        std::function<void(QvCharacter*)> after;
    } cases[] = {
        {"nothing", [](QvCharacter*) {}},
        {"a new route",
         [](QvCharacter* c) {
             c->moveTo({5, 12}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
         }},
        {"a speed buff", [](QvCharacter* c) { c->setModBuff(EBuffType::MOVE_SPEED, 10.0f); }},
        {"another state", [](QvCharacter* c) { c->setState(ECharacterState::IDLE); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QvCharacterWorld world;
        world.troop(1, 1, 5.0f);  // half a tile per tick
        ASSERT_TRUE(world.load());
        std::vector<QvTile> open = row(5, 5, 15);
        for (int y = 6; y <= 12; ++y) {
            open.emplace_back(int8_t{5}, static_cast<int8_t>(y));
        }
        world.carve(open);
        QvCharacter* unit = walker(world, 1, {5, 5});
        unit->moveTo({12, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        logic->update(0.1f);
        logic->update(0.1f);
        const QvCharacterPos atTick = unit->getMoveController()->getTickPos();
        ASSERT_EQ(QvCharacterPos({6, 5}, {7, 5}, 0.0f), atTick);

        logic->update(0.05f);  // half a tick: a quarter of a tile ahead
        k.after(unit);
        EXPECT_EQ(QvCharacterPos({6, 5}, {7, 5}, 0.25f), unit->getCharacterPos());
        EXPECT_EQ(QvTile(6, 5), unit->getTilePos());
    }
}

// The area searches see a unit where its view shows it.
TEST(QvCharacterMoveController, SearchesFindAUnitAtItsView) {
    QvCharacterWorld world;
    QvCharacter* unit = rowWalker(world, 4.0f);
    ASSERT_NE(nullptr, unit);
    unit->moveTo({12, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->update(0.1f);
    ASSERT_EQ(QvTile(5, 5), unit->getMoveController()->getTickPos().from);
    logic->update(0.07f);  // past the middle of the step: on the next tile
    const QvCharacterManager& manager = world.manager();
    for (int i = 0; i < 2; ++i) {  // the list, then the index
        std::vector<QvCharacter*> found;
        EXPECT_EQ(
            1, manager.findCharacters({6.0f, 5.0f}, 0, 1,
                                      QvCharacterManager::FILTER_ATTACKER | QvCharacterManager::FILTER_GROUND, found));
    }
    EXPECT_EQ(QvTile(6, 5), unit->getTilePos());
}

TEST(QvCharacterMoveController, PositionGivenByOthersIsTakenOver) {
    QvCharacterWorld world;
    world.troop(1, 1, 5.0f);
    ASSERT_TRUE(world.load());
    QvCharacter* unit = walker(world, 1, {5, 5});
    unit->moveTo({15, 5}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    tick();
    unit->setTilePos({20, 20});  // knocked away
    EXPECT_EQ(QvTile(20, 25), unit->moveTo({20, 25}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false));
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
    leader->moveTo({30, 38}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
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
    leader->moveTo({30, 38}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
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
        unit->moveTo({15, 18}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        const std::vector<QvTile> planned = unit->getMoveController()->getRoute().tiles;
        ASSERT_GT(planned.size(), 3u);

        unit->refinePath(7);
        const std::vector<QvTile>& route = unit->getMoveController()->getRoute().tiles;
        ASSERT_FALSE(route.empty()) << range;
        auto inRange = [&](QvTile t) {
            return QvUtil::canAttack(QvPoint(t.x, t.y), hall->getCharTileCenter(), 0, static_cast<int8_t>(range), 3,
                                     false, nullptr, nullptr) == 0;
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

// A range no int holds reads as no range, as every other range reader takes it.
TEST(QvCharacterMoveController, RefiningWithAnOutOfRangeTableRangeKeepsTheRoute) {
    for (float range : {1e30f, -3.0e38f}) {
        QvCharacterWorld world;
        world.troop(1, 1).rng_min = range;
        world.troop(1, 1).rng_max = range;
        world.buildingRow(10, 1, 3);
        ASSERT_TRUE(world.load());
        world.addBuilding(7, 10, 1, {10, 10});
        QvCharacter* unit = walker(world, 1, {2, 18});
        unit->moveTo({15, 18}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        const std::vector<QvTile> planned = unit->getMoveController()->getRoute().tiles;
        ASSERT_GT(planned.size(), 3u);
        unit->refinePath(7);
        EXPECT_FALSE(unit->getMoveController()->getRoute().tiles.empty()) << range;
    }
}

namespace {

// A unit's place to the last bit: its tile, its step and the progress on it.
std::string where(const QvCharacter& c) {
    const QvCharacterPos pos = c.getCharacterPos();
    uint32_t bits = 0;
    std::memcpy(&bits, &pos.progress, sizeof bits);
    std::ostringstream out;
    out << "tile " << str(c.getTilePos()) << " step " << str(pos.from) << "->" << str(pos.to) << " progress 0x"
        << std::hex << bits << std::dec;
    return out.str();
}

// Writes down every unit's place, as one step of a tick that runs before the
// units' own turns sees it, for the first ticks ticks.
class Sight {
public:
    Sight(const char* step, std::vector<std::string>& seen, int ticks) : _step(step), _seen(seen), _ticks(ticks) {}
    void look() {
        if (++_tick > _ticks) {
            return;
        }
        for (const auto& entry : QvVelkLogic::getInstance()->getCharacterManager()->getCharacters()) {
            _seen.push_back(std::string(_step) + " tick " + std::to_string(_tick) + " unit " +
                            std::to_string(entry.first) + " " + where(*entry.second));
        }
    }

private:
    const char* _step;
    std::vector<std::string>& _seen;
    int _ticks;
    int _tick = 0;
};

// Looks where the units are when a delayed hit lands: a scheduler entry due
// every tick, as a hit delayed by whole ticks fires.
class HitWatcher : public QvIScheduleHandler {
public:
    HitWatcher(std::vector<std::string>& seen, int ticks) : _sight("hit", seen, ticks) {
        registerSchedule(QvVelkLogic::kTick, true);
    }
    void _onTimer(float, int) override { _sight.look(); }

private:
    Sight _sight;
};

// Looks where the units are when the spells take their tick.
class SpellWatcher : public QvSpellManager {
public:
    SpellWatcher(std::vector<std::string>& seen, int ticks) : _sight("spell", seen, ticks) {}
    void update() override {
        _sight.look();
        QvSpellManager::update();
    }

private:
    Sight _sight;
};

// Stands in for a unit's AI: on every tick it writes down the unit's
// tick-level state, then acts as its script says for that tick.
class ScriptAI : public QvICharacterController {
public:
    using Script = std::function<void(QvCharacter&, int)>;

    ScriptAI(QvCharacter* character, std::vector<std::string>& log, Script script)
        : QvICharacterController(character, false), _log(log), _script(std::move(script)) {}

    void updateOnTick(float) override {
        ++_tick;
        _log.push_back(_snapshot());
        _script(*_character, _tick);
    }
    int ticks() const { return _tick; }

private:
    std::string _snapshot() const {
        const QvCharacter& c = *_character;
        std::ostringstream out;
        out << "tick " << _tick << " unit " << c.getTID() << " state " << int(c.getState()) << " moving "
            << c.getMoving() << " " << where(c) << " route";
        for (QvTile t : c.getMoveController()->getRoute().tiles) {
            out << ' ' << str(t);
        }
        return out.str();
    }

    std::vector<std::string>& _log;
    Script _script;
    int _tick = 0;
};

constexpr int kScriptTicks = 150;
constexpr int16_t kHallBid = 3;

// Seven units walking, re-routing, following, stopping, speeding up and
// shortening a route on a base with a block, a wall line and a town hall,
// driven with the given frame times. Returns, up to kScriptTicks, every
// unit's state at every tick in the order the ticks wrote them, and where
// each tick's delayed hits and spells saw the units.
struct stPlayed {
    std::vector<std::string> ticks;
    std::vector<std::string> seen;
};

stPlayed playScript(const std::vector<float>& frames) {
    QvCharacterWorld world;
    world.troop(1, 1, 1.7f).rng_max = 2.0f;
    world.troop(3, 1, 0.9f);
    world.troop(4, 1, 1.3f);
    world.troop(6, 1, 2.3f).isflying = 1;
    world.troop(7, 1, 13.7f);
    world.troop(8, 1, 5.0f);
    world.buildingRow(10, 1, 3);
    EXPECT_TRUE(world.load());
    world.addBuilding(kHallBid, 10, 1, {16, 5});
    for (int y = 10; y <= 25; ++y) {
        for (int x = 14; x <= 18; ++x) {
            world.paint({static_cast<int8_t>(x), static_cast<int8_t>(y)}, 127);
        }
    }
    for (int y = 0; y <= 30; ++y) {
        world.paint({25, static_cast<int8_t>(y)}, 40);
    }

    std::vector<std::string> log;
    std::vector<ScriptAI*> scripts;
    auto add = [&](int8_t ttype, QvTile at, int flags, ScriptAI::Script script) {
        QvCharacter* c = walker(world, ttype, at, flags);
        EXPECT_NE(nullptr, c);
        auto* ai = new ScriptAI(c, log, std::move(script));
        c->setController(QvICharacterController::CONTROLLER_AI, ai);
        scripts.push_back(ai);
        return c->getTID();
    };
    const int16_t runner = add(1, {2, 2}, kAttacker, [](QvCharacter& c, int k) {
        if (k == 1) c.moveTo({36, 36}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        if (k == 37) c.moveTo({2, 36}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        if (k == 60) c.setState(ECharacterState::ATTACKING);
        if (k == 70) {
            c.setState(ECharacterState::MOVING);
            c.moveTo({36, 2}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        }
    });
    add(6, {2, 30}, kAttacker, [](QvCharacter& c, int k) {
        if (k == 1) c.moveTo({37, 3}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    });
    add(3, {10, 38}, kDefender, [runner](QvCharacter& c, int k) {
        if (k == 3) c.setFollowTarget(runner);
    });
    add(4, {5, 20}, kAttacker, [](QvCharacter& c, int k) {
        if (k == 1) c.moveTo({35, 20}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        if (k == 10) c.setModBuff(EBuffID::BERSERK, EBuffType::MOVE_SPEED, 25, 0.75f);
    });
    add(7, {1, 1}, kAttacker, [](QvCharacter& c, int k) {
        if (k == 2) c.moveTo({38, 38}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        if (k == 50) c.moveTo({1, 38}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    });
    // Half a tile per tick: steps end exactly on tick boundaries.
    add(8, {2, 38}, kAttacker, [](QvCharacter& c, int k) {
        if (k == 1) c.moveTo({38, 38}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    });
    add(1, {36, 20}, kAttacker, [](QvCharacter& c, int k) {
        if (k == 2) {
            c.moveTo({30, 9}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
            c.refinePath(kHallBid);
        }
    });

    stPlayed played;
    HitWatcher hits(played.seen, kScriptTicks);
    SpellWatcher spells(played.seen, kScriptTicks);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvSpellManager* ownSpells = logic->getSpellManager();
    logic->setSpellManager(&spells);
    world.run(frames, 20 * kScriptTicks, [&] { return scripts[0]->ticks() < kScriptTicks; });
    logic->setSpellManager(ownSpells);

    const size_t wanted = scripts.size() * kScriptTicks;
    EXPECT_GE(log.size(), wanted);
    log.resize(std::min(log.size(), wanted));
    played.ticks = std::move(log);
    return played;
}

// The first line where a run differs from the reference, or "".
std::string firstDifference(const std::vector<std::string>& reference, const std::vector<std::string>& run) {
    if (reference.size() != run.size()) {
        return std::to_string(run.size()) + " lines where 0.1 s frames give " + std::to_string(reference.size());
    }
    const auto diverged = std::mismatch(reference.begin(), reference.end(), run.begin());
    if (diverged.first == reference.end()) {
        return "";
    }
    return "\n  " + *diverged.second + "\nwhere 0.1 s frames give\n  " + *diverged.first;
}

}  // namespace

TEST(QvFrameSlicing, SameTicksWhateverTheFrameTimes) {
    const stPlayed reference = playScript({0.1f});
    ASSERT_EQ(7u * kScriptTicks, reference.ticks.size());
    // The script moves every unit: far more distinct states than units.
    EXPECT_GT(std::set<std::string>(reference.ticks.begin(), reference.ticks.end()).size(), 6u * kScriptTicks);
    // The hits and the spells of every tick looked at all seven units.
    ASSERT_EQ(2u * 7u * kScriptTicks, reference.seen.size());

    const struct {
        const char* name;
        std::vector<float> frames;
    } runs[] = {
        {"60 fps", {1.0f / 60.0f}},
        {"30 fps", {1.0f / 30.0f}},
        {"irregular", {0.013f, 0.047f, 0.1f, 0.0071f, 0.25f, 0.033f, 0.31f, 0.002f, 0.0666f, 0.12f}},
        // Slices before a tick that often add up to a hair under 0.1 s.
        {"uneven", {0.005f, 0.097f, 0.022f}},
    };
    for (const auto& run : runs) {
        const stPlayed played = playScript(run.frames);
        EXPECT_EQ("", firstDifference(reference.ticks, played.ticks)) << run.name << " frames, the units' ticks";
        EXPECT_EQ("", firstDifference(reference.seen, played.seen)) << run.name << " frames, the hits and spells";
    }
}

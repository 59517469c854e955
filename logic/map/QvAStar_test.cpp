#include "logic/map/QvAStar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvAsciiBase.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvLogicTest.h"

namespace {

struct stSearch {
    bool found;
    stPath path;
};

stSearch search(QvAsciiMap& m, EWallCost::e wallCost = EWallCost::STORED, bool ignoreTerrain = false,
                float maxCost = 0.0f, int maxIterations = 0) {
    QvAStar astar(&m.map());
    stSearch s;
    s.found = astar.findPath(m.start(), m.goal(), maxCost, maxIterations, wallCost, false, ignoreTerrain, &s.path);
    return s;
}

}  // namespace

TEST(QvAStar, StartOnGoalGivesTheStartTileAlone) {
    QvAsciiMap m({"...", ".S.", "..."});
    QvAStar astar(&m.map());
    stPath path;
    EXPECT_TRUE(astar.findPath(m.start(), m.start(), 0.0f, 0, EWallCost::STORED, false, false, &path));
    ASSERT_EQ(1u, path.tiles.size());
    EXPECT_EQ(m.start(), path.tiles[0]);
    EXPECT_EQ(m.start(), path.endTile);
    EXPECT_EQ(0.0f, path.cost);
    EXPECT_EQ(-1, path.wallBid);
}

TEST(QvAStar, RoutesRoundBuildings) {
    QvAsciiMap m({"..........", ".S..#.....", "....#..G..", "....#.....", "....#.....", ".........."});
    const stSearch s = search(m);
    ASSERT_TRUE(s.found) << m.draw(s.path);
    EXPECT_EQ("", qvCheckRoute(m.map(), s.path, m.start(), EWallCost::STORED, false)) << m.draw(s.path);
    EXPECT_EQ(m.goal(), s.path.endTile);
    EXPECT_EQ(m.goal(), s.path.tiles.back());
    // Over the top of the building. The weighted heuristic and the heap's tie
    // rule make the first step go down; the route is pinned because replays
    // depend on it.
    EXPECT_EQ(
        "....*.....\n"
        ".S.*#*....\n"
        "..*.#.*G..\n"
        "....#.....\n"
        "....#.....\n"
        "..........\n",
        m.draw(s.path));
}

TEST(QvAStar, DiagonalStepBetweenTwoBlockedTilesIsAllowed) {
    QvAsciiMap m({"S#", "#G"});
    const stSearch s = search(m);
    ASSERT_TRUE(s.found);
    ASSERT_EQ(2u, s.path.tiles.size());
    EXPECT_FLOAT_EQ(1.414f, s.path.cost);
}

// A wall line of stored cost 5 with no gap: kind 0 pays the stored cost,
// kind 1 a flat 10, kind 2 cannot cross at all.
TEST(QvAStar, WallKindsDecideTheCrossing) {
    QvAsciiMap m({"...5...", "S..5..G", "...5..."});
    const struct {
        EWallCost::e kind;
        bool found;
        float cost;
    } cases[] = {
        {EWallCost::STORED, true, 6.0f + 5.0f},
        {EWallCost::FLAT, true, 6.0f + 10.0f},
        {EWallCost::BLOCKED, false, 0.0f},
    };
    for (const auto& c : cases) {
        const stSearch s = search(m, c.kind);
        EXPECT_EQ(c.found, s.found) << "kind " << c.kind << "\n" << m.draw(s.path);
        EXPECT_EQ("", qvCheckRoute(m.map(), s.path, m.start(), c.kind, false)) << "kind " << c.kind;
        if (c.found) {
            EXPECT_FLOAT_EQ(c.cost, s.path.cost) << "kind " << c.kind << "\n" << m.draw(s.path);
        } else {
            EXPECT_LT(s.path.endTile.x, 3) << "partial route stays on the start side";
        }
    }
}

// An expensive wall is passed through a gap; a cheap one is walked through.
TEST(QvAStar, WallCostAgainstDetour) {
    const std::vector<std::string> picture = {
        "....X....", "....X....", "S...X...G", "....X....", "....X....", ".........",
    };
    for (const char cost : {'1', '9'}) {
        std::vector<std::string> rows = picture;
        for (std::string& row : rows) {
            for (char& c : row) {
                if (c == 'X') {
                    c = cost;
                }
            }
        }
        QvAsciiMap m(rows);
        const stSearch s = search(m);
        ASSERT_TRUE(s.found) << m.draw(s.path);
        EXPECT_EQ("", qvCheckRoute(m.map(), s.path, m.start(), EWallCost::STORED, false));
        bool crossesWall = false;
        for (const QvTile& t : s.path.tiles) {
            crossesWall = crossesWall || m.map().getCost(t, EWallCost::STORED) > 0;
        }
        EXPECT_EQ(cost == '1', crossesWall) << "wall cost " << cost << "\n" << m.draw(s.path);
    }
}

TEST(QvAStar, EnclosedGoalGivesPartialRoute) {
    QvAsciiMap m({"..........", ".S....###.", "......#G#.", "......###.", ".........."});
    const stSearch s = search(m);
    EXPECT_FALSE(s.found);
    EXPECT_EQ("", qvCheckRoute(m.map(), s.path, m.start(), EWallCost::STORED, false)) << m.draw(s.path);
    // Every reachable tile was closed; the route leads to the closed node of
    // smallest f, beside the enclosure.
    EXPECT_EQ(QvTile(5, 2), s.path.endTile) << m.draw(s.path);
}

TEST(QvAStar, BlockedGoalIsNeverEnteredByGroundUnits) {
    QvAsciiMap m({"S.#", "..."});
    const QvTile blocked(2, 0);
    QvAStar astar(&m.map());
    stPath path;
    EXPECT_FALSE(astar.findPath(m.start(), blocked, 0.0f, 0, EWallCost::STORED, false, false, &path));
    EXPECT_TRUE(astar.findPath(m.start(), blocked, 0.0f, 0, EWallCost::STORED, false, true, &path));
    EXPECT_FLOAT_EQ(2.0f, path.cost);
}

TEST(QvAStar, FlyingUnitsIgnoreTerrain) {
    QvAsciiMap m({"S###9###G"});
    const stSearch s = search(m, EWallCost::STORED, true);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(9u, s.path.tiles.size());
    EXPECT_FLOAT_EQ(8.0f, s.path.cost);
    EXPECT_EQ("", qvCheckRoute(m.map(), s.path, m.start(), EWallCost::STORED, true));
}

TEST(QvAStar, CostLimitKeepsOutEvenTheGoal) {
    QvAsciiMap m({"SG.", "..."});
    EXPECT_TRUE(search(m, EWallCost::STORED, false, 1.0f).found);
    const stSearch s = search(m, EWallCost::STORED, false, 0.5f);
    EXPECT_FALSE(s.found);
    ASSERT_EQ(1u, s.path.tiles.size());
    EXPECT_EQ(m.start(), s.path.endTile);
}

TEST(QvAStar, IterationLimit) {
    QvAsciiMap m({"S.........", "..........", ".........G"});
    const struct {
        int maxIterations;
        bool found;
        int recorded;
    } cases[] = {
        {0, true, 0},  {-3, true, 0},  {1, false, 2},  // one expansion, then the counter passes the limit
        {2, false, 3}, {200, true, 9},  // the goal is made on the ninth expansion and ends the search unpopped
    };
    for (const auto& c : cases) {
        const stSearch s = search(m, EWallCost::STORED, false, 0.0f, c.maxIterations);
        EXPECT_EQ(c.found, s.found) << "limit " << c.maxIterations;
        EXPECT_EQ(c.recorded, s.path.iterations) << "limit " << c.maxIterations;
        EXPECT_EQ("", qvCheckRoute(m.map(), s.path, m.start(), EWallCost::STORED, false));
    }
    // After one expansion the route leads to the most promising neighbour.
    const stSearch one = search(m, EWallCost::STORED, false, 0.0f, 1);
    EXPECT_EQ(QvTile(1, 1), one.path.endTile);
}

TEST(QvAStar, MapBorderCountsAsBlocked) {
    QvAsciiMap m({"S#G"});
    const stSearch s = search(m);
    EXPECT_FALSE(s.found);
    EXPECT_EQ(m.start(), s.path.endTile);
}

// Searches run one after another on one path finder must not see each other.
TEST(QvAStar, ReusedFinderGivesTheSameRoutes) {
    QvAsciiMap m({"S.....#.........", "......#...###...", "..3...#...#G#...", "..3.......#.#...", "..3333....#.....",
                  "................"});
    QvAStar fresh(&m.map());
    stPath expected;
    const bool expectedFound = fresh.findPath(m.start(), m.goal(), 0.0f, 0, EWallCost::STORED, false, false, &expected);
    ASSERT_TRUE(expectedFound) << m.draw(expected);

    QvAStar reused(&m.map());
    stPath scratch;
    reused.findPath(m.goal(), m.start(), 0.0f, 5, EWallCost::FLAT, false, false, &scratch);
    reused.findPath(m.start(), QvTile(12, 2), 0.0f, 0, EWallCost::BLOCKED, false, false, &scratch);
    for (int round = 0; round < 3; ++round) {
        stPath path;
        EXPECT_EQ(expectedFound, reused.findPath(m.start(), m.goal(), 0.0f, 0, EWallCost::STORED, false, false, &path));
        EXPECT_EQ(expected.tiles, path.tiles) << m.draw(path);
        EXPECT_EQ(expected.cost, path.cost);
    }
}

TEST(QvAStar, StartOutsideTheMapFindsNothing) {
    QvAsciiMap m({"S.G"});
    QvAStar astar(&m.map());
    stPath path;
    path.tiles.push_back(QvTile(1, 1));
    EXPECT_FALSE(astar.findPath(QvTile(-1, 0), m.goal(), 0.0f, 0, EWallCost::STORED, false, false, &path));
    EXPECT_TRUE(path.tiles.empty());
    QvAStar none(nullptr);
    EXPECT_FALSE(none.findPath(QvTile(0, 0), QvTile(1, 0), 0.0f, 0, EWallCost::STORED, false, false, &path));
}

TEST(QvHeuristic, IsOctile) {
    EXPECT_FLOAT_EQ(0.0f, QvHeuristic::GetDistance(QvTile(3, 3), QvTile(3, 3)));
    EXPECT_FLOAT_EQ(2.0f + 1.414f, QvHeuristic::GetDistance(QvTile(0, 0), QvTile(3, 1)));
    EXPECT_FLOAT_EQ(3.0f * 1.414f, QvHeuristic::GetDistance(QvTile(5, 0), QvTile(2, 3)));
}

// Two wall lines across the whole base: the route crosses both; with the stop
// it ends in front of the one nearer to the start and names that wall.
class QvAStarOnABase : public QvLogicTest {};

TEST_F(QvAStarOnABase, StopsInFrontOfTheFirstWall) {
    QvTestTables tables;
    tables.global().path_cost_wall = 20;
    tables.building(EBuildingType::WALL, 1).hp = 300;
    {
        QvAsciiBase base({"..W..W..", "..W..W..", "..W..W.."}, {{'W', EBuildingType::WALL, 1}}, tables);
        const QvWalkableMap& map = *base.map().getWalkableMap();
        QvAStar& astar = *base.map().getPathFinder();
        const QvTile from(1, 2);
        const QvTile to(14, 3);

        stPath full;
        ASSERT_TRUE(astar.findPath(from, to, 0.0f, 0, EWallCost::STORED, false, false, &full));
        EXPECT_EQ(-1, full.wallBid);
        size_t firstWall = 0;
        while (firstWall < full.tiles.size() && map.getBID(full.tiles[firstWall]) < 0) {
            ++firstWall;
        }
        ASSERT_LT(firstWall, full.tiles.size()) << base.drawWalkable(&full);
        ASSERT_GT(firstWall, 0u);

        stPath stopped;
        EXPECT_TRUE(astar.findPath(from, to, 0.0f, 0, EWallCost::STORED, true, false, &stopped));
        EXPECT_EQ(std::vector<QvTile>(full.tiles.begin(), full.tiles.begin() + firstWall), stopped.tiles)
            << base.drawWalkable(&stopped);
        EXPECT_EQ(map.getBID(full.tiles[firstWall]), stopped.wallBid);
        EXPECT_EQ(stopped.tiles.back(), stopped.endTile);
        EXPECT_LT(stopped.endTile.x, 4);
        EXPECT_EQ("", qvCheckRoute(map, stopped, from, EWallCost::STORED, false));

        // Walls that block give no route across; flat walls cost 10 a tile.
        stPath blocked;
        EXPECT_FALSE(astar.findPath(from, to, 0.0f, 0, EWallCost::BLOCKED, false, false, &blocked));
        EXPECT_LT(blocked.endTile.x, 4);
        stPath flat;
        EXPECT_TRUE(astar.findPath(from, to, 0.0f, 0, EWallCost::FLAT, false, false, &flat));
        EXPECT_EQ("", qvCheckRoute(map, flat, from, EWallCost::FLAT, false)) << base.drawWalkable(&flat);
    }
}

// A longer route with many ties in f; the heap's tie rule decides each of
// them, so any change to it shows here.
TEST(QvAStar, PinnedRouteWithTies) {
    QvAsciiMap m({"S...............", ".....#..........", "..3..#...2222...", "..3..#......2...", "..3.....##..2...",
                  "..3333..##..2...", "............2..G", "................"});
    for (const EWallCost::e kind : {EWallCost::STORED, EWallCost::FLAT}) {
        const stSearch s = search(m, kind);
        ASSERT_TRUE(s.found);
        EXPECT_NEAR(18.312f, s.path.cost, 1e-3f);
        EXPECT_EQ(
            "S...............\n"
            ".**..#..........\n"
            "..3*.#...2222...\n"
            "..3.*#......2...\n"
            "..3..*..##..2...\n"
            "..3333*.##..2...\n"
            ".......*****2**G\n"
            "............*...\n",
            m.draw(s.path))
            << "kind " << kind;
    }
}

namespace {

// Whether a ground unit can walk from one tile to another at all.
bool reachable(const QvWalkableMap& map, QvTile from, QvTile to, EWallCost::e kind) {
    if (from == to) {
        return true;
    }
    const int w = map.getWidth();
    const int h = map.getHeight();
    std::vector<char> seen(static_cast<size_t>(w * h), 0);
    std::vector<QvTile> todo{from};
    seen[from.x + from.y * w] = 1;
    while (!todo.empty()) {
        const QvTile t = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QvTile n(static_cast<int8_t>(t.x + dx), static_cast<int8_t>(t.y + dy));
                if (!map.isInside(n) || seen[n.x + n.y * w] || map.getCost(n, kind) == QvWalkableMap::kBlocked) {
                    continue;
                }
                if (n == to) {
                    return true;
                }
                seen[n.x + n.y * w] = 1;
                todo.push_back(n);
            }
        }
    }
    return false;
}

// A seeded picture: the percentages of blocked tiles and of walls (cost 1 to
// 9), the rest free.
std::vector<std::string> randomRows(std::mt19937& rng, int w, int h, unsigned blocked, unsigned walls) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (std::string& row : rows) {
        for (char& c : row) {
            const unsigned r = rng() % 100;
            c = r < blocked ? '#' : r < blocked + walls ? static_cast<char>('1' + rng() % 9) : '.';
        }
    }
    return rows;
}

}  // namespace

// Seeded random maps: without limits a route is found exactly when the goal
// can be reached, and every route (found or partial) is a valid walk whose
// cost is what its steps add up to.
TEST(QvAStar, RandomMapsAgainstReachability) {
    std::mt19937 rng(20261226u);
    for (int round = 0; round < 60; ++round) {
        const int w = 4 + static_cast<int>(rng() % 30);
        const int h = 4 + static_cast<int>(rng() % 20);
        QvAsciiMap m(randomRows(rng, w, h, 22, 10));
        QvAStar astar(&m.map());
        for (int query = 0; query < 5; ++query) {
            const QvTile from(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
            const QvTile to(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
            for (const EWallCost::e kind : {EWallCost::STORED, EWallCost::FLAT, EWallCost::BLOCKED}) {
                stPath path;
                const bool found = astar.findPath(from, to, 0.0f, 0, kind, false, false, &path);
                const std::string where = "round " + std::to_string(round) + " query " + std::to_string(query) +
                                          " kind " + std::to_string(kind) + "\n" + m.draw(path);
                EXPECT_EQ(reachable(m.map(), from, to, kind), found) << where;
                EXPECT_EQ("", qvCheckRoute(m.map(), path, from, kind, false)) << where;
                if (found) {
                    EXPECT_EQ(to, path.endTile) << where;
                }
            }
        }
    }
}

// A path finder kept across many cost changes brings its grids up to date
// tile by tile (or whole, when the map's list of changes no longer tells);
// each answer must be what a path finder made afresh on the same map gives.
TEST(QvAStar, KeptFinderAgainstFreshOneAcrossCostChanges) {
    std::mt19937 rng(20261229u);
    const int w = 40;
    const int h = 30;
    QvAsciiMap m(randomRows(rng, w, h, 15, 15));
    QvAStar kept(&m.map());
    auto randomTile = [&]() { return QvTile(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h)); };
    for (int round = 0; round < 80; ++round) {
        // Mostly a few tiles, as walls fall or take damage; now and then more
        // than the map's list of changes holds.
        const int changes = round % 20 == 19 ? 5000 : static_cast<int>(rng() % 12);
        for (int i = 0; i < changes; ++i) {
            const unsigned r = rng() % 100;
            const int8_t cost = r < 30   ? int8_t{0}
                                : r < 50 ? QvWalkableMap::kBlocked
                                : r < 53 ? static_cast<int8_t>(-1 - static_cast<int>(rng() % 3))
                                         : static_cast<int8_t>(1 + rng() % 40);
            QvAsciiMap::paint(m.map(), randomTile(), cost);
        }
        QvAStar fresh(&m.map());
        for (int query = 0; query < 6; ++query) {
            const QvTile from = randomTile();
            const QvTile to = randomTile();
            for (const EWallCost::e kind : {EWallCost::STORED, EWallCost::FLAT, EWallCost::BLOCKED}) {
                for (const bool ignoreTerrain : {false, true}) {
                    const std::string where = "round " + std::to_string(round) + " query " + std::to_string(query) +
                                              " kind " + std::to_string(kind);
                    stPath a;
                    stPath b;
                    EXPECT_EQ(fresh.findPath(from, to, 0.0f, 0, kind, false, ignoreTerrain, &b),
                              kept.findPath(from, to, 0.0f, 0, kind, false, ignoreTerrain, &a))
                        << where;
                    EXPECT_EQ(b.tiles, a.tiles) << where;
                    EXPECT_EQ(b.cost, a.cost) << where;
                    EXPECT_EQ(fresh.leastCost(from, to, kind, ignoreTerrain),
                              kept.leastCost(from, to, kind, ignoreTerrain))
                        << where;
                }
            }
        }
    }
}

// A closed ring of walls round the goal: the search makes for it rather than
// widening over every tile outside the ring, the least cost counts the ring,
// and a kept finder stays in step with a fresh one as the ring is breached
// far from the first route (outside every tile it read) and mended.
TEST(QvAStar, ClosedRingRoundTheGoal) {
    QvWalkableMap map(48, 40);
    auto paintRing = [&map](int8_t cost) {
        for (int y = 10; y <= 32; ++y) {
            for (int x = 14; x <= 38; ++x) {
                if (x == 14 || x == 38 || y == 10 || y == 32) {
                    QvAsciiMap::paint(map, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), cost);
                }
            }
        }
    };
    paintRing(30);
    const QvTile from(0, 5);
    const QvTile to(26, 21);
    const QvTile gap(26, 32);
    QvAStar kept(&map);
    auto inStep = [&](const std::string& when) {
        QvAStar fresh(&map);
        stPath a;
        stPath b;
        EXPECT_TRUE(kept.findPath(from, to, 0.0f, 0, EWallCost::STORED, false, false, &a)) << when;
        EXPECT_TRUE(fresh.findPath(from, to, 0.0f, 0, EWallCost::STORED, false, false, &b)) << when;
        EXPECT_EQ(b.tiles, a.tiles) << when;
        EXPECT_EQ(b.cost, a.cost) << when;
        EXPECT_EQ(fresh.leastCost(from, to, EWallCost::STORED, false),
                  kept.leastCost(from, to, EWallCost::STORED, false))
            << when;
        return a;
    };

    stPath route;
    ASSERT_TRUE(kept.findPath(from, to, 0.0f, 100000, EWallCost::STORED, false, false, &route));
    EXPECT_LT(route.iterations, 2 * static_cast<int>(route.tiles.size())) << route.iterations << " expanded";
    EXPECT_GE(route.cost, 30.0f);
    const float least = kept.leastCost(from, to, EWallCost::STORED, false);
    EXPECT_GT(least, QvHeuristic::GetDistance(from, to) + 29.0f);
    EXPECT_LE(least, route.cost);
    // Flat walls cost 10 each; walls that block leave the goal out of reach.
    EXPECT_GT(kept.leastCost(from, to, EWallCost::FLAT, false), QvHeuristic::GetDistance(from, to) + 9.0f);
    EXPECT_FALSE(kept.findPath(from, to, 0.0f, 0, EWallCost::BLOCKED, false, false, &route));

    EXPECT_GE(inStep("closed").cost, 30.0f);
    QvAsciiMap::paint(map, gap, 0);
    const stPath breached = inStep("breached");
    EXPECT_LT(breached.cost, 30.0f + QvHeuristic::GetDistance(from, to));
    EXPECT_NE(std::find(breached.tiles.begin(), breached.tiles.end(), gap), breached.tiles.end());
    EXPECT_LT(kept.leastCost(from, to, EWallCost::STORED, false), QvHeuristic::GetDistance(from, to) + 1.0f);
    QvAsciiMap::paint(map, gap, 30);
    EXPECT_GE(inStep("mended").cost, 30.0f);
}

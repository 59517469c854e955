// The path finder against a yardstick of its own: a plain Dijkstra search
// over the same costs gives the least route cost, which no route found can
// undercut and which the search with heuristic weight 1 reaches on these
// maps for every question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "logic/map/QvAStar.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvDijkstra.h"

namespace {

std::string tilesOf(const stPath& p) {
    std::string s;
    for (const QvTile& t : p.tiles) {
        s += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
    }
    return s;
}

// Free ground, blocked tiles and walls of every cost, scattered so that
// routes have to bend, squeeze and choose between a wall and a detour.
std::unique_ptr<QvWalkableMap> scatteredMap(std::mt19937& rng, int w, int h) {
    auto map = std::make_unique<QvWalkableMap>(static_cast<int8_t>(w), static_cast<int8_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned roll = rng() % 100;
            int8_t cost = 0;
            if (roll < 22) {
                cost = QvWalkableMap::kBlocked;
            } else if (roll < 30) {
                cost = static_cast<int8_t>(1 + rng() % 60);
            }
            QvAsciiMap::paint(*map, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), cost);
        }
    }
    return map;
}

}  // namespace

TEST(QvAStarOptimal, NeverCheaperThanTheLeastCostAndEqualToItAtWeightOne) {
    std::mt19937 rng(0xd1325u);
    int reached = 0;
    int missed = 0;
    int detours = 0;
    for (int round = 0; round < 60; ++round) {
        const int w = 6 + static_cast<int>(rng() % 50);
        const int h = 6 + static_cast<int>(rng() % 50);
        const std::unique_ptr<QvWalkableMap> map = scatteredMap(rng, w, h);
        QvAStar astar(map.get());
        for (int query = 0; query < 20; ++query) {
            const QvTile from(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
            const QvTile to(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
            const auto kind = static_cast<EWallCost::e>(rng() % 3);
            const bool ignoreTerrain = rng() % 10 == 0;
            const double least = qvLeastRouteCost(*map, from, to, kind, ignoreTerrain);
            for (float weight : {1.0f, QvAStar::kDefaultHeuristicWeight}) {
                astar.setHeuristicWeight(weight);
                stPath path;
                const bool found = astar.findPath(from, to, 0.0f, 0, kind, false, ignoreTerrain, &path);
                const std::string where = "round " + std::to_string(round) + " query " + std::to_string(query) +
                                          " weight " + std::to_string(weight) + " kind " + std::to_string(kind) +
                                          " route " + tilesOf(path);
                ASSERT_EQ(least >= 0.0, found) << where;
                if (!found) {
                    continue;
                }
                ASSERT_EQ("", qvCheckRoute(*map, path, from, kind, ignoreTerrain)) << where;
                ASSERT_EQ(to, path.endTile) << where;
                const double slack = 1e-4 * std::max(1.0, least);
                EXPECT_GE(path.cost, least - slack) << where;
                const bool cheapest = path.cost <= least + slack;
                if (weight == 1.0f) {
                    ++reached;
                    missed += cheapest ? 0 : 1;
                } else if (!cheapest) {
                    ++detours;
                }
            }
        }
    }
    // Most questions have an answer; at weight 1 all of them are the
    // cheapest, while the default weight trades cheapness for speed.
    EXPECT_GT(reached, 400);
    EXPECT_EQ(0, missed) << missed << " of " << reached << " routes at weight 1 not the cheapest";
    EXPECT_GT(detours, 0);
}

// Small corridors whose best route is worked out by hand.
TEST(QvAStarOptimal, CorridorRoutesAreTheHandComputedOnes) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        EWallCost::e kind;
        std::string tiles;
        float cost;
    } cases[] = {
        {"straight", {"#######", "#S...G#", "#######"}, EWallCost::STORED, "(1,1)(2,1)(3,1)(4,1)(5,1)", 4.0f},
        {"diagonal squeeze",
         {"######", "#S####", "##.###", "###.G#", "######"},
         EWallCost::STORED,
         "(1,1)(2,2)(3,3)(4,3)",
         1.414f + 1.414f + 1.0f},
        // Through the wall: 6 steps and its cost 1; round it: 6 + 2 x 1.414.
        {"cheap wall",
         {"#########", "#S..1..G#", "#.#####.#", "#.......#", "#########"},
         EWallCost::STORED,
         "(1,1)(2,1)(3,1)(4,1)(5,1)(6,1)(7,1)",
         7.0f},
        {"wall at a flat 10",
         {"#########", "#S..1..G#", "#.#####.#", "#.......#", "#########"},
         EWallCost::FLAT,
         "(1,1)(1,2)(2,3)(3,3)(4,3)(5,3)(6,3)(7,2)(7,1)",
         6.0f + 2.0f * 1.414f},
        {"walls blocked",
         {"#########", "#S..1..G#", "#.#####.#", "#.......#", "#########"},
         EWallCost::BLOCKED,
         "(1,1)(1,2)(2,3)(3,3)(4,3)(5,3)(6,3)(7,2)(7,1)",
         6.0f + 2.0f * 1.414f},
        {"dear wall",
         {"#########", "#S..9..G#", "#.#####.#", "#.......#", "#########"},
         EWallCost::STORED,
         "(1,1)(1,2)(2,3)(3,3)(4,3)(5,3)(6,3)(7,2)(7,1)",
         6.0f + 2.0f * 1.414f},
    };
    for (const auto& c : cases) {
        for (float weight : {1.0f, QvAStar::kDefaultHeuristicWeight}) {
            SCOPED_TRACE(std::string(c.name) + " weight " + std::to_string(weight));
            QvAsciiMap ascii(c.rows);
            QvAStar astar(&ascii.map());
            astar.setHeuristicWeight(weight);
            stPath path;
            ASSERT_TRUE(astar.findPath(ascii.start(), ascii.goal(), 0.0f, 0, c.kind, false, false, &path));
            EXPECT_EQ(c.tiles, tilesOf(path)) << ascii.draw(path);
            EXPECT_NEAR(c.cost, path.cost, 1e-4f);
            EXPECT_NEAR(c.cost, qvLeastRouteCost(ascii.map(), ascii.start(), ascii.goal(), c.kind, false), 1e-4);
        }
    }
}

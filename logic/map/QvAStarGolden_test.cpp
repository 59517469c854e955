/*
 * Holds QvAStar to the answers of QvReferenceAStar, bit for bit, on maps and questions drawn from
 * a seeded generator. In both tests one map object feeds both finders, so a repaint reaches both,
 * while a heuristic weight has to be set on each of them before they are compared. The first test
 * sweeps map sizes, wall rules, limits and weights over maps that stay as built; the second asks a
 * small set of questions repeatedly while single tiles change. Every draw comes from one
 * generator, so adding or removing a draw changes all the maps and questions after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "logic/map/QvAStar.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvReferenceAStar.h"

namespace {

// A random map in the way bases look to the path finder: free ground, blocked
// building blocks and wall lines of one cost each.
std::unique_ptr<QvWalkableMap> randomMap(std::mt19937& rng, int w, int h) {
    auto map = std::make_unique<QvWalkableMap>(static_cast<int8_t>(w), static_cast<int8_t>(h));
    const int area = w * h;
    // The counts grow with the area: a 16 x 16 map gets 6 blocks, 1 wall line and 5 single tiles,
    // while a 4 x 4 map gets none of them and stays open ground.
    for (int i = 0; i < area / 40; ++i) {
        const int bx = static_cast<int>(rng() % w);
        const int by = static_cast<int>(rng() % h);
        // A side of 2, 4 or 6 tiles; a block that starts near the right or bottom edge is cut off
        // there by the loop bounds.
        const int size = 2 + 2 * static_cast<int>(rng() % 3);
        for (int y = by; y < by + size && y < h; ++y) {
            for (int x = bx; x < bx + size && x < w; ++x) {
                QvAsciiMap::paint(*map, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)),
                                  QvWalkableMap::kBlocked);
            }
        }
    }
    for (int i = 0; i < area / 150; ++i) {
        int x = static_cast<int>(rng() % w);
        int y = static_cast<int>(rng() % h);
        const bool across = rng() % 2 == 0;
        const int length = 4 + static_cast<int>(rng() % 30);
        const int8_t cost = static_cast<int8_t>(1 + rng() % 60);
        // A line runs right or down from its start and ends early at the map's edge. It is painted
        // after the blocks, so it can cut a passable wall through one.
        for (int k = 0; k < length && x < w && y < h; ++k) {
            QvAsciiMap::paint(*map, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), cost);
            (across ? x : y) += 1;
        }
    }
    for (int i = 0; i < area / 50; ++i) {
        // Drawn from 0 to 127, which int8_t just holds. None is negative, as a tile costing less
        // than nothing would make the path finder leave its depths out.
        const int8_t cost = static_cast<int8_t>(rng() % 128);
        QvAsciiMap::paint(*map, QvTile(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h)), cost);
    }
    return map;
}

// Blocked tiles are not filtered out, so a search may start or end on one.
QvTile randomTile(std::mt19937& rng, int w, int h) {
    return QvTile(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
}

// The cost is printed with six decimals, so two costs that fail sameBits can still look alike in
// the message.
std::string describe(const stPath& p, bool found) {
    std::string s = std::string(found ? "found" : "not found") + " end=(" + std::to_string(p.endTile.x) + "," +
                    std::to_string(p.endTile.y) + ") cost=" + std::to_string(p.cost) +
                    " iterations=" + std::to_string(p.iterations) + " wall=" + std::to_string(p.wallBid) + " tiles=";
    for (const QvTile& t : p.tiles) {
        s += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
    }
    return s;
}

// Stricter than ==, which takes 0.0 and -0.0 for equal: a sum of the same steps rounded
// differently counts as a mismatch.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Seeded random searches of every kind, on one path finder per map reused
// search after search: the route, its end, cost and iteration count match the
// plain search exactly, found or partial, under every limit.
TEST(QvAStarGolden, MatchesThePlainSearchOnRandomMaps) {
    std::mt19937 rng(0x5eed1e55u);
    for (int round = 0; round < 160; ++round) {
        // Sides run from 4 to 126, which leaves room in int8_t for the tile at w + 1 used below.
        const int w = 4 + static_cast<int>(rng() % 123);
        const int h = 4 + static_cast<int>(rng() % 123);
        const std::unique_ptr<QvWalkableMap> map = randomMap(rng, w, h);
        QvAStar astar(map.get());
        QvReferenceAStar reference(map.get());
        for (int query = 0; query < 25; ++query) {
            QvTile from = randomTile(rng, w, h);
            QvTile to = rng() % 10 == 0 ? from : randomTile(rng, w, h);
            if (rng() % 40 == 0) {
                // Column w is the border of the path finder's grid; w + 1 lies past even that,
                // where a cell number would run on into the first cell of the next row.
                to = QvTile(static_cast<int8_t>(w + 1), to.y);  // beyond the map: never reached
            }
            const EWallCost::e kind = static_cast<EWallCost::e>(rng() % 3);
            const float maxCost = rng() % 4 == 0 ? static_cast<float>(5 + rng() % 200) : 0.0f;
            // The iteration count is kept only under a limit, so comparing it tells something for
            // about a third of the queries.
            const int maxIterations = rng() % 3 == 0 ? static_cast<int>(1 + rng() % 3000) : 0;
            const bool ignoreTerrain = rng() % 12 == 0;
            // Half the draws give the default weight. At 0 the octile distance no longer guides
            // the search, and a change between queries means an answer remembered under another
            // weight must not be reused.
            const float weights[] = {2.0f, 2.0f, 2.0f, 1.0f, 0.0f, 3.5f};
            const float weight = weights[rng() % 6];
            astar.setHeuristicWeight(weight);
            reference.setHeuristicWeight(weight);

            stPath expected;
            stPath actual;
            expected.tiles.assign(3, QvTile(1, 2));  // a path object that held an older route
            actual.tiles = expected.tiles;
            const bool expectedFound =
                reference.findPath(from, to, maxCost, maxIterations, kind, false, ignoreTerrain, &expected);
            const bool actualFound =
                astar.findPath(from, to, maxCost, maxIterations, kind, false, ignoreTerrain, &actual);
            // Tiles are compared in walking order, so a different route of equal cost fails too:
            // ties have to be broken alike.
            const bool same = expectedFound == actualFound && expected.tiles == actual.tiles &&
                              expected.endTile == actual.endTile && sameBits(expected.cost, actual.cost) &&
                              expected.iterations == actual.iterations && expected.wallBid == actual.wallBid;
            ASSERT_TRUE(same) << "round " << round << " query " << query << " map " << w << "x" << h << " from ("
                              << int(from.x) << "," << int(from.y) << ") to (" << int(to.x) << "," << int(to.y)
                              << ") kind " << int(kind) << " maxCost " << maxCost << " maxIterations " << maxIterations
                              << " ignoreTerrain " << ignoreTerrain << " weight " << weight << "\nexpected "
                              << describe(expected, expectedFound) << "\nactual   " << describe(actual, actualFound);
        }
    }
}

// Units ask the same questions again and again while walls take damage and
// fall: a few questions asked over and over, with tiles repainted in between
// (sometimes to the cost they already had), still get the plain search's
// answer every time.
TEST(QvAStarGolden, RepeatedSearchesFollowMapChanges) {
    std::mt19937 rng(0x0dd5eedu);
    for (int round = 0; round < 16; ++round) {
        const int w = 16 + static_cast<int>(rng() % 48);
        const int h = 16 + static_cast<int>(rng() % 48);
        const std::unique_ptr<QvWalkableMap> map = randomMap(rng, w, h);
        // Lives through the whole round, so that answers remembered before a repaint are there to
        // be wrongly reused after it.
        QvAStar astar(map.get());
        QvReferenceAStar reference(map.get());
        struct stQuestion {
            QvTile from;
            QvTile to;
            EWallCost::e kind;
            float maxCost;
            int maxIterations;
            bool ignoreTerrain;
        };
        std::vector<stQuestion> questions;
        for (int i = 0; i < 48; ++i) {  // more than are remembered
            questions.push_back({randomTile(rng, w, h), randomTile(rng, w, h), static_cast<EWallCost::e>(rng() % 3),
                                 rng() % 5 == 0 ? static_cast<float>(10 + rng() % 100) : 0.0f,
                                 rng() % 5 == 0 ? static_cast<int>(1 + rng() % 500) : 0, rng() % 10 == 0});
        }
        for (int ask = 0; ask < 1500; ++ask) {
            if (rng() % 4 == 0) {
                // Mostly next to a question's straight line, where the edge of
                // what a search has read tends to lie.
                const stQuestion& near = questions[rng() % 8];
                // One fraction serves both axes, so the point lies on the line before the jitter
                // of -3 to 3: from x 10 to x 30 at 0.25 gives 15, then 12 to 18. The remainder is
                // cast to int before 3 is taken off, as an unsigned one would wrap.
                const float along = static_cast<float>(rng() % 101) / 100.0f;
                const int x = near.from.x + static_cast<int>(along * static_cast<float>(near.to.x - near.from.x)) +
                              static_cast<int>(rng() % 7) - 3;
                const int y = near.from.y + static_cast<int>(along * static_cast<float>(near.to.y - near.from.y)) +
                              static_cast<int>(rng() % 7) - 3;
                // The jitter can leave the map, so the point is clamped to it before it is
                // narrowed to int8_t. One repaint in four lands anywhere instead.
                const QvTile t = rng() % 4 == 0 ? randomTile(rng, w, h)
                                                : QvTile(static_cast<int8_t>(std::min(std::max(x, 0), w - 1)),
                                                         static_cast<int8_t>(std::min(std::max(y, 0), h - 1)));
                const int8_t now = map->getCost(t, EWallCost::STORED);
                // The new cost may be equal, lower or higher. The path finder treats these
                // differently: depths are lowered in place when costs only fell, and found again
                // when one rose.
                const int8_t costs[] = {now, 0, 5, 40, QvWalkableMap::kBlocked};
                QvAsciiMap::paint(*map, t, costs[rng() % 5]);
            }
            if (rng() % 50 == 0) {
                const float weight = rng() % 2 ? 2.0f : 1.5f;
                astar.setHeuristicWeight(weight);
                reference.setHeuristicWeight(weight);
            }
            // The first 750 asks share 8 questions, about 94 asks each, and repaints are aimed at
            // those same 8; later asks draw from the whole set.
            const stQuestion& q = questions[rng() % (ask < 750 ? 8 : questions.size())];
            stPath expected;
            stPath actual;
            const bool expectedFound =
                reference.findPath(q.from, q.to, q.maxCost, q.maxIterations, q.kind, false, q.ignoreTerrain, &expected);
            // One ask in four passes no path, so a later ask for the same question may be answered
            // from a search whose route nobody received.
            const bool found =
                rng() % 4 == 0
                    ? astar.findPath(q.from, q.to, q.maxCost, q.maxIterations, q.kind, false, q.ignoreTerrain, nullptr)
                    : astar.findPath(q.from, q.to, q.maxCost, q.maxIterations, q.kind, false, q.ignoreTerrain, &actual);
            ASSERT_EQ(expectedFound, found) << "round " << round << " ask " << ask;
            // After a null path, actual is still as constructed, without tiles, and only the
            // returned flag can be compared.
            if (!actual.tiles.empty()) {
                ASSERT_TRUE(expected.tiles == actual.tiles && expected.endTile == actual.endTile &&
                            sameBits(expected.cost, actual.cost) && expected.iterations == actual.iterations)
                    << "round " << round << " ask " << ask << "\nexpected " << describe(expected, expectedFound)
                    << "\nactual   " << describe(actual, found);
            }
        }
    }
}

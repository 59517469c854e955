/*
 * Runs QvAStar and QvReferenceAStar over the same random maps and queries and demands equal
 * results, with costs equal to the last bit. One generator with a fixed seed draws everything in
 * turn, so a draw added or removed changes the maps and queries after it. Each map has one finder
 * of each sort for 25 searches, so state left by one search would show up in the next. Whole tile
 * lists are compared because routes of equal cost can differ by how ties are broken.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "QvAStar.h"
#include "QvAsciiMap.h"
#include "QvReferenceAStar.h"

namespace {

// A random map in the way bases look to the path finder: free ground, blocked
// building blocks and wall lines of one cost each.
std::unique_ptr<QvWalkableMap> randomMap(std::mt19937& rng, int w, int h) {
    auto map = std::make_unique<QvWalkableMap>(static_cast<int8_t>(w), static_cast<int8_t>(h));
    const int area = w * h;
    // Counts scale with the area and round down: a 100x100 map gets 250 blocks, a 4x4 map none.
    for (int i = 0; i < area / 40; ++i) {
        const int bx = static_cast<int>(rng() % w);
        const int by = static_cast<int>(rng() % h);
        // Edge lengths of 2, 4 or 6; a block that crosses the border is cut off by the loops.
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
        for (int k = 0; k < length && x < w && y < h; ++k) {
            QvAsciiMap::paint(*map, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), cost);
            (across ? x : y) += 1;
        }
    }
    for (int i = 0; i < area / 50; ++i) {
        const int8_t cost = static_cast<int8_t>(rng() % 128);
        QvAsciiMap::paint(*map, QvTile(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h)), cost);
    }
    return map;
}

QvTile randomTile(std::mt19937& rng, int w, int h) {
    return QvTile(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
}

std::string describe(const stPath& p, bool found) {
    std::string s = std::string(found ? "found" : "not found") + " end=(" + std::to_string(p.endTile.x) + "," +
                    std::to_string(p.endTile.y) + ") cost=" + std::to_string(p.cost) +
                    " iterations=" + std::to_string(p.iterations) + " wall=" + std::to_string(p.wallBid) + " tiles=";
    for (const QvTile& t : p.tiles) {
        s += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
    }
    return s;
}

// Bitwise, so a difference in the last place counts as a mismatch, as summing the same steps in
// another order can give.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Seeded random searches of every kind, on one path finder per map reused
// search after search: the route, its end, cost and iteration count match the
// plain search exactly, found or partial, under every limit.
TEST(QvAStarGolden, MatchesThePlainSearchOnRandomMaps) {
    std::mt19937 rng(0x5eed1e55u);
    for (int round = 0; round < 160; ++round) {
        // Sides of 4 to 126, since rng() % 123 is at most 122. That leaves room for the goal at w
        // + 1, at most 127, the largest int8_t.
        const int w = 4 + static_cast<int>(rng() % 123);
        const int h = 4 + static_cast<int>(rng() % 123);
        const std::unique_ptr<QvWalkableMap> map = randomMap(rng, w, h);
        QvAStar astar(map.get());
        QvReferenceAStar reference(map.get());
        for (int query = 0; query < 25; ++query) {
            QvTile from = randomTile(rng, w, h);
            // About one query in ten starts on its goal, which QvAStar meets on taking the start
            // from the open list, not among the neighbours.
            QvTile to = rng() % 10 == 0 ? from : randomTile(rng, w, h);
            if (rng() % 40 == 0) {
                to = QvTile(static_cast<int8_t>(w + 1), to.y);  // beyond the map: never reached
            }
            const EWallCost::e kind = static_cast<EWallCost::e>(rng() % 3);
            const float maxCost = rng() % 4 == 0 ? static_cast<float>(5 + rng() % 200) : 0.0f;
            const int maxIterations = rng() % 3 == 0 ? static_cast<int>(1 + rng() % 3000) : 0;
            const bool ignoreTerrain = rng() % 12 == 0;
            // The default weight fills half of the table. Weight 0 orders the open list by cost
            // alone, where many nodes can tie and the heap's order decides.
            const float weights[] = {2.0f, 2.0f, 2.0f, 1.0f, 0.0f, 3.5f};
            const float weight = weights[rng() % 6];
            astar.setHeuristicWeight(weight);
            reference.setHeuristicWeight(weight);

            stPath expected;
            stPath actual;
            expected.tiles.assign(3, QvTile(1, 2));  // a path object that held an older route
            actual.tiles = expected.tiles;
            // stopAtWall is off in every search here, so wallBid is expected to stay -1.
            const bool expectedFound =
                reference.findPath(from, to, maxCost, maxIterations, kind, false, ignoreTerrain, &expected);
            const bool actualFound =
                astar.findPath(from, to, maxCost, maxIterations, kind, false, ignoreTerrain, &actual);
            const bool same = expectedFound == actualFound && expected.tiles == actual.tiles &&
                              expected.endTile == actual.endTile && sameBits(expected.cost, actual.cost) &&
                              expected.iterations == actual.iterations && expected.wallBid == actual.wallBid;
            // An int8_t would print as a character, hence the int casts.
            ASSERT_TRUE(same) << "round " << round << " query " << query << " map " << w << "x" << h << " from ("
                              << int(from.x) << "," << int(from.y) << ") to (" << int(to.x) << "," << int(to.y)
                              << ") kind " << int(kind) << " maxCost " << maxCost << " maxIterations "
                              << maxIterations << " ignoreTerrain " << ignoreTerrain << " weight " << weight
                              << "\nexpected " << describe(expected, expectedFound) << "\nactual   "
                              << describe(actual, actualFound);
        }
    }
}

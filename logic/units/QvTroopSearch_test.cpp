/*
 * Checks the search from its arithmetic upward: first the radius growth alone, then whole searches
 * on an arena with factors that cannot grow a radius, and last the choice among marked units. The
 * growth tests matter most for termination, since findGrowing loops until nextRadius refuses or
 * the radius passes its stop value.
 */
#include "logic/units/QvTroopSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "logic/testing/QvTroopArena.h"
#include "logic/units/QvCharacter.h"

TEST(QvTroopSearch, RadiusGrowsByTheFactorOrByOneTileUpToTheMapSpan) {
    struct Case {
        int r;
        float growth;
        int span;
        bool grows;
        int next;
    };
    // Covers each branch of the growth: 5 times 1.5 is 7.5 and cut to 7, 60 doubled is capped at
    // 100, and 79 with factor 1 takes the last step to the span of 80, where the next one is
    // refused.
    const Case cases[] = {
        {5, 2.0f, 80, true, 10},   {5, 1.5f, 80, true, 7},    {60, 2.0f, 300, true, 100}, {5, 1.0f, 80, true, 6},
        {5, 1.1f, 80, true, 6},    {5, 0.5f, 80, true, 6},    {0, 2.0f, 80, true, 1},     {-3, 2.0f, 80, true, -2},
        {79, 1.0f, 80, true, 80},  {80, 1.0f, 80, false, 80}, {90, 0.0f, 80, false, 90},  {5, NAN, 80, true, 6},
        {5, 1e30f, 80, true, 100}, {-5, 1e30f, 80, true, -4},
    };
    for (const Case& k : cases) {
        int r = k.r;
        EXPECT_EQ(k.grows, QvTroopSearch::nextRadius(r, k.growth, k.span)) << k.r << " x " << k.growth;
        // Checked for refused growth too, where r must come back unchanged.
        EXPECT_EQ(k.next, r) << k.r << " x " << k.growth;
    }
}

// The least growth leaves sound factors alone and bounds the searches of
// factors at or near 1 to a few dozen across the largest map.
TEST(QvTroopSearch, TheLeastGrowthChangesNoSoundFactorAndBoundsTheRest) {
    // The span of 1000 lies above every r, so growth is never refused. Below zero a factor leads
    // away from growth: -20 times 1.5 is -30, so -19 is expected.
    for (const float growth : {1.5f, 2.0f, 3.0f}) {
        for (int r = -20; r <= 200; ++r) {
            int next = r;
            ASSERT_TRUE(QvTroopSearch::nextRadius(next, growth, 1000));
            const int byFactor = static_cast<int>(static_cast<float>(r) * growth);
            EXPECT_EQ(std::min(byFactor > r ? byFactor : r + 1, QvTroopSearch::kLargestRadius), next)
                << r << " x " << growth;
        }
    }
    for (const float growth : {1.0f, 1.0001f, 1.1f, 0.0f, NAN}) {
        int r = 1;
        int searches = 1;
        // Has the same stop as findGrowing; the span of 176 lies above 100, so the cap ends the
        // loop before the span can.
        while (r <= QvTroopSearch::kStopRadius && QvTroopSearch::nextRadius(r, growth, 176)) {
            ++searches;
        }
        EXPECT_EQ(QvTroopSearch::kLargestRadius, r) << growth;
        EXPECT_LE(searches, 22) << growth;  // a tile at a time took 100
    }
}

// Factors that cannot grow the radius: the search still ends, and still
// reaches a unit at the far end of the map.
TEST(QvTroopSearch, GrowingSearchEndsForAnyFactor) {
    for (const float rate : {1.0f, 0.9f, 0.0f, -2.0f}) {
        for (const int start : {3, 0, -5}) {
            SCOPED_TRACE(std::to_string(rate) + " from " + std::to_string(start));
            QvTestTables tables;
            tables.global().path_rad_search = 3;
            tables.global().path_rad_search_rate = rate;
            tables.troop(1, 1);
            QvTroopArena arena(std::vector<std::string>(20, std::string(20, '.')), {}, tables);
            std::vector<QvCharacter*> found;
            EXPECT_EQ(0, QvTroopSearch::findGrowing(QvTile(0, 0), start, 0x10 | 1, found));
            // Each letter of the map is two tiles wide, so (39,39) is the far corner, about 55
            // tiles from (0,0). The list is still empty from the search before, as findGrowing
            // needs.
            QvCharacter* far = arena.attacker(1, 39, 39);
            EXPECT_EQ(1, QvTroopSearch::findGrowing(QvTile(0, 0), start, 0x10 | 1, found));
            EXPECT_EQ(far, found.front());
        }
    }
}

TEST(QvTroopSearch, FirstUnmarkedPrefersUnmarkedUnits) {
    QvCharacter a, b, c;
    b.setKillAtOnce();
    EXPECT_EQ(nullptr, QvTroopSearch::firstUnmarked({}));
    EXPECT_EQ(&a, QvTroopSearch::firstUnmarked({&b, &a, &c}));
    a.setKillAtOnce();
    c.setKillAtOnce();
    // With every unit marked the first of the list wins, here b, not the one marked last.
    EXPECT_EQ(&b, QvTroopSearch::firstUnmarked({&b, &a, &c}));
}

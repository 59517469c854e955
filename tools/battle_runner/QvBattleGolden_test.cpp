/*
 * Plays sample battles and compares hashes and bit patterns of the results with stored values,
 * then checks the map's path finder against a reference search on a full base. Both tests share
 * one table, loaded once by the fixture. Each battle case parses the base first, because the army
 * is checked against it, plays the army live, and feeds the resulting record to a second battle. A
 * battle object owns the logic singleton, so two of them must not be alive at once.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/map/QvAStar.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvReferenceAStar.h"
#include "tools/battle_runner/QvBattle.h"

// Battles of the sample files pinned to what they produced when recorded:
// every event, the outcome and the replay record. The game server re-runs
// combats and old replays must play the same, so any change here is a change
// of the rules, never of speed alone.

namespace {

// Uses EXPECT because ASSERT needs a function returning void. A missing file therefore records a
// failure and still returns empty text to the caller's parser.
std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(QV_ASSETS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FNV-1a, 64 bits.
uint64_t digest(const std::string& text, uint64_t h = 14695981039346656037ull) {
    for (const char c : text) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and flip the upper bits of the hash too.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Passes the running hash from line to line, so the result equals the digest of all lines joined,
// each ended by a newline. An empty log gives the start value.
uint64_t digest(const std::vector<std::string>& lines) {
    uint64_t h = 14695981039346656037ull;
    for (const std::string& line : lines) {
        h = digest(line + "\n", h);
    }
    return h;
}

std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
    return buf;
}

// Lets floats be compared exactly, with no tolerance; it also tells 0.0 from -0.0, which compare
// equal as floats.
uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class QvBattleGoldenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _table = new QvTable();
        ASSERT_TRUE(_table->loadFromJSONText(readAsset("Table.json")));
    }
    static void TearDownTestSuite() {
        delete _table;
        _table = nullptr;
    }

    static QvTable* _table;
};

QvTable* QvBattleGoldenTest::_table = nullptr;

// Rows are filled by position, so the field order here must match the table of cases in the test.
struct stGolden {
    const char* name;
    const char* base;
    const char* army;
    bool levelOneEverySecond;  // the army at level 1, one troop put down a second
    // Recorded values.
    size_t events;
    const char* eventDigest;
    const char* replayedDigest;
    const char* replayDigest;
    int stars;
    int destroyed;
    int ticks;
    int deployed;
    int lost;
    // Loot as raw float bits. In the first case gold 1177278464 is 10998.0, and mana 1177278465 is
    // the next float up, 1/1024 more, a gap that a tolerance would hide.
    uint32_t goldBits;
    uint32_t manaBits;
};

}  // namespace

TEST_F(QvBattleGoldenTest, SampleBattlesPlayAsRecorded) {
    const stGolden cases[] = {
        {"sample base, sample army", "samples/base.json", "samples/army.json", false, 7797, "0x83a306cf4d0c7165",
         "0xa07531d4d76869da", "0x0f20a1ef2ba0bf16", 3, 22, 858, 63, 17, 1177278464u, 1177278465u},
        // The largest base with its walls alone, as the on-time battle has it.
        {"largest base without defences, full army", "samples/determinism/on_time.base.json", "samples/army_full.json",
         false, 9482, "0x026bf95a6b7ca380", "0xb4a504ff0fd18528", "0x7f2044a279cba274", 3, 37, 1018, 117, 0,
         1219959550u, 1219959551u},
        {"largest base without defences, 180 s", "samples/determinism/on_time.base.json", "samples/army_full.json",
         true, 19994, "0x3ab657b9c5b17ba6", "0x730cc8a37c22ad1f", "0x312b82515113ca59", 2, 35, 1800, 117, 0,
         1218354584u, 1219959556u},
        // The benchmark's hardest battle: the full army at its own levels.
        {"largest base, full army", "samples/base_large.json", "samples/army_full.json", false, 9733,
         "0x6217dc50a017f44e", "0xd89f405aee92fa67", "0x812997ee18281238", 2, 37, 1800, 117, 116, 1217399499u,
         1215191415u},
        {"largest base, 180 s", "samples/base_large.json", "samples/army_full.json", true, 6750, "0xae5fd65495c9f6fd",
         "0x3a74d38ed528fa32", "0x312b82515113ca59", 0, 19, 1800, 117, 98, 1210770948u, 1209170947u},
    };
    for (const stGolden& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        stBase base;
        ASSERT_TRUE(QvBattle::parseBase(readAsset(c.base), *_table, base, error)) << error;
        std::vector<stArmyDeploy> army;
        ASSERT_TRUE(QvBattle::parseArmy(readAsset(c.army), *_table, base, army, error)) << error;
        if (c.levelOneEverySecond) {
            for (size_t i = 0; i < army.size(); ++i) {
                army[i].tlevel = 1;
                // Ten ticks make a second: troop 0 goes down at tick 1, troop 1 at tick 11, and
                // the last of 117 at tick 1161, well before the 1800 ticks these cases run.
                army[i].tick = 1 + static_cast<int>(i) * 10;
            }
        }

        std::vector<std::string> live;
        stBattleOutcome played;
        {
            // The inner scope destroys this battle, and the logic with it, before the next one is
            // built. The log vector is declared outside, so it outlives the handler that writes to
            // it.
            QvBattle battle(*_table, base, new QvRecordingEventHandler(&live));
            played = battle.runArmy(army);
        }
        std::vector<std::string> replayed;
        {
            QvBattle battle(*_table, base, new QvRecordingEventHandler(&replayed));
            const stBattleOutcome again = battle.runReplay(played.replay);
            // Playing a record back must write the very same record again.
            EXPECT_EQ(played.replay, again.replay);
        }

        EXPECT_EQ(c.events, live.size());
        EXPECT_EQ(c.eventDigest, hex(digest(live)));
        // A replay's log has its own stored digest, which differs from the live one in every case,
        // so the two logs are not expected to match each other.
        EXPECT_EQ(c.replayedDigest, hex(digest(replayed)));
        // Both 180 s cases store the same value here: they put down the same troops at the same
        // ticks and run 1800 ticks, though their bases and results differ.
        EXPECT_EQ(c.replayDigest, hex(digest(played.replay)));
        EXPECT_EQ(c.stars, played.stars);
        EXPECT_EQ(c.destroyed, played.destroyedObjectives);
        EXPECT_EQ(c.ticks, played.ticks);
        EXPECT_EQ(c.deployed, played.deployed);
        EXPECT_EQ(c.lost, played.lost);
        EXPECT_EQ(c.goldBits, bitsOf(played.gold)) << played.gold;
        EXPECT_EQ(c.manaBits, bitsOf(played.mana)) << played.mana;
    }
}

// Routes on the largest sample base, walls and all, from random tiles to
// random tiles under every wall rule, stopping at walls or not: the map
// system's path finder, reused search after search, matches the plain search.
TEST_F(QvBattleGoldenTest, RoutesOnTheLargestBaseMatchThePlainSearch) {
    std::string error;
    stBase base;
    ASSERT_TRUE(QvBattle::parseBase(readAsset("samples/base_large.json"), *_table, base, error)) << error;
    QvBattle battle(*_table, base);
    // The map and the path finder are reached through the battle, which must stay alive for the
    // whole loop.
    const QvWalkableMap* map = battle.map().getWalkableMap();
    QvAStar* astar = battle.map().getPathFinder();
    ASSERT_TRUE(map && astar);
    QvReferenceAStar reference(map);
    const int w = map->getWidth();
    const int h = map->getHeight();
    // A fixed seed repeats the same searches on each run of a build, so the index printed on a
    // failure leads back to the same route.
    std::mt19937 rng(0xba5e1a46u);
    int wallStops = 0;
    for (int i = 0; i < 1500; ++i) {
        const QvTile from(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
        const QvTile to(static_cast<int8_t>(rng() % w), static_cast<int8_t>(rng() % h));
        const EWallCost::e kind = static_cast<EWallCost::e>(rng() % 3);
        const bool stopAtWall = rng() % 2 == 0;
        // About one search in four gets a limit from 1 to 4000, so that searches cut short are
        // compared as well; the others pass 0.
        const int maxIterations = rng() % 4 == 0 ? static_cast<int>(1 + rng() % 4000) : 0;
        stPath expected;
        stPath actual;
        const bool expectedFound =
            reference.findPath(from, to, 0.0f, maxIterations, kind, stopAtWall, /*ignoreTerrain=*/false, &expected);
        const bool actualFound =
            astar->findPath(from, to, 0.0f, maxIterations, kind, stopAtWall, /*ignoreTerrain=*/false, &actual);
        ASSERT_EQ(expectedFound, actualFound) << i;
        ASSERT_TRUE(expected.tiles == actual.tiles) << i;
        ASSERT_EQ(expected.endTile, actual.endTile) << i;
        ASSERT_EQ(bitsOf(expected.cost), bitsOf(actual.cost)) << i;
        // Equal iteration counts show that both searches did the same amount of work, not just
        // that they found the same route.
        ASSERT_EQ(expected.iterations, actual.iterations) << i;
        ASSERT_EQ(expected.wallBid, actual.wallBid) << i;
        wallStops += expected.wallBid >= 0 ? 1 : 0;
    }
    // More than 50 of the 1500 reference searches must report a wall; otherwise the wallBid
    // comparison could pass with hardly any wall met.
    EXPECT_GT(wallStops, 50);  // the wall rule is exercised
}

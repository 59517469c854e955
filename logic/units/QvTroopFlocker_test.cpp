#include "logic/units/QvTroopFlocker.h"

#include <gtest/gtest.h>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/testing/QvSampleBase.h"
#include "logic/units/QvCharacter.h"

namespace {

// The gold mine's body covers character tiles 3..6 on both axes, centre
// (4.5, 4.5); a melee troop (range 1, the mine's size 2) reaches it from
// x = 7 for y = 2..7.
class QvTroopFlockerTest : public QvLogicTest {
protected:
    static QvTroopFlocker& flocker() { return *QvVelkLogic::getInstance()->getTroopFlocker(); }

    static void crowd(QvWalkableMap& map, int x, int y, int units, bool air = false) {
        for (int i = map.getCharacterCountAt(qvTile(x, y), air); i < units; ++i) {
            map.addCharacterAt(qvTile(x, y), air);
        }
    }

    // Blocks everything round the mine but the column x = 7, y = 1..8, and
    // puts units on the column's in-range tiles y = 2..7.
    static void column(QvWalkableMap& map, const int (&units)[6]) {
        for (int x = 0; x <= 12; ++x) {
            for (int y = 0; y <= 12; ++y) {
                const bool body = x >= 3 && x <= 6 && y >= 3 && y <= 6;
                const bool open = x == 7 && y >= 1 && y <= 8;
                if (!body && !open) {
                    QvAsciiMap::paint(map, qvTile(x, y), QvWalkableMap::kBlocked);
                }
            }
        }
        for (int y = 2; y <= 7; ++y) {
            crowd(map, 7, y, units[y - 2]);
        }
    }

    static bool inRangeOfMine(QvSampleBase& sample, QvTile t) {
        return QvUtil::canAttack(QvPoint(t.x, t.y), sample.building('G')->getCharTileCenter(), 0, 1, 2, false, nullptr,
                                 nullptr) == 0;
    }
};

}  // namespace

TEST_F(QvTroopFlockerTest, ACrowdedTileSpreadsRoundTheBuilding) {
    QvSampleBase sample;
    QvWalkableMap& map = *sample.map().getWalkableMap();
    const int16_t mine = sample.building('G')->getBID();
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 7, 4);

    // Four units are not a crowd yet.
    crowd(map, 7, 4, 4);
    EXPECT_EQ(qvTile(7, 4), flocker().findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, 10));
    // Five are: the free neighbour at the same distance from the centre,
    // not the ones nearer to or farther from it.
    crowd(map, 7, 4, 5);
    EXPECT_EQ(qvTile(7, 5), flocker().findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, 10));
    crowd(map, 7, 5, 5);
    const QvTile next = flocker().findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, 10);
    EXPECT_EQ(qvTile(7, 3), next);

    // A later call reuses the nodes of the earlier ones.
    const size_t made = flocker().getPoolSize();
    flocker().findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, 10);
    EXPECT_EQ(made, flocker().getPoolSize());

    // A building that is gone leaves the tile alone.
    EXPECT_EQ(qvTile(7, 4), flocker().findProperAttackableTilePos(qvTile(7, 4), troop, 999, 5, 100, 10));
    sample.map().removeBuilding(mine);
    EXPECT_EQ(qvTile(7, 4), flocker().findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, 10));
}

TEST_F(QvTroopFlockerTest, OnlyFreeTilesInRangeAreProposed) {
    const struct {
        int units[6];  // y = 2..7
        int maxSteps;
        QvTile expected;
    } cases[] = {
        // Free tiles at y = 1 and 8 are out of range; everything in range is
        // crowded: the examined tile that drifts most (the last examined of
        // equal drifts) under the relaxed limit.
        {{5, 5, 5, 5, 5, 5}, 10, qvTile(7, 7)},
        // The only tile below a relaxed limit of 6.
        {{5, 7, 7, 7, 7, 7}, 10, qvTile(7, 2)},
        // A free tile that is the sixth taken off the open list.
        {{5, 5, 5, 5, 5, 0}, 6, qvTile(7, 7)},
        {{5, 5, 5, 5, 5, 0}, 5, qvTile(7, 2)},
        // Crowds above the highest limit: the given tile.
        {{101, 101, 101, 101, 101, 101}, 10, qvTile(7, 4)},
    };
    for (const auto& c : cases) {
        {
            QvSampleBase sample;
            QvWalkableMap& map = *sample.map().getWalkableMap();
            QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 7, 4);
            column(map, c.units);
            const int16_t mine = sample.building('G')->getBID();
            const QvTile got = flocker().findProperAttackableTilePos(qvTile(7, 4), troop, mine, 5, 100, c.maxSteps);
            EXPECT_EQ(c.expected, got) << "got " << int(got.x) << "," << int(got.y) << " with " << c.maxSteps
                                       << " steps";
            EXPECT_TRUE(inRangeOfMine(sample, got));
        }
        QvVelkLogic::purgeInstance();  // a fresh flocker and search-area cache
    }
}

TEST_F(QvTroopFlockerTest, FlyersKeepInRange) {
    QvSampleBase sample;
    QvWalkableMap& map = *sample.map().getWalkableMap();
    const int16_t mine = sample.building('G')->getBID();
    // A flyer on the edge of its reach, with its in-range neighbours taken.
    QvCharacter* flyer = sample.addTroop(QvSampleBase::kFlyer, 7, 7);
    crowd(map, 6, 7, 1, true);
    crowd(map, 7, 6, 1, true);
    const QvTile got = flocker().findProperAttackableTilePos(qvTile(7, 7), flyer, mine, 1, 100, 10);
    EXPECT_NE(qvTile(7, 7), got);
    EXPECT_TRUE(inRangeOfMine(sample, got)) << int(got.x) << "," << int(got.y);
    EXPECT_EQ(0, map.getCharacterCountAt(got, true));
    // Ground units on a tile do not crowd the air above it.
    crowd(map, 7, 6, 3, false);
    EXPECT_EQ(qvTile(7, 7), flocker().findProperAttackableTilePos(qvTile(7, 7), flyer, mine, 2, 100, 10));
}

TEST_F(QvTroopFlockerTest, TilesFarApartAreVisitedApart) {
    // A map 4 x 104 character tiles tall, one small building at the bottom
    // and a troop that reaches the whole map: every tile is crowded but
    // (1, 100), which lies a hundred rows below (2, 0) where the search
    // begins.
    QvTestTables tables;
    tables.building(EBuildingType::GOLD_MINE, 1).attackable = 1;
    tables.troop(QvSampleBase::kMelee, 1).rng_max = 120.0f;
    std::vector<std::string> rows(52, "..");
    rows[51] = ".G";
    QvAsciiBase base(rows, {{'G', EBuildingType::GOLD_MINE, 1}}, tables);
    QvWalkableMap& map = *base.map().getWalkableMap();
    ASSERT_EQ(104, map.getHeight());
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 104; ++y) {
            if (!(x == 1 && y == 100)) {
                crowd(map, x, y, 1);
            }
        }
    }
    QvCharacter troop;
    troop.setTType(QvSampleBase::kMelee);
    troop.setTLevel(1);
    EXPECT_EQ(qvTile(1, 100),
              flocker().findProperAttackableTilePos(qvTile(2, 0), &troop, base.building('G')->getBID(), 1, 100, 500));
}

/*
 * Exercises the target cache inside a running logic with a sample base: matching by tile and by
 * short route, the stricter rule for the bomb carrier, lookups without a path finder, and the
 * events that empty the cache. The tests write entries by hand instead of letting troops choose
 * targets, then read them back through a helper that gathers findCache's three results.
 */
#include "logic/map/QvSearchBuildingCache.h"

#include <gtest/gtest.h>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/testing/QvSampleBase.h"
#include "logic/units/QvCharacter.h"

namespace {

class QvSearchBuildingCacheTest : public QvLogicTest {
protected:
    // The cache held by the logic singleton, so that init, uninit and the map's building events
    // act on the same object the tests read.
    static QvSearchBuildingCache& cache() { return *QvVelkLogic::getInstance()->getSearchBDCache(); }

    struct stFound {
        int16_t bid;
        bool inRange;
        QvTile tile;
    };
    // The tile starts at (-1, -1) and the flag at the caller's value, so a test can tell an output
    // that findCache wrote from one it left alone.
    static stFound find(const QvCharacter* troop, bool inRange = false) {
        stFound f{-1, inRange, qvTile(-1, -1)};
        f.bid = cache().findCache(troop, f.inRange, f.tile);
        return f;
    }
};

}  // namespace

TEST_F(QvSearchBuildingCacheTest, TroopsOnOrNearTheTileShareTheChoice) {
    QvSampleBase sample;
    const int16_t mine = sample.building('G')->getBID();
    ASSERT_EQ(sample.map().getPathFinder(), cache().getPathFinder()) << "set by the logic's init";
    cache().cache(QvSampleBase::kMelee, qvTile(7, 4), mine, true, qvTile(7, 4));

    const struct {
        int8_t ttype;
        int x, y;
        int16_t bid;
        bool inRange;
    } cases[] = {
        {QvSampleBase::kMelee, 7, 4, mine, true},    // the very tile, in range there
        {QvSampleBase::kMelee, 8, 4, mine, false},   // a step away: same target, out of range
        {QvSampleBase::kMelee, 11, 4, mine, false},  // four steps: still within the route limit
        {QvSampleBase::kMelee, 12, 4, mine, false},  // five steps: the last within it
        {QvSampleBase::kMelee, 13, 4, -1, false},    // six steps: beyond it
        {QvSampleBase::kMelee, 30, 30, -1, false},   // far away: search again
        {QvSampleBase::kArcher, 7, 4, -1, false},    // another troop type
    };
    for (const auto& c : cases) {
        QvCharacter* troop = sample.addTroop(c.ttype, c.x, c.y);
        const stFound f = find(troop);
        EXPECT_EQ(c.bid, f.bid) << c.x << "," << c.y;
        EXPECT_EQ(c.inRange, f.inRange) << c.x << "," << c.y;
        if (c.bid != -1) {
            EXPECT_EQ(qvTile(7, 4), f.tile);
        }
        // The next case starts without this troop on the map.
        sample.characters().removeCharacter(troop->getTID());
    }

    // The last matching entry decides.
    const int16_t defence = sample.building('D')->getBID();
    cache().cache(QvSampleBase::kMelee, qvTile(8, 4), defence, false, qvTile(7, 24));
    // Both entries match here, the first by a one-step route; the second wins because it was
    // appended later, not because its tile is exact.
    EXPECT_EQ(defence, find(sample.addTroop(QvSampleBase::kMelee, 8, 4)).bid);
    // Here the first entry is the exact one, yet the later entry still wins.
    EXPECT_EQ(defence, find(sample.addTroop(QvSampleBase::kMelee, 7, 4)).bid) << "a step from the second entry";
}

TEST_F(QvSearchBuildingCacheTest, TheBombCarrierNeedsTheVeryTile) {
    QvSampleBase sample;
    const int16_t lone = sample.building('l')->getBID();
    cache().cache(ECharacterType::BOMB_CARRIER, qvTile(9, 16), lone, true, qvTile(9, 16));
    EXPECT_EQ(lone, find(sample.addTroop(ECharacterType::BOMB_CARRIER, 9, 16)).bid);
    // One tile off along y, then along x: a distance at which a melee troop matches through the
    // route search.
    EXPECT_EQ(-1, find(sample.addTroop(ECharacterType::BOMB_CARRIER, 9, 15)).bid);
    EXPECT_EQ(-1, find(sample.addTroop(ECharacterType::BOMB_CARRIER, 8, 16)).bid);
}

TEST_F(QvSearchBuildingCacheTest, WithoutPathFinderOnlyTheVeryTile) {
    QvSampleBase sample;
    const int16_t mine = sample.building('G')->getBID();
    cache().cache(QvSampleBase::kMelee, qvTile(7, 4), mine, true, qvTile(7, 4));
    // uninit takes the path finder away but leaves the cached entry, so the two lookups below
    // differ just by the troop's tile.
    QvVelkLogic::getInstance()->uninit();
    EXPECT_EQ(nullptr, cache().getPathFinder());
    EXPECT_EQ(mine, find(sample.addTroop(QvSampleBase::kMelee, 7, 4)).bid);
    EXPECT_EQ(-1, find(sample.addTroop(QvSampleBase::kMelee, 8, 4)).bid);
}

TEST_F(QvSearchBuildingCacheTest, EntriesOfAGoneBuildingAndTheirEnd) {
    QvSampleBase sample;
    QvIBuilding* mine = sample.building('G');
    const int16_t bid = mine->getBID();
    cache().cache(QvSampleBase::kMelee, qvTile(7, 4), bid, true, qvTile(7, 4));
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 7, 4);

    // A building the map no longer has: the bid still comes back, the range
    // flag is left as it was.
    sample.map().removeBuilding(bid);
    EXPECT_EQ(bid, find(troop, true).bid);
    EXPECT_TRUE(find(troop, true).inRange);
    // This is the telling call: from (7, 4) the mine is in range, so a flag worked out again would
    // have come back true.
    EXPECT_FALSE(find(troop, false).inRange);
    sample.map().addBuilding(mine);

    // A destroyed building empties the cache, and so does the end of combat.
    sample.map().onBuildingDestroy(sample.building('D')->getBID());
    // The building destroyed was not the cached one: a single loss drops the entries of the others
    // too.
    EXPECT_EQ(-1, find(troop).bid);
    cache().cache(QvSampleBase::kMelee, qvTile(7, 4), bid, true, qvTile(7, 4));
    EXPECT_EQ(bid, find(troop).bid);
    cache().onCombatEnd();
    EXPECT_EQ(-1, find(troop).bid);
    EXPECT_EQ(-1, find(nullptr).bid);
}

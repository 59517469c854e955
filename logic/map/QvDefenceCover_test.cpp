/*
 * Checks the cover's answers against the character manager's own search, which serves as the
 * truth. The fixture loads a small world with one ground and one flying troop type and lays a 40
 * by 40 cover over it. The tests move units about and ask again, either through a helper that
 * starts a fresh round or directly on the cover where the life of the gathered masks is itself
 * under test. On the grid both answers must agree, while off it the cover may only err towards
 * "may".
 */
#include "logic/map/QvDefenceCover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvBuildingAIWorld.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

// Troop types of the test's own table, not filter bits.
constexpr int8_t kGround = 1;
constexpr int8_t kFlyer = 2;
constexpr int kAttacker = QvCharacterManager::FILTER_ATTACKER;
constexpr int kOnGround = kAttacker | QvCharacterManager::FILTER_GROUND;
constexpr int kInAir = kAttacker | QvCharacterManager::FILTER_AIR;
constexpr int kBoth = kOnGround | kInAir;

// One search as a defence would ask it, without the bid, so the same question can go to the cover
// and to the manager.
struct stQuestion {
    QvPoint centre;
    int8_t minDist;
    int8_t maxDist;
    int filter;
};

std::string describe(const stQuestion& q, QvTile tile) {
    return "centre (" + std::to_string(q.centre.x) + "," + std::to_string(q.centre.y) + ") range " +
           std::to_string(q.minDist) + ".." + std::to_string(q.maxDist) + " filter " + std::to_string(q.filter) +
           " unit on (" + std::to_string(tile.x) + "," + std::to_string(tile.y) + ")";
}

// A 40 x 40 character grid and a cover over it.
class CoverTest : public ::testing::Test {
protected:
    // The troop rows are entered before load. The cover's size has to match the character grid, or
    // tiles would count as off the grid for one side only.
    void SetUp() override {
        w.world.troop(kGround, 1);
        w.world.troop(kFlyer, 1).isflying = 1;
        ASSERT_TRUE(w.load());
        cover.init(40, 40);
    }

    bool found(const stQuestion& q) {
        std::vector<QvCharacter*> out;
        return w.world.manager().findCharacters(q.centre, q.minDist, q.maxDist, q.filter, out) > 0;
    }
    // A question of a new round: the troops are gathered afresh.
    bool mayFind(int16_t bid, const stQuestion& q) {
        // Closing and opening drops the gathered masks but keeps the slots. A unit moved since the
        // last question is thus seen, without laying out the range again.
        cover.close();
        cover.open();
        return cover.mayFind(bid, q.centre, q.minDist, q.maxDist, q.filter);
    }

    QvBuildingAIWorld w;
    QvDefenceCover cover;
};

TEST_F(CoverTest, SaysNoExactlyWhereTheUnitSearchFindsNothing) {
    // The edge cases among these are a range of 0, a minimum above the maximum (9 and 3), a range
    // of 60 that covers more than the grid, and a centre left of the grid at x -3.5.
    const std::vector<stQuestion> questions = {
        {QvPoint(20.5f, 20.5f), 0, 10, kOnGround}, {QvPoint(20.5f, 20.5f), 4, 10, kBoth},
        {QvPoint(7.0f, 31.0f), 0, 7, kInAir},      {QvPoint(20.5f, 20.5f), 0, 1, kBoth},
        {QvPoint(1.5f, 1.5f), 2, 22, kBoth},       {QvPoint(38.5f, 20.0f), 0, 60, kOnGround},
        {QvPoint(20.5f, 20.5f), 0, 0, kBoth},      {QvPoint(20.5f, 20.5f), 9, 3, kBoth},
        {QvPoint(-3.5f, 20.5f), 0, 8, kBoth},
    };
    for (const int8_t ttype : {kGround, kFlyer}) {
        QvCharacter* unit = w.unit(ttype, QvTile(0, 0));
        ASSERT_NE(unit, nullptr);
        for (const stQuestion& q : questions) {
            // Off the grid too: a unit there leaves every defence to its search.
            for (int8_t y = -2; y < 42; ++y) {
                for (int8_t x = -2; x < 42; ++x) {
                    unit->setTilePos(QvTile(x, y));
                    const bool onGrid = x >= 0 && y >= 0 && x < 40 && y < 40;
                    const bool truth = found(q);
                    const bool may = mayFind(1, q);
                    if (onGrid) {
                        // Equality checks both directions: a wrong "no" would silence a defence,
                        // and a wrong "may" would cost a needless search.
                        ASSERT_EQ(may, truth) << describe(q, unit->getTilePos());
                    } else {
                        // Off the grid the cover sets every bit, so it may say "may" where the
                        // search finds nothing. Only a "no" against a successful search fails.
                        ASSERT_TRUE(may || !truth) << describe(q, unit->getTilePos());
                    }
                }
            }
        }
        // The unit is taken out so that the next troop type stands alone; otherwise both would
        // count for the filters that take ground and air.
        w.world.manager().removeCharacter(unit->getTID());
    }
}

TEST_F(CoverTest, LeavesOutDefendersAndUnitsNoSearchCanTarget) {
    const stQuestion q{QvPoint(20.5f, 20.5f), 0, 10, kBoth};
    // The last argument 0 puts the unit on the defending side, as the final check confirms. It
    // stands well within range, so only its side can keep it out of the masks.
    QvCharacter* defender = w.unit(kGround, QvTile(20, 20), 0);
    QvCharacter* hidden = w.unit(kGround, QvTile(21, 21));
    hidden->setTargetable(false);
    EXPECT_FALSE(mayFind(1, q));
    hidden->setTargetable(true);
    EXPECT_TRUE(mayFind(1, q));
    EXPECT_TRUE(mayFind(1, stQuestion{q.centre, q.minDist, q.maxDist, QvCharacterManager::FILTER_GROUND}))
        << "a search for the defender's units is left to the search";
    EXPECT_FALSE(defender->getAttacker());
}

TEST_F(CoverTest, AnswersMayOutsideARoundAndGathersAgainWhenInvalidated) {
    const stQuestion q{QvPoint(20.5f, 20.5f), 0, 10, kOnGround};
    QvCharacter* unit = w.unit(kGround, QvTile(2, 2));
    EXPECT_TRUE(cover.mayFind(1, q.centre, q.minDist, q.maxDist, q.filter)) << "closed";

    cover.open();
    // This first question in the round places the slot and gathers while the unit is still far off
    // at (2, 2).
    EXPECT_FALSE(cover.mayFind(1, q.centre, q.minDist, q.maxDist, q.filter));
    unit->setTilePos(QvTile(20, 20));
    // The move alone does not reach the masks: whoever changes a troop during a round has to
    // invalidate the cover.
    EXPECT_FALSE(cover.mayFind(1, q.centre, q.minDist, q.maxDist, q.filter)) << "the troops as gathered";
    cover.invalidate();
    EXPECT_TRUE(cover.mayFind(1, q.centre, q.minDist, q.maxDist, q.filter)) << "gathered again";
    cover.close();
    unit->setTilePos(QvTile(2, 2));
    cover.open();
    EXPECT_FALSE(cover.mayFind(1, q.centre, q.minDist, q.maxDist, q.filter)) << "a new round";
    cover.close();
}

TEST_F(CoverTest, ManyDefencesAndMovedOnesKeepTheirOwnRanges) {
    // More slots than one word holds, each a defence of range 3 on its own row.
    QvCharacter* unit = w.unit(kGround, QvTile(39, 39));
    // Nine centres to a row, four tiles apart: defence 79 gets column 7 and row 8, centre (30,
    // 34). Since 4 exceeds the range of 3, a unit on one centre is out of reach of all others.
    const auto question = [](int i) {
        return stQuestion{QvPoint(static_cast<float>(2 + (i % 9) * 4), static_cast<float>(2 + (i / 9) * 4)), 0, 3,
                          kOnGround};
    };
    // The unit at (39, 39) is at least 5 tiles from every centre, so all answers are "no". At i =
    // 64 the slots outgrow one word, and the earlier ones must survive the new layout.
    for (int i = 0; i < 80; ++i) {
        EXPECT_FALSE(mayFind(static_cast<int16_t>(i), question(i)));
    }
    for (int target = 0; target < 80; target += 7) {
        const stQuestion t = question(target);
        unit->setTilePos(QvTile(static_cast<int8_t>(t.centre.x), static_cast<int8_t>(t.centre.y)));
        // Here the round is restarted once for all 80 questions, so they share one gathering and
        // the slots placed above.
        cover.close();
        cover.open();
        for (int i = 0; i < 80; ++i) {
            const stQuestion q = question(i);
            EXPECT_EQ(cover.mayFind(static_cast<int16_t>(i), q.centre, q.minDist, q.maxDist, q.filter), i == target)
                << "defence " << i << ", unit beside " << target;
        }
    }
    // Defence 5 moves next to the unit standing beside defence 77.
    const stQuestion moved{QvPoint(question(77).centre.x + 2.0f, question(77).centre.y), 0, 3, kOnGround};
    // The last target, 77, left the unit on (22, 34). The moved centre is (24, 34), 2 tiles away
    // and within the range of 3.
    EXPECT_TRUE(mayFind(5, moved));
    // Its own centre is (22, 2), 32 rows from the unit. A bit left behind by the move would still
    // answer "may".
    EXPECT_FALSE(mayFind(5, question(5))) << "and back";
}

}  // namespace

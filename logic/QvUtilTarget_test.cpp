/*
 * Checks which buildings a troop is offered as targets, and where a home troop is placed, on a
 * small ready-made base. Each test builds its own QvSampleBase, adds troops by character tile and
 * takes buildings out of play with setDestroy, which leaves them in the map's list. A target list
 * is judged by its first entry, as the nearest comes first, and by rules that hold for the whole
 * list. Buildings are looked up by letter or building tile, so a change to the sample layout
 * changes the expected targets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/testing/QvSampleBase.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvVillageTroopAI.h"

namespace {

class QvUtilTargetTest : public QvLogicTest {
protected:
    // getTargetBuildings appends, so each call gets a fresh vector, and the returned count must
    // match that vector's size. The check is an EXPECT because a fatal ASSERT works only in a
    // function returning void.
    static std::vector<const QvIBuilding*> targets(QvCharacter* troop, EBuildingCategory::e category) {
        std::vector<const QvIBuilding*> out;
        const int n = QvUtil::getTargetBuildings(troop, category, out);
        EXPECT_EQ(static_cast<int>(out.size()), n);
        return out;
    }
    // Cuts each centre to whole tiles before measuring, as the sort does; with uncut centres two
    // buildings that tie for the sort could look out of order. Ties pass, and a list of one or
    // none passes without a comparison.
    static void expectSortedByDistance(const std::vector<const QvIBuilding*>& list, QvTile from) {
        for (size_t i = 1; i < list.size(); ++i) {
            const auto d = [from](const QvIBuilding* b) {
                const QvPoint c = b->getCharTileCenter();
                return QvUtil::getDistance(from, qvTile(static_cast<int>(c.x), static_cast<int>(c.y)));
            };
            EXPECT_LE(d(list[i - 1]), d(list[i])) << "at " << i;
        }
    }
};

}  // namespace

// Rows that share a troop tile differ only in category, so the filter alone explains a different
// first target: from (13, 9), ALL yields the wall at (7, 5), while ALL_BUT_WALLS passes over it to
// the town hall.
TEST_F(QvUtilTargetTest, EachPreferenceChoosesItsBuilding) {
    QvSampleBase sample;
    const struct {
        int x, y;
        EBuildingCategory::e category;
        int firstX, firstY;  // building tile of the expected first target
    } cases[] = {
        {8, 4, EBuildingCategory::ALL_BUT_WALLS, 2, 2},       // the mine next to it
        {20, 8, EBuildingCategory::ALL_BUT_WALLS, 9, 7},      // the town hall behind the ring
        {20, 8, EBuildingCategory::RESOURCE, 2, 2},           // not the town hall: the mine
        {20, 8, EBuildingCategory::DEFENCE, 2, 13},           // the defence far away
        {20, 8, EBuildingCategory::WALL, 10, 5},              // the ring wall in front
        {8, 4, EBuildingCategory::TOWN_HALL_AND_WALL, 7, 5},  // ring corner, not the mine
        {13, 9, EBuildingCategory::ALL, 7, 5},                // walls count
        {13, 9, EBuildingCategory::ALL_BUT_WALLS, 9, 7},      // walls do not
    };
    for (const auto& c : cases) {
        QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, c.x, c.y);
        const std::vector<const QvIBuilding*> list = targets(troop, c.category);
        // Must be fatal: list[0] is read next, and indexing an empty vector is undefined.
        ASSERT_FALSE(list.empty()) << c.x << "," << c.y << " category " << int(c.category);
        EXPECT_EQ(sample.buildingAt(c.firstX, c.firstY), list[0])
            << c.x << "," << c.y << " category " << int(c.category) << ": bid " << list[0]->getBID();
        for (const QvIBuilding* b : list) {
            EXPECT_TRUE(QvUtil::isBuildingCategory(b, c.category)) << b->getBID();
            EXPECT_FALSE(b->getDestroy());
            // A separate check, because isBuildingCategory accepts a town hall that stores gold or
            // mana as RESOURCE, while the target search leaves it out unless it falls back.
            if (c.category == EBuildingCategory::RESOURCE) {
                EXPECT_NE(EBuildingType::TOWN_HALL, b->getType());
            }
        }
        expectSortedByDistance(list, troop->getTilePos());
        // Removes the troop so that the next row starts without it; the pointer must not be used
        // after this.
        sample.characters().removeCharacter(troop->getTID());
    }
}

TEST_F(QvUtilTargetTest, CategoriesWithNothingInReachFallBack) {
    QvSampleBase sample;
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 20, 8);
    for (char letter : {'G', 'M', 'S', 'D'}) {
        sample.building(letter)->setDestroy(true);
    }
    // No resource building but the town hall, no defence: every building
    // but walls, the town hall included, within the first radius that finds
    // any (the camp is farther).
    for (EBuildingCategory::e category : {EBuildingCategory::RESOURCE, EBuildingCategory::DEFENCE}) {
        const auto list = targets(troop, category);
        ASSERT_EQ(1u, list.size()) << int(category);
        EXPECT_EQ(sample.building('T'), list[0]);
    }
    // Without the town hall the search has to widen until it reaches the camp. Once the camp is
    // gone too, the result is an empty list, not the walls.
    sample.building('T')->setDestroy(true);
    EXPECT_EQ((std::vector<const QvIBuilding*>{sample.building('K')}), targets(troop, EBuildingCategory::RESOURCE));
    sample.building('K')->setDestroy(true);
    EXPECT_TRUE(targets(troop, EBuildingCategory::ALL_BUT_WALLS).empty());
    EXPECT_TRUE(targets(troop, EBuildingCategory::RESOURCE).empty());
    // Walls still stand.
    EXPECT_FALSE(targets(troop, EBuildingCategory::WALL).empty());
}

TEST_F(QvUtilTargetTest, WallTargetsOfTheBombCarrier) {
    QvSampleBase sample;
    QvCharacter* bomber = sample.addTroop(ECharacterType::BOMB_CARRIER, 9, 16);  // beside the lone wall
    std::vector<const QvIBuilding*> out;
    // Walls in a line only: the lone wall is passed over.
    ASSERT_GT(QvUtil::getTargetBuildings_BombBox(bomber, true, 2, out), 0);
    EXPECT_EQ(sample.buildingAt(7, 8), out[0]);
    EXPECT_EQ(out.end(), std::find(out.begin(), out.end(), sample.building('l')));
    for (const QvIBuilding* b : out) {
        EXPECT_EQ(EBuildingType::WALL, b->getType());
    }
    // The search appends, so without clearing, out[0] would still be the previous answer.
    out.clear();
    // With a minimum of 0 a wall without neighbours qualifies, so the lone wall beside the bomber
    // now comes first.
    ASSERT_GT(QvUtil::getTargetBuildings_BombBox(bomber, false, 0, out), 0);
    EXPECT_EQ(sample.building('l'), out[0]);

    // Every wall down: destroyed walls when asked for, else any building.
    for (const auto& entry : sample.map().getBuildings()) {
        if (entry.second->getType() == EBuildingType::WALL) {
            entry.second->setDestroy(true);
        }
    }
    out.clear();
    ASSERT_GT(QvUtil::getTargetBuildings_BombBox(bomber, true, 0, out), 0);
    EXPECT_EQ(sample.building('l'), out[0]);
    out.clear();
    ASSERT_GT(QvUtil::getTargetBuildings_BombBox(bomber, false, 0, out), 0);
    EXPECT_EQ(sample.building('T'), out[0]);
    for (const QvIBuilding* b : out) {
        EXPECT_NE(EBuildingType::WALL, b->getType());
    }
}

TEST_F(QvUtilTargetTest, HomeTroopsGoToACampWithRoom) {
    QvTestTables tables = QvSampleBase::tables();
    // A housing space of 5 tells space from heads: one placed troop must raise the camp's count to
    // 5, not 1. The row is changed before the sample is built from the tables.
    tables.troop(QvSampleBase::kArcher, 1).space_housing = 5;
    QvSampleBase sample(tables);
    QvIBuilding* camp = sample.building('K');

    QvCharacter* troop = QvUtil::genRandomPosOnTroopTent(QvSampleBase::kArcher, 1);
    ASSERT_NE(nullptr, troop);
    const QvTile t = troop->getTilePos();
    // The tile is random, so any of the camp's 6 x 6 character tiles (3 x 3 building tiles) is
    // accepted.
    EXPECT_TRUE(t.x >= 28 && t.x <= 33 && t.y >= 2 && t.y <= 7) << int(t.x) << "," << int(t.y);
    EXPECT_EQ(5, camp->getTroopCount());
    EXPECT_FALSE(troop->getAttacker());
    auto* ai = dynamic_cast<QvVillageTroopAI*>(troop->getAIController());
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(camp->getBID(), ai->getHomeBid());

    // A full camp: the troop waits at the town hall's door, homeless.
    camp->setTroopCount(20);
    troop = QvUtil::genRandomPosOnTroopTent(QvSampleBase::kArcher, 1);
    ASSERT_NE(nullptr, troop);
    EXPECT_EQ(sample.building('T')->getCharTileDoorPos(), troop->getTilePos());
    ai = dynamic_cast<QvVillageTroopAI*>(troop->getAIController());
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(-1, ai->getHomeBid());
    EXPECT_EQ(20, camp->getTroopCount());

    // No row for the troop: nothing is created.
    EXPECT_EQ(nullptr, QvUtil::genRandomPosOnTroopTent(42, 1));
}

/*
 * Checks the base building on its own: its initial state, what clear and exportData touch and
 * leave alone, the ownership of the AI and the table lookup. fill() gives every member with a
 * setter a value different from the initial one, so a member that clear or the copy skips shows up
 * in the comparison. Deletions of an AI are observed through a counter outside the building, and
 * the last test puts a real table into the logic singleton.
 */
#include "logic/buildings/QvIBuilding.h"

#include <gtest/gtest.h>

#include "logic/buildings/QvIBuildingAI.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvLogicTest.h"

namespace {

// Counts its deletions in a counter the test owns.
class CountingAI : public QvIBuildingAI {
public:
    CountingAI(QvIBuilding* building, int* deletions) : QvIBuildingAI(building), _deletions(deletions) {}
    // Writes through the pointer, so the counter has to outlive the AI and therefore also the
    // building that owns it.
    ~CountingAI() override { ++*_deletions; }

private:
    int* _deletions;
};

void fill(QvIBuilding& b) {
    b.setBID(7);
    b.setType(30);
    b.setLevel(4);
    // The negative coordinate shows that the sign survives the copy.
    b.setQvTilePos(QvTile(12, -3));
    b.setDestroy(true);
    b.setHP(850);
    // This and the other fractions here are exact in binary, so the tests can compare floats with
    // EXPECT_EQ.
    b.setRobbableGold(120.5f);
    b.setRobbableMana(60.25f);
    b.setInitGoldAmountOnCombat(1000.0f);
    b.setInitManaAmountOnCombat(900.0f);
    b.setUpgradeStart(1700000000u);
    b.setBoostEnd(1700003600u);
    b.setGoldAmount(1500.0f);
    b.setManaAmount(700.0f);
    b.setCharTileCenter(QvPoint(18.5f, 19.5f));
    b.setCharTilePosEnd(QvTile(20, 21));
    b.setCharTilePosBegin(QvTile(17, 18));
    b.setCharTileDoorPos(QvTile(21, 19));
    b.setTroopCount(15);
    b.setNeighbourWallCount(3);
    b.setState(EBuildingState::FINAL);
    b.setPassThrough(true);
}

}  // namespace

TEST(QvIBuilding, StartsClearedWithBidMinusOne) {
    QvIBuilding b;
    EXPECT_EQ(-1, b.getBID());
    EXPECT_EQ(0, b.getType());
    EXPECT_EQ(0, b.getHP());
    EXPECT_FALSE(b.getDestroy());
    // From here on the values come from the constructor's initialiser list alone, because clear
    // does not set these members.
    EXPECT_EQ(nullptr, b.getAI());
    EXPECT_EQ(EBuildingState::NONE, b.getState());
    EXPECT_FALSE(b.getPassThrough());
    EXPECT_EQ(QvTile(0, 0), b.getCharTileDoorPos());
    EXPECT_EQ(0.0f, b.getInitGoldAmountOnCombat());
}

TEST(QvIBuilding, ClearKeepsCombatAmountsDoorAIStateAndPassThrough) {
    // Declared before the building on purpose of lifetime: locals die in reverse order, and the
    // building's destructor deletes the AI, which still increments this.
    int deletions = 0;
    QvIBuilding b;
    fill(b);
    auto* ai = new CountingAI(&b, &deletions);
    b.setAI(ai);
    b.clear();

    EXPECT_EQ(-1, b.getBID());
    EXPECT_EQ(0, b.getType());
    EXPECT_EQ(0, b.getLevel());
    EXPECT_EQ(QvTile(0, 0), b.getQvTilePos());
    EXPECT_FALSE(b.getDestroy());
    EXPECT_EQ(0, b.getHP());
    EXPECT_EQ(0.0f, b.getRobbableGold());
    EXPECT_EQ(0.0f, b.getRobbableMana());
    EXPECT_EQ(0.0f, b.getGoldAmount());
    EXPECT_EQ(0.0f, b.getManaAmount());
    EXPECT_EQ(0u, b.getUpgradeStart());
    EXPECT_EQ(0u, b.getBoostEnd());
    EXPECT_EQ(QvPoint(0.0f, 0.0f), b.getCharTileCenter());
    EXPECT_EQ(QvTile(0, 0), b.getCharTilePosEnd());
    EXPECT_EQ(QvTile(0, 0), b.getCharTilePosBegin());
    EXPECT_EQ(0, b.getTroopCount());
    EXPECT_EQ(0, b.getNeighbourWallCount());

    // The second half checks the members that clear leaves alone; they must still hold what fill()
    // and setAI gave them.
    EXPECT_EQ(1000.0f, b.getInitGoldAmountOnCombat());
    EXPECT_EQ(900.0f, b.getInitManaAmountOnCombat());
    EXPECT_EQ(QvTile(21, 19), b.getCharTileDoorPos());
    EXPECT_EQ(ai, b.getAI());
    EXPECT_EQ(EBuildingState::FINAL, b.getState());
    EXPECT_TRUE(b.getPassThrough());
    // The AI is not only still set but also still alive; it goes when b does at the end of the
    // test.
    EXPECT_EQ(0, deletions);
}

TEST(QvIBuilding, ExportCopiesTheSharedSubsetOnly) {
    QvIBuilding source;
    fill(source);
    QvIBuilding copy;
    source.exportData(&copy);

    EXPECT_EQ(7, copy.getBID());
    EXPECT_EQ(30, copy.getType());
    EXPECT_EQ(4, copy.getLevel());
    EXPECT_EQ(QvTile(12, -3), copy.getQvTilePos());
    EXPECT_TRUE(copy.getDestroy());
    EXPECT_EQ(850, copy.getHP());
    EXPECT_EQ(1500.0f, copy.getGoldAmount());
    EXPECT_EQ(700.0f, copy.getManaAmount());
    EXPECT_EQ(120.5f, copy.getRobbableGold());
    EXPECT_EQ(60.25f, copy.getRobbableMana());
    EXPECT_EQ(QvPoint(18.5f, 19.5f), copy.getCharTileCenter());
    EXPECT_EQ(QvTile(20, 21), copy.getCharTilePosEnd());
    EXPECT_EQ(QvTile(17, 18), copy.getCharTilePosBegin());
    EXPECT_EQ(15, copy.getTroopCount());
    EXPECT_EQ(3, copy.getNeighbourWallCount());
    EXPECT_EQ(1700003600u, copy.getBoostEnd());

    // Left out: an upgrade under way in the source does not reach the copy.
    EXPECT_EQ(0u, copy.getUpgradeStart());
    EXPECT_EQ(0.0f, copy.getInitGoldAmountOnCombat());
    EXPECT_EQ(0.0f, copy.getInitManaAmountOnCombat());
    EXPECT_EQ(QvTile(0, 0), copy.getCharTileDoorPos());
    EXPECT_EQ(nullptr, copy.getAI());
    EXPECT_EQ(EBuildingState::NONE, copy.getState());
    EXPECT_FALSE(copy.getPassThrough());

    // importData hands the work to exportData of the source, so a few members are enough here: two
    // that are copied and one that is left out.
    QvIBuilding imported;
    imported.importData(&source);
    EXPECT_EQ(7, imported.getBID());
    EXPECT_EQ(1500.0f, imported.getGoldAmount());
    EXPECT_EQ(0u, imported.getUpgradeStart());
}

TEST(QvIBuilding, OwnsItsAI) {
    int deletions = 0;
    {
        // The inner block ends the life of b before the last check, so that the deletion by the
        // destructor can be counted: 0 after setting the same AI, 1 after the replacement, 2 after
        // the block.
        QvIBuilding b;
        b.setAI(new CountingAI(&b, &deletions));
        b.setAI(b.getAI());  // the same AI again is kept
        EXPECT_EQ(0, deletions);
        b.setAI(new CountingAI(&b, &deletions));  // a replaced AI is deleted
        EXPECT_EQ(1, deletions);
    }
    EXPECT_EQ(2, deletions);  // the destructor deletes the last one, once
}

using QvIBuildingTest = QvLogicTest;

TEST_F(QvIBuildingTest, ReadsItsRowsFromTheLogicsTables) {
    QvTable table;
    ASSERT_TRUE(table.loadFromJSONText(R"([
        {"name": "building", "version": 1, "data": [{"btype": 120, "blevel": 3, "dmg_air": 0, "dmg_grd": 25}]},
        {"name": "building_res", "version": 1, "data": [{"btype": 120, "blevel": 3, "ccbi": "cannon"}]}])"));
    QvIBuilding cannon;
    cannon.setType(120);
    cannon.setLevel(3);
    // Asking before the tables exist also checks that the failed lookup is not remembered: the
    // same building has to find its row once setTable has run.
    EXPECT_EQ(nullptr, cannon.getBuildingTable());  // the logic has no tables yet
    EXPECT_EQ(0, cannon.getGroundDamage());

    QvVelkLogic::getInstance()->setTable(&table);
    ASSERT_NE(nullptr, cannon.getBuildingTable());
    EXPECT_EQ(25, cannon.getGroundDamage());
    // This 0 is read from the row, while the 0 for the ground damage above stood for a missing
    // row.
    EXPECT_EQ(0, cannon.getAirDamage());
    ASSERT_NE(nullptr, cannon.getBuildingResTable());
    EXPECT_EQ("cannon", cannon.getBuildingResTable()->ccbi);

    // Only the level changes, which moves the lookup key from 30723 to 30724. The row found for
    // level 3 must not be returned again.
    cannon.setLevel(4);
    EXPECT_EQ(nullptr, cannon.getBuildingTable());
    EXPECT_EQ(nullptr, cannon.getBuildingResTable());
    EXPECT_EQ(0, cannon.getGroundDamage());
}

#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattle.h"

// Test support for the battle tests: files under assets/, and a test suite
// sharing the game tables of assets/Table.json, loaded once for the suite.

// The whole file; a failed expectation when it does not open.
inline std::string qvReadAsset(const std::string& name) {
    std::ifstream in(std::string(QV_ASSETS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two runs of one battle decided the same: stars, objectives, loot, ticks,
// troops, and the buildings destroyed in their order.
inline void qvExpectSameOutcome(const stBattleOutcome& expected, const stBattleOutcome& actual) {
    EXPECT_EQ(expected.stars, actual.stars);
    EXPECT_EQ(expected.objectives, actual.objectives);
    EXPECT_EQ(expected.destroyedObjectives, actual.destroyedObjectives);
    EXPECT_EQ(expected.gold, actual.gold);
    EXPECT_EQ(expected.mana, actual.mana);
    EXPECT_EQ(expected.depotGold, actual.depotGold);
    EXPECT_EQ(expected.depotMana, actual.depotMana);
    EXPECT_EQ(expected.ticks, actual.ticks);
    EXPECT_EQ(expected.deployed, actual.deployed);
    EXPECT_EQ(expected.lost, actual.lost);
    EXPECT_EQ(expected.destroyed, actual.destroyed);
}

class QvAssetTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _table = new QvTable();
        ASSERT_TRUE(_table->loadFromJSONText(qvReadAsset("Table.json")));
    }
    static void TearDownTestSuite() {
        delete _table;
        _table = nullptr;
    }

    static QvTable& table() { return *_table; }

    inline static QvTable* _table = nullptr;
};

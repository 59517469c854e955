#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "logic/tables/QvTable.h"

// Test support for the battle tests: files under assets/, and a test suite
// sharing the game tables of assets/Table.json, loaded once for the suite.

// The whole file; a failed expectation when it does not open.
inline std::string qvReadAsset(const std::string& name) {
    std::ifstream in(std::string(QV_ASSETS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

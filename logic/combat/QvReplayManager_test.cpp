/*
 * Checks the replay record text from both sides: records are imported and exported again, or built
 * by recording calls and then exported, and the text has to match byte for byte. Each test makes
 * its own manager, so no state passes between them. The import table loads a valid record first
 * and a second text over it, which shows what a rejection leaves behind.
 */
#include "logic/combat/QvReplayManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kExample = "V,10;T,912;N,2;D,5,1,3,40,12,1;D,9,51,2,30,30,1;A,-1,0,0;M,1;";

TEST(QvReplayManager, ExampleRecordRoundTripsByteForByte) {
    QvReplayManager r;
    ASSERT_TRUE(r.importReplayData(kExample));
    EXPECT_EQ(r.getTotalTick(), 912);
    EXPECT_EQ(r.getFindEnemyMode(), 1);
    EXPECT_EQ(r.getAlliedArmyDeployedTick(), -1);
    ASSERT_EQ(r.getDeploys().size(), 2u);
    EXPECT_EQ(r.getDeploys()[1], (QvReplayManager::deployTroop{9, 51, 2, QvTile(30, 30), 1}));
    EXPECT_EQ(r.exportReplayData(), kExample);
}

TEST(QvReplayManager, RecordingWritesTheExample) {
    QvReplayManager r;
    r.clear();
    r.onDepoly(5, 1, 3, QvTile(40, 12), 1);
    r.onDepoly(9, 51, 2, QvTile(30, 30), 1);
    r.setTotalTick(912);
    r.setFindEnemyMode(1);
    EXPECT_EQ(r.exportReplayData(), kExample);
}

// A new manager starts in record mode, so the mode has to be switched before the deploy for the
// call to be ignored.
TEST(QvReplayManager, PlaybackModeRecordsNothing) {
    QvReplayManager r;
    r.setMode(QvReplayManager::kModePlayback);
    r.onDepoly(5, 1, 3, QvTile(40, 12), 1);
    EXPECT_TRUE(r.getDeploys().empty());
}

// The import sets clan-army tick 3 and tile -5,7, so the export can tell them apart: the tick
// falls back to -1 while the tile stays.
TEST(QvReplayManager, ClearKeepsModeAndClanArmyTile) {
    QvReplayManager r;
    ASSERT_TRUE(r.importReplayData("V,10;T,50;N,1;D,3,1,1,-5,7,5;A,3,-5,7;M,2;"));
    r.setMode(QvReplayManager::kModePlayback);
    r.clear();
    EXPECT_EQ(r.getMode(), QvReplayManager::kModePlayback);
    EXPECT_EQ(r.exportReplayData(), "V,10;T,0;N,0;A,-1,-5,7;M,0;");
}

// Values too wide for their field wrap on import instead of failing the record, and the export
// writes the wrapped value (70000 - 65536 = 4464).
TEST(QvReplayManager, NegativeValuesAndWidthsSurvive) {
    QvReplayManager r;
    // 200 in an 8-bit type reads -56; 70000 in the 16-bit total reads 4464.
    ASSERT_TRUE(r.importReplayData("V,10;T,70000;N,1;D,-2,200,3,-128,127,4;A,-1,0,0;M,-3;"));
    EXPECT_EQ(r.getTotalTick(), 4464);
    EXPECT_EQ(r.getDeploys()[0], (QvReplayManager::deployTroop{-2, -56, 3, QvTile(-128, 127), 4}));
    EXPECT_EQ(r.exportReplayData(), "V,10;T,4464;N,1;D,-2,-56,3,-128,127,4;A,-1,0,0;M,-3;");
}

struct ImportCase {
    const char* text;
    bool accepted;
    int totalTick;  // after the import; 77 is the value before it
};

class ReplayImport : public ::testing::TestWithParam<ImportCase> {};

// An accepted record can still leave 77: without a usable T part the old total stays, so the
// result and the total are checked separately.
TEST_P(ReplayImport, AcceptsOnlyWholeRecordsOfVersionTen) {
    const ImportCase& c = GetParam();
    QvReplayManager r;
    ASSERT_TRUE(r.importReplayData("V,10;T,77;N,1;D,1,2,3,4,5,1;"));
    EXPECT_EQ(r.importReplayData(c.text), c.accepted) << c.text;
    EXPECT_EQ(r.getTotalTick(), c.totalTick) << c.text;
    if (!c.accepted) {
        EXPECT_EQ(r.getDeploys().size(), 1u) << "a rejected record changes nothing";
    }
}

// N has to equal the number of deploys read, so N,2 with one D fails and N,-1 can never match.
INSTANTIATE_TEST_SUITE_P(
    Records, ReplayImport,
    ::testing::Values(ImportCase{"V,10;;T,5;N,0;", true, 5},
                      ImportCase{"V,10;T,5;N,0", true, 5},       // the last part needs no ";"
                      ImportCase{"X,1;V,10;T,6;N,0;", true, 6},  // unknown parts are ignored
                      ImportCase{"V,10;T,6,1;N,0;", true, 77},   // so is a part with too many fields
                      ImportCase{"V,10;,,;T,8;N,0;", true, 8},   // and a part of nothing but commas
                      ImportCase{"", false, 77}, ImportCase{"T,5;N,0;", false, 77},  // no version
                      ImportCase{"V,9;T,5;N,0;", false, 77}, ImportCase{"V,10;T,5;N,2;D,1,1,1,1,1,1;", false, 77},
                      ImportCase{"V,10;T,5;N,1;D,1,1,1,1,1;", false, 77},  // six fields: the deploy is dropped
                      ImportCase{"V,10;T,5x;N,0;", false, 77},             // not a number
                      ImportCase{"V,10;T,99999999999;N,0;", false, 77}, ImportCase{"V,10;T,5;N,-1;", false, 77}));

}  // namespace

#include "core/text/QvTableUtil.h"

#include "core/testing/QvClientTestSupport.h"
#include "logic/QvLogicTypes.h"
#include "logic/tables/QvTableRows.h"

namespace {

using qvtest::tableElement;

const char* kPrices =
    "[{\"type\":0,\"gem_cost_1m\":1,\"gem_cost_1h\":20,\"gem_cost_1d\":260,\"gem_cost_1w\":1000,"
    "\"gem_cost_100r\":1,\"gem_cost_1000r\":5,\"gem_cost_10000r\":25,\"gem_cost_100000r\":125,"
    "\"gem_cost_1000000r\":600,\"gem_cost_10000000r\":3000,"
    "\"crown_diff_mod\":100,\"crown_diff_plus\":0.5,\"crown_diff_m20\":0.75,\"crown_diff_m40\":0.5,"
    "\"crown_diff_m60\":0.25,\"crown_diff_m80\":0.125,\"crown_diff_m100\":0.0625}]";

class QvTableUtilTest : public qvtest::RegistryTest {};

TEST_F(QvTableUtilTest, PricesTime) {
    loadTables({tableElement("global", kPrices)});
    struct Case {
        int seconds;
        int gems;
    };
    const Case cases[] = {
        {-5, 0},         {0, 0},     {1, 1},       {30, 1},      {60, 1},        {61, 2},
        {3599, 20},      {3600, 20}, {43200, 135}, {86400, 260}, {604800, 1000},  // one week: the week price
        {1209600, 1864},                                                          // two weeks: the same slope on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvTableUtil::getGemFromSec(c.seconds), c.gems) << c.seconds << " s";
    }
}

TEST_F(QvTableUtilTest, PricesResources) {
    loadTables({tableElement("global", kPrices)});
    struct Case {
        int amount;
        int gems;
    };
    const Case cases[] = {
        {-5, 0},   {0, 0},      {50, 1},       {100, 1},       {550, 3},         {551, 4},
        {1000, 5}, {10000, 25}, {100000, 125}, {1000000, 600}, {10000000, 3000}, {20000000, 5667},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvTableUtil::getGemFromResource(c.amount), c.gems) << c.amount;
    }
}

TEST_F(QvTableUtilTest, CrownsOfAVictory) {
    loadTables({tableElement("global", kPrices)});
    struct Case {
        int own;
        int opponent;
        int crowns;
    };
    const Case cases[] = {
        {500, 500, 100},  // equal: the base
        {500, 501, 101},
        {500, 530, 105},
        {500, 600, 117},
        {500, 800, 117},  // capped at 100 more
        {500, 490, 63},
        {500, 480, 75},
        {500, 475, 69},
        {500, 470, 63},
        {500, 420, 13},
        {500, 410, 10},
        {500, 400, 7},
        {500, 350, 7},  // below 100 less: the last factor
        {INT32_MIN, INT32_MAX, 117},
        {INT32_MAX, INT32_MIN, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvTableUtil::getWinCrown(c.own, c.opponent), c.crowns) << c.own << " vs " << c.opponent;
    }
}

TEST_F(QvTableUtilTest, CrownsAreComputedInSinglePrecision) {
    // 20 x 0.8f is 16 in float; the same product in double is a hair above 16.
    loadTables({tableElement("global", "[{\"type\":0,\"crown_diff_mod\":20,\"crown_diff_m20\":0.8}]")});
    EXPECT_EQ(QvTableUtil::getWinCrown(100, 80), 16);
}

TEST_F(QvTableUtilTest, PricesWithoutAGlobalRowAreZero) {
    loadTables({tableElement("shop", "[]")});
    EXPECT_EQ(QvTableUtil::getGlobal(), nullptr);
    EXPECT_EQ(QvTableUtil::getGemFromSec(5000), 0);
    EXPECT_EQ(QvTableUtil::getGemFromResource(5000), 0);
    EXPECT_EQ(QvTableUtil::getWinCrown(10, 40), 0);
}

TEST_F(QvTableUtilTest, FindsTheClanCampInTheShop) {
    EXPECT_EQ(QvTableUtil::getClanCampGID(), 0);  // no shop table
    loadTables({tableElement("shop",
                             "[{\"gid\":12,\"gtype\":1,\"btype\":190},{\"gid\":5,\"gtype\":1,\"btype\":100},"
                             "{\"gid\":7,\"gtype\":2,\"btype\":190},{\"gid\":9,\"gtype\":1,\"btype\":190}]")});
    EXPECT_EQ(QvTableUtil::getClanCampBType(), EBuildingType::CLAN_CAMP);
    EXPECT_EQ(QvTableUtil::getClanCampGID(), 9);

    loadTables({tableElement("shop", "[{\"gid\":5,\"gtype\":1,\"btype\":100},{\"gid\":7,\"gtype\":2,\"btype\":190}]")});
    EXPECT_EQ(QvTableUtil::getClanCampGID(), 0);
}

TEST_F(QvTableUtilTest, LooksUpTextsInThePlayersLanguage) {
    EXPECT_EQ(QvTableUtil::getString("Hello"), "Hello__");  // no tables yet
    loadTables({tableElement("string", "[{\"sid\":\"Hello\",\"en\":\"Hi\",\"ko\":\"\xEC\x95\x88\xEB\x85\x95\"}]")});
    EXPECT_EQ(QvTableUtil::getString("Hello"), "Hi");
    gameData()->setLanguage("KO");
    EXPECT_EQ(QvTableUtil::getString("Hello"), "\xEC\x95\x88\xEB\x85\x95");
    EXPECT_EQ(QvTableUtil::getString("Missing"), "Missing__");
}

}  // namespace

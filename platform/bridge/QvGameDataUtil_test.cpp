#include "platform/bridge/QvGameDataUtil.h"

#include "core/files/QvJSONFileUtil.h"
#include "core/testing/QvBuildingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qvtest::buildingJSON;

class QvGameDataUtilTest : public qvtest::ShownBaseTest {};

TEST_F(QvGameDataUtilTest, BuildingTypeAndMovableComeFromTheShownBaseAndItsRows) {
    loadTables(
        {qvtest::tableElement("building",
                              "[{\"btype\":10,\"blevel\":1,\"hp\":1500,\"size_t_x\":4,\"size_t_y\":4,\"movable\":1},"
                              "{\"btype\":11,\"blevel\":1,\"hp\":800,\"size_t_x\":3,\"size_t_y\":3,\"movable\":0}]")});
    ASSERT_EQ(
        0, loadBase({buildingJSON(0, 10, 1, 10, 10), buildingJSON(1, 11, 1, 20, 20), buildingJSON(2, 10, 3, 30, 30)}));
    struct Case {
        int16_t bid;
        int16_t type;
        bool movable;
    };
    const Case cases[] = {
        {0, 10, true},  {1, 11, false}, {2, 10, false},  // no row for level 3
        {9, 0, false},                                   // no such building
        {-1, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type, QvGameDataUtil::getBuildingType(c.bid)) << c.bid;
        EXPECT_EQ(c.movable, QvGameDataUtil::getBuildingMovable(c.bid)) << c.bid;
    }
}

TEST_F(QvGameDataUtilTest, WithoutJavaTheSignIsTheEnglishOneAndIsStoredAsAList) {
    EXPECT_EQ("cn_brx", QvGameDataUtil::getCurPlatformLoginCode());
    EXPECT_EQ("cn_brx", QvGameDataUtil::getCurPlatformBillingCode());
    EXPECT_EQ((std::set<std::string>{"android", "cn_brx", "lang_EN"}), QvGameDataUtil::getCurPlatformSign());
    EXPECT_FALSE(QvGameDataUtil::isStoredPlatformSignMatched());
    ASSERT_TRUE(QvGameDataUtil::storeCurPlatformSign());
    std::set<std::string> stored;
    ASSERT_TRUE(QvJSONFileUtil::getListFromLocalJSONFile("platformSign.json", "platform_sign", stored));
    EXPECT_EQ(QvGameDataUtil::getCurPlatformSign(), stored);
    EXPECT_TRUE(QvGameDataUtil::isStoredPlatformSignMatched());
}

}  // namespace

#include "QvCharacter.h"

#include <gtest/gtest.h>

#include "QvTable.h"
#include "QvVelkLogic.h"

TEST(QvCharacter, StandsOnItsFromTileUntilPastHalfTheStep) {
    struct {
        QvTile to;
        float progress;
        bool onTo;
    } cases[] = {
        {{6, 5}, 0.5f, false},  {{6, 5}, 0.51f, true},  {{5, 4}, 0.0f, false},
        {{6, 6}, 0.5f, false},  {{6, 6}, 0.707f, false}, {{6, 6}, 0.71f, true},
        {{4, 4}, 1.0f, true},
    };
    const QvTile from(5, 5);
    for (const auto& c : cases) {
        QvCharacter unit;
        unit.setCharacterPos(QvCharacterPos(from, c.to, c.progress));
        EXPECT_EQ(c.onTo ? c.to : from, unit.getTilePos()) << int(c.to.x) << "," << int(c.to.y) << " " << c.progress;
    }
}

TEST(QvCharacter, HitPointsStayWithinTheTroopRow) {
    QvTable table;
    ASSERT_TRUE(table.loadFromJSONText(R"([{"name": "troop", "version": 1, "data": [
        {"ttype": 3, "tlevel": 2, "hp": 300}]}])"));
    QvVelkLogic::getInstance()->setTable(&table);
    QvCharacter unit;
    unit.setTType(3);
    unit.setTLevel(2);
    unit.setHP(500);
    EXPECT_EQ(300, unit.getHP());
    EXPECT_TRUE(unit.isFullHP());
    unit.setHP(-5);
    EXPECT_EQ(0, unit.getHP());
    EXPECT_FALSE(unit.isFullHP());

    QvCharacter rowless;
    rowless.setTType(9);
    rowless.setHP(700);
    EXPECT_EQ(700, rowless.getHP());
    EXPECT_TRUE(rowless.isFullHP());
    QvVelkLogic::purgeInstance();
}

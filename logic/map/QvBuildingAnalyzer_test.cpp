#include "logic/map/QvBuildingAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/testing/QvSampleBase.h"

namespace {

class QvBuildingAnalyzerTest : public QvLogicTest {
protected:
    static std::vector<int> types(const std::vector<const QvIBuilding*>& list) {
        std::vector<int> out;
        for (const QvIBuilding* b : list) {
            out.push_back(b->getType());
        }
        return out;
    }
    static bool contains(const std::vector<const QvIBuilding*>& list, const QvIBuilding* b) {
        return std::find(list.begin(), list.end(), b) != list.end();
    }
};

}  // namespace

TEST_F(QvBuildingAnalyzerTest, SortingPicksTheAxisOfTheLargerSpread) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    // Centres average (18.9, 15.4); they spread more along x.
    EXPECT_EQ(18, analyzer.getMeanX());
    EXPECT_EQ(15, analyzer.getMeanY());
    EXPECT_FALSE(analyzer.isSweepAxisY());
    const auto& up = analyzer.getAscendingList();
    const auto& down = analyzer.getDescendingList();
    ASSERT_EQ(27u, up.size());
    ASSERT_EQ(27u, down.size());
    for (size_t i = 1; i < up.size(); ++i) {
        EXPECT_LE(up[i - 1]->getCharTilePosBegin().x, up[i]->getCharTilePosBegin().x);
        EXPECT_GE(down[i - 1]->getCharTilePosEnd().x, down[i]->getCharTilePosEnd().x);
    }

    // A base laid out in a column sweeps along y; a row not marked
    // attackable stays out of the lists.
    QvTestTables tables;
    tables.building(EBuildingType::GOLD_MINE, 1).attackable = 1;
    tables.building(EBuildingType::TROOP_CAMP, 1);  // attackable 0
    QvAsciiBase column({"G.", "..", "H.", "K.", "J.", ".."},
                       {{'G', EBuildingType::GOLD_MINE, 1},
                        {'H', EBuildingType::GOLD_MINE, 1},
                        {'J', EBuildingType::GOLD_MINE, 1},
                        {'K', EBuildingType::TROOP_CAMP, 1}},
                       tables);
    QvBuildingAnalyzer other;
    other.sortBuilding(column.map().getBuildings());
    EXPECT_TRUE(other.isSweepAxisY());
    EXPECT_EQ(3u, other.getAscendingList().size());
    EXPECT_EQ(0, other.getMeanX());  // centres x 0.5
    EXPECT_EQ(4, other.getMeanY());  // centres y 0.5, 4.5, 8.5
}

TEST_F(QvBuildingAnalyzerTest, RadiusGrowthAndItsLimits) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    const QvIBuilding* defence = sample.building('D');
    // From the bottom left corner the defence's centre is 5.66 away and its
    // half size is 2: radius 4 reaches it, 3 does not.
    const struct {
        int radius, largest;
        float growth;
        bool found;
    } cases[] = {
        {4, 4, 1.0f, true},    // a single search that reaches
        {2, 8, 2.0f, true},    // 2 -> 4
        {2, 3, 2.0f, false},   // 2 -> capped at 3
        {2, 2, 2.0f, false},   // already at the largest radius
        {2, 8, 1.0f, false},   // no growth: one search
        {2, 8, 0.5f, false},   // a shrinking factor: one search
        {2, 124, 1.2f, true},  // 2.4 cuts to 2: grows by the least growth
    };
    for (const auto& c : cases) {
        std::vector<const QvIBuilding*> out;
        const int n = analyzer.findBuildings(qvTile(0, 31), c.radius, c.largest, c.growth, false, 0,
                                             EBuildingCategory::ALL, true, out);
        EXPECT_EQ(c.found ? 1 : 0, n) << c.radius << " " << c.largest << " " << c.growth;
        EXPECT_EQ(static_cast<size_t>(n), out.size());
        if (c.found && n == 1) {
            EXPECT_EQ(defence, out[0]);
        }
    }
}

TEST_F(QvBuildingAnalyzerTest, RadiusThatCannotGrowStillEnds) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    // No resource building but the town hall, which is left out: nothing to
    // find however far the search goes. Factors that barely or never grow
    // the radius must not search forever.
    for (char letter : {'G', 'M', 'S'}) {
        sample.building(letter)->setDestroy(true);
    }
    for (float growth : {1.0001f, 1.2f, 1.5f}) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<const QvIBuilding*> out;
        EXPECT_EQ(0, analyzer.findBuildings(qvTile(0, 0), 1, 1000000, growth, false, 0, EBuildingCategory::RESOURCE,
                                            false, out))
            << growth;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << growth;
    }
    // The same slow factor still finds a building far away.
    std::vector<const QvIBuilding*> out;
    EXPECT_EQ(1,
              analyzer.findBuildings(qvTile(39, 0), 1, 124, 1.0001f, false, 0, EBuildingCategory::DEFENCE, true, out));
}

TEST_F(QvBuildingAnalyzerTest, FiltersOfTheSearch) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    const QvIBuilding* lone = sample.building('l');
    const QvIBuilding* townHall = sample.building('T');
    auto find = [&](QvTile t, int radius, bool destroyed, int minWalls, EBuildingCategory::e category, bool townHalls) {
        std::vector<const QvIBuilding*> out;
        analyzer.findBuildings(t, radius, radius, 1.0f, destroyed, minWalls, category, townHalls, out);
        return out;
    };
    const QvTile centre = qvTile(19, 15);

    // Town halls left out are never returned, even for every building.
    auto all = find(centre, 10, false, 0, EBuildingCategory::ALL, false);
    EXPECT_FALSE(all.empty());
    EXPECT_FALSE(contains(all, townHall));
    EXPECT_TRUE(contains(find(centre, 10, false, 0, EBuildingCategory::ALL, true), townHall));

    // The lone wall has no wall neighbour, the ring's walls two each.
    auto walls = find(qvTile(10, 16), 6, false, 2, EBuildingCategory::WALL, true);
    EXPECT_FALSE(walls.empty());
    EXPECT_FALSE(contains(walls, lone));
    EXPECT_FALSE(contains(find(qvTile(10, 16), 6, false, 1, EBuildingCategory::ALL, true), lone));
    EXPECT_TRUE(contains(find(qvTile(10, 16), 6, false, 0, EBuildingCategory::ALL, true), lone));
    EXPECT_TRUE(find(qvTile(10, 16), 6, false, 3, EBuildingCategory::WALL, true).empty());

    // Destroyed buildings only when asked for.
    sample.building('D')->setDestroy(true);
    EXPECT_TRUE(find(qvTile(4, 26), 4, false, 0, EBuildingCategory::DEFENCE, true).empty());
    EXPECT_EQ(1u, find(qvTile(4, 26), 4, true, 0, EBuildingCategory::DEFENCE, true).size());

    // Category membership.
    for (const QvIBuilding* b : find(centre, 124, false, 0, EBuildingCategory::TOWN_HALL_AND_WALL, true)) {
        EXPECT_TRUE(b->getType() == EBuildingType::WALL || b->getType() == EBuildingType::TOWN_HALL) << b->getType();
    }
    const std::vector<int> resource = types(find(centre, 124, false, 0, EBuildingCategory::RESOURCE, true));
    EXPECT_EQ(4u, resource.size());  // town hall, mine and the two storages
    EXPECT_EQ(0, std::count(resource.begin(), resource.end(), EBuildingType::TROOP_CAMP));
}

TEST_F(QvBuildingAnalyzerTest, OverlapIsStrict) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    const QvIBuilding* defence = sample.building('D');  // centre (4.5, 26.5), size 2
    // (10, 26) lies 5 whole tiles from the centre.
    EXPECT_FALSE(analyzer._isOverap(qvTile(10, 26), 3, defence));
    EXPECT_TRUE(analyzer._isOverap(qvTile(10, 26), 4, defence));
    std::vector<const QvIBuilding*> out;
    EXPECT_EQ(1, analyzer.findBuildings(qvTile(10, 26), 4, 4, 1.0f, false, 0, EBuildingCategory::DEFENCE, true, out));
}

TEST_F(QvBuildingAnalyzerTest, BothSweepsFindTheSame) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    // Left of the mean x the ascending list is swept, right of it the
    // descending one; mirrored tiles find their mirrored neighbours.
    std::vector<const QvIBuilding*> left;
    std::vector<const QvIBuilding*> right;
    analyzer.findBuildings(qvTile(4, 31), 6, 6, 1.0f, false, 0, EBuildingCategory::ALL, true, left);
    analyzer.findBuildings(qvTile(34, 31), 6, 6, 1.0f, false, 0, EBuildingCategory::ALL, true, right);
    ASSERT_EQ(1u, left.size());
    ASSERT_EQ(1u, right.size());
    EXPECT_EQ(sample.building('D'), left[0]);
    EXPECT_EQ(sample.building('S'), right[0]);

    // With no attackable building nothing is found at once.
    QvBuildingAnalyzer empty;
    std::vector<const QvIBuilding*> none;
    EXPECT_EQ(0, empty.findBuildings(qvTile(4, 31), 1, 124, 2.0f, true, 0, EBuildingCategory::ALL, true, none));
}

TEST_F(QvBuildingAnalyzerTest, PartlyDestroyedBuildings) {
    QvSampleBase sample;
    const QvBuildingAnalyzer& analyzer = *sample.map().getBDAnalyzer();
    sample.building('G')->setHP(50);
    sample.building('D')->setHP(0);
    sample.building('D')->setDestroy(true);
    sample.building('T')->setHP(1499);
    std::vector<const QvIBuilding*> out;
    EXPECT_EQ(2, analyzer.getPartialDestructionBuildings(out));
    EXPECT_TRUE(contains(out, sample.building('G')));
    EXPECT_TRUE(contains(out, sample.building('T')));
}

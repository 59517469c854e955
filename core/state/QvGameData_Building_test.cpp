#include "core/state/QvGameData.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvBuildingMessages.h"
#include "core/testing/QvBuildingTestSupport.h"

#include <string>
#include <vector>

namespace {

using qvtest::buildingJSON;
using qvtest::parseJSON;

const char* const kBuildingNotifications[] = {
    QvCoreNotifications::kOnChange_Building_UpgradeStartTime,
    QvCoreNotifications::kOnChange_Building_VarTime,
    QvCoreNotifications::kOnChange_Building_Level,
    QvCoreNotifications::kOnChange_Building_BoostTime,
    QvCoreNotifications::kOnChange_Building,
    QvCoreNotifications::kOnRemove_Building,
    QvCoreNotifications::kOnChange_MaxResource,
    QvCoreNotifications::kOnChange_Worker,
};

// Records the notifications of the shown base as "name:bid", with ":up" for
// an upgrade start whose payload says the level rose.
class BaseRecorder : public eng::Object {
public:
    BaseRecorder() {
        for (const char* name : kBuildingNotifications) {
            eng::NotificationCenter::get()->addObserver(this, name, [this, name](eng::Object* payload) {
                std::string entry = name;
                if (auto* building = dynamic_cast<QvBuildingIDPayload*>(payload)) {
                    entry += ":" + std::to_string(building->getbid());
                }
                if (auto* upgrade = dynamic_cast<MSG_onChange_Building_UpgradeStartTime*>(payload)) {
                    entry += upgrade->getupgrade() ? ":up" : "";
                }
                posted.push_back(entry);
            });
        }
    }
    ~BaseRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    std::vector<std::string> posted;
};

// A small own base: both town hall kinds, a mine and a collector, two gold
// storages, a mana storage, two builder's huts (one building), two troop
// camps, two barracks, a laboratory, a spell factory, both clan camps and
// two decorations.
std::vector<std::string> sampleBase() {
    return {
        buildingJSON(3, 10, 2, 20, 20),
        buildingJSON(1, 11, 1, 30, 30),
        buildingJSON(4, 20, 1, 5, 5, "\"var_time\":1700000000"),
        buildingJSON(5, 40, 1, 8, 5, "\"var_time\":1700000000"),
        buildingJSON(6, 30, 1, 11, 5),
        buildingJSON(7, 30, 2, 14, 5),
        buildingJSON(8, 50, 1, 17, 5),
        buildingJSON(9, 60, 1, 2, 2),
        buildingJSON(10, 60, 1, 2, 4, "\"upgrade_start\":1700000000"),
        buildingJSON(11, 70, 1, 25, 10),
        buildingJSON(12, 70, 2, 25, 16),
        buildingJSON(13, 80, 3, 30, 10),
        buildingJSON(14, 80, 1, 30, 14),
        buildingJSON(15, 90, 1, 35, 10),
        buildingJSON(16, 100, 1, 35, 15),
        buildingJSON(17, 190, 1, 10, 30),
        buildingJSON(18, 200, 1, 14, 30),
        buildingJSON(19, 18111, 1, 1, 38),
        buildingJSON(20, 18120, 1, 2, 38),
    };
}

using QvShownBaseTest = qvtest::ShownBaseTest;

}  // namespace

TEST_F(QvShownBaseTest, IncompleteObjectsAreRefusedAndCannotCollide) {
    BaseRecorder recorder;
    const int refused = loadBase({
        buildingJSON(2, 30, 1, 5, 5),
        // Two objects without an id: neither may take one.
        "{\"btype\":60,\"blevel\":1,\"pos_x\":10,\"pos_y\":10,\"destroy\":0}",
        "{\"btype\":20,\"blevel\":1,\"pos_x\":20,\"pos_y\":20,\"destroy\":0}",
        "{\"bid\":4,\"blevel\":1,\"pos_x\":1,\"pos_y\":1,\"destroy\":0}",
        buildingJSON(2, 60, 1, 30, 30),  // the id is taken
        "[1]",
        buildingJSON(9, 60, 1, 15, 15),
    });
    EXPECT_EQ(refused, 5);
    const QvGameData::BuildingMap& buildings = gameData()->getBuildingMapConst();
    ASSERT_EQ(buildings.size(), 2u);
    EXPECT_EQ(buildings.at(2)->getType(), 30);
    EXPECT_EQ(buildings.at(9)->getType(), 60);
    ASSERT_EQ(mapSystem().getBuildings().size(), 2u);
    EXPECT_EQ(mapSystem().getBuilding(2), buildings.at(2));
    EXPECT_EQ(mapSystem().getBuilding(9), buildings.at(9));
    EXPECT_EQ(gameData()->getTotalWorkerNum(), 1);
    // Only the player's own figures are posted on this path.
    EXPECT_EQ(recorder.posted, (std::vector<std::string>{QvCoreNotifications::kOnChange_MaxResource,
                                                         QvCoreNotifications::kOnChange_Worker}));

    // A value that is not an array leaves the base as it was.
    EXPECT_EQ(gameData()->updateAllBuildingFromJSON(parseJSON("{\"bid\":1}"), false), -1);
    EXPECT_EQ(gameData()->getBuildingMapConst().size(), 2u);
    EXPECT_TRUE(gameData()->getWorldDataIsEgoData());
}

TEST_F(QvShownBaseTest, DerivedValuesOfASampleBase) {
    setServerNow(1700000100);
    BaseRecorder recorder;
    ASSERT_EQ(loadBase(sampleBase()), 0);
    QvGameData* data = gameData();
    // Town halls 2500 + 500, storages 1500 + 3000; mines do not count.
    EXPECT_EQ(data->getMaxGold(), 7500.0);
    EXPECT_EQ(data->getMaxMana(), 2500.0 + 400.0 + 1500.0);
    EXPECT_EQ(data->getEgoMaxGold(), 7500.0f);
    EXPECT_EQ(data->getEgoMaxMana(), 4400.0f);
    EXPECT_EQ(data->getTotalWorkerNum(), 2);
    EXPECT_EQ(data->getWorkingWorkerNum(), 1);
    EXPECT_EQ(data->getEgoTotalWorkerNum(), 2);
    EXPECT_EQ(data->getEgoWorkingWorkerNum(), 1);
    EXPECT_EQ(data->getMaxStoreTroopHousingSpace(), 45);
    EXPECT_EQ(data->getMaxStoreSpellCount(), 2);
    // The first town hall of either kind is bid 1 (level 1); the player's own
    // level comes from the first of type 10 only.
    EXPECT_EQ(data->getTownHouseBID(), 1);
    EXPECT_EQ(data->getTownHouseLevel(), 1);
    EXPECT_EQ(data->getEgoTownHouseLevel(), 2);
    EXPECT_EQ(data->getFindMatchCost(), 10);
    EXPECT_EQ(data->getMaxTroopTentLevel(), 3);
    EXPECT_EQ(data->getMaxBuildingLevel(30), 2);
    EXPECT_EQ(data->getMaxBuildingLevel(999), 0);
    EXPECT_EQ(data->getResearchBuildingID(), 15);
    EXPECT_EQ(data->getSpellLabBuildingID(), 16);
    ASSERT_NE(data->findClanCamp(), nullptr);
    EXPECT_EQ(data->findClanCamp()->getBID(), 17);
    ASSERT_NE(data->findQuillCamp(), nullptr);
    EXPECT_EQ(data->findQuillCamp()->getBID(), 18);
    EXPECT_EQ(data->getBuildingNum(30), 2);
    EXPECT_EQ(data->getBuildingNum(18120), 2);
    EXPECT_EQ(data->getBuildingNum(18149), 2);
    EXPECT_EQ(data->getBuildingNum(18150), 0);
    EXPECT_EQ(data->getMaxGoldDepotResource(), 4500);
    EXPECT_EQ(data->getMaxManaDepotResource(), 1500);
    EXPECT_EQ(data->getNextBID(), 21);
    EXPECT_EQ(mapSystem().getBuildings().size(), 19u);
    EXPECT_EQ(recorder.posted, (std::vector<std::string>{QvCoreNotifications::kOnChange_MaxResource,
                                                         QvCoreNotifications::kOnChange_Worker}));

    // Without the buildings the answers fall back.
    data->clearAllBuilding();
    EXPECT_EQ(data->getMaxGold(), 0.0);
    EXPECT_EQ(data->getEgoMaxGold(), 7500.0f);  // the player's copy stays
    EXPECT_EQ(data->getTownHouseBID(), -1);
    EXPECT_EQ(data->getTownHouseLevel(), 0);
    EXPECT_EQ(data->getResearchBuildingID(), -1);
    EXPECT_EQ(data->getSpellLabBuildingID(), -1);
    EXPECT_EQ(data->findClanCamp(), nullptr);
    EXPECT_EQ(data->getNextBID(), 0);
    EXPECT_TRUE(mapSystem().getBuildings().empty());

    ASSERT_EQ(loadBase({buildingJSON(0, 60, 1, 1, 1), buildingJSON(3, 60, 1, 4, 4), buildingJSON(7, 60, 1, 8, 8)}), 0);
    EXPECT_EQ(data->getNextBID(), 8);
}

TEST_F(QvShownBaseTest, AVisitedBaseLeavesThePlayersOwnFiguresAlone) {
    ASSERT_EQ(loadBase(sampleBase()), 0);
    BaseRecorder recorder;
    ASSERT_EQ(loadBase({buildingJSON(1, 10, 1, 20, 20), buildingJSON(2, 60, 1, 2, 2)}, false), 0);
    QvGameData* data = gameData();
    EXPECT_FALSE(data->getWorldDataIsEgoData());
    EXPECT_EQ(data->getMaxGold(), 1000.0);
    EXPECT_EQ(data->getTotalWorkerNum(), 1);
    EXPECT_EQ(data->getWorkingWorkerNum(), 0);
    EXPECT_EQ(data->getEgoMaxGold(), 7500.0f);
    EXPECT_EQ(data->getEgoMaxMana(), 4400.0f);
    EXPECT_EQ(data->getEgoTotalWorkerNum(), 2);
    EXPECT_EQ(data->getEgoWorkingWorkerNum(), 1);
    EXPECT_EQ(data->getEgoTownHouseLevel(), 2);
    EXPECT_EQ(data->getFindMatchCost(), 10);
    EXPECT_TRUE(recorder.posted.empty());
}

TEST_F(QvShownBaseTest, ChangesArePostedInOrderWithTheBuildingID) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"level only",
         buildingJSON(6, 30, 1, 11, 5),
         buildingJSON(6, 30, 2, 11, 5),
         {"onChange_Building_Level:6", QvCoreNotifications::kOnChange_MaxResource, "onChange_Building:6"}},
        {"upgrade finished",
         buildingJSON(6, 30, 1, 11, 5, "\"upgrade_start\":1700000000"),
         buildingJSON(6, 30, 2, 11, 5, "\"upgrade_start\":0"),
         {"onChange_Building_UpgradeStartTime:6:up", QvCoreNotifications::kOnChange_Worker, "onChange_Building_Level:6",
          QvCoreNotifications::kOnChange_MaxResource, "onChange_Building:6"}},
        {"upgrade started",
         buildingJSON(6, 30, 1, 11, 5),
         buildingJSON(6, 30, 1, 11, 5, "\"upgrade_start\":1700000000"),
         {"onChange_Building_UpgradeStartTime:6", QvCoreNotifications::kOnChange_Worker, "onChange_Building:6"}},
        {"collected",
         buildingJSON(4, 20, 1, 5, 5, "\"var_time\":100"),
         buildingJSON(4, 20, 1, 5, 5, "\"var_time\":200"),
         {"onChange_Building_VarTime:4", "onChange_Building:4"}},
        {"boosted",
         buildingJSON(4, 20, 1, 5, 5),
         buildingJSON(4, 20, 1, 5, 5, "\"boost_end\":1700003600"),
         {"onChange_Building_BoostTime:4"}},
        {"destroyed", buildingJSON(4, 20, 1, 5, 5), buildingJSON(4, 20, 1, 5, 5, "", 1), {"onChange_Building:4"}},
        {"moved", buildingJSON(4, 20, 1, 5, 5), buildingJSON(4, 20, 1, 9, 12), {}},
        {"unchanged", buildingJSON(4, 20, 1, 5, 5, "\"var_time\":1"), buildingJSON(4, 20, 1, 5, 5), {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(loadBase({buildingJSON(1, 10, 1, 30, 30), c.before}), 0) << c.what;
        BaseRecorder recorder;
        EXPECT_TRUE(applyBuilding(c.after)) << c.what;
        EXPECT_EQ(recorder.posted, c.posted) << c.what;
    }

    // A move re-places the body on the map system's character grid.
    ASSERT_EQ(loadBase({buildingJSON(4, 20, 1, 5, 5)}), 0);
    EXPECT_EQ(mapSystem().getBuilding(4)->getCharTilePosEnd(), QvTile(10, 10));
    ASSERT_TRUE(applyBuilding(buildingJSON(4, 20, 1, 9, 12)));
    const QvIBuilding* mine = mapSystem().getBuilding(4);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine, gameData()->findBuildingConst(4));
    EXPECT_EQ(mine->getQvTilePos(), QvTile(9, 12));
    // Footprint x 14..19 on the character grid, the 4-tile body centred in it.
    EXPECT_EQ(mine->getCharTilePosEnd(), QvTile(18, 24));
}

TEST_F(QvShownBaseTest, ChangedBuildingsRecomputeTheDerivedValues) {
    ASSERT_EQ(loadBase(sampleBase()), 0);
    ASSERT_TRUE(applyBuilding(buildingJSON(3, 10, 1, 20, 20, "\"upgrade_start\":1700000500")));
    QvGameData* data = gameData();
    EXPECT_EQ(data->getWorkingWorkerNum(), 2);
    EXPECT_EQ(data->getEgoTownHouseLevel(), 1);
    EXPECT_EQ(data->getMaxGold(), 1000.0 + 500.0 + 4500.0);
    ASSERT_TRUE(applyBuilding(buildingJSON(12, 70, 1, 25, 16)));
    EXPECT_EQ(data->getMaxStoreTroopHousingSpace(), 40);
}

TEST_F(QvShownBaseTest, ObjectsThatNameNoShownBuildingChangeNothing) {
    ASSERT_EQ(loadBase({buildingJSON(4, 20, 1, 5, 5, "\"var_time\":100")}), 0);
    BaseRecorder recorder;
    const std::string cases[] = {
        buildingJSON(5, 20, 2, 5, 5),
        "{\"bid\":-1,\"btype\":20,\"blevel\":2,\"pos_x\":5,\"pos_y\":5,\"destroy\":0}",
        "{\"btype\":20,\"blevel\":2,\"pos_x\":5,\"pos_y\":5,\"destroy\":0}",
        "{\"bid\":\"4\",\"btype\":20,\"blevel\":2,\"pos_x\":5,\"pos_y\":5,\"destroy\":0}",
        // The right id but incomplete: nothing of it is applied.
        "{\"bid\":4,\"blevel\":2,\"pos_x\":9,\"pos_y\":9,\"var_time\":300,\"destroy\":0}",
        "{\"bid\":4,\"btype\":20,\"blevel\":2,\"pos_x\":9,\"pos_y\":9,\"var_time\":300}",
        "[4]",
    };
    for (const std::string& json : cases) {
        EXPECT_FALSE(applyBuilding(json)) << json;
    }
    const QvBuilding* mine = gameData()->findBuildingConst(4);
    EXPECT_EQ(mine->getLevel(), 1);
    EXPECT_EQ(mine->getVarTime(), 100);
    EXPECT_EQ(mine->getQvTilePos(), QvTile(5, 5));
    EXPECT_TRUE(recorder.posted.empty());
}

TEST_F(QvShownBaseTest, BuildingsAreAddedUpdatedAndRemoved) {
    ASSERT_EQ(loadBase({buildingJSON(1, 10, 1, 30, 30)}), 0);
    BaseRecorder recorder;
    QvBuilding hut;
    ASSERT_TRUE(hut.loadFromJSON(parseJSON(buildingJSON(2, 60, 1, 4, 4, "\"upgrade_start\":1700000000"))));
    ASSERT_TRUE(gameData()->updateBuilding(hut));
    QvBuilding* stored = gameData()->findBuilding(2);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &hut);
    EXPECT_EQ(mapSystem().getBuilding(2), stored);
    EXPECT_EQ(gameData()->getTotalWorkerNum(), 1);
    EXPECT_EQ(gameData()->getWorkingWorkerNum(), 1);
    EXPECT_EQ(recorder.posted, (std::vector<std::string>{"onChange_Building_UpgradeStartTime:2:up",
                                                         QvCoreNotifications::kOnChange_Worker,
                                                         "onChange_Building_Level:2", "onChange_Building:2"}));

    // The same id again copies the data into the stored building.
    recorder.posted.clear();
    hut.setUpgradeStart(0);
    ASSERT_TRUE(gameData()->updateBuilding(hut));
    EXPECT_EQ(gameData()->findBuilding(2), stored);
    EXPECT_EQ(stored->getUpgradeStart(), 0u);
    EXPECT_EQ(recorder.posted,
              (std::vector<std::string>{"onChange_Building_UpgradeStartTime:2", QvCoreNotifications::kOnChange_Worker,
                                        "onChange_Building:2"}));
    QvBuilding unnamed;
    EXPECT_FALSE(gameData()->updateBuilding(unnamed));

    recorder.posted.clear();
    EXPECT_NE(mapSystem().getTerritoryType(4, 4), 0);
    gameData()->removeBuilding(2);
    gameData()->removeBuilding(2);
    EXPECT_EQ(gameData()->findBuilding(2), nullptr);
    EXPECT_EQ(mapSystem().getBuilding(2), nullptr);
    EXPECT_EQ(mapSystem().getTerritoryType(4, 4), 0);
    EXPECT_EQ(gameData()->getTotalWorkerNum(), 0);
    EXPECT_EQ(recorder.posted,
              (std::vector<std::string>{"onRemove_Building:2", QvCoreNotifications::kOnChange_Worker}));
}

TEST_F(QvShownBaseTest, MineStocksGrowFromTheCollectionTime) {
    const uint32_t start = 1700000000;
    ASSERT_EQ(loadBase(
                  {
                      buildingJSON(4, 20, 1, 5, 5, "\"var_time\":1700000000"),   // 360 gold an hour, holds 500
                      buildingJSON(5, 40, 1, 8, 5, "\"var_time\":1700000000"),   // 720 mana an hour, holds 100
                      buildingJSON(6, 20, 1, 11, 5, "\"var_time\":1700000500"),  // starts in the future
                      buildingJSON(7, 20, 1, 14, 5, "\"var_time\":1700000000,\"upgrade_start\":1700000000"),
                  },
                  false),
              0);
    QvGameData* data = gameData();
    data->findBuilding(6)->setGoldAmount(3.0f);
    data->findBuilding(7)->setGoldAmount(3.0f);
    setServerNow(start + 100);
    BaseRecorder recorder;
    data->updateMineResourceStorageAmount();
    EXPECT_EQ(data->findBuildingConst(4)->getGoldAmount(), 10.0f);
    EXPECT_EQ(data->findBuildingConst(5)->getManaAmount(), 20.0f);
    EXPECT_EQ(data->findBuildingConst(6)->getGoldAmount(), 0.0f);  // never below 0
    EXPECT_EQ(data->findBuildingConst(7)->getGoldAmount(), 3.0f);  // under upgrade: left alone
    EXPECT_EQ(recorder.posted,
              (std::vector<std::string>{"onChange_Building:4", "onChange_Building:5", "onChange_Building:6"}));

    // Capped at the capacity; an unchanged stock posts nothing.
    setServerNow(start + 36000);
    recorder.posted.clear();
    data->updateMineResourceStorageAmount();
    data->updateMineResourceStorageAmount();
    EXPECT_EQ(data->findBuildingConst(4)->getGoldAmount(), 500.0f);
    EXPECT_EQ(data->findBuildingConst(5)->getManaAmount(), 100.0f);
    EXPECT_EQ(data->findBuildingConst(6)->getGoldAmount(), 500.0f);
    EXPECT_EQ(recorder.posted,
              (std::vector<std::string>{"onChange_Building:4", "onChange_Building:5", "onChange_Building:6"}));
}

TEST_F(QvShownBaseTest, BoostFactorAppliesUntilTheBoostEnds) {
    const uint32_t now = 1700000000;
    setServerNow(now);
    ASSERT_EQ(loadBase({
                  buildingJSON(4, 20, 1, 5, 5, "\"boost_end\":1700000000"),
                  buildingJSON(5, 20, 1, 8, 5, "\"boost_end\":1699999999"),
                  buildingJSON(6, 999, 1, 11, 5, "\"boost_end\":1800000000"),  // no table row
              }),
              0);
    EXPECT_EQ(gameData()->getBuildingBoostMod(4), 2.5f);
    EXPECT_EQ(gameData()->getBuildingBoostMod(5), 1.0f);
    EXPECT_EQ(gameData()->getBuildingBoostMod(6), 1.0f);
    EXPECT_EQ(gameData()->getBuildingBoostMod(99), 1.0f);
    setServerNow(now + 1);
    EXPECT_EQ(gameData()->getBuildingBoostMod(4), 1.0f);
}

TEST_F(QvShownBaseTest, ResourcesAreSpreadOverTheStorages) {
    ASSERT_EQ(loadBase({buildingJSON(1, 10, 1, 30, 30), buildingJSON(6, 30, 1, 11, 5), buildingJSON(7, 30, 2, 14, 5),
                        buildingJSON(8, 50, 1, 17, 5)}),
              0);
    BaseRecorder recorder;
    gameData()->updateResourceStorageAmount(1200.0f, 300.0f, false);
    const QvGameData* data = gameData();
    EXPECT_EQ(data->findBuildingConst(1)->getGoldAmount() + data->findBuildingConst(6)->getGoldAmount() +
                  data->findBuildingConst(7)->getGoldAmount(),
              1200.0f);
    EXPECT_EQ(data->findBuildingConst(6)->getGoldAmount(), 400.0f);
    EXPECT_EQ(data->findBuildingConst(1)->getManaAmount() + data->findBuildingConst(8)->getManaAmount(), 300.0f);
    EXPECT_EQ(recorder.posted.size(), 5u);  // three gold and two mana stocks changed

    // An observer may take the buildings off the base while they are filled.
    eng::Object remover;
    eng::NotificationCenter::get()->addObserver(&remover, QvCoreNotifications::kOnChange_Building,
                                                [this](eng::Object*) { gameData()->clearAllBuilding(); });
    gameData()->updateResourceStorageAmount(0.0f, 0.0f, false);
    eng::NotificationCenter::get()->removeAllObservers(&remover);
    EXPECT_TRUE(gameData()->getBuildingMapConst().empty());
}

TEST_F(QvShownBaseTest, WorkingFlagsFromAVisit) {
    ASSERT_EQ(loadBase({buildingJSON(13, 80, 1, 30, 10), buildingJSON(15, 90, 1, 35, 10)}, false), 0);
    BaseRecorder recorder;
    gameData()->updateWorkingStateFromJSON(parseJSON("[13, 99, \"15\", 13, 70000]"));
    EXPECT_TRUE(gameData()->findBuildingConst(13)->getWorking());
    EXPECT_FALSE(gameData()->findBuildingConst(15)->getWorking());
    EXPECT_EQ(recorder.posted, std::vector<std::string>{"onChange_Building:13"});
}

TEST_F(QvShownBaseTest, BuyingBuildingIsClearedWithThePerLoginState) {
    QvGameData* data = gameData();
    EXPECT_EQ(data->buyingBuilding.getBID(), -1);
    ASSERT_TRUE(data->buyingBuilding.loadFromJSON(parseJSON(buildingJSON(30, 60, 1, 3, 3))));
    data->clearData();
    EXPECT_EQ(data->buyingBuilding.getBID(), -1);
    EXPECT_EQ(data->buyingBuilding.getType(), 0);
}

TEST_F(QvShownBaseTest, ThePlayerStateTakesItsBuildingsOffTheMapWhenItGoes) {
    {
        QvGameData other;
        std::string array = "[" + buildingJSON(1, 10, 1, 20, 20) + "," + buildingJSON(2, 60, 1, 2, 2) + "]";
        ASSERT_EQ(other.updateAllBuildingFromJSON(parseJSON(array), false), 0);
        ASSERT_EQ(mapSystem().getBuildings().size(), 2u);
    }
    EXPECT_TRUE(mapSystem().getBuildings().empty());
}

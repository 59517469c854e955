/*
 * Drives the allied troop controller over a small map whose base holds one clan camp. The fixture
 * loads the tables, the map and the base first, since init places nothing without a camp. The test
 * fills the clan troop list before it creates the controller, then changes the list, posts the
 * notification and advances the logic before it counts again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/EngNotificationCenter.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/home/QvHomeControllers.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// A clan camp (190, 3 x 3) on a map of 50 x 50 building tiles.
const char* kBuildings = R"([{"btype":190,"blevel":1,"hp":400,"size_t_x":3,"size_t_y":3}])";
const char* kTroops = R"([{"ttype":1,"tlevel":1,"hp":50,"speed":1},{"ttype":51,"tlevel":1,"hp":0,"speed":0}])";

class QvAlliedTroopControllerTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadTables({qvtest::tableElement("building", kBuildings), qvtest::tableElement("troop", kTroops)});
        ASSERT_TRUE(mapSystem().init(table(), 50, 50));
        loadBaseFrom({{1, 190, 1, 20, 20}});
    }
    void clanTroops(const char* json) { gameData()->updateAlliedArmyInfoFromJSON(qvtest::parseJSON(json)); }
    std::vector<QvCharacter*> inCamp() {
        std::vector<QvCharacter*> found;
        QvSharedInstanceManager::sharedInstance()->characterManager->getAlliedCharacters(found);
        return found;
    }
};

TEST_F(QvAlliedTroopControllerTest, TheCampShowsItsTroopsAndNewlyDonatedOnesWalkInFromTheEntry) {
    // Two troops of type 1 and four of type 51: init places types 1 to 10, so two characters are
    // expected, not six.
    clanTroops(R"([{"ttype":1,"tlevel":1,"cnt":2},{"ttype":51,"tlevel":1,"cnt":4}])");
    QvAlliedTroopController* controller = QvAlliedTroopController::create(false);
    ASSERT_NE(nullptr, controller);
    controller->retain();
    EXPECT_EQ(2u, inCamp().size());  // the spells are no troops of the camp

    // Three are listed and two stand, so the handler deploys 3 - 2 = 1; that one alone is at the
    // entry tile, which the sum of true comparisons counts.
    clanTroops(R"([{"ttype":1,"tlevel":1,"cnt":3}])");
    eng::NotificationCenter::get()->postNotification("onAlliedArmyHasChanged");
    QvVelkLogic::getInstance()->update(0.1f);
    const std::vector<QvCharacter*> troops = inCamp();
    ASSERT_EQ(3u, troops.size());
    int fromEntry = 0;
    for (const QvCharacter* troop : troops) {
        fromEntry += troop->getTilePos() == QvTile(QvAlliedTroopController::kEntryX, QvAlliedTroopController::kEntryY);
    }
    EXPECT_EQ(1, fromEntry);
    controller->uninit();
    controller->release();
}

}  // namespace

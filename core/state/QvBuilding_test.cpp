/*
 * Tests QvBuilding by loading JSON objects, running simulated frames and checking both the state
 * and the notifications posted. BuildingRecorder turns each observed post into a "name:id" string,
 * so the order and number of posts can be compared directly. Time passes only through runFrames,
 * mostly in steps of 0.5 s, which add up exactly in binary and let a test name the very frame in
 * which a timer is due. Some tests use a loose building, others one that gameData owns, because
 * the upgrade reminders depend on the id being found there.
 */
#include "core/state/QvBuilding.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvBuildingMessages.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "logic/tables/QvTableRows.h"

#include <string>
#include <vector>

namespace {

using qvtest::buildingJSON;
using qvtest::parseJSON;

// Records building notifications with the id they carry.
class BuildingRecorder : public eng::Object {
public:
    // Registers for three of the building notifications; the others are not recorded. Only posts
    // made after construction count, so tests create the recorder once their setup is done.
    BuildingRecorder() {
        for (const char* name : {QvCoreNotifications::kOnEndTimeBuildingUpgrade,
                                 QvCoreNotifications::kOnChange_Building, QvCoreNotifications::kOnChange_Building_HP}) {
            eng::NotificationCenter::get()->addObserver(this, name, [this, name](eng::Object* payload) {
                auto* building = dynamic_cast<QvBuildingIDPayload*>(payload);
                // A payload that is not a building payload is recorded with "-" in place of the
                // id, so it cannot match an expected entry.
                posted.push_back(std::string(name) + ":" + (building ? std::to_string(building->getbid()) : "-"));
            });
        }
    }
    // The observer lambdas capture this, so they must be removed before the recorder goes.
    ~BuildingRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    int count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : posted) {
            n += e == entry ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> posted;
};

class QvBuildingTest : public qvtest::ShownBaseTest {
protected:
    static bool load(QvBuilding& building, const std::string& json) { return building.loadFromJSON(parseJSON(json)); }
};

}  // namespace

// The type 20 rows give 450 hit points at level 2 and 400 at level 1, although neither number is
// in the JSON. This shows that the table decides.
TEST_F(QvBuildingTest, LoadsEveryKeyAndTakesHitPointsFromTheTable) {
    QvBuilding building;
    EXPECT_EQ(building.getBID(), -1);
    ASSERT_TRUE(load(building, buildingJSON(7, 20, 2, 12, 30,
                                            "\"upgrade_start\":1700000100,\"var_time\":1700000050,"
                                            "\"boost_end\":3000000000")));
    EXPECT_EQ(building.getBID(), 7);
    EXPECT_EQ(building.getType(), 20);
    EXPECT_EQ(building.getLevel(), 2);
    EXPECT_EQ(building.getQvTilePos(), QvTile(12, 30));
    EXPECT_EQ(building.getTilePos(), eng::Point(12, 30));
    EXPECT_EQ(building.getUpgradeStart(), 1700000100u);
    EXPECT_EQ(building.getVarTime(), 1700000050);
    EXPECT_EQ(building.getBoostEnd(), 3000000000u);  // above the signed range
    EXPECT_FALSE(building.getDestroy());
    EXPECT_EQ(building.getHP(), 450);
    EXPECT_TRUE(building.isFullHP());
    EXPECT_EQ(building.getTileSize(), eng::Size(3, 3));
    EXPECT_EQ(building.getNextBuildingTable(), nullptr);  // level 2 is the highest

    // Loading again into the same object at level 1 leaves a level above it, so the next row now
    // exists and the hit points follow the new level down.
    ASSERT_TRUE(load(building, buildingJSON(7, 20, 1, 12, 30)));
    ASSERT_NE(building.getNextBuildingTable(), nullptr);
    EXPECT_EQ(building.getNextBuildingTable()->blevel, 2);
    EXPECT_EQ(building.getHP(), 400);
}

// Values 100, 200 and 300 are loaded once and must survive three further loads that omit the keys,
// set them to null or give a wrong type. Those loads still return true, while the required level
// moves from 1 to 2 and brings 1200 hit points with it.
TEST_F(QvBuildingTest, OptionalKeysKeepTheHeldValues) {
    QvBuilding building;
    ASSERT_TRUE(
        load(building, buildingJSON(3, 30, 1, 5, 5, "\"upgrade_start\":100,\"var_time\":200,\"boost_end\":300")));
    // A second object for the same building, without them, or with null or
    // a boost end that is not an unsigned integer.
    ASSERT_TRUE(load(building, buildingJSON(3, 30, 2, 6, 5)));
    ASSERT_TRUE(
        load(building, buildingJSON(3, 30, 2, 6, 5, "\"upgrade_start\":null,\"var_time\":null,\"boost_end\":-5")));
    ASSERT_TRUE(load(building, buildingJSON(3, 30, 2, 6, 5, "\"boost_end\":\"9\"")));
    EXPECT_EQ(building.getUpgradeStart(), 100u);
    EXPECT_EQ(building.getVarTime(), 200);
    EXPECT_EQ(building.getBoostEnd(), 300u);
    EXPECT_EQ(building.getLevel(), 2);
    EXPECT_EQ(building.getHP(), 1200);
}

TEST_F(QvBuildingTest, IncompleteObjectsAreReportedAndTheOtherKeysStillLoad) {
    struct Case {
        std::string json;
        bool destroyed;
        int16_t hp;
    };
    // Holds the required keys except "destroy", so a case can leave that one out or add a single
    // bad value to an otherwise complete object.
    const std::string full = "\"bid\":4,\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":4";
    // Each case spoils one key, so the load must return false, yet the hit points show which other
    // keys were applied. Type 10 at level 1 gives 1500. A level of 300 exceeds the 8-bit limit of
    // 127 and is dropped, which leaves level 0 and no row. A pos_y of 400 is dropped the same way
    // but does not affect the hit points.
    const Case cases[] = {
        // Without "destroy" the flag is off and the table's hit points apply.
        {"{" + full + "}", false, 1500},
        {"{" + full + ",\"destroy\":\"1\"}", false, 1500},
        {"{\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 1500},
        {"{\"bid\":\"4\",\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 1500},
        {"{\"bid\":4.5,\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 1500},
        // Ids outside the 16-bit range or below 0 are not taken.
        {"{\"bid\":70000,\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 1500},
        {"{\"bid\":-1,\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 1500},
        {"{\"bid\":4,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":1}", true, 0},
        {"{\"bid\":4,\"btype\":10,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 0},  // level 0: no row
        {"{\"bid\":4,\"btype\":10,\"blevel\":300,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}", false, 0},
        {"{\"bid\":4,\"btype\":10,\"blevel\":1,\"pos_y\":4,\"destroy\":0}", false, 1500},
        {"{\"bid\":4,\"btype\":10,\"blevel\":1,\"pos_x\":3,\"pos_y\":400,\"destroy\":0}", false, 1500},
        {"{" + full + ",\"destroy\":0,\"upgrade_start\":\"5\"}", false, 1500},
        {"{" + full + ",\"destroy\":0,\"var_time\":1.5}", false, 1500},
    };
    for (const Case& c : cases) {
        // A fresh building per case keeps values from an earlier case from standing in for a
        // rejected key.
        QvBuilding building;
        EXPECT_FALSE(load(building, c.json)) << c.json;
        EXPECT_EQ(building.getDestroy(), c.destroyed) << c.json;
        EXPECT_EQ(building.getHP(), c.hp) << c.json;
    }

    QvBuilding building;
    // The string "4" is not converted to a number. The id keeps its initial -1, while type and
    // position from the same object are still taken.
    EXPECT_FALSE(load(building, "{\"bid\":\"4\",\"btype\":20,\"blevel\":1,\"pos_x\":3,\"pos_y\":4,\"destroy\":0}"));
    EXPECT_EQ(building.getBID(), -1);  // never a guessed id
    EXPECT_EQ(building.getType(), 20);
    EXPECT_EQ(building.getQvTilePos(), QvTile(3, 4));

    // "destroy": 1 gives no hit points whatever the table says; values that
    // are not objects change nothing.
    ASSERT_TRUE(load(building, buildingJSON(4, 10, 2, 3, 4, "", 1)));
    EXPECT_TRUE(building.getDestroy());
    EXPECT_EQ(building.getHP(), 0);
    EXPECT_FALSE(building.isFullHP());
    // The object inside the array is valid by itself, so an unchanged id of 4 shows that the outer
    // array was refused before any key was read.
    EXPECT_FALSE(load(building, "[" + buildingJSON(5, 20, 1, 1, 1) + "]"));
    EXPECT_EQ(building.getBID(), 4);
}

// Gives the original a value other than the default in each group: loaded keys, stock, flags,
// combat amounts and armed timers. The copy must match in everything but the timers.
TEST_F(QvBuildingTest, CopiesTakeEveryValueButNoTimer) {
    QvBuilding original;
    ASSERT_TRUE(
        load(original, buildingJSON(9, 40, 1, 20, 21, "\"upgrade_start\":11,\"var_time\":12,\"boost_end\":13")));
    original.setGoldAmount(5.0f);
    original.setManaAmount(6.5f);
    original.setConflict(true);
    original.setWorking(true);
    original.setRobbableMana(3.0f);
    original.setInitManaAmountOnCombat(4.0f);
    original.setUpgradeSchedule(5.0f);
    // Also turns the boost flag on, which is why the copy is expected to have it although setBoost
    // is not called here.
    original.setBoostEndSchedule(5.0f);

    QvBuilding copy(original);
    EXPECT_EQ(copy.getBID(), 9);
    EXPECT_EQ(copy.getType(), 40);
    EXPECT_EQ(copy.getQvTilePos(), QvTile(20, 21));
    EXPECT_EQ(copy.getUpgradeStart(), 11u);
    EXPECT_EQ(copy.getVarTime(), 12);
    EXPECT_EQ(copy.getBoostEnd(), 13u);
    EXPECT_EQ(copy.getGoldAmount(), 5.0f);
    EXPECT_EQ(copy.getManaAmount(), 6.5f);
    EXPECT_EQ(copy.getHP(), 400);
    EXPECT_TRUE(copy.getConflict());
    EXPECT_TRUE(copy.getWorking());
    EXPECT_TRUE(copy.getBoost());
    EXPECT_EQ(copy.getRobbableMana(), 3.0f);
    EXPECT_EQ(copy.getInitManaAmountOnCombat(), 4.0f);
    // The copy has no timer target of its own yet, and the original's timer must still be armed
    // after the copying.
    EXPECT_FALSE(copy.isUpgradeScheduled());
    EXPECT_FALSE(copy.isBoostEndScheduled());
    EXPECT_TRUE(original.isUpgradeScheduled());

    // exportData takes the record, the upgrade start and the var time only.
    QvBuilding exported;
    // The contrast with the copy constructor: conflict and working are on in the original but stay
    // off in the target.
    original.exportData(&exported);
    EXPECT_EQ(exported.getUpgradeStart(), 11u);
    EXPECT_EQ(exported.getVarTime(), 12);
    EXPECT_EQ(exported.getGoldAmount(), 5.0f);
    EXPECT_FALSE(exported.getConflict());
    EXPECT_FALSE(exported.getWorking());
}

// -3.7 becomes -3, not -4, because the fraction is cut off toward zero. 1000 and -1000 end at the
// limits 127 and -128 instead of wrapping around.
TEST_F(QvBuildingTest, TilePositionsAreWholeTiles) {
    QvBuilding building;
    building.setTilePos(eng::Point(12.9f, -3.7f));
    EXPECT_EQ(building.getQvTilePos(), QvTile(12, -3));
    building.setTilePos(eng::Point(1000.0f, -1000.0f));  // off the 8-bit grid
    EXPECT_EQ(building.getQvTilePos(), QvTile(127, -128));
    // Without a table row there is no footprint and no next level.
    building.setType(999);
    // The level is still 0 here, so the lookup also tries level 1 of type 999 before it gives an
    // empty size.
    EXPECT_EQ(building.getTileSize(), eng::Size());
    EXPECT_EQ(building.getNextBuildingTable(), nullptr);
}

// Six calls give five posts: the second setWorking(true) changes nothing and stays silent, while
// onChangeResourceAmount posts without comparing anything.
TEST_F(QvBuildingTest, FlagsPostOnlyWhenTheyChange) {
    QvBuilding building;
    ASSERT_TRUE(load(building, buildingJSON(2, 80, 1, 5, 5)));
    BuildingRecorder recorder;
    building.setWorking(true);
    building.setWorking(true);
    building.setBoost(true);
    building.setBoost(false);
    building.setWorking(false);
    building.onChangeResourceAmount();
    EXPECT_EQ(recorder.posted, std::vector<std::string>(5, "onChange_Building:2"));
}

// Uses a building owned by the game data, since the reminders go on only while its id is found
// there. The countdown ends at 4 s, and reminders follow at 7 s and 10 s, which makes three posts.
TEST_F(QvBuildingTest, UpgradeEndRemindsEveryThreeSecondsUntilTheUpgradeIsDone) {
    ASSERT_EQ(loadBase({buildingJSON(5, 30, 1, 10, 10, "\"upgrade_start\":1700000000")}), 0);
    QvBuilding* building = gameData()->findBuilding(5);
    BuildingRecorder recorder;
    building->setUpgradeSchedule(4.0f);
    runFrames(7, 0.5f);  // 3.5 s
    EXPECT_TRUE(recorder.posted.empty());
    runFrames(1, 0.5f);  // 4 s: the upgrade has run out
    EXPECT_EQ(recorder.count("onEndTimeBuildingUpgrade:5"), 1);
    runFrames(12, 0.5f);  // 10 s: reminders at 7 s and 10 s
    EXPECT_EQ(recorder.count("onEndTimeBuildingUpgrade:5"), 3);

    // The server finishes the upgrade: the next reminder finds nothing to do
    // and the timer stops itself.
    ASSERT_TRUE(gameData()->updateBuildingFromJSON(parseJSON(buildingJSON(5, 30, 2, 10, 10, "\"upgrade_start\":0"))));
    runFrames(6, 0.5f);
    EXPECT_EQ(recorder.count("onEndTimeBuildingUpgrade:5"), 3);
    EXPECT_FALSE(building->isUpgradeRecheckScheduled());
    EXPECT_FALSE(building->isUpgradeScheduled());
}

// The second call comes after 1.5 s. The first countdown would have ended one frame later, but
// nothing may be posted until the new 2 s have passed, on the fourth frame after the call.
TEST_F(QvBuildingTest, UpgradeScheduleCanBeRearmedAndCancelled) {
    ASSERT_EQ(loadBase({buildingJSON(5, 30, 1, 10, 10, "\"upgrade_start\":1700000000")}), 0);
    QvBuilding* building = gameData()->findBuilding(5);
    BuildingRecorder recorder;
    building->setUpgradeSchedule(2.0f);
    runFrames(3, 0.5f);
    building->setUpgradeSchedule(2.0f);  // counts again from here
    runFrames(3, 0.5f);
    EXPECT_TRUE(recorder.posted.empty());
    runFrames(1, 0.5f);
    EXPECT_EQ(recorder.count("onEndTimeBuildingUpgrade:5"), 1);

    // A new countdown drops the reminders of the one before.
    building->setUpgradeSchedule(10.0f);
    EXPECT_FALSE(building->isUpgradeRecheckScheduled());
    building->clearUpgradeSchedule();
    // 15 s would be enough for the cancelled 10 s countdown and for several reminders, so a count
    // still at 1 shows that both are gone.
    runFrames(30, 0.5f);
    EXPECT_EQ(recorder.count("onEndTimeBuildingUpgrade:5"), 1);
}

// The upgrade start is set, so only the failed search for id 5 can stop the reminders. The end
// posts at 1 s, and the first recheck at 4 s finds no such building and cancels itself. Otherwise
// the 10 s run would bring three more posts.
TEST_F(QvBuildingTest, RemindersStopForABuildingThatIsNotOnShow) {
    QvBuilding loose;
    ASSERT_TRUE(load(loose, buildingJSON(5, 30, 1, 10, 10, "\"upgrade_start\":1700000000")));
    BuildingRecorder recorder;
    loose.setUpgradeSchedule(1.0f);
    runFrames(20, 0.5f);
    EXPECT_EQ(recorder.count("onEndTimeBuildingUpgrade:5"), 1);
    EXPECT_FALSE(loose.isUpgradeRecheckScheduled());
}

// Arming posts once for the flag going on. The flag holds through 2.5 s and goes off on the sixth
// frame, which brings the second post.
TEST_F(QvBuildingTest, BoostEndTurnsTheBoostOff) {
    QvBuilding building;
    ASSERT_TRUE(load(building, buildingJSON(6, 20, 1, 10, 10)));
    BuildingRecorder recorder;
    building.setBoostEndSchedule(3.0f);
    EXPECT_TRUE(building.getBoost());
    EXPECT_EQ(recorder.posted, std::vector<std::string>{"onChange_Building:6"});
    runFrames(5, 0.5f);
    EXPECT_TRUE(building.getBoost());
    runFrames(1, 0.5f);
    EXPECT_FALSE(building.getBoost());
    EXPECT_EQ(recorder.posted, std::vector<std::string>(2, "onChange_Building:6"));
    EXPECT_FALSE(building.isBoostEndScheduled());
}

TEST_F(QvBuildingTest, RepairRegeneratesAndRevivesPastHalf) {
    QvBuilding building;  // "hp" 1000, "regen_time" 30
    ASSERT_TRUE(load(building, buildingJSON(8, 30, 1, 10, 10, "", 1)));
    // Loading a destroyed building set 0 hit points. 495 puts it just below half of 1000, so five
    // frames reach exactly half and the sixth passes it.
    building.setHP(495);
    BuildingRecorder recorder;
    building.fix();
    runFrames(5, 0.016f);  // 1000 / 30 x 0.016 is below 1: one point a frame
    // At exactly 500 the building is still destroyed, because the revival asks for more than half.
    // Only the hit point notification has been posted so far.
    EXPECT_EQ(building.getHP(), 500);
    EXPECT_TRUE(building.getDestroy());
    EXPECT_EQ(recorder.count("onChange_Building:8"), 0);
    runFrames(1, 0.016f);
    EXPECT_EQ(building.getHP(), 501);
    EXPECT_FALSE(building.getDestroy());
    EXPECT_EQ(recorder.count("onChange_Building:8"), 1);
    EXPECT_EQ(recorder.count("onChange_Building_HP:8"), 6);

    // Longer frames give the whole part: 33 x 1.0 per frame, capped at "hp".
    runFrames(15, 1.0f);
    EXPECT_EQ(building.getHP(), 996);
    runFrames(1, 1.0f);
    EXPECT_EQ(building.getHP(), 1000);
    EXPECT_TRUE(building.isFullHP());
    EXPECT_FALSE(building.isRepairScheduled());
    // 6 short frames and 16 long ones make 22 hit point posts, while the revival was posted only
    // once.
    EXPECT_EQ(recorder.count("onChange_Building_HP:8"), 22);
    EXPECT_EQ(recorder.count("onChange_Building:8"), 1);

    // Nothing to repair at full hit points.
    building.fix();
    EXPECT_FALSE(building.isRepairScheduled());
}

TEST_F(QvBuildingTest, ClearStopsTheTimersButNotTheRepair) {
    QvBuilding building;
    ASSERT_TRUE(load(building, buildingJSON(8, 30, 1, 10, 10, "\"var_time\":5")));
    // Below the full value, so that fix has something to repair and really arms its timer.
    building.setHP(10);
    building.setConflict(true);
    building.setUpgradeSchedule(1.0f);
    building.setBoostEndSchedule(1.0f);
    building.fix();
    // No frame has run, so all three timers are still armed when this is called, and what remains
    // afterwards is due to clear alone.
    building.clear();
    EXPECT_EQ(building.getBID(), -1);
    EXPECT_EQ(building.getVarTime(), 0);
    EXPECT_FALSE(building.getBoost());
    EXPECT_FALSE(building.getConflict());
    EXPECT_FALSE(building.isUpgradeScheduled());
    EXPECT_FALSE(building.isBoostEndScheduled());
    EXPECT_TRUE(building.isRepairScheduled());
}

// Removes one building from outside and the other from within its own repair callback, with
// repair, boost end and reminders armed on both.
TEST_F(QvBuildingTest, RemovingABuildingCancelsAllItsTimers) {
    ASSERT_EQ(loadBase({buildingJSON(5, 30, 1, 10, 10, "\"upgrade_start\":1700000000"),
                        buildingJSON(6, 30, 1, 20, 20, "\"upgrade_start\":1700000000")}),
              0);
    for (int16_t bid : {5, 6}) {
        QvBuilding* building = gameData()->findBuilding(bid);
        building->setHP(100);
        building->fix();
        building->setBoostEndSchedule(2.0f);
        building->setUpgradeSchedule(1.0f);
    }
    runFrames(3, 0.5f);  // the upgrades have run out: reminders are armed
    // Created after the first 1.5 s, so the upgrade ends and repair steps of that time are not in
    // the list.
    BuildingRecorder recorder;
    eng::Object remover;
    // Taken once the recorder and the remover exist, so the difference at the end comes from the
    // buildings and their helpers.
    const int liveObjects = eng::Object::getLiveObjectCount();
    gameData()->removeBuilding(5);
    // Removed from inside its own repair step as well.
    eng::NotificationCenter::get()->addObserver(&remover, QvCoreNotifications::kOnChange_Building_HP,
                                                [this](eng::Object*) { gameData()->removeBuilding(6); });
    // The first of these frames reaches 2 s, where the boost end of building 6 is due as well. The
    // repair step removes the building in that frame, so a single hit point post is all that may
    // appear, with no boost post and no reminder in the remaining frames.
    runFrames(10, 0.5f);
    eng::NotificationCenter::get()->removeAllObservers(&remover);
    EXPECT_EQ(recorder.posted, std::vector<std::string>{"onChange_Building_HP:6"});
    EXPECT_TRUE(gameData()->getBuildingMapConst().empty());
    // Both buildings and their timer targets are gone.
    EXPECT_EQ(eng::Object::getLiveObjectCount(), liveObjects - 4);
}

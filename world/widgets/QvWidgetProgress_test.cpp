/*
 * Loads the progress widgets from their layouts into a test scene, with small inline tables and a
 * fixed server clock, and checks bar, label and visibility. A test sets up the game state,
 * triggers a refresh through a setter, a notification or a scene step, and then compares with
 * hand-worked values. Moving the clock and running the ticks are separate: advanceSeconds does the
 * first and step the second, so a countdown needs both.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/state/QvBuilding.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvProgressBar.h"
#include "world/testing/QvWorldTestSupport.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// A hut whose level 2 takes 100 s, a barracks boosted x 4, a laboratory; troop
// 1 trains in 100 s (5 of housing), troop 2 in 0 s; spell 51 brews in 60 s;
// a camp holds 100.
const char* kBuildings = R"([{"btype":20,"blevel":1,"hp":400,"size_t_x":2,"size_t_y":2},)"
                         R"({"btype":20,"blevel":2,"hp":500,"size_t_x":2,"size_t_y":2,"build_time_sec_":100},)"
                         R"({"btype":80,"blevel":1,"hp":400,"size_t_x":3,"size_t_y":3,"boost_mod":4},)"
                         R"({"btype":90,"blevel":1,"hp":400,"size_t_x":3,"size_t_y":3},)"
                         R"({"btype":70,"blevel":1,"hp":400,"size_t_x":2,"size_t_y":2,"store_troop":100}])";
const char* kTroops = R"([{"ttype":1,"tlevel":1,"train_time_sec_":100,"space_housing":5,"research_time":0},)"
                      R"({"ttype":2,"tlevel":1,"train_time_sec_":0,"space_housing":1}])";
// The training widget stays hidden unless its troop has a resource row too, so both troops get
// one.
const char* kTroopRes = R"([{"ttype":1,"tlevel":1,"icon":"None"},{"ttype":2,"tlevel":1,"icon":"None"}])";
const char* kSpells = R"([{"ttype":51,"tlevel":1,"train_time_sec_":60}])";
// The brewing tick returns before it writes anything if this row is missing.
const char* kSpellRes = R"([{"ttype":51,"tlevel":1,"icon":"None"}])";

// The base has hut 1, barracks 2 and laboratory 3. It has no camp, so the troop housing is 0 until
// a case loads one.
class QvWidgetProgressTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadTables({qvtest::tableElement("building", kBuildings), qvtest::tableElement("troop", kTroops),
                    qvtest::tableElement("troop_res", kTroopRes), qvtest::tableElement("spell", kSpells),
                    qvtest::tableElement("spell_res", kSpellRes), qvtest::tableElement("global", R"([{"type":0}])"),
                    qvtest::tableElement("string", R"([{"sid":"Ready_Text","en":"Ready"},)"
                                                   R"({"sid":"QueueFull_Text","en":"Camps full"}])")});
        setServerNow(kNow);
        loadBaseFrom({{1, 20, 1, 10, 10}, {2, 80, 1, 20, 20}, {3, 90, 1, 30, 30}});
    }
    // Returns null if the layout gave no widget, so callers assert on the result before they use
    // it.
    template <class T>
    T* show(const char* file) {
        T* widget = QvUILoader::load<T>(file);
        if (widget != nullptr) {
            scene->addChild(widget);
            step(0.0f);
        }
        return widget;
    }
    // The barracks' queue: `count` of troop `type`, enqueued `ago` seconds ago.
    void train(int type, int count, int ago) {
        // Only the first slot is filled. For train(1, 2, 10) the enqueue time is 1699999990 and
        // the slot holds two of troop 1.
        std::string json = R"({"bid":2,"btype":80,"enque_time":)" + std::to_string(kNow - ago) + R"(,"ttype1":)" +
                           std::to_string(type) + R"(,"cnt1":)" + std::to_string(count);
        // Slots 2 to 5 are written out as zeros, so the JSON names all five.
        for (int i = 2; i <= 5; ++i) json += ",\"ttype" + std::to_string(i) + "\":0,\"cnt" + std::to_string(i) + "\":0";
        // A failed ASSERT in a helper leaves only the helper. The test itself runs on, already
        // marked as failed.
        ASSERT_TRUE(gameData()->getTrainingQueue(2)->loadFromJSON(qvtest::parseJSON(json + "}")));
    }
    // Goes through the formatter the widgets use, so the tests check the number of seconds and not
    // the wording.
    static std::string left(uint32_t seconds) { return QvTimeUtil::getDHMSTimeString(seconds); }

    static constexpr uint32_t kNow = 1700000000;
};

TEST_F(QvWidgetProgressTest, AnUpgradeStartingAheadOfTheClockIsReadyThenCountsDown) {
    building(1)->setUpgradeStart(kNow + 2);
    auto* upgrade = show<QvWidgetBuildingUpgrade>("UI/QvWidgetBuildingUpgrade.ccbi");
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(upgrade->getLabel(), nullptr);
    upgrade->setBuildingGameData(building(1));
    EXPECT_EQ(upgrade->getLabel()->getString(), "Ready");
    // 1.9 s of the 2 s have passed, so the start is still 0.1 s ahead.
    advanceSeconds(1.9);
    step(0.1f);
    EXPECT_EQ(upgrade->getLabel()->getString(), "Ready");
    // The clock has now moved 13 s in all. Less the 2 s before the start that makes 11 s, which
    // leaves 89 s.
    advanceSeconds(11.1);  // 11 s into the 100
    step(0.1f);
    EXPECT_EQ(upgrade->getLabel()->getString(), left(89));
    EXPECT_NEAR(upgrade->getBar()->getPercent(), 11.0f, 0.01f);
}

TEST_F(QvWidgetProgressTest, AnUpgradeWithoutATimeOfItsTypeIsDoneAtOnce) {
    QvBuilding other;
    other.setType(14000);  // outside 1..202 and 15042..17051
    auto* upgrade = show<QvWidgetBuildingUpgrade>("UI/QvWidgetBuildingUpgrade.ccbi");
    ASSERT_NE(upgrade, nullptr);
    // The total stays 0, so this first call already reaches the finished branch, with no step
    // needed.
    upgrade->setBuildingGameData(&other);
    EXPECT_FALSE(upgrade->getLabel()->isVisible());
    EXPECT_FLOAT_EQ(upgrade->getBar()->getPercent(), 100.0f);
    EXPECT_FALSE(upgrade->isScheduled(eng_schedule_selector(QvWidgetBuildingUpgrade::updateUI)));
}

TEST_F(QvWidgetProgressTest, TrainingShowsBoostedProgressAndAFullQueueAtTheEnd) {
    // The first case gives 4 x 10 = 40 s of 100 s. The second is past its end, and 0 + 5 of
    // housing exceeds the maximum of 0. In the third 0 s of 0 s counts as done, and 0 + 1 fits
    // into 100.
    const struct {
        const char* name;
        int type, ago;
        bool boosted;
        int camps;  // housing of the camps
        float percent;
        std::string text;
    } cases[] = {
        {"boost 4, enqueued 10 s ago: 40 s done", 1, 10, true, 100, 40.0f, left(60)},
        {"finished with the camps full", 1, 150, false, 0, 100.0f, "Camps full"},
        {"a time of 0 is done; with room the label is empty", 2, 0, false, 100, 100.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each case, so no boost, queue or camp carries over. The last
        // SetUp is matched by the TearDown that the framework runs.
        TearDown();
        SetUp();
        if (c.camps > 0) {
            // The same base with camp 4 added, which brings 100 of housing.
            loadBaseFrom({{1, 20, 1, 10, 10}, {2, 80, 1, 20, 20}, {3, 90, 1, 30, 30}, {4, 70, 1, 40, 40}});
            ASSERT_EQ(gameData()->getMaxStoreTroopHousingSpace(), c.camps);
        }
        if (c.boosted) {
            // The boost ends an hour after the fixed clock, so it is active and the factor of 4
            // from the table applies.
            building(2)->setBoostEnd(kNow + 3600);
            ASSERT_FLOAT_EQ(gameData()->getBuildingBoostMod(2), 4.0f);
        }
        train(c.type, 2, c.ago);
        auto* widget = show<QvWidgetTroopTrain>("UI/QvWidgetTroopTrain.ccbi");
        ASSERT_NE(widget, nullptr);
        // This call refreshes the widget directly, so the checks below need no step.
        widget->setBID(2);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_NEAR(widget->getBar()->getPercent(), c.percent, 0.01f);
        EXPECT_EQ(widget->getLabel()->getString(), c.text);
    }
}

TEST_F(QvWidgetProgressTest, ALaboratoryUpgradeHidesTheResearchAtOnce) {
    ASSERT_TRUE(gameData()->getResearchInfo()->loadFromJSON(
        qvtest::parseJSON(R"({"bid":3,"btype":90,"research_start":)" + std::to_string(kNow - 10) +
                          R"(,"ttype":1,"target_tlevel":1,"proceed_time":0})")));
    auto* research = show<QvWidgetTroopResearch>("UI/QvWidgetTroopResearch.ccbi");
    ASSERT_NE(research, nullptr);
    research->setBID(3);
    EXPECT_TRUE(research->isVisible());
    // One full interval of the research tick, which is what writes the bar.
    step(0.4f);
    EXPECT_FLOAT_EQ(research->getBar()->getPercent(), 100.0f);  // a research time of 0 is done
    building(3)->setUpgradeStart(kNow);
    auto* started = new MSG_onChange_Building_UpgradeStartTime();
    started->autorelease();
    // The id has to be that of the laboratory, or the widget ignores the message.
    started->setbid(3);
    eng::NotificationCenter::get()->postNotification("onChange_Building_UpgradeStartTime", started);
    // No step in between: the widget must hide while it handles the notification.
    EXPECT_FALSE(research->isVisible());
}

TEST_F(QvWidgetProgressTest, BrewingNeverShowsMoreThanAllOfIt) {
    auto* brewing = show<QvWidgetSpellTrain>("UI/QvWidgetSpellTrain.ccbi");
    ASSERT_NE(brewing, nullptr);
    EXPECT_FALSE(brewing->isVisible());
    // The widget is not called directly here. It becomes visible through the change notice that it
    // observes.
    gameData()->getSpellTrainingInfo()->loadFromJSON(qvtest::parseJSON(
        R"({"bid":4,"enque_time":)" + std::to_string(kNow - 90) +
        R"(,"ttype1":51,"cnt1":1,"ttype2":0,"cnt2":0,"ttype3":0,"cnt3":0,"ttype4":0,"cnt4":0,"ttype5":0,"cnt5":0})"));
    EXPECT_TRUE(brewing->isVisible());
    // A single frame is enough, as the brewing tick has no interval. 90 s of 60 s would be 150,
    // and the clamp makes it 100.
    step(0.05f);
    EXPECT_FLOAT_EQ(brewing->getBar()->getPercent(), 100.0f);
    EXPECT_EQ(brewing->getLabel()->getString(), left(0));
}

}  // namespace

/*
 * Exercises the widgets that float over buildings and units: hit-point bars, name and clan plates,
 * the allied badge, the collect and full bubbles, and the buy confirmation. The fixture loads
 * small tables and pins the server time. A test then either loads a single widget from its layout,
 * or shows a small base and finds the widgets on the building views by tag. State is changed in
 * the game data, and the widgets learn of it through a direct call, a posted notification or a
 * stepped frame. Results are read back from visibility, label text, the view's play log and
 * recorded notifications.
 */
#include "world/widgets/QvWorldWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/QvBuilding.h"
#include "core/state/QvSystemMessagePayload.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/units/QvCharacter.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/testing/QvWorldTestSupport.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

namespace {

// These are the btype values, so they must stay equal to the numbers written into rows() and
// resRows().
constexpr int16_t kMine = 20, kGoldStorage = 30, kCamp = 70;

// Rows of a gold mine (cool time 60 s), a gold storage of 5000 and an army
// camp of 20, each with a view.
std::string rows() {
    // The mine's 400 hit points make setHP(100) a damaged state later on, and its 60 s cool time
    // sets the bubble's waits. The storage's 5000 is the player's whole gold limit here; the
    // mine's own 2000 does not add to it.
    return R"([{"btype":20,"blevel":1,"hp":400,"size_t_x":2,"size_t_y":2,"bubble_cooltime":60,"store_gold":2000},)"
           R"({"btype":30,"blevel":1,"hp":400,"size_t_x":2,"size_t_y":2,"store_gold":5000},)"
           R"({"btype":70,"blevel":1,"hp":400,"size_t_x":2,"size_t_y":2,"store_troop":20}])";
}
std::string resRows() {
    std::string rows = "[";
    for (int type : {20, 30, 70}) {
        // The string starts as "[", so its size exceeds 1 from the second row on, and that is when
        // a comma is needed.
        rows += std::string(rows.size() > 1 ? "," : "") + R"({"btype":)" + std::to_string(type) +
                R"(,"blevel":1,"ccbi":"Building/view.ccbi","sid_name":"Name"})";
    }
    return rows + "]";
}

// Every text posted with "onSystemMessage".
struct MessageRecorder : eng::Object {
    // The cast yields null for an absent payload or one of another class, and such posts are
    // skipped.
    MessageRecorder() {
        eng::NotificationCenter::get()->addObserver(this, "onSystemMessage", [this](eng::Object* payload) {
            if (auto* m = dynamic_cast<MSG_onSystemMessage*>(payload)) texts.push_back(m->gettext());
        });
    }
    // The observer's lambda holds this recorder's pointer, so it has to be gone before the
    // recorder is.
    ~MessageRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> texts;
};

class QvWorldWidgetsTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The "{lv}" in Level_Num is replaced by the level, so level 3 reads "Lv 3".
        loadTables({qvtest::tableElement("building", rows()), qvtest::tableElement("building_res", resRows()),
                    qvtest::tableElement("global", R"([{"type":0}])"),
                    qvtest::tableElement("string", R"([{"sid":"Level_Num","en":"Lv {lv}"},)"
                                                   R"({"sid":"Full_Text","en":"Full"}])")});
        setServerNow(kNow);
    }
    // Shows a mine (1), a gold storage (2) and a camp (3) with their widgets.
    void showBase() {
        // The base data goes in before the world is built from it. The closing step runs a frame
        // with no time in it, so the collect bubble has not ticked yet and is still hidden when
        // this returns.
        loadBaseFrom({{1, kMine, 1, 10, 10}, {2, kGoldStorage, 1, 20, 20}, {3, kCamp, 1, 30, 30}});
        world()->initWorld(QvWorldRender::kGameModeOwnBase);
        step(0.0f);
    }
    void setGold(int gold) {
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON("{\"gold\":" + std::to_string(gold) + "}"));
    }
    QvWidgetBuildingCollect* bubble() {
        // Gives null when the view has no child with this tag or the child is of another class,
        // hence the null checks in the tests that keep the pointer.
        return dynamic_cast<QvWidgetBuildingCollect*>(world()->getBuilding(1)->getChildByTag(1013));
    }
    void post(const char* name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    // Builds a message of type T about one building. It is autoreleased, so a caller can pass it
    // straight to post() without releasing it.
    template <class T>
    static T* about(int bid) {
        T* message = new T();
        message->autorelease();
        message->setbid(bid);
        return message;
    }
    // Steps frames of half a second. The waits that depend on the server time are moved with
    // advanceSeconds, and a tick afterwards lets the bubble notice.
    static void tick(int halfSeconds = 1) { step(0.5f, halfSeconds); }

    static constexpr uint32_t kNow = 1700000000;
};

// Hit-point bars

QvWidgetBuildingHP* loadBar(QvBuilding* building, int maxHP) {
    auto* bar = QvUILoader::load<QvWidgetBuildingHP>("UI/QvWidgetBuildingHP.ccbi");
    // A failed load is passed on as null, for the caller to assert on.
    if (bar != nullptr) {
        bar->setBuildingGameData(building);
        bar->setMaxHP(maxHP);
    }
    return bar;
}

// The fade is read from the bar's first child, which must exist and implement RGBAProtocol.
uint8_t firstChildOpacity(const eng::Node* bar) {
    return dynamic_cast<eng::RGBAProtocol*>(bar->getChildren().front())->getOpacity();
}

TEST_F(QvWorldWidgetsTest, ADamagedBuildingShowsItsBarAndLosesItFiveSecondsAfterTheLastHit) {
    QvBuilding building;
    building.setType(kMine);
    building.setHP(100);
    QvWidgetBuildingHP* bar = loadBar(&building, 100);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getBar(), nullptr);
    scene->addChild(bar);
    step(0.0f);
    EXPECT_FALSE(bar->isVisible());

    building.setHP(60);
    bar->onChangedHP();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getBar()->getPercent(), 60.0f);
    // 30 steps of 0.1 s bring the time to 3 s, inside the five seconds that follow the first hit.
    step(0.1f, 30);
    building.setHP(50);  // a hit at 3 s
    bar->onChangedHP();
    // This is 4.9 s after the second hit but 7.9 s after the first, so a bar whose wait did not
    // restart would be gone by now. The next steps reach 5.2 s and 5.6 s after the second hit: the
    // fade is under way at the former and over by the latter.
    step(0.1f, 49);  // 7.9 s
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(firstChildOpacity(bar), 255);
    step(0.1f, 3);  // 8.2 s: fading
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(firstChildOpacity(bar), 255);
    step(0.1f, 4);  // 8.6 s
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(QvWorldWidgetsTest, BarsHideAtFullAndAtNoHitPointsAndKeepTheirExceptions) {
    // Only exactly full counts as full: 120 of 100 still shows. Type 14000 is the exception,
    // staying up at full and drawn at half size.
    const struct {
        int16_t type, hp, maxHP;
        bool shown;
        float scale;
    } cases[] = {
        {kMine, 100, 100, false, 1.0f}, {kMine, 0, 100, false, 1.0f}, {kMine, 60, 0, false, 1.0f},
        {kMine, 120, 100, true, 1.0f},  {14000, 60, 100, true, 0.5f}, {14000, 100, 100, true, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.hp) + " of " + std::to_string(c.maxHP));
        QvBuilding building;
        building.setType(c.type);
        building.setHP(50);
        QvWidgetBuildingHP* bar = loadBar(&building, c.maxHP);
        ASSERT_NE(bar, nullptr);
        scene->addChild(bar);
        step(0.0f);
        // Showing the bar first makes the later hiding a real change and not just the state it
        // started in.
        bar->onChangedHP();  // shown at 50 %
        building.setHP(c.hp);
        bar->onChangedHP();
        EXPECT_EQ(bar->isVisible(), c.shown || c.type == 14000);
        // Twelve half seconds are 6 s, past the five-second wait and the fade, so just the bar of
        // type 14000 remains.
        step(0.5f, 12);
        EXPECT_EQ(bar->isVisible(), c.type == 14000);
        EXPECT_FLOAT_EQ(bar->getScale(), c.scale);
        // The bar reads the building it was given, and that building is a local of this pass, so
        // the bar must leave the scene before the next one.
        bar->removeFromParent();
    }
}

// Names and badges

TEST_F(QvWorldWidgetsTest, TheLevelShowsOnlyOutsideTheHiddenTypes) {
    // The types sit on the edges of the hidden ranges: 14001 is just below the first, 15041 and
    // 15042 fill the gap before the second, and 15043 and 17050 are the second's two ends. The
    // mine appears at level 0 and at level 3 to separate the level rule from the type rule.
    const struct {
        int16_t type;
        int8_t level;
        bool shown;
    } cases[] = {{kMine, 0, false}, {60, 3, false},   {15043, 3, false}, {17050, 3, false},
                 {14001, 3, true},  {15041, 3, true}, {15042, 3, true},  {kMine, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QvBuilding building;
        building.setType(c.type);
        building.setLevel(c.level);
        auto* name = QvUILoader::load<QvWidgetBuildingName>("UI/QvWidgetBuildingName.ccbi");
        ASSERT_NE(name, nullptr);
        name->setBuildingGameData(&building);
        // The widget has no accessor for its labels, so the level label is taken by position, as
        // the layout's last child.
        auto* level = dynamic_cast<eng::LabelBMFont*>(name->getChildren().back());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(level->getString(), "Lv 3");
        }
    }
}

TEST_F(QvWorldWidgetsTest, TheClanPlateFitsTheNameAndGoesWithIt) {
    loadBaseFrom({});
    gameData()->getClanInfo()->getEgoClanData()->setName("Iron Lions");
    auto* plate = QvUILoader::load<QvWidgetClanName>("UI/QvWidgetClanName.ccbi");
    ASSERT_NE(plate, nullptr);
    scene->addChild(plate);
    step(0.0f);
    eng::Node* bg = plate->getChildren().front();
    eng::Node* label = plate->getChildren().back();
    EXPECT_TRUE(plate->isVisible());
    EXPECT_GT(label->getContentSize().width, 0.0f);
    // The plate takes the label's height unchanged and adds 20 to its width, so a label 100 wide
    // would give a plate 120 wide.
    EXPECT_EQ(bg->getContentSize(), eng::Size(label->getContentSize().width + 20.0f, label->getContentSize().height));
    gameData()->getClanInfo()->getEgoClanData()->setName("");
    // The plate is told of the changed name by this notification and must hide at once, without a
    // frame in between.
    post("onChange_ClanInfo");
    EXPECT_FALSE(plate->isVisible());
}

TEST_F(QvWorldWidgetsTest, ACampaignDefenderShowsOnlyTheMobIcon) {
    using Mode = QvFindEnemyInfo::eFindEnemyMode;
    for (Mode mode : {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, QvFindEnemyInfo::eFindEnemyMode_FindMatch}) {
        // The mode has to be set before the badge gets its character, because the icons are read
        // straight after that call with no frame stepped.
        gameData()->setFindEnemyMode(mode);
        QvCharacter defender;
        defender.setAllied(true);
        defender.setAttacker(false);
        auto* badge = QvUILoader::load<QvWidgetCharAllied>("UI/QvWidgetCharAllied.ccbi");
        ASSERT_NE(badge, nullptr);
        badge->setCharGameData(&defender);
        // One digit per icon in EIcon order, so a single comparison checks the icons that must be
        // hidden along with those that must show.
        std::string shown;
        for (int i = 0; i < QvWidgetCharAllied::kIconCount; ++i) {
            ASSERT_NE(badge->getIcon(i), nullptr);
            shown += badge->getIcon(i)->isVisible() ? "1" : "0";
        }
        // attack BG, defence BG, attack, defence, mob
        EXPECT_EQ(shown, mode == QvFindEnemyInfo::eFindEnemyMode_SinglePlay ? "00001" : "01010");
        EXPECT_EQ(badge->getLoadMark()->getChildrenCount(), 0);
    }
}

// Bubbles

TEST_F(QvWorldWidgetsTest, TheCollectBubbleWaitsTheCoolTimeAfterACollectOrANewVarTime) {
    showBase();
    QvWidgetBuildingCollect* collect = bubble();
    ASSERT_NE(collect, nullptr);
    EXPECT_FALSE(collect->isVisible());
    // Nothing has been collected yet, so the cool time has long passed and the first tick shows
    // the bubble.
    tick();
    EXPECT_TRUE(collect->isVisible());
    post("onSelectBuilding", about<MSG_onSelectBuilding>(1));  // collects like a tap
    EXPECT_FALSE(collect->isVisible());
    EXPECT_EQ(collect->getLastCollectTime(), kNow);
    // The limit is inclusive: at 59 s the bubble is still hidden, at 60 s it shows.
    advanceSeconds(59);
    tick();
    EXPECT_FALSE(collect->isVisible());
    advanceSeconds(1);
    tick();
    EXPECT_TRUE(collect->isVisible());

    // The server resets the production later than the collect.
    advanceSeconds(10);
    // The clock is now at kNow + 70 and so is the new var_time, while the last collect was at
    // kNow. The later of the two counts, which moves the next showing from kNow + 60 to kNow +
    // 130.
    building(1)->loadFromJSON(qvtest::parseJSON(R"({"bid":1,"btype":20,"blevel":1,"pos_x":10,"pos_y":10,)"
                                                R"("destroy":0,"var_time":)" +
                                                std::to_string(kNow + 70) + "}"));
    // The notification alone hides the bubble, with no tick needed.
    post("onChange_Building_VarTime", about<MSG_onChange_Building_VarTime>(1));
    EXPECT_FALSE(collect->isVisible());
    advanceSeconds(60);
    tick();
    EXPECT_TRUE(collect->isVisible());

    // A damaged mine hides at the next tick.
    building(1)->setHP(100);
    // The mine now has 100 of its row's 400 hit points.
    tick();
    EXPECT_FALSE(collect->isVisible());
}

TEST_F(QvWorldWidgetsTest, ATapOnTheBubbleCollectsOnlyWhileItShows) {
    showBase();
    QvWidgetBuildingCollect* collect = bubble();
    ASSERT_NE(collect, nullptr);
    const eng::Size& size = collect->getContentSize();
    ASSERT_GT(size.width, 0.0f);
    const eng::Point centre = collect->convertToWorldSpace(eng::Point(size.width * 0.5f, size.height * 0.5f));
    // Nodes measure y upwards from the bottom while the touch dispatcher takes it downwards from
    // the top, so the height is flipped.
    const float viewY = eng::Director::get()->getWinSize().height - centre.y;
    qvtest::NotificationRecorder recorder({"onClickBuildingCollect"});
    eng::TouchDispatcher* input = eng::Director::get()->getTouchDispatcher();
    input->touchBegan(1, centre.x, viewY);  // hidden until the first tick
    input->touchEnded(1, centre.x, viewY);
    EXPECT_TRUE(recorder.posted.empty());
    tick();
    ASSERT_TRUE(collect->isVisible());
    input->touchBegan(2, centre.x, viewY);
    input->touchEnded(2, centre.x, viewY);
    // Exactly one post is expected: the tap that was made while the bubble was hidden left none,
    // and this one must not collect twice.
    EXPECT_EQ(recorder.posted, std::vector<std::string>{"onClickBuildingCollect"});
    EXPECT_FALSE(collect->isVisible());
}

TEST_F(QvWorldWidgetsTest, ACollectTakesWhatTheStoragesHoldAndWarnsWhenTheyAreFull) {
    const struct {
        int gold;
        const char* effect;  // the view's log after the collect
        const char* message;
    } cases[] = {
        {4100, "rob 0 900|sound 10|", ""},  // 900 of room, 1500 stored
        {5000, "sound 10|", "MSG_R_GoldFull"},
        {5200, "sound 10|", "MSG_R_GoldFull"},  // above the maximum is full too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        // Each case needs a fresh base, since a bubble collected in the previous case would still
        // be waiting out its cool time. Tearing down first keeps the calls paired with those the
        // test framework makes around the test.
        TearDown();
        SetUp();
        showBase();
        ASSERT_FLOAT_EQ(gameData()->getEgoMaxGold(), 5000.0f);
        setGold(c.gold);
        building(1)->setGoldAmount(1500);
        tick();
        ASSERT_TRUE(bubble()->isVisible());
        EXPECT_EQ(bubble()->getChildByTag(QvWidgetBuildingCollect::kTagFull)->isVisible(), c.gold >= 5000);
        // Both recorders start after the tick, so they hear just the collect, and they end with
        // this pass, before the next TearDown.
        qvtest::NotificationRecorder recorder({"onClickBuildingCollect"});
        MessageRecorder messages;
        // The view's log may already hold entries; remembering its length lets the comparison
        // cover the collect alone.
        const size_t logged = world()->getBuilding(1)->getPlayLog().size();
        post("onSelectBuilding", about<MSG_onSelectBuilding>(1));
        std::string effect;
        const std::vector<std::string>& log = world()->getBuilding(1)->getPlayLog();
        for (size_t i = logged; i < log.size(); ++i) effect += log[i] + "|";
        EXPECT_EQ(effect, c.effect);
        // The vector has one element when a message is expected and none otherwise. With 4100 of
        // 5000 gold there is room for 900 of the 1500 stored, so gold is taken and no warning is
        // due.
        EXPECT_EQ(messages.texts, std::vector<std::string>(*c.message ? 1 : 0, c.message));
        EXPECT_EQ(recorder.posted, std::vector<std::string>{"onClickBuildingCollect"});
    }
}

TEST_F(QvWorldWidgetsTest, TheFullBubbleShowsOverAFullCampAndAFullStorage) {
    showBase();
    // A view without the bubble counts as not full.
    auto full = [this](int bid) {
        auto* b = dynamic_cast<QvWidgetBuildingBubble*>(world()->getBuilding(bid)->getChildByTag(1019));
        return b != nullptr && b->isVisible();
    };
    ASSERT_EQ(gameData()->getMaxStoreTroopHousingSpace(), 20);
    EXPECT_FALSE(full(3));  // an empty army
    // 5000 equals the storage's capacity, so reaching the limit is enough to show the bubble.
    setGold(5000);
    post("onChange_EgoResource");
    EXPECT_TRUE(full(2));
    auto* bubble = dynamic_cast<QvWidgetBuildingBubble*>(world()->getBuilding(2)->getChildByTag(1019));
    auto* text = dynamic_cast<eng::LabelBMFont*>(bubble->getChildren().back());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Full");
    EXPECT_EQ(text->getColor(), eng::Color3B(255, 158, 158));
    // The gold stays at 5000, so it is the started upgrade that hides the bubble.
    building(2)->setUpgradeStart(kNow);
    post("onChange_Building_UpgradeStartTime", about<MSG_onChange_Building_UpgradeStartTime>(2));
    EXPECT_FALSE(full(2));
}

TEST_F(QvWorldWidgetsTest, TheBuyConfirmationFollowsTheOverlapAndPostsTheAnswer) {
    auto* confirm = QvUILoader::load<QvWidgetBuyConfirm>(QvWidgetBuyConfirm::kLayoutFile);
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->getOKButton(), nullptr);
    ASSERT_NE(confirm->getCancelButton(), nullptr);
    // With the widget here the two buttons lie 60 to either side of x = 640, which the taps
    // further down rely on.
    confirm->setPosition(eng::Point(640, 400));
    scene->addChild(confirm);
    step(0.0f);
    // The order matters: ending without an overlap leaves OK enabled for the tap that follows.
    for (bool overlap : {true, false}) {
        auto* moved = new MSG_onBuyBuildingMoved();
        moved->autorelease();
        moved->setoverlap(overlap);
        post("onBuyBuildingMoved", moved);
        EXPECT_EQ(confirm->getOKButton()->isEnabled(), !overlap);
    }
    std::vector<bool> answers;
    // The lambda writes to a local vector by reference, so it is removed again at the end of the
    // test. Removing it by name leaves the widget's other observers in place.
    eng::NotificationCenter::get()->addObserver(confirm, "onBuyConfirm", [&answers](eng::Object* payload) {
        answers.push_back(dynamic_cast<MSG_onBuyConfirm*>(payload)->getconfirm());
    });
    // Taps on OK (centred at 580, 400) and Cancel (700, 400).
    eng::TouchDispatcher* input = eng::Director::get()->getTouchDispatcher();
    for (float x : {580.0f, 700.0f}) {
        input->touchBegan(1, x, 400);
        input->touchEnded(1, x, 400);
    }
    // OK answers true and Cancel false, in tapping order; the widget still takes the second tap
    // after the first answer.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    eng::NotificationCenter::get()->removeObserver(confirm, "onBuyConfirm");
}

}  // namespace

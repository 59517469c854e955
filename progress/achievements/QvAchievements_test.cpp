// Achievements on the home base: which change re-checks which achievement,
// the claim and its answer, the list and its rows, and the level-up pop-up
// with its claim, against the local game server.

#include "progress/achievements/QvAchievementController.h"
#include "progress/achievements/QvDCAchievement.h"
#include "progress/achievements/QvDCLevelUp.h"
#include "progress/achievements/QvHUDAchievement.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/achievements/QvUIAchievementComplete.h"
#include "progress/achievements/QvUIAchievementSlot.h"
#include "progress/tutorial/QvMainSceneController.h"
#include "ui/loading/QvUILoader.h"

#include "base/testing/QvBaseTestSupport.h"
#include "core/state/QvBuildingMessages.h"
#include "engine/io/EngFileUtils.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Five levels of one achievement; `counts` are the goals of levels 1 to 5.
std::string achievementRows(int aid, int type, int priority, const std::vector<int>& counts) {
    // The objects come without enclosing brackets, so callers can join several achievements with
    // commas; useTables() adds the brackets. Level n pays 1000 x n experience and n gems, so level
    // 2 gives 2000 and 2. counts needs at least five entries, since it is indexed without a check.
    std::string rows;
    for (int level = 1; level <= 5; ++level) {
        rows += (rows.empty() ? "" : ",") + std::string("{\"aid\":") + std::to_string(aid) +
                ",\"alevel\":" + std::to_string(level) + ",\"atype\":" + std::to_string(type) +
                ",\"btype\":10,\"count\":" + std::to_string(counts[level - 1]) +
                ",\"exp\":" + std::to_string(1000 * level) + ",\"gem\":" + std::to_string(level) +
                ",\"priority\":" + std::to_string(priority) + ",\"sid_name\":\"Name_" + std::to_string(aid) +
                "\",\"sid_desc\":\"Desc\"}";
    }
    return rows;
}

// Base of both suites here: it runs a scene, loads tables made for the test and records what is
// posted. announced holds the completed achievement ids in order, and messages the texts of the
// string system messages; tests that compare several steps clear them in between.
class QvAchievementsTest : public qvtest::BaseServerTest {
protected:
    void SetUp() override {
        qvtest::BaseServerTest::SetUp();
        eng::Director* director = eng::Director::get();
        director->setWinSize(eng::Size(1280, 800));
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        director->runWithScene(eng::Scene::create());
        director->mainLoop(0.0f);
        eng::NotificationCenter::get()->addObserver(&_listener, qvprogress::kOnAchievementComplete,
                                                    [this](eng::Object* p) {
                                                        if (auto* m = dynamic_cast<MSG_onAchievementComplete*>(p)) {
                                                            announced.push_back(m->getaid());
                                                        }
                                                    });
        eng::NotificationCenter::get()->addObserver(&_listener, qvprogress::kOnStringSystemMessage,
                                                    [this](eng::Object* p) {
                                                        if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(p)) {
                                                            messages.push_back(m->gettext());
                                                        }
                                                    });
    }
    void TearDown() override {
        // The lambdas capture this, so they are removed before the base class takes the
        // environment down.
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        qvtest::BaseServerTest::TearDown();
    }
    // Experience rows: level n from (n - 1) x 10, its reward n gems (row 7: 70).
    void useTables(const std::string& achievementRowsJSON) {
        std::string exp;
        // Ten rows starting at 0, 10 and so on up to 90: experience 30 is level 4, 40 is level 5
        // and 60 is level 7, values the tests below rely on. gem is ten times the level, so level
        // 7 pays 70.
        for (int level = 1; level <= 10; ++level) {
            exp += (exp.empty() ? "" : ",") + std::string("{\"level\":") + std::to_string(level) +
                   ",\"exp\":" + std::to_string((level - 1) * 10) + ",\"gem\":" + std::to_string(level * 10) + "}";
        }
        // The texts carry placeholders so that the assertions see the numbers filled in; names
        // exist just for achievements 1 and 2.
        loadTables({qvtest::tableElement("global", R"([{"type":0}])"), qvtest::tableElement("exp", "[" + exp + "]"),
                    qvtest::tableElement("achievement", "[" + achievementRowsJSON + "]"),
                    qvtest::tableElement("string", R"([{"sid":"MSG_W_Achievements_Done","en":"+{num} gems"},)"
                                                   R"({"sid":"MSG_W_LevelUp_Done","en":"Level reward {num}"},)"
                                                   R"({"sid":"Dialog_Title_Achievements","en":"Crowns {cur}/{max}"},)"
                                                   R"({"sid":"Name_1","en":"A"},{"sid":"Name_2","en":"B"},)"
                                                   R"({"sid":"Desc","en":"Reach {cnt}"}])")});
    }
    void usePackagedTables() {
        std::ifstream file(QV_ASSETS_DIR "/Table.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(table()->loadFromJSONText(text.str()));
    }
    void setLevels(const std::string& achievementsJSON) {
        gameData()->updateAchievementInfoFromJSON(qvtest::parseJSON(achievementsJSON));
    }
    void setUser(const std::string& userJSON) { gameData()->updateUserInfoFromJSON(qvtest::parseJSON(userJSON)); }
    static void frame(float dt = 0.0f) {
        eng::Director::get()->mainLoop(dt);
        settle();
    }

    std::vector<int> announced;
    std::vector<std::string> messages;

private:
    qvtest::NotificationRecorder _listener{{}};
};

// Types 0, 1 and 3 belong to the experience, building upgrade and record changes, with one
// achievement each, so the id announced tells which range of types a notification re-checked.
TEST_F(QvAchievementsTest, EachChangeReChecksOnlyTheAchievementsOfItsType) {
    // Level 1's goal is out of reach; every later goal is met at once.
    const std::vector<int> counts = {99, 0, 0, 0, 0};
    useTables(achievementRows(1, 0, 1, counts) + "," + achievementRows(2, 1, 1, counts) + "," +
              achievementRows(3, 3, 1, counts));
    setLevels(R"([{"aid":1,"alevel":0},{"aid":2,"alevel":0},{"aid":3,"alevel":0}])");
    eng::RefPtr<QvAchievementController> controller(QvAchievementController::create());
    EXPECT_TRUE(announced.empty());
    // All three reach their goal quietly; only the matching change announces each.
    setLevels(R"([{"aid":1,"alevel":1},{"aid":2,"alevel":1},{"aid":3,"alevel":1}])");

    auto upgrade = [](bool up) {
        auto* payload = qvCreateBuildingPayload<MSG_onChange_Building_UpgradeStartTime>(1);
        payload->setupgrade(up);
        return payload;
    };
    struct stCase {
        const char* name;
        eng::Object* payload;
        std::vector<int> expected;
    };
    // The cases share one controller and run in order: the two building posts that must be ignored
    // come before the real upgrade, which still finds achievement 2 unannounced, and the last
    // experience post finds 1 already announced.
    const stCase cases[] = {
        {qvprogress::kOnChange_Building_UpgradeStartTime, upgrade(false), {}},
        {qvprogress::kOnChange_Building_UpgradeStartTime, nullptr, {}},
        {qvprogress::kOnChange_RecordInfo, nullptr, {3}},
        {qvprogress::kOnChange_EgoExp, nullptr, {1}},
        {qvprogress::kOnChange_Building_UpgradeStartTime, upgrade(true), {2}},
        {qvprogress::kOnChange_EgoExp, nullptr, {}},  // already announced
    };
    for (const stCase& c : cases) {
        announced.clear();
        qvtest::post(c.name, c.payload);
        EXPECT_EQ(c.expected, announced) << c.name;
    }

    // Ended, it hears nothing more.
    controller->uninit();
    // Storing level 2 and then level 1 leaves the next goal at 0 and met, and announced is cleared
    // afterwards, so only what the experience post causes would be seen.
    setLevels(R"([{"aid":1,"alevel":2}])");
    setLevels(R"([{"aid":1,"alevel":1}])");
    announced.clear();
    qvtest::post(qvprogress::kOnChange_EgoExp);
    EXPECT_TRUE(announced.empty());
}

// The goal of 1 is already met when the controller is created, so init() checks it before anything
// changes. Neither that check nor the later experience change announces it, yet isComplete() reads
// true.
TEST_F(QvAchievementsTest, LevelsReachedBeforeTheFirstEntryAnnounceNothingYetListAsClaimable) {
    useTables(achievementRows(1, 0, 1, {1, 99, 99, 99, 99}));
    setLevels(R"([{"aid":1,"alevel":0}])");
    eng::RefPtr<QvAchievementController> controller(QvAchievementController::create());
    qvtest::post(qvprogress::kOnChange_EgoExp);
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(gameData()->getAchievementInfo()->isComplete(1));
    controller->uninit();
}

// A tap takes the whole path: the row posts the claim, the controller turns it into a request and
// applies the scripted answer. The stored level is 1, so the row claims level 1 + 1 = 2.
TEST_F(QvAchievementsTest, AClaimSendsTheRowsLevelAndItsAnswerIsApplied) {
    useTables(achievementRows(3, 0, 1, {1, 1, 99, 99, 99}));
    setLevels(R"([{"aid":3,"alevel":1}])");
    eng::RefPtr<QvAchievementController> controller(QvAchievementController::create());
    eng::RefPtr<QvUIAchievementSlot> row(QvUILoader::load<QvUIAchievementSlot>(QvUIAchievementSlot::kLayoutFile));
    ASSERT_TRUE(row);
    row->setAchievementInfo(3);

    struct stCase {
        const char* answer;
        int gem;  // the balance after
        std::vector<std::string> shown;
        int level;  // the stored level after
    };
    // The first case sets the balance to 510 and the others must leave it there, so the order
    // matters. A reward of 0 still shows a message. The refusal, the achievement sent as an array
    // with reward_gem as text, and the answer without an error field each leave level 1 and show
    // nothing.
    const stCase cases[] = {
        {R"({"error":0,"user":{"gem":510},"achievement":{"aid":3,"alevel":2},"reward":{"reward_gem":0}})",
         510,
         {"+0 gems"},
         2},
        {R"({"error":-5,"user":{"gem":999},"reward":{"reward_gem":7}})", 510, {}, 1},
        {R"({"error":0,"achievement":[{"aid":3,"alevel":4}],"reward":{"reward_gem":"7"}})", 510, {}, 1},
        {R"({"user":{"gem":999}})", 510, {}, 1},
    };
    for (const stCase& c : cases) {
        messages.clear();
        // Undoes the level 2 the first case stores, so each tap claims level 2 again.
        setLevels(R"([{"aid":3,"alevel":1}])");
        script("achievement_complete.php", c.answer);
        row->_onClickDone(nullptr);
        EXPECT_EQ(std::vector<std::string>{"achievement_complete.php session=S1&aid=3&alevel=2"}, sent()) << c.answer;
        EXPECT_EQ(c.gem, gameData()->getGem()) << c.answer;
        EXPECT_EQ(c.shown, messages) << c.answer;
        EXPECT_EQ(c.level, gameData()->getAchievementInfo()->getLevel(3)) << c.answer;
    }
    // Two taps before the answer: two requests.
    row->_onClickDone(nullptr);
    row->_onClickDone(nullptr);
    EXPECT_EQ(2u, sent().size());
    controller->uninit();
}

TEST_F(QvAchievementsTest, OverTheServerAClaimRaisesTheGemsOnceAndASecondIsRefused) {
    usePackagedTables();
    useAccount(R"({"user":{"exp":100000}})");
    setLevels(R"([{"aid":1,"alevel":0}])");
    const int before = gameData()->getGem();
    // Read from the table instead of written out, so the test follows the packaged reward.
    const int reward = table()->getAchievement(1, 1)->gem;
    eng::RefPtr<QvAchievementController> controller(QvAchievementController::create());
    // Posts the claim directly, without a row, and waits for the answer. The second call asks for
    // level 1 again: the controller sends it unchecked, and the balance stays at before + reward
    // because the server grants nothing more.
    auto claim = [] {
        auto* payload = MSG_onClickAchievementComplete::create();
        payload->setaid(1);
        payload->setalevel(1);
        qvtest::post(qvprogress::kOnClickAchievementComplete, payload);
        settle();
    };
    claim();
    EXPECT_EQ(before + reward, gameData()->getGem());
    EXPECT_EQ(1, gameData()->getAchievementInfo()->getLevel(1));
    claim();
    EXPECT_EQ(before + reward, gameData()->getGem());
    controller->uninit();
}

// B with priority 2 still precedes C with priority 1, so state outranks priority; C and E share
// state and priority, and the smaller id goes first. The levels are stored in a different order,
// and id 9, which has no rows, drops out.
TEST_F(QvAchievementsTest, TheListReadsClaimableThenInProgressThenFinishedWithTheCrownsInTheTitle) {
    // Level from experience 5 (exp 40).
    useTables(achievementRows(1, 0, 1, {3, 99, 99, 99, 99}) + "," +  // A: complete
              achievementRows(2, 0, 2, {1, 4, 99, 99, 99}) + "," +   // B: level 1, complete
              achievementRows(3, 0, 1, {8, 99, 99, 99, 99}) + "," +  // C: in progress
              achievementRows(4, 0, 3, {1, 1, 1, 1, 1}) + "," +      // D: at the last level
              achievementRows(5, 0, 1, {6, 99, 99, 99, 99}));        // E: in progress, after C by id
    setUser(R"({"exp":40})");
    setLevels(R"([{"aid":5,"alevel":0},{"aid":4,"alevel":5},{"aid":3,"alevel":0},{"aid":2,"alevel":1},)"
              R"({"aid":1,"alevel":0},{"aid":9,"alevel":2}])");
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 5, 4}), QvDCAchievement::sortedIDs());

    QvDCAchievement* list = QvUIManager::createDialog<QvDCAchievement>(QvDCAchievement::kLayoutFile, "");
    ASSERT_NE(nullptr, list);
    frame();
    // cur: A 0+1, B 1+1, C 0, D 5, E 0 (the id without rows is not kept); max: five times 5.
    EXPECT_EQ("Crowns 8/25", list->getDialog()->getTitleLabel()->getString());
    QvUIAchievementSlot* a = list->getRow(1);
    QvUIAchievementSlot* c = list->getRow(3);
    QvUIAchievementSlot* d = list->getRow(4);
    ASSERT_TRUE(a && c && d && list->getRow(2) && list->getRow(5));
    EXPECT_EQ(nullptr, list->getRow(9));
    // A greater y is higher on the screen, so the comparisons read the sorted order from top to
    // bottom: 1, 2, 3, 5, 4.
    EXPECT_GT(a->getPositionY(), list->getRow(2)->getPositionY());
    EXPECT_GT(list->getRow(2)->getPositionY(), c->getPositionY());
    EXPECT_GT(c->getPositionY(), list->getRow(5)->getPositionY());
    EXPECT_GT(list->getRow(5)->getPositionY(), d->getPositionY());

    // A is at level 0 with level 1 claimable, so one crown shows and the text names level 1's
    // goal, 3. C has 5 of 8, and 5 / 8 is 62.5 percent.
    EXPECT_TRUE(a->getDoneButton()->isVisible());
    EXPECT_FALSE(a->getProgressLayer()->isVisible());
    EXPECT_TRUE(a->getCrown(1)->isVisible());
    EXPECT_FALSE(a->getCrown(2)->isVisible());
    EXPECT_EQ("A", a->getTitle()->getString());
    EXPECT_EQ("Reach 3", a->getDesc()->getString());
    EXPECT_FALSE(c->getDoneButton()->isVisible());
    EXPECT_EQ("5/8", c->getProgress()->getString());
    EXPECT_FLOAT_EQ(62.5f, c->getBar()->getPercent());
    EXPECT_FALSE(c->getCrown(1)->isVisible());
    EXPECT_TRUE(d->getDoneBG()->isVisible());
    EXPECT_TRUE(d->getDoneText()->isVisible());
    EXPECT_FALSE(d->getRewardLayer()->isVisible());
    EXPECT_FALSE(d->getDoneButton()->isVisible());

    // A claimed level refreshes its row and the title in place.
    const float y = a->getPositionY();
    // No controller exists in this test: the open list follows the stored level itself. The sum
    // stays 8, since A goes from 0 + 1 to 1 + 0. A new sort would put A below B, as it is now in
    // progress, so the unchanged y shows that rows keep their place while the list is open.
    setLevels(R"([{"aid":1,"alevel":1}])");
    EXPECT_EQ("Crowns 8/25", list->getDialog()->getTitleLabel()->getString());
    EXPECT_FALSE(a->getDoneButton()->isVisible());
    EXPECT_EQ("5/99", a->getProgress()->getString());
    EXPECT_FLOAT_EQ(y, a->getPositionY());
}

TEST_F(QvAchievementsTest, TheTitleCountsReachedAndClaimableCrownsOutOfFivePerAchievement) {
    // Level from experience 5: level 5; level 2 with a goal of 4 met; level 0 with a goal of 9.
    useTables(achievementRows(1, 0, 1, {1, 1, 1, 1, 1}) + "," + achievementRows(2, 0, 1, {1, 1, 4, 99, 99}) + "," +
              achievementRows(3, 0, 1, {9, 99, 99, 99, 99}));
    // The first gives 5, the second 2 + 1 because level 5 reaches its goal of 4, and the third 0,
    // as its goal is 9: together 8 of 3 x 5 = 15.
    setUser(R"({"exp":40})");
    setLevels(R"([{"aid":1,"alevel":5},{"aid":2,"alevel":2},{"aid":3,"alevel":0}])");
    QvDCAchievement* list = QvUIManager::createDialog<QvDCAchievement>(QvDCAchievement::kLayoutFile, "");
    ASSERT_NE(nullptr, list);
    frame();
    EXPECT_EQ("Crowns 8/15", list->getDialog()->getTitleLabel()->getString());
}

TEST_F(QvAchievementsTest, ProgressAndRewardsAreGroupedInThrees) {
    // Type 3 counts remove_obstacles here, so 1250 of 5000 is 25 percent. The separator is a
    // space, and the gem reward of 1 is too short to need one.
    std::string rows = achievementRows(8, 3, 1, {5000, 9000, 9000, 9000, 9000});
    useTables(rows);
    gameData()->updateRecordInfoFromJSON(qvtest::parseJSON(R"({"remove_obstacles":1250})"));
    setLevels(R"([{"aid":8,"alevel":0}])");
    eng::RefPtr<QvUIAchievementSlot> row(QvUILoader::load<QvUIAchievementSlot>(QvUIAchievementSlot::kLayoutFile));
    ASSERT_TRUE(row);
    eng::Director::get()->getRunningScene()->addChild(row.get());
    row->setAchievementInfo(8);
    EXPECT_EQ("1 250/5 000", row->getProgress()->getString());
    EXPECT_EQ("+1 000", row->getExpLabel()->getString());
    EXPECT_EQ("+1", row->getGemLabel()->getString());
    EXPECT_FLOAT_EQ(25.0f, row->getBar()->getPercent());
    for (eng::LabelBMFont* label : {row->getTitle(), row->getDesc(), row->getProgress(), row->getExpLabel()}) {
        EXPECT_EQ(-8, label->getXAdvanceOffset());
    }
}

TEST_F(QvAchievementsTest, BannersShowOneAtATimeForFourSecondsEachFadingAfterThree) {
    // The goals of 99 are out of reach, so the banners follow the posted notifications and not a
    // completed check. The stored level decides the crowns: id 1 at level 1 shows crowns up to 2.
    useTables(achievementRows(1, 0, 1, {99, 99, 99, 99, 99}) + "," + achievementRows(2, 0, 1, {99, 99, 99, 99, 99}) +
              "," + achievementRows(3, 0, 1, {99, 99, 99, 99, 99}));
    setLevels(R"([{"aid":1,"alevel":1},{"aid":2,"alevel":0},{"aid":3,"alevel":3}])");
    eng::RefPtr<QvHUDAchievement> layer(QvHUDAchievement::create());
    eng::Director::get()->getRunningScene()->addChild(layer.get());
    frame();
    for (int aid : {1, 2, 3}) {
        auto* reached = MSG_onAchievementComplete::create();
        reached->setaid(aid);
        qvtest::post(qvprogress::kOnAchievementComplete, reached);
    }
    ASSERT_NE(nullptr, layer->getShownBanner());
    EXPECT_EQ(1, layer->getShownBanner()->getAchievementID());
    EXPECT_EQ(2u, layer->getQueuedCount());
    // Crowns up to the level to claim next.
    EXPECT_TRUE(layer->getShownBanner()->getCrown(2)->isVisible());
    EXPECT_FALSE(layer->getShownBanner()->getCrown(3)->isVisible());

    struct stStep {
        float at;   // seconds since the first banner
        int shown;  // the banner's id, 0 for none
        bool fading;
        size_t queued;
    };
    // Banner 1 runs from 0 to 4 s, banner 2 to about 8 s and banner 3 to about 12 s, each fading
    // in its last second. The times lie just before or past these limits, and 12.1 finds no banner
    // left.
    const stStep steps[] = {{2.9f, 1, false, 2}, {3.1f, 1, true, 2},  {4.1f, 2, false, 1},
                            {7.1f, 2, true, 1},  {8.1f, 3, false, 0}, {12.1f, 0, false, 0}};
    float now = 0.0f;
    for (const stStep& s : steps) {
        // at is counted from the first banner, while a frame takes the time since the last one:
        // 3.1 - 2.9 advances 0.2 s.
        frame(s.at - now);
        now = s.at;
        QvUIAchievementComplete* banner = layer->getShownBanner();
        EXPECT_EQ(s.shown, banner != nullptr ? banner->getAchievementID() : 0) << s.at;
        if (banner != nullptr) {
            // Both layers must carry the tagged action; one fading alone does not count.
            const bool fading = banner->getTextLayer()->getActionByTag(QvUIAchievementComplete::kFadeActionTag) &&
                                banner->getCrownLayer()->getActionByTag(QvUIAchievementComplete::kFadeActionTag);
            EXPECT_EQ(s.fading, fading) << s.at;
        }
        EXPECT_EQ(s.queued, layer->getQueuedCount()) << s.at;
    }
    // Leaving the screen drops the waiting banners and stops listening.
    for (int aid : {1, 2}) {
        auto* reached = MSG_onAchievementComplete::create();
        reached->setaid(aid);
        qvtest::post(qvprogress::kOnAchievementComplete, reached);
    }
    // No banner was left on screen, so the first of the two posts is shown at once and one waits.
    EXPECT_EQ(1u, layer->getQueuedCount());
    layer->removeFromParent();
    EXPECT_EQ(0u, layer->getQueuedCount());
}

// ---- the level-up pop-up

class QvLevelUpTest : public QvAchievementsTest {
protected:
    void SetUp() override {
        QvAchievementsTest::SetUp();
        // Goals of 99 keep achievement completions out of the pop-up tests, while the experience
        // rows give the levels and gems they check.
        useTables(achievementRows(1, 0, 1, {99, 99, 99, 99, 99}));
    }
    // Finds the first open level-up among the dialogs, null when there is none. Without a UI node
    // the loop runs over an empty vector.
    static QvDCLevelUp* popup() {
        eng::Node* root = QvUIManager::getUINode();
        QvDCLevelUp* found = nullptr;
        for (eng::Node* child : root != nullptr ? root->getChildren() : std::vector<eng::Node*>()) {
            if (auto* frame = dynamic_cast<QvDialog*>(child)) {
                found = found != nullptr ? found : dynamic_cast<QvDCLevelUp*>(frame->getDialogContents());
            }
        }
        return found;
    }
};

TEST_F(QvLevelUpTest, ItOpensOnlyWhenThePendingLevelIsReachedAndShowsTheCurrentLevel) {
    struct stCase {
        const char* user;
        bool opens;
    };
    // The pop-up outlives its controller, so the opening case must come last: a case after it
    // would find it still open.
    const stCase cases[] = {
        {R"({"exp":60,"achievement_level":-1})", false},  // level 7, nothing pending
        {R"({"exp":30,"achievement_level":5})", false},   // level 4
        {R"({"exp":60,"achievement_level":5})", true},    // level 7
    };
    for (const stCase& c : cases) {
        setUser(c.user);
        eng::RefPtr<QvMainSceneController> controller(QvMainSceneController::create());
        frame();
        EXPECT_EQ(c.opens, popup() != nullptr) << c.user;
        EXPECT_EQ(c.opens, controller->isLevelUpOpen()) << c.user;
        controller->uninit();
    }
    QvDCLevelUp* shown = popup();
    ASSERT_NE(nullptr, shown);
    // The label shows level 7, reached with experience 60, and not the pending level 5; the gems
    // are row 7's 70.
    EXPECT_EQ("7", shown->getLevelLabel()->getString());
    EXPECT_EQ("+70", shown->getGemLabel()->getString());
    EXPECT_EQ(-8, shown->getLevelLabel()->getXAdvanceOffset());

    // Neither the back key nor the close button closes it.
    QvDialog* frameNode = shown->getDialog();
    EXPECT_FALSE(frameNode->getCloseButton()->isVisible());
    frameNode->onKeyBackClicked();
    frameNode->onCloseButton(nullptr);
    frame();
    EXPECT_EQ(shown, popup());
}

TEST_F(QvLevelUpTest, OKClaimsTheRewardAndANextDueLevelOpensInTheSameStay) {
    setUser(R"({"exp":60,"achievement_level":5})");
    eng::RefPtr<QvMainSceneController> controller(QvMainSceneController::create());
    frame();
    ASSERT_NE(nullptr, popup());
    // The experience changes while the claim is on its way: nothing opens twice.
    script("achievement.php", R"({"error":0,"user":{"achievement_level":6,"gem":570}})");
    popup()->_onOKButton(nullptr);
    frame();
    setUser(R"({"exp":61})");
    EXPECT_EQ(std::vector<std::string>{"achievement.php session=S1&type=level"}, sent());
    // 570 is the balance the answer carries, while the 70 in the message is the reward of level 7.
    EXPECT_EQ(570, gameData()->getGem());
    EXPECT_EQ(std::vector<std::string>{"Level reward 70"}, messages);
    frame();
    // Pending 6 is reached (level 7): the next pop-up is open.
    ASSERT_NE(nullptr, popup());
    EXPECT_TRUE(controller->isLevelUpOpen());

    // A refusal clears the flag and grants nothing; the next change opens it again.
    script("achievement.php", R"({"error":-1,"user":{"gem":999}})");
    // The negative error keeps the answer's balance of 999 from being applied. Level 6 stays
    // pending, so the next change of the player's data, experience 62, is enough to open the
    // pop-up again.
    popup()->_onOKButton(nullptr);
    frame();
    EXPECT_EQ(nullptr, popup());
    EXPECT_FALSE(controller->isLevelUpOpen());
    EXPECT_EQ(570, gameData()->getGem());
    setUser(R"({"exp":62})");
    frame();
    EXPECT_NE(nullptr, popup());
    controller->uninit();
}

TEST_F(QvLevelUpTest, EnteringTheBaseRepairsDestroyedBuildings) {
    usePackagedTables();
    useAccount(R"({"building":[{"bid":1,"btype":10,"blevel":1,"pos_x":20,"pos_y":20,"destroy":1},)"
               R"({"bid":2,"btype":20,"blevel":1,"pos_x":8,"pos_y":8,"destroy":0}]})");
    ASSERT_NE(nullptr, gameData()->findBuilding(1));
    ASSERT_TRUE(gameData()->findBuilding(1)->getDestroy());
    // No level is pending, so no pop-up mixes in, and creating the controller is what schedules
    // the repair: building 1 is stored as destroyed and building 2 is not.
    setUser(R"({"achievement_level":-1})");
    eng::RefPtr<QvMainSceneController> controller(QvMainSceneController::create());
    EXPECT_TRUE(gameData()->findBuilding(1)->isRepairScheduled());
    EXPECT_FALSE(gameData()->findBuilding(2)->isRepairScheduled());
    controller->uninit();
}

}  // namespace

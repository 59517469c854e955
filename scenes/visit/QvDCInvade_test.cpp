// The invasion alert against the local game server on the manual clock, and
// the defence notice with its rows.

#include "scenes/visit/QvDCInvade_Alert.h"
#include "scenes/visit/QvDCInvade_Notification.h"
#include "scenes/visit/QvUIInvadeSlot.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/net/QvServerConfig.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/text/QvClock.h"
#include "core/text/QvTimeUtil.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/base/EngMainQueue.h"
#include "engine/io/EngHttpClient.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/testing/QvSceneTestSupport.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kNow = 1700000000;

// gtest builds a new fixture object for each test, so times and clock start empty and at 0 every
// time; run() is what fills them.
class QvDCInvadeTest : public qvtest::SceneServerTest {
protected:
    void SetUp() override {
        qvtest::SceneServerTest::SetUp();
        // These patterns produce the texts compared below: 95 s reads "1m 35s", and a start 360 s
        // back reads "6m ago".
        loadTables({qvtest::tableElement("string", R"([{"sid":"Time_Ago","en":"{time} ago"},)"
                                                   R"({"sid":"Time_MS","en":"{mm}m {ss}s"},)"
                                                   R"({"sid":"Time_M","en":"{mm}m"},)"
                                                   R"({"sid":"Time_S","en":"{ss}s"}])"),
                    qvtest::tableElement("global", R"([{"type":0}])")});
        setServerNow(kNow);
    }

    // One frame of dt seconds on both clocks, after the answers in flight.
    static void frame(float dt) {
        // The clock moves before the step, so the frame already sees the new time. The answers are
        // awaited before the second step, which passes no time of its own.
        advanceSeconds(dt);
        step(dt);
        waitForAnswers();
        step(0.0f);  // a scene replaced in the frame takes over
    }
    // The end is set before the first step, so the first frame after opening already has it. A
    // failed creation is reported with EXPECT, because gtest's ASSERT macros cannot be used in a
    // function that returns a value; callers assert on the returned pointer.
    QvDCInvade_Alert* openAlert(uint32_t end) {
        auto* alert = QvUIManager::createDialog<QvDCInvade_Alert>(QvDCInvade_Alert::kLayoutFile, "");
        EXPECT_NE(alert, nullptr);
        if (alert != nullptr) {
            alert->setLockCombatTime(end);
        }
        step(0.0f);
        return alert;
    }
    // A reload is recognised by the type of the running scene's first child. No scene, or one
    // without children, counts as not reloaded.
    static bool reloaded() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        return scene != nullptr && !scene->getChildren().empty() &&
               dynamic_cast<QvLoadingScene*>(scene->getChildren().front()) != nullptr;
    }
    // Seconds after the opening at which "check_combat_lock.php" went out.
    std::vector<int> polls(double opened) {
        // Pairs the nth check with the nth entry of times, which holds one entry per request of
        // whatever kind. The result is therefore right only if the checks go out inside run() and
        // no other request comes before them. Adding 0.5 before the cast rounds to the nearest
        // second.
        std::vector<int> at;
        for (const stDevRequest& request : server.requests()) {
            if (request.endpoint == QvDCInvade_Alert::kCheckEndpoint) {
                EXPECT_EQ(request.body, "session=S1");
                at.push_back(static_cast<int>(times.at(at.size()) - opened + 0.5));
            }
        }
        return at;
    }
    // Frames of 1 s until the alert ends or `seconds` pass; notes the
    // clock of each poll.
    void run(int seconds) {
        for (int i = 0; i < seconds && !reloaded(); ++i) {
            const size_t before = server.requests().size();
            frame(1.0f);
            // Moved on before the requests are noted, so a poll sent in the tenth frame is
            // recorded at 10, not 9. A frame with several new requests adds the same time once for
            // each.
            clock += 1.0;
            for (size_t n = server.requests().size(); n > before; --n) {
                times.push_back(clock);
            }
        }
    }

    std::vector<double> times;
    double clock = 0.0;
};

TEST_F(QvDCInvadeTest, ALockAheadCountsDownPollsEvery10sAndReloadsOnTheFirstFramePastTheEnd) {
    // The scripted answer repeats the end the alert already has, so taking it over leaves the
    // countdown as it was.
    ASSERT_TRUE(server.script(QvDCInvade_Alert::kCheckEndpoint,
                              R"([{"json":{"error":0,"user":{"lock_combat":)" + std::to_string(kNow + 95) + "}}}]"));
    QvDCInvade_Alert* alert = openAlert(kNow + 95);
    ASSERT_NE(alert, nullptr);
    eng::RefPtr<QvDCInvade_Alert> keep(alert);
    EXPECT_EQ(alert->getTimeLabel()->getString(), "1m 35s");
    EXPECT_FALSE(alert->getDialog()->getCloseButton()->isVisible());
    // 95 frames bring the clock exactly to the end: zero is left, yet the alert is still up. The
    // 96th frame is the first one past it and reloads.
    run(95);
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(alert->getTimeLabel()->getString(), QvTimeUtil::getDHMSTimeString(0));
    run(1);
    EXPECT_TRUE(reloaded());
    // The last poll is at 90, because the reload at 96 comes before the next one would be due at
    // 100.
    EXPECT_EQ(polls(0), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(gameData()->session, "");  // reloaded with the player state kept
}

// A first start knows no server time: the device's clock, a day behind
// here, counts for nothing; the first check, sent at once, sets the clock.
TEST_F(QvDCInvadeTest, WithoutTheServersTimeTheAlertAsksAtOnceAndCountsOnTheServersClock) {
    gameData()->setServerTimeSec(0);
    ASSERT_FALSE(gameData()->hasServerTime());
    const uint32_t serverNow = static_cast<uint32_t>(QvClock::nowSec()) + 86400;
    ASSERT_TRUE(server.script(QvDCInvade_Alert::kCheckEndpoint,
                              R"([{"json":{"error":0,"current_unixtime":)" + std::to_string(serverNow + 1) +
                                  R"(,"user":{"lock_combat":)" + std::to_string(serverNow + 95) + "}}}]"));
    QvDCInvade_Alert* alert = openAlert(serverNow + 95);
    ASSERT_NE(alert, nullptr);
    eng::RefPtr<QvDCInvade_Alert> keep(alert);
    // With no server time to count from, the label stays empty until the first answer arrives.
    EXPECT_EQ(alert->getTimeLabel()->getString(), "");
    // No time passes between the opening and this wait, so the single check counted below must
    // have gone out on opening and not after the usual ten seconds.
    waitForAnswers();
    step(0.0f);
    size_t checks = 0;
    for (const stDevRequest& request : server.requests()) {
        checks += request.endpoint == QvDCInvade_Alert::kCheckEndpoint ? 1 : 0;
    }
    EXPECT_EQ(checks, 1u);
    EXPECT_EQ(alert->getTimeLabel()->getString(), "1m 35s");
    EXPECT_FALSE(reloaded());
}

TEST_F(QvDCInvadeTest, AnAnswerWithThePastLockEndsTheAlertAtOnceAndALaterOneChangesNothing) {
    // In "past" the server's time is kNow + 10 and the end kNow + 5, so the lock is over when the
    // first poll is answered. The others must leave the end at kNow + 60: a later end, a negative
    // number, a text, a value outside "user", and an answer that is no object.
    struct {
        const char* name;
        std::string answer;
        bool endsAtFirstPoll;
    } cases[] = {
        {"past",
         R"({"error":0,"current_unixtime":)" + std::to_string(kNow + 10) + R"(,"user":{"lock_combat":)" +
             std::to_string(kNow + 5) + "}}",
         true},
        {"later", R"({"error":0,"user":{"lock_combat":)" + std::to_string(kNow + 5000) + "}}", false},
        {"signed", R"({"error":0,"user":{"lock_combat":-1}})", false},
        {"a string", R"({"error":0,"user":{"lock_combat":"1"}})", false},
        {"no user", R"({"error":0,"lock_combat":1})", false},
        {"not an object", "[]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended on a reloaded scene with the clock moved on. Its requests are
        // settled first, then a new scene, its UI root and the starting time are put in place
        // before the next alert opens.
        settleRequests();
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f);
        QvUIManager::attachUINode(eng::Director::get()->getRunningScene());
        setServerNow(kNow);
        ASSERT_TRUE(server.script(QvDCInvade_Alert::kCheckEndpoint, "[{\"json\":" + c.answer + "}]"));
        QvDCInvade_Alert* alert = openAlert(kNow + 60);
        ASSERT_NE(alert, nullptr);
        eng::RefPtr<QvDCInvade_Alert> keep(alert);
        run(10);
        EXPECT_EQ(reloaded(), c.endsAtFirstPoll);
        if (!c.endsAtFirstPoll) {
            EXPECT_EQ(alert->getLockCombatTime(), kNow + 60);
            // 10 + 50 frames reach kNow + 60 exactly, where the alert still holds; one more frame
            // ends it.
            run(50);
            EXPECT_FALSE(reloaded());
            run(1);
            EXPECT_TRUE(reloaded());
        }
    }
}

TEST_F(QvDCInvadeTest, TheBackKeyEndsTheGameAndTheAlertStays) {
    std::vector<std::string> calls;
    rapidjson::Document answer;
    // An answer with error -115 and a lock end opens the alert by itself here, with no
    // createDialog call in the test.
    answer.Parse(("{\"error\":-115,\"user\":{\"lock_combat\":" + std::to_string(kNow + 60) + "}}").c_str());
    QvSharedInstanceManager::sharedInstance()->userDataController->updateUserDatafromJSON(answer);
    step(0.0f);
    ASSERT_EQ(QvUIManager::getUINode()->getChildren().size(), 1u);
    QvSharedInstanceManager::sharedInstance()->sceneManager->keyBackClicked();
    step(0.0f);
    // Still one child: the back key has neither closed the alert nor put another dialog beside it.
    EXPECT_EQ(QvUIManager::getUINode()->getChildren().size(), 1u);
}

// The notice and its rows

void addDefences(QvGameData* data, int count) {
    std::string list = "[";
    for (int i = 1; i <= count; ++i) {
        list += (i > 1 ? "," : "") + std::string("{\"cid\":") + std::to_string(100 + i) + ",\"attacker_nick\":\"N" +
                std::to_string(i) + "\",\"attacker_exp\":0,\"crown_diff_defender\":" + std::to_string(i - 3) +
                ",\"start_time\":" + std::to_string(kNow - 60 * i) + "}";
    }
    rapidjson::Document defences;
    defences.Parse((list + "]").c_str());
    data->updateSimpleDefenseInfo(defences);
}

TEST_F(QvDCInvadeTest, TheNoticeShowsTheFourNewestDefencesNewestFirst) {
    addDefences(gameData(), 6);
    auto* notice = QvUIManager::createDialog<QvDCInvade_Notification>(QvDCInvade_Notification::kLayoutFile,
                                                                      QvDCInvade_Notification::kTitleSID);
    ASSERT_NE(notice, nullptr);
    step(0.0f);
    std::vector<std::string> rows;
    for (int i = 0; i < QvDCInvade_Notification::kSlotCount; ++i) {
        QvUIInvadeSlot* slot = notice->getSlot(i);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->isVisible());
        rows.push_back(slot->getNickLabel()->getString() + " " + slot->getCrownLabel()->getString() + " " +
                       slot->getTimeLabel()->getString());
    }
    // Six records meet four rows, so N2 and N1 are left out. N6 shows 6 - 3 = +3 and 360 s as 6m;
    // N3 shows that no change is written "+0", in white.
    EXPECT_EQ(rows, (std::vector<std::string>{"N6 +3 6m ago", "N5 +2 5m ago", "N4 +1 4m ago", "N3 +0 3m ago"}));
    EXPECT_EQ(notice->getSlot(3)->getCrownLabel()->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(QvDCInvadeTest, ARowShowsALossInRedAndAFutureStartAsNoTimeAgo) {
    auto* notice = QvUIManager::createDialog<QvDCInvade_Notification>(QvDCInvade_Notification::kLayoutFile, "");
    ASSERT_NE(notice, nullptr);
    step(0.0f);
    for (int i = 0; i < QvDCInvade_Notification::kSlotCount; ++i) {
        EXPECT_FALSE(notice->getSlot(i)->isVisible());  // no defences
    }
    QvSimpleDefenseInfo::stSimpleCombatRecord record;
    record.attacker_nick = "Cy";
    record.crown_diff_defender = -12;
    // A start 300 s ahead of the server's time must read as zero elapsed, neither negative nor
    // wrapped to a huge value.
    record.start_time = kNow + 300;
    QvUIInvadeSlot* slot = notice->getSlot(0);
    slot->setInfo(&record);
    EXPECT_EQ(slot->getCrownLabel()->getString(), "-12");
    EXPECT_EQ(slot->getCrownLabel()->getColor(), eng::Color3B(255, 65, 65));
    EXPECT_EQ(slot->getTimeLabel()->getString(), QvTimeUtil::getDHMSTimeString(0) + " ago");
    EXPECT_EQ(slot->getLevelLabel()->getXAdvanceOffset(), -8);
    // A null record leaves the row's earlier texts in place instead of clearing them.
    slot->setInfo(nullptr);
    EXPECT_EQ(slot->getNickLabel()->getString(), "Cy");
}

TEST_F(QvDCInvadeTest, TheNoticeButtonsCloseItAndTheBattleButtonOpensTheBattleMenu) {
    for (const bool battle : {false, true}) {
        addDefences(gameData(), 1);
        auto* notice = QvUIManager::createDialog<QvDCInvade_Notification>(QvDCInvade_Notification::kLayoutFile, "");
        ASSERT_NE(notice, nullptr);
        step(0.0f);
        // Created after the notice has opened, so it counts just what the touch posts.
        qvtest::NotificationRecorder recorder({QvCoreNotifications::kOnCombatButtonClicked});
        QvButton* button = battle ? notice->getCombatButton() : notice->getOKButton();
        ASSERT_NE(button, nullptr);
        const eng::Size& size = button->getContentSize();
        // The button's centre is taken to world space and then through view() to the coordinates
        // that the touch calls expect.
        const eng::Point at = view(button->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2)).x,
                                   button->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2)).y);
        touches()->touchBegan(1, at.x, at.y);
        touches()->touchEnded(1, at.x, at.y);
        step(0.0f);
        EXPECT_TRUE(QvUIManager::getUINode()->getChildren().empty());
        EXPECT_EQ(recorder.posted.size(), battle ? 1u : 0u);
    }
}

}  // namespace

// The blocked-login notice: what each reason shows, that the player cannot
// close it, and the restart once the block has ended.

#include "platform/login/QvDCBlockLogin.h"
#include "platform/testing/QvLoginTestSupport.h"

#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTimeUtil.h"
#include "ui/widgets/QvButton.h"

namespace {

class QvDCBlockLoginTest : public qvtest::LoginTest {
protected:
    void SetUp() override {
        qvtest::LoginTest::SetUp();
        gameData()->session = "SESS";
    }
    // Opened as the login opens it, then one frame.
    QvDCBlockLogin* open(uint32_t end, int32_t reason) {
        auto* notice = QvUIManager::createDialog<QvDCBlockLogin>(QvDCBlockLogin::kLayout, "");
        if (notice != nullptr) {
            notice->setInfo(end, reason);
        }
        return notice;
    }
    static void frame() { eng::Director::get()->mainLoop(0.016f); }
    uint32_t now() { return gameData()->getCurrentTimeSec(); }
};

TEST_F(QvDCBlockLoginTest, EachReasonShowsItsPictureAndText) {
    struct Case {
        int32_t reason;
        bool warning;
        bool normal;
        const char* text;
    };
    const Case cases[] = {
        {1, true, false, "Dialog_Text_Ban"},
        {2, false, true, "Dialog_Text_Rest"},
        {3, false, false, ""},
        {0, false, false, ""},
    };
    for (const Case& c : cases) {
        QvDCBlockLogin* notice = open(now() + 3600, c.reason);
        ASSERT_NE(nullptr, notice) << c.reason;
        EXPECT_EQ(c.warning, notice->getWarningPicture()->isVisible()) << c.reason;
        EXPECT_EQ(c.normal, notice->getNormalPicture()->isVisible()) << c.reason;
        EXPECT_EQ(c.text, notice->getDescLabel()->getString()) << c.reason;
        for (eng::LabelBMFont* label : {notice->getDescLabel(), notice->getTimeLabel()}) {
            EXPECT_EQ(-8, label->getXAdvanceOffset()) << c.reason;
        }
        frame();
        EXPECT_EQ(QvTimeUtil::getDHMSTimeString(3600), notice->getTimeLabel()->getString()) << c.reason;
        notice->closeDialog();
    }
}

TEST_F(QvDCBlockLoginTest, NeitherTheCloseButtonNorTheBackKeyClosesIt) {
    QvDCBlockLogin* notice = open(now() + 60, 1);
    ASSERT_NE(nullptr, notice);
    frame();
    QvDialog* frameNode = notice->getDialog();
    EXPECT_FALSE(frameNode->getCloseButton()->isVisible());
    frameNode->onKeyBackClicked();
    frameNode->onCloseButton(nullptr);
    frame();
    EXPECT_EQ(notice, topDialog<QvDCBlockLogin>());
}

// The server still holds a block whose end has passed: each such answer in a
// row waits twice as long before the next login, from 2 s up to 64 s, and a
// block still running starts over at 2 s.
TEST_F(QvDCBlockLoginTest, AnEndAlreadyPastWaitsADoublingDelayBeforeTheRestart) {
    QvDCBlockLogin::resetRetryDelay();
    const struct {
        uint32_t endFromNow;  // 0: ten seconds ago
        float wait;           // before the restart
    } answers[] = {{0, 2.0f}, {0, 4.0f}, {0, 8.0f}, {3600, -1.0f}, {0, 2.0f}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.wait);
        if (a.endFromNow > 0) {
            open(now() + a.endFromNow, 1)->closeDialog();
            continue;
        }
        eng::RefPtr<QvDCBlockLogin> notice(open(now() - 10, 1));
        ASSERT_TRUE(notice);
        const float before = a.wait - 0.5f;
        for (float t = 0.0f; t < before; t += 0.5f) eng::Director::get()->mainLoop(0.5f);
        EXPECT_EQ(notice.get(), topDialog<QvDCBlockLogin>());
        EXPECT_EQ(QvTimeUtil::getDHMSTimeString(0), notice->getTimeLabel()->getString());
        EXPECT_FALSE(gameData()->session.empty());
        eng::Director::get()->mainLoop(0.5f);
        frame();  // the new scene takes over
        EXPECT_EQ(nullptr, notice->getParent());
        EXPECT_TRUE(onLoadingScene());
        EXPECT_TRUE(gameData()->session.empty());
        gameData()->session = "SESS";
    }
    EXPECT_EQ(QvDCBlockLogin::nextRetryDelay(), 4.0f);
    QvDCBlockLogin::resetRetryDelay();
}

TEST_F(QvDCBlockLoginTest, TheCountdownRestartsOnTheFirstFramePastTheEnd) {
    eng::RefPtr<QvDCBlockLogin> notice(open(now() + 2, 2));
    ASSERT_TRUE(notice);
    frame();
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(2), notice->getTimeLabel()->getString());
    advanceSeconds(2.0);
    frame();
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(0), notice->getTimeLabel()->getString());
    EXPECT_EQ(notice.get(), topDialog<QvDCBlockLogin>());  // the end itself is not past
    EXPECT_FALSE(onLoadingScene());
    advanceSeconds(1.0);
    frame();
    frame();
    EXPECT_TRUE(onLoadingScene());
    EXPECT_TRUE(gameData()->session.empty());
}

}  // namespace

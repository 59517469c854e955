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

TEST_F(QvDCBlockLoginTest, AnEndAlreadyPastRestartsOnTheFirstFrame) {
    eng::RefPtr<QvDCBlockLogin> notice(open(now() - 10, 1));
    ASSERT_TRUE(notice);
    frame();
    frame();                                  // the new scene takes over
    EXPECT_EQ(nullptr, notice->getParent());  // its frame is gone
    EXPECT_TRUE(onLoadingScene());
    EXPECT_TRUE(gameData()->session.empty());
    // The last countdown shows no time left, not a wrapped-around one.
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(0), notice->getTimeLabel()->getString());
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

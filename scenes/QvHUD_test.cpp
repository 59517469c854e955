/*
 * Runs the HUD against the packaged layout files inside a real scene, with a fixed server time and
 * user data fed in as JSON. Each test builds the HUD through show, moves the engine on by hand
 * with frame, and reads the result from the named layout members. No real time passes, so counts,
 * pulses and bar fills can be checked at exact moments.
 */
#include "QvHUD.h"

#include "EngAction.h"
#include "EngDirector.h"
#include "EngFileUtils.h"
#include "EngNotificationCenter.h"
#include "QvButton.h"
#include "QvCoreNotifications.h"
#include "QvProgressBar.h"
#include "QvSharedInstanceManager.h"
#include "QvUIManager.h"
#include "files/QvPackagedFileUtil.h"
#include "state/QvGameData.h"
#include "testing/QvClientTestSupport.h"
#include "text/QvFixedStringUtil.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

class QvHUDTest : public qvtest::RegistryTest {
protected:
    // Starts from a clean director and points both file lookups at the packaged assets. The server
    // clock stands at 1000, which the shield times below are measured against.
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
        QvPackagedFileUtil::setRootPath(QV_PACKAGED_DIR);
        setServerNow(1000);
    }
    // The director goes first, while the registry its scene may still use exists; the base class
    // takes that down last.
    void TearDown() override {
        eng::Director::get()->reset();
        QvPackagedFileUtil::setRootPath("");
        RegistryTest::TearDown();
    }

    // Data has to be fed in before show for the set-up of the HUD to see it.
    void user(const char* json) {
        rapidjson::Document doc;
        doc.Parse(json);
        ASSERT_TRUE(doc.IsObject());
        gameData()->updateUserInfoFromJSON(doc);
    }
    QvHUD* show(float w = 1280, float h = 800) {
        eng::Director::get()->setWinSize(eng::Size(w, h));
        eng::Scene* scene = eng::Scene::create();
        QvUIManager::attachUINode(scene);
        QvHUD* hud = QvUIManager::ShowHUD(QvUIManager::attachUINode(scene));
        eng::Director::get()->runWithScene(scene);
        // A frame of zero length lets the scene enter and the HUD set itself up without using up
        // any animation time.
        frame(0);
        return hud;
    }
    static void frame(float dt) { eng::Director::get()->mainLoop(dt); }
    static std::string text(QvHUD* hud, const char* member) {
        auto* label = dynamic_cast<eng::LabelBMFont*>(hud->getMember(member));
        return label != nullptr ? label->getString() : "<none>";
    }
};

TEST_F(QvHUDTest, SetUpPostsTheCreationAndEachButtonPostsOrOpensItsTab) {
    qvtest::NotificationRecorder created({"onCreateMainHUD"});
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(created.posted.size(), 1u);
    for (const QvHUD::ButtonAction& action : QvHUD::kButtons) {
        QvButton* button = hud->getButton(action.member);
        ASSERT_NE(button, nullptr) << action.member;
        ASSERT_EQ(button->m_pkCallbackTarget, hud) << action.member;
        // Entries without a notification are checked for their binding alone.
        if (action.notification != nullptr) {
            qvtest::NotificationRecorder recorder({action.notification});
            eng::Object* target = button->m_pkCallbackTarget;
            // The stored handler is called on its target directly, which stands for a tap without
            // simulating a touch.
            const eng::SEL_CallFuncN handler = button->m_pfnCallback;
            (target->*handler)(button);
            EXPECT_EQ(recorder.posted.size(), 1u) << action.member;
        }
    }
    EXPECT_FALSE(hud->getButton("btnFriend")->isVisible());
}

TEST_F(QvHUDTest, TheGoldCountsToTheNewAmountAndTheIconPulsesOnlyOnAChange) {
    user(R"({"gold": 1500, "gem": 1234})");
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    eng::Node* icon = hud->getMember("kGoldIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(text(hud, "textGem"), "1 234");
    frame(0.1f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.3f);
    // After 0.4 seconds in all, the icon has grown and shrunk back.
    frame(0.3f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    // The steps add up to 0.75 seconds, just past the count time of 0.7, so the full amount must
    // be shown.
    frame(0.35f);
    EXPECT_EQ(text(hud, "textGold"), "1 500");

    hud->refreshResources();  // unchanged: no pulse, the count restarts
    frame(0.1f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    EXPECT_EQ(text(hud, "textGold"), "1 500");
}

TEST_F(QvHUDTest, ASecondChangeStopsTheFirstBarFillAndALimitOfZeroDividesNothing) {
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    eng::Node* bar = hud->getMember("kGoldBar");
    ASSERT_NE(bar, nullptr);
    // This is the fill that the HUD's own set-up started.
    eng::Action* first = bar->getActionByTag(QvHUD::kBarActionTag);
    ASSERT_NE(first, nullptr);
    hud->refreshResources();
    eng::Action* second = bar->getActionByTag(QvHUD::kBarActionTag);
    EXPECT_NE(second, first);
    // The new fill replaces the old one under the same tag; two running together would both drive
    // the bar.
    EXPECT_EQ(bar->numberOfRunningActions(), 1u);
    // One second is the whole bar time, so the fill ends and its action is removed.
    frame(1.0f);
    EXPECT_EQ(bar->getActionByTag(QvHUD::kBarActionTag), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<QvProgressBar*>(bar)->getPercent(), 0.0f);  // the limit is 0
}

TEST_F(QvHUDTest, AShieldEndingWhileShownPostsTheRemovalOnce) {
    struct Case {
        int shieldEnd;
        size_t messages;
    };
    // With the clock at 1000, an end at 1003 falls inside the loop and gives one message. An end
    // at 990 is already past when the HUD appears, so nothing was shown that could end.
    for (const Case& c : {Case{1003, 1u}, Case{990, 0u}}) {
        eng::Director::get()->reset();
        std::string json = "{\"shield\": " + std::to_string(c.shieldEnd) + "}";
        user(json.c_str());
        qvtest::NotificationRecorder messages({QvCoreNotifications::kOnSystemMessage});
        QvHUD* hud = show();
        ASSERT_NE(hud, nullptr);
        // Thirty steps of 0.4 seconds make 12 seconds, far beyond the 3 the shield has left, so a
        // repeated message would be counted too. Clock and frame move together because the HUD
        // compares server time on its own refresh timer.
        for (int i = 0; i < 30; ++i) {
            advanceSeconds(0.4);
            frame(0.4f);
        }
        EXPECT_EQ(messages.posted.size(), c.messages) << c.shieldEnd;
        EXPECT_EQ(text(hud, "textShield"), QvFixedStringUtil::getString("None_Text")) << c.shieldEnd;
    }
}

// At a height of 800, a 16:10 screen is 1280 wide, so 1600 leaves 320 units to cover. The bar is
// widened by its scale, hence the product with the content width.
TEST_F(QvHUDTest, ATwoToOneScreenWidensTheBottomBarBy320Units) {
    QvHUD* hud = show(1600, 800);
    ASSERT_NE(hud, nullptr);
    eng::Node* bar = hud->getMember("kBottomBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getContentSize().width * bar->getScaleX(), bar->getContentSize().width + 320.0f);
}

}  // namespace

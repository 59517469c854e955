/*
 * Exercises the HUD built from the packaged layout inside a running scene, with a controlled
 * server clock and small in-memory tables. Player data is normally loaded first, then the HUD is
 * shown, and frames are stepped by hand so that counts, pulses and bar fills can be checked at
 * known times. Results are read back through the member names of the layout. Notification
 * recorders check what the HUD posts, and some tests change the game state afterwards and expect
 * the shown HUD to follow.
 */
#include "scenes/flow/QvHUD.h"
#include "base/buildings/QvHUDBottomMenu.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "logic/map/QvMapSystem.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUIAutoAlign.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvUIBadge_Count.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each test gets a reset director, packaged assets, a server time of 1000 and the default tables.
// The HUD belongs to the scene the director runs, so a pointer from show() must not be used after
// the next director reset.
class QvHUDTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
        QvPackagedFileUtil::setRootPath(QV_PACKAGED_DIR);
        // The times in the tests are relative to this: a shield end of 1003 is 3 seconds ahead,
        // 990 is already past, and an upgrade started at 900 is under way.
        setServerNow(1000);
        tables();
    }
    // Strings of the HUD, three levels of experience (0, 30, 90) and the
    // sample buildings.
    void tables(const std::vector<std::string>& extra = {}) {
        // "Event_Ing" holds "{num}" twice on purpose, to show that a single one is replaced. The
        // experience rows make level 2 span 60 points, from 30 to 90, and leave level 3 without a
        // next threshold.
        std::vector<std::string> elements = {
            qvtest::tableElement("string", R"([{"sid":"HUD_GoldMax","en":"max {num}"},
                {"sid":"HUD_ManaMax","en":"max {num}"},{"sid":"None_Text","en":"none"},
                {"sid":"Event_Ing","en":"{num} events, {num}"}])"),
            qvtest::tableElement("exp", R"([{"level":1,"exp":0},{"level":2,"exp":30},{"level":3,"exp":90}])"),
            qvtest::tableElement("building", qvtest::sampleBuildingRows()),
        };
        elements.insert(elements.end(), extra.begin(), extra.end());
        loadTables(elements);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the scene is dropped before the base fixture takes
        // down what its nodes may use.
        eng::Director::get()->reset();
        QvPackagedFileUtil::setRootPath("");
        RegistryTest::TearDown();
    }

    // A failed assertion leaves only this helper, not the calling test, which then goes on with
    // the old data. Call it before show() for the first refresh to see the values; a later call
    // may need a refresh by hand.
    void user(const char* json) {
        rapidjson::Document doc;
        doc.Parse(json);
        ASSERT_TRUE(doc.IsObject());
        gameData()->updateUserInfoFromJSON(doc);
    }
    // The window size is set before the HUD is made, because the corner alignment and the bottom
    // bar depend on it. The HUD sets itself up only once its scene has entered, so the scene has
    // to be run before anything is checked. May return null, which callers assert against.
    QvHUD* show(float w = 1280, float h = 800) {
        eng::Director::get()->setWinSize(eng::Size(w, h));
        eng::Scene* scene = eng::Scene::create();
        QvUIManager::attachUINode(scene);
        QvHUD* hud = QvUIManager::ShowHUD(QvUIManager::attachUINode(scene));
        eng::Director::get()->runWithScene(scene);
        // A frame of no length lets the scene enter without using up action time, so the later
        // frame lengths add up from the moment of set-up.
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
    // Recorded from before show(), since the notification is posted during set-up and a later
    // recorder would miss it.
    qvtest::NotificationRecorder created({"onCreateMainHUD"});
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(created.posted.size(), 1u);
    for (const QvHUD::ButtonAction& action : QvHUD::kButtons) {
        QvButton* button = hud->getButton(action.member);
        ASSERT_NE(button, nullptr) << action.member;
        ASSERT_EQ(button->m_pkCallbackTarget, hud) << action.member;
        // Entries without a notification open a dialog or a shop tab; for them only the binding to
        // the HUD is checked, and the button is not pressed.
        if (action.notification != nullptr) {
            qvtest::NotificationRecorder recorder({action.notification});
            eng::Object* target = button->m_pkCallbackTarget;
            // The stored handler is called directly on its target, so no touch is simulated and
            // hidden buttons can be tested as well.
            const eng::SEL_CallFuncN handler = button->m_pfnCallback;
            (target->*handler)(button);
            EXPECT_EQ(recorder.posted.size(), 1u) << action.member;
        }
    }
    // Hidden, yet still bound with its callback, as the loop above has just checked.
    EXPECT_FALSE(hud->getButton("btnFriend")->isVisible());
}

TEST_F(QvHUDTest, TheGoldCountsToTheNewAmountAndTheIconPulsesOnlyOnAChange) {
    user(R"({"gold": 1500, "gem": 1234})");
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    eng::Node* icon = hud->getMember("kGoldIcon");
    ASSERT_NE(icon, nullptr);
    // The gem text has no count-up: it is complete after the zero-length frame, with a space
    // between the thousands.
    EXPECT_EQ(text(hud, "textGem"), "1 234");
    // The frames add up to 0.1, 0.4 and 0.75 seconds: the icon is enlarged, then back at its size,
    // and last the 0.7 second count (kCountTime) has passed its end.
    frame(0.1f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.3f);
    frame(0.3f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    frame(0.35f);
    EXPECT_EQ(text(hud, "textGold"), "1 500");

    hud->refreshResources();  // unchanged: no pulse, the count restarts
    // Only 0.1 of the 0.7 seconds have passed, yet the full amount is shown: the restarted count
    // begins at the amount already on screen, not at 0.
    frame(0.1f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    EXPECT_EQ(text(hud, "textGold"), "1 500");
}

TEST_F(QvHUDTest, ASecondChangeStopsTheFirstBarFillAndALimitOfZeroDividesNothing) {
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    eng::Node* bar = hud->getMember("kGoldBar");
    ASSERT_NE(bar, nullptr);
    // Held, so that the second cannot take the stopped first's address.
    const eng::RefPtr<eng::Action> first = bar->getActionByTag(QvHUD::kBarActionTag);
    ASSERT_NE(first.get(), nullptr);
    // A refresh restarts the bar fill even when the amounts are unchanged, which is enough to get
    // a second action here.
    hud->refreshResources();
    eng::Action* second = bar->getActionByTag(QvHUD::kBarActionTag);
    EXPECT_NE(second, first.get());
    // One action, not two: the earlier fill was stopped by its tag. Otherwise both would drive the
    // same bar at once.
    EXPECT_EQ(bar->numberOfRunningActions(), 1u);
    // Exactly kBarTime, so the fill ends in this frame and its action is gone from the node.
    frame(1.0f);
    EXPECT_EQ(bar->getActionByTag(QvHUD::kBarActionTag), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<QvProgressBar*>(bar)->getPercent(), 0.0f);  // the limit is 0
}

// The removal message belongs to a shield that was seen running. One that had already ended before
// the HUD was shown posts nothing, though both cases end with the same text.
TEST_F(QvHUDTest, AShieldEndingWhileShownPostsTheRemovalOnce) {
    struct Case {
        int shieldEnd;
        size_t messages;
    };
    for (const Case& c : {Case{1003, 1u}, Case{990, 0u}}) {
        // Drops the HUD of the previous case, which would otherwise still be running while this
        // one is counted.
        eng::Director::get()->reset();
        std::string json = "{\"shield\": " + std::to_string(c.shieldEnd) + "}";
        user(json.c_str());
        qvtest::NotificationRecorder messages({QvCoreNotifications::kOnSystemMessage});
        QvHUD* hud = show();
        ASSERT_NE(hud, nullptr);
        // Server clock and frame time are separate and must advance together. Steps of 0.4 seconds
        // match kTimeRefreshInterval; the shield ending at 1003 is over after the 8th step
        // (1003.2), and the other 22 steps show that the message is not repeated.
        for (int i = 0; i < 30; ++i) {
            advanceSeconds(0.4);
            frame(0.4f);
        }
        EXPECT_EQ(messages.posted.size(), c.messages) << c.shieldEnd;
        EXPECT_EQ(text(hud, "textShield"), "none") << c.shieldEnd;
    }
}

// At a height of 800 a 16:10 screen is 1280 wide, so 1600 leaves 320 extra units.
TEST_F(QvHUDTest, ATwoToOneScreenWidensTheBottomBarBy320Units) {
    QvHUD* hud = show(1600, 800);
    ASSERT_NE(hud, nullptr);
    eng::Node* bar = hud->getMember("kBottomBar");
    ASSERT_NE(bar, nullptr);
    // The bar is widened by its horizontal scale while its content size stays, so the width on
    // screen is the product of the two.
    EXPECT_FLOAT_EQ(bar->getContentSize().width * bar->getScaleX(), bar->getContentSize().width + 320.0f);
}

// The corner groups move out by the bar a screen of another shape leaves:
// (1600 - 1280) / 2 sideways on a wider one, (1000 - 800) / 2 up on a taller one.
TEST_F(QvHUDTest, TheCornerGroupsKeepToTheScreenEdgesOfAWiderOrTallerScreen) {
    // The order matters: wideShift below is matched to these names by index.
    const char* const groups[] = {"kTLLayer", "kTRLayer", "kTCLayer"};
    const auto positions = [&](float w, float h) {
        // A fresh director and HUD for each size, because the groups are placed for the window
        // size in force when the HUD is shown.
        eng::Director::get()->reset();
        QvHUD* hud = show(w, h);
        std::vector<eng::Point> at;
        for (const char* group : groups) {
            eng::Node* node = hud != nullptr ? hud->getMember(group) : nullptr;
            EXPECT_NE(dynamic_cast<QvUIAutoAlign*>(node), nullptr) << group;
            // The far-off point stands for a missing group, so the list keeps three entries and
            // the indexing below stays valid.
            at.push_back(node != nullptr ? node->getPosition() : eng::Point(-1e6f, -1e6f));
        }
        return at;
    };
    const std::vector<eng::Point> design = positions(1280, 800);
    const std::vector<eng::Point> wide = positions(1600, 800);
    const std::vector<eng::Point> tall = positions(1280, 1000);
    // On the wider screen the first group moves left, the second right and the third stays. The
    // taller screen moves all three up by 100, so it needs no table.
    const eng::Point wideShift[] = {{-160, 0}, {160, 0}, {0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(wide[i].x - design[i].x, wideShift[i].x) << groups[i];
        EXPECT_FLOAT_EQ(wide[i].y - design[i].y, wideShift[i].y) << groups[i];
        EXPECT_FLOAT_EQ(tall[i].x - design[i].x, 0.0f) << groups[i];
        EXPECT_FLOAT_EQ(tall[i].y - design[i].y, 100.0f) << groups[i];
    }
}

TEST_F(QvHUDTest, TheLayoutBindsEveryMemberOfTheParts) {
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    // Buttons, slots and "new" marks are all found through the same getMember lookup, by their
    // layout names. These differ in places from the slot constants, as "textGold" does from
    // kTextGold.
    for (const char* member : {"btnShop",
                               "btnBattle",
                               "btnOption",
                               "btnFriend",
                               "btnArchive",
                               "btnClan",
                               "kDiamondLayer",
                               "kShieldLayer",
                               "kWorkerLayer",
                               "kTLLayer",
                               "kTRLayer",
                               "kTCLayer",
                               "kBottomBar",
                               "kGoldIcon",
                               "kManaIcon",
                               "textGold",
                               "textMana",
                               "textMaxGold",
                               "textMaxMana",
                               "kMaxGoldBG",
                               "kMaxManaBG",
                               "kGoldBar",
                               "kManaBar",
                               "textShield",
                               "textWorker",
                               "textGem",
                               "textNick",
                               "textNickBG",
                               "textExp",
                               "textLevel",
                               "textCrown",
                               "btnCrown",
                               "kExpBar",
                               "kLevelIcon",
                               "textLog",
                               "textWatch",
                               "btnGem",
                               "btnBuilder",
                               "btnShield",
                               "btnGift",
                               "textPresentCount",
                               "notiPresent",
                               "textCombatRecordCount",
                               "notiCombatRecord",
                               "textAchievementCount",
                               "notiAchievement",
                               "kNotiClanBoard",
                               "btnEvent",
                               "textEventCount",
                               "notiEvent",
                               "kEventTag_Combat",
                               "textEvent",
                               "kEventTag_BuyGemBonus",
                               "kEventTag_ShopGemSale",
                               "kHudBottomMenu",
                               "notiNewUserRanking",
                               "notiNewAchievement",
                               "notiNewShop",
                               "notiNewCombat",
                               "btn_cn_ejk"}) {
        EXPECT_NE(hud->getMember(member), nullptr) << member;
    }
    EXPECT_EQ(hud->getHUDBottomMenu(), hud->getMember("kHudBottomMenu"));
    EXPECT_TRUE(hud->getButton("btnClan")->isVisible());
    // Being bound does not mean being shown: this button and the two texts below exist in the
    // layout but start hidden.
    EXPECT_FALSE(hud->getMember("btn_cn_ejk")->isVisible());
    EXPECT_FALSE(hud->getMember("textLog")->isVisible());
    EXPECT_FALSE(hud->getMember("textWatch")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::LabelBMFont*>(hud->getMember("textEvent"))->getXAdvanceOffset(), -8);
    EXPECT_EQ(dynamic_cast<eng::LabelBMFont*>(hud->getMember("textCrown"))->getXAdvanceOffset(), -8);
    const std::pair<const char*, int> tags[] = {
        {"kEventTag_Combat", 1}, {"kEventTag_BuyGemBonus", 4}, {"kEventTag_ShopGemSale", -2}};
    for (const auto& [member, type] : tags) {
        auto* tag = dynamic_cast<QvUIEventTag*>(hud->getMember(member));
        ASSERT_NE(tag, nullptr) << member;
        EXPECT_EQ(tag->getEventType(), type) << member;
    }
    // The "new" marks: nothing opened yet, no unread shop items.
    EXPECT_TRUE(hud->getAchievementNew()->isVisible());
    EXPECT_FALSE(hud->getShopNew()->isVisible());
    eng::Node* other = eng::Node::create();
    // The setter does not retain the node, so whoever sets a mark must keep it alive. Here no
    // frame runs afterwards.
    hud->setShopNew(other);
    EXPECT_EQ(hud->getShopNew(), other);
    // The developer zoom buttons are the only selectors the layout can name.
    EXPECT_NE(hud->onResolveControlSelector(hud, "onZoomInTest"), nullptr);
    EXPECT_NE(hud->onResolveControlSelector(hud, "onZoomOutTest"), nullptr);
    EXPECT_EQ(hud->onResolveControlSelector(hud, "onShop"), nullptr);
    // Even a name known to the control resolver gives null here, since the zoom buttons are
    // controls and not menu items.
    EXPECT_EQ(hud->onResolveMenuItemSelector(hud, "onZoomInTest"), nullptr);
}

TEST_F(QvHUDTest, TheNicknameLevelExperienceAndCrownsAreShown) {
    // Experience 45 lies between 30 and 90, so the level is 2 with 15 points gained of the 60 it
    // spans, which is 25 percent.
    user(R"({"nick": "Ada", "exp": 45, "crown": 12345})");
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    for (const char* member : {"textNick", "textNickBG"}) {
        auto* label = dynamic_cast<eng::LabelTTF*>(hud->getMember(member));
        ASSERT_NE(label, nullptr) << member;
        EXPECT_EQ(label->getString(), "Ada") << member;
    }
    EXPECT_EQ(text(hud, "textLevel"), "2");
    EXPECT_EQ(text(hud, "textCrown"), "12 345");
    eng::Node* icon = hud->getMember("kLevelIcon");
    frame(0.1f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.3f);  // 0 shown, 15 in the level
    // 0.75 seconds in all, past the 0.7 of the count; the next frame brings it to 1.05, past the
    // 1.0 of the bar fill.
    frame(0.65f);
    EXPECT_EQ(text(hud, "textExp"), "15");
    frame(0.3f);
    EXPECT_NEAR(dynamic_cast<QvProgressBar*>(hud->getMember("kExpBar"))->getPercent(), 25.0f, 1e-3);  // 15 of 60

    user(R"({"exp": 95})");  // the last level of the table
    hud->refreshExp();
    EXPECT_EQ(text(hud, "textLevel"), "3");
    // With no next level to fill towards, the bar is set to 100 at once and the running fill is
    // not replaced by a new one.
    EXPECT_EQ(hud->getMember("kExpBar")->getActionByTag(QvHUD::kBarActionTag), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<QvProgressBar*>(hud->getMember("kExpBar"))->getPercent(), 100.0f);
}

TEST_F(QvHUDTest, ThreeWorkersWithOneWorkingShowTwoOfThree) {
    // The map is set up before the buildings are loaded, and both before show(), so that the first
    // refresh already counts the workers.
    QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 40, 40);
    // The third building has an upgrade started at 900, before the current 1000, which occupies
    // one worker: 3 - 1 leaves 2 free.
    std::vector<std::string> huts = {qvtest::buildingJSON(1, 60, 1, 2, 2), qvtest::buildingJSON(2, 60, 1, 6, 2),
                                     qvtest::buildingJSON(3, 60, 1, 10, 2, "\"upgrade_start\":900")};
    std::string json = "[" + huts[0] + "," + huts[1] + "," + huts[2] + "]";
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    ASSERT_EQ(gameData()->updateAllBuildingFromJSON(doc, true), 0);
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(text(hud, "textWorker"), "2/3");
}

TEST_F(QvHUDTest, CountsAndBadgesHideAtZero) {
    QvHUD* hud = show();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->getMember("notiPresent")->isVisible());
    EXPECT_FALSE(hud->getMember("notiCombatRecord")->isVisible());
    EXPECT_FALSE(hud->getMember("notiAchievement")->isVisible());
    EXPECT_FALSE(hud->getMember("kNotiClanBoard")->isVisible());
    EXPECT_EQ(text(hud, "textEvent"), "0 events, {num}");  // only the first "{num}"

    rapidjson::Document social;
    social.Parse(R"({"inbox_size": 3})");
    // No refresh is called by hand: the HUD has to react to the posted change by itself.
    gameData()->getSocialFriendInfo()->LoadSocialInfoFromJson(social);  // posts the change
    EXPECT_TRUE(hud->getMember("notiPresent")->isVisible());
    EXPECT_EQ(text(hud, "textPresentCount"), "3");

    // 100 board messages past the last read one: "!".
    std::string board = "[";
    for (int sn = 1; sn <= 100; ++sn) {
        board += (sn > 1 ? ",{\"sn\":" : "{\"sn\":") + std::to_string(sn) + "}";
    }
    board += "]";
    rapidjson::Document messages;
    messages.Parse(board.c_str());
    gameData()->getClanInfo()->loadClanBoardFromJSON(messages);
    auto* badge = dynamic_cast<QvUIBadge_Count*>(hud->getMember("kNotiClanBoard"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->getCountLabel()->getString(), "!");
    // Moving the read mark does not go through the board loading, so the refresh is called
    // explicitly. Messages 96 to 100 remain unread, and 5 is shown as a number.
    QvSharedInstanceManager::sharedInstance()->newContentsController->setLastReadClanBoardSN(95);
    hud->refreshClanBoard();
    EXPECT_EQ(badge->getCountLabel()->getString(), "5");
}

}  // namespace

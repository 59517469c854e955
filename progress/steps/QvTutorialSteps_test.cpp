// The first two tutorial steps: the first building step's sub-steps and
// arrows on the packaged layouts and tables, and the first battle step on the
// real logic and world view.

#include "progress/steps/QvTutorialStep1.h"
#include "progress/steps/QvTutorialStep2.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "base/shop/QvDCShop.h"
#include "base/shop/QvUIShopSlot.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/tutorial/QvTutorialController.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvMainTouchController.h"
#include "world/map/QvWorldNotifications.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvCharacterRender.h"
#include "world/testing/QvWorldTestSupport.h"
#include "world/widgets/QvWidgetHP.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the whole file in one go through its stream buffer; both fixtures assert that the text
// then loads as tables.
std::string packagedTables() {
    std::ifstream file(QV_ASSETS_DIR "/Table.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The tests check the sub-step on the line after a post, so they rely on the observers having run
// before this returns.
void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// T picks the payload class and name the notification; nothing ties the two together, so the
// caller has to pair them as the game does.
template <class T>
void postBuilding(const char* name, int bid) {
    post(name, qvCreateBuildingPayload<T>(bid));
}

// The message is handed to the autorelease pool, so it outlives the post and needs no release
// here.
void postBuyConfirm(bool yes) {
    auto* message = new MSG_onBuyConfirm();
    message->autorelease();
    message->setconfirm(yes);
    post(qvprogress::kOnBuyConfirm, message);
}

// The step with its sub-step open to the test.
class Step1 : public QvTutorialStep1 {
public:
    // Hides the inherited create(), which would build a plain QvTutorialStep1 without the opened
    // _setSubStep.
    static Step1* create() { return eng::createObject<Step1>(); }
    using QvTutorialStep1::_setSubStep;
};

// The bid shared by kCannonBusy and kCannonIdle, not their btype, which is 120.
constexpr int kCannon = 4;
// The array is left open on purpose of base(), which appends a cannon if there is one and then the
// closing bracket.
const char* const kBase = R"([{"bid":1,"btype":10,"blevel":1,"pos_x":20,"pos_y":20,"destroy":0},
    {"bid":2,"btype":60,"blevel":1,"pos_x":26,"pos_y":21,"destroy":0},
    {"bid":3,"btype":70,"blevel":1,"pos_x":13,"pos_y":19,"destroy":0})";

// Runs the step on its own, without the controller, so a test creates, starts, finishes and
// releases it through this fixture. The done counter tells how often the step announced its end.
class FirstBuildingStepTest : public qvtest::UITest {
protected:
    void SetUp() override {
        qvtest::UITest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        ASSERT_TRUE(table()->loadFromJSONText(packagedTables()));
        // The map takes the table as an argument, so the tables have to be loaded before this
        // line.
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 44, 44));
        // The lambda captures the fixture; _listener is the key by which TearDown takes it off
        // again before the fixture goes.
        eng::NotificationCenter::get()->addObserver(&_listener, qvprogress::kOnChange_TutorialStep,
                                                    [this](eng::Object*) { ++done; });
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        // The step is null when a test has already finished and released it. Otherwise finish
        // comes first, so that the step stops observing before its reference is given up.
        if (tutorialStep != nullptr) {
            tutorialStep->finish();
            tutorialStep->release();
        }
        qvtest::UITest::TearDown();
    }
    // The base, with the cannon idle, going up or missing.
    void base(const char* cannon) {
        // With nullptr the text holds buildings 1 to 3; with kCannonIdle it becomes those three, a
        // comma and building 4. The helper returns void because gtest's ASSERT macros need that.
        std::string buildings = std::string(kBase) + (cannon != nullptr ? std::string(",") + cannon : "") + "]";
        ASSERT_EQ(gameData()->updateAllBuildingFromJSON(qvtest::parseJSON(buildings), true), 0);
    }
    // Without an argument the step stays where start() put it. With one it then jumps: on a base
    // with kCannonBusy, begin(0) starts at 7 and moves to 0, running _postUpdate for 7 and _update
    // for 0. The retain is balanced by the release in TearDown or in the test.
    Step1* begin(int subStep = -1) {
        tutorialStep = Step1::create();
        tutorialStep->retain();
        tutorialStep->start();
        if (subStep >= 0) {
            tutorialStep->_setSubStep(subStep);
        }
        return tutorialStep;
    }
    QvTutorialDialog* box() const { return tutorialStep->_getCurrentTutorDlg(); }

    Step1* tutorialStep = nullptr;
    int done = 0;

private:
    eng::Object _listener;
};

// Level 0 with an upgrade start stands for a cannon still being built; kCannonIdle has level 1 and
// no upgrade start.
const char* const kCannonBusy =
    R"({"bid":4,"btype":120,"blevel":0,"pos_x":8,"pos_y":8,"destroy":0,"upgrade_start":1699999990})";
const char* const kCannonIdle = R"({"bid":4,"btype":120,"blevel":1,"pos_x":8,"pos_y":8,"destroy":0})";

// The step chooses its start from the base alone: a cannon being built gives 7, and no cannon
// gives 0.
TEST_F(FirstBuildingStepTest, ACannonGoingUpStartsAtItsTalkOtherwiseTheFirstTalk) {
    base(kCannonBusy);
    begin();
    EXPECT_EQ(tutorialStep->_getSubStep(), 7);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getType(), QvITutorialStep::Lady1);
    EXPECT_EQ(box()->getTalkLabel()->getString(), QvTableUtil::getString("Tuto_Talk_06"));
    // The first step goes before begin() overwrites the pointer; otherwise it would keep observing
    // next to the second one.
    tutorialStep->finish();
    tutorialStep->release();
    tutorialStep = nullptr;

    base(nullptr);
    begin();
    EXPECT_EQ(tutorialStep->_getSubStep(), 0);
    EXPECT_EQ(box()->getTalkLabel()->getString(), QvTableUtil::getString("Tuto_Talk_01"));
}

// Each row sets up a base, jumps to a sub-step, sends one event and checks where the step lands.
// Rows with equal from and to show when an event must be ignored: "finished" at 8 with kCannonBusy
// stays at 8 as the cannon is still being built, and "removed" at 7 with kCannonIdle stays at 7 as
// the cannon is still there.
TEST_F(FirstBuildingStepTest, PurchasesCancelsRemovalsAndTheFinishMoveFromAnySubStep) {
    struct Case {
        const char* what;
        const char* cannon;  // the base's cannon when the event comes
        int from;
        int to;
    } cases[] = {
        {"bought", kCannonBusy, 0, 7},
        {"bought", kCannonBusy, 4, 7},
        {"bought", kCannonBusy, 8, 7},
        {"finished", kCannonIdle, 2, 9},
        {"finished", kCannonIdle, 8, 9},
        {"finished", kCannonBusy, 8, 8},
        {"cancelled", nullptr, 6, 3},
        {"cancelled", nullptr, 8, 3},
        {"removed", nullptr, 7, 3},
        {"removed", kCannonIdle, 7, 7},
        {"tapped", nullptr, 5, 6},
        {"tapped", nullptr, 4, 4},
        {"tapped", nullptr, 6, 6},
        {"tapped", nullptr, 8, 8},
        {"shop opened", nullptr, 3, 4},
        {"shop opened", nullptr, 5, 5},
        {"shop closed", nullptr, 4, 3},
        {"shop closed with a cannon", nullptr, 4, 5},
        {"shop closed with a cannon", nullptr, 6, 6},
    };
    for (const Case& c : cases) {
        // All rows share the same checks, so the trace is what names the failing row.
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.from));
        base(c.cannon);
        // Cleared before begin(), so an end announced during the start or the jump would be
        // counted too.
        done = 0;
        begin(c.from);
        const std::string what = c.what;
        if (what == "bought") {
            postBuilding<MSG_onBuyBuildingCompleted>(qvprogress::kOnBuyBuildingCompleted, kCannon);
        } else if (what == "finished") {
            postBuilding<MSG_onChange_Building_UpgradeStartTime>(qvprogress::kOnChange_Building_UpgradeStartTime,
                                                                 kCannon);
        } else if (what == "cancelled") {
            postBuyConfirm(false);
        } else if (what == "removed") {
            post(qvprogress::kOnRemove_Building);
        } else if (what == "tapped") {
            post(qvprogress::kOnTutorDlg_Clicked);
        } else if (what == "shop opened") {
            post(qvprogress::kOnDCShopOpend);
        } else {
            // The type being bought tells the step why the shop closed. From 4, type 0 means
            // nothing was chosen and leads back to 3, while 120, the cannon's btype, leads on to
            // 5.
            gameData()->buyingBuilding.setType(what == "shop closed" ? 0 : 120);
            post(qvprogress::kOnDCShopClosed);
            // The game data outlives the row, so the type is put back for the next one.
            gameData()->buyingBuilding.setType(0);
        }
        EXPECT_EQ(tutorialStep->_getSubStep(), c.to);
        // Sub-step 9 is the end here: rows that reach it expect exactly one announcement, the
        // others none.
        EXPECT_EQ(done, c.to == 9 ? 1 : 0);
        tutorialStep->finish();
        tutorialStep->release();
        tutorialStep = nullptr;
    }
}

TEST_F(FirstBuildingStepTest, TheArrowsLeadToTheShopButtonToItem121AndToTheQuickFinish) {
    base(nullptr);
    // The step finds the shop button through the HUD under the UI node, so the HUD has to be up
    // before the step begins.
    QvHUD* hud = QvUIManager::ShowHUD(QvUIManager::getUINode());
    ASSERT_NE(hud, nullptr);
    step(0.1f);
    begin(3);
    eng::Node* shopButton = hud->getMember("btnShop");
    ASSERT_NE(shopButton, nullptr);
    // Hidden by hand, so that finding it visible later proves the step shows the button along with
    // its arrow.
    shopButton->setVisible(false);
    // No arrow yet: it waits until the talk has been shown.
    EXPECT_EQ(tutorialStep->_getArrow(), nullptr);
    step(0.1f, 20);  // Lady2's entry and talk
    ASSERT_NE(tutorialStep->_getArrow(), nullptr);
    EXPECT_EQ(tutorialStep->_getArrow()->getParent(), QvUIManager::getUINode());
    EXPECT_TRUE(shopButton->isVisible());
    // Without input the talk box takes no taps; the way on is the shop button.
    EXPECT_FALSE(box()->getInput());

    // Opening the real dialog has to move the step from 3 to 4 by itself; the test posts nothing
    // here.
    QvDCShop* shop = QvUIManager::createDialog<QvDCShop>(QvDCShop::kLayoutFile, "");
    ASSERT_NE(shop, nullptr);
    step(0.1f, 5);
    ASSERT_EQ(tutorialStep->_getSubStep(), 4);
    EXPECT_FALSE(shopButton->isVisible());
    QvUIShopSlot* cannon = shop->getSlot(QvTutorialStep1::kShopItem);
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(cannon->getBuyButton(), nullptr);
    // In the shop the arrow hangs on the buy button itself instead of the UI node, at the half
    // scale that _limitShop passes.
    EXPECT_EQ(tutorialStep->_getArrow()->getParent(), cannon->getBuyButton());
    EXPECT_EQ(tutorialStep->_getArrow()->getScale(), 0.5f);
    EXPECT_EQ(shop->getCurTab(), QvTutorialStep1::kShopTab);
    EXPECT_TRUE(cannon->getBuyButton()->isEnabled());
    for (QvButton* tab : shop->getTabButtons()) {
        EXPECT_FALSE(tab->isEnabled());
    }
    // Item 109 stands for the slots that must not be bought while the arrow points at the cannon.
    QvUIShopSlot* wall = shop->getSlot(109);
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->getBuyButton()->isEnabled());

    // Building: selecting the cannon slides the menu in, and the arrow goes to its quick finish.
    base(kCannonBusy);
    tutorialStep->_setSubStep(8);
    // The jump from 4 to 8 has to take the shop's arrow away; a new one waits for the cannon to be
    // selected.
    EXPECT_EQ(tutorialStep->_getArrow(), nullptr);
    QvHUDBottomMenu* menu = hud->getHUDBottomMenu();
    ASSERT_NE(menu, nullptr);
    postBuilding<MSG_onSelectBuilding>(qvprogress::kOnSelectBuilding, kCannon);
    ASSERT_NE(menu->getBtnQuickFinish(), nullptr);
    ASSERT_NE(tutorialStep->_getArrow(), nullptr);
    EXPECT_EQ(tutorialStep->_getArrow()->getParent(), QvUIManager::getUINode());
    // The arrow's position is in the UI node's space and goes back to world space for the
    // comparison. Just x is compared with the button, because _getButtonWorldPosForBottomMenu
    // takes y from the menu.
    const eng::Point tip = QvUIManager::getUINode()->convertToWorldSpace(tutorialStep->_getArrow()->getPosition());
    EXPECT_FLOAT_EQ(tip.x, menu->getBtnQuickFinish()->convertToWorldSpaceAR(eng::Point(0, 0)).x);
}

// The first battle step on the new player's base with its first cannon.
class FirstBattleStepTest : public qvtest::WorldTest {
protected:
    // Tables come first, then the base that uses them, then the world drawn from it. The step is
    // made by the controller from stored step 1, and the cast fails the setup if that number leads
    // to another class.
    void SetUp() override {
        qvtest::WorldTest::SetUp();
        ASSERT_TRUE(table()->loadFromJSONText(packagedTables()));
        // Each entry reads bid, btype, level, x and y; the first three match kBase.
        loadBaseFrom({{1, 10, 1, 20, 20}, {2, 60, 1, 26, 21}, {3, 70, 1, 13, 19}, {4, 120, 1, 16, 18}});
        world()->initWorld(QvWorldRender::kGameModeOwnBase);
        step(0.0f);
        eng::NotificationCenter::get()->addObserver(&_listener, qvprogress::kOnChange_TutorialStep,
                                                    [this](eng::Object*) { ++done; });
        // The controller's current step: the logic's handler hands it the deployments.
        gameData()->setTutorialStep(1);
        tutorial()->start();
        tutorialStep = dynamic_cast<QvTutorialStep2*>(tutorial()->getCurStep());
        ASSERT_NE(tutorialStep, nullptr);
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        // The controller holds the step here, so it is dropped through restart() and not released
        // by the fixture.
        tutorial()->restart();
        qvtest::WorldTest::TearDown();
    }
    static QvTutorialController* tutorial() { return QvSharedInstanceManager::sharedInstance()->tutorialController; }
    // Frames of the home scene: the logic, then the view.
    static void play(float seconds) {
        // play(0.1f) runs exactly one frame: t goes from 0 to 0.1, which is no longer below 0.1.
        // Checks that count troops per tick depend on this.
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            QvVelkLogic::getInstance()->update(0.1f);
            step(0.1f);
        }
    }
    // The pointers are borrowed from the character manager and hold until it removes the
    // character. The order is that of its map, and a test that takes back() as the newest troop
    // relies on it.
    static std::vector<QvCharacter*> troops(int8_t type) {
        std::vector<QvCharacter*> found;
        for (const auto& [tid, c] : QvVelkLogic::getInstance()->getCharacterManager()->getCharacters()) {
            if (c->getTType() == type) found.push_back(c.get());
        }
        return found;
    }

    QvTutorialStep2* tutorialStep = nullptr;
    int done = 0;

private:
    eng::Object _listener;
};

TEST_F(FirstBattleStepTest, TheStagedInvaderIsWeakAndFastTheVillageRepairsAndItsTroopsWalkOut) {
    ASSERT_NE(tutorialStep->_getCurrentTutorDlg(), nullptr);
    EXPECT_EQ(tutorialStep->_getCurrentTutorDlg()->getType(), QvITutorialStep::Invador);
    post(qvprogress::kOnTutorDlg_Clicked);  // a tap is not the OK button
    EXPECT_EQ(tutorialStep->_getSubStep(), 0);
    post(qvprogress::kOnTutorDlg_BtnClicked);
    ASSERT_EQ(tutorialStep->_getSubStep(), 1);
    EXPECT_TRUE(QvVelkLogic::getInstance()->getCombatSystem()->getInCombat());
    // One frame is enough for the logic to put the invader on the map and for the view to draw it.
    play(0.1f);
    const std::vector<QvCharacter*> invaders = troops(QvTutorialStep2::kInvaderType);
    ASSERT_EQ(invaders.size(), 1u);
    QvCharacter* invader = invaders[0];
    const stTroopTable* row = table()->getTroop(4, 1);
    ASSERT_NE(row, nullptr);
    // The cast cuts off the fraction, so a table value of 101 would give 40. The check has to
    // round the same way.
    EXPECT_EQ(invader->getHP(), static_cast<int16_t>(row->hp * 0.4f));
    EXPECT_EQ(invader->getTilePos(), QvTile(50, 3));
    EXPECT_TRUE(invader->getAttacker());
    // Twice a fresh troop's speed.
    QvCharacter* fresh = QvVelkLogic::getInstance()->getCharacterManager()->addCharacter(4, 1, 60, 3, 1);
    // A second troop of the same type and level gives the normal speed to compare with; it is
    // removed again so that it takes no part in what follows.
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(invader->getMoveSpeed(), 2.0f * fresh->getMoveSpeed());
    QvVelkLogic::getInstance()->getCharacterManager()->removeCharacter(fresh->getTID());
    QvCharacterRender* view = world()->getCharacter(invader->getTID());
    ASSERT_NE(view, nullptr);
    QvWidgetHP* bar = QvWidgetHP::getFrom(view, QvCharacterRender::kWidgetHPTag);
    ASSERT_NE(bar, nullptr);
    // The bar's maximum has to follow the cut HP; with the table's value it would start at 40
    // percent.
    EXPECT_EQ(bar->getMaxHP(), invader->getHP());

    // The first fall ends the defence; the base was hit meanwhile.
    building(1)->setHP(10);
    // Fells the invader directly, so the test does not depend on how long the cannon would take.
    QvVelkLogic::getInstance()->getCombatSystem()->fallTroop(invader->getTID());
    play(0.1f);
    ASSERT_EQ(tutorialStep->_getSubStep(), 2);
    post(qvprogress::kOnTutorDlg_Clicked);
    ASSERT_EQ(tutorialStep->_getSubStep(), 3);
    // The repair is due once the talk of sub-step 2 is tapped away; building 1 was brought down to
    // 10 HP so that there is something to repair.
    EXPECT_TRUE(building(1)->isRepairScheduled());
    post(qvprogress::kOnTutorDlg_Clicked);
    ASSERT_EQ(tutorialStep->_getSubStep(), 4);
    // One deploy a tick, each seen where it comes out before it walks.
    for (size_t deployed = 1; deployed <= 5; ++deployed) {
        // Each pass is a single frame, so after the third pass exactly three troops must be out.
        play(0.1f);
        const std::vector<QvCharacter*> out = troops(QvTutorialStep2::kVillageTroopType);
        ASSERT_EQ(out.size(), deployed);
        EXPECT_EQ(out.back()->getTilePos(), QvTile(96, 50));
    }
    // Ten more frames: the count has to stay at five, which shows that the deploys stop.
    play(1.0f);
    const std::vector<QvCharacter*> village = troops(QvTutorialStep2::kVillageTroopType);
    ASSERT_EQ(village.size(), 5u);
    for (QvCharacter* troop : village) {
        EXPECT_EQ(troop->getTLevel(), 3);
        EXPECT_FALSE(troop->getAttacker());
    }
    // The step is not over yet; coming home after the battle ends it.
    EXPECT_EQ(done, 0);
}

// The camera follows the staged invader until it falls; a step that goes
// leaves its talk box where it is and the camera following nothing.
TEST_F(FirstBattleStepTest, TheCameraFollowsTheInvaderAndTheStepLeavesItsTalkBoxAndNoFollow) {
    eng::Layer* touchLayer = eng::Layer::create();
    // The step looks for the touch controller by these two tags, scene to layer to controller.
    // Without this little tree the camera calls would do nothing.
    scene->addChild(touchLayer, 0, QvITutorialStep::kTouchLayerTag);
    QvMainTouchController* touch = QvMainTouchController::create();
    touchLayer->addChild(touch, 0, QvITutorialStep::kTouchControllerTag);
    post(qvprogress::kOnTutorDlg_BtnClicked);
    play(0.1f);
    const std::vector<QvCharacter*> invaders = troops(QvTutorialStep2::kInvaderType);
    ASSERT_EQ(invaders.size(), 1u);
    ASSERT_NE(world()->getCharacter(invaders[0]->getTID()), nullptr);
    EXPECT_EQ(touch->getFollowNode(), world()->getCharacter(invaders[0]->getTID()));
    QvVelkLogic::getInstance()->getCombatSystem()->fallTroop(invaders[0]->getTID());
    play(0.1f);
    ASSERT_EQ(tutorialStep->_getSubStep(), 2);
    EXPECT_EQ(touch->getFollowNode(), nullptr);

    QvTutorialDialog* talk = tutorialStep->_getCurrentTutorDlg();
    ASSERT_NE(talk, nullptr);
    eng::Node* parent = talk->getParent();
    ASSERT_NE(parent, nullptr);
    // Gives the camera something to follow, so that the null seen later must come from the step as
    // it leaves.
    touch->followNode(world());
    // Keeps the box alive after the step has given up its reference, so its parent can still be
    // read.
    eng::RefPtr<QvTutorialDialog> kept(talk);
    tutorial()->restart();
    EXPECT_EQ(tutorial()->getCurStep(), nullptr);
    EXPECT_EQ(talk->getParent(), parent) << "the talk box stays";
    EXPECT_EQ(touch->getFollowNode(), nullptr);
    // The step has left the box on screen, so the test takes it down itself.
    talk->removeFromParentAndCleanup(true);
}

TEST_F(FirstBattleStepTest, TheBattleIsMode4InANewSceneTheHandWaitsForADeployAndHomeEndsTheStep) {
    tutorialStep->_getCurrentTutorDlg();
    post(qvprogress::kOnTutorDlg_BtnClicked);
    play(0.1f);
    const std::vector<QvCharacter*> invaders = troops(QvTutorialStep2::kInvaderType);
    ASSERT_EQ(invaders.size(), 1u);
    QvVelkLogic::getInstance()->getCombatSystem()->fallTroop(invaders[0]->getTID());
    play(0.1f);
    post(qvprogress::kOnTutorDlg_Clicked);
    post(qvprogress::kOnTutorDlg_Clicked);
    ASSERT_EQ(tutorialStep->_getSubStep(), 4);
    post(qvprogress::kOnTutorDlg_BtnClicked);
    ASSERT_EQ(tutorialStep->_getSubStep(), 5);
    EXPECT_EQ(tutorialStep->_getCurrentTutorDlg(), nullptr);
    EXPECT_EQ(gameData()->getFindEnemyInfo()->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_Tutorial2);
    // The new scene is only queued at this point; the test does not wait for the change and posts
    // the scene's opening itself.
    eng::Scene* next = eng::Director::get()->getNextScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);

    post(qvprogress::kOnCombatSceneOpen);
    ASSERT_EQ(tutorialStep->_getSubStep(), 6);
    QvTutorialDialog* hand = tutorialStep->_getCurrentTutorDlg();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getType(), QvITutorialStep::Hand);
    EXPECT_FALSE(hand->getInput());
    // A plain touch, pressed and lifted, must not close the hand; the deploy notification below
    // does.
    qvtest::sendTouches('b', {{1, 640, 400}});
    qvtest::sendTouches('e', {{1, 640, 400}});
    EXPECT_EQ(tutorialStep->_getCurrentTutorDlg(), hand);
    post(qvprogress::kOnDeployArmy);
    EXPECT_EQ(tutorialStep->_getCurrentTutorDlg(), nullptr);
    EXPECT_EQ(tutorialStep->_getSubStep(), 6);
    // Home again: the step is done and the controller drops it.
    post(qvprogress::kOnMainSceneOpne);
    // The controller has let go of the step by now, so tutorialStep is no longer used after the
    // post.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tutorial()->getCurStep(), nullptr);
}

}  // namespace

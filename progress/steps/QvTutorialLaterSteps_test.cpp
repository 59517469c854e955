// The tutorial steps after the first battle against the local game server:
// the base construction phases, troop training, the second battle, the
// town-hall upgrade, the single talk, the campaign and the nickname.

#include "progress/steps/QvTutorialStep3.h"
#include "progress/steps/QvTutorialStep4.h"
#include "progress/steps/QvTutorialStep5.h"
#include "progress/steps/QvTutorialStep6.h"
#include "progress/steps/QvTutorialStep7.h"
#include "progress/steps/QvTutorialStep8.h"
#include "progress/steps/QvTutorialStep9.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvDCInfoBuilding.h"
#include "base/shop/QvDCShop.h"
#include "base/shop/QvUIShopSlot.h"
#include "base/testing/QvBaseTestSupport.h"
#include "base/training/QvDCTroopCreate.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/state/QvTroopTrainQueue.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/nodes/EngLayer.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacterManager.h"
#include "platform/login/QvDCNickName.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/tutorial/QvTutorialController.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvMainTouchController.h"
#include "world/testing/QvWorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A step with its sub-step hooks open to the tests.
template <class S>
class Open : public S {
public:
    // Builds the derived type, so the test gets _setSubStep as a public call and can jump straight
    // to a sub-step instead of playing through the ones before it.
    static Open* create() { return eng::createObject<Open>(); }
    using S::_setSubStep;
};

// One building as the server's JSON. For a busy one, level is the level being built, so the stored
// level is one lower and upgrade_start is set: building(7, 40, 1, true) gives blevel 0 at position
// (10, 10). Positions run in rows of six, 6 apart, so different ids do not share a spot: id 5
// stands at (34, 4) and id 6 at (4, 10).
std::string building(int bid, int type, int level = 1, bool busy = false) {
    return R"({"bid":)" + std::to_string(bid) + R"(,"btype":)" + std::to_string(type) + R"(,"blevel":)" +
           std::to_string(busy ? level - 1 : level) + R"(,"pos_x":)" + std::to_string(4 + (bid % 6) * 6) +
           R"(,"pos_y":)" + std::to_string(4 + (bid / 6) * 6) + R"(,"destroy":0)" +
           (busy ? R"(,"upgrade_start":1699999990)" : "") + "}";
}

// Works for any message with a default constructor and setbid. The pool takes over the reference,
// so a test can post the result inline and release nothing.
template <class Payload>
Payload* bidPayload(int bid) {
    auto* payload = new Payload();
    payload->autorelease();
    payload->setbid(bid);
    return payload;
}

MSG_onBuyConfirm* buyConfirm(bool confirm) {
    auto* payload = new MSG_onBuyConfirm();
    payload->autorelease();
    payload->setconfirm(confirm);
    return payload;
}

// The hall is id 1 and the camp id 3 in these bases. Tests post messages for these ids, so other
// buildings must not reuse them. Below, type 60 is a hut, 40 a collector, 50 the mana storage, 30
// the gold storage and 80 the barracks.
const std::string kHallCamp = building(1, 10) + "," + building(3, 70);
const std::string kTwoHuts = building(5, 60) + "," + building(6, 60);

class LaterStepTest : public qvtest::BaseServerTest {
protected:
    void SetUp() override {
        qvtest::BaseServerTest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        eng::Director::get()->runWithScene(eng::Scene::create());
        // A frame of no length takes the new scene through the main loop before a step starts,
        // without using up any time.
        eng::Director::get()->mainLoop(0.0f);
        // Counts how often these messages are heard. The name is captured by value because the
        // loop variable changes, and a message that was not heard reads as 0 from the map.
        for (const char* name : {qvprogress::kOnChange_TutorialStep, qvprogress::kOnChange_TutorialStep_Delay,
                                 qvprogress::kOnRequest_UpdateTroopQueue}) {
            eng::NotificationCenter::get()->addObserver(&_listener, name,
                                                        [this, name](eng::Object*) { ++heard[name]; });
        }
    }
    // The step is finished and released while the notification center and the shared instance are
    // still in use, before the base fixture goes down. The observers capture this, so they must be
    // gone before the fixture is destroyed.
    void TearDown() override {
        if (_step != nullptr) {
            _step->finish();
            _step->release();
        }
        QvSharedInstanceManager::sharedInstance()->tutorialController->restart();
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        qvtest::BaseServerTest::TearDown();
    }
    // Replaces the whole account and can be called while a step is running. The step is not told:
    // the tests below then post a message or let a check run before they expect it to react to the
    // new base.
    void base(const std::string& buildings, const std::string& army = "[]", const std::string& nick = "") {
        useAccount(R"({"user":{"nick":")" + nick + R"("},"building":[)" + buildings + R"(],"army":)" + army + "}");
    }
    // The reference taken here keeps the step alive while the main loop runs. Call it once per
    // test, since TearDown finishes and releases just the step held in _step.
    template <class S>
    Open<S>* begin() {
        Open<S>* step = Open<S>::create();
        step->retain();
        _step = step;
        step->start();
        return step;
    }
    // The step's end, as heard.
    int ends() { return heard[qvprogress::kOnChange_TutorialStep]; }
    QvTutorialDialog* talk() const { return _step->_getCurrentTutorDlg(); }
    // The small tolerance absorbs the rounding of repeated additions, so 1.2 s in steps of 0.1 s
    // does not gain a thirteenth frame. With both arguments at 0.5 exactly one frame runs: t is 0
    // at first, then 0.5, which is past 0.4999.
    void frames(float seconds, float dt = 0.1f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            eng::Director::get()->mainLoop(dt);
        }
    }
    // Lets the talk end, then taps it.
    void tapTalk() {
        frames(1.2f);
        qvtest::post(qvprogress::kOnTutorDlg_Clicked);
    }
    static QvHUD* showHUD() {
        QvHUD* hud = QvUIManager::ShowHUD(QvUIManager::getUINode());
        eng::Director::get()->mainLoop(0.0f);
        return hud;
    }

    std::map<std::string, int> heard;
    QvITutorialStep* _step = nullptr;

private:
    eng::Object _listener;
};

// ---- base construction

TEST_F(LaterStepTest, ConstructionStartsAtThePhaseTheBaseLacks) {
    // Every building of the construction step except the barracks, so the last three cases differ
    // just in the barracks: absent, going up or standing.
    const std::string all = kTwoHuts + "," + building(7, 40) + "," + building(8, 50) + "," + building(9, 30);
    struct Case {
        const char* name;
        std::string buildings;
        int start;
    } cases[] = {
        {"one hut", building(5, 60), 0},
        {"two huts", kTwoHuts, 4},
        {"a collector going up", kTwoHuts + "," + building(7, 40, 1, true), 7},
        {"an idle collector", kTwoHuts + "," + building(7, 40), 8},
        {"a mana storage going up", kTwoHuts + "," + building(7, 40) + "," + building(8, 50, 1, true), 11},
        {"no barracks", all, 16},
        {"a barracks going up", all + "," + building(10, 80, 1, true), 20},
        {"everything built", all + "," + building(10, 80), 0},
    };
    // Here the steps are asked for their start without being started. The base of the last row
    // stays loaded after the loop, and the step begun below needs it, so "everything built" must
    // remain the last case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base(kHallCamp + "," + c.buildings);
        EXPECT_EQ(Open<QvTutorialStep3>::create()->_getStartSubStep(), c.start);
    }
    // With everything built the first tap skips every phase and ends the step.
    QvTutorialStep3* step = begin<QvTutorialStep3>();
    ASSERT_NE(talk(), nullptr);
    tapTalk();
    // Sub-step 0 is also the start for a base with one hut, so the start value alone does not show
    // that nothing is left to build. The tap does: no phase finds work and the step runs through
    // to 21.
    EXPECT_EQ(step->_getSubStep(), 21);
    EXPECT_EQ(ends(), 1);
}

TEST_F(LaterStepTest, ConstructionRewindsToThePhaseStartAndSkipsWhatStands) {
    base(kHallCamp + "," + kTwoHuts);
    Open<QvTutorialStep3>* step = begin<QvTutorialStep3>();
    ASSERT_EQ(step->_getSubStep(), 4);
    // A hut bought without construction: back to 1, which the two huts skip.
    step->_setSubStep(3);
    qvtest::post(qvprogress::kOnBuyBuildingCompleted, bidPayload<MSG_onBuyBuildingCompleted>(6));
    EXPECT_EQ(step->_getSubStep(), 4);

    // The shop closed in phase B with a hut placed: the phase's talk again.
    step->_setSubStep(5);
    gameData()->buyingBuilding.setType(60);
    qvtest::post(qvprogress::kOnDCShopClosed);
    EXPECT_EQ(step->_getSubStep(), 4);
    step->_setSubStep(5);
    // The type being placed decides what closing the shop means. Type 40 is the collector that
    // phase B asks for, so the step moves on to 6, while the hut's type 60 just sent it back to 4.
    gameData()->buyingBuilding.setType(40);
    qvtest::post(qvprogress::kOnDCShopClosed);
    EXPECT_EQ(step->_getSubStep(), 6);

    // A cancelled placement at 14 goes back to 12.
    step->_setSubStep(14);
    // A confirmed placement leaves sub-step 14 as it is; a refused one rewinds. No gold storage
    // stands in this base, so the rewind stops at 12 instead of skipping ahead.
    qvtest::post(qvprogress::kOnBuyConfirm, buyConfirm(true));
    EXPECT_EQ(step->_getSubStep(), 14);
    qvtest::post(qvprogress::kOnBuyConfirm, buyConfirm(false));
    EXPECT_EQ(step->_getSubStep(), 12);
    EXPECT_EQ(ends(), 0);
}

TEST_F(LaterStepTest, ConstructionMovesOnWhenABuildingIsDoneWhereverItIs) {
    // The collector and the gold storage stand but the mana storage is missing, so the step starts
    // at 8, the phase for the mana storage, although a later phase's building is already there.
    base(kHallCamp + "," + kTwoHuts + "," + building(7, 40) + "," + building(9, 30));
    Open<QvTutorialStep3>* step = begin<QvTutorialStep3>();
    ASSERT_EQ(step->_getSubStep(), 8);
    // A cancel at 14 with the gold storage standing skips past phase D.
    step->_setSubStep(14);
    qvtest::post(qvprogress::kOnBuyConfirm, buyConfirm(false));
    EXPECT_EQ(step->_getSubStep(), 16);
    // A finished collector means phase C, from any sub-step.
    step->_setSubStep(2);
    // The message carries just the id, so the step has to look up the building's state. Idle
    // collector 7 takes it from 2 to 8. Further down the same message leaves it at 2, because the
    // collector is then still under construction.
    qvtest::post(qvprogress::kOnChange_Building_UpgradeStartTime,
                 bidPayload<MSG_onChange_Building_UpgradeStartTime>(7));
    EXPECT_EQ(step->_getSubStep(), 8);
    // A busy building finishing is no change.
    base(kHallCamp + "," + kTwoHuts + "," + building(7, 40, 1, true));
    step->_setSubStep(2);
    qvtest::post(qvprogress::kOnChange_Building_UpgradeStartTime,
                 bidPayload<MSG_onChange_Building_UpgradeStartTime>(7));
    EXPECT_EQ(step->_getSubStep(), 2);
    // A building lost while finishing rewinds the phase.
    step->_setSubStep(11);
    // Sent without a payload, so the step has to look at the base itself. Sub-step 11 waits for a
    // mana storage, none stands, and the phase starts over at 8.
    qvtest::post(qvprogress::kOnRemove_Building);
    EXPECT_EQ(step->_getSubStep(), 8);
}

TEST_F(LaterStepTest, EachPhaseOpensTheShopOnItsTabWithOnlyItsItemAndThePlacedHutShowsTheWorkers) {
    base(kHallCamp + "," + building(5, 60));
    QvHUD* hud = showHUD();
    ASSERT_NE(hud, nullptr);
    Open<QvTutorialStep3>* step = begin<QvTutorialStep3>();
    QvDCShop* shop = QvUIManager::createDialog<QvDCShop>(QvDCShop::kLayoutFile, "");
    ASSERT_NE(shop, nullptr);
    frames(0.1f);
    // Sub-step, the shop tab it must open and the item it must point at. Each row jumps directly
    // to its sub-step, so the shop has to change tab and arrow from whatever the row before left,
    // as between 13 on tab 1 and 18 on tab 2.
    struct Case {
        int subStep, tab, item;
    } cases[] = {{2, 1, 51}, {5, 1, 41}, {9, 1, 42}, {13, 1, 32}, {18, 2, 71}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        step->_setSubStep(c.subStep);
        EXPECT_EQ(shop->getCurTab(), c.tab);
        QvUIShopSlot* slot = shop->getSlot(c.item);
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->getBuyButton()->isEnabled());
        ASSERT_NE(step->_getArrow(), nullptr);
        // The arrow hangs on the buy button itself, so it belongs to the slot that was looked up
        // for this item, and no talk may cover the shop meanwhile.
        EXPECT_EQ(step->_getArrow()->getParent(), slot->getBuyButton());
        EXPECT_EQ(talk(), nullptr);
    }
    // Hidden by hand, so that seeing it again proves the step showed it. Entering 3 must leave it
    // hidden and entering 1 must bring it back.
    hud->getMember("kWorkerLayer")->setVisible(false);
    step->_setSubStep(3);
    EXPECT_FALSE(hud->getMember("kWorkerLayer")->isVisible());
    step->_setSubStep(1);
    EXPECT_TRUE(hud->getMember("kWorkerLayer")->isVisible());
    // The talk before the shop points at its button once it has ended.
    hud->getMember("btnShop")->setVisible(false);
    // Sub-step 1 is still current and its talk needs time to end. The shop button, hidden by hand,
    // is visible again after that, and the arrow now sits on the UI node instead of on a button.
    // Opening the shop moves to 2 and hides the button.
    frames(1.2f);
    EXPECT_TRUE(hud->getMember("btnShop")->isVisible());
    EXPECT_EQ(step->_getArrow()->getParent(), QvUIManager::getUINode());
    qvtest::post(qvprogress::kOnDCShopOpend);
    EXPECT_EQ(step->_getSubStep(), 2);
    EXPECT_FALSE(hud->getMember("btnShop")->isVisible());
}

// ---- troop training

constexpr int kBarracks = 8;

TEST_F(LaterStepTest, TrainingWithAFullCampIsDoneAtOnceWithoutTheCheck) {
    // Each of these troops takes one space, so 20 of them fill the camp's 20 spaces.
    base(kHallCamp + "," + building(kBarracks, 80), R"([{"ttype":1,"tlevel":1,"cnt":20}])");
    ASSERT_EQ(gameData()->getMaxStoreTroopHousingSpace(), 20);
    QvTutorialStep4* step = begin<QvTutorialStep4>();
    EXPECT_EQ(step->_getSubStep(), 5);
    EXPECT_EQ(heard[qvprogress::kOnChange_TutorialStep_Delay], 1);
    EXPECT_EQ(talk(), nullptr);
    // Three frames of half a second, long enough for a periodic check to report again. The count
    // must stay at 1, since a second delayed change would announce the end of the step twice.
    frames(1.5f, 0.5f);
    EXPECT_EQ(heard[qvprogress::kOnChange_TutorialStep_Delay], 1);
}

TEST_F(LaterStepTest, TrainingSwitchesBetweenQueueingAndFinishingAsTheQueueFillsTheCamp) {
    // 16 of 20 spaces are taken, which leaves room for exactly the four troops queued below.
    base(kHallCamp + "," + building(kBarracks, 80), R"([{"ttype":1,"tlevel":1,"cnt":16}])");
    Open<QvTutorialStep4>* step = begin<QvTutorialStep4>();
    ASSERT_EQ(step->_getSubStep(), 0);
    QvDCTroopCreate* dialog = QvUIManager::createDialog<QvDCTroopCreate>(QvDCTroopCreate::kLayoutFile, "");
    ASSERT_NE(dialog, nullptr);
    dialog->setBID(kBarracks);
    frames(0.1f);
    // Jumps to queueing with the dialog already open, so the arrow goes to the troop button
    // instead of the barracks.
    step->_setSubStep(3);
    QvButton* troop = dialog->getTroopButton(1);
    ASSERT_NE(troop, nullptr);
    EXPECT_TRUE(troop->isEnabled());
    EXPECT_EQ(step->_getTroopArrow(), QvTutorialStep4::TroopButton);
    QvTroopTrainQueue* queue = gameData()->getTrainingQueue(kBarracks);
    ASSERT_NE(queue, nullptr);
    for (int i = 0; i < 4; ++i) {
        gameData()->pushTrainingQueue(kBarracks, 1);
    }
    ASSERT_EQ(queue->getCount(1), 4);
    // Nothing is posted when the queue changes; the step finds out in its own check, for which one
    // frame of 0.5 s is enough. 16 troops plus 4 queued make 20, so it moves to 4, blocks the
    // troop button and points at finishing. Taking one out leaves 19, and the next check returns
    // to 3 and unblocks the button.
    frames(0.5f, 0.5f);
    EXPECT_EQ(step->_getSubStep(), 4);
    EXPECT_FALSE(troop->isEnabled());
    EXPECT_EQ(step->_getTroopArrow(), QvTutorialStep4::FinishNow);
    gameData()->popTrainingQueue(kBarracks, 1);
    frames(0.5f, 0.5f);
    EXPECT_EQ(step->_getSubStep(), 3);
    EXPECT_TRUE(troop->isEnabled());
    // The dialog closed and opened again moves the arrow away and back.
    qvtest::post(qvprogress::kOnTrainDialogClose);
    EXPECT_EQ(step->_getTroopArrow(), QvTutorialStep4::Barracks);
    qvtest::post(qvprogress::kOnTrainDialogOpen);
    EXPECT_EQ(step->_getTroopArrow(), QvTutorialStep4::TroopButton);
    // Queued troops that would fill the camp are not trained ones, so no queue update may have
    // been asked for up to here.
    EXPECT_EQ(heard[qvprogress::kOnRequest_UpdateTroopQueue], 0);
    // The server's troops fill the camp: done through the delayed change.
    base(kHallCamp + "," + building(kBarracks, 80), R"([{"ttype":1,"tlevel":1,"cnt":20}])");
    frames(0.5f, 0.5f);
    EXPECT_EQ(step->_getSubStep(), 5);
    EXPECT_EQ(heard[qvprogress::kOnChange_TutorialStep_Delay], 1);
}

TEST_F(LaterStepTest, TrainingTalkLeadsToTheBarracksOnceClosed) {
    base(kHallCamp + "," + building(kBarracks, 80));
    QvTutorialStep4* step = begin<QvTutorialStep4>();
    ASSERT_NE(talk(), nullptr);
    tapTalk();
    // The tap starts the closing of the talk but does not move the step. Sub-step 1 and the arrow
    // at the barracks come once the box has had time to leave.
    EXPECT_EQ(step->_getSubStep(), 0);
    frames(1.0f);
    EXPECT_EQ(step->_getSubStep(), 1);
    EXPECT_EQ(step->_getTroopArrow(), QvTutorialStep4::Barracks);
    // Id 1 is the town hall, so this selection must be ignored. The barracks moves the step to 2,
    // and unselecting it takes the step back to 1, so the player is led to it again.
    qvtest::post(qvprogress::kOnSelectBuilding, bidPayload<MSG_onSelectBuilding>(1));
    EXPECT_EQ(step->_getSubStep(), 1);
    qvtest::post(qvprogress::kOnSelectBuilding, bidPayload<MSG_onSelectBuilding>(kBarracks));
    EXPECT_EQ(step->_getSubStep(), 2);
    qvtest::post(qvprogress::kOnUnselectBuilding, bidPayload<MSG_onUnselectBuilding>(kBarracks));
    EXPECT_EQ(step->_getSubStep(), 1);
    qvtest::post(qvprogress::kOnSelectBuilding, bidPayload<MSG_onSelectBuilding>(kBarracks));
    qvtest::post(qvprogress::kOnTrainDialogOpen);
    EXPECT_EQ(step->_getSubStep(), 3);
}

// On the world view with the base view's touch layer.
class BaseViewStepTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        qvtest::WorldTest::SetUp();
        std::ifstream file(QV_ASSETS_DIR "/Table.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(table()->loadFromJSONText(text.str()));
        // Each row is id, type, level and position. The tests below rely on collector 7, barracks
        // 8 and the single camp.
        loadBaseFrom({{1, 10, 1, 20, 20},
                      {3, 70, 1, 13, 19},
                      {5, 60, 1, 26, 21},
                      {6, 60, 1, 30, 8},
                      {7, 40, 1, 8, 8},
                      {8, 80, 1, 30, 30}});
        world()->initWorld(QvWorldRender::kGameModeOwnBase);
        eng::Layer* home = eng::Layer::create();
        // Both tags are constants of the step interface, so the layer and its touch controller
        // stand where the steps look for them. The order of nesting matters too: the controller is
        // a child of the tagged layer, not of the scene.
        scene->addChild(home, 0, QvITutorialStep::kTouchLayerTag);
        home->addChild(QvMainTouchController::create(), 1, QvITutorialStep::kTouchControllerTag);
        step(0.0f);
        for (const char* name : {qvprogress::kOnSelectBuilding, qvprogress::kOnRequest_UpdateTroopQueue}) {
            // Keeps the messages in the order heard, with the id added where the payload has one,
            // as in "onSelectBuilding 7". The cast gives null for a missing payload or another
            // type, and the bare name is stored then.
            eng::NotificationCenter::get()->addObserver(&_listener, name, [this, name](eng::Object* payload) {
                auto* selected = dynamic_cast<QvBuildingIDPayload*>(payload);
                heard.push_back(std::string(name) +
                                (selected != nullptr ? " " + std::to_string(selected->getbid()) : ""));
            });
        }
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        qvtest::WorldTest::TearDown();
    }
    std::vector<std::string> heard;

private:
    eng::Object _listener;
};

TEST_F(BaseViewStepTest, TheBuildingToFinishIsSelectedAtTheNextTick) {
    // Held by a local pointer, not by the fixture, so the test itself must call finish before the
    // pointer goes.
    eng::RefPtr<Open<QvTutorialStep3>> construction(Open<QvTutorialStep3>::create());
    construction->start();
    construction->_setSubStep(7);
    // Entering the sub-step must not select at once. The selection comes with the next tick, and a
    // tick of no length is enough for it.
    EXPECT_TRUE(heard.empty());
    step(0.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"onSelectBuilding 7"});
    construction->finish();
}

TEST_F(BaseViewStepTest, TrainedTroopsInTheLogicFillingTheCampAskForTheQueueUpdate) {
    ASSERT_EQ(gameData()->getMaxStoreTroopHousingSpace(), 20);
    eng::RefPtr<Open<QvTutorialStep4>> training(Open<QvTutorialStep4>::create());
    training->start();
    training->_setSubStep(3);
    QvCharacterManager* characters = QvVelkLogic::getInstance()->getCharacterManager();
    // 19 troops of one space each leave one of the 20 free, so the first check stays silent. The
    // twentieth fills the camp, and the next check sends a single request. These troops exist in
    // the logic alone; the account's army is not touched, which is why an update has to be asked
    // for.
    for (int i = 0; i < 19; ++i) {
        ASSERT_NE(characters->addCharacter(1, 1, 30, 40, QvCharacterManager::DEPLOY_VILLAGE), nullptr);
    }
    step(0.5f);
    EXPECT_TRUE(heard.empty());
    characters->addCharacter(1, 1, 30, 40, QvCharacterManager::DEPLOY_VILLAGE);
    step(0.5f);
    EXPECT_EQ(heard, std::vector<std::string>{"onRequest_UpdateTroopQueue"});
    training->finish();
}

// ---- second battle

TEST_F(LaterStepTest, SecondBattleGoesOnOnlyByItsButtonIntoModeFive) {
    base(kHallCamp);
    QvTutorialStep5* step = begin<QvTutorialStep5>();
    ASSERT_NE(talk(), nullptr);
    tapTalk();
    // A tap on the talk does not advance this step; the message of the dialog's own button does,
    // and it sets the enemy search to the tutorial's mode before the battle scene opens.
    EXPECT_EQ(step->_getSubStep(), 0);
    qvtest::post(qvprogress::kOnTutorDlg_BtnClicked);
    EXPECT_EQ(step->_getSubStep(), 1);
    EXPECT_EQ(talk(), nullptr);
    EXPECT_EQ(gameData()->getFindEnemyInfo()->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_Tutorial5);
    qvtest::post(qvprogress::kOnCombatSceneOpen);
    EXPECT_EQ(step->_getSubStep(), 2);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(talk()->getType(), QvITutorialStep::Hand);
    // A deployment closes the hand at once; back in the base the step is done.
    qvtest::post(qvprogress::kOnTutorDlg_Clicked);
    EXPECT_EQ(talk(), nullptr);
    // Closing the hand is not the end of the step. It still waits for the main scene, so the
    // tutorial does not move on in the middle of the battle.
    EXPECT_EQ(ends(), 0);
    qvtest::post(qvprogress::kOnMainSceneOpne);
    EXPECT_EQ(ends(), 1);
    // The search scene is not entered here.
    eng::Director::get()->replaceScene(eng::Scene::create());
}

TEST_F(LaterStepTest, TheBattlesEndMovesTheTutorialOnWithTheSpentArmy) {
    // The account stores 4 as the last step done, so the controller starts with step 5, and the
    // request below reports 5.
    useAccount(R"({"user":{"tutorial":4,"nick":""},"building":[)" + kHallCamp + "]}");
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    tutorial->start();
    ASSERT_NE(dynamic_cast<QvTutorialStep5*>(tutorial->getCurStep()), nullptr);
    qvtest::post(qvprogress::kOnChangeTutorialStepEX, MSG_onChangeTutorialStepEX::create("(1,20)"));
    // Between the report and the server's answer there is no current step. The answer has been
    // handled by the time sent() returns, and step 6 is current after it.
    EXPECT_EQ(tutorial->getCurStep(), nullptr);
    std::vector<std::string> steps;
    for (const std::string& line : sent()) {
        // A prefix test: rfind from position 0 can match just at the start of the line. It keeps
        // other requests out of the comparison. The army "(1,20)" appears URL-encoded as
        // %281%2C20%29.
        if (line.rfind("tutorial_step_up.php", 0) == 0) steps.push_back(line);
    }
    EXPECT_EQ(steps, std::vector<std::string>{"tutorial_step_up.php session=S1&step=5&expend_army=%281%2C20%29"});
    EXPECT_NE(dynamic_cast<QvTutorialStep6*>(tutorial->getCurStep()), nullptr);
}

// ---- town hall

TEST_F(LaterStepTest, TownHallWaitsForTheMainSceneAndIsDoneAtOnceAboveLevelOne) {
    // A level 2 hall needs no upgrade, so the step goes to 7 at once. It still may not end before
    // the main scene is open, which is why the end is checked on both sides of that message.
    base(building(1, 10, 2) + "," + building(3, 70));
    QvTutorialStep6* step = begin<QvTutorialStep6>();
    EXPECT_EQ(step->_getSubStep(), 7);
    EXPECT_FALSE(step->_isStarted());
    EXPECT_EQ(ends(), 0);
    qvtest::post(qvprogress::kOnMainSceneOpne);
    EXPECT_EQ(ends(), 1);
}

TEST_F(LaterStepTest, TownHallMadeCurrentInABattleStartsFromTheOwnBase) {
    base(building(1, 10, 5) + "," + building(3, 70));  // the battle's target
    QvTutorialStep6* step = begin<QvTutorialStep6>();
    base(kHallCamp);  // home again
    // The hall has to be judged again when the main scene opens. A verdict kept from the target's
    // level 5 hall would end the step, although the player's own hall is still at level 1.
    qvtest::post(qvprogress::kOnMainSceneOpne);
    EXPECT_EQ(step->_getSubStep(), 0);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(ends(), 0);
}

TEST_F(LaterStepTest, TownHallUpgradeArrowsFollowTheMenuTheInfoDialogAndACancel) {
    base(kHallCamp);
    Open<QvTutorialStep6>* step = begin<QvTutorialStep6>();
    EXPECT_EQ(talk(), nullptr);
    qvtest::post(qvprogress::kOnMainSceneOpne);
    ASSERT_NE(talk(), nullptr);
    qvtest::post(qvprogress::kOnMainSceneOpne);  // once only
    tapTalk();
    EXPECT_EQ(step->_getSubStep(), 1);
    // A second tap while the box is leaving must not skip anything; sub-step 2 comes when the box
    // has gone.
    tapTalk();
    EXPECT_EQ(step->_getSubStep(), 1);
    frames(1.0f);
    EXPECT_EQ(step->_getSubStep(), 2);
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::TownHall);
    qvtest::post(qvprogress::kOnSelectBuilding, bidPayload<MSG_onSelectBuilding>(1));
    EXPECT_EQ(step->_getSubStep(), 3);
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::None);
    // The upgrade button's arrow waits for the menu.
    step->_setUpgradeArrow(QvTutorialStep6::UpgradeButton);
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::None);
    qvtest::post(qvprogress::kOnShowBottomMenu);
    step->_setUpgradeArrow(QvTutorialStep6::UpgradeButton);
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::UpgradeButton);
    // The info dialog in upgrade mode keeps the arrow.
    QvDCInfoBuilding* info = QvUIManager::createDialog<QvDCInfoBuilding>(QvDCInfoBuilding::kLayoutFile, "");
    ASSERT_NE(info, nullptr);
    info->setUpgradeMode(true);
    qvtest::post(qvprogress::kOnOpenInfoBuildingDlg);
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::InfoUpgradeButton);
    // Selecting the camp behind the open dialog must not move the arrow. Closing the dialog
    // without an upgrade sends it back to the town hall.
    qvtest::post(qvprogress::kOnSelectBuilding, bidPayload<MSG_onSelectBuilding>(3));
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::InfoUpgradeButton);
    qvtest::post(qvprogress::kOnCloseInfoBuildingDlg);
    EXPECT_EQ(step->_getUpgradeArrow(), QvTutorialStep6::TownHall);
    // The upgrade runs, then is cancelled.
    base(building(1, 10, 2, true) + "," + building(3, 70));
    // The same message is posted three times here, and the hall's state tells the cases apart:
    // level 1 with a start time is running and gives 5, level 1 without one is cancelled and gives
    // 2, level 2 without one is finished and gives 6.
    qvtest::post(qvprogress::kOnChange_Building_UpgradeStartTime,
                 bidPayload<MSG_onChange_Building_UpgradeStartTime>(1));
    EXPECT_EQ(step->_getSubStep(), 5);
    base(kHallCamp);
    qvtest::post(qvprogress::kOnChange_Building_UpgradeStartTime,
                 bidPayload<MSG_onChange_Building_UpgradeStartTime>(1));
    EXPECT_EQ(step->_getSubStep(), 2);
    // Finished: the last talk, whose exit ends the step.
    base(building(1, 10, 2) + "," + building(3, 70));
    qvtest::post(qvprogress::kOnChange_Building_UpgradeStartTime,
                 bidPayload<MSG_onChange_Building_UpgradeStartTime>(1));
    EXPECT_EQ(step->_getSubStep(), 6);
    tapTalk();
    EXPECT_EQ(ends(), 0);
    frames(1.0f);
    EXPECT_EQ(ends(), 1);
}

// ---- single talk

TEST_F(LaterStepTest, TheSingleTalkEndsWhenItsBoxHasLeft) {
    base(kHallCamp);
    QvTutorialStep7* step = begin<QvTutorialStep7>();
    ASSERT_NE(talk(), nullptr);
    tapTalk();
    // The tap changes the sub-step at once, but the end is held back until the box has left, so
    // the next step's talk does not overlap this one.
    EXPECT_EQ(step->_getSubStep(), 1);
    EXPECT_EQ(ends(), 0);
    frames(1.0f);
    EXPECT_EQ(ends(), 1);
    EXPECT_EQ(talk(), nullptr);
}

// ---- campaign

TEST_F(LaterStepTest, CampaignArrowLeadsFromTheBattleButtonToTheFirstStageAndBack) {
    base(kHallCamp);
    QvHUD* hud = showHUD();
    ASSERT_NE(hud, nullptr);
    // Hidden by hand, so the check at sub-step 2 shows that the step itself makes the button
    // visible.
    hud->getMember("btnBattle")->setVisible(false);
    QvTutorialStep8* step = begin<QvTutorialStep8>();
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(talk()->getType(), QvITutorialStep::Invador);
    tapTalk();
    EXPECT_EQ(talk()->getType(), QvITutorialStep::Lady2);
    tapTalk();
    ASSERT_EQ(step->_getSubStep(), 2);
    EXPECT_TRUE(hud->getMember("btnBattle")->isVisible());
    ASSERT_NE(step->_getArrow(), nullptr);
    // Kept for comparison: the test knows the arrow's targets by its position changing, not by
    // fixed coordinates.
    const eng::Point atBattle = step->_getArrow()->getPosition();
    EXPECT_EQ(step->_getArrow()->getRotation(), 0.0f);

    QvDCCombat* combat = QvUIManager::createDialog<QvDCCombat>(QvDCCombat::kLayoutFile, "");
    ASSERT_NE(combat, nullptr);
    frames(0.1f);
    EXPECT_NE(step->_getArrow()->getPosition(), atBattle);
    const eng::Point atSinglePlay = step->_getArrow()->getPosition();
    QvDCSinglePlay* campaign = QvUIManager::createDialog<QvDCSinglePlay>(QvDCSinglePlay::kLayoutFile, "");
    ASSERT_NE(campaign, nullptr);
    frames(0.1f);
    ASSERT_NE(campaign->getFirstSinglePlaySlot(), nullptr);
    // The quarter turn marks the arrow at the first stage; at the battle and single play buttons
    // it stands at 0.
    EXPECT_EQ(step->_getArrow()->getRotation(), 90.0f);
    campaign->getDialog()->close();
    // Gives the closed dialog time to leave. The combat dialog is still open below, so the arrow
    // must return to the single play button and not all the way to the battle button.
    frames(1.0f);
    EXPECT_EQ(step->_getArrow()->getRotation(), 0.0f);
    EXPECT_EQ(step->_getArrow()->getPosition(), atSinglePlay);
    EXPECT_EQ(ends(), 0);
    qvtest::post(qvprogress::kOnClickSinglePlay);
    EXPECT_EQ(ends(), 1);
}

TEST_F(LaterStepTest, ChoosingAStageEndsTheCampaignAtAnySubStep) {
    base(kHallCamp);
    QvTutorialStep8* step = begin<QvTutorialStep8>();
    EXPECT_EQ(step->_getSubStep(), 0);
    // Sent while the first talk is still up. The step jumps from 0 to 3 and ends, so a player who
    // finds the stage alone is not held back by the talks.
    qvtest::post(qvprogress::kOnClickSinglePlay);
    EXPECT_EQ(step->_getSubStep(), 3);
    EXPECT_EQ(ends(), 1);
}

// ---- nickname

TEST_F(LaterStepTest, ANickAlreadySetEndsTheLastStepOnceTheBaseIsOpen) {
    base(kHallCamp, "[]", "Bo");
    QvTutorialStep9* step = begin<QvTutorialStep9>();
    EXPECT_EQ(step->_getSubStep(), 3);
    EXPECT_EQ(ends(), 0);
    qvtest::post(qvprogress::kOnMainSceneOpne);
    EXPECT_EQ(ends(), 1);
    // The nick is already known, so the step must end without sending a name to the server.
    EXPECT_TRUE(sent().empty());
}

// Made current in the base by the chosen stage, the talks went with the
// base into the battle: back home they are shown again, in the new scene.
TEST_F(LaterStepTest, NicknameTalksLeftWithTheBaseAreShownAgainWhenTheBaseReopens) {
    base(kHallCamp);
    QvTutorialStep9* step = begin<QvTutorialStep9>();
    qvtest::post(qvprogress::kOnMainSceneOpne);
    ASSERT_NE(talk(), nullptr);
    // Plays the same trip for both talks. The tap at the end of the loop moves the step on, so the
    // second round starts at 1 and the dialog check after the loop finds 2.
    for (int subStep : {0, 1}) {
        SCOPED_TRACE(subStep);
        ASSERT_EQ(step->_getSubStep(), subStep);
        eng::Director::get()->replaceScene(eng::Scene::create());  // the battle
        // This frame lets the battle scene take over and the old base go, taking the talk with it.
        // Without it the second replacement would come before the first had taken effect.
        eng::Director::get()->mainLoop(0.0f);
        eng::Director::get()->replaceScene(eng::Scene::create());  // home again
        eng::Director::get()->mainLoop(0.0f);
        qvtest::post(qvprogress::kOnMainSceneOpne);
        ASSERT_NE(talk(), nullptr);
        // The parent must be the UI node of the new scene. A talk still hanging on the old one
        // would exist but not be seen. The order is the largest 32-bit int, so no sibling can be
        // placed above it.
        EXPECT_EQ(talk()->getParent(), QvUIManager::getUINode());
        EXPECT_EQ(talk()->getZOrder(), 2147483647);
        tapTalk();
    }
    EXPECT_EQ(step->_getSubStep(), 2);
    EXPECT_NE(step->_getNickNameDialog(), nullptr);
}

TEST_F(LaterStepTest, TheNicknameIsSentWithTheConfirmOffAndRefusalsKeepTheDialog) {
    base(kHallCamp);
    QvTutorialStep9* step = begin<QvTutorialStep9>();
    qvtest::post(qvprogress::kOnMainSceneOpne);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(talk()->getZOrder(), 2147483647);
    tapTalk();
    tapTalk();
    ASSERT_EQ(step->_getSubStep(), 2);
    QvDCNickName* dialog = step->_getNickNameDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getConfirmButton(), nullptr);
    auto* errors = QvSharedInstanceManager::sharedInstance()->commonPacketController;
    // The first answer has its error as text instead of a number, the second has no user and the
    // third has a user that is not an object; none of them counts as a handled error. The -111 row
    // comes last because handled errors are read from the end of the list, where it would still be
    // found by later rows.
    struct Case {
        const char* answer;
        bool enabled;
        int error;
    } cases[] = {
        // Answers that cannot be used: the dialog takes a new try.
        {R"({"error":"0","user":{"nick":"Bo"}})", true, 0},
        {R"({"error":0})", true, 0},
        {R"({"error":0,"user":"Bo"})", true, 0},
        {R"({"error":-111})", true, -111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialog->setEnabled(true);
        script("set_nickname.php", c.answer);
        qvtest::post(qvprogress::kOnClickNickNameConfirm, MSG_onClickNickNameConfirm::create("B"));
        // The button is off while the request is under way, which prevents a second send. sent()
        // also lets the answer arrive, so the button must be read once before and once after it.
        EXPECT_FALSE(dialog->getConfirmButton()->isEnabled());
        EXPECT_EQ(sent(), std::vector<std::string>{"set_nickname.php session=S1&nick=B"});
        EXPECT_EQ(dialog->getConfirmButton()->isEnabled(), c.enabled);
        EXPECT_EQ(step->_getNickNameDialog(), dialog);
        EXPECT_EQ(errors->getHandledErrors().empty() ? 0 : errors->getHandledErrors().back(), c.error);
        EXPECT_EQ(gameData()->getNick(), "");
    }
    // The server's own refusal of a reserved name, then its acceptance.
    restartRecord();  // the scripted answers gone
    qvtest::post(qvprogress::kOnClickNickNameConfirm, MSG_onClickNickNameConfirm::create("Admin"));
    settle();
    // A refused name is reported but does not end the step, and the next name is sent from the
    // same step without the talks being shown again.
    EXPECT_EQ(errors->getHandledErrors().back(), -120);
    EXPECT_EQ(ends(), 0);
    qvtest::post(qvprogress::kOnClickNickNameConfirm, MSG_onClickNickNameConfirm::create("Bo"));
    settle();
    EXPECT_EQ(gameData()->getNick(), "Bo");
    EXPECT_EQ(ends(), 1);
    EXPECT_EQ(step->_getNickNameDialog(), nullptr);
}

TEST_F(LaterStepTest, ErrorSixtyFourEndsTheNicknameStepLikeAnAcceptedName) {
    base(kHallCamp);
    Open<QvTutorialStep9>* step = begin<QvTutorialStep9>();
    qvtest::post(qvprogress::kOnMainSceneOpne);
    // Jumps past both talks straight to the dialog. The main scene message has to come first, as
    // the step shows nothing before it.
    step->_setSubStep(2);
    ASSERT_NE(step->_getNickNameDialog(), nullptr);
    QvDialog* frame = step->_getNickNameDialog()->getDialog();
    ASSERT_NE(frame, nullptr);
    script("set_nickname.php", R"({"error":-64})");
    qvtest::post(qvprogress::kOnClickNickNameConfirm, MSG_onClickNickNameConfirm::create("Bo"));
    settle();
    EXPECT_EQ(ends(), 1);
    EXPECT_EQ(step->_getNickNameDialog(), nullptr);
    // The step ends, yet the error still goes through the common handler, so ending on -64 must
    // not hide it from there.
    EXPECT_EQ(QvSharedInstanceManager::sharedInstance()->commonPacketController->getHandledErrors().back(), -64);
}

}  // namespace

// The tutor talk box and the step base on a running scene with the packaged
// layouts and tables: taps, the OK button, the exit, troop deployments; sub-step
// changes, the end check, talk boxes, the arrow and the utilities' missing nodes.

#include "progress/tutorial/QvITutorialStep.h"
#include "progress/tutorial/QvTutorialDialog.h"

#include "base/shop/QvDCShop.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void post(const char* name) { eng::NotificationCenter::get()->postNotification(name); }

// A step that logs its sub-step hooks and lets the tests call the base.
class LoggingStep : public QvITutorialStep {
public:
    // The end value given to the base: sub-steps run from 0 to 4, and reaching 5 finishes the
    // step.
    static constexpr int kEnd = 5;
    static LoggingStep* create() { return eng::createObject<LoggingStep>(); }
    LoggingStep() : QvITutorialStep(kEnd) {}
    ~LoggingStep() override = default;
    bool init() { return true; }

    using QvITutorialStep::_closeTutorDlg;
    using QvITutorialStep::_doTalk;
    using QvITutorialStep::_getButtonWorldPosForBottomMenu;
    using QvITutorialStep::_getBuyConfirmButton;
    using QvITutorialStep::_makeArrow;
    using QvITutorialStep::_openTutorDlg;
    using QvITutorialStep::_setArrow;
    using QvITutorialStep::_setCameraFollowNode;
    using QvITutorialStep::_setShopArrow;
    using QvITutorialStep::_setSubStep;
    using QvITutorialStep::_setTouchEnable;
    using QvITutorialStep::_setUINodeArrow;
    using QvITutorialStep::_transitionTutorDlg;

    std::vector<std::string> log;

protected:
    // Each hook logs the number current when it runs. Going from 0 to 2 gives "post 0" and then
    // "update 2", so the number changes between the two calls.
    void _postUpdate() override { log.push_back("post " + std::to_string(_getSubStep())); }
    void _update() override { log.push_back("update " + std::to_string(_getSubStep())); }
};

class TutorialUITest : public qvtest::UITest {
protected:
    void SetUp() override {
        qvtest::UITest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        // The packaged tables supply the talk texts and the talk sound, so they are loaded before
        // a box opens.
        std::ifstream file(QV_ASSETS_DIR "/Table.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(table()->loadFromJSONText(text.str()));
        for (const char* name : {qvprogress::kOnTutorDlg_Clicked, qvprogress::kOnTutorDlg_OutroEnd,
                                 qvprogress::kOnTutorDlg_TalkEnd, qvprogress::kOnChange_TutorialStep}) {
            // The four names share one list in the order they are posted, so a test can check
            // counts and order alike. name is captured by value, because the loop variable is gone
            // when the handler runs.
            eng::NotificationCenter::get()->addObserver(&_listener, name,
                                                        [this, name](eng::Object*) { heard.push_back(name); });
        }
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        qvtest::UITest::TearDown();
    }
    int count(const std::string& name) const { return static_cast<int>(std::count(heard.begin(), heard.end(), name)); }
    static void tap() {
        touches()->touchBegan(1, 640, 400);
        touches()->touchEnded(1, 640, 400);
    }
    static std::vector<std::string> music() {
        std::vector<std::string> found;
        for (const std::string& call : eng::SimpleAudioEngine::get()->getCallLog()) {
            // Goes by the part that music calls share, so the box's own talk sound does not
            // disturb a comparison of the music.
            if (call.find("BackgroundMusic") != std::string::npos) found.push_back(call);
        }
        return found;
    }
    QvTutorialDialog* openBox(const char* layout = "UI/QvTutorLady1.ccbi") {
        QvTutorialDialog* box = QvUILoader::loadTutorialDialog(layout);
        // ASSERT_NE returns without a value, which a helper with a result cannot do. So this one
        // records the failure and returns null, and the callers assert on the box.
        EXPECT_NE(box, nullptr);
        if (box != nullptr) {
            QvUIManager::getUINode()->addChild(box, 1);
            box->intro();
        }
        return box;
    }

    std::vector<std::string> heard;

private:
    eng::Object _listener;
};

// Takes every touch it is offered, below the talk box.
class Underneath : public eng::Layer {
public:
    ENG_CREATE_FUNC(Underneath)
    bool touchBegan(eng::Touch*, eng::Event*) override {
        ++touched;
        return true;
    }
    int touched = 0;
};

TEST_F(TutorialUITest, TapsCountOnceTheTalkHasEndedAndWithoutInputPassBelow) {
    Underneath* below = Underneath::create();
    below->setTouchMode(eng::Layer::kTouchesOneByOne);
    // A higher number means a later turn, so this layer gets just what the box does not claim.
    below->setTouchPriority(100);
    below->setTouchEnabled(true);
    scene->addChild(below);
    QvTutorialDialog* box = openBox();
    ASSERT_NE(box, nullptr);
    step(0.0f);
    // Mid-talk the box claims the tap, so the layer below sees nothing, yet it posts no click.
    tap();
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_Clicked), 0);
    EXPECT_EQ(below->touched, 0);
    step(0.1f, 11);  // "intro", then the chained "talk"
    EXPECT_TRUE(box->getTalkCompleted());
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_TalkEnd), 1);
    tap();
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_Clicked), 1);
    EXPECT_EQ(below->touched, 0);
    // Without input the box refuses the touch: the click count stays at 1 and the layer below gets
    // its first.
    box->setInput(false);
    tap();
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_Clicked), 1);
    EXPECT_EQ(below->touched, 1);
}

TEST_F(TutorialUITest, TheButtonAskedForMidTalkShowsAtItsEndAndTheExitHidesIt) {
    QvTutorialDialog* box = openBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getOKButton(), nullptr);
    ASSERT_NE(box->getTalkLabel(), nullptr);
    EXPECT_EQ(box->getTalkLabel()->getXAdvanceOffset(), -8);
    step(0.1f, 3);
    // Asked for after 0.3 seconds, mid-talk: the wish is stored and takes effect when the talk
    // ends within the next 0.8.
    box->setBtnVisible(true);
    EXPECT_FALSE(box->getOKButton()->isVisible());
    step(0.1f, 8);
    EXPECT_TRUE(box->getOKButton()->isVisible());
    // The shown button takes its own touches: the box claims everything else.
    heard.clear();
    // The box serves as the observer key, so this handler can be removed apart from those of
    // _listener. A click on the box itself would be logged by _listener too, so a list with just
    // "button" proves that the box let the touch go.
    eng::NotificationCenter::get()->addObserver(box, qvprogress::kOnTutorDlg_BtnClicked,
                                                [this](eng::Object*) { heard.push_back("button"); });
    const eng::Size& size = box->getOKButton()->getContentSize();
    // Half the content size is the centre in the button's own space; it is turned into world and
    // then view coordinates, which the touch calls take.
    const eng::Point centre = box->getOKButton()->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
    const eng::Point onButton = view(centre.x, centre.y);
    touches()->touchBegan(1, onButton.x, onButton.y);
    touches()->touchEnded(1, onButton.x, onButton.y);
    EXPECT_EQ(heard, std::vector<std::string>{"button"});
    eng::NotificationCenter::get()->removeAllObservers(box);
    box->setTalk("again", true);  // a new talk hides nothing, the button stays asked for
    EXPECT_FALSE(box->getTalkCompleted());
    box->outro();
    EXPECT_FALSE(box->getOKButton()->isVisible());
}

TEST_F(TutorialUITest, ASecondExitPostsNoSecondEnd) {
    QvTutorialDialog* box = openBox();
    ASSERT_NE(box, nullptr);
    step(0.1f, 11);
    box->outro();
    // Ignored, as the box is already closing. The third call comes after the exit has ended and is
    // ignored too, because only a reopening clears that state.
    box->outro();
    step(0.1f, 5);
    box->outro();
    step(0.1f, 5);
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_OutroEnd), 1);
    // A talk while closing reopens the box.
    box->setTalk("back", false);
    EXPECT_FALSE(box->isClosing());
}

TEST_F(TutorialUITest, EveryDeploymentClicksWhileTheBoxClosesOnThem) {
    QvTutorialDialog* box = openBox("UI/QvTutorHand.ccbi");
    ASSERT_NE(box, nullptr);
    box->setCloseOnTroopDeployed(true);
    // The repeated switch must not add a second observer: two deployments give 2 clicks, not 4. No
    // frame has run, so the talk has not ended, and the deployments count all the same.
    box->setCloseOnTroopDeployed(true);
    post(qvprogress::kOnDeployArmy);
    post(qvprogress::kOnDeployArmy);
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_Clicked), 2);
    box->setCloseOnTroopDeployed(false);
    post(qvprogress::kOnDeployArmy);
    EXPECT_EQ(count(qvprogress::kOnTutorDlg_Clicked), 2);
}

class TutorialStepTest : public TutorialUITest {
protected:
    void SetUp() override {
        TutorialUITest::SetUp();
        stepObject = LoggingStep::create();
        // Holds the step through the frames a test runs; TearDown() gives this reference back only
        // after finish(), which needs the step alive.
        stepObject->retain();
    }
    void TearDown() override {
        stepObject->finish();
        stepObject->release();
        TutorialUITest::TearDown();
    }
    LoggingStep* stepObject = nullptr;
};

TEST_F(TutorialStepTest, ASubStepChangeRunsTheOldOnesPostUpdateThenTheNewOnesUpdate) {
    stepObject->start();
    // 0 is already the current sub-step, so neither hook runs.
    stepObject->_setSubStep(0);
    EXPECT_TRUE(stepObject->log.empty());
    // The jump over 1 runs no hook for it; just the sub-step left and the one entered are told.
    stepObject->_setSubStep(2);
    EXPECT_EQ(stepObject->log, (std::vector<std::string>{"post 0", "update 2"}));
}

TEST_F(TutorialStepTest, ClosingWithoutABoxEndsTheStepOnlyAtItsLastSubStep) {
    stepObject->start();
    // kEnd - 2 is 3, one short of the last sub-step: closing with no box open posts nothing and
    // stays at 3.
    stepObject->_setSubStep(LoggingStep::kEnd - 2);
    stepObject->_closeTutorDlg(false);
    EXPECT_EQ(count(qvprogress::kOnChange_TutorialStep), 0);
    EXPECT_EQ(stepObject->_getSubStep(), LoggingStep::kEnd - 2);
    // From 4, the last sub-step, closing moves on to 5 and posts the step's end once. The log is
    // cleared after the change to 4, which it recorded; it then stays empty, so reaching the end
    // runs neither hook.
    stepObject->_setSubStep(LoggingStep::kEnd - 1);
    stepObject->log.clear();
    stepObject->_closeTutorDlg(false);
    EXPECT_EQ(count(qvprogress::kOnChange_TutorialStep), 1);
    EXPECT_EQ(stepObject->_getSubStep(), LoggingStep::kEnd);
    EXPECT_TRUE(stepObject->log.empty());
}

TEST_F(TutorialStepTest, OfTwoTransitionsBeforeTheExitEndsOnlyTheSecondShows) {
    stepObject->start();
    stepObject->_doTalk(QvITutorialStep::Lady1, "Tuto_Talk_01", true, false, true, false);
    step(0.1f, 11);
    stepObject->_transitionTutorDlg(QvITutorialStep::Invador, "first", true, false, true);
    // The Lady1 box is still playing its exit, so this request replaces the waiting Invador one.
    // Lady1 stays the current box until that exit has ended.
    stepObject->_transitionTutorDlg(QvITutorialStep::Lady2, "second", false, true, false);
    EXPECT_EQ(stepObject->_getCurrentTutorDlg()->getType(), QvITutorialStep::Lady1);
    step(0.1f, 5);
    QvTutorialDialog* box = stepObject->_getCurrentTutorDlg();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), QvITutorialStep::Lady2);
    EXPECT_EQ(box->getTalkLabel()->getString(), "second");
    EXPECT_FALSE(box->getInput());
    EXPECT_FALSE(box->getBG()->isVisible());
    EXPECT_EQ(stepObject->_getPendingTutorDlg(), QvITutorialStep::None);
    EXPECT_EQ(count(qvprogress::kOnChange_TutorialStep), 0);
    // Back to the closing box's own kind: that box takes the talk, the one waiting is dropped.
    step(0.1f, 11);
    // This closes Lady2 with Lady1 waiting. Asking for Lady2 again cancels the wait and reopens
    // the same box, which is therefore still current, showing "stay", after its talk.
    stepObject->_transitionTutorDlg(QvITutorialStep::Lady1, "away", true, false, true);
    stepObject->_transitionTutorDlg(QvITutorialStep::Lady2, "stay", true, false, true);
    EXPECT_EQ(stepObject->_getPendingTutorDlg(), QvITutorialStep::None);
    EXPECT_FALSE(box->isClosing());
    step(0.1f, 11);
    EXPECT_EQ(stepObject->_getCurrentTutorDlg(), box);
    EXPECT_EQ(box->getTalkLabel()->getString(), "stay");
    // The same kind keeps the box and restarts its talk.
    step(0.1f, 11);
    // The open box already has the wanted kind, so nothing closes: its text changes and its talk
    // counts as unfinished until the new one ends.
    stepObject->_transitionTutorDlg(QvITutorialStep::Lady2, "third", true, false, true);
    EXPECT_EQ(stepObject->_getCurrentTutorDlg(), box);
    EXPECT_FALSE(box->getTalkCompleted());
    EXPECT_EQ(box->getTalkLabel()->getString(), "third");
}

TEST_F(TutorialStepTest, TheHandReplacesATalkAtOnceBehindTheHUDAndKeepsTheMusic) {
    stepObject->start();
    stepObject->_doTalk(QvITutorialStep::Lady1, "Tuto_Talk_01", true, false, true, false);
    // Held here because the hand replaces this box at once; without the reference, reading its
    // parent afterwards could touch a freed object.
    eng::RefPtr<QvTutorialDialog> lady(stepObject->_getCurrentTutorDlg());
    ASSERT_NE(lady.get(), nullptr);
    EXPECT_EQ(lady->getZOrder(), 1);
    EXPECT_EQ(music(), std::vector<std::string>{"playBackgroundMusic(Sound/bgm_talk_peace.mp3, true)"});
    bool isNew = false;
    QvTutorialDialog* hand = stepObject->_openTutorDlg(QvITutorialStep::Hand, false, isNew);
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(lady->getParent(), nullptr);
    EXPECT_EQ(hand->getZOrder(), -1);
    // The hand counts as talked out as soon as it opens, so a tap on it is posted without waiting
    // for a "talk" sequence.
    EXPECT_TRUE(hand->getTalkCompleted());
    EXPECT_TRUE(hand->getCloseOnTroopDeployed());
    // Still the one call made for the talk: the hand neither stops nor changes the music.
    EXPECT_EQ(music().size(), 1u);
    // Asking for the kind already open returns the same box and sets isNew to false. The 7 further
    // down is no known kind and gives null.
    EXPECT_EQ(stepObject->_openTutorDlg(QvITutorialStep::Hand, true, isNew), hand);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(stepObject->_openTutorDlg(7, false, isNew), nullptr);
}

TEST_F(TutorialStepTest, ATopMostTalkTakesEveryTouchFirst) {
    stepObject->start();
    stepObject->_doTalk(QvITutorialStep::Invador, "Tuto_Talk_07", true, false, true, true);
    QvTutorialDialog* box = stepObject->_getCurrentTutorDlg();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), 2147483647);
    // The lowest int, so the box is served ahead of higher numbers. It is written as a subtraction
    // because 2147483648 does not fit an int.
    EXPECT_EQ(box->getTouchPriority(), -2147483647 - 1);
    EXPECT_EQ(box->getTalkLabel()->getString(), QvTableUtil::getString("Tuto_Talk_07"));
}

TEST_F(TutorialStepTest, TheArrowTurnsByItsDirectionAndHidesWhileTheOptionsAreOpen) {
    stepObject->start();
    eng::Node* target = eng::Node::create();
    target->setContentSize(eng::Size(100, 40));
    QvUIManager::getUINode()->addChild(target);
    stepObject->_setArrow(true, target, true, QvITutorialStep::Left, 0.5f, false, eng::Point(0, 0));
    eng::Layer* arrow = stepObject->_getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), target);
    EXPECT_EQ(arrow->getRotation(), 275.0f);
    // Left is the middle of the target's left edge: (0, 40 / 2) for a size of 100 by 40. Top, used
    // further down for the shop arrow, gives x = 100 / 2 = 50.
    EXPECT_EQ(arrow->getPosition(), eng::Point(0, 20));
    EXPECT_EQ(arrow->getZOrder(), 2147483647);
    // The step remembers that the options are open and does not just hide the present arrow. The
    // closing notification at the end shows whichever arrow exists by then, here a different one.
    post(qvprogress::kOnDCOptionOpend);
    EXPECT_FALSE(arrow->isVisible());
    // Moved, or made anew, while the options are open: still hidden.
    stepObject->_setShopArrow(true, target, QvITutorialStep::Top, 0.5f);
    EXPECT_FALSE(stepObject->_getArrow()->isVisible());
    EXPECT_EQ(stepObject->_getArrow()->getPosition(), eng::Point(50, 20));
    stepObject->_makeArrow(false);
    EXPECT_EQ(stepObject->_getArrow(), nullptr);
    stepObject->_setUINodeArrow(true, eng::Point(300, 200), QvITutorialStep::Right);
    ASSERT_NE(stepObject->_getArrow(), nullptr);
    EXPECT_FALSE(stepObject->_getArrow()->isVisible());
    EXPECT_EQ(stepObject->_getArrow()->getRotation(), 90.0f);
    post(qvprogress::kOnDCOptionClosed);
    EXPECT_TRUE(stepObject->_getArrow()->isVisible());
}

TEST_F(TutorialStepTest, UtilitiesWithoutTheirNodesDoNothing) {
    stepObject->start();
    // No HUD has been shown on this scene, so the lookups find nothing and have to say so with
    // null or (0, 0).
    EXPECT_EQ(QvITutorialStep::_getHUD(), nullptr);
    EXPECT_EQ(QvITutorialStep::_getBottomMenu(), nullptr);
    EXPECT_EQ(QvITutorialStep::_getDC<QvDCShop>(), nullptr);
    EXPECT_EQ(LoggingStep::_getBuyConfirmButton(), nullptr);
    EXPECT_EQ(QvITutorialStep::_getBuilding(EBuildingType::CANNON), nullptr);
    EXPECT_EQ(LoggingStep::_getButtonWorldPosForBottomMenu(nullptr, nullptr), eng::Point(0, 0));
    // These calls return nothing to compare; the check is that they get through without their
    // nodes.
    LoggingStep::_setTouchEnable(false);
    LoggingStep::_setCameraFollowNode(nullptr);
    stepObject->_setArrow(true, nullptr, false, QvITutorialStep::Top, 1.0f, false, eng::Point(0, 0));
    // The arrow is made even without a target, but hangs on no parent.
    EXPECT_EQ(stepObject->_getArrow()->getParent(), nullptr);
    // 9 is no known direction, so the position falls back to the origin and the rotation to 0.
    EXPECT_EQ(QvITutorialStep::arrowPosition(9, eng::Size(10, 10), true), eng::Point(0, 0));
    EXPECT_EQ(QvITutorialStep::arrowRotation(9), 0.0f);
}

}  // namespace

// The dialog frame: layout around the contents, touch priorities, handlers,
// the back key and closing.

#include "ui/dialogs/QvDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/EngControl.h"
#include "scenes/flow/QvSceneManager.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvBlockInputLayer.h"
#include "ui/widgets/QvButton.h"

namespace {

using qvtest::FixedContents;
using qvtest::HandlerLog;

// The raw frame pointers in these tests own nothing. Once a frame has been closed, its pointer may
// be read only until the next step(), which drains the autorelease pool. A test that needs the
// frame for longer holds an eng::RefPtr.
class QvDialogTest : public qvtest::DialogTest {
protected:
    // A frame from the packaged layout, with contents of the size (none for
    // a zero size), on the UI root.
    QvDialog* openFrame(const eng::Size& contentsSize, bool onScreen = true) {
        QvDialog* frame = QvUILoader::load<QvDialog>(QvDialog::kLayoutFile);
        // A fatal ASSERT cannot be used in a function that returns a value, so the helper records
        // the failure and returns null. Callers that must stop there assert on the result
        // themselves.
        EXPECT_NE(frame, nullptr);
        if (frame == nullptr) return nullptr;
        if (contentsSize.width > 0) {
            frame->setDialogContents(FixedContents::create(contentsSize));
        }
        // With onScreen false the frame has no parent yet, so the caller can still add to its
        // contents and must put it on the UI root itself.
        if (onScreen) {
            QvUIManager::getUINode()->addChild(frame, QvUIManager::kZOrderDialog);
        }
        return frame;
    }
    static bool isOnScreen(QvDialog* frame) { return frame->getParent() != nullptr; }
};

// The background is the contents plus 98 in width and 105 in height, and a shown button adds one
// row of 60: 200 + 105 + 60 = 365. Without contents the frame is sized as if they were 400 x 300,
// which gives 498 x 405.
TEST_F(QvDialogTest, LaysItselfOutAroundItsContents) {
    struct Case {
        const char* name;
        eng::Size contents;  // 0 wide: no contents
        bool ok, cancel;
        eng::Size bg;
        eng::Point okAt, cancelAt;  // checked when shown
    };
    // The packaged frame: background centred at (0, 0), buttons 160 x 60.
    const Case cases[] = {
        {"both", {300, 200}, true, true, {398, 365}, {130, -132.5f}, {-130, -132.5f}},
        {"okOnly", {300, 200}, true, false, {398, 365}, {0, -132.5f}, {}},
        {"cancelOnly", {300, 200}, false, true, {398, 365}, {}, {0, -132.5f}},
        {"none", {300, 200}, false, false, {398, 305}, {}, {}},
        {"noContents", {0, 0}, false, false, {498, 405}, {}, {}},
    };
    for (const Case& c : cases) {
        QvDialog* frame = openFrame(c.contents);
        ASSERT_NE(frame, nullptr);
        frame->setOKButtonEnable(c.ok);
        frame->setCancelButtonEnable(c.cancel);
        EXPECT_EQ(frame->getBG()->getContentSize(), c.bg) << c.name;
        // The background is centred on the frame's origin, so half its height is its upper edge.
        // The title, close button and contents hang from that edge, while the button row sits 50
        // above the lower one: -182.5 + 50 = -132.5.
        const float top = c.bg.height / 2;
        EXPECT_EQ(frame->getCloseButton()->getPosition(), eng::Point(c.bg.width / 2 - 70, top - 50)) << c.name;
        EXPECT_FLOAT_EQ(frame->getTitleLabel()->getPositionY(), top - 30) << c.name;  // an empty title
        EXPECT_EQ(frame->getTitleLabel()->getXAdvanceOffset(), -8) << c.name;
        EXPECT_EQ(frame->getOKButton()->isVisible(), c.ok) << c.name;
        EXPECT_EQ(frame->getOKButton()->isTouchEnabled(), c.ok) << c.name;
        EXPECT_EQ(frame->getCancelButton()->isVisible(), c.cancel) << c.name;
        if (c.ok) {
            // Two buttons stand at x = 130 and -130, OK on the right. A single one moves to the
            // middle.
            EXPECT_EQ(frame->getOKButton()->getPosition(), c.okAt) << c.name;
        }
        if (c.cancel) {
            EXPECT_EQ(frame->getCancelButton()->getPosition(), c.cancelAt) << c.name;
        }
        if (QvDialogContents* contents = frame->getDialogContents()) {
            // With a button row the top is 182.5 and the contents sit at 182.5 - 85 - 100 = -2.5.
            // Without one the top is 152.5 and they sit at -32.5.
            EXPECT_EQ(contents->getPosition(), eng::Point(0, top - 85 - c.contents.height / 2)) << c.name;
            EXPECT_EQ(contents->getParent(), frame) << c.name;
            EXPECT_EQ(contents->getDialog(), frame) << c.name;
        }
        // Closing here leaves the next case an empty UI root.
        frame->close();
    }
}

// The counter in the contents shows whether a layout ran. Setting a flag to the value it already
// has must not cause one, and neither must the close button, which takes no part in the frame's
// size.
TEST_F(QvDialogTest, LaysOutOnlyWhenAButtonFlagChanges) {
    QvDialog* frame = openFrame({300, 200});
    auto* contents = static_cast<FixedContents*>(frame->getDialogContents());
    const int before = contents->asked;
    frame->setOKButtonEnable(true);
    frame->setOKButtonEnable(true);
    EXPECT_EQ(contents->asked, before + 1);
    frame->setCloseButtonEnable(false);
    EXPECT_EQ(contents->asked, before + 1);
    EXPECT_FALSE(frame->getCloseButton()->isVisible());
    EXPECT_FALSE(frame->getCloseButton()->isTouchEnabled());
}

TEST_F(QvDialogTest, FramesLackingMembersSkipWhatIsMissing) {
    // No Cancel button: OK keeps its layout place, the row still counts.
    QvDialog* noCancel = readLayout<QvDialog>(R"({"qvl": 1, "root": {"class": "QvDialog", "size": [0, 0],
        "children": [{"class": "Scale9Sprite", "member": "bg"},
                     {"class": "QvButton", "member": "btnOK", "size": [160, 60], "position": [5, 6]}]}})");
    // Both buttons get enabled below, although the layout has only OK. The background still grows
    // to 200 + 105 + 60 = 365, because the flags decide about the row and not the bound buttons.
    ASSERT_NE(noCancel, nullptr);
    noCancel->setDialogContents(FixedContents::create({300, 200}));
    noCancel->setOKButtonEnable(true);
    noCancel->setCancelButtonEnable(true);
    EXPECT_EQ(noCancel->getBG()->getContentSize(), eng::Size(398, 365));
    EXPECT_EQ(noCancel->getOKButton()->getPosition(), eng::Point(5, 6));
    noCancel->setTitleSID("TITLE");
    // There is no title label to measure, so the width is 0 even after a title has been set.
    EXPECT_EQ(noCancel->getTitleWidth(), 0.0f);

    // No background, no buttons: nothing to lay out, and nothing breaks.
    QvDialog* bare = readLayout<QvDialog>(R"({"qvl": 1, "root": {"class": "QvDialog"}})");
    ASSERT_NE(bare, nullptr);
    bare->setDialogContents(FixedContents::create({300, 200}));
    bare->setOKButtonEnable(true);
    bare->setCancelButtonEnable(true);
    bare->setCloseButtonEnable(false);
    EXPECT_EQ(bare->getBGBoundingBox().size, eng::Size());
    QvUIManager::getUINode()->addChild(bare, 2);
    // With no close button bound, the back key must still be able to close the frame.
    bare->onKeyBackClicked();
    EXPECT_EQ(bare->getParent(), nullptr);
}

TEST_F(QvDialogTest, ContentsOutlivingTheirFrameForgetIt) {
    eng::RefPtr<QvDialogContents> contents;
    {
        // The inner scope drops the test's own reference to the frame, while the outer RefPtr
        // keeps the contents alive beyond it. The contents' link to the frame therefore has to be
        // cleared by the time the frame is gone, or closeDialog() below would follow a dangling
        // pointer.
        eng::RefPtr<QvDialog> frame(openFrame({300, 200}));
        ASSERT_TRUE(frame);
        contents = frame->getDialogContents();
        ASSERT_EQ(contents->getDialog(), frame.get());
        frame->removeFromParent();
    }
    step(0.0f);  // the autorelease pool lets the frame go
    EXPECT_EQ(contents->getDialog(), nullptr);
    contents->closeDialog();  // nothing to close, and no freed frame is touched
}

// Every layer of the frame in walk order with its priority.
std::vector<int> priorities(eng::Node* node) {
    std::vector<int> out;
    if (auto* layer = dynamic_cast<eng::Layer*>(node)) out.push_back(layer->getTouchPriority());
    for (eng::Node* child : node->getChildren()) {
        for (int p : priorities(child)) out.push_back(p);
    }
    return out;
}

// A dialog's range is 4000 wide and counts downwards, so a newer dialog has lower numbers than an
// older one. The expected values need the shared counter to stand at -4000 when the test begins.
TEST_F(QvDialogTest, EachNewDialogTakesTheNextPriorityRange) {
    QvDialog* a = openFrame({300, 200});
    EXPECT_EQ(a->getTouchBasePriority(), -4000);
    // Frame, block layer, OK, Cancel, close, contents.
    EXPECT_EQ(priorities(a), (std::vector<int>{-4000, -4001, -4002, -4003, -4004, -4005}));
    QvDialog* b = openFrame({300, 200});
    EXPECT_EQ(b->getTouchBasePriority(), -8000);
    EXPECT_EQ(priorities(b).back(), -8005);
    EXPECT_EQ(QvDialog::ms_iNextTouchBasePriority, -12000);

    b->close();  // the newest gives its range back
    EXPECT_EQ(QvDialog::ms_iNextTouchBasePriority, -8000);
    QvDialog* c = openFrame({300, 200});
    EXPECT_EQ(c->getTouchBasePriority(), -8000);

    // Here a holds -4000 and c holds -8000. Moving the counter back for a would hand c's range out
    // a second time, so it stays at -12000 until c, the newest, closes.
    a->close();  // an older one leaves the counter alone
    EXPECT_EQ(QvDialog::ms_iNextTouchBasePriority, -12000);
    c->close();
    EXPECT_EQ(QvDialog::ms_iNextTouchBasePriority, -8000);
    EXPECT_EQ(openFrame({300, 200})->getTouchBasePriority(), -8000);
}

// The frame has -4000, its three plain layers -4001 to -4003 and the control -4004. The rows
// inside the scroll view follow with -4005 to -4007, and the scroll view itself comes last with
// -4008.
TEST_F(QvDialogTest, AScrollViewIsNumberedAfterItsSubtree) {
    QvDialog* frame = QvDialog::create();
    for (int i = 0; i < 3; ++i) frame->addChild(eng::Layer::create());
    eng::Control* control = eng::Control::create();
    frame->addChild(control);
    eng::Node* container = eng::Node::create();
    eng::Layer* rows[3];
    for (eng::Layer*& row : rows) {
        row = eng::Layer::create();
        container->addChild(row);
    }
    eng::ScrollView* scroll = eng::ScrollView::create(eng::Size(200, 100), container);
    frame->addChild(scroll);
    QvUIManager::getUINode()->addChild(frame, 2);

    EXPECT_EQ(control->getTouchPriority(), -4004);
    // A control keeps a default priority beside its current one, and both must carry the dialog's
    // number.
    EXPECT_EQ(control->getDefaultTouchPriority(), -4004);
    EXPECT_EQ(rows[0]->getTouchPriority(), -4005);
    EXPECT_EQ(rows[1]->getTouchPriority(), -4006);
    EXPECT_EQ(rows[2]->getTouchPriority(), -4007);
    EXPECT_EQ(scroll->getTouchPriority(), -4008);
    // The number must also have reached the touch dispatcher, since that is what decides who gets
    // a touch.
    EXPECT_EQ(touches()->getPriority(scroll), -4008);
}

TEST_F(QvDialogTest, TheNewestDialogTakesEveryTouch) {
    qvtest::ClickRecorder clicks;
    // Below every dialog: a HUD button in the middle of the screen.
    QvButton* hud = QvButton::create();
    hud->setTag(1);
    hud->setContentSize(eng::Size(100, 100));
    hud->m_pkCallbackTarget = &clicks;
    hud->m_pfnCallback = eng_callfuncN_selector(qvtest::ClickRecorder::onClick);
    QvUIManager::getUINode()->addChild(hud, 0);

    // The button goes into the contents before the frame is put on the root, so it is already part
    // of the tree when the dialog comes on stage. The tag tells the buttons apart in the log: 1
    // for the HUD, 2 for A and 3 for B.
    auto withButton = [&](int tag) {
        QvDialog* frame = openFrame({300, 200}, false);
        QvButton* button = QvButton::create();
        button->setTag(tag);
        button->setContentSize(eng::Size(100, 100));
        button->m_pkCallbackTarget = &clicks;
        button->m_pfnCallback = eng_callfuncN_selector(qvtest::ClickRecorder::onClick);
        frame->getDialogContents()->addChild(button);
        QvUIManager::getUINode()->addChild(frame, 2);
        return frame;
    };
    auto tapCentre = [&] {
        // The centre of the screen is (640, 400), so the tap lands 2 below it. The contents of a
        // frame without a button row are centred 32.5 below it, so the tap is within reach of the
        // dialogs' buttons as well as the HUD's.
        const eng::Point at = view(640, 398);
        touches()->touchBegan(1, at.x, at.y);
        touches()->touchEnded(1, at.x, at.y);
    };
    withButton(2);  // A
    QvDialog* b = withButton(3);
    b->getDialogContents()->getChildByTag(3)->setVisible(false);  // B's button takes nothing
    tapCentre();
    EXPECT_TRUE(clicks.log.empty());  // B's block layer kept it from A and the HUD

    b->close();
    tapCentre();
    // The first entry comes from closing B. The tap then gives "click 2" and no "click 1": A is
    // now the newest dialog and keeps the touch from the HUD in turn.
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"sound snd_close", "sound snd_click", "click 2"}));
}

TEST_F(QvDialogTest, TheBackKeyPressesTheButtonItsBehaviourNames) {
    struct Case {
        QvDialog::EKeyBackBehaviorType behaviour;
        bool autoClose;
        const char* handler;
        bool staysOpen;
    };
    const Case cases[] = {
        {QvDialog::eKeyBackBehavior_OK, true, "ok", false},
        {QvDialog::eKeyBackBehavior_OK, false, "ok", true},
        {QvDialog::eKeyBackBehavior_Cancel, true, "cancel", false},
        {QvDialog::eKeyBackBehavior_Cancel, false, "cancel", true},
        {QvDialog::eKeyBackBehavior_Close, true, "close", false},
        {QvDialog::eKeyBackBehavior_Close, false, "close", true},
    };
    // The scene manager finds the dialog to press by itself. The test never tells it which frame
    // is on top.
    QvSceneManager* scenes = QvSceneManager::create();
    for (const Case& c : cases) {
        HandlerLog handlers;
        QvDialog* below = openFrame({300, 200});
        QvDialog* frame = openFrame({300, 200});
        frame->setTag(7);
        frame->setOKCallback(&handlers, eng_callfuncN_selector(HandlerLog::onOK));
        frame->setCancelCallback(&handlers, eng_callfuncN_selector(HandlerLog::onCancel));
        frame->setCloseCallback(&handlers, eng_callfuncN_selector(HandlerLog::onClose));
        frame->setKeyBackBehaviorType(c.behaviour);
        frame->m_bAutoCloseOK = frame->m_bAutoCloseCancel = frame->m_bAutoCloseClose = c.autoClose;
        // Auto-close takes the frame off the root, and this reference keeps it readable for the
        // checks that follow.
        eng::RefPtr<QvDialog> keep(frame);

        EXPECT_TRUE(scenes->passBackKeyToDialog());  // OK and Cancel are hidden: the key still presses them
        // A handler gets the frame as its sender and not the button, hence the frame's tag 7 in
        // the log. The single entry also proves that no other handler ran.
        EXPECT_EQ(handlers.log, std::vector<std::string>{std::string(c.handler) + " 7"}) << c.handler;
        EXPECT_EQ(isOnScreen(frame), c.staysOpen) << c.handler;
        // One key press reaches the newest dialog only, even when that one closes in response.
        EXPECT_TRUE(isOnScreen(below)) << c.handler;
        if (c.staysOpen) frame->close();
        below->close();
    }
    EXPECT_FALSE(scenes->passBackKeyToDialog());  // no dialog left
}

TEST_F(QvDialogTest, ButtonsRunTheirHandlersAndAHandlerMayCloseTheFrame) {
    HandlerLog handlers;
    QvDialog* frame = openFrame({300, 200});
    frame->setOKButtonEnable(true);
    frame->setOKCallback(&handlers, eng_callfuncN_selector(HandlerLog::onOK));
    EXPECT_EQ(frame->getCloseButton()->getClickSoundName(), "");
    // A tap on the layout's OK button, alone at (0, -132.5) from the centre of the screen.
    const eng::Point at = view(640, 400 - 132.5f);
    touches()->touchBegan(1, at.x, at.y);
    touches()->touchEnded(1, at.x, at.y);
    // The frame was given no tag, so the log shows the default of -1.
    EXPECT_EQ(handlers.log, std::vector<std::string>{"ok -1"});
    EXPECT_FALSE(isOnScreen(frame));

    // A handler without a target only closes; a handler that closes the frame
    // itself, with auto-close on, leaves it closed once.
    struct Closer : eng::Object {
        void onOK(eng::Object* sender) { static_cast<QvDialog*>(sender)->close(); }
    } closer;
    QvDialog* second = openFrame({300, 200});
    second->setOKCallback(&closer, eng_callfuncN_selector(Closer::onOK));
    // The null here is the button that would normally be passed. Closer still receives the frame,
    // as its cast requires. Its close() is followed by the automatic one, so closing a frame twice
    // must do no harm.
    second->onOKButton(nullptr);
    QvDialog* third = openFrame({300, 200});
    third->setCancelCallback(nullptr, eng_callfuncN_selector(HandlerLog::onCancel));
    third->onCancelButton(nullptr);
    // An empty root proves that all three frames are gone, the one with the null target included.
    EXPECT_EQ(QvUIManager::getUINode()->getChildrenCount(), 0);
}

TEST_F(QvDialogTest, ClosingPlaysTheClosingSoundOnly) {
    qvtest::ClickRecorder heard;
    QvDialog* frame = openFrame({300, 200});
    // The close button of a 398 x 305 background centred on the screen: (129, 102.5) from the centre.
    const eng::Point at = view(640 + 129, 400 + 102.5f);
    touches()->touchBegan(1, at.x, at.y);
    touches()->touchEnded(1, at.x, at.y);
    EXPECT_EQ(frame->getParent(), nullptr);
    heard.listen();
    EXPECT_EQ(heard.log, std::vector<std::string>{"sound snd_close"});

    // Tables without the global row: the frame still closes, silently.
    loadTables({qvtest::tableElement("string", R"([{"sid":"TITLE","en":"Title"}])")});
    QvDialog* silent = openFrame({300, 200});
    silent->onCloseButton(nullptr);
    EXPECT_EQ(silent->getParent(), nullptr);
    heard.listen();
    // The log keeps its entries between calls of listen(), so a size of 1 is still the sound of
    // the first frame and the second added none.
    EXPECT_EQ(heard.log.size(), 1u);
}

}  // namespace

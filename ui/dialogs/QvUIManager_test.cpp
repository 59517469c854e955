// The UI manager: the scaled UI root, dialogs by layout, the text dialogs,
// the HUDs and the buy-confirmation widget.

#include "ui/dialogs/QvUIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/QvSystemMessagePayload.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngLayer.h"
#include "progress/achievements/QvHUDAchievement.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/loading/QvHUDLoading.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

namespace {

using qvtest::HandlerLog;

class QvUIManagerTest : public qvtest::DialogTest {
protected:
    // The remembered widget is static and would otherwise pass into the next test. It is let go
    // before the base class takes the scene down.
    void TearDown() override {
        QvUIManager::HideWidgetBuyConfirm();
        DialogTest::TearDown();
    }
    // Counts direct children of the running scene's root only, so it needs a running scene.
    static int dialogsOnScreen() {
        int count = 0;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            count += dynamic_cast<QvDialog*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
};

// What the player is told as the screen changes is shown on the next screen:
// a refusal answered just before a switch to the loading screen.
TEST_F(QvUIManagerTest, ADialogOrMessageRaisedAsTheSceneChangesIsShownOnTheNextScene) {
    // The root is attached before the switch; without one on the entering scene there is nowhere
    // to move the dialogs to.
    const auto nextScene = [] {
        eng::Scene* next = eng::Scene::create();
        QvUIManager::attachUINode(next);
        return next;
    };
    // Gathers the visible lines of every display on the root, so a message shown by two displays
    // at once would appear twice.
    const auto shownLines = [] {
        std::vector<std::string> lines;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            if (auto* display = dynamic_cast<QvSystemMessage*>(child)) {
                for (int i = 0; i < QvSystemMessage::kLineCount; ++i) {
                    if (display->getLine(i)->isVisible()) lines.push_back(display->getLine(i)->getString());
                }
            }
        }
        return lines;
    };
    // The next scene puts up its own display when it enters, as the game's scenes do.
    struct Entering : public eng::Layer {
        // The display goes to whatever root getUINode gives, so this relies on the entering scene
        // already being the running one when onEnter is called.
        void onEnter() override {
            eng::Layer::onEnter();
            if (QvSystemMessage* display = QvUILoader::loadSystemMessage(QvSystemMessage::kLayoutFile)) {
                QvUIManager::getUINode()->addChild(display, QvUIManager::kZOrderSystemMessage);
            }
        }
    };
    // The leaving scene needs a display of its own, or nobody would take the refusal posted before
    // the switch.
    QvUIManager::getUINode()->addChild(QvUILoader::loadSystemMessage(QvSystemMessage::kLayoutFile),
                                       QvUIManager::kZOrderSystemMessage);
    QvUIManager::ShowTextDialog("Earlier", "");
    // Moves the frame number on, so "Earlier" belongs to an older frame than the switch and must
    // stay behind.
    step(0.1f);

    // Dialog, message and replaceScene follow each other without a step, all in one frame.
    QvUIManager::ShowTextDialog("No builders", "");
    auto* message = new MSG_onStringSystemMessage();
    message->autorelease();
    message->settext("Busy");
    message->settype(QvSystemMessage::eMessageType_Refusal);
    eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
    eng::Scene* next = nextScene();
    auto* layer = new Entering();
    layer->autorelease();
    next->addChild(layer);
    eng::Director::get()->replaceScene(next);
    // The switch is carried out within this step. The observer has to run while the frame number
    // is still the one noted for "No builders", otherwise the list would count as old.
    step(0.1f);
    ASSERT_EQ(eng::Director::get()->getRunningScene(), next);
    const std::vector<QvDialog*> open = qvtest::openDialogs();
    ASSERT_EQ(open.size(), 1u) << "only the dialog of the switch's frame follows";
    auto* text = dynamic_cast<QvDCText*>(open[0]->getDialogContents());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextLabel()->getString(), "No builders");
    // Exactly one line: the message is neither lost nor shown a second time by the display that
    // the new scene adds.
    EXPECT_EQ(shownLines(), std::vector<std::string>{"Busy"});

    // A later switch carries nothing: what was raised before it belonged to its screen.
    eng::Director::get()->replaceScene(nextScene());
    step(0.1f);
    EXPECT_TRUE(qvtest::openDialogs().empty());
    EXPECT_TRUE(shownLines().empty());
}

TEST_F(QvUIManagerTest, TheRootIsScaledToTheDesignSize) {
    const struct {
        float width, height, scale;
    } windows[] = {{1280, 800, 1.0f}, {1920, 1080, 1.35f}, {1024, 768, 0.8f}};
    // The scale is the smaller ratio: 1920 / 1280 = 1.5 against 1080 / 800 = 1.35 gives 1.35, and
    // 1024 / 1280 = 0.8 against 768 / 800 = 0.96 gives 0.8. So both the height and the width get
    // to be the limit.
    for (const auto& w : windows) {
        // Set before the scene is made, because the root's position comes from the scene's size
        // and its scale from the window's.
        eng::Director::get()->setWinSize(eng::Size(w.width, w.height));
        EXPECT_FLOAT_EQ(QvUIManager::getUIScale(), w.scale) << w.width;
        eng::Scene* other = eng::Scene::create();
        // This scene never runs; attaching a root does not depend on that.
        eng::Node* root = QvUIManager::attachUINode(other);
        EXPECT_FLOAT_EQ(root->getScale(), w.scale) << w.width;
        EXPECT_EQ(root->getPosition(), eng::Point(w.width / 2, w.height / 2)) << w.width;
    }
}

TEST_F(QvUIManagerTest, EachSceneHasOneRoot) {
    eng::Node* root = QvUIManager::getUINode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 1010);
    EXPECT_EQ(root->getParent(), scene);
    EXPECT_EQ(root->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    EXPECT_EQ(root->getContentSize(), eng::Size());
    // Asking again gives the same node, and the scene still has a single child.
    EXPECT_EQ(QvUIManager::getUINode(), root);
    EXPECT_EQ(scene->getChildrenCount(), 1);

    eng::Scene* other = eng::Scene::create();
    eng::Node* own = eng::Node::create();
    // The root is recognised by its tag alone. Any child with tag 1010 is taken as the root, with
    // whatever size and scale it has.
    other->addChild(own, 0, QvUIManager::kUIRootTag);
    EXPECT_EQ(QvUIManager::attachUINode(other), own);
    EXPECT_EQ(other->getChildrenCount(), 1);
}

TEST_F(QvUIManagerTest, WithoutARunningSceneNothingOpens) {
    // Leaves the director without a running scene, so each call below stops at the missing root
    // and returns null.
    eng::Director::get()->reset();
    EXPECT_EQ(QvUIManager::getUINode(), nullptr);
    EXPECT_EQ(QvUIManager::createDialog<QvDCText>(QvDCText::kLayoutFile, "TITLE"), nullptr);
    EXPECT_EQ(QvUIManager::ShowTextDialog("text", "title"), nullptr);
    EXPECT_EQ(QvUIManager::ShowSidDialog("TEXT", "TITLE"), nullptr);
    EXPECT_EQ(QvUIManager::ShowTextTTFDialogConfirm("text", "title", nullptr, nullptr), nullptr);
    EXPECT_EQ(QvUIManager::ShowLoadingUI("LOADING"), nullptr);
}

TEST_F(QvUIManagerTest, CreateDialogGivesItsContentsAsTheClassAsked) {
    QvDCText* text = QvUIManager::createDialog<QvDCText>(QvDCText::kLayoutFile, "TITLE");
    ASSERT_NE(text, nullptr);
    // createDialog returns the contents, so the frame has to be reached through them.
    QvDialog* frame = text->getDialog();
    EXPECT_EQ(frame->getParent(), QvUIManager::getUINode());
    EXPECT_EQ(frame->getZOrder(), QvUIManager::kZOrderDialog);
    EXPECT_EQ(frame->getTitleLabel()->getString(), "Title");
    EXPECT_EQ(frame->getTouchBasePriority(), -4000);  // on screen

    // Contents of another class: null, yet the dialog shows, above the first.
    EXPECT_EQ(QvUIManager::createDialog<QvDCTextTTF>(QvDCText::kLayoutFile, ""), nullptr);
    EXPECT_EQ(dialogsOnScreen(), 2);
    // Both dialogs have the same z, so the newer one is the last child.
    auto* second = static_cast<QvDialog*>(QvUIManager::getUINode()->getChildren().back());
    EXPECT_EQ(second->getTitleLabel()->getString(), "");
    // The second dialog's base lies 4000 below that of the first, which keeps the touch priorities
    // of the two apart.
    EXPECT_EQ(second->getTouchBasePriority(), -8000);

    // A layout that cannot be read gives null as well, but here no frame is added and the count
    // stays at 2.
    EXPECT_EQ(QvUIManager::createDialog<QvDCText>("UI/NoSuchLayout.ccbi", "TITLE"), nullptr);
    EXPECT_EQ(dialogsOnScreen(), 2);
}

TEST_F(QvUIManagerTest, TextDialogsShowTheirButtonsAndCallTheirHandlers) {
    enum Op { kSid, kText, kYesNo, kYesNoTTF, kConfirm, kConfirmTTF };
    struct Case {
        Op op;
        const char* name;
        bool ttf, ok, cancel;
        // What pressing OK, Cancel and close (each on a fresh dialog) calls; all close.
        const char* onOK;
        // An empty string means that the press calls no handler, as for a button without a target.
        const char* onCancel;
        const char* onClose;
    };
    // The yes/no rows have an empty close column: closing such a dialog reports neither "ok" nor
    // "cancel". Only the confirm row names a close handler.
    const Case cases[] = {
        {kSid, "sid", false, false, false, "", "", ""},
        {kText, "text", false, false, false, "", "", ""},
        {kYesNo, "yesNo", false, true, true, "ok", "cancel", ""},
        {kYesNoTTF, "yesNoTTF", true, true, true, "ok", "cancel", ""},
        {kConfirm, "confirm", false, true, false, "ok", "", "close"},
        {kConfirmTTF, "confirmTTF", true, true, false, "ok", "", ""},
    };
    // The dialogs get a pointer to this local object, so it must outlive them; each one is closed
    // within the loop below.
    HandlerLog h;
    const auto ok = eng_callfuncN_selector(HandlerLog::onOK);
    const auto cancel = eng_callfuncN_selector(HandlerLog::onCancel);
    const auto close = eng_callfuncN_selector(HandlerLog::onClose);
    // Gives the six Show functions one shape, so a single loop can drive them all. Each call opens
    // a new dialog with the same text and title.
    auto open = [&](Op op) -> QvDialog* {
        switch (op) {
            case kSid:
                return QvUIManager::ShowSidDialog("TEXT", "TITLE");
            case kText:
                return QvUIManager::ShowTextDialog("Some text", "Title");
            case kYesNo:
                return QvUIManager::ShowTextDialogYesNoConfirm("Some text", "Title", &h, ok, &h, cancel);
            case kYesNoTTF:
                return QvUIManager::ShowTextTTFDialogYesNoConfirm("Some text", "Title", &h, ok, &h, cancel);
            case kConfirm:
                return QvUIManager::ShowTextDialogConfirm("Some text", "Title", &h, ok, &h, close);
            case kConfirmTTF:
                return QvUIManager::ShowTextTTFDialogConfirm("Some text", "Title", &h, ok);
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvDialog* frame = open(c.op);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getParent(), QvUIManager::getUINode());
        EXPECT_EQ(frame->getZOrder(), QvUIManager::kZOrderDialog);
        EXPECT_EQ(frame->getOKButton()->isVisible(), c.ok);
        EXPECT_EQ(frame->getCancelButton()->isVisible(), c.cancel);
        EXPECT_TRUE(frame->getCloseButton()->isVisible());
        // The same title is expected for ids and for literals: the id "TITLE" is looked up, while
        // "Title" is shown as it is.
        EXPECT_EQ(frame->getTitleLabel()->getString(), "Title");
        if (c.ttf) {
            auto* ttf = dynamic_cast<QvDCTextTTF*>(frame->getDialogContents());
            ASSERT_NE(ttf, nullptr);
            EXPECT_EQ(ttf->getTextLabel()->getString(), "Some text");
        } else {
            auto* text = dynamic_cast<QvDCText*>(frame->getDialogContents());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getTextLabel()->getString(), "Some text");
            // A short text at the minimum height of 200: 250 + 105, and the button row.
            EXPECT_EQ(frame->getBG()->getContentSize().height, c.ok || c.cancel ? 415 : 355);
        }
        // Takes the inspected dialog off the root, so that the presses below each work on a dialog
        // of their own.
        frame->close();

        const struct {
            // A pointer to a member function lets one loop press all three buttons, the hidden
            // ones too.
            void (QvDialog::*press)(eng::Object*);
            const char* expected;
        } presses[] = {{&QvDialog::onOKButton, c.onOK},
                       {&QvDialog::onCancelButton, c.onCancel},
                       {&QvDialog::onCloseButton, c.onClose}};
        for (const auto& p : presses) {
            // The log is shared by all cases, so entries of the press before must go first.
            h.log.clear();
            QvDialog* fresh = open(c.op);
            // The press takes the dialog off the root, which may hold the last reference, and its
            // parent is still read afterwards.
            eng::RefPtr<QvDialog> keep(fresh);
            (fresh->*p.press)(nullptr);
            // A logged call is the handler's name followed by -1, such as "ok -1". An empty
            // expectation becomes an empty list, so an unexpected call fails the test too.
            const std::vector<std::string> expected =
                *p.expected ? std::vector<std::string>{std::string(p.expected) + " -1"} : std::vector<std::string>{};
            EXPECT_EQ(h.log, expected) << p.expected;
            // The dialog closes on every press, whether or not a handler was called.
            EXPECT_EQ(fresh->getParent(), nullptr);
        }
    }
    // Each dialog opened in the loops has left the root again.
    EXPECT_EQ(dialogsOnScreen(), 0);
}

TEST_F(QvUIManagerTest, HUDsSitOnTheRootAtZeroWithAchievementsAbove) {
    eng::Node* root = QvUIManager::getUINode();
    EXPECT_EQ(QvUIManager::ShowHUD(nullptr), nullptr);
    QvHUD* hud = QvUIManager::ShowHUD(root);
    ASSERT_NE(hud, nullptr);
    // One call adds two children, the HUD and then the achievement layer. With equal z their order
    // in the list decides which is above.
    ASSERT_EQ(root->getChildrenCount(), 2);
    EXPECT_EQ(root->getChildren()[0], hud);
    EXPECT_NE(dynamic_cast<QvHUDAchievement*>(root->getChildren()[1]), nullptr);
    for (eng::Node* child : root->getChildren()) {
        EXPECT_EQ(child->getZOrder(), 0);
        // The root's size is zero, so half of it is (0, 0).
        EXPECT_EQ(child->getPosition(), eng::Point());  // the root's centre
    }

    // The id is looked up before it is shown, whereas setLoadingText further down takes a literal
    // text.
    QvHUDLoading* loading = QvUIManager::ShowLoadingUI("LOADING");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getParent(), root);
    EXPECT_EQ(loading->getZOrder(), 0);
    ASSERT_NE(loading->getLoadingLabel(), nullptr);
    EXPECT_EQ(loading->getLoadingLabel()->getString(), "Loading");
    loading->setLoadingText("Almost");
    EXPECT_EQ(loading->getLoadingLabel()->getString(), "Almost");
}

TEST_F(QvUIManagerTest, TheBuyWidgetIsRememberedUntilHidden) {
    eng::Node* world = eng::Node::create();
    // The scene holds the world node until it is removed near the end of the test.
    scene->addChild(world);
    QvUIManager::HideWidgetBuyConfirm();  // none shown: nothing
    // Without a world node nothing is loaded or remembered.
    EXPECT_EQ(QvUIManager::ShowWidgetBuyConfirm(nullptr, eng::Point()), nullptr);

    QvWidgetBuyConfirm* widget = QvUIManager::ShowWidgetBuyConfirm(world, eng::Point(30, 40));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getParent(), world);
    EXPECT_EQ(widget->getZOrder(), 3);
    EXPECT_FLOAT_EQ(widget->getScale(), 0.25f);
    EXPECT_EQ(widget->getPosition(), eng::Point(30, 40));
    EXPECT_EQ(QvUIManager::getWidgetBuyConfirm(), widget);
    QvUIManager::HideWidgetBuyConfirm();
    // Hiding removes the widget from the world node as well as from the manager's memory.
    EXPECT_EQ(world->getChildrenCount(), 0);
    EXPECT_EQ(QvUIManager::getWidgetBuyConfirm(), nullptr);

    // A second show remembers only the newer widget; the older stays where it is.
    QvWidgetBuyConfirm* older = QvUIManager::ShowWidgetBuyConfirm(world, eng::Point());
    QvWidgetBuyConfirm* newer = QvUIManager::ShowWidgetBuyConfirm(world, eng::Point());
    EXPECT_EQ(QvUIManager::getWidgetBuyConfirm(), newer);
    // Reaches only the newer widget. The older one is no longer remembered, so it can go only
    // together with its world node.
    QvUIManager::HideWidgetBuyConfirm();
    ASSERT_EQ(world->getChildrenCount(), 1);
    EXPECT_EQ(world->getChildren()[0], older);

    // The world view goes first: hiding afterwards touches nothing freed.
    QvUIManager::ShowWidgetBuyConfirm(world, eng::Point());
    // The world node gives up its reference to the widget, but the manager's own keeps it alive,
    // so hiding can still ask it for its parent.
    world->removeFromParentAndCleanup(true);
    step(0.0f);  // the world node and the older widget are freed
    QvUIManager::HideWidgetBuyConfirm();
    EXPECT_EQ(QvUIManager::getWidgetBuyConfirm(), nullptr);
}

}  // namespace

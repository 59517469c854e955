/*
 * Drives edit boxes through the real touch dispatcher and the shared keyboard, then compares the
 * text and the delegate's calls with what is expected. Each test runs in a fresh scene, adds boxes
 * with addBox and taps them at world points. The fixture also counts live engine objects before
 * and after, so a box or scene that is still referenced at the end fails the test.
 */
#include "engine/nodes/EngEditBox.h"
#include "engine/app/EngDirector.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each notification as one string into a single list, so that one comparison checks the
// order, the number and the text of the calls.
class DelegateLog : public eng::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(eng::EditBox*) override { log.push_back("began"); }
    void editBoxEditingDidEnd(eng::EditBox*) override { log.push_back("ended"); }
    void editBoxTextChanged(eng::EditBox*, const std::string& text) override { log.push_back("changed " + text); }
    void editBoxReturn(eng::EditBox*) override { log.push_back("return"); }
    std::vector<std::string> log;
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        // Taken after the reset and before the scene is made, so the scene and what the test adds
        // to it must be gone again when TearDown compares.
        baseline = eng::Object::getLiveObjectCount();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        eng::Director::get()->mainLoop(0.0f);
    }
    void TearDown() override {
        // The keyboard outlives the test and retains the box it edits. Closing it first lets the
        // reset free that box; when the test has already ended the editing, this does nothing.
        eng::EditBoxKeyboard::get()->dismiss();
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    // A 200 x 40 box with its lower-left corner at (100, 100), in the scene.
    eng::EditBox* addBox(DelegateLog* log) {
        eng::Texture2D* texture = eng::TextureCache::get()->addTexture("field.png", eng::Size(30, 30));
        auto* background =
            eng::Scale9Sprite::createWithSpriteFrame(eng::SpriteFrame::create(texture, eng::Rect(0, 0, 30, 30)));
        // At (100, 100) this covers x from 100 to 300 and y from 100 to 140, so a tap at (150,
        // 120) hits it and one at (50, 50) misses.
        eng::EditBox* box = eng::EditBox::create(eng::Size(200, 40), background);
        box->setPosition(eng::Point(100, 100));
        box->setDelegate(log);
        scene->addChild(box);
        return box;
    }
    // A tap at a world point.
    void tap(float x, float y) {
        auto* touches = eng::Director::get()->getTouchDispatcher();
        // The dispatcher takes y measured down from the top, while world points measure up from
        // the bottom, so y is subtracted from the window height.
        const float top = eng::Director::get()->getWinSize().height;
        touches->touchBegan(1, x, top - y);
        touches->touchEnded(1, x, top - y);
    }

    eng::Scene* scene = nullptr;
    int baseline = 0;
};

TEST_F(EditBoxTest, ATapBeginsEditingAndTheKeyboardTypesIntoTheBox) {
    DelegateLog log;
    eng::EditBox* box = addBox(&log);
    EXPECT_EQ(box->getContentSize(), eng::Size(200, 40));
    EXPECT_EQ(box->getBackgroundSprite()->getPreferredSize(), eng::Size(200, 40));
    auto* keyboard = eng::EditBoxKeyboard::get();
    keyboard->type("ignored");  // closed: nothing
    tap(50, 50);                // outside
    EXPECT_FALSE(box->isEditing());
    tap(150, 120);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(keyboard->getEditBox(), box);
    keyboard->type("ab");
    keyboard->type("c");
    keyboard->deleteBackward();
    keyboard->pressReturn();
    EXPECT_FALSE(keyboard->isOpen());
    // The return has closed the keyboard, so this changes neither the text nor the log.
    keyboard->type("late");
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_EQ(log.log,
              (std::vector<std::string>{"began", "changed ab", "changed abc", "changed ab", "ended", "return"}));
}

TEST_F(EditBoxTest, TheMaximumLengthCountsCharactersOfUTF8Text) {
    DelegateLog log;
    eng::EditBox* box = addBox(&log);
    box->setMaxLength(5);
    box->setInputMode(eng::EditBoxInputMode::kSingleLine);
    box->beginEditing();
    auto* keyboard = eng::EditBoxKeyboard::get();
    // Room goes from 5 to 2 over the first three characters, the line break costs nothing, and the
    // last "l" leaves 1.
    keyboard->type("h\xc3\xa9l\nl");             // "hél", a dropped line break, "l"
    keyboard->type("\xe6\x97\xa5\xe6\x9c\xac");  // two CJK characters, room for one
    keyboard->type("x");                         // full: no change
    EXPECT_EQ(box->getText(), "h\xc3\xa9ll\xe6\x97\xa5");
    EXPECT_EQ(eng::EditBox::characterCount(box->getText()), 5);
    keyboard->deleteBackward();  // the whole CJK character
    EXPECT_EQ(box->getText(), "h\xc3\xa9ll");
    keyboard->dismiss();
    // Four keyboard calls give three "changed" entries, because the "x" that found no room is not
    // reported.
    EXPECT_EQ(log.log, (std::vector<std::string>{"began", "changed h\xc3\xa9ll", "changed h\xc3\xa9ll\xe6\x97\xa5",
                                                 "changed h\xc3\xa9ll", "ended"}));
}

TEST_F(EditBoxTest, ADisabledBoxTakesNoTapAndDisablingEndsTheEditing) {
    DelegateLog log;
    eng::EditBox* box = addBox(&log);
    box->setEnabled(false);
    tap(150, 120);
    EXPECT_FALSE(box->isEditing());
    // Called directly, this bypasses the check in touchBegan and exercises the one in beginEditing
    // itself.
    box->beginEditing();
    EXPECT_FALSE(box->isEditing());
    box->setEnabled(true);
    tap(150, 120);
    EXPECT_TRUE(box->isEditing());
    box->setEnabled(false);
    EXPECT_FALSE(box->isEditing());
    // Hidden first and then enabled, so that visibility alone is the reason the next tap is
    // refused.
    box->setVisible(false);
    box->setEnabled(true);
    tap(150, 120);  // hidden
    EXPECT_FALSE(box->isEditing());
    // The single pair comes from the one tap that was accepted; the refused ones left no trace.
    EXPECT_EQ(log.log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(EditBoxTest, ATapOnAnotherBoxEndsTheFirstAndLeavingTheSceneEndsEditing) {
    DelegateLog first;
    DelegateLog second;
    eng::EditBox* a = addBox(&first);
    eng::EditBox* b = addBox(&second);
    // addBox puts both boxes in the same place. Moved up to y 300 to 340, b no longer overlaps a,
    // and each tap reaches the box it is meant for.
    b->setPosition(eng::Point(100, 300));
    // setText does not notify the delegate, so the first log holds no "changed" entry.
    a->setText("kept");
    a->setFontColor(eng::Color3B(1, 2, 3));
    a->setReturnType(eng::KeyboardReturnType::kDone);
    a->setInputFlag(eng::EditBoxInputFlag::kPassword);
    tap(150, 120);
    // Opening the keyboard on b closes it on a first, which is where the first log's "ended" comes
    // from.
    tap(150, 320);
    EXPECT_TRUE(b->isEditing());
    // Leaving the scene runs onExit, which closes the keyboard. The box may be destroyed by this,
    // so b is not used afterwards; a is still held by the scene.
    b->removeFromParent();
    EXPECT_FALSE(eng::EditBoxKeyboard::get()->isOpen());
    EXPECT_EQ(first.log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(second.log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(a->getText(), "kept");
    EXPECT_EQ(a->getFontColor(), eng::Color3B(1, 2, 3));
    EXPECT_EQ(a->getReturnType(), eng::KeyboardReturnType::kDone);
    EXPECT_EQ(a->getInputFlag(), eng::EditBoxInputFlag::kPassword);
}

}  // namespace

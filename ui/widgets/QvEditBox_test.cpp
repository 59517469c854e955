// The text-entry field: built from its layout's background, typing through
// the keyboard stand-in, the disabled and hidden looks.

#include "ui/widgets/QvEditBox.h"

#include <gtest/gtest.h>

#include <string>

#include "core/QvSharedInstanceManager.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/media/EngShaderCache.h"
#include "engine/nodes/EngSprite.h"
#include "ui/testing/QvUITestSupport.h"
#include "world/media/QvShaderManager.h"

namespace {

// Each test gets its field by reading a layout string with the shared loader library, so the
// widget's own loading code runs and not just its setters. Taps and typed text then go through the
// shared touch and keyboard objects, and the tests look at both the field and the edit box it
// made.
class QvEditBoxTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        // The shader cache is shared between tests, so it is reset before and after each one; the
        // test of the grey look compares programs by pointer.
        eng::ShaderCache::get()->reset();
        QvSharedInstanceManager::sharedInstance();  // registers the layout classes
    }
    void TearDown() override {
        // HiddenItTakesNoTouch ends with the keyboard open on its edit box, so it is dismissed
        // before the base fixture tears down and cannot reach the next test.
        eng::EditBoxKeyboard::get()->dismiss();
        eng::ShaderCache::get()->reset();
        UITest::TearDown();
    }
    // A field of 200 x 40 at (400, 300) with the given children, on the scene.
    QvEditBox* field(const std::string& children) {
        eng::RefPtr<eng::LayoutReader> reader(
            eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
        auto* box = dynamic_cast<QvEditBox*>(reader->readNodeGraphFromString(
            R"({"qvl": 1, "root": {"class": "QvEditBox", "size": [200, 40], "position": [400, 300], "children": [)" +
                children + "]}}",
            eng::Size(1280, 800)));
        // A root of another class leaves the cast null; it is handed back rather than added, so
        // the caller's ASSERT_NE reports it.
        if (box != nullptr) scene->addChild(box);
        return box;
    }
    static void tap(float x, float y) {
        touches()->touchBegan(1, view(x, y).x, view(x, y).y);
        touches()->touchEnded(1, view(x, y).x, view(x, y).y);
    }
    static const char* kFull;
};

// The background moves into the edit box on loading, while the sprite tagged 7 stays a direct
// child, which is what disabling greys.
const char* QvEditBoxTest::kFull =
    R"({"class": "Scale9Sprite", "tag": 1018, "size": [10, 10]}, {"class": "Sprite", "tag": 7})";

TEST_F(QvEditBoxTest, TypedTextComesBackCutAtTheMaximum) {
    QvEditBox* box = field(kFull);
    ASSERT_NE(box, nullptr);
    eng::EditBox* edit = box->getEditBox();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getParent(), box);
    EXPECT_EQ(edit->getZOrder(), QvEditBox::kEditBoxZOrder);
    // The background is 10 x 10 in the layout, so 200 x 40 here shows that the size is taken from
    // the field.
    EXPECT_EQ(edit->getContentSize(), eng::Size(200, 40));
    EXPECT_EQ(edit->getPosition(), eng::Point(0, 0));
    EXPECT_EQ(edit->getBackgroundSprite(), box->getBackground());
    EXPECT_EQ(box->getChildByTag(QvEditBox::kTagBackground), nullptr);  // moved into the edit box
    EXPECT_EQ(edit->getInputMode(), eng::EditBoxInputMode::kSingleLine);
    EXPECT_EQ(edit->getInputFlag(), eng::EditBoxInputFlag::kInitialCapsSentence);
    EXPECT_EQ(edit->getReturnType(), eng::KeyboardReturnType::kDone);
    EXPECT_EQ(edit->getFontColor(), eng::Color3B(255, 255, 255));

    box->setMaxCharNum(5);
    box->setInputFlag(eng::EditBoxInputFlag::kPassword);
    EXPECT_EQ(edit->getInputFlag(), eng::EditBoxInputFlag::kPassword);
    tap(400, 300);
    ASSERT_EQ(eng::EditBoxKeyboard::get()->getEditBox(), edit);
    // The two bytes C3 A9 are one character in UTF-8. The expected text is 5 characters in 6
    // bytes, so the maximum counts characters; a count of bytes would have dropped the "o" as
    // well.
    eng::EditBoxKeyboard::get()->type("h\xC3\xA9llo world\n");
    EXPECT_EQ(box->getText(), "h\xC3\xA9llo");
    eng::EditBoxKeyboard::get()->pressReturn();
    box->setText("set");
    EXPECT_EQ(box->getText(), "set");
}

TEST_F(QvEditBoxTest, DisabledItHidesItsBackgroundRefusesEditingAndGreysItsSprites) {
    QvEditBox* box = field(kFull);
    ASSERT_NE(box, nullptr);
    eng::Node* icon = box->getChildByTag(7);
    ASSERT_NE(icon, nullptr);
    box->setEnabled(false);
    eng::GLProgram* grey = QvShaderManager::getGLProgram(QvShaderManager::kGrayscale);
    // With a null program here, the comparison below could pass for a sprite that was never
    // greyed.
    ASSERT_NE(grey, nullptr);
    EXPECT_FALSE(box->getBackground()->isVisible());
    EXPECT_FALSE(box->getEditBox()->isEnabled());
    EXPECT_EQ(icon->getShaderProgram(), grey);
    tap(400, 300);
    EXPECT_FALSE(eng::EditBoxKeyboard::get()->isOpen());

    box->setEnabled(true);
    EXPECT_TRUE(box->getBackground()->isVisible());
    EXPECT_EQ(icon->getShaderProgram(), eng::ShaderCache::get()->programForKey(eng::kShader_PositionTextureColor));
    tap(400, 300);
    EXPECT_TRUE(eng::EditBoxKeyboard::get()->isOpen());

    // Disabling while editing closes the keyboard.
    box->setEnabled(false);
    EXPECT_FALSE(eng::EditBoxKeyboard::get()->isOpen());
}

TEST_F(QvEditBoxTest, HiddenItTakesNoTouch) {
    QvEditBox* box = field(kFull);
    ASSERT_NE(box, nullptr);
    box->setVisible(false);
    EXPECT_FALSE(box->isTouchEnabled());
    tap(400, 300);
    EXPECT_FALSE(eng::EditBoxKeyboard::get()->isOpen());
    box->setVisible(true);
    EXPECT_TRUE(box->isTouchEnabled());
    tap(400, 300);
    EXPECT_TRUE(eng::EditBoxKeyboard::get()->isOpen());
}

TEST_F(QvEditBoxTest, WithoutItsBackgroundThereIsNoEditBox) {
    const char* const layouts[] = {
        R"({"class": "Sprite", "tag": 7})",
        R"({"class": "Sprite", "tag": 1018})",  // the tag on another kind
    };
    // The field of the first round stays in the scene, so the second tap falls on both fields and
    // still must not open the keyboard.
    for (const char* children : layouts) {
        QvEditBox* box = field(children);
        ASSERT_NE(box, nullptr) << children;
        EXPECT_EQ(box->getEditBox(), nullptr);
        // Each setter has to cope with the missing edit box; the text has nowhere to go, so
        // getText stays empty.
        box->setText("x");
        box->setMaxCharNum(3);
        box->setDelegate(nullptr);
        box->setInputFlag(eng::EditBoxInputFlag::kPassword);
        EXPECT_EQ(box->getText(), "");
        box->setEnabled(false);
        box->setEnabled(true);
        tap(400, 300);
        EXPECT_FALSE(eng::EditBoxKeyboard::get()->isOpen());
    }
}

}  // namespace

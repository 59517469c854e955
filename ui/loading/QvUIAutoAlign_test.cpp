// Screen-edge alignment: the shift per window and alignment, the layout's
// "align" property, and the move on entering the scene.

#include "ui/loading/QvUIAutoAlign.h"

#include <gtest/gtest.h>

#include <string>

#include "core/QvSharedInstanceManager.h"
#include "engine/io/EngLayoutReader.h"
#include "ui/testing/QvUITestSupport.h"

namespace {

// Builds nodes from layout text, so the tests cover the registered loader as well as the class
// itself.
class QvUIAutoAlignTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        QvSharedInstanceManager::sharedInstance();  // registers the layout classes
    }
    static QvUIAutoAlign* read(const std::string& custom) {
        eng::RefPtr<eng::LayoutReader> reader(
            eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
        // An empty argument leaves the "custom" key out altogether, which is how a layout without
        // an alignment is made.
        const std::string text = R"({"qvl": 1, "root": {"class": "QvUIAutoAlign", "position": [100, 50])" +
                                 (custom.empty() ? std::string() : ", \"custom\": [" + custom + "]") + "}}";
        // The cast gives null when the reader returns nothing or another class, so callers assert
        // on the result first.
        return dynamic_cast<QvUIAutoAlign*>(reader->readNodeGraphFromString(text, eng::Size(1280, 800)));
    }
};

TEST_F(QvUIAutoAlignTest, ShiftsByTheLetterboxBarOnItsSide) {
    // 1728 is 1.6 * 1080, the width the scaled design covers, and 1.35 is 1080 / 800, the scale of
    // the UI root.
    const float kWide = (1920.0f - 1728.0f) * 0.5f / 1.35f;  // about 71.1
    // The 16:10 windows have no bars. On the wide window only the x side counts, so top and bottom
    // stay put; on 1024 x 768 only y counts, with (768 - 640) / 2 = 64 and 64 / 0.8 = 80. The last
    // rows cover values outside the enum, 6 being the first past kRightBottom, and an empty
    // window, whose scales of zero must not be divided by.
    const struct {
        float width, height;
        int align;
        float dx, dy;
    } cases[] = {
        {1280, 800, QvUIAutoAlign::kRightTop, 0, 0},
        {1280, 800, QvUIAutoAlign::kLeftBottom, 0, 0},
        {1920, 1200, QvUIAutoAlign::kLeftTop, 0, 0},
        {1920, 1200, QvUIAutoAlign::kRightBottom, 0, 0},
        {1920, 1080, QvUIAutoAlign::kRightTop, kWide, 0},
        {1920, 1080, QvUIAutoAlign::kTop, 0, 0},
        {1920, 1080, QvUIAutoAlign::kLeftBottom, -kWide, 0},
        {1920, 1080, QvUIAutoAlign::kBottom, 0, 0},
        {1920, 1080, QvUIAutoAlign::kLeftTop, -kWide, 0},
        {1920, 1080, QvUIAutoAlign::kRightBottom, kWide, 0},
        {1024, 768, QvUIAutoAlign::kLeftBottom, 0, -80},
        {1024, 768, QvUIAutoAlign::kTop, 0, 80},
        {1024, 768, QvUIAutoAlign::kRightTop, 0, 80},
        {1024, 768, QvUIAutoAlign::kBottom, 0, -80},
        {1920, 1080, QvUIAutoAlign::kNone, 0, 0},
        {1920, 1080, 6, 0, 0},
        {1024, 768, 99, 0, 0},
        {0, 0, QvUIAutoAlign::kRightTop, 0, 0},
    };
    for (const auto& c : cases) {
        const eng::Point shift = QvUIAutoAlign::getShift(c.align, eng::Size(c.width, c.height));
        EXPECT_NEAR(shift.x, c.dx, 1e-3f) << c.width << "x" << c.height << " align " << c.align;
        EXPECT_NEAR(shift.y, c.dy, 1e-3f) << c.width << "x" << c.height << " align " << c.align;
    }
    // Checks the expected value itself against a plain number, so a slip in the formula above
    // cannot go unnoticed.
    EXPECT_NEAR(kWide, 71.11f, 0.01f);
}

TEST_F(QvUIAutoAlignTest, TheLayoutNamesTheSide) {
    // Matching is exact: lower case, other words and another property name all leave the default.
    const struct {
        const char* custom;
        QvUIAutoAlign::eAlignType type;
    } cases[] = {
        {R"({"name": "align", "type": "string", "value": "LT"})", QvUIAutoAlign::kLeftTop},
        {R"({"name": "align", "type": "string", "value": "T"})", QvUIAutoAlign::kTop},
        {R"({"name": "align", "type": "string", "value": "RT"})", QvUIAutoAlign::kRightTop},
        {R"({"name": "align", "type": "string", "value": "LB"})", QvUIAutoAlign::kLeftBottom},
        {R"({"name": "align", "type": "string", "value": "B"})", QvUIAutoAlign::kBottom},
        {R"({"name": "align", "type": "string", "value": "RB"})", QvUIAutoAlign::kRightBottom},
        {R"({"name": "align", "type": "string", "value": "rt"})", QvUIAutoAlign::kNone},
        {R"({"name": "align", "type": "string", "value": "Middle"})", QvUIAutoAlign::kNone},
        {R"({"name": "side", "type": "string", "value": "RT"})", QvUIAutoAlign::kNone},
        {"", QvUIAutoAlign::kNone},
        // An unknown value leaves the side set before it.
        {R"({"name": "align", "type": "string", "value": "B"}, {"name": "align", "type": "string", "value": "X"})",
         QvUIAutoAlign::kBottom},
    };
    for (const auto& c : cases) {
        // A fresh node for each case, so no alignment carries over from the one before.
        QvUIAutoAlign* node = read(c.custom);
        ASSERT_NE(node, nullptr) << c.custom;
        EXPECT_EQ(node->getAlignType(), c.type) << c.custom;
    }
}

TEST_F(QvUIAutoAlignTest, MovesOnceOnEnteringTheScene) {
    // Has to come before addChild, because the shift is computed from the window size at the
    // moment of entering.
    eng::Director::get()->setWinSize(eng::Size(1920, 1080));
    QvUIAutoAlign* right = read(R"({"name": "align", "type": "string", "value": "RT"})");
    QvUIAutoAlign* none = read("");
    ASSERT_NE(right, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(right->getPosition(), eng::Point(100, 50));  // nothing before it is on screen
    // The scene is already running, so adding the node enters it at once and no step is needed.
    scene->addChild(right);
    scene->addChild(none);
    EXPECT_NEAR(right->getPositionX(), 100 + 71.11f, 0.01f);
    EXPECT_EQ(none->getPosition(), eng::Point(100, 50));

    // Taken off and put back (a HUD shown again): it stays at the edge.
    right->retain();
    // Leaving the scene does not reset the flag in the node. If it did, the second entry would add
    // another 71.11 and x would end near 242.2.
    right->removeFromParentAndCleanup(false);
    scene->addChild(right);
    right->release();
    EXPECT_NEAR(right->getPositionX(), 100 + 71.11f, 0.01f);
    // The window is wider than the design, so the vertical position keeps its laid-out value.
    EXPECT_EQ(right->getPositionY(), 50);
}

}  // namespace

// The small layout widgets: count badge, stat lines, text-id label.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/EngAction.h"
#include "engine/nodes/EngSprite.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIBadge_Count.h"
#include "ui/widgets/QvUIInfoPanel.h"
#include "ui/widgets/QvUIPairLines.h"

namespace {

using qvtest::tableElement;

class QvUIWidgetsTest : public qvtest::UITest {};

eng::LabelBMFont* label(const std::string& text = "") {
    return eng::LabelBMFont::create(text, "UI/Resource/godoB_Hiero.fnt");
}

TEST_F(QvUIWidgetsTest, BadgeShowsItsCount) {
    QvUIBadge_Count* badge = QvUIBadge_Count::create();
    eng::LabelBMFont* text = label("0");
    badge->addChild(text);
    ASSERT_TRUE(badge->onAssignLayoutMember(badge, "textCount", text));
    badge->onNodeLoaded(badge, nullptr);
    EXPECT_EQ(text->getXAdvanceOffset(), -8);
    struct Case {
        int count;
        bool visible;
        const char* text;  // shown, when visible
    };
    // 100 is the first count here to show "!" in place of its digits. The order of the cases
    // matters: 0 hides the badge, so the -3 after it also shows that a later count brings it back,
    // minus sign included.
    const Case cases[] = {
        {1, true, "1"}, {99, true, "99"}, {100, true, "!"}, {0, false, nullptr}, {-3, true, "-3"},
    };
    for (const Case& c : cases) {
        badge->setCount(c.count);
        EXPECT_EQ(badge->isVisible(), c.visible) << c.count;
        if (c.visible) {
            EXPECT_EQ(text->getString(), c.text) << c.count;
        }
    }
    // The badge is visible with "-3" at this point, so false has to hide it, and true has to both
    // show it and replace the number.
    badge->setExclamation(false);
    EXPECT_FALSE(badge->isVisible());
    badge->setExclamation(true);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(text->getString(), "!");
}

TEST_F(QvUIWidgetsTest, BadgeWithoutItsLabelStillShowsAndHides) {
    QvUIBadge_Count* badge = QvUIBadge_Count::create();
    // The sprite is refused for its class, although name and target are right.
    EXPECT_FALSE(badge->onAssignLayoutMember(badge, "textCount", eng::Sprite::create()));
    // This label is of the right class, but the target is another badge, so it is refused too and
    // the member stays null. The counts below can then change only the visibility.
    EXPECT_FALSE(badge->onAssignLayoutMember(QvUIBadge_Count::create(), "textCount", label()));
    badge->onNodeLoaded(badge, nullptr);
    badge->setCount(0);
    EXPECT_FALSE(badge->isVisible());
    badge->setCount(5);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->getCountLabel(), nullptr);
}

TEST_F(QvUIWidgetsTest, PairLinesShowOnlyTheLinesAdded) {
    QvUIPairLines* lines = QvUIPairLines::create();
    eng::LabelBMFont* left[8] = {};
    eng::LabelBMFont* right[8] = {};
    // Line 8 is missing from this layout; line 7 has a sprite where its right label would be.
    for (int i = 0; i < 7; ++i) {
        eng::Node* line = eng::Node::create();
        left[i] = label("L");
        line->addChild(left[i], 0, QvUIPairLines::kTagLeft);
        if (i == 6) {
            line->addChild(eng::Sprite::create(), 0, QvUIPairLines::kTagRight);
        } else {
            right[i] = label("R");
            line->addChild(right[i], 0, QvUIPairLines::kTagRight);
        }
        lines->addChild(line);
        EXPECT_TRUE(lines->onAssignLayoutMember(lines, "kLine" + std::to_string(i + 1), line));
    }
    // The names count from 1 while the indexes count from 0: "kLine1" is index 0. Both 9 and 0
    // fall outside the lines and must be refused.
    EXPECT_FALSE(lines->onAssignLayoutMember(lines, "kLine9", eng::Node::create()));
    EXPECT_FALSE(lines->onAssignLayoutMember(lines, "kLine0", eng::Node::create()));
    lines->onNodeLoaded(lines, nullptr);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(lines->getLine(i)->isVisible()) << i;
    }

    struct Case {
        int index;
        const char* left;
        const char* right;
    };
    // Index 6 has no right label, so its "7" goes nowhere. Index 7 is within the arrays but has no
    // node, and 8 and -1 are out of range; all three must be ignored.
    const Case cases[] = {{0, "Hit points", "1 200"},
                          {6, "Range", "7"},
                          {7, "ignored", "missing line"},
                          {8, "ignored", "past the end"},
                          {-1, "ignored", "before the start"}};
    for (const Case& c : cases) {
        lines->addLine(c.index, c.left, c.right);
    }
    EXPECT_TRUE(lines->getLine(0)->isVisible());
    EXPECT_EQ(left[0]->getString(), "Hit points");
    EXPECT_EQ(right[0]->getString(), "1 200");
    EXPECT_EQ(left[0]->getXAdvanceOffset(), -8);
    EXPECT_EQ(right[0]->getXAdvanceOffset(), -8);
    EXPECT_TRUE(lines->getLine(6)->isVisible());
    EXPECT_EQ(left[6]->getString(), "Range");
    // Lines that were never added stay hidden and keep the layout's own text, so a call for index
    // 6 doesn't show the ones before it.
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(lines->getLine(i)->isVisible()) << i;
        EXPECT_EQ(left[i]->getString(), "L") << i;
    }
    EXPECT_EQ(lines->getLine(7), nullptr);
    EXPECT_EQ(lines->getLine(8), nullptr);
}

// The label's string starts as a text id, and onNodeLoaded swaps it for the text of the string
// table. An id with no row is shown with two underscores added, as "Title_None__".
TEST_F(QvUIWidgetsTest, StaticLabelShowsItsIdsText) {
    loadTables({tableElement("string", R"([{"sid":"Title_Shop","en":"Shop"}])")});
    struct Case {
        const char* id;
        const char* shown;
    };
    const Case cases[] = {{"Title_Shop", "Shop"}, {"Title_None", "Title_None__"}};
    for (const Case& c : cases) {
        QvStaticLabelBMFont* text = QvStaticLabelBMFont::create();
        // The id has to be set before onNodeLoaded, which reads it from the label.
        text->setString(c.id);
        text->onNodeLoaded(text, nullptr);
        EXPECT_EQ(text->getString(), c.shown);
        EXPECT_EQ(text->getXAdvanceOffset(), -8);
    }
}

TEST_F(QvUIWidgetsTest, LeavingTheSceneStopsTheWidgetsActions) {
    eng::Layer* widgets[] = {QvUIBadge_Count::create(), QvUIInfoPanel::create(), QvUIPairLines::create()};
    for (eng::Layer* widget : widgets) {
        scene->addChild(widget);
        // The action lasts a second and no frame is stepped, so it can't have ended by itself when
        // the count is taken.
        widget->runAction(eng::ScaleTo::create(1.0f, 2.0f));
        // Passing false asks the removal to leave running actions alone, so a count of 0 shows
        // that the widgets stop them on leaving the scene.
        widget->removeFromParentAndCleanup(false);
        EXPECT_EQ(widget->numberOfRunningActions(), 0u);
    }
}

}  // namespace

/*
 * Runs a bar through short scripts of entering, leaving, hiding and setting a percentage, then
 * checks its final size, place, visibility and percentage. Each case gets a fresh bar, because the
 * full size is taken only on the first entry. The order of the steps is what most cases are about.
 */
#include "ui/widgets/QvProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/EngTexture.h"
#include "ui/testing/QvUITestSupport.h"

namespace {

class QvProgressBarTest : public qvtest::UITest {
protected:
    // A bar 200 x 20 at (300, 100) on a frame 30 x 20 with caps of 6 and 6.
    QvProgressBar* makeBar() {
        eng::Texture2D* texture = eng::TextureCache::get()->addTexture("bar", eng::Size(30, 20));
        QvProgressBar* bar = QvProgressBar::create();
        bar->setSpriteFrame(eng::SpriteFrame::create(texture, eng::Rect(0, 0, 30, 20)));
        // The rect leaves 6 on the left and 30 - 6 - 18 = 6 on the right, so the narrowest bar is
        // 12 wide.
        bar->setCapInsets(eng::Rect(6, 4, 18, 12));
        bar->setContentSize(eng::Size(200, 20));
        bar->setPosition(300, 100);
        return bar;
    }
};

TEST_F(QvProgressBarTest, WidthFollowsThePercentFromTheFullBarsLeftEdge) {
    struct Case {
        const char* name;
        // e enter, x leave, h hide by hand, else a percent to set
        std::vector<std::string> script;
        float width, x;
        bool visible;
        float percent;
    };
    // The full bar's left edge is 300 - 200 / 2 = 200. At 50 the width is 100 and the centre 200 +
    // 50 = 250; at 1 the width of 2 is raised to 12 and the centre is 206. Hiding at 0 or below
    // leaves the last width in place.
    const Case cases[] = {
        {"half", {"e", "50"}, 100, 250, true, 50},
        {"full", {"e", "100"}, 200, 300, true, 100},
        {"never below the caps", {"e", "1"}, 12, 206, true, 1},
        {"hidden until set", {"e"}, 200, 300, false, 0},
        {"before entering nothing", {"50", "e"}, 200, 300, false, 0},
        {"set again after entering", {"50", "e", "50"}, 100, 250, true, 50},
        {"the same value again", {"e", "50", "h", "50"}, 100, 250, false, 50},
        {"zero hides", {"e", "50", "0"}, 100, 250, false, 0},
        {"below zero hides", {"e", "50", "-5"}, 100, 250, false, -5},
        {"back into the scene keeps the full bar", {"e", "50", "x", "e", "100"}, 200, 300, true, 100},
        {"back into the scene at half", {"e", "100", "x", "e", "50"}, 100, 250, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This reference keeps the bar alive while an "x" step has it out of the scene.
        eng::RefPtr<QvProgressBar> bar(makeBar());
        for (const std::string& op : c.script) {
            if (op == "e") {
                scene->addChild(bar.get());
            } else if (op == "x") {
                bar->removeFromParent();
            } else if (op == "h") {
                bar->setVisible(false);
            } else {
                bar->setPercent(std::stof(op));
            }
        }
        EXPECT_FLOAT_EQ(bar->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(bar->getContentSize().height, 20);
        EXPECT_FLOAT_EQ(bar->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(bar->getPositionY(), 100);
        EXPECT_EQ(bar->isVisible(), c.visible);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent);
        bar->removeFromParent();
    }
}

}  // namespace

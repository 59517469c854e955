// Long lists: culling of rows in a scroll view, and the page bar.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/QvSharedInstanceManager.h"
#include "engine/io/EngFileUtils.h"
#include "engine/nodes/EngControl.h"
#include "ui/lists/QvContainerInScrollView.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvButton.h"

namespace {

// Drives long lists and the page bar through real nodes, frames and layout files. The fixture
// needs its order: the base set-up first, then the asset root and the shared instance, so that
// layouts can be found and their classes are registered before a test loads a bar. The list tests
// move the container, step frames and read row visibility. The bar tests press buttons by calling
// their stored handlers, or once by a real touch, and read the callbacks from a PageLog.
class QvUIListsTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        QvSharedInstanceManager::sharedInstance();  // registers the layout classes
    }
};

// Five rows of 300 x 100, anchored at their centre, stacked from y = 0 to 500,
// in a view of 300 x 300.
TEST_F(QvUIListsTest, RowsOutsideTheViewHideOnceTheListMoves) {
    QvContainerInScrollView* list = QvContainerInScrollView::create();
    list->setContentSize(eng::Size(300, 500));
    std::vector<eng::Node*> rows;
    for (int i = 0; i < 5; ++i) {
        eng::Node* row = eng::Node::create();
        row->setContentSize(eng::Size(300, 100));
        row->setAnchorPoint(eng::Point(0.5f, 0.5f));
        row->setPosition(eng::Point(150, 50 + 100 * i));
        list->addChild(row);
        rows.push_back(row);
    }
    eng::ScrollView* view = eng::ScrollView::create(eng::Size(300, 300), list);
    scene->addChild(view);
    // Puts the container where its last checked position starts, so the frames that follow see no
    // movement.
    list->setPosition(eng::Point(0, 0));
    step(0.016f, 3);
    auto shown = [&] {
        std::string s;
        for (eng::Node* row : rows) s += row->isVisible() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(list->getScrollView(), view);
    // Row 4 starts at y = 400, above the view's 300, so a cull would have hidden it; all five
    // showing proves that none ran.
    EXPECT_EQ(shown(), "11111");  // not moved yet: nothing culled

    // Row 0 now spans -150 to -50 and is hidden. Row 1 spans -50 to 50 and row 4 spans 250 to 350,
    // so both are partly in view and stay.
    list->setPosition(eng::Point(0, -150));  // rows 1 and 4 straddle the edges
    step(0.016f);
    EXPECT_EQ(shown(), "01111");
    // Row 1 now spans -100 to 0. Its upper edge lies exactly on the view's lower edge, which does
    // not count as outside.
    list->setPosition(eng::Point(0, -200));  // row 1 touches the lower edge, row 4 fills the top
    step(0.016f);
    EXPECT_EQ(shown(), "01111");
    // One point further, row 1 ends at -1 and is hidden.
    list->setPosition(eng::Point(0, -201));
    step(0.016f);
    EXPECT_EQ(shown(), "00111");

    // Changing a row by hand leaves the container's position alone, so update returns early and
    // the wrong state lasts until forceUpdateVisible.
    rows[0]->setVisible(true);  // not moved: not culled again
    step(0.016f, 2);
    EXPECT_EQ(shown(), "10111");
    list->forceUpdateVisible();
    EXPECT_EQ(shown(), "00111");

    // Only x can hide the rows here: they start at 400, beyond the view's width of 300, while rows
    // 2 to 4 still fit vertically.
    list->setPosition(eng::Point(400, -201));  // wholly to the right
    step(0.016f);
    EXPECT_EQ(shown(), "00000");
}

TEST_F(QvUIListsTest, AListOutsideAScrollViewCullsNothing) {
    QvContainerInScrollView* list = QvContainerInScrollView::create();
    eng::Node* row = eng::Node::create();
    row->setContentSize(eng::Size(10, 10));
    // Far outside any likely view, so the row would be hidden if culling ran at all. The list's
    // parent is the scene, so both the moved position and the forced call end at the parent check.
    row->setPosition(eng::Point(5000, 5000));
    list->addChild(row);
    scene->addChild(list);
    list->setPosition(eng::Point(10, 10));
    step(0.016f);
    list->forceUpdateVisible();
    EXPECT_EQ(list->getScrollView(), nullptr);
    EXPECT_TRUE(row->isVisible());
}

// Records the request page at each callback. The tests keep it on the stack, which works because
// the bar does not retain its target.
class PageLog : public eng::Object {
public:
    void onPage(eng::Object* sender) {
        auto* bar = dynamic_cast<QvUINavigationBar*>(sender);
        // A sender that is not the bar is logged as -1, a value none of the expected logs contain,
        // so passing the button instead would fail the test.
        log.push_back(bar == nullptr ? -1 : bar->getRequestPage());
    }
    std::vector<int> log;
};

// Each row sets up a bar, presses one button and checks both pages and the callback. The rows sit
// on the edges of the rules: 10 jumps back to 0 but 15 to 5, 19 + 10 is cut to 24, and INT_MAX - 3
// goes to INT_MAX where adding 10 would overflow.
TEST_F(QvUIListsTest, PageButtonsMoveByTheirRules) {
    enum { kNoMax = -1 };
    const struct {
        const char* name;
        int page;
        int max;  // kNoMax: no last page
        bool selfUpdate;
        QvUINavigationBar::EButton button;
        int current;  // after the press
        int request;
        bool fired;
    } cases[] = {
        {"0 of 0 prev", 0, 0, true, QvUINavigationBar::kPrev, 0, 0, false},
        {"0 of 0 next", 0, 0, true, QvUINavigationBar::kNext, 0, 0, false},
        {"0 of 0 first", 0, 0, true, QvUINavigationBar::kFirst, 0, 0, false},
        {"0 of 0 last", 0, 0, true, QvUINavigationBar::kLast, 0, 0, false},
        {"2 of 24 last", 2, 24, true, QvUINavigationBar::kLast, 12, 12, true},
        {"2 of 24 first", 2, 24, true, QvUINavigationBar::kFirst, 0, 0, true},
        {"2 of 24 prev", 2, 24, true, QvUINavigationBar::kPrev, 1, 1, true},
        {"2 of 24 next", 2, 24, true, QvUINavigationBar::kNext, 3, 3, true},
        {"19 of 24 last", 19, 24, true, QvUINavigationBar::kLast, 24, 24, true},
        {"15 of 24 first", 15, 24, true, QvUINavigationBar::kFirst, 5, 5, true},
        {"10 of 24 first", 10, 24, true, QvUINavigationBar::kFirst, 0, 0, true},
        {"24 of 24 next", 24, 24, true, QvUINavigationBar::kNext, 24, 24, false},
        {"24 of 24 last", 24, 24, true, QvUINavigationBar::kLast, 24, 24, false},
        {"no max next", 500, kNoMax, true, QvUINavigationBar::kNext, 501, 501, true},
        {"no max last", 500, kNoMax, true, QvUINavigationBar::kLast, 510, 510, true},
        {"no max last near the top", INT_MAX - 3, kNoMax, true, QvUINavigationBar::kLast, INT_MAX, INT_MAX, true},
        {"no max next at the top", INT_MAX, kNoMax, true, QvUINavigationBar::kNext, INT_MAX, INT_MAX, false},
        {"owner updates next", 2, 24, false, QvUINavigationBar::kNext, 2, 3, true},
        {"owner updates last", 19, 24, false, QvUINavigationBar::kLast, 19, 24, true},
        {"owner updates prev at 0", 0, 24, false, QvUINavigationBar::kPrev, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvUINavigationBar* bar = QvUINavigationBar::load();
        ASSERT_NE(bar, nullptr);
        PageLog log;
        bar->setCallback(&log, eng_callfuncN_selector(PageLog::onPage));
        bar->setUseMaxPage(c.max != kNoMax);
        bar->setSelfUpdatePage(c.selfUpdate);
        // The max page goes in before the current page. The other way round, a case without a last
        // page would pass 0 while the bar stands on 500, and the bar would move to 0 and log a
        // callback before the press.
        bar->setMaxPage(c.max == kNoMax ? 0 : c.max);
        bar->setCurrentPage(c.page);
        // Kept for the cases where the owner updates the bar: a press there changes the request
        // page but must leave the shown text alone.
        const std::string text = bar->getPageText()->getString();
        QvButton* button = bar->getButton(c.button);
        // Calls what the button stores, so the wiring done on loading is tested along with the
        // handler.
        eng::Object* target = button->m_pkCallbackTarget;
        const eng::SEL_CallFuncN handler = button->m_pfnCallback;
        (target->*handler)(button);
        EXPECT_EQ(bar->getCurrentPage(), c.current);
        EXPECT_EQ(bar->getRequestPage(), c.request);
        // Compares the whole log, so a press that moves must call back exactly once and one that
        // does not must stay silent.
        EXPECT_EQ(log.log, c.fired ? std::vector<int>{c.request} : std::vector<int>{});
        if (!c.selfUpdate) {
            EXPECT_EQ(bar->getPageText()->getString(), text);
        }
    }
}

TEST_F(QvUIListsTest, PageTextAndMaxPage) {
    QvUINavigationBar* bar = QvUINavigationBar::load();
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    PageLog log;
    bar->setCallback(&log, eng_callfuncN_selector(PageLog::onPage));
    bar->setMaxPage(24);
    bar->setCurrentPage(2);
    EXPECT_EQ(bar->getPageText()->getString(), "3 / 25");
    // This is the letter spacing that onNodeLoaded gives the label.
    EXPECT_EQ(bar->getPageText()->getXAdvanceOffset(), -8);

    bar->setMaxPage(30);  // above the page: nothing until onUpdate
    EXPECT_EQ(bar->getPageText()->getString(), "3 / 25");
    EXPECT_TRUE(log.log.empty());
    bar->onUpdate();
    EXPECT_EQ(bar->getPageText()->getString(), "3 / 31");

    bar->setMaxPage(1);  // below it: moves and calls back
    EXPECT_EQ(bar->getCurrentPage(), 1);
    EXPECT_EQ(log.log, std::vector<int>{1});
    EXPECT_EQ(bar->getPageText()->getString(), "2 / 2");  // the move shows the page

    bar->setSelfUpdatePage(false);
    // Page 0 is below the current page 1, but the bar no longer updates itself, so only the
    // request page changes and the callback asks the owner for it.
    bar->setMaxPage(0);  // the owner is asked for page 0
    EXPECT_EQ(bar->getCurrentPage(), 1);
    EXPECT_EQ(bar->getRequestPage(), 0);
    EXPECT_EQ(log.log, (std::vector<int>{1, 0}));

    bar->setUseMaxPage(false);
    // The max page is still 0 here. setCurrentPage does not compare against it, and without a last
    // page the text shows the page alone.
    bar->setCurrentPage(6);
    EXPECT_EQ(bar->getPageText()->getString(), "7");

    // A real tap on "next".
    bar->setSelfUpdatePage(true);
    QvButton* next = bar->getButton(QvUINavigationBar::kNext);
    // A point in the button's own space, taken to world space so that the touch lands on the
    // button wherever the layout puts it.
    const eng::Point at = next->convertToWorldSpace(eng::Point(40, 30));
    touches()->touchBegan(1, view(at.x, at.y).x, view(at.x, at.y).y);
    touches()->touchEnded(1, view(at.x, at.y).x, view(at.x, at.y).y);
    // Page 6 can move on to 7 although the max page is 0, because the max page is not in use.
    EXPECT_EQ(bar->getCurrentPage(), 7);
    EXPECT_EQ(log.log.back(), 7);

    bar->setBtnVisible(false);
    // Relies on the button values running without a gap from kFirst to kNext.
    for (int b = QvUINavigationBar::kFirst; b <= QvUINavigationBar::kNext; ++b) {
        EXPECT_FALSE(bar->getButton(static_cast<QvUINavigationBar::EButton>(b))->isVisible());
    }
}

TEST_F(QvUIListsTest, ABarWithoutAllItsButtonsLoadsAsNull) {
    const std::string path = eng::FileUtils::get()->getWritablePath() + "bar.ccbi";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The fourth member has the right name but is a plain Layer, not a QvButton, so the bar stays
    // incomplete and load returns null.
    std::fputs(R"({"qvl": 1, "root": {"class": "QvUINavigationBar", "children": [
        {"class": "QvButton", "member": "btnFirst"}, {"class": "QvButton", "member": "btnLast"},
        {"class": "QvButton", "member": "btnPrev"}, {"class": "Layer", "member": "btnNext"}]}})",
               file);
    std::fclose(file);
    // The empty handler swallows alerts raised while the two layouts below fail to load.
    eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
    EXPECT_EQ(QvUINavigationBar::load(path), nullptr);
    EXPECT_EQ(QvUINavigationBar::load("UI/NoSuchBar.ccbi"), nullptr);

    // Made bare, it does nothing when pressed and shows no text.
    QvUINavigationBar* bar = QvUINavigationBar::create();
    // Called by hand with nothing bound, to show that wiring the handlers skips missing buttons
    // and labels.
    bar->onNodeLoaded(bar, nullptr);
    EXPECT_FALSE(bar->isComplete());
    bar->setMaxPage(3);
    // The page still counts from 0 to 1, since 1 is within the max page of 3. With no label and no
    // callback set, nothing else happens.
    bar->_onNext(nullptr);
    bar->setBtnVisible(false);
    EXPECT_EQ(bar->getCurrentPage(), 1);
}

}  // namespace

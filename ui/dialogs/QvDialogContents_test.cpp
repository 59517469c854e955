// Dialog contents: the tab row, and the text contents that size their dialog.

#include "ui/dialogs/QvDCTabContents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvUIBadge_Count.h"

namespace {

// Keeps every onTabSelected call in order, so a test can check how often a page is told as well as
// which tab it is told about.
class RecordingTabs : public QvDCTabContents {
public:
    ENG_CREATE_FUNC(RecordingTabs)
    void onTabSelected(int tab) override { selected.push_back(tab); }
    std::vector<int> selected;
};

class QvDialogContentsTest : public qvtest::DialogTest {
protected:
    // Three tabs 200, 180 and 200 wide in contents 700 x 400, on screen.
    RecordingTabs* threeTabs() {
        RecordingTabs* tabs = RecordingTabs::create();
        tabs->setContentSize(eng::Size(700, 400));
        const float widths[] = {200, 180, 200};
        for (int i = 0; i < 3; ++i) {
            tabs->addTabMenu("Tab " + std::to_string(i), i);
            // Replaces the size the tab was built with, so alignTabmenu has to run afterwards to
            // place the row by the new widths.
            tabs->getTabButtons()[i]->setContentSize(eng::Size(widths[i], 64));
        }
        tabs->alignTabmenu();
        scene->addChild(tabs);
        return tabs;
    }
    // Which tabs look selected, as "010".
    static std::string looks(const RecordingTabs* tabs) {
        std::string out;
        for (QvButton* button : tabs->getTabButtons()) {
            const auto* label = static_cast<eng::LabelBMFont*>(button->getChildByTag(QvDCTabContents::kTagLabel));
            // A selected tab shows it in three ways: a white label, a visible selected image and
            // the button's own state. The helper fails the test when they disagree, so the string
            // it returns stands for all three.
            const bool white = label->getColor() == eng::Color3B(255, 255, 255);
            EXPECT_EQ(white, button->isSelected());
            EXPECT_EQ(button->getChildByTag(QvDCTabContents::kTagSelectedImage)->isVisible(), button->isSelected());
            out += button->isSelected() ? '1' : '0';
        }
        return out;
    }
};

TEST_F(QvDialogContentsTest, TabsAreLaidOutInARowCentredOnTheContents) {
    RecordingTabs* tabs = threeTabs();
    std::vector<float> centres;
    for (QvButton* button : tabs->getTabButtons()) {
        centres.push_back(button->getPositionX());
        EXPECT_EQ(button->getPositionY(), 32);
    }
    // The tabs touch each other: 200 / 2 = 100, then 200 + 180 / 2 = 290, then 380 + 200 / 2 =
    // 480.
    EXPECT_EQ(centres, (std::vector<float>{100, 290, 480}));
    // The row is 580 wide, so (700 - 580) / 2 = 60 centres it in the contents; its y lies 2 below
    // their height of 400.
    EXPECT_EQ(tabs->getTabLayer()->getPosition(), eng::Point(60, 398));
    EXPECT_EQ(looks(tabs), "100");  // shown selected, not current
    EXPECT_EQ(tabs->getCurTab(), -1);
    // Building and aligning the tabs tells the page nothing, even though the first one looks
    // selected.
    EXPECT_TRUE(tabs->selected.empty());

    // A tab built from the packaged images: its size, label and badges.
    QvButton* first = tabs->getTabButtons()[0];
    auto* label = static_cast<eng::LabelBMFont*>(first->getChildByTag(QvDCTabContents::kTagLabel));
    EXPECT_EQ(label->getString(), "Tab 0");
    EXPECT_EQ(label->getXAdvanceOffset(), -8);
    EXPECT_EQ(label->getPosition(), eng::Point(90, 28));  // built on the 180 x 64 image
    EXPECT_FALSE(first->getChildByTag(QvDCTabContents::kTagNewBadge)->isVisible());
    tabs->setTabNewMark(0, true);
    EXPECT_TRUE(first->getChildByTag(QvDCTabContents::kTagNewBadge)->isVisible());
    auto* count =
        static_cast<QvUIBadge_Count*>(tabs->getTabButtons()[1]->getChildByTag(QvDCTabContents::kTagCountBadge));
    EXPECT_FALSE(count->isVisible());
    tabs->setTabCountMark(1, 5);
    EXPECT_EQ(count->getCountLabel()->getString(), "5");
    tabs->setTabCountMark(7, 5);  // no such tab
    tabs->disableAllTab();
    for (QvButton* button : tabs->getTabButtons()) EXPECT_FALSE(button->isEnabled());
}

TEST_F(QvDialogContentsTest, TabsAreSelectedFromCodeAndByClicks) {
    RecordingTabs* tabs = threeTabs();
    tabs->setCurTab(0);
    tabs->setCurTab(2);
    tabs->setCurTab(2);
    // Three calls but two entries: choosing the tab that is already current does not tell the page
    // again.
    EXPECT_EQ(tabs->selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(looks(tabs), "001");

    std::vector<QvButton*> buttons = tabs->getTabButtons();
    tabs->onTabClicked(buttons[2]);  // the current one
    EXPECT_EQ(tabs->selected.size(), 2u);
    tabs->onTabClicked(buttons[1]);
    EXPECT_EQ(tabs->selected.back(), 1);
    EXPECT_EQ(tabs->getCurTab(), 1);
    EXPECT_EQ(looks(tabs), "010");
    // A tap reaches the click through the button.
    const eng::Point at = view(60 + 100, 398 + 32);
    // The point is the tab layer's position plus the first tab's centre in it, 160 and 430. Tab 1
    // is current at this moment, so the tap is a real change.
    touches()->touchBegan(1, at.x, at.y);
    touches()->touchEnded(1, at.x, at.y);
    EXPECT_EQ(tabs->selected.back(), 0);
    EXPECT_EQ(looks(tabs), "100");

    tabs->setCurTab(9);  // no such tab: stored, every tab unselected
    EXPECT_EQ(tabs->getCurTab(), 9);
    EXPECT_EQ(looks(tabs), "000");
}

TEST_F(QvDialogContentsTest, RemovedTabsLeaveNoCurrentTabAndNoTimer) {
    RecordingTabs* tabs = threeTabs();
    // A second tag on the same tab does not replace the first, so removal has two timers to stop.
    tabs->setTabEventTag(1, EEventType::Loot);
    tabs->setTabEventTag(1, EEventType::Loot);  // two tags on one tab
    QvButton* tab = tabs->getTabButtons()[1];
    // Holds the removed tab and, through it, the tags that are its children. Without this the
    // plain pointers collected below could dangle by the time isRefreshing is asked after
    // removeAllTab.
    eng::RefPtr<QvButton> keep(tab);
    std::vector<QvUIEventTag*> eventTags;
    for (eng::Node* child : tab->getChildren()) {
        if (auto* tag = dynamic_cast<QvUIEventTag*>(child)) eventTags.push_back(tag);
    }
    ASSERT_EQ(eventTags.size(), 2u);
    // Half of the tab's width of 180 and its full height of 64: the middle of its top edge.
    EXPECT_EQ(eventTags[0]->getPosition(), eng::Point(90, 64));
    EXPECT_TRUE(eventTags[0]->isRefreshing());
    EXPECT_FALSE(eventTags[0]->isVisible());  // no loot event runs

    tabs->setCurTab(1);
    tabs->removeAllTab();
    EXPECT_EQ(tabs->getCurTab(), -1);
    EXPECT_TRUE(tabs->getTabButtons().empty());
    EXPECT_FALSE(eventTags[0]->isRefreshing());
    EXPECT_FALSE(eventTags[1]->isRefreshing());
    tabs->setCurTab(0);
    EXPECT_EQ(tabs->getCurTab(), 0);
    // The last setCurTab(0) found no button, so the number was stored without a call and only the
    // earlier selection of tab 1 is on record.
    EXPECT_EQ(tabs->selected, std::vector<int>{1});
}

TEST_F(QvDialogContentsTest, APageThatRemovesTheTabsWhileSelectedBreaksNothing) {
    struct Rebuilding : RecordingTabs {
        ENG_CREATE_FUNC(Rebuilding)
        void onTabSelected(int tab) override {
            // Records first, then removes the very buttons whose selection is still being handled.
            RecordingTabs::onTabSelected(tab);
            removeAllTab();
        }
    };
    Rebuilding* tabs = Rebuilding::create();
    // i % 2 gives the buttons the tabs 0, 1 and 0, so two buttons share tab 0.
    for (int i = 0; i < 3; ++i) tabs->addTabMenu("Tab", i % 2);
    tabs->setCurTab(0);  // two buttons of tab 0: the first removes both
    // The second call still comes after the first has removed every button, so the selection must
    // not depend on the live button list while it runs.
    EXPECT_EQ(tabs->selected, (std::vector<int>{0, 0}));
    // The removal inside the callback has the last word: the current tab is not set back to 0
    // afterwards.
    EXPECT_EQ(tabs->getCurTab(), -1);
    for (int i = 0; i < 2; ++i) tabs->addTabMenu("Tab", i);
    // The same removal reached through a click, where the button that goes away is the one being
    // clicked.
    tabs->onTabClicked(tabs->getTabButtons()[0]);
    EXPECT_EQ(tabs->selected.back(), 0);
    EXPECT_TRUE(tabs->getTabButtons().empty());
}

TEST_F(QvDialogContentsTest, TextContentsSizeThemselvesByTheirText) {
    struct Case {
        const char* name;
        std::string text;
        float minimum;
        eng::Size size;
    };
    // The 8 taken off each character is the advance offset that setText applies.
    const std::string line(25, 'a');  // 25 x (20 - 8) = 300 wide, 32 high
    // Each expected size is the text area plus 50 both ways. Four lines are 4 x 32 = 128 high,
    // above the minimum of 100, so 178; the empty text has no width, which leaves 50, and takes
    // the minimum of 200, so 250.
    const Case cases[] = {
        {"minimum", line, 200, {350, 250}},
        {"noMinimum", line, 0, {350, 82}},
        {"fourLinesOverMinimum", line + "\n" + line + "\n" + line + "\n" + line, 100, {350, 178}},
        {"empty", "", 200, {50, 250}},
    };
    for (const Case& c : cases) {
        QvDCText* text = QvUILoader::load<QvDCText>(QvDCText::kLayoutFile);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->getTextLabel(), nullptr);
        // The order of these two setters does not matter, since the size is worked out only when
        // it is asked for.
        text->setMinimumHeight(c.minimum);
        text->setText(c.text);
        EXPECT_EQ(text->getDialogContentsSize(), c.size) << c.name;
        EXPECT_EQ(text->getTextLabel()->getXAdvanceOffset(), -8) << c.name;
    }
    QvDCText* scaled = QvUILoader::load<QvDCText>(QvDCText::kLayoutFile);
    scaled->getTextLabel()->setScale(2.0f);
    scaled->setMinimumHeight(50);
    scaled->setText(line);  // 64 high scaled, but 32 of its own: the minimum holds
    // The width is 300 x 2 + 50 = 650. The height is the minimum of 50, not the scaled 64, plus
    // 50.
    EXPECT_EQ(scaled->getDialogContentsSize(), eng::Size(650, 100));
    scaled->setSID("TEXT");
    EXPECT_EQ(scaled->getTextLabel()->getString(), "Some text");
}

TEST_F(QvDialogContentsTest, TTFTextIsNeverNarrowerThanTheTitle) {
    QvDialog* frame = QvUILoader::loadDialog(QvDCTextTTF::kLayoutFile);
    ASSERT_NE(frame, nullptr);
    auto* ttf = static_cast<QvDCTextTTF*>(frame->getDialogContents());
    // Set before the text on purpose: neither the title nor the font size lays the frame out, and
    // the setText below does so with both in place.
    frame->setTitleString(std::string(25, 'T'));  // 300 wide
    ttf->getTextLabel()->setFontSize(20);         // 10 a character
    ttf->setText(std::string(20, 'x'));           // 200 wide
    // The title asks for 300 + 100 = 400, more than the text's 200, and the margin adds 50.
    EXPECT_EQ(ttf->getDialogContentsSize().width, 450);
    // 450 plus the frame's 98, which also shows that setText alone made the frame resize.
    EXPECT_EQ(frame->getBG()->getContentSize().width, 548);
    EXPECT_EQ(ttf->getTextLabel()->getFontName(), "Arial");
    EXPECT_EQ(ttf->getTextBGLabel()->getString(), ttf->getTextLabel()->getString());
    EXPECT_EQ(ttf->getTextBGLabel()->getColor(), eng::Color3B(0, 0, 0));  // its layout colour

    // Outside a frame there is no title to compare with.
    QvDCTextTTF* alone = QvUILoader::load<QvDCTextTTF>(QvDCTextTTF::kLayoutFile);
    alone->getTextLabel()->setFontSize(20);
    alone->setSID("TEXT");
    EXPECT_EQ(alone->getTextLabel()->getString(), "Some text");
    EXPECT_EQ(alone->getDialogContentsSize(), eng::Size(140, 70));
}

TEST_F(QvDialogContentsTest, ContentsOutsideAFrameCloseNothing) {
    QvDialogContents* contents = QvDialogContents::create();
    contents->setContentSize(eng::Size(10, 20));
    // Without a frame this only runs the empty onArrangeUI, and closeDialog does nothing.
    contents->onChangedDialogContentsSize();
    contents->closeDialog();
    EXPECT_EQ(contents->getDialog(), nullptr);
    // The base class reports its plain content size, with no margin added.
    EXPECT_EQ(contents->getDialogContentsSize(), eng::Size(10, 20));
    EXPECT_EQ(QvUILoader::loadDialog("UI/QvUIBadge_New.ccbi"), nullptr);  // a plain layer is no contents
    EXPECT_EQ(QvUILoader::loadDialog("UI/NoSuchLayout.ccbi"), nullptr);
}

}  // namespace

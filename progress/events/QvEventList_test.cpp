// The event list, its rows' clocks and the sale tag, around a fixed server now.

#include "progress/events/QvDCEvent.h"
#include "progress/events/QvUIEventSlot.h"
#include "progress/events/QvUIEventTag.h"

#include "core/state/QvGameData.h"
#include "core/text/QvTimeUtil.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tests set the server clock to this value, so results don't depend on the real time. Adding
// the offsets used here keeps it well inside 32 bits.
constexpr uint32_t kNow = 1800000000;

// One event row; times relative to kNow.
std::string eventRow(int id, int priority, int showBegin, int begin, int end, const char* platform = "", int banner = 1,
                     int type = 1) {
    // Built as JSON text so that the events pass through the same table loading as the other rows.
    // The id also goes into the page address, which makes each row's address distinct.
    return "{\"event_id\":" + std::to_string(id) + ",\"event_type\":" + std::to_string(type) +
           ",\"show_banner\":" + std::to_string(banner) + ",\"platform_billing\":\"" + platform +
           "\",\"img_src\":\"\",\"img_href\":\"https://ev.example/e" + std::to_string(id) +
           "\",\"priority\":" + std::to_string(priority) +
           ",\"sale_upgrade\":0.2,\"show_begin_\":" + std::to_string(kNow + showBegin) +
           ",\"event_begin_\":" + std::to_string(kNow + begin) + ",\"event_end_\":" + std::to_string(kNow + end) + "}";
}

// Shared set-up for the list, row and tag tests: a fixed clock, small tables and helpers that open
// the list and read its rows.
class QvEventListTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        setServerNow(kNow);
    }
    // Replaces the tables with the given events plus the few strings that rows and tags need. The
    // string templates are kept short so that the expected texts can be written out in full.
    void useEvents(const std::vector<std::string>& rows) {
        std::string joined;
        for (const std::string& row : rows) {
            joined += (joined.empty() ? "" : ",") + row;
        }
        loadTables({qvtest::tableElement("global", R"([{"type":0}])"),
                    qvtest::tableElement("string", R"([{"sid":"Time_Ready","en":"in {time}"},)"
                                                   R"({"sid":"Time_Left","en":"{time} left"},)"
                                                   R"({"sid":"Event_Sale_Upgrade","en":"-{num}%"}])"),
                    qvtest::tableElement("event", "[" + joined + "]")});
    }
    QvDCEvent* open() {
        QvDCEvent* list = QvUIManager::createDialog<QvDCEvent>(QvDCEvent::kLayoutFile, QvDCEvent::kTitleSID);
        // Rows write their clock in update(), so a frame has to pass before a test reads a time
        // label. A step of 0 s does this without moving any timer forward.
        step(0.0f);
        return list;
    }
    // The rows from the top.
    static std::vector<QvUIEventSlot*> rows(QvDCEvent* list) {
        std::vector<QvUIEventSlot*> found;
        for (eng::Node* child : list->getList()->getContainer()->getChildren()) {
            found.push_back(dynamic_cast<QvUIEventSlot*>(child));
        }
        // Children are stored in the order they were added, which is bottom-up, so they are sorted
        // by height on screen to read from the top.
        std::sort(found.begin(), found.end(),
                  [](QvUIEventSlot* a, QvUIEventSlot* b) { return a->getPositionY() > b->getPositionY(); });
        return found;
    }
};

TEST_F(QvEventListTest, RunningEventsComeFirstByPriorityThenUpcomingOnes) {
    // Each row tests one rule of the selection. Event 7 begins at now - 60 and ends at now + 60,
    // the outermost times that still count as running. Event 9 began 59 s ago, one second short of
    // that, so it is still upcoming.
    useEvents({
        eventRow(1, 2, -2000, -1000, 1000),                    // running
        eventRow(2, 1, -2000, -500, 5000),                     // running, lower priority value
        eventRow(3, 1, -100, 30, 9000),                        // begins in 30 s: upcoming
        eventRow(4, 1, -2000, -1000, 1000, "hvo_wop"),         // another store channel
        eventRow(5, 1, -2000, -1000, 1000, "", 0),             // no banner
        eventRow(6, 2, -2000, -1000, 1000, "cn_brx;hvo_wop"),  // the key of event 1
        eventRow(7, 3, -2000, -60, 60),                        // running exactly at both edges
        eventRow(8, 1, -2000, 100, -100),                      // ends before it begins
        eventRow(9, 1, -2000, -59, 1000),                      // begun 59 s ago: still upcoming
    });
    QvDCEvent* list = open();
    ASSERT_NE(nullptr, list);
    std::vector<std::pair<int, int>> shown;  // (event id, state)
    for (QvUIEventSlot* row : rows(list)) {
        ASSERT_NE(nullptr, row);
        shown.emplace_back(row->getEventID(), row->getState());
    }
    // State 2 is running and 1 is upcoming. Events 1 and 6 share key 2, and events 3 and 9 share
    // key 10001, so the smaller id comes first in both pairs. Events 4, 5 and 8 are left out.
    const std::vector<std::pair<int, int>> expected = {{2, 2}, {1, 2}, {6, 2}, {7, 2}, {3, 1}, {9, 1}};
    EXPECT_EQ(expected, shown);
    EXPECT_FALSE(list->getEmptyText()->isVisible());

    // The fifth row from the top is event 3, the first of the upcoming ones.
    QvUIEventSlot* upcoming = rows(list)[4];
    EXPECT_TRUE(upcoming->getReadyIcon()->isVisible());
    EXPECT_FALSE(upcoming->getActivateIcon()->isVisible());
    // It begins in 30 s, and the clock aims 60 s beyond the begin, which makes 90.
    EXPECT_EQ("in " + QvTimeUtil::getDHMSTimeString(90), upcoming->getTimeLabel()->getString());
    QvUIEventSlot* running = rows(list)[0];
    EXPECT_TRUE(running->getActivateIcon()->isVisible());
    // A running event's clock aims 60 s before its end, hence 5000 - 60 for event 2.
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(5000 - 60) + " left", running->getTimeLabel()->getString());

    // The clock counts down and stops at zero while the list stays open.
    advanceSeconds(200);
    // The server clock has moved 200 s, past the 90 s that were left, and one frame redraws the
    // label. The row keeps its "in" text because the list is not rebuilt meanwhile.
    step(0.016f);
    EXPECT_EQ("in " + QvTimeUtil::getDHMSTimeString(0), upcoming->getTimeLabel()->getString());
}

TEST_F(QvEventListTest, FewRowsHangFromTheTopAndNoneShowsTheEmptyText) {
    useEvents({eventRow(1, 1, -2000, -1000, 1000)});
    QvDCEvent* list = open();
    ASSERT_NE(nullptr, list);
    const std::vector<QvUIEventSlot*> one = rows(list);
    ASSERT_EQ(1u, one.size());
    const float view = list->getList()->getViewSize().height;
    // A lone row touches the top edge of the view, so its position is the view height less its own
    // height.
    EXPECT_FLOAT_EQ(view - one[0]->getContentSize().height, one[0]->getPositionY());
    // The container is never smaller than the view, even with a single row.
    EXPECT_FLOAT_EQ(view, list->getList()->getContainerSize().height);
    EXPECT_FALSE(list->getEmptyText()->isVisible());
    // The first dialog is closed before the tables are replaced and the list is opened again.
    list->closeDialog();

    // Event 1 is past its end, and event 2 lies ahead but its show time is still 100 s off, so
    // neither qualifies.
    useEvents({eventRow(1, 1, -2000, -3000, -1000), eventRow(2, 1, 100, 500, 1000)});  // ended; not shown yet
    QvDCEvent* empty = open();
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(rows(empty).empty());
    EXPECT_TRUE(empty->getEmptyText()->isVisible());
}

TEST_F(QvEventListTest, TheTimeBackgroundFitsTheScaledLabel) {
    useEvents({eventRow(1, 1, -2000, -1000, 1000)});
    QvDCEvent* list = open();
    ASSERT_NE(nullptr, list);
    QvUIEventSlot* row = rows(list).at(0);
    // A scale other than 1 makes the test fail if the scale is left out of the width or the
    // position.
    row->getTimeLabel()->setScaleX(1.5f);
    step(0.016f);
    eng::LabelBMFont* label = row->getTimeLabel();
    const float width = label->getContentSize().width;
    EXPECT_GT(width, 0.0f);
    EXPECT_TRUE(row->getTimeBG()->isVisible());
    // With a label 100 wide this gives (100 + 8) * 1.5 + 20 = 182. The 8 is scaled along with the
    // label, the 20 is not.
    EXPECT_FLOAT_EQ((width + 8.0f) * 1.5f + 20.0f, row->getTimeBG()->getPreferredSize().width);
    // The background's x lies half the scaled, padded width left of the label's x; the extra 20
    // takes no part in it.
    EXPECT_FLOAT_EQ(label->getPositionX() - (width + 8.0f) * 1.5f / 2.0f, row->getTimeBG()->getPositionX());
    // The offset set in onNodeLoaded() must still be in place after the texts were written.
    EXPECT_EQ(-8, label->getXAdvanceOffset());

    // A row in no state shows no time.
    row->setState(0);
    // The label changes only in update(), so the new state needs a frame to show.
    step(0.016f);
    EXPECT_EQ("", label->getString());
    EXPECT_FALSE(row->getTimeBG()->isVisible());
}

TEST_F(QvEventListTest, ASaleTagShowsTheRunningDiscountEverySecondUntilItEnds) {
    // An event stops running 60 s before its end, so an end at now + 61 leaves the sale active
    // until now + 1.
    useEvents({eventRow(1, 1, -2000, -1000, 61, "", 1, 2)});  // running for one more second
    QvUIEventTag* tag = QvUILoader::load<QvUIEventTag>(QvUIEventTag::kLayoutFile);
    ASSERT_NE(nullptr, tag);
    scene->addChild(tag);
    tag->setEventType(2);
    const std::string text = gameData()->getEventTagString(2, 0);
    // Guards the comparison below: two empty strings would match and prove nothing.
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(tag->isVisible());
    EXPECT_EQ(text, tag->getTagLabel()->getString());
    EXPECT_TRUE(tag->isRefreshing());

    // The event ends; the tag hides at the next refresh, 1.0 s on.
    advanceSeconds(2);
    // The server clock is already past the sale, but the tag stays until its own 1.0 s timer
    // fires, which takes both half-second steps.
    step(0.5f);
    EXPECT_TRUE(tag->isVisible());
    step(0.5f);
    EXPECT_FALSE(tag->isVisible());

    // Back in time it shows again; type -1 hides it at once and stops the refresh.
    setServerNow(kNow);
    // The refresh keeps running while the tag is hidden, which is how it can come back without a
    // new setEventType().
    step(1.0f);
    EXPECT_TRUE(tag->isVisible());
    tag->setEventType(-1);
    EXPECT_FALSE(tag->isVisible());
    EXPECT_FALSE(tag->isRefreshing());
}

// Every entry refreshes: a tag of no type that is shown hides on entering,
// a typed one off screen is up to date and refreshing again.
TEST_F(QvEventListTest, ATagRefreshesOnEveryEntry) {
    useEvents({eventRow(1, 1, -2000, -1000, 1000, "", 1, 2)});
    QvUIEventTag* untyped = QvUILoader::load<QvUIEventTag>(QvUIEventTag::kLayoutFile);
    ASSERT_NE(nullptr, untyped);
    // Made visible beforehand, so that finding it hidden proves that entering the scene did it.
    untyped->setVisible(true);
    scene->addChild(untyped);
    EXPECT_FALSE(untyped->isVisible());
    EXPECT_FALSE(untyped->isRefreshing());

    QvUIEventTag* typed = QvUILoader::load<QvUIEventTag>(QvUIEventTag::kLayoutFile);
    ASSERT_NE(nullptr, typed);
    // Off screen, setting a type doesn't start the refresh; entering the scene does.
    typed->setEventType(2);
    EXPECT_FALSE(typed->isRefreshing()) << "not on screen";
    // Hidden by hand so that only the refresh on entry can make it visible again.
    typed->setVisible(false);
    scene->addChild(typed);
    EXPECT_TRUE(typed->isVisible());
    EXPECT_EQ(gameData()->getEventTagString(2, 0), typed->getTagLabel()->getString());
    EXPECT_TRUE(typed->isRefreshing());
}

}  // namespace

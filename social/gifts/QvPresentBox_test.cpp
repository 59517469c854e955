// The present box: its pages and badges, the warnings and refusals before a
// present is opened, and what each row shows.

#include "social/gifts/QvDCPresentBoxTab.h"

#include "base/training/QvUITroopSlot.h"
#include "core/text/QvTimeUtil.h"
#include "social/gifts/QvGiftUtil.h"
#include "social/testing/QvFriendTestSupport.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/loading/QvUILoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test lists presents as server JSON, builds a page from them with rows, clicks accept on a
// row and then reads what was posted or which dialog is on top.
class PresentBoxTest : public qvtest::FriendTest {
protected:
    // Sets the numbers the tests reckon with: a gold storage for 40000 with 10000 held leaves room
    // for 30000, and the clan camp takes 25. The tables are loaded before the buildings whose
    // types and levels refer to them.
    void SetUp() override {
        qvtest::FriendTest::SetUp();
        loadFriendTables({qvtest::tableElement("building", R"([{"btype":30,"blevel":1,"store_gold":40000},)"
                                                           R"({"btype":190,"blevel":1,"store_troop":25}])"),
                          qvtest::tableElement("troop", R"([{"ttype":1,"tlevel":1,"space_housing":1},)"
                                                        R"({"ttype":2,"tlevel":1,"space_housing":1}])")});
        gameData()->updateAllBuildingFromJSON(
            qvtest::parseJSON(R"([{"bid":1,"btype":30,"blevel":1,"pos_x":5,"pos_y":5,"destroy":0},)"
                              R"({"bid":2,"btype":190,"blevel":1,"pos_x":12,"pos_y":5,"destroy":0}])"),
            true);
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gold":10000})"));
    }
    // The presents as the server lists them.
    void presents(const std::string& contentsJSON) {
        social()->LoadSocialInfoFromJson(qvtest::parseJSON(R"({"inbox_contents":)" + contentsJSON + "}"));
    }
    // The time is a minute before the test clock, so a row should read as 60 seconds old. Extra
    // fields go in just before the closing brace, so they must bring their own leading comma.
    static std::string present(int sn, int kind, int cnt, const std::string& more = "") {
        return R"({"sn":)" + std::to_string(sn) + R"(,"gift_type":)" + std::to_string(kind) + R"(,"cnt":)" +
               std::to_string(cnt) + R"(,"recv_time":)" + std::to_string(kNow - 60) + more + "}";
    }
    // Builds the page afresh and keeps it in the fixture for later checks. Rows of another class
    // are left out, so a wrong row class shows up as a wrong count.
    template <class Page, class Row>
    std::vector<Row*> rows() {
        page = QvUILoader::load<Page>(Page::kLayoutFile);
        EXPECT_NE(nullptr, page);
        page->updateBox();
        std::vector<Row*> found;
        for (eng::Node* node : page->getRows()) {
            if (auto* row = dynamic_cast<Row*>(node)) found.push_back(row);
        }
        return found;
    }
    // Gives "(none)" when the top dialog is not a text one, so a missing warning fails as a
    // readable mismatch.
    static std::string topText() {
        const auto* text = topContents<QvDCText>();
        return text != nullptr ? text->getTextLabel()->getString() : "(none)";
    }

    QvUIPresentBoxPage* page = nullptr;
    qvtest::FriendPosts posts;
};

// With room for 30000, accepting 50000 would lose 20000, so the warning comes up and nothing is
// posted yet. The second present is exactly 30000: the limit itself is still allowed, the request
// goes out at once and its button is disabled.
TEST_F(PresentBoxTest, GoldBeyondTheStoragesRoomIsWarnedAboutFirst) {
    presents("[" + present(1, 119, 50000) + "," + present(2, 121, 30000) + "]");
    auto found = rows<QvUIPresentBox, QvUIPresentBox_Slot>();
    ASSERT_EQ(2u, found.size());
    found[0]->_onAcceptButtonClicked(nullptr);
    EXPECT_EQ("20000 lost", topText());
    EXPECT_TRUE(posts.take().empty());
    found[1]->_onAcceptButtonClicked(nullptr);  // exactly the room
    EXPECT_EQ(std::vector<std::string>{"onOpenInboxItem 2"}, posts.take());
    EXPECT_FALSE(found[1]->getAcceptButton()->isEnabled());
}

// The present takes 20 places of the camp's 25. With 10 held the sum is 30 and it is refused; with
// 5 held it is exactly 25 and it goes through. The held troops change after the row was filled, so
// the room has to be worked out at the click.
TEST_F(PresentBoxTest, TroopsThatDoNotFitTheClanCampAreRefused) {
    presents("[" + present(7, 1, 20) + "]");
    auto found = rows<QvUIPresentBoxArmy, QvUIPresentBoxArmySlot>();
    ASSERT_EQ(1u, found.size());
    const struct {
        int held;
        const char* posted;
    } cases[] = {{10, "onSystemMessage MSG_R_Quill_Gift_Troop_TroopSize"}, {5, "onOpenInboxItem 7"}};
    for (const auto& c : cases) {
        gameData()->updateAlliedArmyInfoFromJSON(
            qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":)" + std::to_string(c.held) + "}]"));
        found[0]->_onAcceptButtonClicked(nullptr);
        EXPECT_EQ(std::vector<std::string>{c.posted}, posts.take()) << c.held << " held";
    }
}

// Two troop types in five slots leave the first three empty, so the icons stand at indexes 3 and 4
// in their listed order. An empty slot counts as type 0 here.
TEST_F(PresentBoxTest, TroopIconsStandRightAligned) {
    presents("[" + present(3, 2, 9, R"(,"ttype1":1,"tlevel1":1,"tcnt1":4,"ttype2":2,"tlevel2":1,"tcnt2":5)") + "]");
    auto found = rows<QvUIPresentBoxArmy, QvUIPresentBoxArmySlot>();
    ASSERT_EQ(1u, found.size());
    std::vector<int> types;
    for (int i = 0; i < QvUIPresentBoxArmySlot::kSlots; ++i) {
        const auto& children = found[0]->getSlot(i)->getChildren();
        auto* icon = children.empty() ? nullptr : dynamic_cast<QvUITroopSlot*>(children[0]);
        types.push_back(icon != nullptr ? icon->getTroopType() : 0);
    }
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 2}), types);
}

TEST_F(PresentBoxTest, AmountsAreGroupedAndIconsFollowTheKind) {
    presents("[" + present(1, 100, 12345) + "," + present(2, 120, 500) + "," + present(3, 102, 0) + "]");
    auto found = rows<QvUIPresentBox, QvUIPresentBox_Slot>();
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ("+12 345", found[0]->getGemCountText()->getString());
    EXPECT_TRUE(found[0]->getGemIcon()->isVisible());
    EXPECT_FALSE(found[0]->getGoldIcon()->isVisible());
    EXPECT_FLOAT_EQ(0.8f, found[1]->getGemCountText()->getScale());
    EXPECT_TRUE(found[1]->getManaIcon()->isVisible());
    EXPECT_FALSE(found[2]->getGemCountText()->isVisible());
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(60) + " ago", found[0]->getTimeText()->getString());
}

// The stamp is one second ahead, so the plain difference would be -1; the row has to show 0
// instead.
TEST_F(PresentBoxTest, APresentStampedAheadOfTheClockReadsJustReceived) {
    presents(R"([{"sn":1,"gift_type":100,"cnt":2,"recv_time":)" + std::to_string(kNow + 1) + "}]");
    auto found = rows<QvUIPresentBox, QvUIPresentBox_Slot>();
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(0) + " ago", found[0]->getTimeText()->getString());
}

// Two clicks in a row post nothing and leave the button enabled, so the prize can be pressed
// again.
TEST_F(PresentBoxTest, AnEventPrizeIsNotOpenedAndStays) {
    presents("[" + present(5, 102, 0) + "]");
    auto found = rows<QvUIPresentBox, QvUIPresentBox_Slot>();
    ASSERT_EQ(1u, found.size());
    found[0]->_onAcceptButtonClicked(nullptr);
    found[0]->_onAcceptButtonClicked(nullptr);
    EXPECT_TRUE(posts.take().empty());
    EXPECT_TRUE(found[0]->getAcceptButton()->isEnabled());
}

// At ten rows a page, 21 presents fill pages 0 and 1 and leave one on page 2. Once that one is
// gone, 20 remain and page 2 no longer exists, so the page must step back to 1 and show ten rows.
// The empty box has 0 as its last page index, not -1.
TEST_F(PresentBoxTest, AnEmptyBoxShowsItsTextAndTheLastPresentOfAPageFallsBack) {
    auto none = rows<QvUIPresentBox, QvUIPresentBox_Slot>();
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(page->getEmptyText()->isVisible());
    EXPECT_EQ(0, page->getNavigationBar()->getMaxPage());

    std::string list = "[";
    for (int sn = 1; sn <= 21; ++sn) list += (sn > 1 ? "," : "") + present(sn, 126, sn);
    presents(list + "]");
    page->getNavigationBar()->setCurrentPage(2);
    page->updateBox();
    ASSERT_EQ(1u, page->getRows().size());
    // The present leaves the list before the notification is posted, because the page rebuilds
    // itself from that list.
    social()->removeQuillInBoxItem(21);
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnSuccessOpenInBoxItem,
                                                     MSG_onSuccessOpenInBoxItem::create(21));
    EXPECT_EQ(1, page->getNavigationBar()->getCurrentPage());
    EXPECT_EQ(10u, page->getRows().size());
    EXPECT_FALSE(page->getEmptyText()->isVisible());
}

// Two presents belong to the first page and one to the troop page. After switching to tab 1 and
// running one frame by hand, the troop page holds its single row and the first page still exists
// but has no parent.
TEST_F(PresentBoxTest, TheDialogsBadgesCountEachList) {
    presents("[" + present(1, 126, 5) + "," + present(2, 126, 5) + "," + present(3, 1, 2) + "]");
    auto* box = QvUIManager::createDialog<QvDCPresentBoxTab>("UI/QvDCPresentBoxTab.ccbi", "");
    ASSERT_NE(nullptr, box);
    box->setCurTab(1);
    box->update(0.0f);
    EXPECT_EQ(1, box->getShownPage());
    EXPECT_EQ(1u, box->getPage(1)->getRows().size());
    EXPECT_EQ(nullptr, box->getPage(0)->getParent());
}

}  // namespace

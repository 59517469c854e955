// The clan board page: the rows shown and cached, the "more" row, where the
// view goes on a change, the troop request countdown, the row buttons and
// the chat line.

#include "social/clan/QvDCClan_Chat.h"

#include "core/content/QvNewContentsController.h"
#include "social/clan/QvDCSendTroop.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test runs at this fixed server time, so message ages and cool-downs come out as exact
// numbers: messages are stamped 90 seconds earlier, and a troop request's time is written as this
// value minus its age.
constexpr uint32_t kNow = 1700000000;

// Builds one board message as JSON text. The nick is derived from the uid, so uid 9 is always
// "N9". The last argument is pasted in as it is just before the closing brace, so it has to start
// with a comma and be valid JSON members, as in ,"msg":"other".
std::string message(int sn, int type, int uid, const std::string& more = "") {
    return R"({"sn":)" + std::to_string(sn) + R"(,"type":)" + std::to_string(type) + R"(,"uid":)" +
           std::to_string(uid) + R"(,"nick":"N)" + std::to_string(uid) + R"(","grade":2,"time":)" +
           std::to_string(kNow - 90) + more + "}";
}

// Chat lines of user 2 with the serials from..to.
std::string chatLines(int from, int to) {
    // Both ends are included, so 1 to 25 gives 25 lines. The comma goes before every line but the
    // first, and a range with from above to gives an empty array.
    std::string board = "[";
    for (int sn = from; sn <= to; ++sn) {
        board += (sn > from ? "," : "") + message(sn, 0, 2, R"(,"msg":"line )" + std::to_string(sn) + "\"");
    }
    return board + "]";
}

class ClanChatTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        setServerNow(kNow);
    }
    // Messages are added to the board already held: after serials 1 to 6, passing serial 7 alone
    // leaves seven rows.
    void board(const std::string& json) { gameData()->updateClanBoardFromJSON(qvtest::parseJSON(json)); }
    // A function that returns a value can't use ASSERT, which returns nothing, so this only
    // records the failure and each test asserts the pointer itself before using it.
    QvDCClan_Chat* open() {
        auto* page = QvUIManager::createDialog<QvDCClan_Chat>(QvDCClan_Chat::kLayoutFile, "");
        EXPECT_NE(nullptr, page);
        return page;
    }
    // Returned by value, so it is a snapshot: call it again after each change to the list.
    static std::vector<eng::Node*> rows(QvDCClan_Chat* page) { return page->getList()->getContainer()->getChildren(); }
    // Counted from the bottom of the content, as y grows upward. View height minus content height
    // brings the top, where the newest rows are, into view, and 0 shows the bottom.
    static float offset(QvDCClan_Chat* page) { return page->getList()->getContentOffset().y; }

    // take() hands over the recorded posts and empties the record, so tests call it once before an
    // action to drop the posts made by opening the page.
    qvtest::SocialPosts posts;
};

TEST_F(ClanChatTest, TwentyOneRowsThenMoreRowsAreCachedBySerialAndDoneOnesLeaveTheList) {
    joinClan(2);
    board(chatLines(1, 25));
    QvDCClan_Chat* page = open();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(std::vector<std::string>{"onRequestUpdateClanBoard 1"}, posts.take()) << "entering asks for the board";
    std::vector<eng::Node*> shown = rows(page);
    ASSERT_EQ(22u, shown.size()) << "21 rows and the more row";
    EXPECT_EQ(page->getCachedRow(25), shown.front()) << "newest first";
    // The first page shows one row more than the step of 20: serials 25 down to 5 are 21 rows.
    EXPECT_EQ(page->getCachedRow(5), shown[20]);
    EXPECT_EQ(page->getMoreRow(), shown.back());
    EXPECT_EQ("line 25", page->getCachedRow(25)->getMessageLabel()->getString());
    const float content = page->getList()->getContainer()->getContentSize().height;
    // A row's position is its lower edge, so the first row sits its own height below the top of
    // the content.
    EXPECT_FLOAT_EQ(content - shown[0]->getContentSize().height, shown[0]->getPosition().y) << "laid from the top";
    EXPECT_FLOAT_EQ(page->getList()->getViewSize().height - content, offset(page)) << "the newest rows in view";
    EXPECT_EQ(25, QvSharedInstanceManager::sharedInstance()->newContentsController->getLastReadClanBoardSN())
        << "the board is read";

    page->_onClickMore(nullptr);
    shown = rows(page);
    EXPECT_EQ(25u, shown.size()) << "all 25, no more row";
    EXPECT_EQ(page->getCachedRow(1), shown.back());
    EXPECT_EQ(40, page->getShowLimit());

    QvUIClanChatSlot* kept = page->getCachedRow(25);
    // A done message carries in msg_id the serial it settles. Here 26 settles 25, and since
    // neither is shown, 24 of the 26 messages remain.
    board(R"([{"sn":26,"type":8,"done":1,"msg_id":25,"uid":3}])");
    shown = rows(page);
    EXPECT_EQ(24u, shown.size()) << "done messages are neither shown nor counted";
    EXPECT_EQ(page->getCachedRow(24), shown.front());
    EXPECT_EQ(kept, page->getCachedRow(25)) << "the row stays cached";
}

TEST_F(ClanChatTest, TheViewJumpsOnlyForTheFirstDataOrThePlayersOwnLine) {
    joinClan(2);
    QvDCClan_Chat* page = open();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(rows(page).empty());
    board(chatLines(1, 6));
    const float view = page->getList()->getViewSize().height;
    const float rowHeight = page->getCachedRow(1)->getContentSize().height;
    EXPECT_FLOAT_EQ(view - 6 * rowHeight, offset(page)) << "first data: to the newest";
    // Neither the newest end nor the bottom, so a jump to either would be noticed by the next
    // check.
    page->getList()->setContentOffset(eng::Point(0, -rowHeight));  // the reader scrolls down
    board("[" + message(7, 0, 2, R"(,"msg":"other")") + "]");
    // The new row goes in above the others while the offset counts from the bottom, so an
    // unchanged offset leaves the same rows in view.
    EXPECT_FLOAT_EQ(-rowHeight, offset(page)) << "another member's line keeps the view";
    // The player is uid 1, which makes this line the player's own.
    board("[" + message(8, 0, 1, R"(,"msg":"mine")") + "]");
    EXPECT_FLOAT_EQ(view - 8 * rowHeight, offset(page)) << "the player's own line: to the newest";
    EXPECT_TRUE(page->getCachedRow(8)->getMineBackground()->isVisible());
    EXPECT_FALSE(page->getCachedRow(8)->getOtherBackground()->isVisible());
    EXPECT_FALSE(page->getCachedRow(7)->getMineBackground()->isVisible());
}

TEST_F(ClanChatTest, RowsShowTheirMessageByType) {
    joinClan(2);
    board("[" + message(1, 1, 2) + "," + message(2, 4, 2, R"(,"target_nick":"Bo")") + "," + message(3, 9, 2) + "," +
          message(4, 7, 2) + "," + message(5, 99, 2) + "," + message(6, 10, 2) + "]");
    QvDCClan_Chat* page = open();
    ASSERT_NE(nullptr, page);
    // The expected texts are ids followed by two underscores, so the checks cover which text a
    // type picks and not its wording.
    EXPECT_EQ("Board_Make__", page->getCachedRow(1)->getMessageLabel()->getString());
    EXPECT_EQ("Board_Promote_Chief__", page->getCachedRow(2)->getMessageLabel()->getString());
    EXPECT_EQ("Board_Join__", page->getCachedRow(4)->getMessageLabel()->getString());
    EXPECT_EQ("Board_Leave__", page->getCachedRow(6)->getMessageLabel()->getString());
    EXPECT_EQ(nullptr, page->getCachedRow(5)) << "a type without a row";
    // Six messages, of which serial 5 makes no row, give five rows plus the "more" row.
    ASSERT_EQ(6u, rows(page).size());
    EXPECT_EQ(page->getMoreRow(), rows(page).back()) << "it still counts as not done for the more row";
    EXPECT_EQ("Guild_Member__", page->getCachedRow(1)->getGradeLabel()->getString());
    EXPECT_EQ("Time_Ago__", page->getCachedRow(1)->getTimeLabel()->getString());
}

TEST_F(ClanChatTest, AcceptAndDeclineForTheChiefAndSubChiefOnly) {
    for (int grade : {0, 1, 2}) {
        SCOPED_TRACE(grade);
        joinClan(grade);
        // A different serial for each grade, 30 to 32, keeps the passes apart in the posts and the
        // row lookups.
        gameData()->getClanInfo()->loadClanBoardFromJSON(qvtest::parseJSON("[" + message(30 + grade, 2, 9) + "]"));
        QvDCClan_Chat* page = open();
        ASSERT_NE(nullptr, page);
        auto* row = dynamic_cast<QvUIClanChatSlot_RequestJoin*>(page->getCachedRow(30 + grade));
        ASSERT_NE(nullptr, row);
        EXPECT_EQ("Board_Join_Request__", row->getMessageLabel()->getString());
        // Grades 0 and 1 are the chief and sub-chief, and grade 2 is an ordinary member.
        EXPECT_EQ(grade < 2, row->getAcceptButton()->isVisible());
        EXPECT_EQ(grade < 2, row->getDeclineButton()->isVisible());
        posts.take();
        // The handlers are called directly, so the posts are expected for grade 2 as well,
        // although its buttons are hidden. The final number is 1 for accept and 0 for decline.
        row->_onClickAccept(nullptr);
        row->_onClickDecline(nullptr);
        EXPECT_EQ((std::vector<std::string>{"onRequestJoinClanConfirm " + std::to_string(30 + grade) + " 1",
                                            "onRequestJoinClanConfirm " + std::to_string(30 + grade) + " 0"}),
                  posts.take());
        page->closeDialog();
    }
}

TEST_F(ClanChatTest, TheTroopButtonCountsDownUntilTheCooldownHasPassed) {
    // Cool-down 1200 s: a request 1200 s ago leaves 0 s, one 1201 s ago -1 s.
    const struct {
        uint32_t ago;
        bool ready;
        std::string text;
    } cases[] = {{1199, false, "1s"}, {1200, false, "0s"}, {1201, true, ""}};
    gameData()->getClanInfo()->loadClanBoardFromJSON(qvtest::parseJSON("[]"));
    // Minimal texts for the countdown: Time_Left passes the time through and Time_S appends "s",
    // so one second left reads "1s".
    loadTables([] {
        std::vector<std::string> tables = socialTables();
        tables.push_back(qvtest::tableElement("string", R"([{"sid":"Time_Left","en":"{time}"},)"
                                                        R"({"sid":"Time_S","en":"{ss}s"}])"));
        return tables;
    }());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago);
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(qvtest::parseJSON(
            R"({"clan_id":5,"state":3,"grade":2,"last_request_troop":)" + std::to_string(kNow - c.ago) + "}"));
        QvDCClan_Chat* page = open();
        ASSERT_NE(nullptr, page);
        // With a step of zero the result can come only from the server time and the last request,
        // not from added-up frame time.
        page->update(0.0f);
        EXPECT_EQ(c.ready, page->getRequestButton()->isEnabled());
        EXPECT_EQ(c.ready, page->getRequestCaption()->isVisible());
        EXPECT_EQ(!c.ready, page->getTimeIcon()->isVisible());
        EXPECT_EQ(c.text, page->getRequestTimeLabel()->getString());
        posts.take();
        // Called directly, the handler posts in the two cases where the button is disabled too.
        page->_onClickRequest(nullptr);
        EXPECT_EQ(std::vector<std::string>{"RequestTroopOnClan"}, posts.take());
        page->closeDialog();
    }
}

TEST_F(ClanChatTest, AnEmptyLineIsRefusedAndCensoredWordsAreFiltered) {
    joinClan(2);
    QvDCClan_Chat* page = open();
    ASSERT_NE(nullptr, page);
    posts.take();
    page->_onClickSend(nullptr);
    EXPECT_EQ(std::vector<std::string>{"onSystemMessage MSG_R_Guild_Chat_None"}, posts.take());
    useTestCensoredWords();
    page->getMessageEdit()->setText("hello rude you");
    page->_onClickSend(nullptr);
    dropTestCensoredWords();
    // The four letters of the listed word become four asterisks and the rest of the line is
    // untouched.
    EXPECT_EQ(std::vector<std::string>{"onWriteBoard hello **** you"}, posts.take());
    EXPECT_EQ("", page->getMessageEdit()->getText()) << "the box empties";
}

TEST_F(ClanChatTest, SendingTroopsAsksForTheBoardAndTheClanDataFirst) {
    joinClan(2, R"([{"uid":1,"nick":"Me","grade":2},{"uid":9,"nick":"Bo","grade":2}])");
    // Serial 40 is Bo's request and 41 the player's own, so one board covers both states of the
    // send button.
    board("[" + message(40, 8, 9) + "," + message(41, 8, 1) + "]");
    QvDCClan_Chat* page = open();
    ASSERT_NE(nullptr, page);
    auto* own = dynamic_cast<QvUIClanChatSlot_RequestTroop*>(page->getCachedRow(41));
    auto* other = dynamic_cast<QvUIClanChatSlot_RequestTroop*>(page->getCachedRow(40));
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, other);
    EXPECT_FALSE(own->getSendButton()->isVisible()) << "the player's own request";
    EXPECT_TRUE(other->getSendButton()->isVisible());
    EXPECT_EQ("Board_Support__", other->getMessageLabel()->getString());

    script("clan_show_board.php", R"({"error":0,"clan_board":[]})");
    posts.take();
    other->_onClickSend(nullptr);
    // The request carries 41, the highest serial on the board, and not 40, the serial of the row
    // pressed.
    EXPECT_EQ(std::vector<std::string>{"clan_show_board.php session=S1&clan_id=5&sn=41&refresh_clan=0"}, sent());
    EXPECT_EQ(std::vector<std::string>{"RequestUpdateEgoClanInfo"}, posts.take()) << "Bo has no room on record";
    EXPECT_EQ(nullptr, topContents<QvDCSendTroop>());
    // This brings Bo's room of 15, which the row was waiting for, and the dialog opens during the
    // update.
    gameData()->updateEgoClanDataFromJSON(qvtest::parseJSON(
        R"({"clan_id":5,"clan_name":"Mine","member_list":[{"uid":9,"nick":"Bo","max_troop_allied":15}]})"));
    auto* dialog = topContents<QvDCSendTroop>();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(40, dialog->getClanBoardSN());
    // The nick comes from the board message, "N9", and not from the member list, where uid 9 is
    // "Bo".
    EXPECT_EQ("N9", dialog->getNickName());
    EXPECT_EQ(15, dialog->getMaxHousingSpace());
    const size_t open = qvtest::openDialogs().size();
    // The wait ended when the dialog opened, so a later clan update must not open a second one.
    gameData()->updateEgoClanDataFromJSON(qvtest::parseJSON(R"({"clan_id":5,"clan_name":"Mine"})"));
    EXPECT_EQ(open, qvtest::openDialogs().size()) << "the dialog opens once";

    dialog->closeDialog();
    script("clan_show_board.php", R"({"error":-1})");
    other->_onClickSend(nullptr);
    sent();
    EXPECT_EQ(nullptr, topContents<QvDCSendTroop>()) << "a refusal opens nothing";
    // The answer itself settles request 40 through msg_id, so the row leaves the list before a
    // dialog could open. The pointer to it stays usable because the page keeps its rows cached.
    script("clan_show_board.php", R"({"error":0,"clan_board":[{"sn":42,"type":8,"done":1,"msg_id":40}]})");
    other->_onClickSend(nullptr);
    sent();
    EXPECT_FALSE(other->isOnScreen()) << "fulfilled meanwhile: the row left the list";
    EXPECT_EQ(nullptr, topContents<QvDCSendTroop>());
}

}  // namespace

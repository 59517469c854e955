// The world rankings: the pages the controller asks for, its refresh, and
// the dialog's rows, rank changes and pop-ups.

#include "social/ranking/QvDCGlobalRanking.h"

#include "core/text/QvTimeUtil.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/friends/QvDCUserPopup.h"
#include "social/ranking/QvGlobalRankingController.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/loading/QvUILoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the ranking controller and its dialog through notifications and parsed server answers,
// and checks the requests, posts and visible rows that follow. A test either posts what the
// interface would post or hands an answer straight to the controller's receive method, then reads
// requests with sent(), posts with posts.take() and the dialog through its getters. Both of those
// calls consume what they return, so a test drains them before the step it wants to observe. The
// fixture holds the controller and starts the server clock at kNow; the season ends in the answers
// are written as times shortly after it.
constexpr uint32_t kNow = 1700000000;

class GlobalRankingTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        qvtest::SocialTest::SetUp();
        setServerNow(kNow);
        controller = QvGlobalRankingController::create();
        // The fixture takes its own reference here and gives it back in TearDown, so the raw
        // pointer stays valid for the whole test.
        controller->retain();
    }
    void TearDown() override {
        // The controller is shut down and released while the base fixture is still standing;
        // SocialTest::TearDown then destroys the HTTP client and stops the server.
        controller->uninit();
        controller->release();
        qvtest::SocialTest::TearDown();
    }
    static void post(const char* name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    static void askUserPage(int page) {
        MSG_onReqUserGlobalRankingInfo* request = MSG_onReqUserGlobalRankingInfo::create();
        request->setpage(page);
        post(QvSocialNotifications::kOnReqUserGlobalRankingInfo, request);
    }
    // Feeds an answer to the receive handler without a request or the server, so a test can mark
    // chosen pages as held. The leading 0 is the same in the direct calls for the clan answers.
    void userAnswer(const std::string& json) {
        rapidjson::Document document = qvtest::parseJSON(json);
        controller->_onReceiveUserGlobalRankInfo(0, document);
    }
    // An answer that carries only the range it covers and no rows. It is enough to mark pages:
    // begin 50 with count 10 marks page 5, since a page is ten places.
    static std::string index(int begin, int count) {
        return R"({"error":0,"index":{"begin":)" + std::to_string(begin) + R"(,"count":)" + std::to_string(count) +
               "}}";
    }
    static std::string userRequest(int begin, int count) {
        return "get_rank_user.php session=S1&begin=" + std::to_string(begin) + "&count=" + std::to_string(count) +
               "&check_my_rank=1";
    }
    // n players from position 0 with crowns 1000 - i, uids 100 + i.
    static std::string userRows(int total, int n, const std::string& more = "") {
        // The index covers n places while total is free to be larger, so 30 rows of 500 fill pages
        // 0 to 2 and still give a bar of fifty pages. The text in more is spliced in before the
        // closing brace of each row and must therefore begin with a comma. Uids start at 100,
        // which keeps the player's own uid 1 out of the list.
        std::string rows;
        for (int i = 0; i < n; ++i) {
            rows += (i > 0 ? "," : "") + std::string(R"({"uid":)") + std::to_string(100 + i) + R"(,"prev_rank":0,)" +
                    R"("exp":0,"crown":)" + std::to_string(1000 - i) + more + "}";
        }
        return R"({"error":0,"totalcnt":)" + std::to_string(total) + R"(,"index":{"begin":0,"count":)" +
               std::to_string(n) + R"(},"my_rank":{"rank":0,"prev_rank":0},"user_rank":[)" + rows + "]}";
    }
    // Asks the controller which places it would request for a page, without sending anything. The
    // last index is inclusive, hence the + 1: first 50 and last 79 read as 50 and 30. A false
    // return, reported as "held", means there is nothing to request.
    static std::vector<std::string> range(QvGlobalRankingController* c, int page) {
        int first = 0;
        int last = 0;
        if (!c->_getPageToIndexForRequest_User(page, first, last)) return {"held"};
        return {std::to_string(first), std::to_string(last - first + 1)};
    }

    // The ranking dialog on its clan tab, the tab's request taken.
    QvDCGlobalRanking* openClanTab() {
        // Returns null when the ranking dialog is not on top, so callers assert on the result. The
        // final sent() also lets the server's answer to the tab's request settle, so that it
        // cannot arrive later and overwrite the answer a test feeds in by hand.
        post(QvSocialNotifications::kOnCrownButtonClicked);
        auto* dialog = topContents<QvDCGlobalRanking>();
        if (dialog != nullptr) {
            dialog->onTabSelected(QvDCGlobalRanking::kTabClan);
            sent();
        }
        return dialog;
    }

    QvGlobalRankingController* controller = nullptr;
    // Built together with the fixture, before SetUp creates the controller, so posts made during
    // set-up are recorded as well. Tests that compare posts take() the earlier ones first.
    qvtest::SocialPosts posts;
};

TEST_F(GlobalRankingTest, PagesAskedForCoverTheFollowingPagesNotHeld) {
    post(QvSocialNotifications::kOnRequestUserGlobalRankingUpdate);
    EXPECT_EQ(std::vector<std::string>{userRequest(0, 30)}, sent());
    userAnswer(index(0, 30));
    // One request of 30 places brings three pages of ten, so the next two turns of the page need
    // no request.
    EXPECT_EQ((std::set<int>{0, 1, 2}), controller->getLoadedUserPages());
    posts.take();
    askUserPage(2);
    // A held page is still announced as updated, with no request behind it; listeners get the same
    // signal whether the rows came from memory or from the server.
    EXPECT_EQ((std::vector<std::string>{"onReqUserGlobalRankingInfo 2", "onUserGlobalRankingUpdated"}), posts.take());
    EXPECT_TRUE(sent().empty());

    // A range starts at the asked page and runs for up to three pages, but stops before the first
    // held one. With nothing held from page 5 on, it is 50 to 79. Once page 5 is held, page 4 gets
    // only its own ten places and page 3 gets twenty, pages 3 and 4.
    EXPECT_EQ((std::vector<std::string>{"50", "30"}), range(controller, 5));
    userAnswer(index(50, 10));
    EXPECT_EQ((std::vector<std::string>{"40", "10"}), range(controller, 4));
    EXPECT_EQ((std::vector<std::string>{"30", "20"}), range(controller, 3));
    askUserPage(3);
    EXPECT_EQ(std::vector<std::string>{userRequest(30, 20)}, sent());
    userAnswer(index(70, 10));  // page 7 held: page 6's range is not shortened by it
    // Pages 0, 1, 2, 5 and 7 are held now. Page 6 asks for the single page that fits before page
    // 7, while page 8 has nothing held after it and gets the full thirty.
    EXPECT_EQ((std::vector<std::string>{"60", "10"}), range(controller, 6));
    EXPECT_EQ((std::vector<std::string>{"80", "30"}), range(controller, 8));
}

TEST_F(GlobalRankingTest, AnIndexOfNothingMarksPageZeroAHugeOneStopsAtTheLastPlace) {
    userAnswer(index(0, 0));
    EXPECT_EQ((std::set<int>{0}), controller->getLoadedUserPages());
    // Begin 480 with two thousand million places would run far beyond the list. Marking stops at
    // place 499, so just pages 48 and 49 are added; without that bound the loop over pages would
    // fill the set with millions of entries.
    userAnswer(index(480, 2000000000));
    EXPECT_EQ((std::set<int>{0, 48, 49}), controller->getLoadedUserPages());
    userAnswer(R"({"error":0,"index":{"begin":10}})");
    EXPECT_EQ(3u, controller->getLoadedUserPages().size()) << "no usable index marks nothing";
}

TEST_F(GlobalRankingTest, ARefreshHoldsFor120SecondsAndAFailedOneAsksAgain) {
    script("get_rank_user.php", userRows(1, 1));
    post(QvSocialNotifications::kOnRequestUserGlobalRankingUpdate);
    EXPECT_EQ(std::vector<std::string>{userRequest(0, 30)}, sent());
    posts.take();
    // The limit is inclusive: at exactly 120 seconds the held rows are still used and only the
    // update is posted, and one second later the list is requested anew.
    advanceSeconds(120);
    post(QvSocialNotifications::kOnRequestUserGlobalRankingUpdate);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ((std::vector<std::string>{"onRequestUserGlobalRankingUpdate", "onUserGlobalRankingUpdated"}),
              posts.take());
    advanceSeconds(1);
    script("get_rank_user.php", R"({"error":-5})");
    post(QvSocialNotifications::kOnRequestUserGlobalRankingUpdate);
    EXPECT_EQ(std::vector<std::string>{userRequest(0, 30)}, sent());
    EXPECT_TRUE(gameData()->getGlobalRankingInfo()->getUserRankingInfoMap().empty()) << "the refresh cleared the rows";
    EXPECT_EQ(0u, controller->getLastUserRefresh()) << "a refused refresh forgets its time";
    // The clock has not moved since the refused refresh. This request goes out only because the
    // failure set the refresh time back to 0; otherwise the player would look at an empty list for
    // two minutes.
    post(QvSocialNotifications::kOnRequestUserGlobalRankingUpdate);
    EXPECT_EQ(std::vector<std::string>{userRequest(0, 30)}, sent()) << "the next opening asks again";
}

TEST_F(GlobalRankingTest, TheDialogShowsTheHeldPageAndItsBar) {
    script("get_rank_user.php", userRows(500, 30));
    post(QvSocialNotifications::kOnCrownButtonClicked);
    auto* dialog = topContents<QvDCGlobalRanking>();
    ASSERT_NE(nullptr, dialog);
    // Called for its effect: it settles the scripted answer, so the rows are in place before they
    // are counted, and drops the opening requests from the record.
    sent();
    QvDCGlobalRanking_User* page = dialog->getUserPage();
    ASSERT_NE(nullptr, page);
    // Pages count from zero: 500 places in tens are pages 0 to 49.
    EXPECT_EQ(49, page->getNavigationBar()->getMaxPage());
    EXPECT_EQ(10, page->getList()->getContainer()->getChildrenCount());
    EXPECT_TRUE(page->getMyRow()->isVisible());

    page->getNavigationBar()->_onNext(nullptr);
    EXPECT_TRUE(sent().empty()) << "page 1 is held";
    EXPECT_EQ(1, page->getNavigationBar()->getCurrentPage());
    auto* first = dynamic_cast<QvUIGlobalRanking_User_Slot*>(page->getList()->getContainer()->getChildren()[0]);
    ASSERT_NE(nullptr, first);
    // Page 1 begins at position 10, which holds uid 100 + 10. The label shows the place counted
    // from one, so position 10 reads #11.
    EXPECT_EQ(110, first->getUID());
    EXPECT_EQ("#11", first->getGradeLabel()->getString());

    // A failed page may be asked for again.
    script("get_rank_user.php", R"({"error":-5})");
    page->getNavigationBar()->_onLast(nullptr);  // page 11, not held
    EXPECT_EQ(std::vector<std::string>{userRequest(110, 30)}, sent());
    // The bar moves only when the page has arrived. After the refusal it stays on page 1, and so
    // the second press aims at page 11 again and sends the same range.
    EXPECT_EQ(1, page->getNavigationBar()->getCurrentPage());
    page->getNavigationBar()->_onLast(nullptr);
    EXPECT_EQ(std::vector<std::string>{userRequest(110, 30)}, sent());

    dialog->onTabSelected(QvDCGlobalRanking::kTabClan);
    EXPECT_EQ(dialog->getClanPage(), dialog->getShownPage());
    EXPECT_FALSE(dialog->getClanPage()->getMyRow()->isVisible()) << "no clan, no pinned row";
    // The first gem label shows the tour_guild_1 value of the global table, 300, put into the
    // "{num} gems" text.
    EXPECT_EQ("300 gems", dialog->getClanPage()->getGemLabel(0)->getString());
}

TEST_F(GlobalRankingTest, TheClanTabPinsThePlayersClanAndMarksItsRow) {
    joinClan(1);
    QvDCGlobalRanking* dialog = openClanTab();
    ASSERT_NE(nullptr, dialog);
    rapidjson::Document answer = qvtest::parseJSON(
        R"({"error":0,"totalcnt":3,"index":{"begin":0,"count":30},"next_clan_tournament":1700000100,)"
        R"("my_clan":{"rank":3,"prev_rank":3,"clan_id":5,"clan_name":"Mine","clan_crown":70,"member_cnt":2},)"
        R"("clan_rank":[{"clan_id":8,"prev_rank":1,"clan_crown":90},{"clan_id":9,"prev_rank":2,"clan_crown":80},)"
        R"({"clan_id":5,"prev_rank":3,"clan_crown":70}]})");
    controller->_onReceiveClanGlobalRankInfo(0, answer);
    QvDCGlobalRanking_Clan* page = dialog->getClanPage();
    QvUIGlobalRanking_Clan_Slot* mine = page->getMyRow();
    ASSERT_TRUE(mine->isVisible());
    EXPECT_EQ(5, mine->getClanID());
    EXPECT_EQ("#3", mine->getGradeLabel()->getString());
    // The expected colour belongs to third place; the first place checked in
    // RankChangesAndTheClanRow has a different one.
    EXPECT_EQ("255,200,83", colour(mine->getGradeLabel()));
    EXPECT_EQ("Mine", mine->getNameLabel()->getString());
    EXPECT_EQ("2/50", mine->getMemberCountLabel()->getString());
    EXPECT_EQ(0, page->getNavigationBar()->getMaxPage()) << "three clans, one page";
    const std::vector<eng::Node*> rows = page->getList()->getContainer()->getChildren();
    ASSERT_EQ(3u, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* row = dynamic_cast<QvUIGlobalRanking_Clan_Slot*>(rows[i]);
        ASSERT_NE(nullptr, row);
        // Only the third row carries clan id 5, the player's clan, so it alone shows the marked
        // background.
        EXPECT_EQ(i == 2, row->getMineBackground()->isVisible()) << i;
    }
}

// The clan page counts the season down on the server's clock, every frame,
// and shows no time once the season's end has passed.
TEST_F(GlobalRankingTest, TheClanPageCountsTheSeasonDown) {
    std::vector<std::string> tables = socialTables();
    // Relies on the string table being the last element of socialTables(). The text holds {time}
    // twice, and the expected label shows that just the first one is filled in.
    tables.back() = qvtest::tableElement("string", R"([{"sid":"Time_Left","en":"{time} left, {time}"}])");
    loadTables(tables);
    QvDCGlobalRanking* dialog = openClanTab();
    ASSERT_NE(nullptr, dialog);
    rapidjson::Document answer = qvtest::parseJSON(
        R"({"error":0,"totalcnt":0,"index":{"begin":0,"count":30},"next_clan_tournament":1700003725,"clan_rank":[]})");
    controller->_onReceiveClanGlobalRankInfo(0, answer);
    QvDCGlobalRanking_Clan* page = dialog->getClanPage();
    ASSERT_NE(nullptr, page->getLeftTimeLabel());
    const struct {
        uint32_t now;
        // The season ends at kNow + 3725, so the time left is 3725, then 1, then 0. The last frame
        // lies well past the end and must still give 0, where a plain unsigned subtraction would
        // wrap to a huge number.
        uint32_t left;
    } frames[] = {{kNow, 3725}, {kNow + 3724, 1}, {kNow + 3725, 0}, {kNow + 90000, 0}};
    for (const auto& f : frames) {
        setServerNow(f.now);
        // The elapsed time passed in is zero, so the label can change only through the server
        // clock set above.
        page->update(0.0f);
        EXPECT_EQ(QvTimeUtil::getDHMSTimeString(f.left) + " left, {time}", page->getLeftTimeLabel()->getString())
            << f.now - kNow;
    }
}

TEST_F(GlobalRankingTest, RankChangesAndTheClanRow) {
    auto* row = QvUILoader::load<QvUIGlobalRanking_User_Slot>(QvUIGlobalRanking_User_Slot::kLayoutFile);
    ASSERT_NE(nullptr, row);
    struct Case {
        int rank, prev;
        std::string shown;
    };
    // A smaller rank number is better, so 12 to 9 is up 3. A previous rank of 0 means the player
    // was not ranked before and shows as new, not as a change of nine.
    const Case cases[] = {{9, 12, "up 3"}, {12, 9, "down 3"}, {4, 4, "equal"}, {9, 0, "new"}};
    for (const Case& c : cases) {
        QvGlobalRankingInfo::stUserRankingInfo info;
        info.uid = 7;
        info.rank = c.rank;
        info.prev_rank = c.prev;
        // The same row is refilled for each case, so an arrow left visible by the previous one
        // would be picked up by the chain below, which reports the first visible mark.
        row->updateInfo(info);
        QvUIUpDown* change = row->getUpDown();
        std::string shown = change->getUp()->isVisible()      ? "up " + change->getUpText()->getString()
                            : change->getDown()->isVisible()  ? "down " + change->getDownText()->getString()
                            : change->getEqual()->isVisible() ? "equal"
                            : change->getNew()->isVisible()   ? "new"
                                                              : "nothing";
        EXPECT_EQ(c.shown, shown) << c.rank << " from " << c.prev;
    }
    auto* clanRow = QvUILoader::load<QvUIGlobalRanking_Clan_Slot>(QvUIGlobalRanking_Clan_Slot::kLayoutFile);
    ASSERT_NE(nullptr, clanRow);
    QvGlobalRankingInfo::stClanRankingInfo clan;
    clan.clan_id = 8;
    clan.rank = 1;
    clan.member_cnt = 23;
    // Id 3 is the one emblem in the guildsymbol test table, so the row has a picture to put into
    // its mark holder.
    clan.clan_mark = 3;
    clanRow->updateInfo(clan);
    EXPECT_EQ("23/50", clanRow->getMemberCountLabel()->getString());
    EXPECT_EQ("255,123,123", colour(clanRow->getGradeLabel()));
    EXPECT_EQ(1, clanRow->getMarkHolder()->getChildrenCount());
    clanRow->_onClick(clanRow);
    ASSERT_NE(nullptr, topContents<QvDCClan_Info>());
    EXPECT_EQ(std::vector<std::string>{"clan_info.php session=S1&clan_id=8"}, sent());
}

TEST_F(GlobalRankingTest, UserRowsOpenThePopUpWithWhatThePlayerMayDo) {
    struct Case {
        std::string clanName;
        int grade;  // -1: in no clan
        int mask;
    };
    // Bit i of the mask stands for menu button i: 16 is button 4, 48 is buttons 4 and 5, 80 is
    // buttons 4 and 6. Button 6 appears when the other player has a clan, whatever the grade of
    // the one who looks. Button 5 needs a target without a clan and a viewer of grade 0 or 1;
    // grade 2 or no clan leaves button 4 alone.
    const Case cases[] = {{"Reds", 0, 80}, {"Reds", -1, 80}, {"", 0, 48}, {"", 1, 48}, {"", 2, 16}, {"", -1, 16}};
    for (const Case& c : cases) {
        // The clan joined in the previous round must go first, because a grade of -1 joins none
        // and would otherwise inherit it.
        gameData()->getClanInfo()->clear();
        if (c.grade >= 0) joinClan(c.grade);
        auto* row = QvUILoader::load<QvUIGlobalRanking_User_Slot>(QvUIGlobalRanking_User_Slot::kLayoutFile);
        ASSERT_NE(nullptr, row);
        QvGlobalRankingInfo::stUserRankingInfo info;
        info.uid = 7;
        info.nick = "Bo";
        info.clan_mark = c.clanName.empty() ? 0 : 3;
        info.clan_name = c.clanName;
        row->updateInfo(info);
        row->_onClick(row);
        auto* popup = topContents<QvDCUserPopup>();
        ASSERT_NE(nullptr, popup);
        int mask = 0;
        for (int i = 0; i < QvDCUserPopup::kMenuCount; ++i) {
            if (popup->getMenuButton(i)->isVisible()) mask |= 1 << i;
        }
        EXPECT_EQ(c.mask, mask) << c.clanName << " " << c.grade;
        EXPECT_TRUE(popup->getVisitAsEnemy());
        EXPECT_EQ(c.clanName, popup->getClanName());
        // Closing the pop-up keeps the next round from reading an old one, and leaves no dialog
        // open for the final check, where a click on the player's own uid 1 must open nothing.
        qvtest::openDialogs().back()->close();
    }
    auto* mine = QvUILoader::load<QvUIGlobalRanking_User_Slot>(QvUIGlobalRanking_User_Slot::kLayoutFile);
    QvGlobalRankingInfo::stUserRankingInfo info;
    info.uid = 1;
    mine->updateInfo(info);
    mine->_onClick(mine);
    EXPECT_TRUE(qvtest::openDialogs().empty()) << "the player's own row";
}

}  // namespace

// The clan notice pages: join request and invitation answers, leaving and
// editing the clan, the clan camp notice and the tournament result.

#include "social/clan/QvDCClan_Noti.h"

#include "base/shop/QvDCRequireGem.h"
#include "social/clan/QvDCClan_Create.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUITimeGemButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fixed server time, so that the remaining build times below come out as exact numbers.
constexpr uint32_t kNow = 1700000000;

// Loads the tables, stands in for the server clock and records what the pages post. Calling
// posts.take() hands over the messages recorded since the last call and empties the record, so
// each check sees just the steps before it. A sid without a row in the string table is shown as
// the sid with two underscores after it, which is why many expected texts end in "__".
class ClanNoticeTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        std::vector<std::string> tables = socialTables();
        // btype 10 is the town hall and btype 190 the clan camp. Level 1 of the camp costs 10000
        // gold, takes 3600 s and needs a town hall of level 2; the tests below rely on these three
        // numbers.
        tables.push_back(qvtest::tableElement(
            "building", R"([{"btype":10,"blevel":1},{"btype":10,"blevel":2},)"
                        R"({"btype":190,"blevel":1,"build_gold":10000,"limit_blevel":2,"build_time_sec_":3600},)"
                        R"({"btype":190,"blevel":2,"build_gold":50000,"limit_blevel":3,"build_time_sec_":14400}])"));
        tables.push_back(qvtest::tableElement("shop", R"([{"gid":31,"gtype":1,"btype":190}])"));
        tables.push_back(qvtest::tableElement(
            "string",
            R"([{"sid":"Dialog_Text_GuildRanking_Win","en":"Won"},{"sid":"Time_S","en":"{ss}s"},)"
            R"({"sid":"Time_HM","en":"{hh}h {mm}m"},{"sid":"Time_H","en":"{hh}h"},{"sid":"Time_I","en":"now"}])"));
        loadTables(tables);
        setServerNow(kNow);
    }
    // The town hall at the level, and the clan camp when `campJSON` is given.
    void base(int townHall, const std::string& campJSON = "") {
        std::string list =
            R"([{"bid":1,"btype":10,"blevel":)" + std::to_string(townHall) + R"(,"pos_x":2,"pos_y":2,"destroy":0})";
        // campJSON is a bare run of members without braces, as it is pasted into the camp's
        // object. The bid 7 given here comes back in the quick finish message.
        if (!campJSON.empty()) list += R"(,{"bid":7,"btype":190,"pos_x":8,"pos_y":8,"destroy":0,)" + campJSON + "}";
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(0, gameData()->updateAllBuildingFromJSON(qvtest::parseJSON(list + "]"), true));
    }
    // State 1 is a pending request and 2 an invitation. The player's own clan_id stays 0 while
    // clan_data describes the target clan, so the 44 in the posted answers must come from
    // clan_data.
    void target(int state) {
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(
            qvtest::parseJSON(R"({"clan_id":0,"state":)" + std::to_string(state) +
                              R"(,"clan_data":{"clan_id":44,"clan_name":"Reef","clan_mark":3}})"));
    }
    template <class T>
    T* open(const char* layout) {
        // ASSERT_NE can't be used in a function that returns a value, so a failed load is recorded
        // here and the callers stop on null themselves.
        auto* page = QvUIManager::createDialog<T>(layout, "");
        EXPECT_NE(nullptr, page);
        return page;
    }

    qvtest::SocialPosts posts;
};

TEST_F(ClanNoticeTest, JoinNoticesShowTheTargetClanAndAnswerAtOnce) {
    target(1);
    auto* request = open<QvDCClan_Noti_JoinRequest>(QvDCClan_Noti_JoinRequest::kLayoutFile);
    ASSERT_NE(nullptr, request);
    EXPECT_EQ("Reef", request->getNameLabel()->getString());
    EXPECT_EQ(1u, request->getMarkHolder()->getChildren().size());
    // The sid has no row in the table, so the label shows it with the underscores.
    request->setWarningTextSID("Dialog_Text_Guild_Join_Disable");
    EXPECT_EQ("Dialog_Text_Guild_Join_Disable__", request->getWarningLabel()->getString());
    request->_onClickCancel(nullptr);
    EXPECT_EQ(std::vector<std::string>{"onCancelRequestJoinClan 44"}, posts.take());

    target(2);
    auto* invitation = open<QvDCClan_Noti_JoinInvitation>(QvDCClan_Noti_JoinInvitation::kLayoutFile);
    ASSERT_NE(nullptr, invitation);
    EXPECT_EQ("Reef", invitation->getNameLabel()->getString());
    invitation->_onClickAccept(nullptr);
    invitation->_onClickReject(nullptr);
    // The last number is the answer: 1 accepts, 0 rejects. The cancel message was already taken
    // above and doesn't turn up again.
    EXPECT_EQ((std::vector<std::string>{"onInviteJoinClanConfirm 44 1", "onInviteJoinClanConfirm 44 0"}), posts.take());
    EXPECT_EQ(2u, qvtest::openDialogs().size()) << "the notices stay open";
}

TEST_F(ClanNoticeTest, AChiefLeavesOnlyAloneOthersAlwaysAfterConfirming) {
    // Grade 0 is the chief, who may leave just when the clan has one member. For grades 1 and 2
    // the member count doesn't matter.
    const struct {
        int grade;
        int members;
        bool allowed;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}, {2, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.grade) + " of " + std::to_string(c.members));
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(
            qvtest::parseJSON(R"({"clan_id":5,"state":3,"grade":)" + std::to_string(c.grade) +
                              R"(,"clan_data":{"clan_id":5,"clan_name":"Mine","clan_mark":3,"member_cnt":)" +
                              std::to_string(c.members) + "}}"));
        auto* page = open<QvDCClan_Noti_Manage>(QvDCClan_Noti_Manage::kLayoutFile);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ("Mine", page->getNameLabel()->getString());
        EXPECT_TRUE(page->getDefectionButton()->isVisible());
        EXPECT_EQ(c.grade == 0, page->getModifyButton()->isVisible());
        // The edit button is hidden for these grades, so the leave button takes the middle of the
        // page.
        if (c.grade != 0) {
            EXPECT_FLOAT_EQ(page->getContentSize().width / 2, page->getDefectionButton()->getPosition().x)
                << "alone, the leave button is centred";
        }
        // Drops whatever opening the page posted, so that the checks below see the click alone.
        posts.take();
        page->_onClickDefection(nullptr);
        if (c.allowed) {
            // The click itself must not leave the clan; the message goes out after OK in the
            // confirmation, which is the last dialog opened.
            EXPECT_TRUE(posts.take().empty());
            ASSERT_EQ(2u, qvtest::openDialogs().size()) << "the confirmation";
            qvtest::openDialogs().back()->onOKButton(nullptr);
            EXPECT_EQ(std::vector<std::string>{"OnDefectionClan"}, posts.take());
        } else {
            EXPECT_EQ(std::vector<std::string>{"onSystemMessage MSG_R_Guild_Leave_Fail_Chief"}, posts.take());
            EXPECT_EQ(1u, qvtest::openDialogs().size());
        }
        // The dialog counts above include this page, so it has to be gone before the next case
        // opens its own.
        page->closeDialog();
    }
}

TEST_F(ClanNoticeTest, TheChiefEditsTheClanInTheModifyPage) {
    gameData()->getClanInfo()->loadEgoClanInfoFromJSON(qvtest::parseJSON(
        R"({"clan_id":5,"state":3,"grade":0,"clan_data":{"clan_id":5,"clan_name":"Mine","join_crown_limit":300}})"));
    auto* page = open<QvDCClan_Noti_Manage>(QvDCClan_Noti_Manage::kLayoutFile);
    ASSERT_NE(nullptr, page);
    page->_onClickModify(nullptr);
    auto* edit = topContents<QvDCClan_Create>();
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->getModifyButton()->isVisible());
    // The 300 is the join_crown_limit loaded above, so the edit page starts from the clan's
    // current values.
    EXPECT_EQ(300, edit->getCurClanCrown());
}

TEST_F(ClanNoticeTest, TheCampNoticeFollowsTheCampEveryFrame) {
    base(1);
    auto* page = open<QvDCClan_Noti_Building>(QvDCClan_Noti_Building::kLayoutFile);
    ASSERT_NE(nullptr, page);
    // No frames run in the test, so update is called by hand after each change of the base.
    page->update(0.0f);
    EXPECT_TRUE(page->getBuildButton()->isVisible());
    EXPECT_FALSE(page->getBuildButton()->isEnabled()) << "the town hall is below the camp's level";
    EXPECT_EQ("Dialog_Text_Guild_Init_Lv__", page->getBuildDesc()->getString());
    EXPECT_EQ("10 000", page->getBuildButton()->getResourceText()->getString());
    EXPECT_FALSE(page->getFinishNowButton()->isVisible());
    EXPECT_TRUE(page->getBottomLayer()->isVisible());

    // Level 0 with a start time means the camp is under construction. It began 600 s ago, so 3600
    // - 600 = 3000 s remain.
    base(2, R"("blevel":0,"upgrade_start":)" + std::to_string(kNow - 600));
    page->update(0.0f);
    EXPECT_FALSE(page->getBuildButton()->isVisible());
    EXPECT_TRUE(page->getFinishNowButton()->isVisible());
    EXPECT_EQ(3000u, page->getFinishNowButton()->getLastSetTime()) << "3600 s less the 600 s spent";
    // Plain subtraction would give 3600 + 600 = 4200 s here; the time left must not exceed the
    // full build time.
    base(2, R"("blevel":0,"upgrade_start":)" + std::to_string(kNow + 600));
    page->update(0.0f);
    EXPECT_EQ(3600u, page->getFinishNowButton()->getLastSetTime()) << "a start in the future: the full time";

    page->_onClickFinishNow(nullptr);
    auto* prompt = topContents<QvDCRequireGem>();
    ASSERT_NE(nullptr, prompt);
    posts.take();
    // The confirm handler is called directly with the prompt as its sender, and the posts are
    // emptied first so that just the finish message for building 7 remains.
    page->_onFinishNowConfirm(prompt);
    EXPECT_EQ(std::vector<std::string>{"onClickBuildingQuickFinish 7"}, posts.take());
    prompt->closeDialog();

    // At level 1 the camp is built: the clan text replaces the build text and the whole bottom
    // part goes away.
    base(2, R"("blevel":1,"upgrade_start":0)");
    page->update(0.0f);
    EXPECT_TRUE(page->getClanDesc()->isVisible());
    EXPECT_FALSE(page->getBuildDesc()->isVisible());
    EXPECT_FALSE(page->getBottomLayer()->isVisible());
    EXPECT_FALSE(page->getFinishNowButton()->isVisible());
    EXPECT_FALSE(page->getBuildButton()->isVisible());
}

TEST_F(ClanNoticeTest, BuyingTheCampNeedsTheGoldAndClosesTheDialog) {
    base(2);
    // One gold short of the price of 10000; the second try below has exactly the price and must
    // succeed.
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gold":9999})"));
    auto* page = open<QvDCClan_Noti_Building>(QvDCClan_Noti_Building::kLayoutFile);
    ASSERT_NE(nullptr, page);
    page->update(0.0f);
    // The town hall meets the limit of 2, and that is enough to enable the button. Missing gold is
    // reported on the click, and the page stays open.
    EXPECT_TRUE(page->getBuildButton()->isEnabled());
    page->_onClickBuyBuilding(nullptr);
    EXPECT_EQ(std::vector<std::string>{"onSystemMessage MSG_R_NoGold"}, posts.take());
    EXPECT_EQ(1u, qvtest::openDialogs().size());
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gold":10000})"));
    page->_onClickBuyBuilding(nullptr);
    EXPECT_EQ(std::vector<std::string>{"onStartBuyBuilding 190"}, posts.take());
    EXPECT_TRUE(qvtest::openDialogs().empty());
}

TEST_F(ClanNoticeTest, TheTournamentResultShowsRankAndPrize) {
    auto* won = QvUIManager::createDialog<QvDCClan_Tournament_Noti>(QvDCClan_Tournament_Noti::kLayoutFile,
                                                                    QvDCClan_Tournament_Noti::kTitle);
    ASSERT_NE(nullptr, won);
    won->setInfo(2, 500);
    EXPECT_EQ("Dialog_Text_Ranking_Win_1_2__", won->getRankLabel()->getString());
    EXPECT_TRUE(won->getPrizeLayer()->isVisible());
    EXPECT_EQ("+500", won->getGemLabel()->getString());
    EXPECT_EQ("Won", won->getDescLabel()->getString());
    won->_onClickOK(nullptr);
    EXPECT_TRUE(qvtest::openDialogs().empty());

    auto* lost = QvUIManager::createDialog<QvDCClan_Tournament_Noti>(QvDCClan_Tournament_Noti::kLayoutFile,
                                                                     QvDCClan_Tournament_Noti::kTitle);
    ASSERT_NE(nullptr, lost);
    // Read before setInfo, because the check is that rank 7 leaves this text untouched.
    const std::string layoutRank = lost->getRankLabel()->getString();
    lost->setInfo(7, 0);
    EXPECT_EQ(layoutRank, lost->getRankLabel()->getString()) << "the layout's text stays";
    EXPECT_FALSE(lost->getPrizeLayer()->isVisible());
    EXPECT_EQ("Dialog_Text_GuildRanking_Lose__", lost->getDescLabel()->getString());
}

}  // namespace

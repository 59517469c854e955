// The clan info page: ranks, join rules, pop-up masks, own and other clans.

#include "social/clan/QvDCClan_Info.h"

#include "social/friends/QvDCUserPopup.h"
#include "social/testing/QvSocialTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the clan info page by calling its handlers and reading back rows, labels, buttons and
// open dialogs. A test either scripts the server's reply and asks for a clan, or hands JSON
// straight to the receive handler through answer(). Requests are then compared through sent() and
// notifications through posts. Dialogs stay open until something closes them, so the looping tests
// end each pass with their page closed.
class ClanInfoTest : public qvtest::SocialTest {
protected:
    QvDCClan_Info* open() {
        auto* page = QvUIManager::createDialog<QvDCClan_Info>(QvDCClan_Info::kLayoutFile, QvDCClan_Info::kTitle);
        EXPECT_NE(nullptr, page);
        return page;
    }
    // The text in more sits between two fields and must end with its own comma or be empty:
    // clan(5, "") parses, while a field without the comma would not.
    static std::string clan(int id, const std::string& more, const std::string& members = "[]") {
        return R"({"error":0,"clan_data":{"clan_id":)" + std::to_string(id) + R"(,"clan_name":"Reds",)" + more +
               R"("member_list":)" + members + "}}";
    }
    static void answer(QvDCClan_Info* page, const std::string& json) {
        rapidjson::Document document = qvtest::parseJSON(json);
        page->_onReceiveClanInfo(0, document);
    }
    static std::vector<QvUIClanUserSlot*> rows(QvDCClan_Info* page) {
        std::vector<QvUIClanUserSlot*> found;
        for (eng::Node* child : page->getList()->getContainer()->getChildren()) {
            found.push_back(dynamic_cast<QvUIClanUserSlot*>(child));
        }
        return found;
    }

    // take() hands over what was posted since the last take, so the join test also calls it just
    // to drop the posts made by opening.
    qvtest::SocialPosts posts;
};

// B stands before A though A has more crowns, so the expected order can come only from sorting. B
// and C tie at 400, and uid 1 is the player.
const char* const kFourMembers =
    R"([{"uid":11,"nick":"B","crown":400,"grade":2},{"uid":10,"nick":"A","crown":500,"grade":0},)"
    R"({"uid":12,"nick":"C","crown":400,"grade":2},{"uid":1,"nick":"Me","crown":300,"grade":2}])";

TEST_F(ClanInfoTest, MembersAreRankedByCrownsEqualCrownsShareARank) {
    script("clan_info.php", clan(7, R"("member_cnt":4,"join_method":0,)", kFourMembers));
    QvDCClan_Info* page = open();
    page->setClanUID(7);
    EXPECT_EQ(std::vector<std::string>{"clan_info.php session=S1&clan_id=7"}, sent());
    const std::vector<QvUIClanUserSlot*> list = rows(page);
    ASSERT_EQ(4u, list.size());
    struct Row {
        std::string nick, rank, colour;
    };
    // A rank is one more than the number of members with more crowns: B and C have only A above
    // them and get 2, Me has three above and gets 4.
    const Row expected[] = {{"A", "#1", "255,123,123"},
                            {"B", "#2", "255,163,118"},
                            {"C", "#2", "255,163,118"},
                            {"Me", "#4", "255,255,255"}};
    float top = page->getList()->getContainer()->getContentSize().height;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].nick, list[i]->getNickName()) << "equal crowns keep the answer's order";
        EXPECT_EQ(expected[i].rank, list[i]->getRankLabel()->getString());
        EXPECT_EQ(expected[i].colour, colour(list[i]->getRankLabel())) << i;
        top -= list[i]->getContentSize().height;
        EXPECT_FLOAT_EQ(top, list[i]->getPosition().y) << "stacked from the top";
    }
    // No member of this list ranks third, so the rank is set by hand to reach its colour.
    list[3]->setRank(3);
    EXPECT_EQ("255,200,83", colour(list[3]->getRankLabel())) << "the third rank colour";
    EXPECT_TRUE(list[3]->getMineBackground()->isVisible());
    EXPECT_FALSE(list[3]->getUserBackground()->isVisible());
    EXPECT_EQ("4/50", page->getInfoPanel()->getNumLabel()->getString());
    page->_onClickClanUserSlot(list[3]);
    EXPECT_EQ(1u, qvtest::openDialogs().size()) << "the player's own row opens nothing";
    page->_onClickClanUserSlot(list[1]);
    auto* popup = topContents<QvDCUserPopup>();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(11, popup->getUID());
    EXPECT_FALSE(popup->getVisitAsEnemy());
    EXPECT_TRUE(popup->getMenuButton(QvDCUserPopup::kVisit)->isVisible());
    EXPECT_FALSE(popup->getMenuButton(QvDCUserPopup::kBan)->isVisible()) << "another clan: visit only";
}

TEST_F(ClanInfoTest, JoinRulesInOrder) {
    struct Case {
        const char* what;
        int limit, members, method, state;
        std::string result;  // a system message, or "ask" for the yes/no dialog
    };
    // Crowns equal to the limit are enough: the same player passes at 1000 and is refused at 1200,
    // and -1 asks for nothing. Each refusal case breaks one rule alone, so the message shows which
    // rule stopped it.
    const Case cases[] = {
        {"crowns below the limit", 1200, 10, 0, 0, "onSystemMessage MSG_R_Guild_Join_Fail_Crown"},
        {"crowns at the limit", 1000, 10, 0, 0, "ask"},
        {"no limit set", -1, 10, 1, 0, "ask"},
        {"full", 0, 50, 0, 0, "onSystemMessage MSG_R_Guild_Join_Fail_Full"},
        {"more than full", 0, 51, 0, 0, "onSystemMessage MSG_R_Guild_Join_Fail_Full"},
        {"closed", 0, 10, 2, 0, "onSystemMessage MSG_R_Guild_Join_Fail_Closed"},
        {"already asked", 0, 10, 0, 1, "onSystemMessage MSG_R_Guild_Join_Already"},
        {"invited", 0, 10, 1, 2, "onSystemMessage MSG_R_Guild_Join_Already"},
    };
    for (const Case& c : cases) {
        // Cleared first so that the join state of the case before does not carry over.
        gameData()->getClanInfo()->clear();
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(
            qvtest::parseJSON(R"({"clan_id":0,"state":)" + std::to_string(c.state) + "}"));
        QvDCClan_Info* page = open();
        answer(page, clan(7, R"("join_crown_limit":)" + std::to_string(c.limit) + R"(,"member_cnt":)" +
                                 std::to_string(c.members) + R"(,"join_method":)" + std::to_string(c.method) + ","));
        EXPECT_EQ(QvDCClan_Info::kModeJoin, page->getRequestMode());
        // Only the closed method disables the button; a full clan or a missed limit leaves it
        // enabled and is refused on the click.
        EXPECT_EQ(c.method != 2, page->getRequestButton()->isEnabled()) << c.what;
        posts.take();
        page->_onClickRequest(nullptr);
        if (c.result == "ask") {
            ASSERT_EQ(2u, qvtest::openDialogs().size()) << c.what;
            EXPECT_TRUE(posts.take().empty());
            qvtest::openDialogs().back()->onOKButton(nullptr);
            EXPECT_EQ(std::vector<std::string>{"onRequestJoinClan 7"}, posts.take()) << c.what;
            EXPECT_TRUE(qvtest::openDialogs().empty()) << "a confirmed join closes the page";
        } else {
            EXPECT_EQ(std::vector<std::string>{c.result}, posts.take()) << c.what;
            ASSERT_EQ(1u, qvtest::openDialogs().size());
            // A refusal leaves the page open; unclosed, it would make the next case count one
            // dialog too many.
            qvtest::openDialogs().back()->close();
        }
    }
}

TEST_F(ClanInfoTest, MemberMasksFollowThePlayersGrade) {
    struct Case {
        int shownClan, ownGrade, memberGrade, mask;
    };
    // The masks are sums of bits: 27 is 16+8+2+1, 29 is 16+8+4+1 and 20 is 16+4. Bit 16 is in
    // every row and is all that remains for clan 6, even for a chief, because the player belongs
    // to clan 5.
    const Case cases[] = {{5, 0, 1, 27}, {5, 0, 2, 29}, {5, 1, 1, 16}, {5, 1, 2, 20}, {5, 2, 2, 16}, {6, 0, 1, 16}};
    for (const Case& c : cases) {
        joinClan(c.ownGrade);
        QvDCClan_Info* page = open();
        answer(page, clan(c.shownClan, ""));
        EXPECT_EQ(c.shownClan == 5 ? QvDCClan_Info::kModeOwn : QvDCClan_Info::kModeOther, page->getRequestMode());
        EXPECT_FALSE(page->getRequestButton()->isVisible());
        EXPECT_FALSE(page->getBottomBG()->isVisible());
        EXPECT_EQ(c.mask, page->getMemberMenuMask(c.memberGrade)) << c.ownGrade << " on " << c.memberGrade;
        qvtest::openDialogs().back()->close();
    }
}

TEST_F(ClanInfoTest, TheOwnClanComesFromThePlayerStateOthersFromTheServer) {
    joinClan(0, kFourMembers);
    QvDCClan_Info* page = open();
    page->setClanUID(5);
    EXPECT_EQ(std::vector<std::string>{"RequestUpdateEgoClanInfo"}, posts.take());
    EXPECT_TRUE(rows(page).empty()) << "filled when the clan arrives";
    // Loading the player state is what fills the page; no answer is handed to the page itself in
    // this test.
    gameData()->getClanInfo()->loadEgoClanDataFromJSON(
        qvtest::parseJSON(R"({"clan_id":5,"clan_name":"Mine","member_list":)" + std::string(kFourMembers) + "}"));
    EXPECT_EQ(4u, rows(page).size());
    page->_onClickClanUserSlot(rows(page)[0]);  // A, the chief; the player is chief too
    qvtest::openDialogs().back()->close();
    page->_onClickClanUserSlot(rows(page)[1]);  // B, a member
    auto* popup = topContents<QvDCUserPopup>();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->getMenuButton(QvDCUserPopup::kPromoteElder)->isVisible()) << "mask 29";
    qvtest::openDialogs().back()->close();
    page->setClanName("Mine");
    EXPECT_EQ(std::vector<std::string>{"RequestUpdateEgoClanInfo"}, posts.take());
    page->setClanName("");
    // The single entry also shows that asking for the own clan, by id and by name, sent nothing to
    // the server.
    EXPECT_EQ((std::vector<std::string>{"clan_info.php session=S1&clan_name="}), sent());
}

TEST_F(ClanInfoTest, RefusalsAndBadAnswersLeaveThePageAsItWas) {
    QvDCClan_Info* page = open();
    // A non-zero error, a missing error field and an answer that is not an object are each refused
    // before a clan is shown.
    answer(page, R"({"error":-32})");
    answer(page, R"({"clan_data":{"clan_id":7}})");
    answer(page, "[1]");
    EXPECT_EQ(nullptr, page->getCurrentClan());
    // The number 7 gives no row, but the object whose uid is a string still does, hence two rows
    // from three elements.
    answer(page, clan(7, R"("member_cnt":1,)", R"([{"uid":3,"crown":9},7,{"uid":"x"}])"));
    EXPECT_EQ(2u, rows(page).size()) << "an element that is not an object is skipped";
    answer(page, R"({"error":0})");
    EXPECT_EQ(7, page->getShownClanID()) << "no clan_data keeps what was shown";
    EXPECT_EQ(2u, rows(page).size());
}

}  // namespace

// The friends dialog's pages: the friend ranking, the invite page and the
// friend page with its rows.

#include "base/shop/QvDCShopGift.h"
#include "core/text/QvTimeUtil.h"
#include "social/friends/QvDCSocial_Friend.h"
#include "social/friends/QvDCUserPopup.h"
#include "social/friends/QvUIFriendRanking.h"
#include "social/friends/QvUISocial_Friend_Invite.h"
#include "social/testing/QvFriendTestSupport.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pads to two digits, so 1 gives "f01" and 12 gives "f12". Ids up to 99 then sort as text in the
// order of their numbers.
std::string id(const char* prefix, int i) { return prefix + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// Loads a page from its own layout file. The rows are not filled yet; the tests call updateFriends
// for that.
template <class Page>
Page* loadPage() {
    Page* page = QvUILoader::load<Page>(Page::kLayoutFile);
    EXPECT_NE(nullptr, page);
    return page;
}

// Returns the page's rows of the wanted type in page order. Nodes of another type are left out, so
// the size counts just the Row entries.
template <class Row, class Page>
std::vector<Row*> rowsOf(Page* page) {
    std::vector<Row*> rows;
    for (eng::Node* node : page->getRows()) {
        if (auto* row = dynamic_cast<Row*>(node)) rows.push_back(row);
    }
    return rows;
}

// Moves the navigation bar only. The tests call updateFriends afterwards to get the rows of the
// new page.
void showPage(QvUIFriendListPage* page, int p) { page->getNavigationBar()->setCurrentPage(p); }

// Gives each test a player called "me" with a social record, and a quick way to make friends who
// already play.
class FriendPagesTest : public qvtest::FriendTest {
protected:
    void SetUp() override {
        qvtest::FriendTest::SetUp();
        social()->LoadUserInfoFromJson(qvtest::parseJSON(R"({"user_id":"me","nickname":"Mine"})"));
    }
    // n playing friends f01.. with game data (crowns 100 + i, uid 10 + i).
    void playingFriends(int n, const std::string& more = "") {
        // Fills the friend list and the game state from the same ids, which is how the two are
        // matched. For i = 1 the state entry has quill_id f01, uid 11, crown 101 and nick Gf01.
        // The extra text is pasted in before the closing brace, so it has to start with a comma.
        std::vector<std::string> ids;
        std::string state = "[";
        for (int i = 1; i <= n; ++i) {
            ids.push_back(id("f", i));
            state += std::string(i > 1 ? "," : "") + R"({"quill_id":")" + id("f", i) + R"(","uid":)" +
                     std::to_string(10 + i) + R"(,"crown":)" + std::to_string(100 + i) + R"(,"nick":"G)" + id("f", i) +
                     "\"" + more + "}";
        }
        loadFriends({}, ids);
        loadFriendState(state + "]");
    }
};

// The player and Al both have 900 crowns and share rank 1. Bo, with 700, is then third and not
// second, since a tie uses up the places it covers.
TEST_F(FriendPagesTest, RanksShareTiesAndTheOwnRowShowsThePlayersRank) {
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"crown":900})"));
    loadFriends({}, {"A", "B"});
    loadFriendState(R"([{"quill_id":"A","uid":2,"crown":900,"nick":"Al"},)"
                    R"({"quill_id":"B","uid":3,"crown":700,"nick":"Bo"}])");
    auto* page = loadPage<QvUIFriendRanking>();
    page->updateFriends();
    // Each row is read as rank, crowns and uid, with "mine" added where the own background shows.
    // In the tie the player's row comes before the friend's.
    std::vector<std::string> shown;
    for (QvUIFriendRankingSlot* row : rowsOf<QvUIFriendRankingSlot>(page)) {
        shown.push_back(row->getGradeText()->getString() + " " + row->getCrownText()->getString() + " " +
                        std::to_string(row->getUID()) + (row->getMineBackground()->isVisible() ? " mine" : ""));
    }
    EXPECT_EQ((std::vector<std::string>{"#1 900 1 mine", "#1 900 2", "#3 700 3"}), shown);
    EXPECT_EQ("255,123,123", colour(rowsOf<QvUIFriendRankingSlot>(page)[1]->getGradeText()));
    ASSERT_TRUE(page->getMine()->isVisible());
    EXPECT_EQ("#1", page->getMine()->getGradeText()->getString());
    // The rank must also be readable from the social data, not just from the row's text.
    EXPECT_EQ(1, social()->getFriendRank());
}

// Twenty friends and the player make 21 entries, ten to a page. Pages count from 0, so the last
// one is number 2.
TEST_F(FriendPagesTest, TwentyOneEntriesMakeThreePagesTheLastHoldingOne) {
    playingFriends(20);
    auto* page = loadPage<QvUIFriendRanking>();
    page->updateFriends();
    EXPECT_EQ(2, page->getNavigationBar()->getMaxPage());
    EXPECT_EQ(10u, rowsOf<QvUIFriendRankingSlot>(page).size());
    showPage(page, 2);
    page->updateFriends();
    ASSERT_EQ(1u, rowsOf<QvUIFriendRankingSlot>(page).size());
    EXPECT_EQ(11, rowsOf<QvUIFriendRankingSlot>(page)[0]->getUID()) << "f01, with the fewest crowns, comes last";

    social()->clear();  // the ranking shrinks to the player alone: page 0, one row, built once
    page->updateFriends();
    // Page 2 was on show when the list shrank, so updateFriends has to bring the bar back into
    // range as well as rebuild the rows.
    EXPECT_EQ(0, page->getNavigationBar()->getCurrentPage());
    EXPECT_EQ(1u, rowsOf<QvUIFriendRankingSlot>(page).size());
}

// The two kinds of row react differently to a click: the player's own posts a notification, a
// friend's opens the pop-up.
TEST_F(FriendPagesTest, OwnRowInTheListPostsAndAFriendsRowOpensThePopUp) {
    playingFriends(1);
    auto* page = loadPage<QvUIFriendRanking>();
    page->updateFriends();
    std::vector<std::string> names;
    eng::NotificationCenter::get()->addObserver(page, QvSocialNotifications::kOnFriendRankingMyslotClicked,
                                                [&](eng::Object*) { names.push_back("mine"); });
    const auto rows = rowsOf<QvUIFriendRankingSlot>(page);
    ASSERT_EQ(2u, rows.size());
    rows[0]->_onClick(nullptr);  // the player's 1000 crowns rank above f01's 101
    rows[1]->_onClick(nullptr);
    EXPECT_EQ(std::vector<std::string>{"mine"}, names);
    ASSERT_NE(nullptr, topContents<QvDCUserPopup>());
    // 16 is bit 4 alone, the visit button.
    EXPECT_EQ(16, topContents<QvDCUserPopup>()->getMenu());
    // The observer writes to a local vector by reference, so it must be gone before the test
    // returns.
    eng::NotificationCenter::get()->removeAllObservers(page);
}

// ---- the invite page

TEST_F(FriendPagesTest, SupportedFriendsComeFirstTenAPage) {
    // Twelve supported and three unsupported friends make 15 entries, hence pages 0 and 1. The
    // second page starts with the two supported ones left over, and the unsupported ones follow.
    std::vector<std::string> platform;
    for (int i = 1; i <= 12; ++i) platform.push_back(friendJSON(id("s", i)));
    for (int i = 1; i <= 3; ++i) platform.push_back(friendJSON(id("u", i), "", false));
    loadFriends(platform, {});
    auto* page = loadPage<QvUISocial_Friend_Invite>();
    page->updateFriends();
    // Reads the rows anew on each call, because the page is updated between the checks.
    auto ids = [&] {
        std::vector<std::string> shown;
        for (auto* row : rowsOf<QvUISocial_Friend_Invite_Slot>(page)) shown.push_back(row->getID());
        return shown;
    };
    std::vector<std::string> first;
    for (int i = 1; i <= 10; ++i) first.push_back(id("s", i));
    EXPECT_EQ(first, ids());
    EXPECT_EQ(1, page->getNavigationBar()->getMaxPage());
    showPage(page, 1);
    page->updateFriends();
    EXPECT_EQ((std::vector<std::string>{"s11", "s12", "u01", "u02", "u03"}), ids());
}

// One friend can have several reasons against an invitation, but the row shows a single mark. The
// friends are chosen so that the reasons overlap and the order between them shows.
TEST_F(FriendPagesTest, MarksGoUnsupportedThenBlockedThenNotInvitable) {
    // Friend a is both unsupported and blocked, b is blocked, c and d have neither. As the one
    // unsupported friend, a moves to the end of the list although it is loaded first.
    loadFriends({friendJSON("a", R"(,"message_blocked":true)", false), friendJSON("b", R"(,"message_blocked":true)"),
                 friendJSON("c"), friendJSON("d")},
                {});
    auto* page = loadPage<QvUISocial_Friend_Invite>();
    page->updateFriends();
    // Sums up a row as id, mark, state of the invite button and, if visible, the gem. A row with
    // no mark has nothing between the colon and the state, as in "c: on gem".
    auto marks = [&] {
        std::vector<std::string> shown;
        for (auto* row : rowsOf<QvUISocial_Friend_Invite_Slot>(page)) {
            shown.push_back(row->getID() + ":" + row->getShownMark() +
                            (row->getInviteButton()->isEnabled() ? " on" : " off") +
                            (row->getGemIcon()->isVisible() ? " gem" : ""));
        }
        return shown;
    };
    EXPECT_EQ((std::vector<std::string>{"b:textMsgBlocked off", "c:textInvited off", "d:textInvited off",
                                        "a:textMsgOSSupported off"}),
              marks())
        << "nobody is invitable before the uninvitable list";
    // The list names d and b, which leaves c as the one friend who can be invited. Friend b is in
    // it as well as blocked, and must go on showing the blocked mark.
    social()->LoadUninvitableFriendsFromJson(qvtest::parseJSON(R"({"list":[{"id":"d"},{"id":"b"}]})"));
    // No updateFriends follows: the notification alone has to bring the rows up to date.
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnUninvitableFriendsReceived);
    EXPECT_EQ((std::vector<std::string>{"b:textMsgBlocked off", "c: on gem", "d:textInvited off",
                                        "a:textMsgOSSupported off"}),
              marks());
    EXPECT_EQ("+5", rowsOf<QvUISocial_Friend_Invite_Slot>(page)[0]->getGemCountText()->getString());

    qvtest::FriendPosts posts;
    // The rows are fetched again after the notification; c is second in the order b, c, d, a.
    auto* c = rowsOf<QvUISocial_Friend_Invite_Slot>(page)[1];
    c->_onInvite(nullptr);
    EXPECT_EQ(std::vector<std::string>{"onInviteQuillFriend c"}, posts.take());
    // The button goes off and the gem disappears at the click itself, with no answer posted in
    // between, so the same friend can't be invited twice in a row.
    EXPECT_FALSE(c->getInviteButton()->isEnabled());
    EXPECT_FALSE(c->getGemIcon()->isVisible());
}

// An empty list still counts as one page with number 0, so neither the last nor the current page
// may become negative.
TEST_F(FriendPagesTest, NoFriendsShowOneEmptyPage) {
    auto* invite = loadPage<QvUISocial_Friend_Invite>();
    invite->updateFriends();
    auto* mine = loadPage<QvUISocial_Friend_Mine>();
    mine->updateFriends();
    // Both pages share the base QvUIFriendListPage, so one loop can check them.
    for (QvUIFriendListPage* page : std::vector<QvUIFriendListPage*>{invite, mine}) {
        EXPECT_TRUE(page->getRows().empty());
        EXPECT_EQ(0, page->getNavigationBar()->getMaxPage());
        EXPECT_EQ(0, page->getNavigationBar()->getCurrentPage());
    }
}

// ---- the friend page

TEST_F(FriendPagesTest, TheEleventhFriendIsAloneOnPageOne) {
    // Unlike the ranking, this page has no row for the player, so eleven friends give eleven
    // entries. It doesn't put the most crowns first either: f11 has 111, more than the others, and
    // still comes last.
    playingFriends(11);
    auto* page = loadPage<QvUISocial_Friend_Mine>();
    page->updateFriends();
    EXPECT_EQ(10u, rowsOf<QvUISocial_Friend_Mine_Slot>(page).size());
    showPage(page, 1);
    page->updateFriends();
    const auto rows = rowsOf<QvUISocial_Friend_Mine_Slot>(page);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("f11", rows[0]->getID());
}

// The cool-down is 3600 seconds and its end is exclusive: after exactly 3600 the button is still
// off, and one second later it is on.
TEST_F(FriendPagesTest, ATroopGiftWaitsOutItsCoolDownThenTheButtonComesBack) {
    // The last gift is dated at the current test time, so the wait starts in full.
    playingFriends(1, R"(,"max_troop_allied":20,"last_sent_troop":)" + std::to_string(kNow));
    auto* page = loadPage<QvUISocial_Friend_Mine>();
    page->updateFriends();
    auto* row = rowsOf<QvUISocial_Friend_Mine_Slot>(page).at(0);
    const struct {
        uint32_t at;
        bool enabled;
    } steps[] = {{kNow, false}, {kNow + 3600, false}, {kNow + 3601, true}};
    for (const auto& step : steps) {
        setServerNow(step.at);
        // A frame time of zero is enough, because the row works from the server clock set just
        // before and not from elapsed frames.
        row->update(0.0f);
        EXPECT_EQ(step.enabled, row->getSendTroopButton()->isEnabled()) << step.at - kNow;
    }
    EXPECT_EQ("Send", row->getSendTroopText()->getString());
    // Sets the clock back by one second from the last step, to the final moment of the wait. The
    // label then shows a remaining time of zero instead of "Send".
    setServerNow(kNow + 3600);
    row->update(0.0f);
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(0), row->getSendTroopText()->getString());
}

TEST_F(FriendPagesTest, APendingTroopGiftKeepsTheButtonOffUntilItsAnswer) {
    // A last gift at time 0 is long past its cool-down, so the button starts enabled and only the
    // pending request can turn it off.
    playingFriends(1, R"(,"max_troop_allied":20,"last_sent_troop":0)");
    auto* page = loadPage<QvUISocial_Friend_Mine>();
    page->updateFriends();
    auto* row = rowsOf<QvUISocial_Friend_Mine_Slot>(page).at(0);
    row->update(0.0f);
    ASSERT_TRUE(row->getSendTroopButton()->isEnabled());
    qvtest::FriendPosts posts;
    row->_onSendTroopButtonClicked(nullptr);
    // The payload is the friend's id, the platform nickname and the room for troops. The name is
    // Nf01, not the Gf01 of the game state.
    EXPECT_EQ(std::vector<std::string>{"onClickSendTroop f01 Nf01 20"}, posts.take());
    // By the clock alone this update would enable the button again; it has to stay off while the
    // request is pending.
    row->update(0.0f);
    EXPECT_FALSE(row->getSendTroopButton()->isEnabled());
    MSG_onSendTroopResponse* response = MSG_onSendTroopResponse::create();
    // The answer names the friend it belongs to. The row reacts to the notification itself,
    // without another update, and is ready at once because the last gift is still dated 0.
    response->setquilid("f01");
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnSendTroopResponse, response);
    EXPECT_TRUE(row->getSendTroopButton()->isEnabled());
}

// The row's attack and gem gift: refused on the spot with a message, or
// asked first with the text for the friend; a confirmed attack waits for its
// answer with the button off.
TEST_F(FriendPagesTest, AttacksAndGemGiftsAreRefusedOrAskedAsTheFriendAndTheArmyAllow) {
    // A case is either refused or asked. With entries in refused, the question is empty and
    // confirmed stays unused; otherwise refused is empty and the other two say what is asked and
    // what a Yes posts.
    struct Case {
        const char* name;
        bool blocked;
        const char* army;  // a spell is enough to attack with
        int gemGifts;      // left to give
        bool attack;       // else a gem gift
        std::vector<std::string> refused;
        const char* question;  // the text asked, when no refusal
        std::vector<std::string> confirmed;
    };
    // A blocked friend can still be attacked, but the question uses a different text. The gem gift
    // cases need no army, and the attack cases keep three gifts so that the gift limit plays no
    // part.
    const Case cases[] = {
        {"an attack without any troops", false, "[]", 3, true, {"onSystemMessage MSG_R_NoTroop"}, "", {}},
        {"an attack on a friend who blocks messages",
         true,
         R"([{"ttype":51,"tlevel":1,"cnt":1}])",
         3,
         true,
         {},
         "Dialog_Text_Invade_Friend_Reject__",
         {"onClickFindMatchByQuillID f01"}},
        {"an attack",
         false,
         R"([{"ttype":51,"tlevel":1,"cnt":1}])",
         3,
         true,
         {},
         "Dialog_Text_Invade_Friend__",
         {"onClickFindMatchByQuillID f01"}},
        {"a gem gift with none left", false, "[]", 0, false, {"onSystemMessage MSG_R_Quill_Gift_Gem_Full"}, "", {}},
        {"a gem gift", false, "[]", 1, false, {}, "Dialog_Text_Gift_Diamond__", {"onGiveGemToQuillFriend f01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The friend lists are emptied, then f01 is loaded with the blocked flag of this case.
        loadFriends({}, {});
        social()->LoadQuillFriendsInfoFromJson(
            qvtest::parseJSON(std::string(R"({"friends_info":[],"app_friends_info":[)") +
                              friendJSON("f01", c.blocked ? R"(,"message_blocked":true)" : "") + "]}"));
        loadFriendState(R"([{"quill_id":"f01","uid":11,"available":1,"last_invade":0,"nick":"Gf01"}])");
        social()->LoadSocialInfoFromJson(qvtest::parseJSON(R"({"limit_gift_gem":)" + std::to_string(c.gemGifts) + "}"));
        // With the army cleared first, the case's own JSON alone decides what there is to attack
        // with.
        gameData()->clearAllArmyInfo();
        gameData()->updateArmyInfoFromJSON(qvtest::parseJSON(c.army), false);
        auto* page = loadPage<QvUISocial_Friend_Mine>();
        page->updateFriends();
        auto* row = rowsOf<QvUISocial_Friend_Mine_Slot>(page).at(0);
        row->update(0.0f);
        qvtest::FriendPosts posts;
        // Counted before the click, so that the refusal check compares against whatever was open
        // already.
        const size_t dialogs = qvtest::openDialogs().size();
        if (c.attack) {
            row->_onQuillCombatButtonClicked(nullptr);
        } else {
            row->_onGiveGemButtonClicked(nullptr);
        }
        // This also covers the asked cases: their refused list is empty, so nothing may be posted
        // before the question is answered.
        EXPECT_EQ(c.refused, posts.take());
        if (!c.refused.empty()) {
            EXPECT_EQ(dialogs, qvtest::openDialogs().size());
            // A refusal opens no dialog, so there is nothing to confirm.
            continue;
        }
        auto* question = topContents<QvDCTextTTF>();
        ASSERT_NE(nullptr, question);
        EXPECT_EQ(c.question, question->getTextLabel()->getString());
        question->getDialog()->onOKButton(nullptr);
        EXPECT_EQ(c.confirmed, posts.take());
        QvButton* button = c.attack ? row->getQuillCombatButton() : row->getDiamondButton();
        // The update tries to refresh the button, which must stay off after the confirmed action.
        row->update(0.0f);
        EXPECT_FALSE(button->isEnabled());
        if (c.attack) {
            // The answer comes without a payload. As last_invade is 0, no cool-down holds the
            // button back once the wait is over.
            eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnQuilCombatResponse);
            EXPECT_TRUE(button->isEnabled()) << "the attack check failed: the cool time is long over";
        }
    }
}

// A friend who blocks messages shows it on a disabled gem button, however
// available; the paid gift opens the shop's gift dialog for that friend.
TEST_F(FriendPagesTest, ABlockedFriendsGemButtonSaysSoAndThePaidGiftGoesToTheFriend) {
    // Friend f01 blocks messages and f02 does not. The state below marks both as available, so the
    // blocked flag is what makes their gem buttons differ.
    social()->LoadQuillFriendsInfoFromJson(qvtest::parseJSON(std::string(R"({"friends_info":[],"app_friends_info":[)") +
                                                             friendJSON("f01", R"(,"message_blocked":true)") + "," +
                                                             friendJSON("f02") + "]}"));
    loadFriendState(R"([{"quill_id":"f01","uid":11,"available":1,"nick":"Gf01"},)"
                    R"({"quill_id":"f02","uid":12,"available":1,"nick":"Gf02"}])");
    auto* page = loadPage<QvUISocial_Friend_Mine>();
    page->updateFriends();
    const auto rows = rowsOf<QvUISocial_Friend_Mine_Slot>(page);
    ASSERT_EQ(2u, rows.size());
    EXPECT_FALSE(rows[0]->getDiamondButton()->isEnabled());
    EXPECT_EQ("State_Quill_Reject__", rows[0]->getDiamondText()->getString());
    EXPECT_TRUE(rows[1]->getDiamondButton()->isEnabled());
    EXPECT_EQ("Button_Gem__", rows[1]->getDiamondText()->getString());

    rows[1]->_onGiveGiftButtonClicked(nullptr);
    auto* gift = topContents<QvDCShopGift>();
    ASSERT_NE(nullptr, gift);
    // The gift dialog gets the friend's uid from the game state, but the platform nickname, Nf02
    // and not Gf02.
    EXPECT_EQ(12, gift->getUID());
    EXPECT_EQ("Nf02", gift->getQuillNick());
}

// 48 = 16 + 32 is visit plus invite, and 16 is visit alone. Grades 0 and 1 are chief and
// sub-chief, 2 is a plain member.
TEST_F(FriendPagesTest, ThePopUpOffersTheClanInvitationToAChiefOrSubChiefOnly) {
    playingFriends(1);
    auto* page = loadPage<QvUISocial_Friend_Mine>();
    page->updateFriends();
    auto* row = rowsOf<QvUISocial_Friend_Mine_Slot>(page).at(0);
    for (const auto& grade : std::vector<std::pair<int, int>>{{0, 48}, {1, 48}, {2, 16}}) {
        // The same row is clicked under each grade, with no updateFriends in between.
        joinClan(grade.first);
        row->_onClick(nullptr);
        // The test does not close the pop-ups between grades, so it looks at the one on top.
        ASSERT_NE(nullptr, topContents<QvDCUserPopup>());
        EXPECT_EQ(grade.second, topContents<QvDCUserPopup>()->getMenu()) << "grade " << grade.first;
    }
}

}  // namespace

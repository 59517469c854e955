// The social friend controller over a real Java VM and the local game
// server: the friend document from the Java side, the friends check and the
// mailbox with their 300 s cache, invitations, gem and troop gifts and
// opening presents, with what reaches the Java side.

#include "social/friends/QvSocialFriendController.h"

#include "platform/testing/QvJavaVM.h"
#include "social/clan/QvDCSendTroop.h"
#include "social/friends/QvDCSocial_Friend.h"
#include "social/gifts/QvDCPresentBoxTab.h"
#include "social/gifts/QvGiftUtil.h"
#include "social/testing/QvFriendTestSupport.h"
#include "ui/loading/QvUILoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace N = QvSocialNotifications;

// The beginning of a friends check request; the id list follows percent-encoded, with %27 for a
// quote and %2C for a comma.
constexpr const char* kCheck = "quill_check_friends_info.php session=S1&friends_list=";

// Runs the controller against the local game server and a logged Java side. Tests post the
// notifications the interface would post, then compare the requests sent, the calls logged in Java
// and the notifications recorded.
class SocialFriendControllerTest : public qvtest::FriendTest {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, qvtest::javaEnv());
        qvtest::resetJavaLog();
        qvtest::FriendTest::SetUp();
        // The nickname given here turns up in the texts for friends and in the sender_name of a
        // troop gift.
        social()->LoadUserInfoFromJson(qvtest::parseJSON(R"({"user_id":"me","nickname":"Mee"})"));
        controller = QvSocialFriendController::create();
        // Keeps the controller alive for the whole test; TearDown holds the matching release.
        controller->retain();
    }
    void TearDown() override {
        // The observers are removed before the base fixture is taken down, so nothing posted
        // during its teardown reaches the controller.
        controller->uninit();
        controller->release();
        qvtest::FriendTest::TearDown();
        qvtest::resetJavaLog();
    }
    // The Java side's friend document: platform friends and those who play.
    static void javaFriends(const std::vector<std::string>& playing) {
        // The given ids go to the list of friends who play, while c3 is always a platform friend
        // only. The ids are pasted into JSON text, so special characters must arrive already
        // escaped.
        std::string app;
        for (const std::string& id : playing) app += (app.empty() ? "" : ",") + friendJSON(id);
        qvtest::setJavaResult("quillGetFriends",
                              R"({"friends_info":[)" + friendJSON("c3") + R"(],"app_friends_info":[)" + app + "]}");
    }
    static void post(const char* name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    // The requests of the friends check among those sent.
    std::vector<std::string> checks() {
        std::vector<std::string> found;
        // sent() delivers the waiting answers and hands over the request lines, emptying them.
        // Calling checks() therefore also moves the test on, and the other requests it finds are
        // dropped.
        for (const std::string& line : sent()) {
            if (line.rfind("quill_check_friends_info.php", 0) == 0) found.push_back(line);
        }
        return found;
    }
    void linkFriendB2() {
        // Two accounts are tied to platform ids, S1 to me and S2 to b2, so the server can answer a
        // gift between them without a script.
        ASSERT_TRUE(server.control("account", R"({"session":"S2","user":{"nick":"Bo"}})"));
        ASSERT_TRUE(server.control("quill_member", R"({"session":"S1","quill_id":"me"})"));
        ASSERT_TRUE(server.control("quill_member", R"({"session":"S2","quill_id":"b2"})"));
    }

    QvSocialFriendController* controller = nullptr;
    qvtest::FriendPosts posts;
};

TEST_F(SocialFriendControllerTest, TheFriendsCheckHoldsFor300SecondsAndAFailedOneAsksAgain) {
    javaFriends({"b2", "a1", "x'y"});
    script("quill_check_friends_info.php", R"({"error":0,"social":{"limit_gift_gem":3},"friends_info":[]})");
    // The stored time is still 0 here, so the first opening must ask.
    post(N::kOnFriendButtonClicked);
    EXPECT_EQ("quillRefreshFriends()\nquillGetFriends()", qvtest::takeJavaLog());
    ASSERT_NE(nullptr, controller->getFriendDialog());
    EXPECT_EQ(std::vector<std::string>{std::string(kCheck) + "%27a1%27%2C%27b2%27"}, checks())
        << "ascending ids, the one holding a quote left out";
    // Shows that the "social" part of the answer was applied.
    EXPECT_EQ(3, social()->getLimitGiftGem());

    // Exactly on the limit: 300 <= 300 still uses the cache, so no request goes out, yet the
    // notification is posted once.
    advanceSeconds(300);
    posts.take();
    post(N::kOnFriendButtonClicked);
    EXPECT_TRUE(checks().empty());
    EXPECT_EQ(1, std::count(posts.lines.begin(), posts.lines.end(), "onGiveGiftGemInfoChanged"));

    advanceSeconds(1);
    // The refusal puts the time back to that of the first check, 301 s ago, so the next opening
    // asks again although the clock has not moved.
    script("quill_check_friends_info.php", R"({"error":-5})");
    post(N::kOnFriendButtonClicked);
    EXPECT_EQ(1u, checks().size()) << "301 s after the last check";
    post(N::kOnFriendButtonClicked);
    EXPECT_EQ(1u, checks().size()) << "the refused check gave its time back";
}

TEST_F(SocialFriendControllerTest, WithoutAListableFriendNoCheckIsSent) {
    // One round has no playing friend, the other has four whose ids hold a quote, a backslash, a
    // control character and a comma. The backslashes are escaped twice, once for C++ and once for
    // JSON.
    for (const std::vector<std::string>& playing :
         {std::vector<std::string>{}, {"x'y", "p\\\\q", "t\\u0001u", "r,s"}}) {
        javaFriends(playing);
        posts.take();
        post(N::kOnFriendButtonClicked);
        // All four friends are loaded; it is only the request list that leaves them out.
        EXPECT_EQ(playing.size(), social()->getQuillAppFriendMap().size());
        EXPECT_TRUE(checks().empty()) << playing.size();
        EXPECT_EQ(0, std::count(posts.lines.begin(), posts.lines.end(), "onGiveGiftGemInfoChanged"));
        // The time stays 0 because the check returns before writing it.
        EXPECT_EQ(0, social()->getLastGiveGemCheckTime());
    }
}

TEST_F(SocialFriendControllerTest, AFriendDocumentThatDoesNotParseChangesNothing) {
    javaFriends({"b2"});
    controller->_updateQuillFriendList();
    ASSERT_EQ(1u, social()->getQuillAppFriendMap().size());
    // A truncated document, valid JSON that is not an object, and no text at all: each must leave
    // the one friend loaded before.
    for (const char* bad : {"{\"friends_info\":[", "[]", ""}) {
        qvtest::setJavaResult("quillGetFriends", bad);
        controller->_updateQuillFriendList();
        EXPECT_EQ(1u, social()->getQuillAppFriendMap().size()) << bad;
    }
}

TEST_F(SocialFriendControllerTest, AnInvitationTellsTheJavaSideAndAnnouncesTheReward) {
    javaFriends({});
    controller->_updateQuillFriendList();
    qvtest::takeJavaLog();
    post(N::kOnInviteQuillFriend, MSG_onInviteQuillFriend::create("c3"));
    // Clears what was recorded up to the request, so the take after sent() holds only what the
    // answer caused.
    posts.take();
    EXPECT_EQ(std::vector<std::string>{"quill_invite.php session=S1&quill_id=c3"}, sent());
    // The {name} left at the end is expected: the nickname is put in once and the second
    // placeholder stays.
    EXPECT_EQ("quillOnSuccessInvite(\"c3\",\"Mee invites you {name}\")", qvtest::takeJavaLog());
    EXPECT_EQ(std::vector<std::string>{"onStringSystemMessage 0 \"+5 gems {num}\""}, posts.take());
    EXPECT_FALSE(social()->isInvitable("c3"));

    // Has a user but no "friend", so the handler stops after applying the user and neither the
    // Java side nor the player is told anything.
    script("quill_invite.php", R"({"error":0,"user":{"gem":7}})");
    post(N::kOnInviteQuillFriend, MSG_onInviteQuillFriend::create("c3"));
    posts.take();
    sent();
    EXPECT_EQ("", qvtest::takeJavaLog()) << "no platform id in the answer: only the user applied";
    EXPECT_TRUE(posts.take().empty());
}

TEST_F(SocialFriendControllerTest, AGemGiftTellsTheJavaSideWithoutAMessage) {
    linkFriendB2();
    javaFriends({"b2"});
    controller->_updateQuillFriendList();
    qvtest::takeJavaLog();
    // Makes b2 able to receive a gift first, so the refusal expected at the end comes from the
    // gift itself.
    loadFriendState(R"([{"quill_id":"b2","available":1}])");
    post(N::kOnGiveGemToQuillFriend, MSG_onGiveGemToQuillFriend::create("b2"));
    posts.take();
    EXPECT_EQ(std::vector<std::string>{"quill_give_gem.php session=S1&quill_id=b2"}, sent());
    EXPECT_EQ("quillOnSuccessGiveGem(\"b2\",\"Mee gave 10 gems\")", qvtest::takeJavaLog());
    // Unlike an invitation, a gem gift shows the player no notice; only the friend gets a text.
    EXPECT_TRUE(posts.take().empty());
    EXPECT_FALSE(social()->canGiveGiftGem("b2"));
    EXPECT_EQ(4, social()->getLimitGiftGem());
}

TEST_F(SocialFriendControllerTest, TroopCountsApartAreSynchronisedBeforeTheDialog) {
    // Counts all open dialogs of this type, because the controller keeps no pointer to the one it
    // opens.
    auto sendTroopDialogs = [] {
        int n = 0;
        for (QvDialog* dialog : qvtest::openDialogs())
            n += dynamic_cast<QvDCSendTroop*>(dialog->getDialogContents()) != nullptr;
        return n;
    };
    // The two troop counts are equal at the start, so the dialog opens at once and nothing is
    // sent.
    post(N::kOnClickSendTroop, MSG_onClickSendTroop::create("b2", "Bee", 20));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(1, sendTroopDialogs());
    const QvDCSendTroop* dialog = topContents<QvDCSendTroop>();
    EXPECT_EQ("b2 Bee 20",
              dialog->getQuillID() + " " + dialog->getNickName() + " " + std::to_string(dialog->getMaxHousingSpace()));

    loadFriendTables({qvtest::tableElement("troop", R"([{"ttype":1,"tlevel":1,"space_housing":1}])")});
    // Raises one of the two counts only, which forces the training request before the dialog.
    gameData()->appendArmyInfo_C(1);
    script("update_training.php", R"({"error":-3})");
    post(N::kOnClickSendTroop, MSG_onClickSendTroop::create("b2", "Bee", 20));
    // The answer is delivered by the sent() call below, so the second dialog cannot be there yet.
    EXPECT_EQ(1, sendTroopDialogs()) << "not before the answer";
    EXPECT_EQ(std::vector<std::string>{"update_training.php session=S1"}, sent());
    EXPECT_EQ(2, sendTroopDialogs()) << "after it, also when refused";
}

TEST_F(SocialFriendControllerTest, ARefusedTroopGiftStillAppliesTheFriendsStateButAnnouncesNothing) {
    // b2 has to be a loaded playing friend, or the state in the refusal would have no entry to
    // land in.
    javaFriends({"b2"});
    controller->_updateQuillFriendList();
    script("quill_give_troop.php",
           R"({"error":-1,"friends_info":[{"quill_id":"b2","last_sent_troop":1699999000,"max_troop_allied":4}]})");
    post(N::kOnSendTroopConfirm, MSG_onSendTroopConfirm::create("b2", "(1,3)"));
    // The troop list (1,3) travels percent-encoded, and update_training is 0 because both sides of
    // the army agree.
    EXPECT_EQ(std::vector<std::string>{"quill_give_troop.php session=S1&quill_id=b2&troop_list=%281%2C3%29&"
                                       "update_training=0&sender_name=Mee"},
              sent());
    EXPECT_TRUE(posts.take().empty());
    // The refused answer with error -1 still brought the friend's new time.
    EXPECT_EQ(1699999000, social()->getQuillAppFriends("b2")->last_sent_troop);

    script("quill_give_troop.php", R"({"error":0,"friends_info":[{"quill_id":"b2","last_sent_troop":1700000000}]})");
    post(N::kOnSendTroopConfirm, MSG_onSendTroopConfirm::create("b2", "(1,3)"));
    sent();
    EXPECT_EQ((std::vector<std::string>{"onSendTroopResponse b2", "onSystemMessage MSG_W_Quill_Gift_Troop_Done"}),
              posts.take());
}

TEST_F(SocialFriendControllerTest, AnOpenedPresentLeavesTheBoxOnlyOnAnIntegerRemovedItem) {
    social()->LoadSocialInfoFromJson(qvtest::parseJSON(
        R"({"inbox_size":2,"inbox_contents":[{"sn":4,"gift_type":127,"cnt":1500},{"sn":5,"gift_type":127,"cnt":9},)"
        R"({"sn":-2,"gift_type":127,"cnt":1}]})"));
    ASSERT_EQ(2u, social()->getGiftList().size()) << "a negative serial is dropped";
    // The cases share one box and run in order, so "left" goes 2, 2, 1, 0: a serial sent as a
    // string removes nothing, a refusal removes nothing, then 4 goes and then 5.
    const struct {
        const char* answer;
        std::vector<std::string> posted;
        size_t left;
    } cases[] = {
        {R"({"error":0,"removed_item":"4"})", {"onStringSystemMessage 0 \"\""}, 2},
        {R"({"error":-7,"removed_item":4})", {}, 2},
        {R"({"error":0,"removed_item":4})",
         {"onSuccessOpenInBoxItem 4", "onStringSystemMessage 0 \"Got 1500 gems {num}\""},
         1},
        {R"({"error":0,"removed_item":5,"social":{"inbox_contents":[]}})",
         {"onSuccessOpenInBoxItem 5", "onStringSystemMessage 0 \"Got 9 gems {num}\""},
         0},
    };
    for (const auto& c : cases) {
        script("quill_open_inbox_item.php", c.answer);
        // Always asks for present 4. What leaves the box is decided by "removed_item" in the
        // answer, which is why the last case can remove 5.
        post(N::kOnOpenInboxItem, MSG_onOpenInboxItem::create(4));
        posts.take();
        sent();
        // In the last case the answer empties the box itself, yet the message still says 9 gems,
        // since the gift was read before the lists were applied.
        EXPECT_EQ(c.posted, posts.take()) << c.answer;
        EXPECT_EQ(c.left, social()->getGiftList().size()) << c.answer;
    }
}

TEST_F(SocialFriendControllerTest, TheMailboxIsFetchedOnceIn300SecondsUnlessRefused) {
    // Each call empties the request list, so the count covers only what was sent since the last
    // one.
    auto mailbox = [&] {
        size_t n = 0;
        for (const std::string& line : sent()) n += line.rfind("quill_check_mailbox.php", 0) == 0;
        return n;
    };
    // Two answers used in turn: the first fetch is refused, the second accepted.
    ASSERT_TRUE(server.script("quill_check_mailbox.php",
                              R"([{"json":{"error":-5}},{"json":{"error":0,"social":{"inbox_size":0}}}])"));
    post(N::kOnPresentBoxButtonClicked);
    ASSERT_NE(nullptr, controller->getPresentBoxDialog());
    EXPECT_EQ(1u, mailbox());
    // The refused fetch restored the time from before it, which was 0.
    EXPECT_EQ(0, social()->getLastQuillMailBoxTime());
    post(N::kOnPresentBoxButtonClicked);
    EXPECT_EQ(1u, mailbox()) << "a refused fetch gives its time back";
    // The clock has not moved since the accepted fetch, so the third opening shows the known box
    // without a request.
    post(N::kOnPresentBoxButtonClicked);
    EXPECT_EQ(0u, mailbox());
}

TEST_F(SocialFriendControllerTest, AnEventPrizeOpensItsWinnerPageWithTheSession) {
    // The space and the ampersand must be encoded in the page address as %20 and %26, or the
    // session would be cut off at the ampersand.
    gameData()->session = "S 1&x";
    social()->LoadSocialInfoFromJson(qvtest::parseJSON(R"({"inbox_contents":[{"sn":8,"gift_type":102,"cnt":0}]})"));
    auto* row = QvGiftUtil::GetPresentBoxSlot<QvUIPresentBox_Slot>(102);
    ASSERT_NE(nullptr, row);
    row->updateInfo(social()->getGiftList()[0]);
    qvtest::takeJavaLog();
    row->_onAcceptButtonClicked(nullptr);
    EXPECT_EQ("moveToEventWinnerPage(\"https://win.example/p?a=1&session=S%201%26x\")", qvtest::takeJavaLog());
    EXPECT_TRUE(posts.take().empty());
    EXPECT_TRUE(row->getAcceptButton()->isEnabled());
}

}  // namespace

namespace {

TEST_F(SocialFriendControllerTest, AClosedDialogIsForgottenAndItsTabShownOnTheNextOpening) {
    javaFriends({});
    post(N::kOnFriendButtonClicked);
    QvDCSocial_Friend* first = controller->getFriendDialog();
    ASSERT_NE(nullptr, first);
    // The remembered tab starts at 0, so the first opening loads page 0.
    EXPECT_NE(nullptr, first->getPage(0));
    first->setCurTab(2);
    ASSERT_NE(nullptr, first->getDialog());
    // Closing runs the controller's callback, which stores tab 2 and then lets the dialog go.
    first->getDialog()->onCloseButton(nullptr);
    EXPECT_EQ(nullptr, controller->getFriendDialog());
    post(N::kOnFriendButtonClicked);
    ASSERT_NE(nullptr, controller->getFriendDialog());
    EXPECT_EQ(2, controller->getFriendDialog()->getShownPage());
    EXPECT_EQ(nullptr, controller->getFriendDialog()->getPage(0)) << "only the shown tab's page is loaded";
}

}  // namespace

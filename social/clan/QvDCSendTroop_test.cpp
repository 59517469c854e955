// The send-troop dialog: the troop-list text, the limits of a choice and what
// OK and leaving post on each path.

#include "social/clan/QvDCSendTroop.h"

#include "base/training/QvUITroopSlot.h"
#include "core/state/QvSocialFriendInfo.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvSendTroopMessages.h"
#include "social/testing/QvSocialTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(TroopListText, PairsInTypeOrderWithoutSpaces) {
    // The second case gives its pairs out of order with a zero count among them. The last has only
    // entries that must vanish: a zero count for type 4, and types 0 and 11, which lie outside 1
    // to 10 although their counts are positive.
    const struct {
        std::map<int, int> counts;
        std::string text;
    } cases[] = {
        {{{1, 5}, {3, 2}}, "(1,5),(3,2)"}, {{{3, 2}, {1, 5}, {2, 0}}, "(1,5),(3,2)"}, {{{10, 1}}, "(10,1)"}, {{}, ""},
        {{{4, 0}, {0, 3}, {11, 2}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, QvDCSendTroop::makeTroopListText(c.counts));
    }
}

// Housing per troop: types 1 and 7 take 5, type 3 takes 10, the others 1.
const char* const kTroops = R"([{"ttype":1,"tlevel":1,"space_housing":5},{"ttype":2,"tlevel":1,"space_housing":1},)"
                            R"({"ttype":3,"tlevel":1,"space_housing":10},{"ttype":4,"tlevel":1,"space_housing":1},)"
                            R"({"ttype":5,"tlevel":1,"space_housing":1},{"ttype":6,"tlevel":1,"space_housing":1},)"
                            R"({"ttype":7,"tlevel":2,"space_housing":5}])";

// Each test opens a real dialog over its own tables and army and reads two records: gifts gets a
// line for each message of either path, posts holds what the shared test support recorded, such as
// system messages.
class SendTroopTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        std::vector<std::string> tables = socialTables();
        // Type 7 has a row at level 2 only, the level at which the army owns it, so a housing
        // lookup at level 1 would find nothing.
        tables.push_back(qvtest::tableElement("troop", kTroops));
        tables.push_back(qvtest::tableElement(
            "string", R"([{"sid":"Dialog_Text_Gift_Troop","en":"Troops for {name}"},)"
                      R"({"sid":"Dialog_Text_Gift_Troop_Reject","en":"{name} takes no messages"},)"
                      R"({"sid":"Dialog_Text_Gift_Troop_Support","en":"x{num}"},{"sid":"Limit_Size","en":"Full"}])"));
        loadTables(tables);
        // These counts decide which limit a click meets: two of type 3 let the room, not the
        // stock, refuse the second one, while the single type 4 runs out after one click.
        gameData()->updateArmyInfoFromJSON(
            qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":4},{"ttype":2,"tlevel":1,"cnt":3},)"
                              R"({"ttype":3,"tlevel":1,"cnt":2},{"ttype":4,"tlevel":1,"cnt":1},)"
                              R"({"ttype":5,"tlevel":1,"cnt":1},{"ttype":6,"tlevel":1,"cnt":1},)"
                              R"({"ttype":7,"tlevel":2,"cnt":1}])"),
            false);
        namespace N = QvClanNotifications;
        for (const char* name : {N::kOnSendTroopOnClanConfirm, QvSendTroopNotifications::kOnSendTroopConfirm,
                                 QvSendTroopNotifications::kOnSendTroopResponse}) {
            const std::string n = name;
            // The lambda copies n, which ends with the loop pass. Each line starts with the
            // notification name, so the right payload under a wrong name fails too.
            eng::NotificationCenter::get()->addObserver(&_listener, n, [this, n](eng::Object* p) {
                if (auto* m = dynamic_cast<MSG_onSendTroopOnClanConfirm*>(p))
                    gifts.push_back(n + " " + std::to_string(m->getsn()) + " " + m->gettrooplist());
                if (auto* m = dynamic_cast<MSG_onSendTroopConfirm*>(p))
                    gifts.push_back(n + " " + m->getquillid() + " " + m->gettrooplist());
                if (auto* m = dynamic_cast<MSG_onSendTroopResponse*>(p)) gifts.push_back(n + " " + m->getquilid());
            });
        }
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture, so they must go before it does.
        eng::NotificationCenter::get()->removeAllObservers(&_listener);
        SocialTest::TearDown();
    }
    // The clan path is opened with a serial and an empty id, the friend path with serial 0 and an
    // id. EXPECT is used because a gtest ASSERT cannot leave a function that returns a value;
    // callers assert the pointer themselves.
    QvDCSendTroop* open(int sn, const std::string& quill, int room) {
        auto* dialog = QvUIManager::createDialog<QvDCSendTroop>(QvDCSendTroop::kLayoutFile, QvDCSendTroop::kTitle);
        EXPECT_NE(nullptr, dialog);
        if (dialog != nullptr) {
            dialog->setQuillID(quill);
            dialog->setClanBoardSN(sn);
            dialog->setNickName("Ann");
            dialog->setMaxHousingSpace(room);
            dialog->updateUI();
        }
        return dialog;
    }
    // Calls the handler directly, so a click on a disabled slot still reaches it. The limits are
    // thus tested in the dialog and not in the button.
    static void click(QvDCSendTroop* dialog, int type, int times = 1) {
        for (int i = 0; i < times; ++i) dialog->_onTroopSlotClicked(dialog->getSlot(type));
    }

    qvtest::SocialPosts posts;
    std::vector<std::string> gifts;

private:
    eng::Object _listener;
};

TEST_F(SendTroopTest, AChoiceStaysWithinRoomOwnedTroopsAndFiveTypes) {
    QvDCSendTroop* dialog = open(7, "", 30);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Troops for Ann", dialog->getDescLabel()->getString());
    EXPECT_EQ(2, dialog->getSlot(7)->getLevel()) << "the player's level of the type";
    EXPECT_FALSE(dialog->getSlot(8)->isEnabled()) << "none owned";
    // Three of type 1 and one of type 3 take 3 * 5 + 10 = 25 of 30. A second type 3 would make 35.
    click(dialog, 1, 3);
    click(dialog, 3);
    EXPECT_EQ("2/5", dialog->getCountLabel()->getString());
    EXPECT_EQ("25/30", dialog->getSizeLabel()->getString());
    EXPECT_EQ("x3", dialog->getSlotCountLabel(1)->getString());
    EXPECT_TRUE(dialog->getSlotCountLabel(1)->isVisible());
    EXPECT_FALSE(dialog->getSlotCountLabel(2)->isVisible());
    EXPECT_EQ(1, dialog->getSlot(1)->getCount()) << "one left to give";
    click(dialog, 3);
    EXPECT_EQ(1, dialog->getChosenCount(3)) << "a second one would pass the room";
    EXPECT_EQ("Full", dialog->getSlot(3)->getWarningText()->getString());
    EXPECT_TRUE(dialog->getSlot(3)->getRedLayer()->isVisible());

    // Types 2, 4 and 5 add one space each, 25 to 28, and fill the five types. Type 6 would make 29
    // and fit, so only the type limit refuses it; type 7 would make 33 and break both limits.
    click(dialog, 2);
    click(dialog, 4, 2);
    click(dialog, 5);
    EXPECT_EQ(1, dialog->getChosenCount(4)) << "only one owned";
    EXPECT_FALSE(dialog->getSlot(4)->isEnabled()) << "all of it chosen";
    EXPECT_EQ("5/5", dialog->getCountLabel()->getString());
    EXPECT_EQ("28/30", dialog->getSizeLabel()->getString());
    // Empties the record so that the next check sees only what the click on type 6 posts.
    posts.take();
    click(dialog, 6);
    EXPECT_EQ(std::vector<std::string>{"onSystemMessage MSG_R_Quill_Gift_Troop_Type"}, posts.take())
        << "a sixth type that would fit";
    click(dialog, 7);
    EXPECT_TRUE(posts.take().empty()) << "a sixth type that would not fit either";
    EXPECT_EQ(0, dialog->getChosenCount(6));
    click(dialog, 2);
    EXPECT_EQ(2, dialog->getChosenCount(2)) << "the chosen types still add";

    dialog->getDialog()->onOKButton(nullptr);
    // The list is in type order, although type 3 was clicked before type 2.
    EXPECT_EQ(std::vector<std::string>{"onSendTroopOnClanConfirm 7 (1,3),(2,2),(3,1),(4,1),(5,1)"}, gifts);
    EXPECT_TRUE(qvtest::openDialogs().empty());
}

// A room of 0 refuses even a troop of one space; it does not mean unlimited.
TEST_F(SendTroopTest, NoRoomOrNothingChosenPostsNothing) {
    QvDCSendTroop* dialog = open(7, "", 0);
    ASSERT_NE(nullptr, dialog);
    click(dialog, 2);
    EXPECT_EQ(0, dialog->getChosenTypes());
    EXPECT_EQ("Full", dialog->getSlot(2)->getWarningText()->getString());
    EXPECT_EQ("0/0", dialog->getSizeLabel()->getString());
    dialog->getDialog()->onOKButton(nullptr);
    EXPECT_TRUE(gifts.empty());
}

// The gift must come before the end message. The friend row keeps its send button off until that
// end message arrives, so Cancel has to post it as well.
TEST_F(SendTroopTest, TheFriendPathPostsItsGiftAndAlwaysItsEnd) {
    QvDCSendTroop* dialog = open(0, "q-42", 30);
    ASSERT_NE(nullptr, dialog);
    click(dialog, 1, 2);
    dialog->getDialog()->onOKButton(nullptr);
    EXPECT_EQ((std::vector<std::string>{"onSendTroopConfirm q-42 (1,2)", "onSendTroopResponse q-42"}), gifts);
    gifts.clear();
    dialog = open(0, "q-42", 30);
    ASSERT_NE(nullptr, dialog);
    dialog->getDialog()->onCancelButton(nullptr);
    EXPECT_EQ(std::vector<std::string>{"onSendTroopResponse q-42"}, gifts) << "Cancel too";
    gifts.clear();
    dialog = open(7, "", 30);
    ASSERT_NE(nullptr, dialog);
    dialog->getDialog()->onCancelButton(nullptr);
    EXPECT_TRUE(gifts.empty()) << "the clan path never";
}

// The second friend has no message_blocked entry at all, which must count as not blocked.
TEST_F(SendTroopTest, AFriendWhoBlocksMessagesGetsTheOtherDescription) {
    gameData()->getSocialFriendInfo()->LoadQuillFriendsInfoFromJson(qvtest::parseJSON(
        R"({"friends_info":[],"app_friends_info":[{"user_id":"q-42","message_blocked":true},{"user_id":"q-43"}]})"));
    QvDCSendTroop* dialog = open(0, "q-42", 30);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Ann takes no messages", dialog->getDescLabel()->getString());
    dialog = open(0, "q-43", 30);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Troops for Ann", dialog->getDescLabel()->getString());
}

}  // namespace

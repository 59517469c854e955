// The present kinds: what each row shows and the message once opened.

#include "social/gifts/QvGiftUtil.h"

#include "social/gifts/QvDCPresentBoxTab.h"
#include "social/testing/QvFriendTestSupport.h"

#include <gtest/gtest.h>

namespace {

class GiftUtilTest : public qvtest::FriendTest {};

// Besides the kinds with a row, the list holds 128, which is in the table but blank, and 0, 117
// and 129, which are not in it: 117 ends the gap before 118, and 129 lies just past the last kind.
TEST_F(GiftUtilTest, EveryKindHasItsLayoutTextCountAndIcon) {
    const struct {
        int kind;
        const char* layout;
        const char* text;  // looked up; an id the strings lack shows as id + "__"
        bool count, gem, gold, mana;
    } kinds[] = {
        {1, "UI/QvDCPresentBox_Slot_SendTroop.ccbi", "", false, false, false, false},
        {2, "UI/QvDCPresentBox_Slot_ClanSendTroop.ccbi", "", false, false, false, false},
        {100, "UI/QvDCPresentBox_Slot.ccbi", "", true, true, false, false},
        {101, "UI/QvDCPresentBox_Slot_Admin.ccbi", "Dialog_Text_Gift_Event__", false, false, false, false},
        {103, "UI/QvDCPresentBox_Slot_Admin.ccbi", "Dialog_Text_Gift_Event__", false, false, false, false},
        {118, "UI/QvDCPresentBox_Slot_Admin.ccbi", "Dialog_Text_Gift_GuildRanking__", true, true, false, false},
        {119, "UI/QvDCPresentBox_Slot_Admin.ccbi", "From the GM", true, false, true, false},
        {120, "UI/QvDCPresentBox_Slot_Admin.ccbi", "From the GM", true, false, false, true},
        {121, "UI/QvDCPresentBox_Slot_Admin.ccbi", "Dialog_Text_Gift_Newbie__", true, false, true, false},
        {122, "UI/QvDCPresentBox_Slot_Admin.ccbi", "Dialog_Text_Gift_Newbie__", true, false, false, true},
        {123, "UI/QvDCPresentBox_Slot_Admin.ccbi", "Dialog_Text_Gift_SinglePlay__", true, true, false, false},
        {126, "UI/QvDCPresentBox_Slot_Admin.ccbi", "From the GM", true, true, false, false},
        {127, "UI/QvDCPresentBox_Slot.ccbi", "", true, true, false, false},
        {128, "", "", false, false, false, false},
        {0, "", "", false, false, false, false},
        {117, "", "", false, false, false, false},
        {129, "", "", false, false, false, false},
    };
    // One side of the layout and text comparisons is a std::string, so characters are compared and
    // not pointers. The trace names the kind that failed.
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(k.layout, QvGiftUtil::GetSlotLayout(k.kind));
        EXPECT_EQ(k.text, QvGiftUtil::GetSlotString(k.kind));
        EXPECT_EQ(k.count, QvGiftUtil::ShowGiftCount(k.kind));
        EXPECT_EQ(k.gem, QvGiftUtil::ShowGemIcon(k.kind));
        EXPECT_EQ(k.gold, QvGiftUtil::ShowGoldIcon(k.kind));
        EXPECT_EQ(k.mana, QvGiftUtil::ShowManaIcon(k.kind));
    }
}

// Kind 1 ignores its amount of 7. Kind 127 puts 1500 in the first "{num}" and leaves the second
// standing, which pins the replace-once rule. Kind 128 has a row without a message and 55 has no
// row, yet both end in the same empty notice.
TEST_F(GiftUtilTest, OpenedMessagesAreTheTroopIdsTheAmountTextOrAnEmptyNotice) {
    qvtest::FriendPosts posts;
    QvGiftUtil::PostSystemMessageOnRecieve(1, 7);
    QvGiftUtil::PostSystemMessageOnRecieve(127, 1500);
    QvGiftUtil::PostSystemMessageOnRecieve(128, 0);
    QvGiftUtil::PostSystemMessageOnRecieve(55, 3);
    EXPECT_EQ((std::vector<std::string>{"onSystemMessage MSG_W_Quill_Gift_Troop_Receive",
                                        "onStringSystemMessage 0 \"Got 1500 gems {num}\"",
                                        "onStringSystemMessage 0 \"\"", "onStringSystemMessage 0 \"\""}),
              posts.take());
}

// Kind 1 loads a troop row, so asking for it as the other row class gives null rather than a
// wrongly typed pointer. Kind 128 has no layout and gives null for that reason.
TEST_F(GiftUtilTest, ARowIsMadeOnlyFromALayoutOfItsClass) {
    EXPECT_EQ(nullptr, QvGiftUtil::GetPresentBoxSlot<QvUIPresentBox_Slot>(1));
    EXPECT_NE(nullptr, QvGiftUtil::GetPresentBoxSlot<QvUIPresentBoxArmySlot>(1));
    EXPECT_NE(nullptr, QvGiftUtil::GetPresentBoxSlot<QvUIPresentBox_Slot>(119));
    EXPECT_EQ(nullptr, QvGiftUtil::GetPresentBoxSlot<QvUIPresentBox_Slot>(128));
}

}  // namespace

/*
 * Answers what each present kind looks like and says by a linear search through one constant
 * table. The lookups go through find, directly or by way of hasIcon, and fall back to an empty
 * string or false when the kind is missing, so callers can pass whatever kind the server sent.
 * Nothing here holds state; a new kind needs a table row and no new branch.
 */
#include "social/gifts/QvGiftUtil.h"

#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "social/friends/QvSocialUI.h"

namespace {

constexpr const char* kAdmin = "UI/QvDCPresentBox_Slot_Admin.ccbi";
constexpr const char* kFriendRow = "UI/QvDCPresentBox_Slot.ccbi";

// The strings may be empty but not null, since their first character is read without a check. The
// rows for kinds 1 and 2 must keep their messages.
const QvGiftUtil::stKind kKinds[] = {
    {1, "UI/QvDCPresentBox_Slot_SendTroop.ccbi", "", false, 0, "MSG_W_Quill_Gift_Troop_Receive"},
    {2, "UI/QvDCPresentBox_Slot_ClanSendTroop.ccbi", "", false, 0, "MSG_W_Guild_Support_Troop_Receive"},
    {100, kFriendRow, "", true, 'g', "MSG_W_Quill_Gift_Cash_Receive"},
    {101, kAdmin, "Dialog_Text_Gift_Event", false, 0, ""},
    {102, kAdmin, "Dialog_Text_Gift_Event", false, 0, ""},
    {103, kAdmin, "Dialog_Text_Gift_Event", false, 0, ""},
    {118, kAdmin, "Dialog_Text_Gift_GuildRanking", true, 'g', "MSG_W_GuildRanking_Win"},
    {119, kAdmin, "Dialog_Text_Gift_GM", true, 'o', "MSG_W_GM_Gift_Gold_Receive"},
    {120, kAdmin, "Dialog_Text_Gift_GM", true, 'm', "MSG_W_GM_Gift_Mana_Receive"},
    {121, kAdmin, "Dialog_Text_Gift_Newbie", true, 'o', "MSG_W_Newbie_Gift_Gold_Receive"},
    {122, kAdmin, "Dialog_Text_Gift_Newbie", true, 'm', "MSG_W_Newbie_Gift_Mana_Receive"},
    {123, kAdmin, "Dialog_Text_Gift_SinglePlay", true, 'g', "MSG_W_SinglePlay_Gem_Receive"},
    {124, kAdmin, "Dialog_Text_Gift_LevelUp", true, 'g', "MSG_W_LevelUp_Gem_Receive"},
    {125, kAdmin, "Dialog_Text_Gift_Review", true, 'g', "MSG_W_Review_Gem_Receive"},
    {126, kAdmin, "Dialog_Text_Gift_GM", true, 'g', "MSG_W_GM_Gift_Gem_Receive"},
    {127, kFriendRow, "", true, 'g', "MSG_W_Quill_Gift_Gem_Receive"},
    {128, "", "", false, 0, ""},
};

// The icons exclude one another: kind 119 carries 'o', so only the gold question is true for it.
bool hasIcon(int kind, char icon) {
    const QvGiftUtil::stKind* row = QvGiftUtil::find(kind);
    return row != nullptr && row->icon == icon;
}

}  // namespace

const QvGiftUtil::stKind* QvGiftUtil::find(int kind) {
    for (const stKind& row : kKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

void QvGiftUtil::PostSystemMessageOnRecieve(int kind, int amount) {
    const stKind* row = find(kind);
    // The row is used unchecked because kinds 1 and 2 are both in the table; the amount plays no
    // part.
    if (IsTroopGift(kind)) {
        qvsocial::postSystemMessage(row->message);
        return;
    }
    std::string text;
    if (row != nullptr && row->message[0] != '\0') {
        text = QvTableUtil::getString(row->message);
    }
    // Without a message the text is empty, so nothing is replaced and an empty notice goes out.
    QvStringUtil::findAndReplace(text, "{num}", QvStringUtil::intToString(amount), true);
    qvsocial::postNotice(text);
}

std::string QvGiftUtil::GetSlotString(int kind) {
    const stKind* row = find(kind);
    return row != nullptr && row->rowText[0] != '\0' ? QvTableUtil::getString(row->rowText) : std::string();
}

bool QvGiftUtil::ShowGiftCount(int kind) {
    const stKind* row = find(kind);
    return row != nullptr && row->count;
}

bool QvGiftUtil::ShowGemIcon(int kind) { return hasIcon(kind, 'g'); }
bool QvGiftUtil::ShowGoldIcon(int kind) { return hasIcon(kind, 'o'); }
bool QvGiftUtil::ShowManaIcon(int kind) { return hasIcon(kind, 'm'); }

std::string QvGiftUtil::GetSlotLayout(int kind) {
    const stKind* row = find(kind);
    // The empty layout is what makes GetPresentBoxSlot return null without loading.
    return row != nullptr ? row->layout : "";
}

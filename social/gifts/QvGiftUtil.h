#pragma once

// What the client shows for each present kind (the server's "gift_type"):
// the present box's row layout, the row text, the amount and its currency
// icon, and the message once the present is opened. Kinds 1 and 2 are troop
// presents; 128 stands for no present; any kind outside the table has no
// row and no text.

#include <string>

#include "ui/loading/QvUILoader.h"

class QvGiftUtil {
public:
    QvGiftUtil() = delete;

    static constexpr int kFriendTroops = 1;
    static constexpr int kClanTroops = 2;
    static constexpr int kFriendCash = 100;
    static constexpr int kEventPrize1 = 101;
    static constexpr int kEventPrize3 = 103;
    static constexpr int kGMGold = 119;
    static constexpr int kGMMana = 120;
    static constexpr int kNewbieGold = 121;
    static constexpr int kNewbieMana = 122;
    static constexpr int kFriendGem = 127;
    static constexpr int kNone = 128;

    // One kind's row of the table.
    struct stKind {
        int kind;
        const char* layout;   // "" without a row
        const char* rowText;  // string id, "" for none
        bool count;
        char icon;            // 'g' gem, 'o' gold, 'm' mana, 0 none
        const char* message;  // string id, "" for none
    };
    // Null for a kind outside the table.
    static const stKind* find(int kind);

    // Kinds 1 and 2 post their string id; the other kinds of the table with
    // a message a white notice of its text, the first "{num}" the amount;
    // any other kind an empty white notice.
    static void PostSystemMessageOnRecieve(int kind, int amount);
    static std::string GetSlotString(int kind);
    static bool ShowGiftCount(int kind);
    static bool ShowGemIcon(int kind);
    static bool ShowGoldIcon(int kind);
    static bool ShowManaIcon(int kind);
    static bool IsTroopGift(int kind) { return kind == kFriendTroops || kind == kClanTroops; }
    static std::string GetSlotLayout(int kind);

    // The row of the kind from its layout; null without one or when the
    // layout's root is not a T.
    template <class T>
    static T* GetPresentBoxSlot(int kind) {
        const std::string layout = GetSlotLayout(kind);
        return layout.empty() ? nullptr : QvUILoader::load<T>(layout);
    }
};

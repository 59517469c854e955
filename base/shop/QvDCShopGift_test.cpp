// The gift page on a table of seven gem packs: the five shown, the
// confirmation text and where a confirmed gift goes.

#include "base/shop/QvDCShopGift.h"

#include "base/shop/QvUIShopSlot.h"
#include "core/state/QvSocialFriendInfo.h"
#include "platform/billing/QvBillingMessages.h"
#include "platform/billing/QvDCBilling.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Server time is pinned here so that the event in the bonus test, which begins 1000 seconds
// earlier and ends 9000 seconds later, is running.
constexpr uint32_t kNow = 1800000000;

// Opens the page for uid 42 and records each posted gift as a pair of gid and uid, so a test can
// compare both at once.
class QvDCShopGiftTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        setServerNow(kNow);
        useTables(0, "");
        eng::NotificationCenter::get()->addObserver(&_observer, qvnotify::kInAppBillingGift, [this](eng::Object* p) {
            if (auto* m = dynamic_cast<MSG_inAppBillingGift*>(p)) gifts.emplace_back(m->getgid(), m->getuid());
        });
    }
    void TearDown() override {
        // The observer's callback writes to this fixture, so it goes before the fixture is torn
        // down.
        eng::NotificationCenter::get()->removeAllObservers(&_observer);
        qvtest::DialogTest::TearDown();
    }
    // Seven packs of 100 gems (gids 1..7, a resource row between them).
    void useTables(int payVar, const std::string& eventRow) {
        // The resource row comes first without a comma, so each pack can simply prepend one. Its
        // category and gtype are not 0, which the page must filter out.
        std::string shop = R"({"gid":50,"category":1,"gtype":2})";
        for (int gid = 1; gid <= 7; ++gid) {
            shop += ",{\"gid\":" + std::to_string(gid) + ",\"category\":0,\"gtype\":0,\"gem\":100}";
        }
        // An empty eventRow makes the event table an empty array, so the amounts carry no bonus.
        // The plain question also has a ko text because one test switches the language to KO.
        loadTables({qvtest::tableElement("global", "[{\"type\":0,\"pay_var\":" + std::to_string(payVar) + "}]"),
                    qvtest::tableElement("shop", "[" + shop + "]"), qvtest::tableElement("event", "[" + eventRow + "]"),
                    qvtest::tableElement("string", R"([{"sid":"Dialog_Text_Gift_Cash","en":"{num} to {name}?",)"
                                                   R"("ko":"{num} to {name}?"},)"
                                                   R"({"sid":"Dialog_Text_Gift_Cash_Reject",)"
                                                   R"("en":"{name} takes no messages; {num}?"}])")});
    }
    QvDCShopGift* open() {
        auto* page = QvUIManager::createDialog<QvDCShopGift>(QvDCShopGift::kLayoutFile, QvDCShopGift::kTitleSID);
        EXPECT_NE(nullptr, page);
        if (page != nullptr) {
            page->setUID(42);
            page->setQuillNick("Mina");
        }
        // The slots are built when the enter transition finishes, so the step comes before a test
        // looks for one.
        step(0.0f);
        return page;
    }
    // Taps the pack and answers yes to the confirmation; its text.
    static std::string give(QvDCShopGift* page, int gid) {
        QvUIShopSlot* slot = page->getSlot(gid);
        EXPECT_NE(nullptr, slot);
        if (slot == nullptr) return "";
        page->_onBuyItem(slot->getBuyButton());
        step(0.0f);
        QvDialog* ask = qvtest::openDialogs().back();
        auto* text = dynamic_cast<QvDCTextTTF*>(ask->getDialogContents());
        const std::string shown = text != nullptr ? text->getTextLabel()->getString() : "?";
        ask->close();
        page->_onBuyItemConfirm(nullptr);
        step(0.0f);
        return shown;
    }

    std::vector<std::pair<int, int>> gifts;

private:
    eng::Object _observer;
};

TEST_F(QvDCShopGiftTest, FiveOfSevenPacksFillThreeAboveAndTwoBelow) {
    QvDCShopGift* page = open();
    ASSERT_NE(nullptr, page);
    const eng::Size size = page->getSlot(1)->getContentSize();
    // Positions in units of the slot size, indexed by gid - 1; y = 1 is the upper row. Gid 5 at
    // {1, 0} sits in the second column below.
    const std::vector<eng::Point> at = {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}};
    for (int gid = 1; gid <= 5; ++gid) {
        QvUIShopSlot* slot = page->getSlot(gid);
        ASSERT_NE(nullptr, slot) << gid;
        EXPECT_TRUE(slot->getGiftSlot());
        EXPECT_EQ(eng::Point(at[gid - 1].x * size.width, at[gid - 1].y * size.height), slot->getPosition()) << gid;
    }
    // Gid 6 is a valid pack beyond kMaxPacks, while 50 falls to the category filter.
    EXPECT_EQ(nullptr, page->getSlot(6));
    EXPECT_EQ(nullptr, page->getSlot(50));
}

// Pack 2 holds 100 gems, and the event adds 100 * 0.25 = 25, hence 125 in the question. The
// notification carries only the gid and uid, not the amount.
TEST_F(QvDCShopGiftTest, AnEventRaisesTheAmountAndYesPostsTheGiftKeepingThePage) {
    useTables(0, R"({"event_id":1,"event_type":4,"bonus_gem":0.25,"show_begin_":1799999000,)"
                 R"("event_begin_":1799999000,"event_end_":1800009000})");
    QvDCShopGift* page = open();
    // Counted with the page open, so an equal count at the end means the question went away and
    // the page did not.
    const size_t before = qvtest::openDialogs().size();
    EXPECT_EQ("125 to Mina?", give(page, 2));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 42}}), gifts);
    EXPECT_EQ(before, qvtest::openDialogs().size()) << "the page stays";
}

TEST_F(QvDCShopGiftTest, AReceiverWhoBlocksMessagesIsWarnedOfAndStillGetsTheGift) {
    // Two loads are needed: the first marks quill id q-m as blocking, the second ties q-m to uid
    // 42. The page goes from uid to quill id to the blocked flag, and without either load it would
    // show the plain text.
    QvSocialFriendInfo* social = gameData()->getSocialFriendInfo();
    social->LoadQuillFriendsInfoFromJson(qvtest::parseJSON(
        R"({"friends_info": [], "app_friends_info": [{"user_id": "q-m", "nickname": "Mina", "message_blocked": true}]})"));
    social->LoadQuillFriendsInfo(qvtest::parseJSON(R"([{"quill_id": "q-m", "uid": 42, "nick": "Mina"}])"));
    QvDCShopGift* page = open();
    EXPECT_EQ("Mina takes no messages; 100?", give(page, 3));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 42}}), gifts);
}

// Here the confirm handler opens the payment dialog, hands it the gid and the receiver, and closes
// the page, so no gift notification is posted.
TEST_F(QvDCShopGiftTest, KoreanWithPayVarOpensThePaymentDialogAndCloses) {
    useTables(1, "");
    gameData()->setLanguage("KO");
    QvDCShopGift* page = open();
    EXPECT_EQ("100 to Mina?", give(page, 1));
    EXPECT_TRUE(gifts.empty());
    const std::vector<QvDialog*> open = qvtest::openDialogs();
    ASSERT_EQ(1u, open.size()) << "the page closed";
    auto* billing = dynamic_cast<QvDCBilling*>(open.back()->getDialogContents());
    ASSERT_NE(nullptr, billing);
    EXPECT_EQ(1, billing->getGID());
    EXPECT_EQ(42, billing->getGiftUID());
}

}  // namespace

// The shop dialog on a small shop table: tabs, the slot grid, and where each
// kind of purchase goes.

#include "base/shop/QvDCShop.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/shop/QvShoppingController.h"
#include "base/shop/QvUIShopSlot.h"
#include "core/content/QvNewContentsController.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "platform/billing/QvBillingMessages.h"
#include "platform/billing/QvDCBilling.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Pinned server time; the shield and cool-down ends below are given as offsets from it.
constexpr uint32_t kNow = 1800000000;

// Builds a string table in which each text equals its own id, so a test can expect ids on screen.
// English texts whose id begins with Dialog_ also get a {name} mark: Dialog_Text_AddShield_2
// becomes "Dialog_Text_AddShield_2 {name}", which shows whether the item's name was filled in.
std::string strings(const std::vector<std::string>& ids) {
    std::string rows;
    for (const std::string& id : ids) {
        rows += (rows.empty() ? "" : ",") + std::string("{\"sid\":\"") + id + "\",\"en\":\"" + id +
                (id.rfind("Dialog_", 0) == 0 ? " {name}" : "") + "\",\"ko\":\"" + id + "\"}";
    }
    return "[" + rows + "]";
}

// Opens the shop on a fixed table and balance and records what it sends out: system messages, gids
// sent to billing and the sets of items reported as read. Tests compare these lists whole, so an
// extra or repeated post fails them too.
class QvDCShopTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        setServerNow(kNow);
        // The last tab is static and outlives a shop dialog, so it is reset before and after each
        // test; otherwise one test would choose the tab on which the next one opens.
        QvDCShop::ms_eLastTabType = 0;
        useTables(0);
        // The gold and mana are far below the building prices of 5000, and 200 gems pay for item
        // 13 at 150 but not for item 14 at 900.
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gold":100,"mana":100,"gem":200})"));
        eng::NotificationCenter::get()->addObserver(&_observer, qvbase::kOnSystemMessage, [this](eng::Object* p) {
            if (auto* m = dynamic_cast<MSG_onSystemMessage*>(p)) messages.push_back(m->gettext());
        });
        eng::NotificationCenter::get()->addObserver(&_observer, qvnotify::kInAppBilling, [this](eng::Object* p) {
            if (auto* m = dynamic_cast<MSG_inAppBilling*>(p)) billed.push_back(m->getgid());
        });
        // Each post adds one set, so the vector keeps the order in which tabs were read while the
        // gids within a tab have no order.
        eng::NotificationCenter::get()->addObserver(&_observer, QvCoreNotifications::kOnReadShopItemList,
                                                    [this](eng::Object* p) {
                                                        if (auto* m = dynamic_cast<MSG_onReadShopItemList*>(p)) {
                                                            read.push_back(m->getlist());
                                                        }
                                                    });
    }
    void TearDown() override {
        // The callbacks write to this fixture's vectors, so they are removed before it is torn
        // down.
        eng::NotificationCenter::get()->removeAllObservers(&_observer);
        QvDCShop::ms_eLastTabType = 0;
        qvtest::DialogTest::TearDown();
    }
    // The category is the tab an item shows on: gids 1 and 2 on tab 0, 7, 8, 20 and 21 on tab 1,
    // 13 and 14 on tab 5. Gids 20 and 21 have no price of their own; it comes from the level 1
    // building row of their btype, 5000 gold for 110 and 5000 mana for 80.
    void useTables(int payVar) {
        loadTables(
            {qvtest::tableElement("global", "[{\"type\":0,\"pay_var\":" + std::to_string(payVar) + "}]"),
             qvtest::tableElement("shop", R"([{"gid":1,"category":0,"gtype":0,"gem":80,"won":1200},)"
                                          R"({"gid":2,"category":0,"gtype":0,"pos_x":3,"pos_y":1,"gem":500},)"
                                          R"({"gid":7,"category":1,"gtype":2},)"
                                          R"({"gid":8,"category":1,"gtype":5},)"
                                          R"({"gid":20,"category":1,"gtype":1,"btype":110},)"
                                          R"({"gid":21,"category":1,"gtype":1,"btype":80},)"
                                          R"({"gid":13,"category":5,"gtype":9,"gem":150,"sid_name":"Shield"},)"
                                          R"({"gid":14,"category":5,"gtype":9,"gem":900}])"),
             qvtest::tableElement("building", R"([{"btype":110,"blevel":1,"build_gold":5000},)"
                                              R"({"btype":80,"blevel":1,"build_mana":5000}])"),
             qvtest::tableElement("string", strings({"Dialog_Title_AddShield", "Dialog_Text_AddShield_2",
                                                     "Dialog_Title_BuyShield", "Dialog_Text_BuyShield_2", "Shield"}))});
    }
    QvDCShop* open() {
        QvDCShop* shop = QvUIManager::createDialog<QvDCShop>(QvDCShop::kLayoutFile, "");
        EXPECT_NE(nullptr, shop);
        step(0.0f);
        return shop;
    }
    // Calls the buy handler as the slot's button would. Only items of the shown tab have a slot.
    // ASSERT needs a void function and leaves just this helper, so the calling test runs on after
    // a missing slot.
    static void tapBuy(QvDCShop* shop, int gid) {
        QvUIShopSlot* slot = shop->getSlot(gid);
        ASSERT_NE(nullptr, slot) << gid;
        shop->setOnBuyItem(slot->getBuyButton());
    }
    static int openCount() { return static_cast<int>(qvtest::openDialogs().size()); }

    std::vector<std::string> messages;
    std::vector<int> billed;
    std::vector<std::set<int>> read;

private:
    eng::Object _observer;
};

// A tab is reported as read when it is left, not when it is opened: switching from 0 to 5 reports
// {1, 2}, and closing the dialog on tab 5 reports {13, 14}. The second shop then opens on 5
// through the static last tab.
TEST_F(QvDCShopTest, ReopensOnTheLastTabAndMarksTheLeftTabRead) {
    QvDCShop* shop = open();
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ(0, shop->getCurTab());
    EXPECT_NE(nullptr, shop->getSlot(1));
    shop->setCurTab(5);
    EXPECT_EQ((std::vector<std::set<int>>{{1, 2}}), read) << "the gems tab was left";
    EXPECT_NE(nullptr, shop->getSlot(13));
    EXPECT_EQ(nullptr, shop->getSlot(1));
    shop->closeDialog();
    step(0.0f);
    EXPECT_EQ((std::vector<std::set<int>>{{1, 2}, {13, 14}}), read) << "leaving the screen reads the shown tab";
    QvDCShop* again = open();
    EXPECT_EQ(5, again->getCurTab());
    EXPECT_NE(nullptr, again->getSlot(13));
}

TEST_F(QvDCShopTest, SlotsSitOnTheirGridAndTheContentCoversTheView) {
    QvDCShop* shop = open();
    QvUIShopSlot* slot = shop->getSlot(2);
    ASSERT_NE(nullptr, slot);
    const eng::Size size = slot->getContentSize();
    // Gid 2 has pos_x 3 and pos_y 1, so it sits three widths to the right and one height up. Gid 1
    // names no position and lands at the origin.
    EXPECT_EQ(eng::Point(3 * size.width, size.height), slot->getPosition());
    EXPECT_EQ(eng::Point(0, 0), shop->getSlot(1)->getPosition());
    // Column 3 is the rightmost one used and ends at 4 widths; the content takes that or the
    // view's width, whichever is larger.
    EXPECT_EQ(std::max(4 * size.width, shop->getView()->getViewSize().width),
              shop->getView()->getContainerSize().width);
    shop->setCurTab(5);
    EXPECT_EQ(shop->getView()->getViewSize().width, shop->getView()->getContainerSize().width)
        << "a short tab still fills the view";
}

// Both conditions are needed, so the two failing cases each drop one of them: Korean without
// pay_var, and pay_var with English. Those must send the gid to billing and open no dialog.
TEST_F(QvDCShopTest, APackGoesToThePaymentDialogOnlyForKoreanWithPayVar) {
    const struct {
        const char* language;
        int payVar;
        bool paymentDialog;
    } cases[] = {{"KO", 1, true}, {"KO", 0, false}, {"EN", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.payVar));
        // The vector gathers over all rounds, so it is emptied for the comparison with a single
        // gid.
        billed.clear();
        useTables(c.payVar);
        gameData()->setLanguage(c.language);
        QvDCShop* shop = open();
        const int before = openCount();
        tapBuy(shop, 1);
        step(0.0f);
        if (c.paymentDialog) {
            ASSERT_EQ(before + 1, openCount());
            auto* billing = dynamic_cast<QvDCBilling*>(qvtest::openDialogs().back()->getDialogContents());
            ASSERT_NE(nullptr, billing);
            EXPECT_EQ(1, billing->getGID());
            EXPECT_TRUE(billed.empty());
        } else {
            EXPECT_EQ(std::vector<int>{1}, billed);
            EXPECT_EQ(before, openCount());
        }
        // The next round opens a shop of its own, so this one's dialogs are closed first.
        for (QvDialog* dialog : qvtest::openDialogs()) dialog->close();
        step(0.0f);
    }
}

// First a shield with 600 seconds left: buying another brings up a question. Then a cool-down with
// 60 seconds left: the purchase ends in a message and no dialog opens.
TEST_F(QvDCShopTest, ShieldsAskWhileOneRunsAndRefuseInTheirCoolDown) {
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON("{\"shield\":" + std::to_string(kNow + 600) + "}"));
    // Set before opening, so the shop starts on the tab that holds slot 13.
    QvDCShop::ms_eLastTabType = 5;
    QvDCShop* shop = open();
    tapBuy(shop, 13);
    step(0.0f);
    QvDialog* ask = qvtest::openDialogs().back();
    // A find result of 0 means the title begins with this id; what follows it is left open.
    EXPECT_EQ(0u, ask->getTitleLabel()->getString().find("Dialog_Title_AddShield"));
    auto* text = dynamic_cast<QvDCText*>(ask->getDialogContents());
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("Dialog_Text_AddShield_2 Shield", text->getTextLabel()->getString());
    ask->close();
    step(0.0f);

    gameData()->updateUserInfoFromJSON(qvtest::parseJSON("{\"cooltime2\":" + std::to_string(kNow + 60) + "}"));
    // Counted after the question was closed, so an equal count later shows that no new one
    // appeared.
    const int before = openCount();
    tapBuy(shop, 13);
    step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"MSG_R_Shield_Cooltime"}, messages);
    EXPECT_EQ(before, openCount()) << "nothing else";
}

// Each purchase fails on a different currency, and the order of the messages shows that each was
// judged by its own: 100 gold against 5000, 100 mana against 5000, and 0 gems against 900.
TEST_F(QvDCShopTest, ShortOfTheCurrencyTellsWhich) {
    QvDCShop::ms_eLastTabType = 1;
    QvDCShop* shop = open();
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem":0})"));
    shop->updateItemList();
    tapBuy(shop, 20);  // 5 000 gold
    tapBuy(shop, 21);  // 5 000 mana
    QvDCShop::ms_eLastTabType = 5;
    shop->setCurTab(5);
    tapBuy(shop, 14);  // 900 gems
    EXPECT_EQ((std::vector<std::string>{"MSG_R_NoGold", "MSG_R_NoMana", "MSG_R_NoGem"}), messages);
    // The one open dialog is the shop itself.
    EXPECT_EQ(1, openCount()) << "no purchase went on";
}

TEST_F(QvDCShopTest, TheHeaderShowsTheBalancesAndFollowsGemChanges) {
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gold":12345,"mana":100,"gem":2500})"));
    QvDCShop* shop = open();
    // The expected text goes through the same formatter instead of being spelled out, so the test
    // doesn't depend on how large numbers are written.
    EXPECT_EQ(QvStringUtil::intToString(12345, true), shop->getLabel("textEgoGold")->getString());
    EXPECT_EQ("100", shop->getLabel("textEgoMana")->getString());
    EXPECT_EQ(QvStringUtil::intToString(2500, true), shop->getLabel("textEgoGem")->getString());
    EXPECT_EQ("0/0", shop->getLabel("textEgoWorker")->getString());
    gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem":7})"));
    // Changing the user data is followed by the notification by hand; the label is checked only
    // after both.
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChange_Gem);
    EXPECT_EQ("7", shop->getLabel("textEgoGem")->getString());
}

// Gid 7 belongs to tab 1 and gid 13 to tab 5, so these two tabs start out marked. The file has to
// be written before the shop opens.
TEST_F(QvDCShopTest, TabsMarkTheirUnreadItemsUntilTheTabIsLeft) {
    rapidjson::Document marks;
    marks.Parse(R"({"unreadshopitem": [7, 13]})");
    ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal(QvNewContentsController::kFileName, marks));
    QvDCShop* shop = open();
    // Lists the tabs whose badge exists and is visible, in button order. It looks at the buttons
    // anew on each call, so it can be used after each switch.
    const auto marked = [shop] {
        std::vector<int> tabs;
        for (QvButton* button : shop->getTabButtons()) {
            const eng::Node* badge = button->getChildByTag(QvDCTabContents::kTagNewBadge);
            if (badge != nullptr && badge->isVisible()) tabs.push_back(QvDCTabContents::getTabIndex(button));
        }
        return tabs;
    };
    EXPECT_EQ((std::vector<int>{1, 5}), marked());
    EXPECT_FALSE(shop->getSlot(1)->getMember("kNewLoad")->isVisible());
    shop->setCurTab(5);
    EXPECT_TRUE(shop->getSlot(13)->getMember("kNewLoad")->isVisible()) << "shown as new until left";
    // Opening tab 5 doesn't clear its mark. Moving on to tab 1 does, and tab 1 stays marked as it
    // is now the shown one.
    EXPECT_EQ((std::vector<int>{1, 5}), marked());
    shop->setCurTab(1);
    EXPECT_EQ((std::vector<int>{1}), marked()) << "the shield tab was left: read";
}

// No shop is open at first, so the gem request creates one. The resource request must reuse it:
// same pointer, tab 1, still one dialog.
TEST_F(QvDCShopTest, TheShoppingControllerOpensTheShopOnTheAskedPage) {
    eng::RefPtr<QvShoppingController> controller(QvShoppingController::create());
    eng::NotificationCenter::get()->postNotification(qvbase::kGotoGemShop);
    step(0.0f);
    auto* shop = dynamic_cast<QvDCShop*>(controller->getOpenShop());
    ASSERT_NE(nullptr, shop);
    shop->setCurTab(5);
    eng::NotificationCenter::get()->postNotification(qvbase::kGotoResourceShop);
    EXPECT_EQ(shop, controller->getOpenShop()) << "the open shop only switches";
    EXPECT_EQ(1, shop->getCurTab());
    EXPECT_EQ(1, openCount());
    shop->closeDialog();
    step(0.0f);
    // The controller holds its own reference to the shop and drops it on the closing notification;
    // a later request would then create a new dialog.
    EXPECT_EQ(nullptr, controller->getOpenShop());
    controller->uninit();
}

}  // namespace

// The building action menu: the buttons each building state shows, their
// places and prices, and what the taps post or open.

#include "base/buildings/QvHUDBottomMenu.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvDCInfoBuilding.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/testing/QvInfoTestSupport.h"
#include "base/training/QvDCTroopCreate.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvDCText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Times in the tests are offsets from this value: an upgrade started at kNow - 60 has run for a
// minute, and the sale event loaded in SetUp runs from kNow + 4000 to kNow + 9000.
constexpr uint32_t kNow = 1700000000;  // the info tests' server time

// Barracks 1 -> 2 for 560 mana, boosts for 10 gems over an hour; a town hall
// 1 -> 2 for 1000 gold taking an hour; a decoration of 100 mana sold at a quarter;
// a rock removed for 300 gold and a tree for 200 mana.
std::string buildingRows() {
    // The price and duration of an upgrade stand on the row of the level it leads to. The barracks
    // at level 1 therefore asks 560 mana, taken from its level 2 row. The town hall also has a
    // level 0 row, used while it is first being built.
    return R"([
      {"btype":10,"blevel":0,"hp":1500,"size_t_x":4,"size_t_y":4,"upgradable":1},
      {"btype":10,"blevel":1,"hp":1500,"size_t_x":4,"size_t_y":4,"upgradable":1,"build_gold":1000,
       "build_time_sec_":3600,"store_gold":100000,"store_mana":100000},
      {"btype":10,"blevel":2,"hp":1500,"size_t_x":4,"size_t_y":4,"build_gold":1000,"build_time_sec_":3600},
      {"btype":80,"blevel":1,"hp":300,"size_t_x":3,"size_t_y":3,"upgradable":1,"boost_gem":10,"boost_time":3600,
       "boost_mod":4.0,"cap_troop":20},
      {"btype":80,"blevel":2,"hp":300,"size_t_x":3,"size_t_y":3,"build_mana":560,"build_time_sec_":600},
      {"btype":14001,"blevel":1,"hp":100,"size_t_x":1,"size_t_y":1,"build_mana":100,"sell_ratio":0.25},
      {"btype":16001,"blevel":1,"hp":1,"size_t_x":2,"size_t_y":2,"remove_gold":300},
      {"btype":16002,"blevel":1,"hp":1,"size_t_x":2,"size_t_y":2,"remove_mana":200}
    ])";
}

// Rows exist only for the buildings whose title or dialog text a test reads. The rock and the tree
// have none, as their test looks at the price alone.
std::string resourceRows() {
    return R"([{"btype":10,"blevel":0,"sid_name":"Name_Hall"},{"btype":10,"blevel":1,"sid_name":"Name_Hall"},
               {"btype":80,"blevel":1,"sid_name":"Name_Barracks"},{"btype":14001,"blevel":1,"sid_name":"Name_Deco"}])";
}

// The refusal id MSG_R_Upgrade_Fail_TroopTent_Boost has no row here, and the test that meets it
// expects the bare id as the message text. Adding a row could change that result.
std::string strings() {
    return R"([{"sid":"Name_Hall","en":"Town Hall"},{"sid":"Name_Barracks","en":"Barracks"},
               {"sid":"Name_Deco","en":"Flag"},{"sid":"Level_Num","en":"Level {lv}"},
               {"sid":"Dialog_Text_Sell_Mana","en":"Sell {name} for {num}?"},
               {"sid":"Dialog_Text_Cancel_Build","en":"Stop building {name}, lose {num}%?"},
               {"sid":"Time_S","en":"{ss}s"}])";
}

// Runs the menu against small tables and records what it posts. A test calls select to put one
// building on the base and have the menu show it, then reads the buttons or taps them, and
// compares the posted list as a whole, so both the order and any extra notification count.
class BottomMenuTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        loadTables({qvtest::tableElement("building", buildingRows()),
                    qvtest::tableElement("building_res", resourceRows()), qvtest::tableElement("string", strings()),
                    qvtest::tableElement("global", R"([{"type":0,"cancel_build_penalty":0.5,"gem_cost_1m":1,)"
                                                   R"("gem_cost_1h":20,"gem_cost_1d":260,"gem_cost_1w":1000}])"),
                    qvtest::tableElement("event", R"([{"event_id":1,"event_type":11,"platform_billing":"",)"
                                                  R"("show_begin_":1700004000,"event_begin_":1700004000,)"
                                                  R"("event_end_":1700009000,"sale_gem":0.99}])")});
        // Step -1 is the one at which the finished barracks offers all four of its buttons. Tests
        // that need another step set it before they select.
        gameData()->setTutorialStep(-1);
        auto* center = eng::NotificationCenter::get();
        for (const char* name : {"UnselectBuilding", "onClickBuildingCancel", "onClickBuildingQuickFinish",
                                 "onClickBuildingSell", "onSystemMessage", "onShowBottomMenu"}) {
            // Each line is the notification name, followed by the building id or message text if
            // the payload has one, such as "onClickBuildingSell 9". A null or other payload fails
            // every cast and leaves the name alone. The lambda holds this, so the observers must
            // go before the fixture does.
            center->addObserver(&listener, name, [this, name](eng::Object* payload) {
                std::string line = name;
                if (auto* building = dynamic_cast<QvBuildingIDPayload*>(payload)) {
                    line += " " + std::to_string(building->getbid());
                }
                // The cancel message needs its own cast. It must not match the cast above as well,
                // or the id would be written twice and "onClickBuildingCancel 3" would no longer
                // compare equal.
                if (auto* cancel = dynamic_cast<MSG_onClickBuildingCancel*>(payload)) {
                    line += " " + std::to_string(cancel->getbid());
                }
                if (auto* message = dynamic_cast<MSG_onSystemMessage*>(payload)) line += " " + message->gettext();
                posted.push_back(line);
            });
        }
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&listener);
        qvtest::InfoTest::TearDown();
    }
    // Replaces the buildings with this one, resets the balances and selects it. The menu is made
    // on the first call and reused by later ones in the same test. A test that wants other
    // balances must set them after this call and post the selection again.
    QvHUDBottomMenu* select(const std::string& building, int bid) {
        setBuildings({building});
        setUser(R"({"gold":5000,"mana":5000,"gem":50})");
        // The menu has to exist before the notification is posted, since it is the receiver that
        // fills itself from it.
        if (menu == nullptr) menu = show<QvHUDBottomMenu>("UI/QvHUDBottomMenu.ccbi");
        eng::NotificationCenter::get()->postNotification(qvbase::kOnSelectBuilding,
                                                         qvCreateBuildingActionPayload(qvbase::kOnSelectBuilding, bid));
        // Drops whatever the selection itself posted, so the list holds only what later taps
        // cause.
        posted.clear();
        return menu;
    }
    // Names the shown buttons in the order the menu lists them, so comparing the result checks the
    // order too. A button without an entry in the table adds no name.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        const std::pair<QvButton*, const char*> all[] = {
            {menu->getBtnInfo(), "info"},        {menu->getBtnBoost(), "boost"},
            {menu->getBtnUpgradeGold(), "gold"}, {menu->getBtnUpgradeMana(), "mana"},
            {menu->getBtnCancel(), "cancel"},    {menu->getBtnQuickFinish(), "finish"},
            {menu->getBtnTrain(), "train"},      {menu->getBtnSell(), "sell"}};
        for (QvButton* button : menu->getShownButtons()) {
            for (const auto& entry : all) {
                if (entry.first == button) names.push_back(entry.second);
            }
        }
        return names;
    }
    // Calls the click handler directly with the button as sender, so neither a touch nor the
    // enabled state of the button plays a part.
    void tap(QvButton* button) { menu->onButtonClicked(button); }

    // Serves only as the identity under which the observers are added and removed.
    eng::Object listener;
    std::vector<std::string> posted;
    QvHUDBottomMenu* menu = nullptr;
};

TEST_F(BottomMenuTest, EachStateShowsItsButtonsLeftToRight) {
    // One minute into an hour's work, so the town hall is still under construction when it is
    // selected.
    const std::string upgrading = "\"upgrade_start\":" + std::to_string(kNow - 60);
    const struct {
        const char* what;
        std::string building;
        int step;
        std::vector<std::string> buttons;
        const char* title;
    } cases[] = {
        {"finished barracks",
         qvtest::buildingJSON(7, 80, 1, 4, 4),
         -1,
         {"info", "boost", "mana", "train"},
         "Barracks (Level 1)"},
        {"barracks in the tutorial", qvtest::buildingJSON(7, 80, 1, 4, 4), 3, {"info", "train"}, "Barracks (Level 1)"},
        {"town hall in step 5", qvtest::buildingJSON(7, 10, 1, 4, 4), 5, {"info", "gold"}, "Town Hall (Level 1)"},
        {"town hall in step 4", qvtest::buildingJSON(7, 10, 1, 4, 4), 4, {"info"}, "Town Hall (Level 1)"},
        {"construction", qvtest::buildingJSON(7, 10, 0, 4, 4, upgrading), -1, {"cancel", "finish"}, "Town Hall"},
        {"damaged barracks", qvtest::buildingJSON(7, 80, 1, 4, 4), -1, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The step must be set before select, because the buttons are chosen when the selection
        // arrives.
        gameData()->setTutorialStep(c.step);
        select(c.building, 7);
        // A null title marks the damaged case. The building is cut to 10 of 300 hit points after
        // the first selection and selected again; the menu must then let go of it, with id -1 and
        // no buttons.
        if (c.title == nullptr) {  // hit points below the maximum
            gameData()->findBuilding(7)->setHP(10);
            eng::NotificationCenter::get()->postNotification(
                qvbase::kOnSelectBuilding, qvCreateBuildingActionPayload(qvbase::kOnSelectBuilding, 7));
            EXPECT_EQ(-1, menu->getBID());
        }
        EXPECT_EQ(c.buttons, shown());
        if (c.title != nullptr) {
            EXPECT_EQ(c.title, menu->getTitleLabel()->getString());
        }
        const float w = menu->getContentSize().width;
        const float n = static_cast<float>(menu->getShownButtons().size());
        for (size_t i = 0; i < menu->getShownButtons().size(); ++i) {
            // The row is centred on the menu's width. With four buttons the first stands at (w -
            // 471) / 2 and the last 471 further on, equally far from the middle; a single button
            // stands at w / 2.
            EXPECT_FLOAT_EQ((w - 157.0f * (n - 1.0f)) / 2.0f + 157.0f * static_cast<float>(i),
                            menu->getShownButtons()[i]->getPositionX());
        }
    }
}

TEST_F(BottomMenuTest, ButtonsMoveInOneAfterTheOther) {
    select(qvtest::buildingJSON(7, 80, 1, 4, 4), 7);
    const float h = menu->getContentSize().height;
    const std::vector<QvButton*> buttons = menu->getShownButtons();
    ASSERT_EQ(4u, buttons.size());
    step(0.1f);  // the first has arrived, the later ones are still moving
    EXPECT_FLOAT_EQ(h / 2.0f, buttons[0]->getPositionY());
    EXPECT_LT(buttons[1]->getPositionY(), h / 2.0f);
    // Together with the first step this makes 0.23 s: 0.1 s for one button's move, 0.04 s of delay
    // for each of the three after the first, and 0.01 s to spare. A longer move or delay in the
    // menu needs new numbers here.
    step(0.04f * 3.0f + 0.01f);
    for (QvButton* button : buttons) EXPECT_FLOAT_EQ(h / 2.0f, button->getPositionY());
}

// The price is read at three moments: with 3540 s left, with about 1200 s less, and after the
// upgrade's end during the sale.
TEST_F(BottomMenuTest, QuickFinishPriceFallsEverySecondAndStaysAtLeastOneInASale) {
    const std::string upgrading = "\"upgrade_start\":" + std::to_string(kNow - 60);
    select(qvtest::buildingJSON(7, 10, 1, 4, 4, upgrading), 7);
    const std::string first = menu->getBtnQuickFinish()->getInfoLabel1()->getString();
    advanceSeconds(1200.0);
    // Moving the clock alone leaves the label as it was; this step lets the menu's one second
    // timer fire and rewrite it.
    step(1.0f);
    const std::string later = menu->getBtnQuickFinish()->getInfoLabel1()->getString();
    EXPECT_LT(std::stoi(later), std::stoi(first));
    // The label must agree with quickFinishPrice, the method that also gives the price charged on
    // a tap.
    EXPECT_EQ(later, std::to_string(menu->quickFinishPrice(*gameData()->findBuildingConst(7))));
    const int full = menu->quickFinishPrice(*gameData()->findBuildingConst(7));
    // The upgrade ends at kNow + 3540, so no time remains at this point, and the sale lowers the
    // price further. The result must still be 1, not 0.
    gameData()->setServerTimeSec(kNow + 5000);  // inside the 99 % sale, the time all but gone
    EXPECT_EQ(1, menu->quickFinishPrice(*gameData()->findBuildingConst(7)));
    // Shows that the price before the sale was above the minimum, so the 1 is really a drop.
    EXPECT_GT(full, 1);
}

// Every price of the menu is white while what the player holds covers it,
// to the last coin, and red from one short.
TEST_F(BottomMenuTest, APayablePriceIsWhiteAndOneTooDearRed) {
    const eng::Color3B white(255, 255, 255);
    const eng::Color3B red(255, 65, 65);
    const std::string upgrading = "\"upgrade_start\":" + std::to_string(kNow - 60);
    // The town hall's upgrade takes 3600 s and began 60 s ago, which leaves 3540 s to pay for.
    const int finish = QvTableUtil::getGemFromSec(3600 - 60);
    const struct {
        const char* name;
        std::string building;
        // A pointer to the getter rather than a button, because this table is built before the
        // first select has created the menu.
        QvButton* (QvHUDBottomMenu::*button)() const;
        bool second;  // the price is the second info text
        int price;
        const char* held;  // "gold", "mana" or "gem"
    } cases[] = {
        {"boost", qvtest::buildingJSON(8, 80, 1, 4, 4), &QvHUDBottomMenu::getBtnBoost, true, 10, "gem"},
        {"upgrade in mana", qvtest::buildingJSON(8, 80, 1, 4, 4), &QvHUDBottomMenu::getBtnUpgradeMana, false, 560,
         "mana"},
        {"upgrade in gold", qvtest::buildingJSON(8, 10, 1, 4, 4), &QvHUDBottomMenu::getBtnUpgradeGold, false, 1000,
         "gold"},
        {"removal in gold", qvtest::buildingJSON(8, 16001, 1, 4, 4), &QvHUDBottomMenu::getBtnRemoveGold, false, 300,
         "gold"},
        {"removal in mana", qvtest::buildingJSON(8, 16002, 1, 4, 4), &QvHUDBottomMenu::getBtnRemoveMana, false, 200,
         "mana"},
        {"quick finish", qvtest::buildingJSON(8, 10, 1, 4, 4, upgrading), &QvHUDBottomMenu::getBtnQuickFinish, false,
         finish, "gem"},
    };
    for (const auto& c : cases) {
        // 0 gives the player exactly the price and 1 gives one less, the two sides of the limit
        // between white and red.
        for (int shortBy : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", short by " << shortBy);
            select(c.building, 8);
            std::string user = R"({"gold":5000,"mana":5000,"gem":5000})";
            // The key includes the value, so the whole amount is replaced: a mana upgrade one
            // short turns "mana":5000 into "mana":559. The other two balances stay at 5000 and
            // cannot affect the colour.
            const std::string key = std::string("\"") + c.held + "\":5000";
            user.replace(user.find(key), key.size(),
                         std::string("\"") + c.held + "\":" + std::to_string(c.price - shortBy));
            setUser(user);
            // The select above showed the menu with its own balances, so the building is selected
            // again to have the prices coloured for the new ones.
            eng::NotificationCenter::get()->postNotification(
                qvbase::kOnSelectBuilding, qvCreateBuildingActionPayload(qvbase::kOnSelectBuilding, 8));
            QvButton* button = (menu->*c.button)();
            ASSERT_NE(nullptr, button);
            ASSERT_TRUE(button->isVisible());
            eng::LabelBMFont* label = c.second ? button->getInfoLabel2() : button->getInfoLabel1();
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(std::to_string(c.price), label->getString());
            EXPECT_EQ(shortBy == 0 ? white : red, label->getColor());
        }
    }
}

TEST_F(BottomMenuTest, TapsPostOrRefuseThenUnselect) {
    const std::string boosted = "\"boost_end\":" + std::to_string(kNow + 600);
    // The boost has 600 s left. Upgrading must be refused with a message, and the building is
    // unselected all the same.
    select(qvtest::buildingJSON(7, 80, 1, 4, 4, boosted), 7);
    tap(menu->getBtnUpgradeMana());
    EXPECT_EQ((std::vector<std::string>{"onSystemMessage MSG_R_Upgrade_Fail_TroopTent_Boost", "UnselectBuilding"}),
              posted);
    EXPECT_TRUE(openContents<QvDCInfoBuilding>().empty());
    EXPECT_FALSE(menu->getBtnBoost()->isEnabled()) << "a running boost counts down";

    // A second barracks without a boost, so the same tap now opens the info dialog instead of the
    // message.
    select(qvtest::buildingJSON(8, 80, 1, 4, 4), 8);
    tap(menu->getBtnUpgradeMana());
    EXPECT_EQ(1u, openContents<QvDCInfoBuilding>().size());
    // No new selection comes between the two taps, yet the training dialog must still carry
    // building 8.
    tap(menu->getBtnTrain());
    ASSERT_EQ(1u, openContents<QvDCTroopCreate>().size());
    EXPECT_EQ(8, openContents<QvDCTroopCreate>()[0]->getBID());
    // Opening a dialog posts nothing of its own, so the two taps leave one UnselectBuilding each.
    EXPECT_EQ((std::vector<std::string>{"UnselectBuilding", "UnselectBuilding"}), posted);
}

TEST_F(BottomMenuTest, SellAndCancelAskFirst) {
    select(qvtest::buildingJSON(9, 14001, 1, 4, 4), 9);
    tap(menu->getBtnSell());
    std::vector<QvDCText*> texts = openContents<QvDCText>();
    ASSERT_EQ(1u, texts.size());
    // The building cost 100 mana and its sell ratio is 0.25, which gives 25.
    EXPECT_EQ("Sell Flag for 25?", texts.back()->getTextLabel()->getString());
    texts.back()->getDialog()->onOKButton(nullptr);
    // The tap unselects at once, while the sale is posted only after OK. The confirmation must
    // therefore still know id 9 when the building is no longer selected.
    EXPECT_EQ((std::vector<std::string>{"UnselectBuilding", "onClickBuildingSell 9"}), posted);

    const std::string building = "\"upgrade_start\":" + std::to_string(kNow - 60);
    select(qvtest::buildingJSON(3, 10, 0, 4, 4, building), 3);
    tap(menu->getBtnCancel());
    texts = openContents<QvDCText>();
    ASSERT_FALSE(texts.empty());
    // The dialog opened last is the one to read, as the list may still hold the sale's. The 50%
    // comes from the cancel_build_penalty of 0.5 in the global table.
    EXPECT_EQ("Stop building Town Hall, lose 50%?", texts.back()->getTextLabel()->getString());
    texts.back()->getDialog()->onOKButton(nullptr);
    EXPECT_EQ((std::vector<std::string>{"UnselectBuilding", "onClickBuildingCancel 3"}), posted);
}

TEST_F(BottomMenuTest, QuickFinishInTheTutorialAsksNothing) {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    ASSERT_NE(nullptr, tutorial);
    // Set before the selection and put back right after the tap, ahead of the checks, because the
    // controller is reached through a shared instance. The assertion that can end the test early
    // comes before the flag is changed.
    tutorial->setInTutorial(true);
    select(qvtest::buildingJSON(3, 10, 1, 4, 4, "\"upgrade_start\":" + std::to_string(kNow - 60)), 3);
    tap(menu->getBtnQuickFinish());
    tutorial->setInTutorial(false);
    // With nothing to confirm, the action is posted during the tap and so comes before
    // UnselectBuilding, the reverse of selling and cancelling.
    EXPECT_EQ((std::vector<std::string>{"onClickBuildingQuickFinish 3", "UnselectBuilding"}), posted);
    EXPECT_TRUE(openContents<QvDCRequireGem>().empty());
}

}  // namespace

// The troop-training dialog: locks and colours, the taps it turns into
// notifications, and the 0.1 s time display with its finish-now price.

#include "base/training/QvDCTroopCreate.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/shop/QvDCInviteShop.h"
#include "base/testing/QvInfoTestSupport.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/state/QvTroopTrainQueue.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same id is written out as "bid":7 in queueJSON, so the two must change together; otherwise
// getTrainingQueue(kBarracks) would not find the queue that open loads.
constexpr int kBarracks = 7;
constexpr uint32_t kStart = 1700000000;  // the info tests' server time

// Troop 1: housing 5, 50 gold, 100 s; troop 2: housing 1, 10 gold, 20 s.
// One gem a minute, 20 an hour.
std::vector<std::string> tables(const std::string& eventRows) {
    // The numbers decide the locks in the tests: building type 80, the barracks, queues at most 20
    // housing (cap_troop), while type 70 stores 40 troops. Troop 3 asks for barracks level 3 and
    // the fixture builds level 1, so it stays locked throughout.
    return {qvtest::tableElement("troop", R"([
              {"ttype":1,"tlevel":1,"space_housing":5,"train_gold":50,"train_time_sec_":100,"barrack_blevel":1},
              {"ttype":2,"tlevel":1,"space_housing":1,"train_gold":10,"train_time_sec_":20,"barrack_blevel":1},
              {"ttype":3,"tlevel":1,"space_housing":1,"train_mana":10,"train_time_sec_":20,"barrack_blevel":3}])"),
            qvtest::tableElement("building", R"([
              {"btype":10,"blevel":1,"hp":1500,"size_t_x":4,"size_t_y":4,"store_gold":100000,"store_mana":100000},
              {"btype":70,"blevel":1,"hp":300,"size_t_x":3,"size_t_y":3,"store_troop":40},
              {"btype":80,"blevel":1,"hp":300,"size_t_x":3,"size_t_y":3,"cap_troop":20}])"),
            qvtest::tableElement("global", R"([{"type":0,"gem_cost_1m":1,"gem_cost_1h":20,"gem_cost_1d":260,)"
                                           R"("gem_cost_1w":1000}])"),
            qvtest::tableElement(
                "string",
                R"([{"sid":"Warn_TroopTent_Lv","en":"Barracks {lv}"},)"
                R"({"sid":"Time_S","en":"{ss}s"},{"sid":"Time_MS","en":"{mm}m {ss}s"},{"sid":"Time_M","en":"{mm}m"}])"),
            qvtest::tableElement("event", eventRows)};
}

// Writes all five slots, numbered from 1, and fills the missing ones with type 0 and count 0. {{2,
// 18}} gives ttype1 2 and cnt1 18, then zeros for slots 2 to 5; a sixth entry would be dropped.
std::string queueJSON(const std::vector<std::pair<int, int>>& troops, uint32_t enqueTime) {
    std::string text = "{\"bid\":7,\"btype\":80,\"enque_time\":" + std::to_string(enqueTime);
    for (size_t i = 0; i < 5; ++i) {
        const auto troop = i < troops.size() ? troops[i] : std::make_pair(0, 0);
        text += ",\"ttype" + std::to_string(i + 1) + "\":" + std::to_string(troop.first) + ",\"cnt" +
                std::to_string(i + 1) + "\":" + std::to_string(troop.second);
    }
    return text + "}";
}

class TroopCreateTest : public qvtest::InfoTest {
protected:
    // Sets the tables, buildings, army, user and queue before the dialog exists, since the tests
    // read prices and locks straight after open. The observers come last, so posted starts without
    // anything sent while opening.
    void open(const std::vector<std::pair<int, int>>& queued, const std::string& user, const std::string& events = "[]",
              uint32_t enqueTime = kStart, const std::string& army = "[]") {
        loadTables(tables(events));
        setBuildings({qvtest::buildingJSON(1, 10, 1, 2, 2), qvtest::buildingJSON(2, 70, 1, 8, 2),
                      qvtest::buildingJSON(kBarracks, 80, 1, 12, 2)});
        setArmy(army);
        setUser(user);
        gameData()->updateTrainingInfoFromJSON(qvtest::parseJSON(queueJSON(queued, enqueTime)));
        dialog = QvUIManager::createDialog<QvDCTroopCreate>(QvDCTroopCreate::kLayoutFile, "Button_Train");
        ASSERT_NE(nullptr, dialog);
        dialog->setBID(kBarracks);
        auto* center = eng::NotificationCenter::get();
        for (const char* name : {"onSystemMessage", "onClickTroopTrain", "onClickTroopTrainFinishNow"}) {
            // The listener object is the key under which TearDown removes these handlers again. A
            // system message is recorded with its text, as in "onSystemMessage MSG_R_NoGold"; the
            // other notifications by name alone.
            center->addObserver(&listener, name, [this, name](eng::Object* payload) {
                std::string line = name;
                if (auto* message = dynamic_cast<MSG_onSystemMessage*>(payload)) line += " " + message->gettext();
                posted.push_back(line);
            });
        }
    }
    void TearDown() override {
        // The handlers write to this fixture's posted list, and the notification center outlives
        // the fixture, so they have to go before it is destroyed.
        eng::NotificationCenter::get()->removeAllObservers(&listener);
        qvtest::InfoTest::TearDown();
    }
    // The dialog keeps the price as a number in the button's user data pointer, and that number is
    // what a tap uses. The cast goes through intptr_t because a pointer may be wider than int.
    int tappedPrice() const {
        return static_cast<int>(reinterpret_cast<intptr_t>(dialog->getFinishNowButton()->getUserData()));
    }

    QvDCTroopCreate* dialog = nullptr;
    eng::Object listener;
    std::vector<std::string> posted;
};

TEST_F(TroopCreateTest, ACampNearlyFullLocksTheLargeTroop) {
    // 18 of troop 2 at housing 1 fill 18 of the barracks' 20, which leaves room for one more small
    // troop but not for housing 5.
    open({{2, 18}}, R"({"gold":1000,"mana":1000,"gem":0})");
    EXPECT_FALSE(dialog->getTroopButton(1)->isEnabled()) << "18 + 5 > 20";
    EXPECT_TRUE(dialog->getTroopButton(2)->isEnabled()) << "18 + 1 <= 20";
    EXPECT_FALSE(dialog->getTroopButton(3)->isEnabled()) << "locked by the barracks' level";
}

TEST_F(TroopCreateTest, PendingTroopsCountAgainstTheGold) {
    open({}, R"({"gold":100,"mana":1000,"gem":0})");
    QvTroopTrainQueue* queue = gameData()->getTrainingQueue(kBarracks);
    // pushTroop changes only the local queue, so these six are the unsent part that
    // _getQueueTrainingCost adds up. Of 100 gold 40 remain: too little for troop 1 at 50, enough
    // for troop 2 at 10.
    for (int i = 0; i < 6; ++i) queue->pushTroop(2);  // 60 gold not yet sent
    dialog->updateTroopEnable();
    int gold = 0;
    int mana = 0;
    dialog->_getQueueTrainingCost(gold, mana);
    EXPECT_EQ(60, gold);
    dialog->onTroopTrainClicked(dialog->getTroopButton(1));
    EXPECT_EQ(std::vector<std::string>{"onSystemMessage MSG_R_NoGold"}, posted);
    posted.clear();
    dialog->onTroopTrainClicked(dialog->getTroopButton(2));
    EXPECT_EQ(std::vector<std::string>{"onClickTroopTrain"}, posted);
}

// A price is red once the gold or mana held no longer covers it with what
// the queue has not sent yet, white up to the last coin; the finish-now price
// is red above the gems held.
TEST_F(TroopCreateTest, APriceIsWhiteWhileItCanBePaidAndRedOnceNot) {
    const eng::Color3B white(255, 255, 255);
    const eng::Color3B red(255, 65, 65);
    // Each expected colour compares the holdings minus the unsent cost with the price. Six pending
    // troops 2 take 60 gold: 100 leaves 40, below the 50 of troop 1, while 110 leaves exactly 50.
    // One pending troop 3 takes 10 mana: 19 leaves 9, below its price of 10, and 20 leaves exactly
    // 10.
    const struct {
        const char* name;
        const char* user;
        int pendingGold;  // troops 2 (10 gold each) queued, not sent
        int pendingMana;  // troops 3 (10 mana each) queued, not sent
        eng::Color3B troop1, troop2, troop3, finishNow;
    } cases[] = {
        {"all affordable", R"({"gold":50,"mana":10,"gem":1})", 0, 0, white, white, white, white},
        {"a coin short", R"({"gold":49,"mana":9,"gem":0})", 0, 0, red, white, red, red},
        {"the queue's gold counts", R"({"gold":100,"mana":1000,"gem":5})", 6, 0, red, white, white, white},
        {"the queue's gold, to the last coin", R"({"gold":110,"mana":1000,"gem":5})", 6, 0, white, white, white, white},
        {"the queue's mana counts", R"({"gold":1000,"mana":19,"gem":5})", 0, 1, white, white, red, white},
        {"the queue's mana, to the last drop", R"({"gold":1000,"mana":20,"gem":5})", 0, 1, white, white, white, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open({{2, 1}}, c.user);
        // Checked before anything is pushed: the finishNow column rests on a price of 1, which 1
        // or 5 gems cover and 0 gems do not.
        ASSERT_EQ(1, tappedPrice()) << "20 s of troop 2";
        QvTroopTrainQueue* queue = gameData()->getTrainingQueue(kBarracks);
        for (int i = 0; i < c.pendingGold; ++i) queue->pushTroop(2);
        for (int i = 0; i < c.pendingMana; ++i) queue->pushTroop(3);
        dialog->updateTroopEnable();
        EXPECT_EQ("50", dialog->getPriceLabel(1)->getString());
        EXPECT_EQ("10", dialog->getPriceLabel(3)->getString());
        EXPECT_EQ(c.troop1, dialog->getPriceLabel(1)->getColor());
        EXPECT_EQ(c.troop2, dialog->getPriceLabel(2)->getColor());
        EXPECT_EQ(c.troop3, dialog->getPriceLabel(3)->getColor()) << "a locked troop is coloured too";
        EXPECT_EQ(c.finishNow, dialog->getFinishNowLabel()->getColor());
        // Every round opens its own dialog, so this one is closed before the next open replaces
        // the tables and the user.
        dialog->closeDialog();
        step(0.0f);
    }
}

TEST_F(TroopCreateTest, TheDisplayFollowsTheClockEveryTenthOfASecond) {
    // Troop 1 started 40 s ago: 60 s left of it, 60 + 20 of the queue.
    open({{1, 1}, {2, 1}}, R"({"gold":1000,"mana":1000,"gem":100})", "[]", kStart - 40);
    // The expected price comes from the table helper, so the test fixes which seconds are priced,
    // the whole queue's 80, and not how they are rounded.
    EXPECT_EQ(QvTableUtil::getGemFromSec(80), tappedPrice());
    // Exactly 60 s uses the minutes-only text, 80 s the minutes and seconds, and below a minute
    // only seconds are shown.
    EXPECT_EQ("1m", dialog->getFirstQueueLabel()->getString());
    EXPECT_EQ("1m 20s", dialog->getTotalTimeLabel()->getString());
    // This moves the clock without running the display, so the labels keep their old text until a
    // step of kTimeInterval, 0.1 s, reaches updateTimeUI.
    advanceSeconds(30.0);
    EXPECT_EQ("1m 20s", dialog->getTotalTimeLabel()->getString()) << "not before the next tenth";
    step(0.1f);
    EXPECT_EQ("30s", dialog->getFirstQueueLabel()->getString());
    EXPECT_EQ("50s", dialog->getTotalTimeLabel()->getString());
    // 40 s before opening and 30 s since make 70 of troop 1's 100 s. The tolerance of 0.5 percent
    // is half a second here and absorbs the extra tenth.
    EXPECT_NEAR(70.0f, dialog->getFirstQueueBar()->getPercent(), 0.5f);
    EXPECT_EQ(QvTableUtil::getGemFromSec(50), tappedPrice());
    dialog->onTroopTrainFinishNow(dialog->getFinishNowButton());
    EXPECT_EQ(std::vector<std::string>{"onClickTroopTrainFinishNow"}, posted);
    // The button is disabled along with the notification, so one tap posts one request.
    EXPECT_FALSE(dialog->getFinishNowButton()->isEnabled());
}

TEST_F(TroopCreateTest, ASaleOfHalfNeverGoesBelowOne) {
    // The sale runs from 1690000000 to 1710000000, which encloses kStart. Half of a price of 1
    // would be 0 whole gems, and the lower bound keeps it at 1.
    const std::string sale = R"([{"event_id":1,"event_type":12,"platform_billing":"","show_begin_":1690000000,)"
                             R"("event_begin_":1690000000,"event_end_":1710000000,"sale_gem":0.5}])";
    open({{2, 1}}, R"({"gold":1000,"mana":1000,"gem":100})", sale);
    EXPECT_EQ(1, tappedPrice()) << "a raw price of 1";
}

TEST_F(TroopCreateTest, AWaitingTroopShowsThePriceItSends) {
    // Troop 1 finished 10 s ago but waits for room; 100 s of troop 2 behind it, priced
    // with the sale: label and tap agree.
    const std::string sale = R"([{"event_id":1,"event_type":12,"platform_billing":"","show_begin_":1690000000,)"
                             R"("event_begin_":1690000000,"event_end_":1710000000,"sale_gem":0.5}])";
    // Starting 110 s ago puts troop 1 10 s past its 100 s. The 40 troops of housing 1 fill the 40
    // places of the type 70 building, so it cannot leave the queue.
    open({{1, 1}, {2, 5}}, R"({"gold":1000,"mana":1000,"gem":100})", sale, kStart - 110,
         R"([{"ttype":2,"tlevel":1,"cnt":40}])");  // the camps are full
    dialog->updateTimeUI(0.0f);
    // Only the five waiting troops 2 count, 5 x 20 = 100 s; the 10 s overdue are not taken off.
    // The next line repeats the sale's rule, half in whole gems but at least 1.
    const int raw = QvTableUtil::getGemFromSec(100);
    const int price = raw / 2 < 1 ? 1 : raw / 2;
    EXPECT_EQ(price, tappedPrice());
    EXPECT_EQ(std::to_string(price), dialog->getFinishNowLabel()->getString());
    // 110 s of 100 have passed, and the bar stops at full.
    EXPECT_NEAR(100.0f, dialog->getFirstQueueBar()->getPercent(), 0.01f);
}

TEST_F(TroopCreateTest, TheFinishNowPriceIsWhiteWhenPayableAndRedWhenTooDear) {
    const struct {
        const char* user;
        eng::Color3B colour;
    } cases[] = {
        {R"({"gold":1000,"mana":1000,"gem":100})", eng::Color3B(255, 255, 255)},
        {R"({"gold":1000,"mana":1000,"gem":0})", eng::Color3B(255, 65, 65)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        open({{2, 1}}, c.user);
        dialog->updateTimeUI(0.0f);
        // A price of 0 could be paid with 0 gems, so the red case would prove nothing without this
        // check.
        ASSERT_GT(tappedPrice(), 0);
        const eng::Color3B shown = dialog->getFinishNowLabel()->getColor();
        // The components are printed on failure because a bare true or false would not show which
        // colour came out.
        EXPECT_TRUE(shown == c.colour) << int(shown.r) << "," << int(shown.g) << "," << int(shown.b);
        for (QvDialog* frame : qvtest::openDialogs()) frame->close();
        step(0.0f);
    }
}

TEST_F(TroopCreateTest, TooFewGemsOpenTheInvitation) {
    open({{2, 1}}, R"({"gold":1000,"mana":1000,"gem":0})");
    dialog->onTroopTrainFinishNow(dialog->getFinishNowButton());
    // onSystemMessage is among the observed names, so an empty list rules out a text message as
    // well as the finish request: with 0 gems against a price of 1 the shop is the only reaction.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(1u, openContents<QvDCInviteShop>().size());
}

}  // namespace

// The gem and resource price buttons: prices, sales, colours and texts, and
// their layouts.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include <rapidjson/document.h>

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvCCDataCache.h"
#include "core/state/QvEventType.h"
#include "engine/io/EngFileUtils.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvUITimeGemButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"

namespace {

using qvtest::tableElement;

const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kRed(255, 65, 65);
const uint32_t kNow = 1000000;

// The tables and user data below fix the clock, the balances and one running sale, so the expected
// prices in the tests can be worked out by hand.
class QvPricedButtonsTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        QvSharedInstanceManager::sharedInstance();  // registers the layout classes
        // At 60 gems a minute the short times below cost one gem a second: 3 seconds cost 3 gems
        // before any sale.
        loadTables({tableElement("global", R"([{"type": 0, "gem_cost_1m": 60, "gem_cost_1h": 100,
                                                "gem_cost_1d": 1000, "gem_cost_1w": 5000}])"),
                    tableElement("string", R"([{"sid": "Time_S", "en": "{ss}s"}, {"sid": "Time_I", "en": "Free"},
                                                {"sid": "Time_MS", "en": "{mm}m {ss}s"},
                                                {"sid": "Time_DH", "en": "{dd}d {hh}h"},
                                                {"sid": "Event_Sale_Gem", "en": "Sale {num}%"}])"),
                    // A half-price gem sale of kind 6 runs at kNow.
                    tableElement("event", R"([{"event_id": 1, "event_type": 6, "show_banner": 1,
                                               "platform_billing": "", "show_begin_": 900000,
                                               "event_begin_": 900000, "event_end_": 1100000,
                                               "sale_gem": 0.5}])")});
        // 1000001 lies between the event's begin of 900000 and its end of 1100000, so the sale
        // counts as running.
        gameData()->setServerTimeSec(kNow + 1);
        // The colour tests sit on the edge of these balances: 3 gems pay a price of 3 but not 4,
        // and 99 mana pays 99 but not 100.
        setUser(R"({"gem": 3, "gold": 1234567, "mana": 99})");
    }
    void setUser(const char* json) {
        rapidjson::Document user;
        user.Parse(json);
        gameData()->updateUserInfoFromJSON(user);
    }
    // The kind of the event in the table; the tests use 7 as a kind without an event.
    static constexpr int kSale = EEventType::SaleGemFirst;
};

TEST_F(QvPricedButtonsTest, SalesTruncateThePriceButNeverBelowOne) {
    const struct {
        int gem;
        float discount;
        int price;
    } cases[] = {
        {3, 0.5f, 1},  {1, 0.5f, 1},   {0, 0.5f, 1},
        {0, 0.0f, 0},  {10, 0.0f, 10}, {10, -0.5f, 10},
        {10, 2.0f, 1}, {9, 0.25f, 6},  {INT_MAX, 1e-9f, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QvUITimeGemButton::getDiscountedGem(c.gem, c.discount), c.price) << c.gem << " " << c.discount;
    }
}

TEST_F(QvPricedButtonsTest, GemButtonShowsTheTimeAndItsPrice) {
    QvUITimeGemButton* button = QvUITimeGemButton::load();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getGemText()->getXAdvanceOffset(), -8);
    EXPECT_EQ(button->getTimeText()->getXAdvanceOffset(), -8);
    EXPECT_EQ(button->getEventTag()->getEventType(), EEventType::None);
    EXPECT_EQ(button->getLastSetTime(), 0u);

    // A price of 3 is still white and 4 is red. In the sale 8 seconds cost 8 x 0.5 = 4 gems, still
    // one too many, and 0 seconds cost 1 gem although they cost nothing without the sale.
    const struct {
        int eventType;
        uint32_t seconds;
        const char* time;
        const char* gem;
        eng::Color3B color;  // the player has 3 gems
    } cases[] = {
        {EEventType::None, 3, "3s", "3", kWhite},
        {EEventType::None, 4, "4s", "4", kRed},
        {EEventType::None, 1, "1s", "1", kWhite},
        {EEventType::None, 0, "0s", "0", kWhite},
        {kSale, 3, "3s", "1", kWhite},
        {kSale, 1, "1s", "1", kWhite},
        {kSale, 0, "0s", "1", kWhite},
        {kSale, 8, "8s", "4", kRed},
        {7, 3, "3s", "3", kWhite},  // a kind with no sale running
    };
    for (const auto& c : cases) {
        // setEventType prices the previous row's seconds first; setTime then replaces both texts,
        // so the checks see this row alone.
        button->setEventType(c.eventType);
        button->setTime(c.seconds);
        EXPECT_EQ(button->getTimeText()->getString(), c.time) << c.eventType << " " << c.seconds;
        EXPECT_EQ(button->getGemText()->getString(), c.gem) << c.eventType << " " << c.seconds;
        EXPECT_EQ(button->getGemText()->getColor(), c.color) << c.eventType << " " << c.seconds;
    }
}

TEST_F(QvPricedButtonsTest, GemButtonRepricesTheLastTimeForANewEventType) {
    QvUITimeGemButton* button = QvUITimeGemButton::load();
    ASSERT_NE(button, nullptr);
    button->setTime(3);
    EXPECT_EQ(button->getGemText()->getString(), "3");
    // The price is worked out again from the stored 3 seconds: 3 x 0.5 = 1.5 and so 1. Since it
    // does not start from the text shown, going back to None restores 3 and not 1.
    button->setEventType(kSale);
    EXPECT_EQ(button->getGemText()->getString(), "1");
    EXPECT_EQ(button->getLastSetTime(), 3u);
    EXPECT_EQ(button->getEventTag()->getEventType(), kSale);
    button->setEventType(EEventType::None);
    EXPECT_EQ(button->getGemText()->getString(), "3");
}

TEST_F(QvPricedButtonsTest, TimesBeyondTheLargestIntCostWhatItCosts) {
    QvUITimeGemButton* button = QvUITimeGemButton::load();
    ASSERT_NE(button, nullptr);
    button->setTime(static_cast<uint32_t>(INT_MAX));
    const std::string largest = button->getGemText()->getString();
    // 3000000000 is above INT_MAX, 2147483647, and is priced as that many seconds. The time text
    // and the stored time are not capped: 34722 days leave 19200 seconds, which is 5 hours and a
    // part.
    button->setTime(3000000000u);
    EXPECT_EQ(button->getGemText()->getString(), largest);
    EXPECT_NE(largest, "0");
    EXPECT_EQ(button->getLastSetTime(), 3000000000u);
    EXPECT_EQ(button->getTimeText()->getString(), "34722d 5h");
}

TEST_F(QvPricedButtonsTest, AGemButtonLackingAMemberLoadsAsNull) {
    // The first layout has no kEventTag; the second has all three names, but its textTime is a
    // sprite and not a label, so it is not bound.
    const char* const layouts[] = {
        R"({"qvl": 1, "root": {"class": "QvUITimeGemButton", "children": [
            {"class": "LabelBMFont", "member": "textGem"}, {"class": "LabelBMFont", "member": "textTime"}]}})",
        R"({"qvl": 1, "root": {"class": "QvUITimeGemButton", "children": [
            {"class": "LabelBMFont", "member": "textGem"}, {"class": "Sprite", "member": "textTime"},
            {"include": "UI/QvUIBadge_Event.ccbi", "member": "kEventTag"}]}})",
    };
    const std::string path = eng::FileUtils::get()->getWritablePath() + "gem.ccbi";
    for (const char* text : layouts) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
        // Both rounds write to the same path; the cached data is cleared, or the second could be
        // given the first layout.
        QvSharedInstanceManager::sharedInstance()->dataCache->clearCCData(path);
        EXPECT_EQ(QvUITimeGemButton::load(path), nullptr) << text;
    }
    // Made bare, it prices without labels.
    QvUITimeGemButton* bare = QvUITimeGemButton::create();
    bare->setTime(5);
    bare->setEventType(kSale);
    EXPECT_EQ(bare->getLastSetTime(), 5u);
}

TEST_F(QvPricedButtonsTest, ResourceButtonShowsTheAmountInTheBalancesColour) {
    auto* button = QvUILoader::load<QvUITimeResourceButton>(QvUITimeResourceButton::kLayoutFile);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getResourceText(), nullptr);
    ASSERT_NE(button->getGoldIcon(), nullptr);
    ASSERT_NE(button->getManaIcon(), nullptr);
    ASSERT_NE(button->getDescText(), nullptr);
    EXPECT_EQ(button->getResourceText()->getXAdvanceOffset(), -10);
    EXPECT_EQ(button->getTimeText()->getXAdvanceOffset(), -8);
    EXPECT_EQ(button->getEventTag()->getEventType(), EEventType::None);

    // A price equal to the balance is white, one more is red. The row of type 7 depends on the row
    // before it: the icons and the colour stay as 100 mana left them, so the rows must keep their
    // order.
    const struct {
        int amount;
        int type;
        const char* text;
        bool gold, mana;  // icons shown
        eng::Color3B color;
    } cases[] = {
        // The player has 1234567 gold and 99 mana.
        {1234567, QvUITimeResourceButton::kGold, "1 234 567", true, false, kWhite},
        {1234568, QvUITimeResourceButton::kGold, "1 234 568", true, false, kRed},
        {99, QvUITimeResourceButton::kMana, "99", false, true, kWhite},
        {100, QvUITimeResourceButton::kMana, "100", false, true, kRed},
        {5000, 7, "5 000", false, true, kRed},  // another type: the text only
        {0, QvUITimeResourceButton::kGold, "0", true, false, kWhite},
    };
    for (const auto& c : cases) {
        button->setResource(c.amount, c.type);
        EXPECT_EQ(button->getResourceText()->getString(), c.text) << c.amount;
        EXPECT_EQ(button->getGoldIcon()->isVisible(), c.gold) << c.amount;
        EXPECT_EQ(button->getManaIcon()->isVisible(), c.mana) << c.amount;
        EXPECT_EQ(button->getResourceText()->getColor(), c.color) << c.amount;
    }

    // Here 0 reads "Free", where the gem button shows "0s".
    button->setTime(0);
    EXPECT_EQ(button->getTimeText()->getString(), "Free");
    button->setTime(61);
    EXPECT_EQ(button->getTimeText()->getString(), "1m 1s");
}

TEST_F(QvPricedButtonsTest, ResourceButtonSkipsMissingMembers) {
    auto* bare = QvUITimeResourceButton::create();
    bare->setResource(10, QvUITimeResourceButton::kGold);
    bare->setTime(0);
    EXPECT_EQ(bare->getResourceText(), nullptr);

    // Only the amount: no icons to switch.
    eng::LabelBMFont* text = eng::LabelBMFont::create("", "UI/Resource/godoB_Hiero.fnt");
    auto* button = QvUITimeResourceButton::create();
    button->addChild(text);
    // The assigner is called by hand, as a loader would, to bind the amount alone. A label offered
    // as the gold icon is of the wrong kind and is refused.
    ASSERT_TRUE(button->onAssignLayoutMember(button, "textResource", text));
    EXPECT_FALSE(button->onAssignLayoutMember(button, "kGoldIcon", eng::LabelBMFont::create("", "")));
    button->onNodeLoaded(button, nullptr);
    // More than the fixture's 1234567 gold, so the text turns red although there is no icon to
    // switch.
    button->setResource(2000000, QvUITimeResourceButton::kGold);
    EXPECT_EQ(text->getString(), "2 000 000");
    EXPECT_EQ(text->getColor(), kRed);
    button->setTime(61);  // no time text
}

}  // namespace

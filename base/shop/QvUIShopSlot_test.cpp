// Shop slots from their layout over one small table: what each kind offers,
// its price with the running sales, and whether it can be bought.

#include "base/shop/QvUIShopSlot.h"

#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/nodes/EngSprite.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"
#include "world/render/QvBuildingRender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture's server clock. Event windows and cool-down ends are written as offsets from this
// second, so a test moves time by setting kNow plus some seconds instead of waiting.
constexpr uint32_t kNow = 1800000000;

// Shop ids of the table below.
enum : int {
    kPack = 1,
    kGold10 = 7,
    kGoldFill = 9,
    kMana10 = 10,
    kShield2 = 14,
    kHut = 104,
    kWall = 109,
    // This id does have a shop row, but its building type 777 has no building row. That is a
    // different case from gid 999 in the missing-rows test, which has no shop row at all.
    kNoRow = 140
};

// The value is a fraction: 0.2 adds 20 percent of the gems to a pack for type 4, and takes 20
// percent off the price for the sale types 7, 8 and 10 used below.
struct stEvent {
    int type;
    float value;
};

class QvUIShopSlotTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        setServerNow(kNow);
        // Starts without events, so prices are the plain ones until a test calls useTables again
        // with its own list.
        useTables({});
    }
    void useTables(const std::vector<stEvent>& events) {
        std::string rows;
        int id = 1;
        for (const stEvent& e : events) {
            // The window runs from kNow - 100 to kNow + 1000, so an event is active at the time
            // set in SetUp. The type picks the column: {4, 0.2f} writes bonus_gem, any other type
            // writes sale_gem.
            rows += (rows.empty() ? "" : ",") + std::string("{\"event_id\":") + std::to_string(id++) +
                    ",\"event_type\":" + std::to_string(e.type) + ",\"show_begin_\":" + std::to_string(kNow - 100) +
                    ",\"event_begin_\":" + std::to_string(kNow - 100) +
                    ",\"event_end_\":" + std::to_string(kNow + 1000) + "," +
                    (e.type == 4 ? "\"bonus_gem\":" : "\"sale_gem\":") + std::to_string(e.value) + "}";
        }
        // The gaps in these rows are part of the tests: type 777 has no building row, type 60 has
        // no building_res row and so no picture, and gid 1 has no icon. The town hall's store of
        // 10000 is the capacity behind the resource items, and the townhouse counts 5 and 2 are
        // the allowances for huts and walls.
        loadTables({qvtest::tableElement("global", R"([{"type":0,"init_payment_bonus":1.0,)"
                                                   R"("gem_cost_100r":1,"gem_cost_1000r":10,"gem_cost_10000r":100,)"
                                                   R"("gem_cost_100000r":1000,"gem_cost_1000000r":10000,)"
                                                   R"("gem_cost_10000000r":100000}])"),
                    qvtest::tableElement("shop", R"([{"gid":1,"category":0,"gtype":0,"gem":500,"won":5900},)"
                                                 R"({"gid":7,"category":1,"gtype":2},{"gid":9,"category":1,"gtype":4},)"
                                                 R"({"gid":10,"category":1,"gtype":5},)"
                                                 R"({"gid":14,"category":5,"gtype":9,"gem":150,)"
                                                 R"("sid_name":"Shop_Name_Shield_2","sid_info":"Shop_Info_Shield_2",)"
                                                 R"("icon":"UI/Resource/bubble_gold.png"},)"
                                                 R"({"gid":104,"category":1,"gtype":1,"btype":60},)"
                                                 R"({"gid":109,"category":3,"gtype":1,"btype":110},)"
                                                 R"({"gid":140,"category":3,"gtype":1,"btype":777}])"),
                    qvtest::tableElement("building", R"([{"btype":10,"blevel":1,"size_t_x":4,"size_t_y":4,)"
                                                     R"("store_gold":10000,"store_mana":10000},)"
                                                     R"({"btype":60,"blevel":1,"size_t_x":2,"size_t_y":2,)"
                                                     R"("build_gem":250,"build_mod":1},)"
                                                     R"({"btype":110,"blevel":1,"size_t_x":1,"size_t_y":1,)"
                                                     R"("build_gold":200}])"),
                    qvtest::tableElement("building_res", R"([{"btype":110,"blevel":1,"ccbi":"Building/B110_L1.ccbi",)"
                                                         R"("sid_name":"Building_Name_110",)"
                                                         R"("sid_info":"Building_Info_110"}])"),
                    qvtest::tableElement("townhouse", R"([{"blevel":1,"btype":60,"count":5},)"
                                                      R"({"blevel":1,"btype":110,"count":2}])"),
                    qvtest::tableElement("event", "[" + rows + "]"),
                    qvtest::tableElement("string", R"([{"sid":"Price_Won","en":"W {price}"},)"
                                                   R"({"sid":"Time_I","en":"now"},)"
                                                   R"({"sid":"Building_Name_110","en":"Wall"},)"
                                                   R"({"sid":"Building_Info_110","en":"Stops troops"},)"
                                                   R"({"sid":"Shop_Name_Shield_2","en":"Two days"},)"
                                                   R"({"sid":"Shop_Info_Shield_2","en":"Safe for two days"}])")});
    }
    // A town hall, then `huts` builder's huts and `walls` walls.
    void useBase(int huts, int walls, const std::string& user) {
        // The town hall takes id 1 and the others count up from 2, at x = 2 * bid and y = 2. A hut
        // is two tiles wide, so neighbours touch without overlapping: ids 2 and 3 stand at x 4 and
        // 6.
        std::string list = R"({"bid":1,"btype":10,"blevel":1,"pos_x":20,"pos_y":20,"destroy":0})";
        int bid = 2;
        for (int i = 0; i < huts + walls; ++i, ++bid) {
            list += ",{\"bid\":" + std::to_string(bid) + ",\"btype\":" + (i < huts ? "60" : "110") +
                    ",\"blevel\":1,\"pos_x\":" + std::to_string(2 * bid) + ",\"pos_y\":2,\"destroy\":0}";
        }
        // A failed ASSERT returns from this helper and not from the calling test, so the user's
        // values would then not be applied although the test goes on.
        ASSERT_EQ(0, gameData()->updateAllBuildingFromJSON(qvtest::parseJSON("[" + list + "]"), true));
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(user));
    }
    // Builds a new slot on each call and holds a reference in _kept, so the raw pointer stays
    // valid for the whole test, across frames and after removeFromParent.
    QvUIShopSlot* slot(int gid) {
        QvUIShopSlot* s = QvUILoader::load<QvUIShopSlot>(QvUIShopSlot::kLayoutFile);
        EXPECT_NE(nullptr, s);
        if (s == nullptr) return nullptr;
        _kept.push_back(eng::RefPtr<QvUIShopSlot>(s));
        s->setShopItem(gid);
        return s;
    }
    static bool canBuy(QvUIShopSlot* s) { return s->getBuyButton()->isEnabled(); }
    // A member that is missing or is no bitmap label gives "?", so the comparison fails with a
    // readable value instead of a null dereference, and a label that is merely empty can still be
    // told apart.
    static std::string text(QvUIShopSlot* s, const char* member) {
        auto* label = dynamic_cast<eng::LabelBMFont*>(s->getMember(member));
        return label != nullptr ? label->getString() : "?";
    }

private:
    std::vector<eng::RefPtr<QvUIShopSlot>> _kept;
};

TEST_F(QvUIShopSlotTest, TheLayoutBindsEveryMember) {
    QvUIShopSlot* s = slot(kPack);
    ASSERT_NE(nullptr, s);
    // The list holds 25 names, as many as kMemberCount in the class, so a newly bound member has
    // to be added here as well.
    for (const char* name : {"kLoadImage",      "textTitle",      "btnItem",          "btnInfo",
                             "kTimeCount",      "kAmount",        "kAmountIconLayer", "kMsg",
                             "textAmount",      "textTime",       "textCount",        "kGoldIconAmount",
                             "kManaIconAmount", "kGemIconAmount", "textPrice",        "kGoldIconPrice",
                             "kManaIconPrice",  "kGemIconPrice",  "textMsg",          "kNewLoad",
                             "kCoolTimeLayer",  "textCoolTime",   "kEventLoad",       "kFirstPaymentTag",
                             "textFirstPayment"}) {
        EXPECT_NE(nullptr, s->getMember(name)) << name;
    }
}

TEST_F(QvUIShopSlotTest, ResourceItemsOfferTheirShareOfTheStorage) {
    useBase(0, 0, R"({"gold":9500,"mana":0,"gem":1000})");
    // With 9500 of 10000 gold held, a tenth of the storage (1000) does not fit and the buy is
    // disabled, while the fill item offers just the gap of 500. The mana item is a tenth too, but
    // fits because no mana is held.
    QvUIShopSlot* tenth = slot(kGold10);
    EXPECT_EQ(QvStringUtil::intToString(1000, true), tenth->getAmountText());
    EXPECT_FALSE(canBuy(tenth)) << "9 500 + 1 000 would overflow 10 000";
    EXPECT_EQ(std::to_string(QvTableUtil::getGemFromResource(1000)), tenth->getPriceText());
    QvUIShopSlot* fill = slot(kGoldFill);
    EXPECT_EQ("500", fill->getAmountText());
    EXPECT_TRUE(canBuy(fill));
    EXPECT_TRUE(slot(kMana10)->getBuyButton()->isEnabled());
    EXPECT_TRUE(fill->getMember("kGoldIconAmount")->isVisible());
    EXPECT_FALSE(fill->getMember("kManaIconAmount")->isVisible());
}

TEST_F(QvUIShopSlotTest, ASaleOnResourcesLeavesAtLeastOneGem) {
    useTables({{7, 0.99f}});
    useBase(0, 0, R"({"gold":9950,"mana":0,"gem":1000})");
    // The gap is 10000 - 9950 = 50 gold. The assertion makes sure this costs something before the
    // sale, so that the "1" below comes from the lower bound on a 99 percent discount.
    const int full = QvTableUtil::getGemFromResource(50);
    ASSERT_GT(full, 0);
    EXPECT_EQ("1", slot(kGoldFill)->getPriceText());
}

TEST_F(QvUIShopSlotTest, TheHutDoublesWithEveryOneOwnedLessItsSale) {
    const struct {
        int owned;
        std::vector<stEvent> events;
        const char* price;
    } cases[] = {{0, {}, "0"}, {1, {}, "250"}, {2, {}, "500"}, {2, {{8, 0.2f}}, "400"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        useTables(c.events);
        useBase(c.owned, 0, R"({"gem":1000})");
        QvUIShopSlot* s = slot(kHut);
        EXPECT_EQ(c.price, s->getPriceText());
        EXPECT_EQ(QvUIShopSlot::PRICE_GEM, s->getPriceType());
        EXPECT_EQ(std::to_string(c.owned) + "/5", text(s, "textCount"));
    }
}

TEST_F(QvUIShopSlotTest, APackShowsItsEventAndFirstPaymentBonus) {
    useTables({{4, 0.2f}});
    useBase(0, 0, R"({"first_payment":1})");
    QvUIShopSlot* s = slot(kPack);
    // The first-payment bonus of 1.0 adds 500 and the event's 0.2 adds 100, both reckoned on the
    // base of 500 gems, so they add up to 600 and do not multiply.
    EXPECT_EQ("500+600", s->getAmountText());
    EXPECT_EQ("W " + QvStringUtil::intToString(5900, true), s->getPriceText());
    EXPECT_TRUE(s->getBuyablePrice());
    QvUIShopSlot* gift = QvUILoader::load<QvUIShopSlot>(QvUIShopSlot::kLayoutFile);
    eng::RefPtr<QvUIShopSlot> keep(gift);
    // The flag is merely stored, so it has to be set before setShopItem works out the amount. That
    // is why this slot is loaded by hand instead of through slot(), which sets the item at once.
    gift->setGiftSlot(true);
    gift->setShopItem(kPack);
    EXPECT_EQ("500+100", gift->getAmountText()) << "no first-payment bonus on a gift";
}

TEST_F(QvUIShopSlotTest, AShieldIsPricedLessItsSale) {
    useTables({{10, 0.2f}});
    useBase(0, 0, R"({"gem":1000})");
    EXPECT_EQ("120", slot(kShield2)->getPriceText());
}

TEST_F(QvUIShopSlotTest, AShortPriceIsRedAndTheAllowanceDisablesTheBuy) {
    useBase(3, 2, R"({"gold":100,"gem":100})");
    QvUIShopSlot* hut = slot(kHut);
    // Three huts owned make the next one 250 * 2 * 2 = 1000 gems against 100 held. Being short of
    // gems turns the price red but leaves the button enabled; a used-up allowance, as with the
    // walls, is what disables it.
    EXPECT_FALSE(hut->getBuyablePrice()) << "1 000 gems for the fourth hut";
    EXPECT_EQ(eng::Color3B(255, 65, 65), dynamic_cast<eng::LabelBMFont*>(hut->getMember("textPrice"))->getColor());
    EXPECT_TRUE(canBuy(hut));
    QvUIShopSlot* wall = slot(kWall);
    EXPECT_FALSE(canBuy(wall)) << "two walls of two";
    EXPECT_EQ("200", wall->getPriceText());
    EXPECT_EQ("2/2", text(wall, "textCount"));
    EXPECT_EQ("now", text(wall, "textTime"));
}

TEST_F(QvUIShopSlotTest, MissingRowsLeaveTheSlotWithoutPriceOrPurchase) {
    useBase(0, 0, R"({"gem":1000})");
    QvUIShopSlot* noBuilding = slot(kNoRow);
    EXPECT_FALSE(canBuy(noBuilding));
    EXPECT_EQ("", noBuilding->getPriceText());
    EXPECT_FALSE(noBuilding->getMember("kTimeCount")->isVisible());
    QvUIShopSlot* noShopRow = slot(999);
    EXPECT_EQ(999, noShopRow->getGID());
    EXPECT_EQ("", noShopRow->getAmountText());
    EXPECT_TRUE(canBuy(noShopRow));
}

TEST_F(QvUIShopSlotTest, ABuildingShowsItsViewAndOtherItemsTheirIcon) {
    useBase(0, 0, R"({"gem":1000})");
    // Gives null unless the image holder has exactly one child, so a leftover second picture fails
    // the test just as a missing one does.
    const auto pictureOf = [](QvUIShopSlot* s) {
        const auto& shown = s->getMember("kLoadImage")->getChildren();
        return shown.size() == 1 ? shown[0] : nullptr;
    };
    auto* wall = dynamic_cast<QvBuildingRender*>(pictureOf(slot(kWall)));
    ASSERT_NE(nullptr, wall);
    EXPECT_FLOAT_EQ(QvUIShopSlot::kPictureScale, wall->getScale());
    EXPECT_EQ(eng::Point(0.5f, 0.5f), wall->getAnchorPoint());
    auto* shield = dynamic_cast<eng::Sprite*>(pictureOf(slot(kShield2)));
    ASSERT_NE(nullptr, shield);
    EXPECT_NE(nullptr, shield->getTexture());
    EXPECT_EQ(nullptr, pictureOf(slot(kHut))) << "no view of the hut";
    EXPECT_EQ(nullptr, pictureOf(slot(kPack))) << "no icon";
}

TEST_F(QvUIShopSlotTest, TheInfoButtonShowsTheBuildingsOrTheShieldsTexts) {
    useBase(0, 0, R"({"gem":1000})");
    const struct {
        int gid;
        const char* title;
        const char* text;
    } cases[] = {{kWall, "Wall", "Stops troops"}, {kShield2, "Two days", "Safe for two days"}, {kPack, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gid);
        QvUIShopSlot* s = slot(c.gid);
        const size_t before = qvtest::openDialogs().size();
        s->onClickInfoButton(s->getMember("btnInfo"));
        // One frame lets the new dialog take its place before the dialogs are counted. The step
        // after close() likewise clears it away, so the next case starts from a correct count.
        step(0.0f);
        const std::vector<QvDialog*> open = qvtest::openDialogs();
        if (c.title[0] == '\0') {
            EXPECT_EQ(before, open.size()) << "a pack has no information";
            continue;
        }
        ASSERT_EQ(before + 1, open.size());
        EXPECT_EQ(c.title, open.back()->getTitleLabel()->getString());
        auto* text = dynamic_cast<QvDCText*>(open.back()->getDialogContents());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(c.text, text->getTextLabel()->getString());
        open.back()->close();
        step(0.0f);
    }
    EXPECT_EQ(110, slot(kWall)->getMember("btnInfo")->getTag());
    EXPECT_FALSE(slot(kPack)->getMember("btnInfo")->isVisible());
}

TEST_F(QvUIShopSlotTest, AShieldShowsItsCoolDownUntilItEnds) {
    useBase(0, 0, "{\"gem\":1000,\"cooltime2\":" + std::to_string(kNow + 90) + "}");
    QvUIShopSlot* s = slot(kShield2);
    // The slot must be in the running scene for its update to be called; a slot that is only
    // loaded would not refresh its cool-down.
    QvUIManager::getUINode()->addChild(s);
    step(0.0f);
    eng::Node* layer = s->getMember("kCoolTimeLayer");
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(kNow + 90 - gameData()->getCurrentTimeSec())),
              text(s, "textCoolTime"));
    // This is exactly the end second, with 0 seconds left, and checks that the layer is already
    // hidden at the boundary and not one second later.
    setServerNow(kNow + 90);
    step(0.0f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(slot(kPack)->getMember("kCoolTimeLayer")->isVisible());
    s->removeFromParent();
}

}  // namespace

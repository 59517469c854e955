// The building info dialog: the upgrade price with the running sale and its
// checks, the bars and panels by building type, warnings and notifications.

#include "base/info/QvDCInfoBuilding.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvUIBuildingInfoPanels.h"
#include "base/info/QvUIIconBar.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/testing/QvInfoTestSupport.h"
#include "base/training/QvUITroopSlot.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/widgets/QvUIPairLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types whose blevel_max is 1 have a single row, so for them the dialog finds no next level. Types
// with 2 levels carry the price, town hall limit and time of an upgrade in the level 2 row, the
// level being upgraded to.
std::string buildingRows() {
    return R"([
      {"btype":10,"blevel":1,"blevel_max":2,"hp":1500,"size_t_x":4,"size_t_y":4,"store_gold":1000,"store_mana":1000},
      {"btype":10,"blevel":2,"blevel_max":2,"hp":1600,"size_t_x":4,"size_t_y":4,"store_gold":3000,"store_mana":2500,
       "build_gold":5000},
      {"btype":20,"blevel":1,"blevel_max":2,"hp":400,"size_t_x":3,"size_t_y":3,"store_gold":500,"produce_gold_h":300},
      {"btype":20,"blevel":2,"blevel_max":2,"hp":450,"size_t_x":3,"size_t_y":3,"store_gold":1000,"produce_gold_h":600,
       "build_gold":100},
      {"btype":30,"blevel":1,"blevel_max":2,"hp":1000,"size_t_x":3,"size_t_y":3,"store_gold":2000},
      {"btype":30,"blevel":2,"blevel_max":2,"hp":1200,"size_t_x":3,"size_t_y":3,"store_gold":4000,"build_gold":1002,
       "limit_blevel":1,"build_time":60},
      {"btype":40,"blevel":1,"blevel_max":1,"hp":400,"size_t_x":3,"size_t_y":3,"store_mana":100,"produce_mana_h":50},
      {"btype":50,"blevel":1,"blevel_max":2,"hp":1000,"size_t_x":3,"size_t_y":3,"store_mana":1500},
      {"btype":50,"blevel":2,"blevel_max":2,"hp":1100,"size_t_x":3,"size_t_y":3,"store_mana":3000,"build_mana":700,
       "limit_blevel":2},
      {"btype":60,"blevel":1,"blevel_max":1,"hp":250,"size_t_x":2,"size_t_y":2},
      {"btype":70,"blevel":1,"blevel_max":2,"hp":300,"size_t_x":5,"size_t_y":5,"store_troop":20},
      {"btype":70,"blevel":2,"blevel_max":2,"hp":350,"size_t_x":5,"size_t_y":5,"store_troop":25,"build_gold":10},
      {"btype":80,"blevel":1,"blevel_max":2,"hp":300,"size_t_x":3,"size_t_y":3},
      {"btype":80,"blevel":2,"blevel_max":2,"hp":400,"size_t_x":3,"size_t_y":3,"build_gold":10},
      {"btype":100,"blevel":1,"blevel_max":1,"hp":500,"size_t_x":3,"size_t_y":3,"store_spell":2},
      {"btype":140,"blevel":1,"blevel_max":2,"hp":600,"size_t_x":3,"size_t_y":3,"dmg_grd":20,"rng_max":9.0,
       "rng_min":2.0,"spd_atk_tick":8,"rad_splash":1.0},
      {"btype":140,"blevel":2,"blevel_max":2,"hp":700,"size_t_x":3,"size_t_y":3,"dmg_grd":30,"rng_max":9.0,
       "build_gold":10},
      {"btype":200,"blevel":1,"blevel_max":1,"hp":900,"size_t_x":3,"size_t_y":3,"store_troop":15},
      {"btype":210,"blevel":1,"blevel_max":1,"hp":90,"size_t_x":1,"size_t_y":1}
    ])";
}

// bid = type / 10 for every building but the town hall (1).
std::vector<std::string> sampleBase(const std::string& storageExtra = "") {
    // The town hall stands apart at 2,2. The loop places the rest 6 tiles apart, wider than the
    // largest footprint of 5, so nothing overlaps.
    std::vector<std::string> base = {qvtest::buildingJSON(1, 10, 1, 2, 2)};
    int x = 2;
    for (int type : {20, 30, 40, 50, 60, 70, 80, 100, 140, 200, 210}) {
        x += 6;
        // x grows past the row width and wraps at 36: type 70 gets x = 38, which becomes column 2
        // of the second row at y = 14. The extra JSON goes to the storage alone, bid 3, so a test
        // can put just that building into an upgrade.
        base.push_back(
            qvtest::buildingJSON(type / 10, type, 1, x % 36, 8 + 6 * (x / 36), type == 30 ? storageExtra : ""));
    }
    return base;
}

// The event starts 100000 before the tests' clock and, with the length of 1000000 used below, ends
// 900000 after it, so it is running in every test.
constexpr uint32_t kSaleBegin = qvtest::InfoTest::kNow - 100000;

// The event type 2 matches QvDCInfoBuilding::kUpgradeEventType. A share of 0 still yields a
// running event, just one that leaves prices alone.
std::string saleEvent(float sale) {
    return R"([{"event_id":1,"event_type":2,"show_banner":0,"platform_billing":"","show_begin_":)" +
           std::to_string(kSaleBegin) + R"(,"event_begin_":)" + std::to_string(kSaleBegin) + R"(,"event_end_":)" +
           std::to_string(kSaleBegin + 1000000) + R"(,"sale_upgrade":)" + std::to_string(sale) + "}]";
}

// Gives each test the sample base, tables without a discount, and a log of what the dialog posts.
// Tests change the sale or the user and open the dialog again to see the effect.
class InfoBuildingTest : public qvtest::InfoTest {
protected:
    void SetUp() override {
        qvtest::InfoTest::SetUp();
        load(0.0f);
        setBuildings(sampleBase());
        auto* center = eng::NotificationCenter::get();
        // The callbacks capture this, so they must be gone before the fixture is destroyed;
        // TearDown removes them.
        center->addObserver(&observer, qvbase::kOnClickBuildingUpgrade, [this](eng::Object* payload) {
            auto* upgrade = dynamic_cast<MSG_onClickBuildingUpgrade*>(payload);
            // A fatal assertion inside a lambda returns from the lambda only. It prevents the null
            // dereference below and marks the test failed, but the test body runs on.
            ASSERT_NE(nullptr, upgrade);
            // An upgrade of bid 3 is logged as "3 resource" when paid with gold or mana and as "3
            // gem" when paid with premium currency.
            posted.push_back(std::to_string(upgrade->getbid()) + (upgrade->getusegem() ? " gem" : " resource"));
        });
        // Closing goes into the same log as the upgrade, so comparing the whole vector also checks
        // that the upgrade is posted before the dialog closes.
        center->addObserver(&observer, qvbase::kOnCloseInfoBuildingDlg,
                            [this](eng::Object*) { posted.push_back("closed"); });
    }
    void TearDown() override {
        // Drops everything registered under this observer, including the open notice callback that
        // one test adds for itself.
        eng::NotificationCenter::get()->removeAllObservers(&observer);
        qvtest::InfoTest::TearDown();
    }
    // Can be called again in the middle of a test to change the sale; dialogs opened afterwards
    // show the new price, and the buildings need not be set again. Only the storage at level 1 has
    // a name and an info text.
    void load(float sale) {
        loadInfoTables({qvtest::tableElement("building", buildingRows()),
                        qvtest::tableElement("building_res", R"([{"btype":30,"blevel":1,"sid_name":"Name_Storage",)"
                                                             R"("sid_info":"Info_Storage"}])"),
                        qvtest::tableElement("event", saleEvent(sale))});
    }
    QvDCInfoBuilding* open(int bid, bool upgrade) {
        auto* dialog = QvUIManager::createDialog<QvDCInfoBuilding>(QvDCInfoBuilding::kLayoutFile, "");
        // The ASSERT macros need a function returning void, so this one records the failure and
        // returns null; callers check the pointer themselves.
        EXPECT_NE(nullptr, dialog);
        if (dialog == nullptr) return nullptr;
        step(0.0f);
        // Mode and building must be set before updateUI, which fills the dialog from both.
        dialog->setUpgradeMode(upgrade);
        dialog->setBID(static_cast<short>(bid));
        dialog->updateUI();
        return dialog;
    }
    // Returns the panel attached last, or null when the building type gets none in this mode; the
    // panel test relies on that null.
    static eng::Node* panel(QvDCInfoBuilding* dialog) {
        const auto& children = dialog->getLoadInfoPanel()->getChildren();
        return children.empty() ? nullptr : children.back();
    }

    // Serves only as the key under which callbacks are registered and removed together.
    eng::Object observer;
    std::vector<std::string> posted;
};

TEST_F(InfoBuildingTest, TheSaleRoundsThePriceAndNeverGoesBelowZero) {
    struct Case {
        int price;
        float sale;
        int shown;
    };
    // 1002 at 25% off is 751.5, plus 0.5 and floored gives 752. A share of 1.2 would give a
    // negative price and is held at 0, while a negative share counts as no sale instead of raising
    // the price. For 1 at 0.999 the sum is about 0.501, which floors to 0.
    for (const Case& c : {Case{1002, 0.25f, 752}, Case{1002, 1.2f, 0}, Case{1002, 0.0f, 1002}, Case{1002, -0.5f, 1002},
                          Case{3, 0.5f, 2}, Case{1, 0.999f, 0}}) {
        EXPECT_EQ(c.shown, QvDCInfoBuilding::discountedPrice(c.price, c.sale)) << c.price << " " << c.sale;
    }
}

TEST_F(InfoBuildingTest, ASaleIsShownAndCheckedAgainstTheGoldHeld) {
    load(0.25f);
    // Exactly the discounted price. The full price of 1002 would be out of reach, so the upgrade
    // going through on resources shows that the check uses the discounted figure.
    setUser(R"({"gold":752,"gem":500})");
    QvDCInfoBuilding* dialog = open(3, true);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("752", dialog->getUpgradeButton()->getResourceText()->getString());
    EXPECT_EQ(QvDCInfoBuilding::kUpgradeEventType, dialog->getUpgradeButton()->getEventTag()->getEventType());
    EXPECT_TRUE(dialog->getUpgradeButton()->isEnabled());
    // The title comes from the sid_name of the building_res row; a text id without a loaded text
    // appears in these tests with two underscores appended.
    EXPECT_EQ("Name_Storage__", dialog->getDialog()->getTitleLabel()->getString());
    dialog->onClickUpgradeButton(nullptr);
    step(0.0f);
    EXPECT_EQ((std::vector<std::string>{"3 resource", "closed"}), posted);
    EXPECT_TRUE(qvtest::openDialogs().empty());

    posted.clear();
    // One gold short of 752, the smallest shortfall that must lead to the premium currency prompt.
    setUser(R"({"gold":751})");
    dialog = open(3, true);
    dialog->onClickUpgradeButton(nullptr);
    step(0.0f);
    auto prompts = openContents<QvDCRequireGem>();
    ASSERT_EQ(1u, prompts.size());
    // The prompt asks for the value of the single missing gold, not of the whole price.
    EXPECT_EQ(QvTableUtil::getGemFromResource(1), prompts[0]->getGem());
    EXPECT_EQ("Dialog_Title_NoGold__", prompts[0]->getDialog()->getTitleLabel()->getString());
    // Opening the prompt posts nothing; the upgrade goes out only after onOK, which also closes
    // the info dialog beneath.
    EXPECT_TRUE(posted.empty());
    prompts[0]->onOK(nullptr);
    step(0.0f);
    EXPECT_EQ((std::vector<std::string>{"3 gem", "closed"}), posted);
    EXPECT_TRUE(openContents<QvDCInfoBuilding>().empty());

    load(1.2f);
    EXPECT_EQ("0", open(3, true)->getUpgradeButton()->getResourceText()->getString());
}

TEST_F(InfoBuildingTest, APriceAboveTheStoragesGetsTheNoDepotDialog) {
    // 5000 gold for the town hall's next level; the town hall and the storage
    // hold 3000 at most.
    setUser(R"({"gold":2999,"gem":100000})");
    // The capacity is 1000 from the town hall plus 2000 from the storage; the 500 held by the type
    // 20 building does not count. The user has plenty of gems, so the missing gem prompt is due to
    // the capacity and not to an empty purse.
    QvDCInfoBuilding* dialog = open(1, true);
    ASSERT_NE(nullptr, dialog);
    dialog->onClickUpgradeButton(nullptr);
    step(0.0f);
    auto texts = openContents<QvDCText>();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("Build more storage", texts[0]->getTextLabel()->getString());
    EXPECT_EQ("No room", texts[0]->getDialog()->getTitleLabel()->getString());
    EXPECT_TRUE(openContents<QvDCRequireGem>().empty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(InfoBuildingTest, BarsFollowTheBuildingType) {
    // One row per building with its three bars from top to bottom. A null title means the bar must
    // be hidden, and its other columns are then ignored.
    struct Case {
        int bid;
        const char* titles[3];  // null: hidden
        int types[3];
        const char* values[3];
        const char* gains[3];
    };
    // The town hall shows the totals of the base, 1000 + 2000 gold and 1000 + 1500 mana, without
    // digit grouping and without a gain; its HP gain is 1600 - 1500. The other buildings show
    // their own row, grouped as in "2 000". Where the type has no next row, the expected gain is
    // the negated current value behind the plus sign, such as "+-100" for a capacity of 100.
    const Case cases[] = {
        {1,
         {"Bar_Capacity_Gold__", "Bar_Capacity_Mana__", "Bar_HP__"},
         {5, 6, 2},
         {"3000", "2500", "1 500"},
         {"", "", "+100"}},
        {2,
         {"Bar_Capacity_Gold_Temp__", "Bar_Produce_Gold__", "Bar_HP__"},
         {5, 0, 2},
         {"500", "300", "400"},
         {"+500", "+300", "+50"}},
        {4,
         {"Bar_Capacity_Mana_Temp__", "Bar_Produce_Mana__", "Bar_HP__"},
         {6, 1, 2},
         {"100", "50", "400"},
         {"+-100", "+-50", "+-400"}},
        {3, {"Bar_Capacity_Gold__", "Bar_HP__", nullptr}, {5, 2, 0}, {"2 000", "1 000", ""}, {"+2 000", "+200", ""}},
        {5, {"Bar_Capacity_Mana__", "Bar_HP__", nullptr}, {6, 2, 0}, {"1 500", "1 000", ""}, {"+1 500", "+100", ""}},
        {7, {"Bar_Capacity_Troop__", "Bar_HP__", nullptr}, {11, 2, 0}, {"20", "300", ""}, {"+5", "+50", ""}},
        {20, {"Bar_Capacity_Troop__", "Bar_HP__", nullptr}, {11, 2, 0}, {"15", "900", ""}, {"+-15", "+-900", ""}},
        {10, {"Bar_Capacity_Spell__", "Bar_HP__", nullptr}, {10, 2, 0}, {"2", "500", ""}, {"+-2", "+-500", ""}},
        {14, {"Bar_Damage__", "Bar_HP__", nullptr}, {3, 2, 0}, {"20", "600", ""}, {"+10", "+100", ""}},
        {21, {"Bar_HP__", nullptr, nullptr}, {2, 0, 0}, {"90", "", ""}, {"+-90", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bid);
        // Both modes must show the same titles, types and values; only the gain text differs, and
        // it is empty in info mode.
        for (bool upgrade : {false, true}) {
            QvDCInfoBuilding* dialog = open(c.bid, upgrade);
            ASSERT_NE(nullptr, dialog);
            for (int i = 0; i < 3; ++i) {
                QvUIIconBar* bar = dialog->getIconBar(i);
                EXPECT_EQ(c.titles[i] != nullptr, bar->isVisible()) << i;
                if (c.titles[i] == nullptr) continue;
                EXPECT_EQ(c.titles[i], bar->getTitleText()->getString()) << i;
                EXPECT_EQ(c.types[i], bar->getDataType()) << i;
                EXPECT_EQ(c.values[i], bar->getCurText()->getString()) << i;
                EXPECT_EQ(upgrade ? c.gains[i] : "", bar->getNextText()->getString()) << i;
            }
            // Closes the dialog and steps once, so that the next case does not open on top of this
            // one.
            dialog->closeDialog();
            step(0.0f);
        }
    }
}

TEST_F(InfoBuildingTest, PanelsFollowTheTypeAndTheMode) {
    // The cast is unchecked, so the node must be known to be a 2Stage panel first; the ASSERT_NE
    // on the defence panel ensures that.
    auto lines = [](eng::Node* node) { return static_cast<QvUIInfoPanel_2Stage*>(node)->getPairLines(); };
    EXPECT_NE(nullptr, dynamic_cast<QvUIInfoPanel_1Stage*>(panel(open(1, false))));
    EXPECT_NE(nullptr, dynamic_cast<QvUIInfoPanel_TownHallUpgrade*>(panel(open(1, true))));
    EXPECT_EQ("Info_Storage__", static_cast<QvUIInfoPanel_1Stage*>(panel(open(3, true)))->getDescText()->getString());
    // Type 60 has a text panel in info mode but nothing in upgrade mode, while the storage above
    // keeps its text in upgrade mode too.
    EXPECT_EQ(nullptr, panel(open(6, true)));
    EXPECT_NE(nullptr, dynamic_cast<QvUIInfoPanel_1Stage*>(panel(open(6, false))));
    EXPECT_NE(nullptr, dynamic_cast<QvUIInfoPanel_TroopTentUpgrade*>(panel(open(8, true))));
    EXPECT_NE(nullptr, dynamic_cast<QvUIInfoPanel_1Stage*>(panel(open(7, true))));
    EXPECT_EQ(nullptr, panel(open(21, false)));
    eng::Node* defence = panel(open(14, false));
    ASSERT_NE(nullptr, dynamic_cast<QvUIInfoPanel_2Stage*>(defence));
    // Tag 2 is the value label of a line. If it is absent, the comparison with an empty string
    // fails cleanly instead of dereferencing null.
    EXPECT_EQ("Stat_Target_Value_Splash__",
              lines(defence)->getLine(0)->getChildByTag(2) != nullptr
                  ? static_cast<eng::LabelBMFont*>(lines(defence)->getLine(0)->getChildByTag(2))->getString()
                  : "");
    // Comes from rng_min 2.0 and rng_max 9.0 in the level 1 row, so the text does not show the
    // table's numbers directly.
    EXPECT_EQ("1-5 tiles", static_cast<eng::LabelBMFont*>(lines(defence)->getLine(2)->getChildByTag(2))->getString());
    // A spd_atk_tick of 8 reads as 0.8s, so one tick is a tenth of a second.
    EXPECT_EQ("0.8s", static_cast<eng::LabelBMFont*>(lines(defence)->getLine(3)->getChildByTag(2))->getString());

    // Type 5 has a count of 0 and must take no slot: type 7 moves up to slot 1 and slot 2 stays
    // hidden.
    setArmy(R"([{"ttype":2,"tlevel":3,"cnt":4},{"ttype":5,"tlevel":1,"cnt":0},{"ttype":7,"tlevel":1,"cnt":1}])");
    QvDCInfoBuilding* dialog = open(7, false);
    auto* camp = dynamic_cast<QvUIInfoPanel_TroopCampInfo*>(panel(dialog));
    ASSERT_NE(nullptr, camp);
    EXPECT_EQ(QvUIInfoPanel_TroopCampInfo::kTagInDialog, camp->getTag());
    EXPECT_EQ(2, camp->getSlot(0)->getTroopType());
    EXPECT_EQ(3, camp->getSlot(0)->getLevel());
    EXPECT_EQ(7, camp->getSlot(1)->getTroopType());
    EXPECT_FALSE(camp->getSlot(2)->isVisible());
    EXPECT_EQ("Troop_Status__", camp->getTitleText()->getString());
    // A finished troop refreshes the panel.
    setArmy(R"([{"ttype":7,"tlevel":1,"cnt":0}])");
    // The same camp pointer is used afterwards, because the refresh refills the existing panel.
    // With the count of type 7 now 0, slot 1 must disappear.
    eng::NotificationCenter::get()->postNotification(qvbase::kOnTrainComplete);
    EXPECT_FALSE(camp->getSlot(1)->isVisible());
}

TEST_F(InfoBuildingTest, WarningsAndARunningUpgradeDisableTheButton) {
    // The mana storage's next level needs town hall 2.
    QvDCInfoBuilding* dialog = open(5, true);
    // The level 2 row of type 50 has limit_blevel 2 and the town hall is at level 1.
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Town hall 2", dialog->getWarningText()->getString());
    EXPECT_TRUE(dialog->getWarningBG()->isVisible());
    EXPECT_FALSE(dialog->getUpgradeButton()->isEnabled());
    // The price stays readable while the button is disabled.
    EXPECT_EQ("700", dialog->getUpgradeButton()->getResourceText()->getString());
    // With a warning, the button moves to the layout's marker for that case; without one it sits
    // at half the dialog's width, as the storage shows further down.
    EXPECT_EQ(dialog->getWarningButtonPos()->getPosition().x, dialog->getUpgradeButton()->getPositionX());
    EXPECT_EQ("Lv 1", dialog->getCurText()->getString());
    EXPECT_EQ("to 2", dialog->getNextText()->getString());
    dialog->closeDialog();
    step(0.0f);

    // The storage's next level has limit_blevel 1, which the level 1 town hall meets, so there is
    // no warning.
    dialog = open(3, true);
    EXPECT_TRUE(dialog->getUpgradeButton()->isEnabled());
    EXPECT_EQ("", dialog->getWarningText()->getString());
    EXPECT_FLOAT_EQ(dialog->getContentSize().width * 0.5f, dialog->getUpgradeButton()->getPositionX());
    dialog->closeDialog();
    step(0.0f);

    // The upgrade began 10 before the clock, against a build_time of 60, so it is still in
    // progress.
    setBuildings(sampleBase("\"upgrade_start\":" + std::to_string(kNow - 10)));
    dialog = open(3, true);
    // Visible but disabled, unlike at the highest level, where the button is hidden.
    EXPECT_TRUE(dialog->getUpgradeButton()->isVisible());
    EXPECT_FALSE(dialog->getUpgradeButton()->isEnabled()) << "the upgrade runs already";
}

// A barracks still training and a spell factory still brewing warn and
// keep their upgrade off; idle, they may be upgraded.
TEST_F(InfoBuildingTest, ABusyBarracksOrSpellFactoryWarnsAndWaits) {
    std::string rows = buildingRows();
    const std::string factory = R"({"btype":100,"blevel":1,"blevel_max":1,)";
    // The text found is just the start of the type 100 row. The replacement inserts a complete
    // level 2 row and then reopens the level 1 row with blevel_max 2, so the rest of the original
    // row still completes it. The search text must match buildingRows exactly, otherwise find
    // returns npos and replace throws.
    rows.replace(rows.find(factory), factory.size(),
                 R"({"btype":100,"blevel":2,"blevel_max":2,"hp":600,)"
                 R"("size_t_x":3,"size_t_y":3,"build_mana":10},)"
                 R"({"btype":100,"blevel":1,"blevel_max":2,)");
    loadInfoTables({qvtest::tableElement("building", rows), qvtest::tableElement("event", saleEvent(0.0f))});
    // The first slot holds 3 of type 1, queued 5 before the clock, and the other four are empty.
    // The bid and btype must be those of the barracks in the sample base for the queue to belong
    // to it.
    const std::string barracksQueue = R"({"bid":8,"btype":80,"enque_time":)" + std::to_string(kNow - 5) +
                                      R"(,"ttype1":1,"cnt1":3,"ttype2":0,"cnt2":0,"ttype3":0,"cnt3":0,)"
                                      R"("ttype4":0,"cnt4":0,"ttype5":0,"cnt5":0})";
    const std::string factoryQueue = R"({"bid":10,"btype":100,"enque_time":)" + std::to_string(kNow - 5) +
                                     R"(,"ttype1":51,"cnt1":1,"ttype2":0,"cnt2":0,"ttype3":0,"cnt3":0,)"
                                     R"("ttype4":0,"cnt4":0,"ttype5":0,"cnt5":0})";
    // The idle cases prove that the upgrade is otherwise allowed, so in the busy ones the queue
    // alone explains the warning.
    const struct {
        const char* name;
        int bid;
        std::string queues;
        const char* warning;  // empty: the upgrade may start
    } cases[] = {
        {"an idle barracks", 8, "[]", ""},
        {"an idle spell factory", 10, "[]", ""},
        {"a barracks training", 8, "[" + barracksQueue + "]", "Warn_TroopTent_Upgrade__"},
        {"a spell factory brewing", 10, "[" + factoryQueue + "]", "Warn_SpellLab_Upgrade__"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBuildings(sampleBase());
        gameData()->updateTrainingInfoFromJSON(qvtest::parseJSON(c.queues));
        QvDCInfoBuilding* dialog = open(c.bid, true);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.warning, dialog->getWarningText()->getString());
        // The expected warning text decides all three checks: empty means no background and an
        // enabled button, anything else means the reverse.
        EXPECT_EQ(*c.warning != '\0', dialog->getWarningBG()->isVisible());
        EXPECT_EQ(*c.warning == '\0', dialog->getUpgradeButton()->isEnabled());
        dialog->closeDialog();
        step(0.0f);
    }
}

TEST_F(InfoBuildingTest, InfoModeAndTheHighestLevelShowTheLevelAndOK) {
    // With no next level, asking for upgrade mode must give the same result as info mode.
    for (bool upgrade : {false, true}) {
        // The dialog closed at the end of the first pass leaves "closed" in the log, which would
        // break the emptiness check of the second.
        posted.clear();
        QvDCInfoBuilding* dialog = open(4, upgrade);  // the mana collector has one level
        ASSERT_NE(nullptr, dialog);
        EXPECT_TRUE(dialog->getMaxLevel());
        EXPECT_EQ("Level 1", dialog->getCurText()->getString());
        EXPECT_TRUE(dialog->getOKButton()->isVisible());
        EXPECT_FALSE(dialog->getBottomUpgrade()->isVisible());
        EXPECT_FALSE(dialog->getUpgradeButton()->isVisible());
        // Calls the handler directly although the button is hidden, so the handler itself must
        // refuse when there is no next level.
        dialog->onClickUpgradeButton(nullptr);
        EXPECT_TRUE(posted.empty()) << "no next level";
        dialog->onClickOKButton(nullptr);
        step(0.0f);
    }
    EXPECT_TRUE(qvtest::openDialogs().empty());
}

TEST_F(InfoBuildingTest, TheOpenNoticeEndsUpdateUIAndTheShopClosesTheDialog) {
    std::vector<std::string> seen;
    // Created by hand instead of through open, because the callback below needs the dialog pointer
    // and must be registered before the first updateUI.
    QvDCInfoBuilding* dialog = QvUIManager::createDialog<QvDCInfoBuilding>(QvDCInfoBuilding::kLayoutFile, "");
    ASSERT_NE(nullptr, dialog);
    step(0.0f);
    eng::NotificationCenter::get()->addObserver(&observer, qvbase::kOnOpenInfoBuildingDlg, [&](eng::Object*) {
        // Reads the widgets at the moment of the notice. "Level 1 1 2 000" is the level text, 1
        // for a panel being present, and the first bar's value, so the notice must come after all
        // three are filled.
        seen.push_back(dialog->getCurText()->getString() + " " + std::to_string(panel(dialog) != nullptr) + " " +
                       dialog->getIconBar(0)->getCurText()->getString());
    });
    // No building in the sample base has bid 99.
    dialog->setBID(99);
    dialog->updateUI();
    EXPECT_TRUE(seen.empty()) << "no building, no notice";
    dialog->setBID(3);
    dialog->updateUI();
    // Exactly one entry: the successful update announces itself once.
    EXPECT_EQ(std::vector<std::string>{"Level 1 1 2 000"}, seen);
    eng::NotificationCenter::get()->postNotification(qvbase::kOnDCShopOpend);
    step(0.0f);
    EXPECT_TRUE(qvtest::openDialogs().empty());
    // The shop notice closes the dialog without any upgrade being posted.
    EXPECT_EQ(std::vector<std::string>{"closed"}, posted);
}

}  // namespace

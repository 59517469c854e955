// The spell-brewing dialog: the factory's fill, its finish-now price in a
// sale, and the taps it posts.

#include "base/training/QvDCSpellCreate.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/testing/QvInfoTestSupport.h"
#include "base/training/QvUISpellCreateSlot.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Also the queue's enqueue time in open(), and it falls inside the sale's window of 1690000000 to
// 1710000000, so the sale counts as running.
constexpr uint32_t kStart = 1700000000;  // the info tests' server time
constexpr int kFactory = 57;

// Writes one queue record with five type and count pairs, of which just the first is filled. Its
// literal bid 57 has to match kFactory, or the queue would belong to another building.
std::string queueJSON(int type, int count, uint32_t enqueTime) {
    return "{\"bid\":57,\"btype\":100,\"enque_time\":" + std::to_string(enqueTime) +
           ",\"ttype1\":" + std::to_string(type) + ",\"cnt1\":" + std::to_string(count) +
           ",\"ttype2\":0,\"cnt2\":0,\"ttype3\":0,\"cnt3\":0,\"ttype4\":0,\"cnt4\":0,\"ttype5\":0,\"cnt5\":0}";
}

// Each test calls open() to load tables, place a level 1 factory, set the owned and queued spells
// and create the dialog. Taps are then made by calling the dialog's handlers directly, and the
// names they post are collected in `posted`.
class SpellCreateTest : public qvtest::InfoTest {
protected:
    // Spell 51 brews in `seconds`; the factory holds five. Gems: a minute 1,
    // an hour 20.
    void open(int queued, int owned, int seconds, const std::string& events = "[]") {
        loadTables({qvtest::tableElement("spell", R"([{"ttype":51,"tlevel":1,"train_mana":100,"train_time_sec_":)" +
                                                      std::to_string(seconds) +
                                                      R"(,"spelllab_blevel":1},)"
                                                      R"({"ttype":52,"tlevel":1,"train_mana":100,"train_time_sec_":60,)"
                                                      R"("spelllab_blevel":2}])"),
                    qvtest::tableElement("spell_res", R"([{"ttype":51,"tlevel":1,"sid_name":"Name_Heal"},)"
                                                      R"({"ttype":52,"tlevel":1,"sid_name":"Name_Rage"}])"),
                    qvtest::tableElement("building", R"([{"btype":100,"blevel":1,"hp":300,"size_t_x":3,)"
                                                     R"("size_t_y":3,"store_spell":5}])"),
                    qvtest::tableElement("global", R"([{"type":0,"gem_cost_1m":1,"gem_cost_1h":20,)"
                                                   R"("gem_cost_1d":260,"gem_cost_1w":1000}])"),
                    qvtest::tableElement("string", R"([{"sid":"Dialog_Title_SpellLab","en":"Spells {cur}/{max}"},)"
                                                   R"({"sid":"Warn_SpellLab_Lv","en":"Factory {lv}"}])"),
                    qvtest::tableElement("event", events)});
        // Buildings, army, user and queue are all in place before the dialog is created, because
        // it looks the factory up by itself when it enters the screen.
        setBuildings({qvtest::buildingJSON(kFactory, 100, 1, 8, 2)});
        setArmy(R"([{"ttype":51,"tlevel":1,"cnt":)" + std::to_string(owned) + "}]");
        setUser(R"({"gold":1000,"mana":1000,"gem":100})");
        gameData()->updateTrainingInfoFromJSON(qvtest::parseJSON("[" + queueJSON(51, queued, kStart) + "]"));
        dialog = QvUIManager::createDialog<QvDCSpellCreate>(QvDCSpellCreate::kLayoutFile, "Button_Spell");
        ASSERT_NE(nullptr, dialog);
        step(0.0f);
        for (const char* name : {"onClickSpellTrain", "onClickSpellFinishNow"}) {
            eng::NotificationCenter::get()->addObserver(&listener, name,
                                                        [this, name](eng::Object*) { posted.push_back(name); });
        }
    }
    void TearDown() override {
        // The observers point at `listener` and their lambdas capture the fixture, so they are
        // removed before either is destroyed.
        eng::NotificationCenter::get()->removeAllObservers(&listener);
        qvtest::InfoTest::TearDown();
    }
    int tappedPrice() const {
        // The button's user data holds the price as a plain integer cast to a pointer; it is never
        // dereferenced.
        return static_cast<int>(reinterpret_cast<intptr_t>(dialog->getFinishNowButton()->getUserData()));
    }

    QvDCSpellCreate* dialog = nullptr;
    eng::Object listener;
    std::vector<std::string> posted;
};

TEST_F(SpellCreateTest, AFullFactoryLocksBrewing) {
    // Three queued and two owned make 5, the factory's store_spell, so there is no room for a
    // sixth.
    open(3, 2, 60);
    EXPECT_EQ(kFactory, dialog->getBID());
    ASSERT_NE(nullptr, dialog->getCreateSlot(0));
    EXPECT_FALSE(dialog->getCreateSlot(0)->isEnabled());
    EXPECT_TRUE(dialog->getBottomFull()->isVisible());
    EXPECT_FALSE(dialog->getBottomNormal()->isVisible());
    EXPECT_EQ("Spells 5/5", dialog->getDialog()->getTitleLabel()->getString());
    // Spell 52 asks for factory level 2 while the factory is level 1, and the warning names the
    // level that is needed.
    EXPECT_EQ("Factory 2", dialog->getCreateSlot(1)->getWarningLabel()->getString());
    EXPECT_FALSE(dialog->getCreateSlot(2)->isVisible()) << "no third spell row";
}

TEST_F(SpellCreateTest, RoomLeftLetsATapThrough) {
    // One queued and one owned leave room for three more, so what locks slot 1 here is the
    // factory's level and not its fill.
    open(1, 1, 60);
    EXPECT_TRUE(dialog->getCreateSlot(0)->isEnabled());
    EXPECT_FALSE(dialog->getCreateSlot(1)->isEnabled()) << "the factory is too low for it";
    dialog->_onClickSpellTrain(dialog->getCreateSlot(0));
    EXPECT_EQ(std::vector<std::string>{"onClickSpellTrain"}, posted);
}

// The factor 0.5 is truncated, then raised to 1 if it falls below: a raw price of 7 becomes 3, and
// a raw price of 1 becomes 0 and then 1.
TEST_F(SpellCreateTest, HalfPriceSaleTruncatesToAtLeastOne) {
    const std::string sale = R"([{"event_id":1,"event_type":13,"platform_billing":"","show_begin_":1690000000,)"
                             R"("event_begin_":1690000000,"event_end_":1710000000,"sale_gem":0.5}])";
    // Raw prices: a queue of 10 x 18000 s and one of 30 s.
    const struct { int seconds, count; } cases[] = {{18000, 10}, {30, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        open(c.count, 0, c.seconds, sale);
        dialog->update(0.0f);
        const int raw = QvTableUtil::getGemFromSec(c.seconds * c.count);
        const int expected = static_cast<int>(static_cast<float>(raw) * 0.5f) < 1 ? 1 : raw / 2;
        EXPECT_EQ(expected, tappedPrice());
        EXPECT_EQ(std::to_string(expected), dialog->getFinishNowGemLabel()->getString());
        // The loop opens a second dialog, so the first one is closed and stepped away before the
        // next pass.
        dialog->closeDialog();
        step(0.0f);
    }
}

TEST_F(SpellCreateTest, FinishNowPostsAndCloses) {
    open(1, 0, 60);
    dialog->update(0.0f);
    // The handler closes the dialog; the extra reference keeps the pointer valid until the checks
    // are done.
    dialog->retain();
    dialog->_onClickFinishNow(dialog->getFinishNowButton());
    EXPECT_EQ(std::vector<std::string>{"onClickSpellFinishNow"}, posted);
    EXPECT_TRUE(openContents<QvDCSpellCreate>().empty());
    dialog->release();
}

}  // namespace

/*
 * Exercises the combat HUD through its loaded layout: the tests set state on the shared game data
 * and combat system, post the notification that goes with the change, and read back slots, labels,
 * visibility and notices. The expected figures come from the small tables loaded in SetUp: 30 s of
 * scouting, 180 s of battle, shield lines at 50 and 90 percent. Because the state outlives a
 * single test, TearDown ends a running combat and resets the HQ and the tutorial step. The HUD
 * hangs under the UI node, where its banners appear as siblings.
 */
#include "scenes/combat/QvHUDCombat.h"

#include "base/training/QvUITroopSlot.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "scenes/combat/QvUICombat_CrownAni.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvWorldNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Mode = QvFindEnemyInfo::eFindEnemyMode;

class QvHUDCombatTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        loadTables(
            {qvtest::tableElement(
                 "global", R"([{"type":0,"time_battle_ready":30,"time_battle":180,"shield_small_percentage":50,)"
                           R"("shield_small_time":43200,"shield_large_percentage":90,"shield_large_time":57600}])"),
             qvtest::tableElement("string", R"([{"sid":"MSG_W_Battle_Shield","en":"Shield {hh} h"},)"
                                            R"({"sid":"Battle_Damage","en":"{num} %"},)"
                                            R"({"sid":"Battle_Win_1","en":"One star"},)"
                                            R"({"sid":"Battle_Win_3","en":"Three stars"},)"
                                            R"({"sid":"Battle_Loot","en":"Loot"},)"
                                            R"({"sid":"Battle_Loot_Disabled","en":"No loot"}])")});
        setServerNow(1000000);
        // open() adds the HUD to this node and banners() searches it, so it has to exist before a
        // test begins; one that is already attached is kept.
        if (QvUIManager::getUINode() == nullptr) {
            QvUIManager::attachUINode(scene);
        }
        // Collects notice texts in the order they are posted, so a test can check order as well as
        // wording. The observer is registered under the address of sink, which is also the key for
        // its removal.
        eng::NotificationCenter::get()->addObserver(
            &sink, QvUINotifications::kOnStringSystemMessage, [this](eng::Object* payload) {
                if (auto* m = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
                    notices.push_back(m->gettext());
                }
            });
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed. The combat is ended before its HQ is cleared, and the base class comes last.
        eng::NotificationCenter::get()->removeAllObservers(&sink);
        if (QvCombatSystem* system = combat(); system->getInCombat()) {
            system->onCombatEnd();
        }
        hq()->clear();
        // The tutorial step is shared state; the 2 that one test sets must not reach the next.
        gameData()->setTutorialStep(-1);
        DialogTest::TearDown();
    }
    static QvCombatSystem* combat() { return QvVelkLogic::getInstance()->getCombatSystem(); }
    static QvCombatHQ* hq() { return combat()->getCombatHQ(); }
    void setArmy(const char* army, const char* allied = "[]") {
        rapidjson::Document troops;
        troops.Parse(army);
        // A failed ASSERT here leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(gameData()->updateArmyInfoFromJSON(troops, false));
        rapidjson::Document clan;
        clan.Parse(allied);
        gameData()->updateAlliedArmyInfoFromJSON(clan);
    }
    // The order counts: the find-enemy info is cleared before the mode is set, so the clearing
    // cannot undo it, and the mode is in place before the layout loads. Returns null when the
    // layout does not load, so callers assert on the result.
    QvHUDCombat* open(Mode mode) {
        gameData()->clearFindEnemyInfo();
        gameData()->setFindEnemyMode(mode);
        QvHUDCombat* hud = QvUILoader::load<QvHUDCombat>(QvHUDCombat::kLayoutFile);
        if (hud != nullptr) {
            QvUIManager::getUINode()->addChild(hud);
        }
        return hud;
    }
    static std::string text(QvHUDCombat* hud, const char* name) {
        eng::Node* node = hud->getMember(name);
        if (auto* bitmap = dynamic_cast<eng::LabelBMFont*>(node)) return bitmap->getString();
        if (auto* ttf = dynamic_cast<eng::LabelTTF*>(node)) return ttf->getString();
        return "<none>";
    }
    // A missing member counts as not shown, so a false result does not prove that the layout has
    // the member.
    static bool shown(QvHUDCombat* hud, const char* name) {
        eng::Node* node = hud->getMember(name);
        return node != nullptr && node->isVisible();
    }
    // Expected times go through the same formatter as the game's time strings, so the tests pin
    // the seconds and not the wording.
    static std::string clock(uint32_t seconds) { return QvTimeUtil::getDHMSTimeString(seconds); }
    static void post(const char* name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    // Sets the rate in tenths: destroyed(4) is 4 of 10 objectives, 40 percent. The notification
    // carries no payload, so both counts must be written before it is posted.
    static void destroyed(int of10) {
        hq()->setNumBuildingCombatObjective(10);
        hq()->setNumAccomplishCombatObjective(static_cast<int16_t>(of10));
        post(qvworld::kOnChangeCombatDestroyRate);
    }
    // Searches by type and not by tag, so a second banner left standing would be counted too.
    static std::vector<eng::Node*> banners() {
        std::vector<eng::Node*> found;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            if (dynamic_cast<QvUICombat_CrownAni*>(child) != nullptr) {
                found.push_back(child);
            }
        }
        return found;
    }

    eng::Object sink;
    std::vector<std::string> notices;
};

TEST_F(QvHUDCombatTest, TheSlotBarListsTroopsSpellsAndClanAndChoosesTheFirst) {
    // The army is given out of order and with a type of count 0. The bar is expected to drop type
    // 1, sort the rest as 2, 4, 51 and put the clan slot last, with slots 118 apart: 0, 118, 236,
    // 354.
    setArmy(R"([{"ttype":4,"tlevel":2,"cnt":2},{"ttype":1,"tlevel":1,"cnt":0},{"ttype":51,"tlevel":1,"cnt":1},)"
            R"({"ttype":2,"tlevel":3,"cnt":5}])",
            R"([{"ttype":3,"tlevel":1,"cnt":4}])");
    QvHUDCombat* hud = open(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    ASSERT_NE(nullptr, hud);
    std::vector<std::string> bar;
    for (QvUITroopSlot* slot : hud->getSlots()) {
        // A slot becomes a string such as "2x5 at 0 chosen": type, count, x position, selection.
        // The clan slot has "clan" in place of type and count.
        bar.push_back(
            (slot->getAllied() ? std::string("clan")
                               : std::to_string(slot->getTroopType()) + "x" + std::to_string(slot->getCount())) +
            " at " + std::to_string(static_cast<int>(slot->getPositionX())) + (slot->isSelected() ? " chosen" : ""));
    }
    EXPECT_EQ((std::vector<std::string>{"2x5 at 0 chosen", "4x2 at 118", "51x1 at 236", "clan at 354"}), bar);
    EXPECT_EQ(0, gameData()->getSelectTroopMode());
    EXPECT_EQ(2, gameData()->getSelectTroopType());

    // Index 3 is the clan slot; picking it turns the select mode from 0 (own troop) to 1 and takes
    // the selection off slot 0.
    hud->onSelectTroop(hud->getSlots()[3]);
    EXPECT_EQ(1, gameData()->getSelectTroopMode());
    EXPECT_TRUE(hud->getSlots()[3]->isSelected());
    EXPECT_FALSE(hud->getSlots()[0]->isSelected());

    // Type 4 drained, the clan army down: both disabled, the rest as they were.
    hq()->useArmy(4);
    hq()->useArmy(4);
    hq()->setDeployAllied(true);
    // The message names type 4 alone, yet the clan slot is expected to be disabled after it as
    // well.
    auto* deploy = new MSG_onDeployArmy();
    deploy->autorelease();
    deploy->setttype(4);
    post(qvworld::kOnDeployArmy, deploy);
    EXPECT_EQ(0, hud->getSlots()[1]->getCount());
    EXPECT_FALSE(hud->getSlots()[1]->isEnabled());
    EXPECT_FALSE(hud->getSlots()[3]->isEnabled());
    EXPECT_EQ(5, hud->getSlots()[0]->getCount());
    EXPECT_TRUE(hud->getSlots()[0]->isEnabled());
}

TEST_F(QvHUDCombatTest, WithoutAnyArmyTheBarIsEmptyAndTroopTypeOneStaysChosen) {
    setArmy("[]");
    // Starts from a selection other than the expected mode 0 and type 1, so the checks below
    // cannot pass on a leftover value.
    gameData()->setSelectTroop(1, 7);
    QvHUDCombat* hud = open(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    ASSERT_NE(nullptr, hud);
    EXPECT_TRUE(hud->getSlots().empty());
    EXPECT_EQ(0, gameData()->getSelectTroopMode());
    EXPECT_EQ(1, gameData()->getSelectTroopType());
}

TEST_F(QvHUDCombatTest, AJumpAcrossBothShieldLinesPostsTheLargeThenTheSmallNoticeInModesOneAndTwo) {
    struct Case {
        Mode mode;
        std::vector<std::string> notices;
    };
    // The hours follow from the global table: 57600 s are 16 h for the large shield, 43200 s are
    // 12 h for the small one. Going from 40 to 100 percent passes 90 and 50 in one step, and the
    // large notice is expected first.
    const Case cases[] = {
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, {"Shield 16 h", "Shield 12 h"}},
        {QvFindEnemyInfo::eFindEnemyMode_Revenge, {"Shield 16 h", "Shield 12 h"}},
        {QvFindEnemyInfo::eFindEnemyMode_QuillCombat, {}},
        {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        QvHUDCombat* hud = open(c.mode);
        ASSERT_NE(nullptr, hud);
        destroyed(4);
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ("40 %", text(hud, "textDestroyRate"));
        destroyed(10);
        EXPECT_EQ("100 %", text(hud, "textDestroyRate"));
        // The same rate is posted again to show that a line already crossed gives no second
        // notice.
        destroyed(10);
        EXPECT_EQ(c.notices, notices);
        notices.clear();
        // A HUD left under the UI node could answer the next round's posts along with the new one.
        hud->removeFromParentAndCleanup(true);
    }
}

TEST_F(QvHUDCombatTest, ABaseWithoutObjectivesIsNoneDestroyed) {
    hq()->setNumBuildingCombatObjective(0);
    // Three accomplished of zero objectives would mean dividing by zero; the rate has to come out
    // as 0.
    hq()->setNumAccomplishCombatObjective(3);
    EXPECT_EQ(0.0f, QvHUDCombat::destroyRate());
}

TEST_F(QvHUDCombatTest, ANewStarsBannerReplacesTheEarlierOneAndGoesAfterThreeSeconds) {
    QvHUDCombat* hud = open(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    ASSERT_NE(nullptr, hud);
    for (int grade : {1, 3}) {
        auto* stars = new MSG_onChange_CombatAccomplish();
        stars->autorelease();
        stars->setgrade(grade);
        post(qvworld::kOnChangeCombatAccomplish, stars);
        step(1.0f);
    }
    // The second banner came up 1 s after the first, and another second has passed. The first
    // would be 2 s old, still within its 3 s, so a count of one shows that it was replaced and did
    // not just expire.
    const std::vector<eng::Node*> up = banners();
    ASSERT_EQ(1u, up.size());
    EXPECT_EQ(QvUICombat_CrownAni::kTag, up[0]->getTag());
    EXPECT_EQ("Three stars", static_cast<QvUICombat_CrownAni*>(up[0])->getMessageLabel()->getString());
    EXPECT_EQ((std::vector<bool>{true, true, true}),
              (std::vector<bool>{shown(hud, "kCrown1"), shown(hud, "kCrown2"), shown(hud, "kCrown3")}));
    step(1.8f);  // the newer banner 2.8 s up
    EXPECT_EQ(1u, banners().size());
    // Brings the newer banner to 3.1 s, past its 3 s; 2.8 s was still too early.
    step(0.3f);
    EXPECT_TRUE(banners().empty());
}

TEST_F(QvHUDCombatTest, TheCountdownLosesTheBackgroundSecondsAndNeverGoesBelowZero) {
    QvHUDCombat* hud = open(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    ASSERT_NE(nullptr, hud);
    EXPECT_EQ(clock(30), text(hud, "textTime"));
    // 30 s of scouting less 12 s leaves 18.
    advanceSeconds(12.0);
    step(0.5f);
    EXPECT_EQ(clock(18), text(hud, "textTime"));

    combat()->onCombatStart();
    // The combat system is started first and the HUD is told afterwards; it then changes from the
    // scouting time to the full 180 s.
    post(qvworld::kOnStartCombat);
    EXPECT_FALSE(shown(hud, "btnNextMatch"));
    EXPECT_EQ(clock(180), text(hud, "textTime"));
    for (int i = 0; i < 100; ++i) {
        combat()->updateOnTick(0.1f);  // 10 s fought
    }
    // 10 s fought and 50 s in the background leave 180 - 60 = 120. The further 500 s bring the
    // total to 560, far past 180, and the clock must stop at 0.
    combat()->addElapsedBackgroundTime(50);
    step(0.5f);
    EXPECT_EQ(clock(120), text(hud, "textTime"));
    combat()->addElapsedBackgroundTime(500);
    step(0.5f);
    EXPECT_EQ(clock(0), text(hud, "textTime"));
}

TEST_F(QvHUDCombatTest, InTheTutorialNoScoutingCountdownShowsAndTheEndOfTheLogicsCombatShowsZero) {
    // Set before the HUD is opened, because the scouting clock must already be hidden when the
    // layout comes up.
    gameData()->setTutorialStep(2);
    QvHUDCombat* hud = open(QvFindEnemyInfo::eFindEnemyMode_Tutorial2);
    ASSERT_NE(nullptr, hud);
    EXPECT_FALSE(shown(hud, "textTime"));
    EXPECT_FALSE(shown(hud, "kClockIcon"));
    combat()->onCombatStart();
    post(qvworld::kOnStartCombat);
    EXPECT_TRUE(shown(hud, "textTime"));
    EXPECT_EQ(clock(180), text(hud, "textTime"));
    // The battle is ended with nearly its whole 180 s left, so the zero below comes from the end
    // of the combat and not from the clock running down.
    combat()->onCombatEnd();
    post(qvworld::kOnEndTimeCombat);
    step(0.5f);
    EXPECT_EQ(clock(0), text(hud, "textTime"));
    auto* exit = dynamic_cast<QvButton*>(hud->getMember("btnExit"));
    ASSERT_NE(nullptr, exit);
    EXPECT_FALSE(exit->isEnabled());
}

TEST_F(QvHUDCombatTest, EachModeHasItsLook) {
    struct Case {
        Mode mode;
        bool nextMatch, ownResources, noLoot, crowns, panel, exit;
        const char* title;
    };
    // The quill mode is the one without loot: own resources and crowns are hidden, the block layer
    // shows and the title changes. The next-match button belongs to FindMatch alone, and the two
    // tutorial modes have neither panel nor exit button.
    const Case cases[] = {
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, true, true, false, true, true, true, "Loot"},
        {QvFindEnemyInfo::eFindEnemyMode_Revenge, false, true, false, true, true, true, "Loot"},
        {QvFindEnemyInfo::eFindEnemyMode_QuillCombat, false, false, true, false, true, true, "No loot"},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial2, false, true, false, true, false, false, ""},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial5, false, true, false, true, false, false, ""},
        {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, false, true, false, false, true, true, "Loot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        QvHUDCombat* hud = open(c.mode);
        ASSERT_NE(nullptr, hud);
        EXPECT_EQ(c.nextMatch, shown(hud, "btnNextMatch"));
        EXPECT_EQ(c.ownResources, shown(hud, "kEgoResourceLayer"));
        EXPECT_EQ(c.noLoot, shown(hud, "kBlockRobLayer"));
        EXPECT_EQ(c.crowns, shown(hud, "kCrownLayer"));
        EXPECT_EQ(c.panel, shown(hud, "kTLLayer"));
        EXPECT_EQ(c.exit, shown(hud, "btnExit"));
        EXPECT_EQ(c.title, text(hud, "textResourceTitle"));
        // The cast is unchecked, so the layout must have textTargetGold as a bitmap label. Its red
        // channel tells greyed loot (100) from normal (255).
        const eng::Color3B loot = static_cast<eng::LabelBMFont*>(hud->getMember("textTargetGold"))->getColor();
        EXPECT_EQ(c.mode == QvFindEnemyInfo::eFindEnemyMode_QuillCombat ? 100 : 255, loot.r);
        hud->removeFromParentAndCleanup(true);
    }
}

}  // namespace

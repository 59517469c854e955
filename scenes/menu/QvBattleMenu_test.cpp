// The battle menu's dialogs: the combat dialog's log pages and search checks,
// the record row's look by record, and the campaign's pages and stage taps.

#include "base/training/QvUITroopSlot.h"
#include "core/text/QvTimeUtil.h"
#include "scenes/menu/QvCombatMessages.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "scenes/menu/QvUICombatRecordSlot.h"
#include "scenes/testing/QvBattleMenuTestSupport.h"
#include "social/friends/QvDCUserPopup.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/loading/QvUILoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qvtest::BattleMenuTest;
using qvtest::record;

// ---- combat dialog

class QvDCCombatTest : public BattleMenuTest {
protected:
    // Steps one frame after creating the dialog, so the tests see the list as it stands after its
    // first update.
    QvDCCombat* open() {
        auto* dialog = QvUIManager::createDialog<QvDCCombat>(QvDCCombat::kLayoutFile, "");
        step(0.016f);
        return dialog;
    }
    // Gives the cids in child order, which the tests compare with the expected order; children of
    // the container that are not record rows are skipped.
    static std::vector<int> shownCIDs(QvDCCombat* dialog) {
        std::vector<int> cids;
        for (eng::Node* child : dialog->getList()->getContainer()->getChildren()) {
            if (auto* row = dynamic_cast<QvUICombatRecordSlot*>(child)) {
                cids.push_back(row->getCID());
            }
        }
        return cids;
    }
};

// getMaxPage() is the index of the last page, not the number of pages: 12 defences at five a page
// fill pages 0, 1 and 2. Record 20 has the player as attacker, so it must not appear among the
// defences although its cid is the highest.
TEST_F(QvDCCombatTest, TwelveDefencesMakeThreePagesNewestFirstStackedTopDown) {
    std::vector<std::string> records;
    for (int cid = 1; cid <= 12; ++cid) {
        records.push_back(record(cid, 9, kEgo, 1));
    }
    records.push_back(record(20, kEgo, 9, 1));
    setHistory(records);
    QvDCCombat* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(2, dialog->getNavigationBar()->getMaxPage());
    EXPECT_EQ((std::vector<int>{12, 11, 10, 9, 8}), shownCIDs(dialog));
    // Starts above any row, so that the first comparison passes; from then on each child must lie
    // strictly below the one before it, which ties the child order to the order on screen.
    float above = 1e9f;
    for (eng::Node* row : dialog->getList()->getContainer()->getChildren()) {
        EXPECT_LT(row->getPosition().y, above);
        above = row->getPosition().y;
    }
    EXPECT_FLOAT_EQ(0.0f, above);  // five rows of 80 fill the 400 high view

    // The rows are read without a step in between, so the page change has to rebuild the list at
    // once. Page 2 holds what is left after two full pages: cids 2 and 1.
    dialog->getNavigationBar()->_onLast(nullptr);
    EXPECT_EQ((std::vector<int>{2, 1}), shownCIDs(dialog));

    // The other tab holds the player's attacks. Its single record makes page 0 the last page, so
    // the navigation bar has to be recounted for the new tab as well.
    dialog->setCurTab(1);
    step(0.016f);
    EXPECT_EQ(0, dialog->getNavigationBar()->getMaxPage());
    EXPECT_EQ((std::vector<int>{20}), shownCIDs(dialog));
}

TEST_F(QvDCCombatTest, WithoutRecordsTheListIsEmptyOnPageZero) {
    QvDCCombat* dialog = open();
    ASSERT_NE(nullptr, dialog);
    // An empty list still counts as one page, so the last index is 0 and never -1.
    EXPECT_EQ(0, dialog->getNavigationBar()->getMaxPage());
    EXPECT_TRUE(shownCIDs(dialog).empty());
}

// The cost of a search is 300 in each case. Gold equal to it is enough, and 299 gives the cost
// message and no search. A missing army gives its own message, while a running shield gives no
// message but a dialog to confirm, and the search is not posted until that is answered.
TEST_F(QvDCCombatTest, TheSearchChecksCostArmyAndShieldInThatOrder) {
    struct Case {
        const char* name;
        std::string user;
        bool army;
        // Whether the cost label is white. It depends on the gold alone, so the case without an
        // army still expects white.
        bool white;
        std::vector<std::string> messages;
        bool asked;
        bool searched;
    };
    const uint32_t now = 1800000000;
    // The shield is stored as the time at which it ends: 600 seconds ahead of the server clock it
    // still runs, one second behind it is spent and the search goes out at once.
    const std::string running = std::to_string(now + 600);
    const std::string spent = std::to_string(now - 1);
    const Case cases[] = {
        {"gold equal to the cost", R"({"gold": 300})", true, true, {}, false, true},
        {"one gold short", R"({"gold": 299})", true, false, {"MSG_R_NoCostMatch"}, false, false},
        {"no army", R"({"gold": 300})", false, true, {"MSG_R_NoTroop"}, false, false},
        {"shield running", R"({"gold": 300, "shield": )" + running + "}", true, true, {}, true, false},
        {"shield spent", R"({"gold": 300, "shield": )" + spent + "}", true, true, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPlayer(c.user, c.army);
        setServerNow(now);
        // Both recorders are made anew for each case, so that a post or message of one case can't
        // be counted in the next.
        qvtest::NotificationRecorder searches({QvSceneNotifications::kOnClick_FindMatch});
        qvtest::SystemMessages messages;
        QvDCCombat* dialog = open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(300, dialog->getMatchCost());
        EXPECT_EQ("300", dialog->getCostLabel()->getString());
        const eng::Color3B color = dialog->getCostLabel()->getColor();
        // The three channels are compared as one vector, so a failure prints the whole colour. Too
        // little gold turns the label to 255, 65, 65.
        EXPECT_EQ((std::vector<int>{255, c.white ? 255 : 65, c.white ? 255 : 65}),
                  (std::vector<int>{color.r, color.g, color.b}));
        dialog->_onFindEnemyClicked(nullptr);
        step(0.016f);
        EXPECT_EQ(c.messages, messages.ids);
        EXPECT_EQ(c.asked, openTextDialogs() == 1);
        EXPECT_EQ(c.searched ? 1u : 0u, searches.posted.size());
        // The dialogs left open would otherwise be counted by openTextDialogs() in the next case.
        closeAllDialogs();
    }
}

TEST_F(QvDCCombatTest, ShowsCrownsAndCampaignProgressAndLocksTheSearchInTheTutorial) {
    resetPlayer(R"({"gold": 300, "crown": 1234})", true);
    setCampaign(20, 3);
    // Set before the dialog is opened, because the button's state is checked right after opening.
    QvSharedInstanceManager::sharedInstance()->tutorialController->setInTutorial(true);
    QvDCCombat* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("1234", dialog->getCrownLabel()->getString());
    // Stages cleared come first and the total second, the reverse of setCampaign()'s arguments.
    EXPECT_EQ("3/20", dialog->getClearNumLabel()->getString());
    EXPECT_FALSE(dialog->getFindEnemyButton()->isEnabled());
    for (eng::LabelBMFont* label : {dialog->getCostLabel(), dialog->getCrownLabel(), dialog->getClearNumLabel()}) {
        EXPECT_EQ(-8, label->getXAdvanceOffset());
    }
}

// ---- record row

class QvUICombatRecordSlotTest : public BattleMenuTest {
protected:
    // Builds a row from JSON, or returns null when the layout doesn't load, so callers assert on
    // the result. The slot is handed a pointer to the fixture's _record, and each call overwrites
    // that one object: finish with an earlier slot before asking for another.
    QvUICombatRecordSlot* row(const std::string& json) {
        rapidjson::Document document = qvtest::parseJSON(json);
        // Starts from a fresh record, so that a field absent from the JSON can't keep the value of
        // the previous case.
        _record = QvCombatHistoryInfo::stCombatRecord();
        EXPECT_TRUE(_record.loadFromJSON(document));
        auto* slot = QvUILoader::load<QvUICombatRecordSlot>(QvUICombatRecordSlot::kLayoutFile);
        if (slot != nullptr) {
            scene->addChild(slot);
            slot->updateRecord(&_record);
        }
        return slot;
    }
    // Labels of either font type are read the same way. "(unbound)" stands for a missing member or
    // one that is no label, so an expected "" really means a label that exists and is empty.
    static std::string text(QvUICombatRecordSlot* slot, const char* name) {
        eng::Node* node = slot->getMember(name);
        if (auto* bitmap = dynamic_cast<eng::LabelBMFont*>(node)) return bitmap->getString();
        if (auto* ttf = dynamic_cast<eng::LabelTTF*>(node)) return ttf->getString();
        return "(unbound)";
    }
    // An unbound name reads as hidden too, so a check for hidden doesn't prove that the node
    // exists; the binding test below does that for the names of getMemberNames().
    static bool shown(QvUICombatRecordSlot* slot, const char* name) {
        eng::Node* node = slot->getMember(name);
        return node != nullptr && node->isVisible();
    }
    // Only the exact tint 255, 65, 65 counts as red; any other colour, or a member without a
    // colour, gives false.
    static bool red(QvUICombatRecordSlot* slot, const char* name) {
        auto* node = dynamic_cast<eng::RGBAProtocol*>(slot->getMember(name));
        return node != nullptr && node->getColor().g == 65 && node->getColor().r == 255 && node->getColor().b == 65;
    }

private:
    // A member and not a local of row(), because the slot gets its address and the tests go on
    // using the slot after row() returns.
    QvCombatHistoryInfo::stCombatRecord _record;
};

TEST_F(QvUICombatRecordSlotTest, EveryMemberOfTheLayoutIsBound) {
    QvUICombatRecordSlot* slot = row(record(1, kEgo, 9, 1));
    ASSERT_NE(nullptr, slot);
    const std::vector<std::string> names = QvUICombatRecordSlot::getMemberNames();
    // The count is fixed on purpose: adding or dropping a bound member has to be followed here.
    EXPECT_EQ(29u, names.size());
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "textTime"));
    for (const std::string& name : names) {
        EXPECT_NE(nullptr, slot->getMember(name)) << name;
    }
    // These names must stand for bitmap font labels, as the static_cast below doesn't check;
    // text() is the helper to use where the label type is open.
    for (const char* name : {"textCrown", "textWin", "textLose", "textTime", "textDiffCrown", "textGold", "textMana"}) {
        EXPECT_EQ(-8, static_cast<eng::LabelBMFont*>(slot->getMember(name))->getXAdvanceOffset()) << name;
    }
}

// Stars are always the attacker's, so the same number means opposite things on the two sides: 0
// stars is a lost attack but a won defence. -1 marks a battle broken off, which counts as not won
// for the attacker and as won for the defender, with "Cut" in both labels.
TEST_F(QvUICombatRecordSlotTest, EachKindOfRecordShowsItsOutcomeLootAndButtons) {
    struct Case {
        const char* name;
        bool attack;
        int stars;
        std::string extra;
        bool won;
        const char* winText;
        const char* loseText;
        // Crown icons expected to be lit: the stars of the record, with -1 shown as none.
        int crowns;
        // The sign follows the side and not the outcome: an attacker gains the 120 and a defender
        // loses it, even in the defence won with 0 stars.
        const char* gold;
        // The record holds the defender's change, so an attacker sees it negated: -12 becomes
        // "+12" and 5 becomes "-5". A defender sees it as it stands, and both 0 and a missing
        // value read "+0".
        const char* diff;  // "(hidden)" for a friend battle
        // Red goes with a loss of crowns only; "+0" keeps its normal colour.
        bool diffRed;
        // Offered on a defence not yet avenged, whether it was won or lost; an attack never offers
        // it here.
        bool revenge;
        // Needs more than the replay flag: the attack recorded with version 10 has the button, the
        // one with version 9 doesn't.
        bool replay;
        // The friend battle's message appears on both sides when the attacker has won, so the lost
        // defence shows it and the won defence doesn't.
        bool victory;
        // Of the two friend battles that carry a reward of 7, only the won attack shows it.
        bool gem;
    };
    const Case cases[] = {
        {"attack won, 3 stars", true, 3, R"("crown_diff_defender": -12, "replay": 1, "replay_ver": 10)", true, "AW", "",
         3, "+120", "+12", false, false, true, false, false},
        {"attack lost, replay of version 9", true, 0, R"("crown_diff_defender": 5, "replay": 1, "replay_ver": 9)",
         false, "", "AL", 0, "+120", "-5", true, false, false, false, false},
        {"attack broken off", true, -1, R"("crown_diff_defender": 0)", false, "Cut", "Cut", 0, "+120", "+0", false,
         false, false, false, false},
        {"defence won with 0 stars", false, 0, R"("crown_diff_defender": 5, "revenge": 0)", true, "DW", "", 0, "-120",
         "+5", false, true, false, false, false},
        {"defence lost, avenged", false, 1, R"("crown_diff_defender": -12, "revenge": 1)", false, "", "DL", 1, "-120",
         "-12", true, false, false, false, false},
        {"defence broken off", false, -1, R"("revenge": 0)", true, "Cut", "Cut", 0, "-120", "+0", false, true, false,
         false, false},
        {"friend attack won", true, 1, R"("mock_combat": 1, "reward_gem": 7, "message": "GG")", true, "AW", "", 1,
         "+120", "(hidden)", false, false, false, true, true},
        {"friend defence won", false, 0, R"("mock_combat": 1, "reward_gem": 7, "message": "GG", "revenge": 1)", true,
         "DW", "", 0, "-120", "(hidden)", false, false, false, false, false},
        {"friend defence lost", false, 2, R"("mock_combat": 1, "message": "GG", "revenge": 1)", false, "", "DL", 2,
         "-120", "(hidden)", false, false, false, true, false},
    };
    // The extra fields below start the battle at 1799999900, exactly 100 seconds earlier, which is
    // the age expected in textTime.
    setServerNow(1800000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string extra = c.extra + R"(, "steal_gold": 120, "steal_mana": 30, "start_time": 1799999900,)" +
                                  R"( "attacker_nick": "A", "defender_nick": "D", "attacker_crown": 70,)" +
                                  R"( "defender_crown": 80)";
        // The player is the attacker in the first form and the defender in the second; user 9 is
        // the opponent in both.
        QvUICombatRecordSlot* slot =
            row(c.attack ? record(5, kEgo, 9, c.stars, extra) : record(5, 9, kEgo, c.stars, extra));
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(c.won, shown(slot, "kWinBG"));
        EXPECT_EQ(c.won, shown(slot, "textWin"));
        EXPECT_EQ(!c.won, shown(slot, "kLoseBG"));
        EXPECT_EQ(c.winText, text(slot, "textWin"));
        EXPECT_EQ(c.loseText, text(slot, "textLose"));
        EXPECT_EQ(c.attack, shown(slot, "kAttackImage"));
        EXPECT_EQ(!c.attack, shown(slot, "kDefenseImage"));
        // Each icon has its own threshold: 2 crowns light the first and second and leave the third
        // dark.
        EXPECT_EQ((std::vector<bool>{c.crowns > 0, c.crowns > 1, c.crowns > 2}),
                  (std::vector<bool>{shown(slot, "kCrown1"), shown(slot, "kCrown2"), shown(slot, "kCrown3")}));
        // Name and crowns are the opponent's: after an attack those of the defender, D with 80,
        // and after a defence those of the attacker, A with 70.
        EXPECT_EQ(c.attack ? "D" : "A", text(slot, "textNick"));
        EXPECT_EQ(c.attack ? "80" : "70", text(slot, "textCrown"));
        EXPECT_EQ(c.gold, text(slot, "textGold"));
        // Mana takes its sign from the same rule as gold, so the first character of the gold text
        // is reused: "-120" leads to "-30".
        EXPECT_EQ(std::string(c.gold).substr(0, 1) + "30", text(slot, "textMana"));
        EXPECT_EQ(!c.attack, red(slot, "textGold"));
        EXPECT_EQ(!c.attack, red(slot, "textMana"));
        // A friend battle costs no crowns, so the difference and its icon give way to another
        // image, and the gold icon is dimmed to an opacity of 100.
        if (std::string(c.diff) == "(hidden)") {
            EXPECT_FALSE(shown(slot, "textDiffCrown"));
            EXPECT_FALSE(shown(slot, "kCrownIcon"));
            EXPECT_TRUE(shown(slot, "kQuillCombatImage"));
            EXPECT_EQ(100, static_cast<eng::Sprite*>(slot->getMember("kGoldIcon"))->getOpacity());
        } else {
            EXPECT_EQ(c.diff, text(slot, "textDiffCrown"));
            EXPECT_EQ(c.diffRed, red(slot, "textDiffCrown"));
            EXPECT_FALSE(shown(slot, "kQuillCombatImage"));
        }
        EXPECT_EQ(c.revenge, shown(slot, "btnRevenge"));
        EXPECT_EQ(c.replay, shown(slot, "btnReplay"));
        EXPECT_EQ(c.victory, shown(slot, "kVictoryMessageLayer"));
        if (c.victory) {
            EXPECT_EQ("GG", text(slot, "textVictoryMsg"));
        }
        EXPECT_EQ(c.gem, shown(slot, "kGemIcon"));
        // The label is read even when the icon is hidden, so a row without a reward must leave the
        // text empty as well.
        EXPECT_EQ(c.gem ? "7" : "", text(slot, "textRewardGem"));
        EXPECT_EQ(QvTimeUtil::getDHMSTimeString(100) + " ago", text(slot, "textTime"));
        // Takes the row out of the scene before the next row() call overwrites the record it was
        // built from.
        slot->removeFromParentAndCleanup(true);
    }
}

// The first record uses up all ten places with its own troops, so the allied icon is dropped. The
// second one leaves room, and the allied icon comes last.
TEST_F(QvUICombatRecordSlotTest, TroopIconsStopAtTenAndTheClanTroopsFollowWhenThereIsRoom) {
    std::string twelve;
    for (int type = 1; type <= 12; ++type) {
        // A comma goes before each entry but the first, which keeps the joined text valid inside
        // the JSON array.
        twelve +=
            std::string(type > 1 ? "," : "") + "{\"ttype\": " + std::to_string(type) + ", \"tlevel\": 2, \"cnt\": 3}";
    }
    QvUICombatRecordSlot* slot =
        row(record(5, kEgo, 9, 1, "\"expend_army\": [" + twelve + "], \"expend_army_allied\": 1"));
    ASSERT_NE(nullptr, slot);
    const auto& icons = slot->getMember("kLoadTroopSlot")->getChildren();
    ASSERT_EQ(10u, icons.size());
    for (eng::Node* icon : icons) {
        EXPECT_FALSE(static_cast<QvUITroopSlot*>(icon)->getAllied());
    }
    // The last icon being type 10 shows that types 11 and 12 are cut from the end and the order of
    // the record is kept.
    EXPECT_EQ(10, static_cast<QvUITroopSlot*>(icons.back())->getTroopType());
    // Icons are 100 wide at a scale of 0.6 and overlap by 10, a step of 50, so the tenth stands at
    // 450.
    EXPECT_FLOAT_EQ(9 * (100 * 0.6f - 10), icons.back()->getPosition().x);

    QvUICombatRecordSlot* few =
        row(record(6, kEgo, 9, 1,
                   R"("expend_army": [{"ttype": 1, "tlevel": 2, "cnt": 3}, {"ttype": 2, "cnt": 0}],)"
                   R"( "expend_army_allied": 1, "attacker_clan_mark": 4)"));
    ASSERT_NE(nullptr, few);
    const auto& mixed = few->getMember("kLoadTroopSlot")->getChildren();
    // Troop 2 has a count of 0 and gets no icon: one icon for troop 1 and one for the clan make
    // two.
    ASSERT_EQ(2u, mixed.size());
    auto* allied = static_cast<QvUITroopSlot*>(mixed.back());
    EXPECT_TRUE(allied->getAllied());
    EXPECT_EQ(4, allied->getClanMark());
    EXPECT_EQ(2, static_cast<QvUITroopSlot*>(mixed.front())->getLevel());
}

TEST_F(QvUICombatRecordSlotTest, TheOpponentsClanShowsAndATapAsksThePopupAboutThem) {
    QvUICombatRecordSlot* slot =
        row(record(5, 9, kEgo, 1, R"("attacker_clan_mark": 4, "attacker_clan_name": "Owls", "attacker_nick": "A")"));
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(1u, slot->getMember("kLoadMark")->getChildren().size());
    EXPECT_EQ("Owls", text(slot, "textClanName"));
    EXPECT_EQ(9, slot->getOpponentUID());

    // A tap on the row asks the popup about the attacker, as an enemy.
    slot->_onClick(slot);
    // The popup sits inside a dialog as its contents, so the open dialogs are searched and the
    // first match is kept.
    QvDCUserPopup* popup = nullptr;
    for (QvDialog* dialog : dialogs()) {
        popup = popup != nullptr ? popup : dynamic_cast<QvDCUserPopup*>(dialog->getDialogContents());
    }
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(9, popup->getUID());
    EXPECT_EQ("A", popup->getName());
    EXPECT_TRUE(popup->getVisitAsEnemy());
    // An opponent with a clan name gets the clan entry in the menu; popupMenuMask() is tested on
    // its own below.
    EXPECT_EQ(QvDCUserPopup::kMenuVisit | QvDCUserPopup::kMenuClanInfo, popup->getMenu());
    EXPECT_EQ("Owls", popup->getClanName());
    int visited = 0;
    bool enemy = false;
    // The observer writes to locals of this test through references, so it has to be removed
    // before they go out of scope. The values are read right after onVisit(), without a step.
    eng::NotificationCenter::get()->addObserver(slot, QvSceneNotifications::kOnClickVisit, [&](eng::Object* p) {
        visited = static_cast<MSG_onClickVisit*>(p)->getuid();
        enemy = static_cast<MSG_onClickVisit*>(p)->getenemy();
    });
    popup->onVisit(nullptr);
    EXPECT_EQ(9, visited);
    EXPECT_TRUE(enemy);
    eng::NotificationCenter::get()->removeAllObservers(slot);
}

// The first two taps go through; then a running shield brings up a dialog and a missing army a
// message. The recorder must end with just one post of each kind, which shows that the two stopped
// revenges posted nothing.
TEST_F(QvUICombatRecordSlotTest, ReplayAndRevengePostTheCombatIDAfterTheirChecks) {
    qvtest::NotificationRecorder posts({QvSceneNotifications::kOnClickReplay, QvSceneNotifications::kOnClickRevenge});
    qvtest::SystemMessages messages;
    setServerNow(1800000000);
    QvUICombatRecordSlot* slot = row(record(41, 9, kEgo, 1, R"("replay": 1, "replay_ver": 10)"));
    ASSERT_NE(nullptr, slot);
    int cid = 0;
    eng::NotificationCenter::get()->addObserver(slot, QvSceneNotifications::kOnClickRevenge, [&cid](eng::Object* p) {
        cid = static_cast<MSG_onClickRevenge*>(p)->getcid();
    });
    slot->onReplay(nullptr);
    slot->onRevenge(nullptr);
    EXPECT_EQ(41, cid);
    resetPlayer(R"({"shield": 1800000600})", true);
    slot->onRevenge(nullptr);
    EXPECT_EQ(1, openTextDialogs());
    // The empty player data also drops the shield, so this tap meets the army check and not a
    // second dialog.
    resetPlayer("{}", false);
    slot->onRevenge(nullptr);
    EXPECT_EQ((std::vector<std::string>{"MSG_R_NoTroop"}), messages.ids);
    EXPECT_EQ((std::vector<std::string>{QvSceneNotifications::kOnClickReplay, QvSceneNotifications::kOnClickRevenge}),
              posts.posted);
    eng::NotificationCenter::get()->removeAllObservers(slot);
}

// The mask is a plain function of three values and needs no fixture. An opponent with a clan
// always gives the clan entry and no invitation; without one, the invitation takes state 3 and a
// grade of 0 or 1. Visiting is possible in each case.
TEST(QvUICombatRecordSlotMenu, ThePopupsMenuFollowsTheClanStateAndGrade) {
    using S = QvDCUserPopup;
    struct Case {
        int state;
        int grade;
        const char* clan;
        int mask;
    };
    const Case cases[] = {
        {0, -1, "", S::kMenuVisit},
        {0, -1, "Owls", S::kMenuVisit | S::kMenuClanInfo},
        {3, 0, "Owls", S::kMenuVisit | S::kMenuClanInfo},
        {3, 0, "", S::kMenuVisit | S::kMenuInvite},
        {3, 1, "", S::kMenuVisit | S::kMenuInvite},
        {3, 2, "", S::kMenuVisit},
        {2, 0, "", S::kMenuVisit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mask, QvUICombatRecordSlot::popupMenuMask(c.state, c.grade, c.clan))
            << c.state << " " << c.grade << " " << c.clan;
    }
}

// ---- campaign

class QvDCSinglePlayTest : public BattleMenuTest {
protected:
    QvDCSinglePlay* open() {
        auto* dialog =
            QvUIManager::createDialog<QvDCSinglePlay>(QvDCSinglePlay::kLayoutFile, "Dialog_Title_SinglePlay");
        step(0.016f);
        return dialog;
    }
    // Collects the stage slots of the current page in child order, boss slots included; call it
    // again after a page change.
    static std::vector<QvUISinglePlaySlot*> slots(QvDCSinglePlay* dialog) {
        std::vector<QvUISinglePlaySlot*> found;
        for (eng::Node* child : dialog->getContainer()->getChildren()) {
            if (auto* slot = dynamic_cast<QvUISinglePlaySlot*>(child)) found.push_back(slot);
        }
        return found;
    }
};

// With 10 stages cleared the next is 11, which has index 10 and so lies on page 10 / 10 = 1. The
// 23 stages need three pages, so the last index is 2. On this page only stage 11 is open, and
// those after it are locked and disabled.
TEST_F(QvDCSinglePlayTest, OpensOnThePageOfTheNextStageWithTheLaterOnesLocked) {
    setCampaign(23, 10);
    QvDCSinglePlay* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(10, dialog->getHighestCleared());
    EXPECT_EQ(2, dialog->getNavigationBar()->getMaxPage());
    EXPECT_EQ(1, dialog->getNavigationBar()->getCurrentPage());
    const std::vector<QvUISinglePlaySlot*> page = slots(dialog);
    ASSERT_EQ(10u, page.size());
    for (size_t i = 0; i < page.size(); ++i) {
        const int id = 11 + static_cast<int>(i);
        EXPECT_EQ(id, page[i]->getSinglePlayID());
        EXPECT_EQ(id > 11, page[i]->isLocked()) << id;
        EXPECT_EQ(id == 11, page[i]->isEnabled()) << id;
        const float width = page[i]->getContentSize().width;
        // Slots fill two rows of five from the top left. Slot 7, for example, stands in column 2
        // of the lower row: x is two widths and y is 0.
        EXPECT_FLOAT_EQ((i % 5) * width, page[i]->getPosition().x);
        EXPECT_FLOAT_EQ(i < 5 ? page[i]->getContentSize().height : 0.0f, page[i]->getPosition().y);
    }
    // The first stage's slot exists only while its page is shown, so callers have to expect null
    // on the others.
    EXPECT_EQ(nullptr, dialog->getFirstSinglePlaySlot());
    dialog->getNavigationBar()->_onFirst(nullptr);
    ASSERT_NE(nullptr, dialog->getFirstSinglePlaySlot());
    EXPECT_EQ(1, dialog->getFirstSinglePlaySlot()->getSinglePlayID());
}

// An exact multiple of ten must not add an empty page: 20 stages end at index 1.
TEST_F(QvDCSinglePlayTest, TwentyStagesMakeTwoPages) {
    setCampaign(20, 0);
    QvDCSinglePlay* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, dialog->getNavigationBar()->getMaxPage());
    EXPECT_EQ(0, dialog->getNavigationBar()->getCurrentPage());
}

TEST_F(QvDCSinglePlayTest, RewardsAreGroupedAndClearedStagesShowTheirCrowns) {
    setCampaign(12, 1);
    QvDCSinglePlay* dialog = open();
    ASSERT_NE(nullptr, dialog);
    const std::vector<QvUISinglePlaySlot*> page = slots(dialog);
    ASSERT_EQ(10u, page.size());
    // Only for members that are bitmap font labels, as the cast is not checked.
    auto label = [](QvUISinglePlaySlot* slot, const char* name) {
        return static_cast<eng::LabelBMFont*>(slot->getMember(name))->getString();
    };
    // Stage 2: open, never played: the row's rewards and gem.
    EXPECT_EQ("+12 500", label(page[1], "textGold"));
    // A reward of 0 is written without the plus sign, and thousands are set apart by a space.
    EXPECT_EQ("0", label(page[1], "textMana"));
    EXPECT_EQ("Stage 2", label(page[1], "textID"));
    EXPECT_FALSE(page[1]->getMember("kGemLayer")->isVisible());  // gem 0 for even stages
    EXPECT_TRUE(page[1]->getMember("kCrownLayer")->isVisible());
    EXPECT_FALSE(page[1]->getMember("kCrown1")->isVisible());
    // Stage 1: cleared with 2 stars: what is left to win, no gem.
    EXPECT_EQ("+100", label(page[0], "textGold"));
    EXPECT_EQ("+50", label(page[0], "textMana"));
    EXPECT_TRUE(page[0]->getMember("kCrown2")->isVisible());
    EXPECT_FALSE(page[0]->getMember("kCrown3")->isVisible());
    EXPECT_FALSE(page[0]->getMember("kGemLayer")->isVisible());
    // Stage 3: locked, the row's gem shown.
    EXPECT_TRUE(page[2]->getMember("kLockLayer")->isVisible());
    EXPECT_TRUE(page[2]->getMember("kGemLayer")->isVisible());
    EXPECT_EQ("+1", label(page[2], "textGem"));
    // A locked stage must not look fully cleared.
    EXPECT_FALSE(page[2]->getMember("kClearAllLayer")->isVisible());
}

TEST_F(QvDCSinglePlayTest, ATapStartsTheStageOrSaysWhyNot) {
    const uint32_t now = 1800000000;
    setServerNow(now);
    // The third argument makes stages 3 and 4 boss stages. With 2 cleared, 3 is open and 4 is
    // locked.
    setCampaign(10, 2, {3, 4});
    setStageResult(R"({"singleplay_id": 3, "gold": 10, "mana": 10, "star": 0, "last_try": )" +
                   std::to_string(now - 100) + "}");
    qvtest::NotificationRecorder starts({QvSceneNotifications::kOnClickSinglePlay});
    qvtest::SystemMessages messages;
    int stage = 0;
    // Keeps the id of the stage posted last, as the recorder above only notes that something was
    // posted. It refers to a local, so it is removed again further down.
    eng::NotificationCenter::get()->addObserver(
        &messages, QvSceneNotifications::kOnClickSinglePlay,
        [&stage](eng::Object* p) { stage = static_cast<MSG_onClickSinglePlay*>(p)->getsingleplay_id(); });
    QvDCSinglePlay* dialog = open();
    ASSERT_NE(nullptr, dialog);
    step(0.016f);
    const std::vector<QvUISinglePlaySlot*> page = slots(dialog);
    auto* boss = dynamic_cast<QvUISinglePlaySlot_Boss*>(page[2]);
    ASSERT_NE(nullptr, boss);
    EXPECT_TRUE(boss->getInCoolTime());
    EXPECT_TRUE(boss->getBossMember("kTimeLayer")->isVisible());
    // The boss rests for 3600 seconds after a try; 100 of them have passed, so 3500 remain.
    EXPECT_EQ(QvTimeUtil::getDHMSTimeString(3500),
              static_cast<eng::LabelBMFont*>(boss->getBossMember("textTime"))->getString());
    auto* locked = dynamic_cast<QvUISinglePlaySlot_Boss*>(page[3]);
    ASSERT_NE(nullptr, locked);
    // Stage 4 is a boss too, but it has no earlier try and therefore no cooldown.
    EXPECT_FALSE(locked->getInCoolTime());

    // Three taps, one start: the resting boss gives the cooldown message, stage 2 is posted, and
    // stage 1 is refused once the army is gone.
    dialog->_onClickSinglePlaySlot(boss);
    dialog->_onClickSinglePlaySlot(page[1]);
    EXPECT_EQ(2, stage);
    resetPlayer("{}", false);
    dialog->_onClickSinglePlaySlot(page[0]);
    EXPECT_EQ((std::vector<std::string>{"MSG_R_SinglePlay_Cooltime", "MSG_R_NoTroop_SinglePlay"}), messages.ids);
    EXPECT_EQ(1u, starts.posted.size());
    eng::NotificationCenter::get()->removeAllObservers(&messages);

    // The cooldown ends on its own.
    setServerNow(now + 3600);
    // 3700 seconds have now passed since the last try, more than the 3600 needed. A single step
    // has to release the slot, without the dialog being opened again.
    step(0.016f);
    EXPECT_FALSE(boss->getInCoolTime());
    EXPECT_FALSE(boss->getBossMember("kTimeLayer")->isVisible());
}

}  // namespace

/*
 * Gives battle-menu tests a known player, a small set of tables and ways to observe what opened.
 * The fixture loads its tables and then resets the player, and a test adjusts that state with the
 * setters, which feed JSON through the game data's own update methods. A record string made by the
 * free function goes into setHistory to become log data. SystemMessages stands apart from the
 * fixture and listens for as long as it exists.
 */
#pragma once

// Test support for the battle menu's dialogs: the player (uid 1) with tables
// of texts, a town hall of level 0 whose search costs 300 gold and, when
// asked, a campaign; battle-log records built from a few fields; the system
// messages and text dialogs that opened.

#include <string>
#include <vector>

#include "core/state/QvSystemMessagePayload.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

namespace qvtest {

// A log record: attacker, defender and stars, and any further keys ("\"replay\": 1").
inline std::string record(int cid, int attacker, int defender, int stars, const std::string& extra = "") {
    // The extra keys are pasted in behind a comma, so they must be valid JSON members without a
    // leading comma or outer braces. record(7, 1, 2, 3) describes combat 7, in which the test
    // player attacked user 2 and took three stars.
    return "{\"cid\": " + std::to_string(cid) + ", \"attacker_uid\": " + std::to_string(attacker) +
           ", \"defender_uid\": " + std::to_string(defender) + ", \"result_star\": " + std::to_string(stars) +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Collects the text of every system message posted during its lifetime, in posting order. Create
// it before the action under test, since earlier messages are not seen.
class SystemMessages : public eng::Object {
public:
    SystemMessages() {
        eng::NotificationCenter::get()->addObserver(this, QvSceneNotifications::kOnSystemMessage,
                                                    [this](eng::Object* payload) {
                                                        auto* message = dynamic_cast<MSG_onSystemMessage*>(payload);
                                                        // A payload of another type is recorded as an empty
                                                        // string, so the number of entries still equals the
                                                        // number of notifications.
                                                        ids.push_back(message != nullptr ? message->gettext() : "");
                                                    });
    }
    // The observer's lambda holds this object's address, so it has to be removed before the object
    // goes away.
    ~SystemMessages() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> ids;
};

class BattleMenuTest : public DialogTest {
protected:
    static constexpr int kEgo = 1;

    void SetUp() override {
        DialogTest::SetUp();
        // Tables come before the player, and the empty argument means no campaign.
        _loadTables("");
        // The 300 gold exactly matches the table's cost_findmatch, so a search is just affordable
        // by default.
        resetPlayer(R"({"gold": 300})", true);
    }
    void TearDown() override {
        // Dialogs are closed while the base fixture's scene still exists, before its own TearDown
        // runs.
        closeAllDialogs();
        DialogTest::TearDown();
    }

    // The player anew: uid 1, the user object's values, and one troop or none.
    void resetPlayer(const std::string& user, bool army) {
        gameData()->updateUserInfoFromJSON(parseJSON(R"({"uid": 1, "gold": 0, "shield": 0, "crown": 0})"));
        // Applied over the baseline of the line before, so a test names only what differs:
        // {"gold": 300} leaves shield and crown at 0.
        gameData()->updateUserInfoFromJSON(parseJSON(user));
        // Cleared in both cases, so asking for no army really removes troops set up earlier.
        gameData()->clearAllArmyInfo();
        if (army) {
            gameData()->updateArmyInfoFromJSON(parseJSON(R"([{"ttype": 1, "tlevel": 1, "cnt": 5}])"), false);
        }
    }
    void setHistory(const std::vector<std::string>& records) {
        gameData()->updateCombatHistoryFromJSON(parseJSON(jsonArray(records)));
    }
    // Stages 1..count (the ids in `bosses` boss stages with a cooltime of
    // 3600 s), rewards 12500 gold and 0 mana; the first `cleared` won with 2 stars.
    void setCampaign(int count, int cleared, const std::vector<int>& bosses = {}) {
        // setCampaign(3, 1, {3}) builds three stages with gem rewards 1, 0 and 1, the third a
        // boss, and one result: stage 1 with 2 stars, 100 gold and 50 mana.
        std::vector<std::string> rows;
        std::vector<std::string> results;
        for (int id = 1; id <= count; ++id) {
            bool boss = false;
            for (int b : bosses) boss = boss || b == id;
            rows.push_back("{\"singleplay_id\": " + std::to_string(id) + ", \"gold\": 12500, \"mana\": 0, \"gem\": " +
                           std::to_string(id % 2) + ", \"is_boss\": " + (boss ? "1" : "0") + ", \"cooltime\": 3600}");
            if (id <= cleared) {
                results.push_back("{\"singleplay_id\": " + std::to_string(id) + ", \"gold\": 100, \"mana\": 50, " +
                                  "\"star\": 2, \"last_try\": 0}");
            }
        }
        // The fixed tables are loaded again along with the campaign, so texts and costs remain
        // available.
        _loadTables(tableElement("singleplay", jsonArray(rows)));
        // Old results are dropped first; otherwise stages cleared by an earlier call could still
        // count in the new campaign.
        gameData()->getSinglePlayInfo()->clear();
        gameData()->updateSinglePlayInfoFromJSON(parseJSON(jsonArray(results)));
    }
    void setStageResult(const std::string& result) {
        // Takes a single JSON object and wraps it in an array. Nothing is cleared, so it can
        // follow setCampaign to change one stage.
        gameData()->updateSinglePlayInfoFromJSON(parseJSON("[" + result + "]"));
    }

    // Returns a separate list rather than the live children, which lets closeAllDialogs close
    // dialogs while looping. Without a UI root the list is empty.
    static std::vector<QvDialog*> dialogs() {
        std::vector<QvDialog*> found;
        if (eng::Node* root = QvUIManager::getUINode()) {
            for (eng::Node* child : root->getChildren()) {
                if (auto* dialog = dynamic_cast<QvDialog*>(child)) found.push_back(dialog);
            }
        }
        return found;
    }
    static int openTextDialogs() {
        int count = 0;
        for (QvDialog* dialog : dialogs()) {
            // Judged by the contents inside the frame, since the frame type is the same for other
            // dialogs.
            count += dynamic_cast<QvDCText*>(dialog->getDialogContents()) != nullptr ? 1 : 0;
        }
        return count;
    }
    static void closeAllDialogs() {
        for (QvDialog* dialog : dialogs()) {
            dialog->close();
        }
        // Runs one frame of 16 ms after the closes, so that work they leave to the next tick is
        // done before the caller continues.
        step(0.016f);
    }

private:
    // Supplies the rows the tests rely on, plus one optional element. The result texts are short
    // and distinct, such as "AW" and "DL", so a label shows which branch chose it. The only clan
    // symbol has id 4, so a record needs clan mark 4 to find one.
    void _loadTables(const std::string& extra) {
        std::vector<std::string> elements = {
            tableElement("global",
                         R"([{"type":0,"snd_ui_popup_close":"snd_close","snd_ui_button_click":"snd_click"}])"),
            tableElement("string", R"([{"sid":"Time_Ago","en":"{time} ago"},{"sid":"Value_Step","en":"Stage {num}"},)"
                                   R"({"sid":"Dialog_Text_Battle_Disconnect","en":"Cut"},)"
                                   R"({"sid":"Dialog_Text_Battle_Attack_Win","en":"AW"},)"
                                   R"({"sid":"Dialog_Text_Battle_Attack_Lose","en":"AL"},)"
                                   R"({"sid":"Dialog_Text_Battle_Defense_Win","en":"DW"},)"
                                   R"({"sid":"Dialog_Text_Battle_Defense_Lose","en":"DL"}])"),
            tableElement("building", R"([{"btype":10,"blevel":0,"cost_findmatch":300}])"),
            tableElement("troop", R"([{"ttype":1,"tlevel":1,"space_housing":2}])"),
            tableElement("guildsymbol", R"([{"id":4,"image":"mark_4.png","icon":"mark_4_s.png"}])"),
        };
        if (!extra.empty()) {
            elements.push_back(extra);
        }
        loadTables(elements);
    }
};

}  // namespace qvtest

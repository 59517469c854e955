#pragma once

// Test support for the info dialogs and panels: the dialog scene with the
// packaged layouts, tables given as rows plus the texts the tests read,
// panels loaded and put on screen, and the army levels of the player.

#include <string>
#include <vector>

#include "core/state/QvGameData.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"

namespace qvtest {

// Texts of the ids the info tests read; every other id shows as "<id>__".
inline std::string infoStringRows() {
    return R"([{"sid":"Value_Tile","en":"{num} tiles"},{"sid":"Value_Tile_Var","en":"{min}-{max} tiles"},)"
           R"({"sid":"Time_S","en":"{ss}s"},{"sid":"Level_Num","en":"Level {lv}"},)"
           R"({"sid":"Upgrade_Lv_Before","en":"Lv {before}"},{"sid":"Upgrade_Lv_After","en":"to {after}"},)"
           R"({"sid":"Warn_TroopLab","en":"Lab level {lv}"},{"sid":"Warn_TownHouse_Lv","en":"Town hall {lv}"},)"
           R"({"sid":"Value_Capacity","en":"{cur}/{max}"},{"sid":"Dialog_Text_NoDepot","en":"Build more storage"},)"
           R"({"sid":"Dialog_Title_NoDepot","en":"No room"}])";
}

class InfoTest : public DialogTest {
public:
    static constexpr uint32_t kNow = 1700000000;

protected:
    void TearDown() override {
        DialogTest::TearDown();
        QvSharedInstanceManager::purgeSharedInstance();
        QvVelkLogic::purgeInstance();
    }
    // The global row of the dialogs and the info texts besides `elements`.
    void loadInfoTables(std::vector<std::string> elements) {
        elements.push_back(tableElement("global", R"([{"type":0,"snd_ui_popup_close":"snd_close",)"
                                                  R"("snd_ui_button_click":"snd_click","gem_cost_100r":1,)"
                                                  R"("gem_cost_1000r":5,"gem_cost_10000r":25,)"
                                                  R"("gem_cost_100000r":125}])"));
        elements.push_back(tableElement("string", infoStringRows()));
        loadTables(elements);
    }
    // The player's level of each type ({"ttype", "tlevel", "cnt"} objects).
    void setArmy(const std::string& armyJSON) {
        ASSERT_TRUE(gameData()->updateArmyInfoFromJSON(parseJSON(armyJSON), false));
    }
    // The player's base: building objects as the server writes them.
    void setBuildings(const std::vector<std::string>& buildings) {
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 40, 40));
        setServerNow(kNow);
        gameData()->updateAllBuildingFromJSON(parseJSON(jsonArray(buildings)), true);
    }
    void setUser(const std::string& userJSON) { gameData()->updateUserInfoFromJSON(parseJSON(userJSON)); }
    // The dialog frames' contents of class T, bottom first.
    template <class T>
    static std::vector<T*> openContents() {
        std::vector<T*> found;
        for (QvDialog* dialog : openDialogs()) {
            if (auto* contents = dynamic_cast<T*>(dialog->getDialogContents())) found.push_back(contents);
        }
        return found;
    }
    // A layout loaded and put on the running scene.
    template <class T>
    T* show(const std::string& path) {
        T* node = QvUILoader::load<T>(path);
        EXPECT_NE(nullptr, node) << path;
        if (node != nullptr) {
            scene->addChild(node);
            step(0.0f);
        }
        return node;
    }
};

}  // namespace qvtest

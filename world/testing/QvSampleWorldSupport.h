/*
 * Plays whole sample battles through the logic and the world view together. SetUp() first loads
 * the full table and fills the gaps in the asset root, so that views can be created later.
 * prepare() then turns a JSON base into player state, map and shown world, and record() calls it
 * before feeding in the deploys tick by tick. Logic and view are reached through singletons, which
 * the base fixture purges in its TearDown(), so no battle carries over into the next test.
 */
#pragma once

// Test support for battles on the sample tables: the world test with the
// packaged "Table.json" loaded and a plain layout of its class for every
// view the tables name and the assets lack, so that every building, unit,
// shot and spell has a view; a sample battle recorded through the logic and
// the world view.

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/state/QvBuilding.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "world/testing/QvWorldTestSupport.h"

namespace qvtest {

inline std::string readTextFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleWorldTest : public WorldTest {
protected:
    void SetUp() override {
        // The base SetUp() comes first: it creates the registry whose table is loaded here and the
        // asset root that writeMissingLayouts() writes into.
        WorldTest::SetUp();
        const std::string text = readTextFile(std::string(QV_ASSETS_DIR) + "/Table.json");
        ASSERT_TRUE(table()->loadFromJSONText(text));
        writeMissingLayouts(text);
    }

    void writeMissingLayouts(const std::string& text) {
        // Pairs a resource table with the root class its layouts must name, as the reader builds
        // the view from that class.
        const std::pair<const char*, const char*> kinds[] = {{"building_res", "QvBuildingRender"},
                                                             {"troop_res", "QvCharacterRender"},
                                                             {"proj_res", "QvProjectileRender"},
                                                             {"spell_res", "QvSpellRender"}};
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_TRUE(doc.IsArray());
        for (const auto& element : doc.GetArray()) {
            for (const auto& [name, root] : kinds) {
                if (element["name"] != name) {
                    continue;
                }
                for (const auto& row : element["data"].GetArray()) {
                    const std::string file = assetRoot() + row["ccbi"].GetString();
                    // A file that exists is kept, so packaged layouts win over plain ones. Rows
                    // sharing a layout write it once: the second row finds the file of the first.
                    if (row["ccbi"] == "None" || std::filesystem::exists(file)) {
                        continue;
                    }
                    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                    // The half-second "finish" sequence gives views such as QvSpellRender an end
                    // to reach; its completion is what makes them trash themselves. The temporary
                    // stream closes at the end of the statement, so the file is complete before
                    // the next row is checked.
                    std::ofstream(file) << R"({"qvl": 1, "root": {"class": ")" << root
                                        << R"("}, "sequences": [{"name": "finish", "duration": 0.5}]})";
                }
            }
        }
    }

    // The sample base in the player state and on the map, ready for battle,
    // its clan camp holding its troops; the world view shows it in mode.
    void prepare(const rapidjson::Document& base, QvWorldRender::GameMode mode) {
        // The copy makes the building array the root of a document of its own and leaves the
        // caller's base untouched.
        rapidjson::Document buildings;
        buildings.CopyFrom(base["buildings"], buildings.GetAllocator());
        ASSERT_EQ(gameData()->updateAllBuildingFromJSON(buildings, false), 0);
        // The const map serves only for its keys; findBuilding() supplies the pointers that the
        // storage update takes.
        std::vector<QvIBuilding*> all;
        for (const auto& entry : gameData()->getBuildingMapConst()) {
            all.push_back(gameData()->findBuilding(entry.first));
        }
        QvUtil::updateResourceStorageAmount(all, base["gold"].GetFloat(), base["mana"].GetFloat(), false);
        QvMapSystem& map = mapSystem();
        // The map takes in the new buildings before it is prepared for battle, and the camp is
        // looked up only after both.
        map.updateMapInfo();
        map.prepareForBattle();
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        logic->onCombatReady(0, true, true);
        if (const QvIBuilding* camp = map.getGuildCamp()) {
            // Every clan group gets the same tile, the centre of the camp with any fraction
            // dropped. A base without a camp skips its clan army.
            const QvPoint centre = camp->getCharTileCenter();
            const QvTile tile(static_cast<int8_t>(centre.x), static_cast<int8_t>(centre.y));
            for (const auto& group : base["clan_army"].GetArray()) {
                logic->getCombatSystem()->addTargetAlliedArmy(static_cast<int8_t>(group["ttype"].GetInt()),
                                                              static_cast<int8_t>(group["tlevel"].GetInt()),
                                                              static_cast<int16_t>(group["count"].GetInt()), tile);
            }
        }
        world()->initWorld(mode);
        // A frame of zero length runs the director once on the new world without advancing time.
        step(0.0f);
    }

    // Plays the sample army; the record of the battle.
    std::string record(const rapidjson::Document& base, const rapidjson::Document& army) {
        prepare(base, QvWorldRender::kGameModeBattle);
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        QvCombatSystem* combat = logic->getCombatSystem();
        const auto& deploys = army["deploys"].GetArray();
        int troops = 0;
        bool clan = false;
        // Clan entries only set the flag and add nothing to the troop total. Deploys of 5 and 3
        // troops plus a clan entry of 4 give a count of 8 and clan true.
        for (const auto& d : deploys) {
            const bool isClan = d.HasMember("clan") && d["clan"].GetBool();
            clan = clan || isClan;
            troops += isClan ? 0 : d["count"].GetInt();
        }
        combat->setAllArmyCount(troops, clan);
        logic->onCombatStart();
        // Ticks count from 1 and end with the combat, so a deploy set for tick 0, or for a tick
        // after the end, is never sent.
        for (int tick = 1; combat->getInCombat(); ++tick) {
            for (const auto& d : deploys) {
                if (d["tick"].GetInt() != tick) {
                    continue;
                }
                const auto type = static_cast<int8_t>(d["ttype"].GetInt());
                const auto level = static_cast<int8_t>(d["tlevel"].GetInt());
                const QvTile tile(static_cast<int8_t>(d["x"].GetInt()), static_cast<int8_t>(d["y"].GetInt()));
                // Troops enter one per call, so a deploy with count 3 makes three calls on the
                // same tile within one tick.
                for (int i = 0; i < d["count"].GetInt(); ++i) {
                    if (d.HasMember("clan") && d["clan"].GetBool()) {
                        combat->addAlliedTroop(type, level, tile);
                    } else {
                        combat->deployTroop(type, level, QvCombatSystem::eDeployFlag::eAttacker, tile, false);
                    }
                }
            }
            // Deploys precede the update, so troops of tick 1 take part in the first logic step.
            // The view follows with the same time step and so sees the state just computed.
            logic->update(QvVelkLogic::kTick);
            world()->update(QvVelkLogic::kTick);
        }
        recorded = outcome();
        return combat->getReplayManager()->exportReplayData();
    }

    // Stars, destruction and loot of the combat.
    static std::vector<std::string> outcome() {
        // Reads the current combat of the logic singleton, so it must be called before that is
        // purged. The result is three lines of text, such as "stars 2", "destroyed 12 of 40" and
        // "loot 500 300".
        const QvCombatHQ* hq = QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ();
        return {"stars " + std::to_string(hq->getStarPoint()),
                "destroyed " + std::to_string(hq->getNumAccomplishCombatObjective()) + " of " +
                    std::to_string(hq->getNumBuildingCombatObjective()),
                "loot " + std::to_string(hq->getRobbedGold()) + " " + std::to_string(hq->getRobbedMana())};
    }

    std::vector<std::string> recorded;  // the outcome of the last recorded battle
};

}  // namespace qvtest

// Scripted combats of the flyers, bomb carriers, healers and the defender's
// clan troops, played back from their replay records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvTroopArena.h"

namespace {

QvTestTables battleTables() {
    QvTestTables t;
    // The type 8 healer starts its search at three times this, 18 tiles.
    t.global().path_rad_search = 6;
    t.global().path_rad_search_rate = 1.5f;
    t.global().path_cost_wall = 20;
    t.global().time_battle = 180;
    stBuildingTable& hall = t.building(EBuildingType::TOWN_HALL, 1, 2);
    hall.attackable = 1;
    hall.hp = 800;
    hall.passable_destroy = 1;
    stBuildingTable& storage = t.building(EBuildingType::GOLD_STORAGE, 1, 1);
    storage.attackable = 1;
    storage.hp = 300;
    storage.store_gold = 1000;
    storage.passable_destroy = 1;
    stBuildingTable& wall = t.building(EBuildingType::WALL, 1, 1);
    wall.attackable = 1;
    wall.hp = 60;
    wall.passable_destroy = 1;

    // Returns the table's own row by reference, so that a caller can add a field, as types 2 and 9
    // do with proj_dist. With a copy that value would be lost.
    auto troop = [&t](int8_t ttype, int hp, int grd, int air, float rngMax, float splash, float speed, int8_t prio,
                      bool flying) -> stTroopTable& {
        stTroopTable& r = t.troop(ttype, 1);
        r.hp = static_cast<int16_t>(hp);
        r.dmg_grd = static_cast<int16_t>(grd);
        r.dmg_air = static_cast<int16_t>(air);
        r.rng_max = rngMax;
        r.rad_splash = splash;
        r.move_dist = speed;
        r.priority_type = prio;
        r.priority_mod = prio == EBuildingCategory::WALL ? 10 : 1;
        r.isflying = flying ? 1 : 0;
        // Flyers are not bouncable, so a push stuns ground types only.
        r.bouncable = flying ? 0 : 1;
        r.spd_atk_tick = 10;
        r.atk_hit_tick = 4;
        r.space_housing = 1;
        return r;
    };
    // Of the six types only 2 and 9 have air damage, so a script that wants flyers shot at needs
    // one of them on the other side.
    troop(1, 60, 9, 0, 1.0f, 0.0f, 2.0f, EBuildingCategory::ALL_BUT_WALLS, false);
    troop(2, 30, 7, 7, 6.0f, 0.0f, 2.0f, EBuildingCategory::ALL_BUT_WALLS, false).proj_dist = 4.0f;
    troop(5, 25, 12, 0, 1.0f, 2.0f, 3.0f, EBuildingCategory::WALL, false);
    troop(6, 150, 25, 0, 1.0f, 2.0f, 1.5f, EBuildingCategory::DEFENCE, true);
    // Negative damage heals: 20 HP a hit to ground units, with a splash radius of 3.
    troop(8, 300, -20, 0, 6.0f, 3.0f, 2.0f, EBuildingCategory::ALL, true);
    troop(9, 400, 40, 40, 4.0f, 1.0f, 2.0f, EBuildingCategory::ALL_BUT_WALLS, true).proj_dist = 3.0f;
    return t;
}

// The wall ring is closed around the town hall and the storage, so ground troops that start
// outside cannot walk around it.
const std::vector<std::string> kBase = {
    "....................", "....................", "....wwwwwwwwww......", "....w........w......",
    "....w..TT....w......", "....w..TT..g.w......", "....w........w......", "....wwwwwwwwww......",
    "....................", "....................",
};

const std::vector<QvAsciiBase::stLegend> kLegend = {
    {'T', EBuildingType::TOWN_HALL, 1}, {'g', EBuildingType::GOLD_STORAGE, 1}, {'w', EBuildingType::WALL, 1}};

// Ticks count from 1, and an entry is released just before that tick runs. Entries for the same
// tick go in as listed. One later than kTicks, or than the end of the combat, is never released.
struct stDeploy {
    int tick;
    int8_t ttype;
    bool clan;  // released by the defender's clan camp
    int x, y;
};

struct stScript {
    const char* name;
    std::vector<stDeploy> deploys;
    int8_t kind;  // the type whose units must have fired
};

// Has to stay in the namespace of stScript, where the test framework looks it up; otherwise a
// failure would print the struct as raw bytes.
void PrintTo(const stScript& script, std::ostream* os) { *os << script.name; }

// Caps a script whose combat does not end by itself: 400 ticks of 0.1 are 40 seconds of battle.
constexpr int kTicks = 400;

// Runs the script while recording, for kTicks or until the combat ends;
// returns the record and the log without the end of the combat, which only
// a recording combat reports.
std::string record(const stScript& script, std::vector<std::string>& log, int& ticks) {
    // The arena lives only inside this function. The log and the record are copied out, and
    // playBack() then builds its own arena on the shared QvVelkLogic instance.
    QvTroopArena arena(kBase, kLegend, battleTables());
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    for (int tick = 1; tick <= kTicks && combat->getInCombat(); ++tick) {
        for (const stDeploy& d : script.deploys) {
            if (d.tick != tick) {
                continue;
            }
            const QvTile tile(static_cast<int8_t>(d.x), static_cast<int8_t>(d.y));
            if (d.clan) {
                // Both calls ask for level 1, the only level battleTables() fills in. A new level
                // in a script needs its rows there first.
                combat->addTargetAlliedTroop(d.ttype, 1, tile);
            } else {
                combat->deployTroop(d.ttype, 1, QvCharacterManager::DEPLOY_ATTACKER, tile, false);
            }
        }
        arena.tick();
    }
    // Playback must stop on the same tick, or its log would be shorter or longer than the recorded
    // one. A combat that ended on tick 250 gives 250, one still running gives 400.
    ticks = combat->getInCombat() ? kTicks : combat->getTickCount();
    log = arena.log;
    if (!log.empty() && log.back().find(" onEndCombat") != std::string::npos) {
        log.pop_back();
    }
    return combat->getReplayManager()->exportReplayData();
}

// Plays the record back up to the tick its combat ended on (kTicks when it
// did not end).
std::vector<std::string> playBack(const std::string& replay, int ticks) {
    // Base, legend and tables have to equal those in record(), because the two logs are compared
    // line by line.
    QvTroopArena arena(kBase, kLegend, battleTables());
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    QvReplayManager* replayManager = combat->getReplayManager();
    // A fatal assertion is not possible in a function that returns a value, so a failed import is
    // only noted and the run goes on.
    EXPECT_TRUE(replayManager->importReplayData(replay));
    // No script is passed in and nothing is deployed by hand here: in this mode the units come
    // from the imported record.
    replayManager->setMode(QvReplayManager::kModePlayback);
    while (combat->getTickCount() < ticks) {
        arena.tick();
    }
    return arena.log;
}

// The first line where the logs part, for a readable failure.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return "line " + std::to_string(i) + ": \"" + a[i] + "\" against \"" + b[i] + '"';
        }
    }
    // Reached when one log is the beginning of the other, or both are equal. Logs of 2 and 3 lines
    // with the same first two give "lengths 2 and 3"; equal logs give an empty string, which the
    // test expects.
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

class SpecialTroopReplay : public ::testing::TestWithParam<stScript> {};

}  // namespace

TEST_P(SpecialTroopReplay, PlaybackRepeatsTheRecordedEvents) {
    const stScript& script = GetParam();
    std::vector<std::string> recorded;
    int ticks = 0;
    const std::string replay = record(script, recorded, ticks);

    // Units of the kind under test were deployed and fired.
    std::vector<std::string> kindTids;
    // The leading space and the match at the very end of the line make the number exact: type 8
    // does not match a line ending in "ttype=18".
    const std::string kindType = " ttype=" + std::to_string(script.kind);
    for (const std::string& line : recorded) {
        const std::string deployed = " onTroopDeployed ";
        const size_t at = line.find(deployed);
        // When the event is not in the line this sum wraps around, so it may be used only after
        // the check of the position below. The length check there also keeps the later
        // subtractions from wrapping.
        const size_t from = at + deployed.size();
        if (at != std::string::npos && line.size() > from + kindType.size() &&
            line.compare(line.size() - kindType.size(), kindType.size(), kindType) == 0) {
            // From "tid=3 ttype=8" after the event name, "tid=3" is left. This relies on the type
            // being the last field of the line.
            kindTids.push_back(line.substr(from, line.size() - kindType.size() - from));  // "tid=N"
        }
    }
    // Without this check and the count of shots, two logs could agree although the kind under test
    // never acted.
    ASSERT_FALSE(kindTids.empty());
    size_t fires = 0;
    for (const std::string& line : recorded) {
        for (const std::string& tid : kindTids) {
            // The spaces around the id keep "tid=1" from matching "tid=12".
            fires += line.find(" onTroopFire " + tid + " ") != std::string::npos;
        }
    }
    EXPECT_GT(fires, 0u);

    const std::vector<std::string> replayed = playBack(replay, ticks);
    // The whole record is printed on failure, so that the combat can be played again.
    EXPECT_EQ("", firstDifference(recorded, replayed)) << replay;
}

// In "healers" the healer comes in on tick 6, after three melee troops it can follow, and clan
// archers arrive later to wound them. In "clanTroops" the only healer belongs to the defender, so
// the shots counted for type 8 are its own. The script names become test names and must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialTroopReplay,
    ::testing::Values(
        stScript{"bombers", {{1, 6, false, 0, 0}, {3, 6, false, 39, 19}, {5, 6, false, 0, 19}}, 6},
        stScript{
            "dragons", {{1, 9, false, 39, 10}, {1, 9, false, 39, 10}, {2, 9, false, 39, 10}, {30, 2, true, 16, 10}}, 9},
        stScript{"bombCarriers",
                 {{1, 5, false, 0, 10},
                  {1, 5, false, 0, 10},
                  {4, 5, false, 16, 0},
                  {8, 1, false, 0, 10},
                  {9, 1, false, 0, 11}},
                 5},
        stScript{"healers",
                 {{1, 1, false, 0, 10},
                  {1, 1, false, 0, 11},
                  {2, 1, false, 0, 12},
                  {6, 8, false, 0, 9},
                  {20, 2, true, 16, 10},
                  {21, 2, true, 16, 11}},
                 8},
        stScript{"clanTroops",
                 {{1, 1, false, 0, 10},
                  {1, 1, false, 0, 11},
                  {1, 2, false, 0, 12},
                  {2, 9, false, 39, 10},
                  {10, 1, true, 16, 10},
                  {10, 5, true, 16, 11},
                  {11, 8, true, 18, 10},
                  {12, 2, true, 18, 11}},
                 8}),
    [](const ::testing::TestParamInfo<stScript>& info) { return std::string(info.param.name); });

/*
 * Puts battles through three layers: the parsing and checking of bases, army scripts, replay
 * records and tables, battles run inside the test process, and the runner executable started as a
 * child process. A base is parsed first, since army scripts and records are judged against it; a
 * live run then yields an outcome whose replay text feeds the checks and the second run. Events
 * are compared as text lines that a recording handler appends to a vector declared outside the
 * battle's scope, so they can be read once the battle is gone. Refusals are recognised by a
 * fragment of the error text, so rewording a message breaks tests here. The loaded tables are
 * shared by the whole suite; a test that needs odd ones builds its own.
 */
#include "tools/battle_runner/QvBattle.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattleTestTable.h"

namespace {

class QvBattleTest : public QvAssetTableTest {
protected:
    // Parsed anew on each call, so a test gets its own copy. A gtest ASSERT cannot stand in a
    // function that returns a value, hence EXPECT: when the parse fails, the test is marked failed
    // but goes on with whatever base was filled.
    stBase sampleBase() {
        stBase base;
        std::string error;
        EXPECT_TRUE(QvBattle::parseBase(qvReadAsset("samples/base.json"), table(), base, error)) << error;
        return base;
    }
};

// Copies every line but the ones of onEndCombat, keeping the order. It is applied to the live log
// only: the replay's log is compared unfiltered, so a replay that wrote such a line would fail the
// comparison.
std::vector<std::string> withoutEnd(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.find(" onEndCombat") == std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace

// The sample base attacked by a scripted ground army to the end, then played
// back from its record: the same events on the same ticks and the same result.
TEST_F(QvBattleTest, AFullBattleIsReproducedFromItsRecord) {
    struct Case {
        const char* name;
        std::string army;
        int stars;      // -1: not checked
        bool wipedOut;  // the defences stop every troop before the time runs out
    };
    // The two cases end in opposite ways: the first must destroy every objective for 3 stars, the
    // second must lose all its troops before the time is up. The second one's stars are left open
    // with -1.
    const Case cases[] = {
        {"sample army", qvReadAsset("samples/army.json"), 3, false},
        {"three weak troops",
         R"({"deploys":[{"tick":1,"ttype":1,"tlevel":1,"x":2,"y":44},{"tick":1,"ttype":3,"tlevel":1,"x":44,"y":2},
                        {"tick":9,"ttype":2,"tlevel":1,"x":85,"y":44}]})",
         -1, true},
    };
    const stBase base = sampleBase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<stArmyDeploy> army;
        std::string error;
        ASSERT_TRUE(QvBattle::parseArmy(c.army, table(), base, army, error)) << error;

        std::vector<std::string> live;
        stBattleOutcome played;
        {
            // The inner scope ends the battle before its log is examined. The test keeps no
            // pointer to the handler, only the vector it writes to.
            QvBattle battle(table(), base, new QvRecordingEventHandler(&live));
            played = battle.runArmy(army);
        }
        // A record written by the battle itself has to pass the same check as one from elsewhere.
        // Playing it back would prove nothing if it were refused, so the case stops here.
        ASSERT_TRUE(QvBattle::checkReplay(played.replay, table(), base, error)) << error;
        // The army holds one entry per unit after a script's "count" is expanded, spells included,
        // so the deployed figure covers troops and spells together.
        EXPECT_EQ(static_cast<int>(army.size()), played.deployed);
        EXPECT_GT(played.gold, 0.0f);
        EXPECT_GT(played.mana, 0.0f);
        EXPECT_GT(played.destroyedObjectives, 0);
        if (c.stars >= 0) {
            EXPECT_EQ(c.stars, played.stars);
            EXPECT_EQ(played.objectives, played.destroyedObjectives);
        }
        if (c.wipedOut) {
            EXPECT_EQ(played.deployed, played.lost);
            // time_battle is in seconds and a second has ten ticks, so 180 gives 1800 ticks.
            // Staying strictly below that shows that the battle ended early and did not run out of
            // time.
            EXPECT_LT(played.ticks, table().getGlobal(0)->time_battle * 10);
            EXPECT_LT(played.destroyedObjectives, played.objectives);
        } else {
            // The handler built here is attached to no battle; it is wrapped around the finished
            // log just for its linesOf search. The minimum counts keep an almost empty log from
            // passing the later comparison with the replay.
            EXPECT_GT(QvRecordingEventHandler(&live).linesOf("onTroopFire").size(), 100u);
            EXPECT_GT(QvRecordingEventHandler(&live).linesOf("onTrapDetectTarget").size(), 0u);
        }
        ASSERT_EQ(1u, QvRecordingEventHandler(&live).linesOf("onEndCombat").size());
        // Ties the outcome to the log: one destroy-rate event for each destroyed objective, so a
        // count kept wrongly on either side shows up.
        EXPECT_EQ(played.destroyedObjectives,
                  static_cast<int>(QvRecordingEventHandler(&live).linesOf("onChanged_CombatDestroyRate").size()));
        // Every spell of the script is cast and does its work.
        size_t spells = 0;
        for (const stArmyDeploy& d : army) {
            // Troops and spells share the ttype field, and the inclusive enum range picks out the
            // spells. && binds tighter than ?:, so each deploy adds one or zero.
            spells += d.ttype >= ESpellType::RANDOM_AREA_DAMAGE && d.ttype <= ESpellType::BERSERK ? 1 : 0;
        }
        EXPECT_EQ(spells, QvRecordingEventHandler(&live).linesOf("onSpellDeployed").size());
        // Compares both ways for each spell type: one that was cast must leave its event, and one
        // that was not must leave none. For the three weak troops both sides are false for all
        // three types.
        for (const ESpellType::e type : {ESpellType::RANDOM_AREA_DAMAGE, ESpellType::DAMAGE, ESpellType::BERSERK}) {
            const bool cast =
                std::any_of(army.begin(), army.end(), [type](const stArmyDeploy& d) { return d.ttype == type; });
            const std::string work = type == ESpellType::RANDOM_AREA_DAMAGE ? "onSpellEffect" : "onSpellWork";
            // DAMAGE and BERSERK share onSpellWork and are told apart by the type in the line. The
            // area spell has an event of its own, so its mark is empty; an empty string is found
            // in any line, and one onSpellEffect line is enough.
            const std::string mark = type == ESpellType::RANDOM_AREA_DAMAGE ? "" : " type=" + std::to_string(type);
            const std::vector<std::string> lines = QvRecordingEventHandler(&live).linesOf(work);
            const bool worked = std::any_of(lines.begin(), lines.end(), [&mark](const std::string& l) {
                return l.find(mark) != std::string::npos;
            });
            EXPECT_EQ(cast, worked) << static_cast<int>(type);
        }
        EXPECT_GT(QvRecordingEventHandler(&live).linesOf("onBuildingFire").size(), 10u) << "the base fights back";

        std::vector<std::string> replayed;
        stBattleOutcome again;
        {
            QvBattle battle(table(), base, new QvRecordingEventHandler(&replayed));
            // The second battle gets the same tables and base but no army: its deploys come from
            // the record alone.
            again = battle.runReplay(played.replay);
        }
        // Compares whole lines in order, so an event that is missing, added or moved fails the
        // test even when the final result is the same.
        EXPECT_EQ(withoutEnd(live), replayed);
        qvExpectSameOutcome(played, again);
        // Playing a record back must yield that same record, character for character, so a
        // replayed battle can be replayed again.
        EXPECT_EQ(played.replay, again.replay);
    }
}

TEST_F(QvBattleTest, BaseFilesAreCheckedAgainstTheTables) {
    struct Case {
        const char* text;
        const char* message;  // empty: accepted
    };
    // Both file forms are accepted: a bare array of buildings, and an object that also carries map
    // size and loot. A building's position is not its lowest corner: type 10 fits at (5, 5) but
    // not at (2, 5), and from (5, 5) it also covers tile (4, 3), where the last row's second
    // building collides with it.
    const Case cases[] = {
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":5,"pos_y":5,"destroy":0}])", ""},
        {R"({"map_size_x":20,"map_size_y":10,"gold":5,"buildings":[]})", ""},
        {"", "not valid JSON"},
        {"[1,", "not valid JSON"},
        {"42", "expected an object"},
        {R"({"buildings":{}})", "\"buildings\" must be an array"},
        {R"({"map_size_x":64,"buildings":[]})", "\"map_size_x\" must be an integer from 1 to 63"},
        {R"({"gold":-1,"buildings":[]})", "\"gold\" must be a number"},
        {R"([7])", "building 0: not an object"},
        {R"([{"btype":10,"blevel":1,"pos_x":5,"pos_y":5,"destroy":0}])", "building 0: \"bid\" is missing"},
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":5,"pos_y":5}])", "building 0 (bid 1): \"destroy\" is missing"},
        {R"([{"bid":1,"btype":10,"blevel":1.5,"pos_x":5,"pos_y":5,"destroy":0}])", "\"blevel\" must be an integer"},
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":44,"pos_y":5,"destroy":0}])",
         "\"pos_x\" must be an integer from 0 to 43"},
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":"5","pos_y":5,"destroy":0}])", "\"pos_x\" must be an integer"},
        {R"([{"bid":1,"btype":10,"blevel":99,"pos_x":5,"pos_y":5,"destroy":0}])",
         "no building row for btype 10 level 99"},
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":2,"pos_y":5,"destroy":0}])", "does not fit on the map"},
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":5,"pos_y":5,"destroy":0},
             {"bid":1,"btype":110,"blevel":1,"pos_x":9,"pos_y":9,"destroy":0}])",
         "building 1 (bid 1): the bid is used twice"},
        {R"([{"bid":1,"btype":10,"blevel":1,"pos_x":5,"pos_y":5,"destroy":0},
             {"bid":2,"btype":110,"blevel":1,"pos_x":4,"pos_y":3,"destroy":0}])",
         "overlaps the building of bid 1 on tile (4, 3)"},
    };
    for (const Case& c : cases) {
        stBase base;
        std::string error;
        const bool ok = QvBattle::parseBase(c.text, table(), base, error);
        if (*c.message == '\0') {
            EXPECT_TRUE(ok) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << "\n  gave: " << error;
        }
    }
    stBase base;
    std::string error;
    // Deep nesting fails cleanly instead of exhausting the stack.
    EXPECT_FALSE(QvBattle::parseBase(std::string(200000, '['), table(), base, error));
    EXPECT_NE(std::string::npos, error.find("not valid JSON")) << error;
    // Parses into the base and error string that the refused text above was given, so the values
    // below must come out right after a failed attempt too.
    ASSERT_TRUE(QvBattle::parseBase(R"({"map_size_x":20,"map_size_y":10,"gold":5,"buildings":[
        {"bid":3,"btype":20,"blevel":1,"pos_x":5,"pos_y":5,"destroy":1,"gold":12}]})",
                                    table(), base, error));
    EXPECT_EQ(20, base.sizeX);
    EXPECT_EQ(10, base.sizeY);
    // The base's own gold and a building's gold are separate: 5 here, 12 on the building below.
    // Both are whole numbers that a float holds exactly, so plain equality will do.
    EXPECT_EQ(5.0f, base.gold);
    ASSERT_EQ(1u, base.buildings.size());
    EXPECT_TRUE(base.buildings[0].destroyed);
    EXPECT_EQ(12.0f, base.buildings[0].gold);
}

TEST_F(QvBattleTest, ArmyScriptsAndReplayRecordsAreChecked) {
    // Scripts and records are both checked against this base, because whether a troop may land on
    // a tile depends on the buildings standing there.
    const stBase base = sampleBase();
    struct Case {
        const char* text;
        const char* message;
    };
    // Deploy coordinates run from 0 to 87 on this base, a finer grid than that of building
    // positions, so 87 is accepted and 88 refused. Ticks start at 1, and one entry may ask for at
    // most 500 units.
    const Case armies[] = {
        {R"({"deploys":[{"tick":3,"ttype":1,"tlevel":1,"x":0,"y":0,"count":2},
                        {"tick":2,"ttype":2,"tlevel":1,"x":87,"y":87}]})",
         ""},
        {"[]", "expected an object with a \"deploys\" array"},
        {R"({"deploys":[{"tick":0,"ttype":1,"tlevel":1,"x":0,"y":0}]})", "deploy 0: \"tick\" must be an integer"},
        {R"({"deploys":[{"tick":1,"ttype":1,"tlevel":1,"x":0}]})", "deploy 0: \"y\" is missing"},
        {R"({"deploys":[{"tick":1,"ttype":1,"tlevel":9,"x":0,"y":0}]})", "no troop row for ttype 1 level 9"},
        {R"({"deploys":[{"tick":1,"ttype":51,"tlevel":9,"x":0,"y":0}]})", "no spell row for ttype 51 level 9"},
        {R"({"deploys":[{"tick":1,"ttype":51,"tlevel":1,"x":88,"y":0}]})", "lies outside the map of 88 x 88"},
        {R"({"deploys":[{"tick":1,"ttype":1,"tlevel":1,"x":88,"y":0}]})", "lies outside the map of 88 x 88"},
        {R"({"deploys":[{"tick":1,"ttype":1,"tlevel":1,"x":44,"y":44}]})", "lies on the base"},
        {R"({"deploys":[{"tick":1,"ttype":1,"tlevel":1,"x":0,"y":0,"count":501}]})", "\"count\" must be"},
    };
    for (const Case& c : armies) {
        std::vector<stArmyDeploy> army;
        std::string error;
        const bool ok = QvBattle::parseArmy(c.text, table(), base, army, error);
        if (*c.message == '\0') {
            ASSERT_TRUE(ok) << error;
            // The entry with count 2 becomes two deploys on tick 3 and the other adds one on tick
            // 2: three in all, the tick 2 one first although it is written last. The assertion
            // also guards the indexing below.
            ASSERT_EQ(3u, army.size());
            EXPECT_EQ(2, army[0].tick);  // in tick order, a tick's deploys in script order
            EXPECT_EQ(2, army[0].ttype);
            EXPECT_EQ(3, army[2].tick);
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << "\n  gave: " << error;
        }
    }

    // Unlike troops, spells may be cast over the base.
    {
        std::vector<stArmyDeploy> army;
        std::string error;
        EXPECT_TRUE(QvBattle::parseArmy(R"({"deploys":[{"tick":1,"ttype":53,"tlevel":1,"x":44,"y":44}]})", table(),
                                        base, army, error))
            << error;
        EXPECT_EQ(1u, army.size());
    }

    // A D part holds tick, ttype, tlevel, x, y and flags, and N may not promise more D parts than
    // follow. Widths are checked before a value is narrowed, since a cut value can look valid: y
    // 300 cut to 8 bits is 44, flags 65537 cut to 16 bits is 1, and version 4294967306 cut to 32
    // bits is 10. On tile (44, 44) a troop is refused with flags 1 or 5 and accepted with 4.
    const Case records[] = {
        {"V,10;T,40;N,1;D,5,1,3,2,44,1;A,-1,0,0;M,0;", ""},
        {"V,10;T,40;N,1;D,5,51,1,30,30,1;A,-1,0,0;M,0;", ""},
        {"", "not a replay record"},
        {"V,9;T,40;N,0;", "not a replay record"},
        {"V,10;T,40;N,2;D,5,1,3,2,44,1;", "not a replay record"},
        {"V,10;T,-4;N,0;", "the total tick is negative"},
        {"V,10;T,40;N,1;D,-5,1,3,2,44,1;", "deploy 0 (tick -5): the tick must be from 1 to the total tick 40"},
        {"V,10;T,40;N,1;D,0,1,3,2,44,1;", "deploy 0 (tick 0): the tick must be from 1"},
        {"V,10;T,40;N,1;D,41,1,3,2,44,1;", "deploy 0 (tick 41): the tick must be from 1 to the total tick 40"},
        {"V,10;T,1803;N,0;", ""},
        {"V,10;T,1804;N,0;", "the total tick 1804 lies past the longest battle the tables allow (1803)"},
        {"V,10;T,32767;N,0;", "the total tick 32767 lies past the longest battle"},
        {"V,10;T,40;N,1;D,5,1,3,44,44,1;", "deploy 0 (tick 5): the tile (44, 44) lies on the base"},
        {"V,10;T,40;N,1;D,5,1,3,44,44,5;", "the tile (44, 44) lies on the base"},
        {"V,10;T,40;N,1;D,5,1,3,44,44,4;", ""},   // the defender's clan troop leaves its camp
        {"V,10;T,40;N,1;D,5,51,1,44,44,1;", ""},  // a spell may be cast over the base
        // Every field fits the width it is stored in, as a plain decimal.
        {"V,10;T,70000;N,0;", "part \"T\": \"total tick\" is 70000, not an integer of 16 bits (-32768 to 32767)"},
        {"V,10;T,40;N,1;D,70000,1,3,2,44,1;", "deploy 0: \"tick\" is 70000, not an integer of 16 bits"},
        {"V,10;T,40;N,1;D,5,300,3,2,44,1;", "deploy 0: \"ttype\" is 300, not an integer of 8 bits"},
        {"V,10;T,40;N,1;D,5,1,-129,2,44,1;", "deploy 0: \"tlevel\" is -129"},
        {"V,10;T,40;N,1;D,5,1,3,256,44,1;", "deploy 0: \"x\" is 256"},
        {"V,10;T,40;N,1;D,5,1,3,2,300,1;", "deploy 0: \"y\" is 300, not an integer of 8 bits (-128 to 127)"},
        {"V,10;T,40;N,1;D,5,1,3,2,44,65537;", "deploy 0: \"flags\" is 65537"},
        {"V,10;T,40;N,0;A,-1,0,200;", "part \"A\": \"clan-army y\" is 200"},
        {"V,10;T,40;N,0;M,99999999999;", "part \"M\": \"find-enemy mode\" is 99999999999"},
        {"V,4294967306;T,40;N,0;", "part \"V\": \"version\" is 4294967306"},
        {"V,10;T,+40;N,0;", "part \"T\": \"total tick\" is \"+40\", not an integer"},
        {"V,10;T, 40;N,0;", "\"total tick\" is \" 40\""},
        {"V,10;T,4x;N,0;", "\"total tick\" is \"4x\""},
        {"V,10;T,40;N,0;D,1,2;X,99999999999;", ""},  // parts the import ignores are not read
        {"V,10;T,40;N,0;,;,,;", ""},                 // pieces of commas alone are empty parts
        {"V,10;T,40;N,1;D,5,1,3,2,44,2;", "deploy flags 2 are none of 1, 4 and 5"},
        {"V,10;T,40;N,1;D,5,1,42,2,44,1;", "no troop row for ttype 1 level 42"},
        {"V,10;T,40;N,1;D,5,52,42,2,44,1;", "no spell row for ttype 52 level 42"},
        {"V,10;T,40;N,1;D,5,1,3,2,-1,1;", "the tile (2, -1) lies outside the map"},
        {"V,10;T,40;N,1;D,5,1,3,100,1,1;", "the tile (100, 1) lies outside the map"},
    };
    for (const Case& c : records) {
        std::string error;
        const bool ok = QvBattle::checkReplay(c.text, table(), base, error);
        // One comparison covers both directions. The text is searched only after a refusal; if a
        // record was refused by mistake, its empty message is found at once and this line alone
        // reports it.
        EXPECT_EQ(*c.message == '\0', ok) << c.text << ": " << error;
        if (!ok) {
            EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << "\n  gave: " << error;
        }
    }
}

namespace {

// The total tick stands right at the limit of 1803, so raising it must be refused. The runner test
// cuts pieces out of this text by exact match; a change here has to be carried over to its cases.
const char* const kOnTimeRecord = "V,10;T,1803;N,3;D,1,1,1,1,60,1;D,2,1,1,1,60,1;D,5,4,1,124,64,1;A,-1,0,0;M,0;";

// Replaces the first occurrence only, in a copy, so the caller's text stays as it was. If the
// piece is not found, the test is marked failed and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Runs the battle runner on the on-time sample base with a replay record;
// its exit status, and what it wrote to stdout and stderr.
int runRecord(const std::string& record, std::string& output) {
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's record.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qv_record_" + std::to_string(::getpid()) + ".txt")).string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the runner is started to read it.
    std::ofstream(path, std::ios::binary) << record;
    // popen hands over stdout only; sending stderr there too lets the callers find error messages
    // in the same text.
    const std::string command = std::string(QV_BATTLE_RUNNER) + " --base " + QV_ASSETS_DIR +
                                "/samples/determinism/on_time.base.json --replay " + path + " 2>&1";
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    std::array<char, 512> buffer;
    // fread may return less than a full buffer and gives 0 at the end of the output. The bytes are
    // appended by count, as the buffer has no terminating zero.
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), n);
    }
    // pclose waits for the runner to exit, so the record file is removed only when nobody reads it
    // any more.
    const int status = ::pclose(pipe);
    std::filesystem::remove(path);
    // A runner ended by a signal gives -1, which no exit status can be, as those run from 0 to
    // 255. A crash is therefore not taken for a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The on-time sample's record plays as recorded; the same record made to run
// longer, to deploy where or when no troop can come down, or with a field cut
// to its width by the import, is refused with exit 1 and the field named.
TEST_F(QvBattleTest, TheRunnerRefusesHostileRecordsAndPlaysTheSample) {
    std::string output;
    ASSERT_EQ(0, runRecord(kOnTimeRecord, output)) << output;
    // 2 of 37 buildings is 5.4 percent, printed as 5.
    EXPECT_NE(std::string::npos, output.find("stars: 0\ndestruction: 5% (2 of 37 buildings)\ndestroyed: 224,225\n"))
        << output;
    // The battle plays 1800 ticks, 180 seconds at ten a second, although the record's total tick
    // is 1803: the total lies three past the last tick played.
    EXPECT_NE(std::string::npos, output.find("ticks: 1800 (180.0 s)\nunits: 3 deployed")) << output;
    EXPECT_NE(std::string::npos, output.find(std::string("replay: ") + kOnTimeRecord)) << output;

    // Each row makes a single edit to a record that has just been accepted, so a refusal can come
    // from that edit alone.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"T,1803", "T,32767", "the total tick 32767 lies past the longest battle the tables allow (1803)"},
        {"D,5,4,1", "D,1900,4,1", "deploy 2 (tick 1900): the tick must be from 1 to the total tick 1803"},
        {"D,1,1,1,1,60", "D,0,1,1,1,60", "deploy 0 (tick 0): the tick must be from 1"},
        {"D,5,4,1,124,64", "D,5,4,1,64,64", "deploy 2 (tick 5): the tile (64, 64) lies on the base"},
        {"D,5,4,1,124,64", "D,70000,4,1,124,64", "deploy 2: \"tick\" is 70000, not an integer of 16 bits"},
        {"D,5,4,1,124,64", "D,5,4,1,124,300", "deploy 2: \"y\" is 300, not an integer of 8 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Exactly 1 is wanted: 0 would mean that the record was played, and -1 that the runner did
        // not exit by itself.
        EXPECT_EQ(1, runRecord(replaced(kOnTimeRecord, c.from, c.to), output)) << output;
        EXPECT_NE(std::string::npos, output.find(c.message)) << output;
    }
}

// Only the deploys the combat carried out count: none happens at tick 0 or
// after the last tick played.
TEST_F(QvBattleTest, OnlyDeploysTheCombatMadeAreCounted) {
    stBase base;
    std::string error;
    ASSERT_TRUE(QvBattle::parseBase(qvReadAsset("samples/determinism/on_time.base.json"), table(), base, error))
        << error;
    std::vector<std::string> events;
    stBattleOutcome outcome;
    {
        QvBattle battle(table(), base, new QvRecordingEventHandler(&events));
        // Played without checkReplay, which would refuse the deploy at tick 0. A total tick of 43
        // plays 40 ticks, so the deploy at 42 lies within the total but after the last tick
        // played; only the one at tick 5 comes down.
        outcome = battle.runReplay("V,10;T,43;N,3;D,0,1,1,1,60,1;D,5,1,1,1,60,1;D,42,1,1,1,60,1;A,-1,0,0;M,0;");
    }
    EXPECT_EQ(40, outcome.ticks);
    EXPECT_EQ(1, outcome.deployed);
    // The log must agree with the outcome: one troop event for the one deploy counted.
    EXPECT_EQ(1u, QvRecordingEventHandler(&events).linesOf("onTroopDeployed").size());
}

// A troop row too fast for any map would never finish a walk.
TEST_F(QvBattleTest, TroopRowsOfUnusableSpeedAreRefused) {
    QvTable fast;
    ASSERT_TRUE(fast.loadFromJSONText(
        R"([{"name":"troop","version":1,"data":[{"ttype":1,"tlevel":1,"hp":10,"move_dist":1e30}]}])"));
    // The loader takes the row in spite of its speed. Making sure that it is there shows that the
    // refusals below are about move_dist and not about a missing row.
    ASSERT_NE(nullptr, fast.getTroop(1, 1));
    stBase base;
    std::vector<stArmyDeploy> army;
    std::string error;
    EXPECT_FALSE(
        QvBattle::parseArmy(R"({"deploys":[{"tick":1,"ttype":1,"tlevel":1,"x":0,"y":0}]})", fast, base, army, error));
    EXPECT_NE(std::string::npos, error.find("\"move_dist\" is not from 0 to 256")) << error;
    // A record names its troops too, so the same row has to be refused on this path as well as in
    // a script.
    EXPECT_FALSE(QvBattle::checkReplay("V,10;T,9;N,1;D,1,1,1,0,0,1;", fast, base, error));
    EXPECT_NE(std::string::npos, error.find("\"move_dist\"")) << error;
}

TEST_F(QvBattleTest, TablesWithoutABattleTimeAreRefused) {
    std::string error;
    EXPECT_TRUE(QvBattle::checkTable(table(), error)) << error;
    QvTable empty;
    // An empty array loads without error, so it is checkTable and not the loader that has to
    // notice the missing global row.
    ASSERT_TRUE(empty.loadFromJSONText("[]"));
    EXPECT_FALSE(QvBattle::checkTable(empty, error));
    EXPECT_NE(std::string::npos, error.find("no global row"));
    stGlobalTable global;
    // At ten ticks a second this makes 40000 ticks, more than the 32767 that the 16-bit total tick
    // of a record can hold.
    global.time_battle = 4000;
    empty.addGlobal(global);
    EXPECT_FALSE(QvBattle::checkTable(empty, error));
    EXPECT_NE(std::string::npos, error.find("\"time_battle\""));

    // A search radius that does not grow, or grows past any map at once.
    for (const float rate : {1.0f, 0.5f, -2.0f, 17.0f, NAN, INFINITY}) {
        // A new table for each rate, so that no global row of an earlier round is left in it.
        QvTable odd;
        global.time_battle = 180;
        // The battle time has been put back to 180, which leaves the rate as the only thing to
        // refuse. NAN needs a row of its own because every ordered comparison with it is false: a
        // check that only asks whether the rate is too low or too high would let it pass.
        global.path_rad_search_rate = rate;
        odd.addGlobal(global);
        EXPECT_FALSE(QvBattle::checkTable(odd, error)) << rate;
        EXPECT_NE(std::string::npos, error.find("\"path_rad_search_rate\" must be above 1 and at most 16")) << error;
    }
}

// The runner prints the loot as the client reports it to the game server:
// the storages' share rounded to the nearest whole number (here 1125.57 gold:
// 1126, where a cut would give 1125), each mine's take cut toward zero, and
// the whole take cut.
TEST_F(QvBattleTest, TheRunnerPrintsTheLootAsTheClientReportsIt) {
    const char* const armyText = R"({"deploys":[{"tick":1,"ttype":2,"tlevel":3,"x":2,"y":44,"count":10}]})";
    const stBase base = sampleBase();
    std::vector<stArmyDeploy> army;
    std::string error;
    ASSERT_TRUE(QvBattle::parseArmy(armyText, table(), base, army, error)) << error;
    stBattleOutcome played;
    {
        // The same army is fought here and by the runner below; this battle supplies the exact
        // loot from which the expected output is built. Its events are not needed, so there is no
        // handler.
        QvBattle battle(table(), base, nullptr);
        played = battle.runArmy(army);
    }
    // With a fraction below one half, rounding and cutting would give the same number and the test
    // could not tell them apart. Should a change of the tables or the sample base trip this, the
    // army needs to be chosen anew.
    ASSERT_GE(played.depotGold - std::floor(played.depotGold), 0.5f) << played.depotGold;
    ASSERT_FALSE(played.mines.empty());
    std::string mines;
    for (const stMineLoot& m : played.mines) {
        // Builds the list as the runner prints it, with a comma before every group but the first.
        // The casts cut toward zero: bid 7 with 12.9 gold and 3.2 mana gives (7,12,3).
        mines += (mines.empty() ? "(" : ",(") + std::to_string(m.bid) + "," +
                 std::to_string(static_cast<long long>(m.gold)) + "," + std::to_string(static_cast<long long>(m.mana)) +
                 ")";
    }

    const std::string path =
        (std::filesystem::temp_directory_path() / ("qv_army_" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(path) << armyText;
    const std::string command =
        std::string(QV_BATTLE_RUNNER) + " --base " + QV_ASSETS_DIR + "/samples/base.json --army " + path + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> buffer;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    std::filesystem::remove(path);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // The fraction is known to be at least one half, so the cut value plus one is the rounded one:
    // 1125 + 1 = 1126. Nothing is known about the mana's fraction, hence lround. The newlines at
    // both ends pin the whole line, so a longer number cannot match.
    EXPECT_NE(output.find("\nsteal_depot: " + std::to_string(static_cast<long long>(played.depotGold) + 1) + "," +
                          std::to_string(std::lround(played.depotMana)) + "\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("\nsteal_mine: " + mines + "\n"), std::string::npos) << output;
    // The total is cut from the unrounded sum and not added up from the lines above, so it can be
    // smaller than they suggest: 1125.57 gold from storages alone would print as 1126 there and
    // 1125 here.
    EXPECT_NE(output.find("\nloot: " + std::to_string(static_cast<int>(played.gold)) + " gold, " +
                          std::to_string(static_cast<int>(played.mana)) + " mana\n"),
              std::string::npos)
        << output;
}

// The logic's own event handler hears everything without doing anything: a
// battle without a handler decides exactly what one with a recording handler
// does, on the sample base and on the largest one with all its defences.
TEST_F(QvBattleTest, ABattleWithoutAHandlerDecidesAsARecordedOne) {
    // Each base is paired with the army written for it, as parseArmy checks the script against the
    // base it is given.
    const std::array<std::array<const char*, 2>, 2> battles = {{
        {"samples/base.json", "samples/army.json"},
        {"samples/base_large.json", "samples/army_full.json"},
    }};
    for (const auto& files : battles) {
        SCOPED_TRACE(files[0]);
        std::string error;
        stBase base;
        ASSERT_TRUE(QvBattle::parseBase(qvReadAsset(files[0]), table(), base, error)) << error;
        std::vector<stArmyDeploy> army;
        ASSERT_TRUE(QvBattle::parseArmy(qvReadAsset(files[1]), table(), base, army, error)) << error;
        std::vector<std::string> lines;
        stBattleOutcome recorded;
        {
            QvBattle battle(table(), base, new QvRecordingEventHandler(&lines));
            recorded = battle.runArmy(army);
        }
        stBattleOutcome quiet;
        {
            QvBattle battle(table(), base);
            quiet = battle.runArmy(army);
        }
        // Proves that the first battle really was recorded; otherwise two silent battles would be
        // compared.
        EXPECT_FALSE(lines.empty());
        // The record holds the deploys and the total tick, so equal text means that both battles
        // took the same troops on the same ticks and ran equally long.
        EXPECT_EQ(recorded.replay, quiet.replay);
        qvExpectSameOutcome(recorded, quiet);
    }
}

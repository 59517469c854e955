// battle_runner: runs one combat headless and prints its outcome (with the
// destroyed building ids in order of destruction) and replay record.
//
//   battle_runner [--table FILE] [--base FILE] [--army FILE | --replay FILE] [--digest]
//                 [--tick-digests FILE]
//
// Without arguments it attacks the bundled sample base with the bundled
// sample army, using the bundled table document. Exit codes: 0 done, 1 a bad
// input file, 2 a bad command line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattle.h"
#include "tools/battle_runner/QvBattleDigest.h"

namespace {

// Compared with the stream's end position before a byte is copied, so an oversized file costs no
// memory. 64 * 1024 * 1024 is 67108864: a file of exactly that many bytes is accepted, one byte
// more is refused.
constexpr std::streamoff kMaxFileSize = 64L * 1024 * 1024;

const char* const kUsage =
    "usage: battle_runner [--table FILE] [--base FILE] [--army FILE | --replay FILE] [--attacker-level N]\n"
    "                     [--campaign] [--digest] [--tick-digests FILE]\n"
    "  --table   the table document (default: the bundled assets/Table.json)\n"
    "  --base    the base: {\"map_size_x\", \"map_size_y\", \"gold\", \"mana\", \"buildings\": [building objects]}\n"
    "            or an array of building objects (\"bid\", \"btype\", \"blevel\", \"pos_x\", \"pos_y\", \"destroy\")\n"
    "  --army    the attack script: {\"deploys\": [{\"tick\", \"ttype\", \"tlevel\", \"x\", \"y\", \"count\"}]}\n"
    "  --replay  a replay record to play back on the base instead of an army\n"
    "  --attacker-level N  the attacker's town-hall level, for the loot's level factor (default 0: none)\n"
    "  --campaign  a campaign stage's loot rules: the whole stock, no ratios and no level factor\n"
    "  --digest  also print the digest of the combat's event log (equal digests: the same events at every tick)\n"
    "  --tick-digests  write the digest of every tick's events to FILE, one \"tick digest\" line each\n"
    "Without options the bundled sample base is attacked by the bundled sample army.\n";

// Leaves in error a phrase without the path, which fail() joins to it. On an early return out
// keeps what it held, and main reuses one text for several files, so the result must be tested
// before out is used.
bool readFile(const std::string& path, std::string& out, std::string& error) {
    std::error_code code;
    // A missing path goes on to the open below and is reported there; a directory, or a pipe whose
    // opening could block, stops here. The error_code overloads keep a file system error from
    // being thrown.
    if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code)) {
        error = "is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    // A position that cannot be told comes back as -1, which is why a negative size means
    // unreadable rather than empty. An empty file has size 0, passes, and leaves out empty for the
    // parser to judge.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize) {
        error = size < 0 ? "cannot be read" : "is larger than 64 MB";
        return false;
    }
    in.seekg(0, std::ios::beg);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

int fail(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "battle_runner: %s: %s\n", path.c_str(), error.c_str());
    return 1;
}

int usage(const std::string& message) {
    if (!message.empty()) {
        std::fprintf(stderr, "battle_runner: %s\n", message.c_str());
    }
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = QV_ASSETS_DIR;
    std::string tablePath = assets + "/Table.json";
    std::string basePath = assets + "/samples/base.json";
    std::string armyPath;
    std::string replayPath;
    bool digest = false;
    bool campaign = false;
    int attackerLevel = 0;
    std::string tickDigestPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--digest") {
            digest = true;
            continue;
        }
        if (arg == "--campaign") {
            campaign = true;
            continue;
        }
        if (arg == "--attacker-level") {
            char* end = nullptr;
            // With no word after the option, end stays null, so the bound on i has to be tested
            // first in the condition below. "12x" leaves end at the x and "" leaves it at the
            // start; both are refused, as is 128.
            const long level = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || level < 0 || level > 127) {
                return usage("--attacker-level needs a level from 0 to 127");
            }
            attackerLevel = static_cast<int>(level);
            ++i;
            continue;
        }
        // Each remaining option just stores a path, so one pointer picks the variable to fill. A
        // repeated option overwrites the earlier path.
        std::string* target = arg == "--table"          ? &tablePath
                              : arg == "--base"         ? &basePath
                              : arg == "--army"         ? &armyPath
                              : arg == "--replay"       ? &replayPath
                              : arg == "--tick-digests" ? &tickDigestPath
                                                        : nullptr;
        if (!target) {
            return usage("unknown argument \"" + arg + "\"");
        }
        if (i + 1 >= argc) {
            return usage(arg + " needs a file");
        }
        *target = argv[++i];
    }
    // An empty path stands for an option that was not given; the sample army is filled in below
    // when neither was.
    if (!armyPath.empty() && !replayPath.empty()) {
        return usage("give either --army or --replay, not both");
    }
    if (armyPath.empty() && replayPath.empty()) {
        armyPath = assets + "/samples/army.json";
    }

    std::string text;
    std::string error;
    QvTable table;
    // The table is loaded and checked first because the parsers of the base, the army and the
    // replay take it; the base comes next because the army and the replay are checked against it.
    if (!readFile(tablePath, text, error)) {
        return fail(tablePath, error);
    }
    if (!table.loadFromJSONText(text)) {
        return fail(tablePath, "is not a table document (a JSON array of tables)");
    }
    if (!QvBattle::checkTable(table, error)) {
        return fail(tablePath, error);
    }

    stBase base;
    if (!readFile(basePath, text, error) || !QvBattle::parseBase(text, table, base, error)) {
        return fail(basePath, error);
    }
    // The command line's loot settings go onto the parsed base, before the battle is built from
    // it.
    base.attackerLevel = attackerLevel;
    base.lootRatios = !campaign;

    std::vector<stArmyDeploy> army;
    std::string record;
    if (!replayPath.empty()) {
        if (!readFile(replayPath, record, error) || !QvBattle::checkReplay(record, table, base, error)) {
            return fail(replayPath, error);
        }
    } else if (!readFile(armyPath, text, error) || !QvBattle::parseArmy(text, table, base, army, error)) {
        return fail(armyPath, error);
    }

    stBattleOutcome outcome;
    std::vector<std::string> events;
    {
        // The recorder is made just when a digest is asked for. It writes into events, which is
        // declared outside the block and so outlives the battle.
        const bool logging = digest || !tickDigestPath.empty();
        QvBattle battle(table, base, logging ? new QvRecordingEventHandler(&events) : nullptr);
        outcome = replayPath.empty() ? battle.runArmy(army) : battle.runReplay(record);
    }
    std::printf("stars: %d\n", outcome.stars);
    std::printf("destruction: %d%% (%d of %d buildings)\n", static_cast<int>(outcome.destruction()),
                outcome.destroyedObjectives, outcome.objectives);
    std::string destroyed;
    for (int16_t bid : outcome.destroyed) {
        destroyed += (destroyed.empty() ? "" : ",") + std::to_string(bid);
    }
    std::printf("destroyed: %s\n", destroyed.c_str());
    std::printf("loot: %d gold, %d mana\n", static_cast<int>(outcome.gold), static_cast<int>(outcome.mana));
    // As the client reports them: the storages' share rounded, each mine's cut toward zero.
    const auto rounded = [](float value) { return static_cast<long long>(std::floor(value + 0.5f)); };
    // Adding 0.5 before floor makes 12.5 print as 13 and 12.4 as 12, whereas the cast used for the
    // mines below turns 12.9 into 12.
    std::printf("steal_depot: %lld,%lld\n", rounded(outcome.depotGold), rounded(outcome.depotMana));
    std::string mines;
    for (const stMineLoot& m : outcome.mines) {
        // Entries are joined as "(70,12,0),(71,3,0)"; with no mine robbed the line ends after its
        // label.
        mines += (mines.empty() ? "(" : ",(") + std::to_string(m.bid) + "," +
                 std::to_string(static_cast<long long>(m.gold)) + "," + std::to_string(static_cast<long long>(m.mana)) +
                 ")";
    }
    std::printf("steal_mine: %s\n", mines.c_str());
    // Ten ticks make a second, so 1830 ticks print as 183.0 s.
    std::printf("ticks: %d (%.1f s)\n", outcome.ticks, outcome.ticks / 10.0);
    std::printf("units: %d deployed, %d lost\n", outcome.deployed, outcome.lost);
    std::printf("replay: %s\n", outcome.replay.c_str());
    if (!tickDigestPath.empty()) {
        std::ofstream out(tickDigestPath);
        out << qvTickDigestText(qvTickDigests(events));
        // A file that could not be opened fails this test as well. The summary is already on
        // stdout by then, though the exit code is 1.
        if (!out) {
            return fail(tickDigestPath, "cannot be written");
        }
    }
    if (digest) {
        std::printf("digest: %s (%zu events)\n", qvDigestText(qvCombinedDigest(qvTickDigests(events))).c_str(),
                    events.size());
    }
    return 0;
}

// The combat is replayed on the player's device, in the defence log, at 2x
// and 4x, and on the game server: every battle of the suite must give the
// stored digests of its event log at every tick, live and from its replay
// record, however the frame time is sliced and whatever the client draws from
// the process-wide generator between and during ticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/tables/QvTable.h"
#include "tools/battle_runner/QvBattle.h"
#include "tools/battle_runner/QvBattleDigest.h"
#include "tools/battle_runner/QvBattleTestTable.h"

namespace {

const char* const kBattles[] = {"walls", "air_boss", "clan_traps", "on_time"};

// A client's effects drawing from the C library's generator on every event.
class NoisyHandler : public QvRecordingEventHandler {
public:
    using QvRecordingEventHandler::QvRecordingEventHandler;

protected:
    void _onRecord() override { lrand48(); }
};

// The events a live battle and its replay share: only the recording combat
// ends itself, and only a replay announces the clan army (a live client does
// that on its own).
std::vector<std::string> shared(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.find(" onEndCombat") == std::string::npos && line.find(" onAlliedArmyDeployed") == std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// Empty when equal, else where the two first differ.
std::string firstDifference(const std::vector<stTickDigest>& want, const std::vector<stTickDigest>& got) {
    for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
        if (i >= want.size() || i >= got.size() || !(want[i] == got[i])) {
            const int tick = i < want.size() ? want[i].tick : got[i].tick;
            return "the events differ from tick " + std::to_string(tick) + " on (" + std::to_string(want.size()) +
                   " ticks wanted, " + std::to_string(got.size()) + " got)";
        }
    }
    return "";
}

struct stBattleFiles {
    stBase base;
    std::vector<stArmyDeploy> army;
    std::vector<stTickDigest> stored;
};

class Determinism : public QvAssetTableTest {
protected:
    static stBattleFiles load(const std::string& name) {
        stBattleFiles files;
        const std::string dir = "samples/determinism/" + name;
        std::string error;
        EXPECT_TRUE(QvBattle::parseBase(qvReadAsset(dir + ".base.json"), *_table, files.base, error)) << error;
        EXPECT_TRUE(QvBattle::parseArmy(qvReadAsset(dir + ".army.json"), *_table, files.base, files.army, error))
            << error;
        EXPECT_TRUE(qvParseTickDigests(qvReadAsset(dir + ".ticks"), files.stored)) << dir << ".ticks";
        return files;
    }

    // The battle as the player fought it: 0.1 s frames, recorded.
    template <typename Handler = QvRecordingEventHandler>
    static stBattleOutcome fight(const stBattleFiles& files, std::vector<std::string>& log) {
        QvBattle battle(*_table, files.base, new Handler(&log));
        return battle.runArmy(files.army);
    }
};

TEST_F(Determinism, EveryBattleGivesItsStoredDigests) {
    for (const char* name : kBattles) {
        SCOPED_TRACE(name);
        const stBattleFiles files = load(name);
        std::vector<std::string> log;
        fight(files, log);
        EXPECT_EQ("", firstDifference(files.stored, qvTickDigests(log)));
    }
}

TEST_F(Determinism, ClientDrawsFromTheProcessWideGeneratorChangeNothing) {
    for (const char* name : kBattles) {
        SCOPED_TRACE(name);
        const stBattleFiles files = load(name);
        std::vector<std::string> log;
        srand48(12345);
        const stBattleOutcome live = fight<NoisyHandler>(files, log);
        EXPECT_EQ("", firstDifference(files.stored, qvTickDigests(log)));

        std::vector<std::string> replayed;
        {
            QvBattle battle(*_table, files.base, new NoisyHandler(&replayed));
            battle.runReplay(
                live.replay, [] { return static_cast<float>(lrand48() % 100 + 1) / 1000.0f; }, 2);
        }
        EXPECT_EQ("", firstDifference(qvTickDigests(shared(log)), qvTickDigests(shared(replayed))));
    }
}

// Frame times as a device gives them, cycled.
struct stDrive {
    const char* name;
    std::vector<float> frames;
};

const stDrive kDrives[] = {
    {"60fps", {1.0f / 60.0f}},
    {"30fps", {1.0f / 30.0f}},
    {"10fps", {0.1f}},
    {"irregular", {0.016f, 0.033f, 0.1f, 0.007f, 0.05f, 0.021f, 0.09f, 0.0f, 0.017f, 0.061f}},
};

class DeterminismReplay : public Determinism,
                          public ::testing::WithParamInterface<std::tuple<const char*, size_t, int>> {};

TEST_P(DeterminismReplay, ReplayGivesTheBattlesDigestsAtEveryTick) {
    const auto [name, driveIndex, speed] = GetParam();
    const stDrive& drive = kDrives[driveIndex];
    const stBattleFiles files = load(name);
    std::vector<std::string> log;
    const stBattleOutcome live = fight(files, log);
    ASSERT_EQ("", firstDifference(files.stored, qvTickDigests(log)));

    std::vector<std::string> replayed;
    stBattleOutcome again;
    {
        QvBattle battle(*_table, files.base, new QvRecordingEventHandler(&replayed));
        size_t next = 0;
        again = battle.runReplay(
            live.replay, [&] { return drive.frames[next++ % drive.frames.size()]; }, speed);
    }
    EXPECT_EQ("", firstDifference(qvTickDigests(shared(log)), qvTickDigests(shared(replayed))));
    qvExpectSameOutcome(live, again);
}

INSTANTIATE_TEST_SUITE_P(Battles, DeterminismReplay,
                         ::testing::Combine(::testing::ValuesIn(kBattles),
                                            ::testing::Range<size_t>(0, std::size(kDrives)),
                                            ::testing::Values(1, 2, 4)),
                         [](const ::testing::TestParamInfo<DeterminismReplay::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + kDrives[std::get<1>(info.param)].name +
                                    "_x" + std::to_string(std::get<2>(info.param));
                         });

}  // namespace

// links: qv_client qv_battle qv_devserver_testing
// The whole client on the engine stand-in, headless, against the local game
// server over loopback, in virtual time (1/60 s frames, each after the
// answers in flight are delivered), on the packaged assets of the build,
// each run in a process of its own from the app's state at launch:
// - the start-up, from launch to the first frame of the home scene, with the
//   loading scene's minimum time left out (its timer is given its 2 s in one
//   frame) and the time spent waiting for the server's answers: the launch
//   of a returning player, and apart from it the first launch of a fresh
//   install;
// - a frame of the home scene on the largest sample base (259 buildings, a
//   few of them upgrading so that workers walk and widgets show), and the
//   heap allocations it makes;
// - a frame of a battle on that base once the full sample army is deployed
//   (the logic's ticks, the views, projectiles and effects), and its
//   allocations;
// - the replay of the full army's battle on that base at 4x, frame by frame;
// - the peak resident memory of the client runner on the largest base.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/alloc_count.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/text/QvClock.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/combat/QvCombatScene.h"
#include "scenes/flow/QvApplication.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvMainScene.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/menu/QvCombatMessages.h"
#include "tools/battle_runner/QvBattle.h"
#include "tools/client_runner/QvRunnerTouches.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int64_t kClockStartMicros = 1700000000LL * 1000000;
const eng::Size kScreen(1280.0f, 800.0f);
const std::string kPackaged = std::string(QV_BUILD_DIR) + "/packaged";

std::string readFile(const std::string& name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    return out.GetString();
}

// The local game server holding the player "S1" (uid 1, the fresh state's player) on the largest
// sample base with the full sample army, the player "B2" on the same base
// as its target, and the full army's battle on S1's base as battle 1 of
// S1's log with its replay record.
struct Stand {
    QvDevServer server;
    fs::path folder;
    std::string account;  // the control body that (re)seeds S1
    int buildings = 0;
    bool ok = false;
    std::string error;

    Stand() {
        folder = fs::temp_directory_path() / ("qv_client_bench." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        rapidjson::Document base;
        rapidjson::Document army;
        base.Parse(readFile("assets/samples/base_large.json").c_str());
        army.Parse(readFile("assets/samples/army_full.json").c_str());
        if (!base.IsObject() || !base.HasMember("buildings") || !army.IsObject() || !army.HasMember("deploys")) {
            error = "the sample base or army does not read";
            return;
        }
        // Two buildings upgrading since a minute before the clock's start.
        rapidjson::Value& rows = base["buildings"];
        buildings = static_cast<int>(rows.Size());
        // The server keeps no mine stock: the rows go without it.
        for (rapidjson::Value& row : rows.GetArray()) {
            row.RemoveMember("gold");
            row.RemoveMember("mana");
        }
        for (rapidjson::SizeType i = 1; i < rows.Size() && i < 3; ++i) {
            rows[i].AddMember("upgrade_start", static_cast<int64_t>(kClockStartMicros / 1000000 - 60),
                              base.GetAllocator());
        }
        std::map<int, std::pair<int, int>> troops;  // ttype: level, count
        for (const rapidjson::Value& d : army["deploys"].GetArray()) {
            std::pair<int, int>& t = troops[d["ttype"].GetInt()];
            t = {d["tlevel"].GetInt(), t.second + d["count"].GetInt()};
        }
        std::string rowsOfArmy;
        for (const auto& t : troops) {
            rowsOfArmy += std::string(rowsOfArmy.empty() ? "" : ",") + "{\"ttype\":" + std::to_string(t.first) +
                          ",\"tlevel\":" + std::to_string(t.second.first) +
                          ",\"cnt\":" + std::to_string(t.second.second) + "}";
        }
        const std::string gold = std::to_string(base["gold"].GetInt());
        account = "{\"session\":\"S1\",\"user\":{\"nick\":\"Bench\",\"gold\":" + gold + ",\"mana\":" + gold +
                  "},\"building\":" + jsonText(rows) + ",\"army\":[" + rowsOfArmy + "]}";
        if (!server.start((folder / "state").string()) || !server.control("account", account) ||
            !server.control(
                "account", "{\"session\":\"B2\",\"user\":{\"nick\":\"Target\"},\"building\":" + jsonText(rows) + "}")) {
            error = "the local game server does not start or take the accounts";
            return;
        }
        std::string replay;
        if (!replayRecord(replay) || !server.control("combat", R"({"attacker_uid": 2, "defender_uid": 1})") ||
            !server.control("replay", "{\"cid\":1,\"replay\":\"" + replay + "\"}")) {
            error = "the full army's battle is not stored";
            return;
        }
        ok = true;
    }
    ~Stand() {
        server.stop();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The replay record of the full army's battle on the largest base.
    static bool replayRecord(std::string& record) {
        QvTable table;
        stBase base;
        std::vector<stArmyDeploy> army;
        std::string error;
        if (!table.loadFromJSONText(readFile("assets/Table.json")) ||
            !QvBattle::parseBase(readFile("assets/samples/base_large.json"), table, base, error) ||
            !QvBattle::parseArmy(readFile("assets/samples/army_full.json"), table, base, army, error)) {
            return false;
        }
        QvBattle battle(table, base);
        record = battle.runArmy(army).replay;
        return !record.empty();
    }
};

Stand& stand() {
    static Stand s;
    return s;
}

// One launched client, driven frame by frame.
class Client {
public:
    // Launches the client with S1's session: a first launch on a fresh data
    // folder with S1 seeded afresh, else on the folder and the account the
    // last launch left (the local table copy kept, the buildings where the
    // first launch moved them).
    bool launch(bool first = true) {
        Stand& s = stand();
        if (first && !s.server.control("account", s.account)) {
            return false;
        }
        _data = s.folder / "data";
        if (first) {
            fs::remove_all(_data);
        }
        fs::create_directories(_data);
        eng::FileUtils* files = eng::FileUtils::get();
        if (!files->setWritablePath(_data.string())) {
            return false;
        }
        files->setAssetRoot(kPackaged);
        QvPackagedFileUtil::setRootPath(kPackaged);
        QvServerConfig::setGameServerURL(s.server.baseUrl());
        QvServerConfig::setStatusServerURL("");
        _micros = kClockStartMicros;
        QvClock::setFixedMicros(_micros);
        QvSharedInstanceManager::sharedInstance()->gameData->session = "S1";
        eng::Platform* platform = eng::Platform::get();
        platform->setApplicationFactory([] { return new QvApplication(); });
        platform->onSurfaceCreated(kScreen);
        return true;
    }

    // Waits for the answers in flight (false after 60 s), then one frame.
    bool frame(float dt = kFrame) {
        eng::HttpClient* http = eng::HttpClient::getInstance();
        const auto start = std::chrono::steady_clock::now();
        while (http->getPendingCount() > 0) {
            if (eng::MainQueue::get()->pending() > 0) {
                eng::MainQueue::get()->drain();
            } else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                return false;
            } else {
                const auto idle = std::chrono::steady_clock::now();
                std::this_thread::yield();
                _waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - idle).count();
            }
        }
        eng::MainQueue::get()->drain();
        eng::Director::get()->mainLoop(dt);
        _micros += static_cast<int64_t>(static_cast<double>(dt) * 1e6);
        QvClock::setFixedMicros(_micros);
        return true;
    }

    // Frames until the running scene's main layer is of type T (false after
    // the seconds given).
    template <typename T>
    bool until(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (shows<T>()) {
                return true;
            }
            if (!frame()) {
                return false;
            }
        }
        return shows<T>();
    }

    template <typename T>
    static bool shows() {
        eng::Scene* scene = eng::Director::get()->getRunningScene();
        if (scene == nullptr) {
            return false;
        }
        for (eng::Node* child : scene->getChildren()) {
            if (dynamic_cast<T*>(child) != nullptr) {
                return true;
            }
        }
        return false;
    }

    // Frames for that many seconds.
    bool run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (!frame()) {
                return false;
            }
        }
        return true;
    }

    // Taps the visible layout member of that name; false when there is none.
    static bool tap(const std::string& name) {
        eng::Node* node = qvFindMember(eng::Director::get()->getRunningScene(), name);
        if (node == nullptr) {
            return false;
        }
        qvTapCentre(node);
        return true;
    }

    // Seconds spent waiting for the server's answers.
    double waited() const { return _waited; }

private:
    fs::path _data;
    int64_t _micros = 0;
    double _waited = 0.0;
};

// What a run of the client in a child process measured: its times (a
// frame's, or the whole run's), its counters, or why it failed.
struct Measured {
    std::vector<double> seconds;
    std::map<std::string, double> counters;
    std::string error;
};

// Runs the scenario in a child process, so that every run starts from the
// app's state at launch (the client's services are process-wide, as on the
// device), and reads back what it measured.
Measured inChild(const std::function<void(Measured&)>& scenario) {
    Measured m;
    if (!stand().ok) {
        m.error = stand().error;
        return m;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        m.error = "no pipe";
        return m;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        scenario(m);
        std::string out;
        for (const double t : m.seconds) {
            out += "t " + std::to_string(t) + "\n";
        }
        for (const auto& c : m.counters) {
            out += "c " + c.first + " " + std::to_string(c.second) + "\n";
        }
        if (!m.error.empty()) {
            out += "e " + m.error + "\n";
        }
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        ::_exit(0);  // the parent's server and files are left alone
    }
    ::close(fds[1]);
    std::string in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        in.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        m.error = "the client's process failed";
        return m;
    }
    std::istringstream lines(in);
    for (std::string kind; lines >> kind;) {
        if (kind == "t") {
            double t = 0.0;
            lines >> t;
            m.seconds.push_back(t);
        } else if (kind == "c") {
            std::string name;
            double value = 0.0;
            lines >> name >> value;
            m.counters[name] = value;
        } else {
            std::getline(lines >> std::ws, m.error);
        }
    }
    return m;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The processor time of the calling thread, in seconds: on a shared machine
// it leaves out the time other programs held the core.
double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Reports a child's times as the iterations' manual times, and its counters.
void report(benchmark::State& state, const Measured& m) {
    if (!m.error.empty() || m.seconds.size() < static_cast<size_t>(state.max_iterations)) {
        state.SkipWithError(m.error.empty() ? "too few times measured" : m.error.c_str());
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        state.SetIterationTime(m.seconds[i++]);
    }
    for (const auto& c : m.counters) {
        state.counters[c.first] = c.second;
    }
    state.counters["median_ms"] = median(m.seconds) * 1e3;
}

// Launch to the first frame of the home scene; false with the reason set.
bool goHome(Measured& m, Client& client, bool first = true) {
    if (!client.launch(first) || !client.until<QvLoadingScene>(1.0) || !client.frame() || !client.frame(2.0f) ||
        !client.until<QvMainScene>(30.0)) {
        m.error = "the client does not reach the home scene";
        return false;
    }
    return true;
}

// The nodes of the scene (and those shown), the building views and the
// units the world holds.
void countWorld(Measured& m) {
    int views = 0;
    int nodes = 0;
    int shown = 0;  // visible with every ancestor
    std::vector<std::pair<eng::Node*, bool>> open = {{eng::Director::get()->getRunningScene(), true}};
    while (!open.empty()) {
        eng::Node* node = open.back().first;
        const bool visible = open.back().second && node->isVisible();
        open.pop_back();
        ++nodes;
        shown += visible ? 1 : 0;
        views += dynamic_cast<QvBuildingRender*>(node) != nullptr ? 1 : 0;
        for (eng::Node* child : node->getChildren()) {
            open.emplace_back(child, visible);
        }
    }
    m.counters["building_views"] = views;
    m.counters["nodes"] = nodes;
    m.counters["nodes_shown"] = shown;
    const QvVelkLogic* logic = QvVelkLogic::getInstance();
    const QvMapSystem* map = logic->getMapSystem();
    const QvCharacterManager* units = logic->getCharacterManager();
    m.counters["buildings"] = map != nullptr ? static_cast<double>(map->getBuildings().size()) : 0.0;
    m.counters["troops"] = units != nullptr ? static_cast<double>(units->getCharacters().size()) : 0.0;
    m.counters["villagers"] = units != nullptr ? static_cast<double>(units->getExtraCharacters().size()) : 0.0;
}

// Times that many frames one by one, counting their allocations.
void timeFrames(Measured& m, Client& client, int frames) {
    g_allocations = 0;
    g_bytes = 0;
    m.seconds.reserve(m.seconds.size() + static_cast<size_t>(frames));
    std::vector<double> processor;
    processor.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        g_counting = true;
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = client.frame();
        const auto end = std::chrono::steady_clock::now();
        processor.push_back(threadSeconds() - cpuStart);
        g_counting = false;
        m.seconds.push_back(std::chrono::duration<double>(end - start).count());
        if (!ok) {
            m.error = "a request got no answer";
            return;
        }
    }
    m.counters["cpu_median_ms"] = median(processor) * 1e3;
    m.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load()) / frames;
    m.counters["alloc_bytes_per_frame"] = static_cast<double>(g_bytes.load()) / frames;
}

// Each iteration a launch of its own after a first one on a fresh install
// (given apart as "first_launch_ms"); its time runs to the home scene's
// first frame, less the time the client waited for the server's answers
// (the last launch's given as "waited_ms").
void BM_StartUp(benchmark::State& state) {
    Measured all;
    for (int64_t i = -1; i < state.max_iterations && all.error.empty(); ++i) {
        const Measured one = inChild([i](Measured& m) {
            Client client;
            const auto start = std::chrono::steady_clock::now();
            if (goHome(m, client, i < 0)) {
                const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                m.seconds.push_back(total - client.waited());
                m.counters["waited_ms"] = client.waited() * 1e3;
            }
        });
        all.error = one.error;
        if (i < 0) {
            all.counters["first_launch_ms"] = one.seconds.empty() ? 0.0 : one.seconds[0] * 1e3;
            continue;
        }
        all.seconds.insert(all.seconds.end(), one.seconds.begin(), one.seconds.end());
        all.counters["waited_ms"] = one.counters.count("waited_ms") ? one.counters.at("waited_ms") : 0.0;
    }
    report(state, all);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// 20 s of frames from 5 s after the home scene opened: workers walking,
// widgets shown.
void BM_HomeFrame(benchmark::State& state) {
    const int frames = static_cast<int>(state.max_iterations);
    report(state, inChild([frames](Measured& m) {
               Client client;
               if (!goHome(m, client)) {
                   return;
               }
               if (!client.run(5.0)) {
                   m.error = "a request got no answer";
                   return;
               }
               countWorld(m);
               timeFrames(m, client, frames);
           }));
}
BENCHMARK(BM_HomeFrame)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The full army put down tap by tap on its sample tiles from the battle's
// start, then 10 s of frames of the battle from 20 s on.
void BM_BattleFrame(benchmark::State& state) {
    const int frames = static_cast<int>(state.max_iterations);
    report(state, inChild([frames](Measured& m) {
               Client client;
               if (!goHome(m, client)) {
                   return;
               }
               rapidjson::Document army;
               army.Parse(readFile("assets/samples/army_full.json").c_str());
               bool ok = client.run(0.5) && Client::tap("btnBattle") && client.run(0.5) &&
                         Client::tap("btnFindEnemy") && client.until<QvCombatScene>(30.0) && client.run(0.5);
               int deployed = 0;
               // The sample tiles are on the edge of a 63 x 63 map: kept inside the shown one.
               QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
               const int last = world != nullptr && world->getTiledMap() != nullptr
                                    ? 2 * static_cast<int>(world->getTiledMap()->getMapSize().width) - 2
                                    : 0;
               for (const rapidjson::Value& d : army["deploys"].GetArray()) {
                   eng::Point view;
                   const QvTile tile(static_cast<int8_t>(std::min(d["x"].GetInt(), last)),
                                     static_cast<int8_t>(std::min(d["y"].GetInt(), last)));
                   for (int i = 0; ok && i < d["count"].GetInt(); ++i) {
                       ok = qvCharTileView(tile, view);
                       qvDeployAt(static_cast<int8_t>(d["ttype"].GetInt()), view);
                       ok = ok && client.frame();
                       ++deployed;
                   }
               }
               if (!ok || !client.run(20.0) || !Client::shows<QvCombatScene>()) {
                   m.error = "the battle does not start or its army does not deploy";
                   return;
               }
               m.counters["deployed"] = deployed;
               countWorld(m);
               timeFrames(m, client, frames);
           }));
}
BENCHMARK(BM_BattleFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// From the battle log's replay of battle 1, the speed tapped to 4x in the
// replay's wait, every frame to the replay's end.
void BM_Replay4x(benchmark::State& state) {
    report(state, inChild([](Measured& m) {
               Client client;
               if (!goHome(m, client)) {
                   return;
               }
               bool finished = false;
               eng::Object listener;
               eng::NotificationCenter::get()->addObserver(&listener, QvSceneNotifications::kOnReplayFinish,
                                                           [&finished](eng::Object*) { finished = true; });
               eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClickReplay,
                                                                MSG_onClickReplay::create(1));
               bool ok = client.until<QvScene>(30.0) && client.run(2.5) && client.until<QvScene>(30.0) &&
                         client.run(0.5) && Client::tap("btnSpeed") && client.frame() && Client::tap("btnSpeed");
               long frames = 0;
               const auto start = std::chrono::steady_clock::now();
               for (; ok && !finished && frames < 60L * 200; ++frames) {
                   ok = client.frame();
               }
               m.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
               eng::NotificationCenter::get()->removeAllObservers(&listener);
               m.counters["frames"] = static_cast<double>(frames);
               if (!ok || !finished) {
                   m.error = "the replay does not start or does not end";
               }
           }));
}
BENCHMARK(BM_Replay4x)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The client runner on S1 for 20 s of the home scene, as its own process.
void BM_ClientRunnerPeakRSS(benchmark::State& state) {
    Stand& s = stand();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const fs::path script = s.folder / "home.json";
    std::ofstream(script) << R"({"end": 20.0, "actions": []})";
    long peakKb = 0;
    for (auto _ : state) {
        if (!s.server.control("account", s.account)) {
            state.SkipWithError("S1 is not seeded");
            return;
        }
        const fs::path data = s.folder / "runner";
        fs::remove_all(data);
        const std::string runner = std::string(QV_BUILD_DIR) + "/tools/client_runner";
        const std::string server = s.server.baseUrl();
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            ::execl(runner.c_str(), runner.c_str(), "--server", server.c_str(), "--data", data.c_str(), "--session",
                    "S1", "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the client runner failed");
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_ClientRunnerPeakRSS)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

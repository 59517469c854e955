// The client's journeys crossed with faults on the wire at each request with
// effects: the local game server carries the request out, then withholds or
// spoils its answer (or carries it out twice). Every case runs the journey
// once with the fault and once more after a plain restart, then checks that
// nothing crashed or hung, that what the player read was readable (or that
// nothing was shown, where an unreadable answer is ignored), and that the
// server's stored state is the clean run's, or the state of the journey
// stopped at the fault, or for a battle whose start went wrong the state
// before the battle. Each case prints one line of the table:
//   matrix | case | what the player saw | state equal to the clean run
// (yes; "stopped" or "before", an alternative; "twice" where a request
// delivered twice was carried out twice, which its endpoint cannot tell; or
// no, which fails the case).

#include "devserver/testing/QvDevServer.h"
#include "tools/client_runner/QvRunnerTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One action of a journey's script and the requests with effects it sends.
struct stStep {
    const char* action;  // a script action's JSON object
    std::vector<const char*> effects;
};

struct stJourney {
    const char* name;
    std::vector<const char*> controls;  // "command body" control calls before the run
    std::vector<std::string> args;      // the runner's options
    double end;
    std::vector<stStep> steps;
    bool java = false;
};

const char* const kDefender = R"(account {"session": "S2", "user": {"nick": "Bo"}})";
const char* const kClock = R"(clock {"time": 1700000000})";

const std::vector<stJourney>& journeys() {
    static const std::vector<stJourney> all = {
        {"first_session",
         {R"(account {"session": "T1", "sample": "new_player"})", kClock},
         {"--session", "T1"},
         32.0,
         {{R"({"after": "QvMainScene", "delay": 2.0, "tap": "tuto_talk"})", {}},
          {R"({"after": "QvMainScene", "delay": 4.0, "tap": "tuto_talk"})", {}},
          {R"({"after": "QvMainScene", "delay": 6.0, "tap": "tuto_talk"})", {}},
          {R"({"after": "QvMainScene", "delay": 9.0, "arrow": "btnShop"})", {}},
          {R"({"after": "QvMainScene", "delay": 11.0, "arrow": "btnItem"})", {}},
          {R"({"after": "QvMainScene", "delay": 13.0, "tap": "tuto_talk"})", {}},
          {R"({"after": "QvMainScene", "delay": 15.0, "arrow": "btnOK"})", {"build_building.php"}},
          {R"({"after": "QvMainScene", "delay": 18.0, "tap": "tuto_talk"})", {}},
          {R"({"after": "QvMainScene", "delay": 21.0, "arrow": "btnQuickFinish"})",
           {"finish_build.php", "tutorial_step_up.php"}},
          {R"({"after": "QvMainScene", "delay": 27.0, "tap": "btnOK"})", {}}}},
        {"nickname",
         {R"(account {"session": "T1", "sample": "new_player", "user": {"tutorial": 8, "nick": ""}})", kClock},
         {"--session", "T1"},
         16.0,
         {{R"({"after": "QvMainScene", "delay": 2.0, "tap": "kBG"})", {}},
          {R"({"after": "QvMainScene", "delay": 4.0, "tap": "kBG"})", {}},
          {R"({"after": "QvMainScene", "delay": 6.0, "enter": "kEditBox", "text": "Ann"})", {}},
          {R"({"after": "QvMainScene", "delay": 7.0, "tap": "btnConfirm"})", {}},
          {R"({"after": "QvMainScene", "delay": 8.0, "tap": "btnOK"})", {"set_nickname.php", "tutorial_step_up.php"}}}},
        {"attack",
         {kDefender, kClock},
         {"--session", "S1"},
         14.0,
         {{R"({"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"})", {}},
          {R"({"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"})", {}},
          {R"({"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 4]})", {"combat_start.php"}},
          {R"({"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [6, 4]})", {}},
          {R"({"after": "QvCombatScene", "delay": 2.0, "tap": "btnExit"})", {}},
          {R"({"after": "QvCombatScene", "delay": 2.5, "tap": "btnOK"})", {"combat_result.php"}}}},
        {"shop_purchase",
         {R"(account {"session": "S1", "user": {"gold": 1000, "mana": 1000, "gem": 500}})", kClock},
         {"--session", "S1"},
         6.0,
         {{R"({"after": "QvMainScene", "delay": 1, "post": "onRequestBuyItem", "gid": 7})", {"buy_cash_item.php"}}}},
        {"store_purchase",
         {R"(receipt {"receipt": "R1", "gid": 1, "gem": 100})", kClock},
         {"--jvm", "--member", "M", "--token", "T", "--receipt", "R1"},
         9.0,
         {{R"({"after": "QvMainScene", "delay": 1, "post": "inAppBilling", "gid": 1})", {"cn_brx_check_receipt.php"}}},
         true},
        {"build_and_finish",
         {R"(account {"session": "S1", "army": [], "user": {"gold": 1000, "mana": 1000, "gem": 500}, "building": [
            {"bid": 1, "btype": 10, "blevel": 5, "pos_x": 23, "pos_y": 23, "destroy": 0},
            {"bid": 78, "btype": 60, "blevel": 1, "pos_x": 8, "pos_y": 8, "destroy": 0}]})",
          kClock},
         {"--session", "S1"},
         7.0,
         {{R"({"after": "QvMainScene", "delay": 1, "post": "onStartBuyBuilding", "btype": 80})", {}},
          {R"({"after": "QvMainScene", "delay": 1.5, "tap": "btnOK"})", {"build_building.php"}},
          {R"({"after": "QvMainScene", "delay": 3, "post": "onClickBuildingQuickFinish", "bid": 79})",
           {"finish_build.php"}}}},
        {"training",
         {R"(account {"session": "S1", "army": [], "user": {"gold": 5000, "mana": 5000, "gem": 500}, "building": [
            {"bid": 1, "btype": 10, "blevel": 5, "pos_x": 23, "pos_y": 23, "destroy": 0},
            {"bid": 76, "btype": 70, "blevel": 3, "pos_x": 24, "pos_y": 8, "destroy": 0},
            {"bid": 78, "btype": 60, "blevel": 1, "pos_x": 14, "pos_y": 5, "destroy": 0},
            {"bid": 80, "btype": 80, "blevel": 1, "pos_x": 5, "pos_y": 36, "destroy": 0}]})",
          kClock},
         {"--session", "S1"},
         8.0,
         {{R"({"after": "QvMainScene", "delay": 1, "post": "onSelectBuilding", "bid": 80})", {}},
          {R"({"after": "QvMainScene", "delay": 1.5, "tap": "btnTrain"})", {}},
          {R"({"after": "QvMainScene", "delay": 2.5, "tap": "btnTroop1"})", {"training_push_pop.php"}},
          {R"({"after": "QvMainScene", "delay": 3, "tap": "btnTroop1"})", {}},
          {R"({"after": "QvMainScene", "delay": 4, "tap": "btnFinishNow"})", {"finish_training.php"}}}},
    };
    return all;
}

// What the player gets after each fault: the disconnection dialog for every
// failed transfer, the refusal's message for maintenance; an answer that
// cannot be read is ignored where the feature's own handling says nothing
// ("silent"), and a good answer (twice, or of a request carried out twice)
// needs no message.
struct stFault {
    const char* name;
    const char* seen;  // a text the player must read, or "" (anything readable, or nothing)
};
const stFault kFaults[] = {
    {"500", "The connection to the server was lost."},
    {"503", "The connection to the server was lost."},
    {"hold", "The connection to the server was lost."},
    {"drop", "The connection to the server was lost."},
    {"oversized", "The connection to the server was lost."},
    {"maintenance", "The server is under maintenance."},
    {"truncated", ""},
    {"garbage", ""},
    {"wrong_types", ""},
    {"twice", ""},
    {"deliver_twice", ""},
};

// Cases where the general expectation does not hold, and what holds instead.
struct stException {
    const char* journey;
    const char* endpoint;
    const char* fault;
    const char* seen;   // a text the player must read instead
    const char* state;  // the alternative allowed besides the clean and the stopped run: "before", "twice" or ""
};
const stException kExceptions[] = {
    // A start whose answer is lost: the reload leaves the battle, and the
    // server, never told of a troop, keeps the army as before.
    {"attack", "combat_start.php", "500", "The connection to the server was lost.", "before"},
    {"attack", "combat_start.php", "503", "The connection to the server was lost.", "before"},
    {"attack", "combat_start.php", "hold", "The connection to the server was lost.", "before"},
    {"attack", "combat_start.php", "drop", "The connection to the server was lost.", "before"},
    {"attack", "combat_start.php", "oversized", "The connection to the server was lost.", "before"},
    // A start without a usable cid: the battle ends before a troop is spent.
    {"attack", "combat_start.php", "maintenance", "The server did not start the battle.", "before"},
    {"attack", "combat_start.php", "truncated", "The server did not start the battle.", "before"},
    {"attack", "combat_start.php", "garbage", "The server did not start the battle.", "before"},
    {"attack", "combat_start.php", "wrong_types", "The server did not start the battle.", "before"},
    // A name whose answer cannot be used keeps the dialog and says so.
    {"nickname", "set_nickname.php", "truncated", "The server's answer about the name was unreadable.", ""},
    {"nickname", "set_nickname.php", "garbage", "The server's answer about the name was unreadable.", ""},
    {"nickname", "set_nickname.php", "wrong_types", "The server's answer about the name was unreadable.", ""},
    // Requests without a key of their own to tell a repeat by: carried out
    // twice when the network delivers them twice.
    {"attack", "combat_start.php", "deliver_twice", "", "twice"},
    {"shop_purchase", "buy_cash_item.php", "deliver_twice", "", "twice"},
    {"training", "training_push_pop.php", "deliver_twice", "", "twice"},
    {"training", "finish_training.php", "deliver_twice", "", "twice"},
};

struct stCase {
    const stJourney* journey;
    size_t step;  // the step whose request is faulted
    const char* endpoint;
    stFault fault;
    const stException* exception = nullptr;

    std::string name() const { return std::string(journey->name) + "_" + endpoint + "_" + fault.name; }
};

// Named in test output by its name, not its bytes.
void PrintTo(const stCase& c, std::ostream* out) { *out << c.name(); }

std::vector<stCase> cases() {
    std::vector<stCase> all;
    for (const stJourney& journey : journeys()) {
        for (size_t step = 0; step < journey.steps.size(); ++step) {
            for (const char* endpoint : journey.steps[step].effects) {
                for (const stFault& fault : kFaults) {
                    stCase c{&journey, step, endpoint, fault};
                    for (const stException& e : kExceptions) {
                        if (std::string(e.journey) == journey.name && std::string(e.endpoint) == endpoint &&
                            std::string(e.fault) == fault.name) {
                            c.exception = &e;
                        }
                    }
                    all.push_back(c);
                }
            }
        }
    }
    return all;
}

std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// One journey against its own server: the run, the restart and the stored state.
class Trip {
public:
    Trip(const std::filesystem::path& folder, const stJourney& journey) : _folder(folder), _journey(journey) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~Trip() {
        server.stop();
        std::filesystem::remove_all(_folder);
    }

    bool start() {
        if (!server.start((_folder / "state").string())) {
            return false;
        }
        for (const char* call : _journey.controls) {
            const std::string control = call;
            const size_t space = control.find(' ');
            if (!server.control(control.substr(0, space), control.substr(space + 1))) {
                return false;
            }
        }
        return true;
    }

    // The journey's steps up to `last` (all by default); with a script, or a plain start.
    stRun run(bool script, size_t last = SIZE_MAX) {
        std::string command = std::string(_journey.java ? kJavaVM : "") + QV_CLIENT_RUNNER + " --server " +
                              server.baseUrl() + " --data " + (_folder / "data").string() +
                              " --timeout 2 --skip-missing";
        for (const std::string& arg : _journey.args) {
            command += " '" + arg + "'";
        }
        if (script) {
            std::string actions;
            for (size_t i = 0; i < _journey.steps.size() && i <= last; ++i) {
                actions += (actions.empty() ? "" : ",") + std::string(_journey.steps[i].action);
            }
            const std::string path = (_folder / "script.json").string();
            std::ofstream(path) << "{\"end\": " << _journey.end << ", \"actions\": [" << actions << "]}";
            command += " --script " + path;
        }
        return qvRunCommand(command, (_folder / "stderr.txt").string());
    }

    // The player's stored state: the account (base, army, balances), the
    // user data's other state objects and the battle log.
    std::string state() {
        std::string session;
        for (size_t i = 0; i + 1 < _journey.args.size(); ++i) {
            if (_journey.args[i] == "--session") session = _journey.args[i + 1];
        }
        if (session.empty()) {  // a store-channel member's current session
            rapidjson::Document member;
            member.Parse(server.query("member?brx_id=M").c_str());
            if (!member.IsObject() || !member.HasMember("session") || !member["session"].IsString()) return "";
            session = member["session"].GetString();
        }
        rapidjson::Document account;
        rapidjson::Document user;
        rapidjson::Document history;
        account.Parse(server.query("account?session=" + session).c_str());
        user.Parse(server.post("get_user_data.php", "session=" + session).c_str());
        history.Parse(server.post("show_combat_history.php", "session=" + session + "&cid=0&min_cid=0").c_str());
        if (!account.IsObject() || !user.IsObject() || !history.IsObject()) return "";
        account.RemoveMember("device");  // the device the client last logged in from, no game state
        std::string text = compact(account);
        for (const char* key : {"training", "research", "army_allied", "singleplay", "record"}) {
            if (user.HasMember(key)) text += std::string("\n") + key + " " + compact(user[key]);
        }
        if (history.HasMember("history")) text += "\nhistory " + compact(history["history"]);
        return text;
    }

    QvDevServer server;

private:
    static constexpr const char* kJavaVM = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    std::filesystem::path _folder;
    const stJourney& _journey;
};

// What the player read: the dialogs and the system messages.
std::vector<std::string> shown(const stRun& run) {
    std::vector<std::string> texts;
    for (const std::string& line : run.lines) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string rest = line.substr(space + 1);
        if (rest.rfind("dialog ", 0) == 0 || rest.rfind("message ", 0) == 0) texts.push_back(rest);
    }
    return texts;
}

bool crashed(const stRun& run) {
    return run.exitCode != 0 || run.errors.find("Sanitizer") != std::string::npos ||
           run.errors.find("runtime error") != std::string::npos;
}

class QvFaultMatrixTest : public ::testing::TestWithParam<stCase> {
protected:
    std::filesystem::path folder(const char* part) const {
        return std::filesystem::temp_directory_path() /
               ("qv_matrix_" + std::to_string(::getpid()) + "_" + GetParam().name() + "_" + part);
    }
};

TEST_P(QvFaultMatrixTest, NothingCrashesThePlayerIsToldAndNothingIsDoubledOrLost) {
    const stCase& c = GetParam();
    const stJourney& journey = *c.journey;

    // The references: the clean run and the state before the journey.
    Trip clean(folder("clean"), journey);
    ASSERT_TRUE(clean.start());
    const std::string before = clean.state();
    const stRun cleanRun = clean.run(true);
    ASSERT_FALSE(crashed(cleanRun)) << cleanRun.errors;
    ASSERT_FALSE(clean.run(false).exitCode != 0);
    const std::string cleanState = clean.state();
    ASSERT_FALSE(cleanState.empty());

    // The fault at the first call of the endpoint in the journey.
    Trip faulty(folder("fault"), journey);
    ASSERT_TRUE(faulty.start());
    ASSERT_TRUE(faulty.server.control("fault", std::string("{\"endpoint\": \"") + c.endpoint + "\", \"fault\": \"" +
                                                   c.fault.name + "\", \"seconds\": 3}"));
    const stRun run = faulty.run(true);
    EXPECT_FALSE(crashed(run)) << run.errors;
    const std::string fired = faulty.server.query("faults");
    EXPECT_NE(fired.find("\"fired\": [{"), std::string::npos) << "the journey never sent " << c.endpoint;
    const stRun restart = faulty.run(false);
    EXPECT_FALSE(crashed(restart)) << restart.errors;
    const std::string state = faulty.state();

    // Readable texts only; the expected one among those the clean run did
    // not show.
    std::vector<std::string> texts = shown(run);
    for (const std::string& usual : shown(cleanRun)) {
        const auto at = std::find(texts.begin(), texts.end(), usual);
        if (at != texts.end()) texts.erase(at);
    }
    std::string seen;
    for (const std::string& text : texts) {
        seen += (seen.empty() ? "" : "; ") + text;
        EXPECT_EQ(text.find("__"), std::string::npos) << text;  // a text id without its text
    }
    const std::string expected = c.exception != nullptr ? c.exception->seen : c.fault.seen;
    if (!expected.empty()) {
        EXPECT_NE(seen.find(expected), std::string::npos) << "saw: " << seen;
    }

    // The run stopped after the faulted step, only when needed.
    std::string stoppedState;
    if (state != cleanState) {
        Trip stopped(folder("stopped"), journey);
        ASSERT_TRUE(stopped.start());
        ASSERT_FALSE(crashed(stopped.run(true, c.step)));
        ASSERT_FALSE(stopped.run(false).exitCode != 0);
        stoppedState = stopped.state();
    }
    const char* alternative = c.exception != nullptr ? c.exception->state : "";
    const std::string equal = state == cleanState                                       ? "yes"
                              : state == stoppedState                                   ? "stopped"
                              : std::string(alternative) == "before" && state == before ? "before"
                              : std::string(alternative) == "twice"                     ? "twice"
                                                                                        : "no";
    std::printf("matrix | %s | %s | %s\n", c.name().c_str(), seen.empty() ? "(nothing)" : seen.c_str(), equal.c_str());
    EXPECT_NE(equal, "no") << "after the restart:\n" << state << "\nthe clean run's:\n" << cleanState;
}

INSTANTIATE_TEST_SUITE_P(Faults, QvFaultMatrixTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<stCase>& info) {
                             std::string name = info.param.name();
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace

// The client runner over real HTTP against the local game server.

#include "devserver/testing/QvDevServer.h"
#include "tools/client_runner/QvRunnerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the client runner as a child process against a server started for the test, both working
// inside one temporary folder. A test seeds the server through its control calls, hands the runner
// a JSON script of timed actions, and then compares two records: the lines the runner printed,
// each event led by its virtual time, and the requests and accounts the server reports. The app's
// data folder outlives a single run, so a second run in the same test starts with whatever the
// first one kept.
class QvClientRunnerTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files. Remains of an earlier process with the same id are removed first, since a kept login
    // or world file would change which requests a run sends. A server that does not start is a
    // fatal failure here, so the test's body does not run.
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("qv_runner_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(server.start((folder / "state").string()));
    }
    // The server is stopped before the folder goes, because its state directory lies inside it.
    void TearDown() override {
        server.stop();
        std::filesystem::remove_all(folder);
    }

    // An account as the control call takes it, the server clock at 1700000000.
    bool useAccount(const std::string& account) {
        // The clock is set only if the account was taken; either refusal makes the result false,
        // so callers assert on the one value. A known start lets a test work out times: a build of
        // 156 s begun at 1700000000 is over at 1700000156.
        return server.control("account", account) && server.control("clock", R"({"time": 1700000000})");
    }

    // Every call writes the same script.json, so a script has to be run before the next one is
    // written. The stream is a temporary that closes at the end of its statement, which puts the
    // whole text on disk before the runner is started.
    std::string writeScript(const std::string& text) {
        const std::string path = (folder / "script.json").string();
        std::ofstream(path) << text;
        return path;
    }

    // environment: "NAME=value " words put before the command.
    stRun run(const std::vector<std::string>& extra, const std::string& environment = "") {
        // The environment words are pasted straight in front of the program's name, so they must
        // end in a space or they would run into it. The data folder is looked up at each call,
        // which lets a test change the member between runs to play on another device's files.
        std::string command =
            environment + QV_CLIENT_RUNNER + " --server " + server.baseUrl() + " --data " + (folder / data).string();
        for (const std::string& arg : extra) {
            // Single quotes carry spaces, braces and double quotes through the shell unchanged. An
            // argument with a single quote of its own would end the quoting early; script text
            // avoids this by travelling in a file, with just its path on the command line.
            command += " '" + arg + "'";
        }
        return qvRunCommand(command, (folder / "stderr.txt").string());
    }

    std::filesystem::path folder;
    std::string data = "data";  // the app's writable folder, inside `folder`
    QvDevServer server;
};

// The first run starts from an empty data folder and has to fetch the world data; the second finds
// what the first kept and must reach the same home without that request. Comparing the two player
// lines whole shows that the kept data gives the same state, not just the same scene.
TEST_F(QvClientRunnerTest, AHeldSessionLoadsTheBaseAndASecondRunUsesTheKeptOne) {
    const stRun first = run({"--session", "S1"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Times are virtual seconds to three decimals. The status request leaves in the first frame,
    // and what depends on its answer goes out one frame later: 1/60 s prints as 0.017. The home
    // scene follows at 2.000, the origin for the "after": "QvMainScene" delays in the scripts.
    EXPECT_TRUE(first.has("0.000 scene QvLoadingScene"));
    EXPECT_TRUE(first.has("2.000 scene QvMainScene"));
    EXPECT_TRUE(first.has("0.000 request GET get_server_stat.php"));
    EXPECT_TRUE(first.has("0.017 request POST get_const_table_ver.php table=version"));
    // The form value is percent-coded: %2C is a comma, so the sign reads "android,cn_brx,lang_EN".
    EXPECT_TRUE(first.has("0.017 request POST get_user_data.php session=S1&platform_sign=android%2Ccn_brx%2Clang_EN"));
    EXPECT_TRUE(first.has("0.017 request POST get_world_data.php session=S1"));
    EXPECT_TRUE(first.with("login.php").empty());
    EXPECT_TRUE(first.with("dialog").empty());
    const std::vector<std::string> player = first.with("player ");
    ASSERT_EQ(player.size(), 1u);
    // The space after the number closes the match: without it "uid=1" would also accept uid=10,
    // and "gem=500" would accept 5000.
    EXPECT_NE(player[0].find("uid=1 "), std::string::npos) << player[0];
    EXPECT_NE(player[0].find("session=\"S1\""), std::string::npos) << player[0];
    EXPECT_NE(player[0].find("gem=500 "), std::string::npos) << player[0];
    EXPECT_NE(player[0].find("tutorial=-1 "), std::string::npos) << player[0];
    EXPECT_EQ(player[0].find("buildings=0"), std::string::npos) << player[0];

    // The server saw what the runner printed, and how.
    const std::vector<stDevRequest> seen = server.requests();
    // A fatal check, since the lines after it index into the list and a shorter one would be read
    // past its end.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0].endpoint, "get_server_stat.php");
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/velk_notice/get_server_stat.php");

    const stRun second = run({"--session", "S1"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_TRUE(second.has("2.000 scene QvMainScene"));
    EXPECT_TRUE(second.has("0.017 request POST get_user_data.php session=S1"));
    // World data is asked for in the first run alone, while the user data is fetched again, as it
    // can have changed on the server in the meantime.
    EXPECT_TRUE(second.with("get_world_data.php").empty());
    EXPECT_EQ(second.with("player "), player);

    // A run that ends as the home scene's first request goes out ends cleanly.
    const stRun cut = run({"--session", "S1", "--script", writeScript(R"({"end": 2.0, "actions": []})")});
    // The scene opens at 2.000 and the script ends at 2.0, so the request has gone out and its
    // answer has not been taken when the run stops. The exit code must still be 0.
    EXPECT_EQ(cut.exitCode, 0) << cut.errors;
    EXPECT_TRUE(cut.has("2.000 request POST show_combat_history.php cid=0&min_cid=0&session=S1"));
}

// The loading scene appears at 0.000, so the tap falls at 0.500. The script names no end time: it
// is the dialog's button, through the platform's exit call, that ends the run, which is why the
// end line has to carry the same 0.500.
TEST_F(QvClientRunnerTest, InMaintenanceTheDialogsButtonEndsTheRun) {
    ASSERT_TRUE(server.control("maintenance", R"({"maintenance": 1})"));
    const stRun result =
        run({"--session", "S1", "--script",
             writeScript(R"({"actions": [{"after": "QvLoadingScene", "delay": 0.5, "tap": "btnOK"}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.with("dialog").size(), 1u);
    EXPECT_FALSE(result.with("dialog \"Maintenance\"").empty());
    EXPECT_TRUE(result.has("0.500 tap btnOK"));
    EXPECT_TRUE(result.has("0.500 platform velk_jni.onGameExit(false)"));
    EXPECT_TRUE(result.has("0.500 end"));
    EXPECT_TRUE(result.with("QvMainScene").empty());
    // A prefix of the version request's name, so no request for the tables or their version slips
    // by. Neither they nor the home scene may follow a maintenance answer.
    EXPECT_TRUE(result.with("get_const_table").empty());
}

// The count proves two things: a lost status request is tried again, and the trying stops. After
// one send and five repeats the player sees a single dialog, and the home scene is not opened on
// data that was not received.
TEST_F(QvClientRunnerTest, ADroppedStatusRequestShowsTheConnectionFailure) {
    ASSERT_TRUE(server.script("get_server_stat.php", R"([{"drop":true},{"drop":true},{"drop":true},
                                                          {"drop":true},{"drop":true},{"drop":true}])"));
    const stRun result = run({"--session", "S1"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Sent once and five times again, then the dialog.
    EXPECT_EQ(result.with("request GET get_server_stat.php").size(), 6u);
    const std::vector<std::string> dialogs = result.with("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find("The server cannot be reached."), std::string::npos) << dialogs[0];
    EXPECT_TRUE(result.with("QvMainScene").empty());
}

// Home is reached at 2.000, so the app leaves at 2.500 and, away for 3 s, returns at 5.500. The
// end at 8 leaves room for anything else the return might set off.
TEST_F(QvClientRunnerTest, TheForegroundNotificationFollowsEveryReturn) {
    const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 8, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "background": 3}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Away, the screen may sleep; back, the session is refreshed and the screen kept awake.
    const std::vector<std::string> expected = {"2.500 background",
                                               "2.500 notification event_come_to_background",
                                               "2.500 platform velk_jni.wakeLockOff()",
                                               "5.500 foreground",
                                               "5.500 notification event_come_to_foreground",
                                               "5.500 request POST session_refresh.php session_id=S1",
                                               "5.500 platform velk_jni.wakeLockOn()"};
    // The search wants the seven lines next to each other and in this order. A further line among
    // them fails the test even when all seven are present, so a change to what happens on leaving
    // or returning has to be reflected in the list.
    const auto at = std::search(result.lines.begin(), result.lines.end(), expected.begin(), expected.end());
    EXPECT_NE(at, result.lines.end());
    EXPECT_TRUE(result.has("8.000 end"));
}

// With the Java side there is no session to start from: the client first asks for an id for the
// member, logs in with that id and the token, and then loads under the session the login gave. The
// second run shows which half of this is kept on the device.
TEST_F(QvClientRunnerTest, WithTheJavaSideANewPlayerLogsInAndReachesHome) {
    // The VM catches SIGSEGV on purpose and keeps what it allocates.
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    const std::vector<std::string> java = {"--jvm", "--member",  "M", "--token",     "T",   "--language",
                                           "KO",    "--density", "2", "--device-id", "DEV1"};
    const stRun first = run(java, vm);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_TRUE(first.has("0.017 request POST cn_brx_request_id.php brx_id=M"));
    // The id in the login is the one the previous request brought back. On a fresh server this
    // player is number 2, which the uid in the player line confirms further down.
    EXPECT_TRUE(first.has("0.017 request POST cn_brx_request_login.php id=2&brx_id=M&brx_token=T"));
    const std::vector<std::string> userData = first.with("request POST get_user_data.php session=");
    ASSERT_EQ(userData.size(), 1u);
    // The session of a new login cannot be known beforehand, so the request is found by its
    // beginning and checked by what follows the session: the sign with the language given on the
    // command line, then the device id.
    EXPECT_NE(userData[0].find("&platform_sign=android%2Ccn_brx%2Clang_KO&imei=DEV1"), std::string::npos)
        << userData[0];
    EXPECT_EQ(first.with("platform velk_jni.SetSessionIdForGCM(").size(), 1u);
    EXPECT_TRUE(first.has("2.000 scene QvMainScene"));
    const std::vector<std::string> player = first.with("player ");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_NE(player[0].find("uid=2 "), std::string::npos) << player[0];
    EXPECT_NE(player[0].find("language=KO density=2"), std::string::npos) << player[0];
    // Both checks are needed. The second one alone would also pass on a line without the field, so
    // this one first makes sure the count is printed at all.
    EXPECT_NE(player[0].find("buildings="), std::string::npos) << player[0];
    EXPECT_EQ(player[0].find("buildings=0 "), std::string::npos) << player[0];

    // The kept login file: the next start only logs in.
    const stRun second = run(java, vm);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // The id comes from the login file of the first run, so asking for it again would mean the
    // file was not written or not read.
    EXPECT_TRUE(second.with("cn_brx_request_id.php").empty());
    EXPECT_TRUE(second.has("0.017 request POST cn_brx_request_login.php id=2&brx_id=M&brx_token=T"));
    EXPECT_TRUE(second.has("2.000 scene QvMainScene"));

    // The Java answers need the VM.
    EXPECT_EQ(run({"--member", "M"}).exitCode, 2);
}

// The home scene opens at 2.000, so the options open at 2.500, logout is tapped at 3.000 and
// confirmed at 3.500. The first run must clear what identifies the player, and the second must
// then behave as on a new device.
TEST_F(QvClientRunnerTest, WithTheJavaSideTheOptionsLogoutMakesTheNextRunLogInAfresh) {
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    const std::vector<std::string> java = {"--jvm", "--member", "M", "--token", "T"};
    const std::string script = writeScript(R"({"end": 5, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "post": "onOptionButtonClicked"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnLogout"},
        {"after": "QvMainScene", "delay": 1.5, "tap": "btnOK"}]})");
    std::vector<std::string> scripted = java;
    scripted.insert(scripted.end(), {"--script", script});
    const stRun first = run(scripted, vm);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_TRUE(first.has("0.017 request POST cn_brx_request_id.php brx_id=M"));
    EXPECT_TRUE(first.has("2.000 scene QvMainScene"));
    EXPECT_TRUE(first.has("3.000 tap btnLogout"));
    EXPECT_TRUE(first.has("3.500 tap btnOK"));
    EXPECT_EQ(first.with("dialog").size(), 2u);
    // The logout is made on the device: no request tells the server about it. What shows it is the
    // platform's exit call with true, where the maintenance exit passes false.
    EXPECT_TRUE(first.with("logout.php").empty());
    EXPECT_EQ(first.with("onGameExit(true)").size(), 1u);
    // These three tie the device to the player who left. The options are settings of the device
    // and stay, which the check after the loop holds apart.
    for (const char* gone : {"CN_BRX_LoginData.json", "WorldData.json", "platformSign.json"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / "data" / gone)) << gone;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "option.json"));

    const stRun second = run(java, vm);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // The request for an id is back, unlike in a second start with the login file in place, which
    // goes straight to the login.
    EXPECT_TRUE(second.has("0.017 request POST cn_brx_request_id.php brx_id=M"));
    EXPECT_TRUE(second.has("2.000 scene QvMainScene"));
}

// The upgrade needs the server's clock to pass the build time while the runner is still playing,
// so the runner works on a second thread and this one watches the server. The checks then cover
// the tap, the two requests, the new level and the price.
TEST_F(QvClientRunnerTest, AGoldMineUpgradedFromTheMenuEndsALevelUpAndPaid) {
    // Level 2 of a gold mine takes 156 s and 285 mana; the town hall allows it.
    ASSERT_TRUE(useAccount(R"({"session": "S1", "building": [
        {"bid": 1, "btype": 10, "blevel": 5, "pos_x": 23, "pos_y": 23, "destroy": 0},
        {"bid": 70, "btype": 20, "blevel": 1, "pos_x": 8, "pos_y": 8, "destroy": 0},
        {"bid": 78, "btype": 60, "blevel": 1, "pos_x": 14, "pos_y": 5, "destroy": 0}]})"));
    // Gives -1 when the account has no mana field, so a missing value cannot pass for an empty
    // purse. The offset 7 is the length of "mana": with its quotes and colon; atoi skips the space
    // that follows and stops at the comma.
    const auto mana = [this] {
        const std::string account = server.query("account?session=S1");
        const size_t at = account.find("\"mana\":");
        return at == std::string::npos ? -1 : std::atoi(account.c_str() + at + 7);
    };
    // The account was given no balance of its own, so the starting mana is read here and the price
    // is checked as a difference.
    const int manaBefore = mana();
    const std::string script = writeScript(R"({"end": 200, "actions": [
        {"after": "QvMainScene", "delay": 1, "post": "onClickBuildingUpgrade", "bid": 70}]})");
    stRun result;
    // The thread writes result through a reference, so nothing may read it before the join. A
    // fatal assertion in between would leave the function with the thread still joinable, and
    // destroying such a thread ends the program; that is why the start is asserted after the join.
    std::thread runner([&] { result = run({"--session", "S1", "--script", script}); });
    // The server's clock moves past the build time once the upgrade has started.
    bool started = false;
    // Six hundred looks 50 ms apart make 30 s of real time at the most. Giving up leaves started
    // false, and the test goes on to the join and fails there instead of hanging.
    for (int i = 0; i < 600 && !started; ++i) {
        for (const stDevRequest& request : server.requests()) {
            started = started || request.endpoint == "upgrade_building.php";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // 300 s after the start of the clock is well past the 156 s the level takes. Moving it sooner,
    // before the upgrade request arrived, would put the build's start past this time as well.
    EXPECT_TRUE(server.control("clock", R"({"time": 1700000300})"));
    runner.join();
    ASSERT_TRUE(started);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(result.has("3.000 post onClickBuildingUpgrade bid 70"));
    EXPECT_TRUE(result.has("3.000 request POST upgrade_building.php session=S1&bid=70&use_gem=0"));
    EXPECT_FALSE(result.with("request POST update_building.php session=S1").empty());
    const std::string account = server.query("account?session=S1");
    // The identity and the level are matched as one piece, so the level 2 has to belong to
    // building 70 and not to a neighbour in the list.
    EXPECT_NE(account.find(R"({"bid": 70, "btype": 20, "blevel": 2)"), std::string::npos) << account;
    EXPECT_EQ(mana(), manaBefore - 285);
}

// Drives the same menus a player would: select the barracks, open the training, tap one troop
// three times, go back, select the mine and upgrade it for mana. The checks look at what reached
// the server, in order.
TEST_F(QvClientRunnerTest, TheActionMenuTrainsThreeTroopsAndStartsAnUpgrade) {
    // A gold mine's next level is priced in mana, so the menu offers the mana upgrade.
    ASSERT_TRUE(useAccount(R"({"session": "S1", "army": [], "building": [
        {"bid": 1, "btype": 10, "blevel": 5, "pos_x": 23, "pos_y": 23, "destroy": 0},
        {"bid": 70, "btype": 20, "blevel": 1, "pos_x": 30, "pos_y": 30, "destroy": 0},
        {"bid": 76, "btype": 70, "blevel": 3, "pos_x": 24, "pos_y": 8, "destroy": 0},
        {"bid": 78, "btype": 60, "blevel": 1, "pos_x": 14, "pos_y": 5, "destroy": 0},
        {"bid": 80, "btype": 80, "blevel": 1, "pos_x": 5, "pos_y": 36, "destroy": 0}]})"));
    const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 12, "actions": [
        {"after": "QvMainScene", "delay": 1, "post": "onSelectBuilding", "bid": 80},
        {"after": "QvMainScene", "delay": 1.5, "tap": "btnTrain"},
        {"after": "QvMainScene", "delay": 2.5, "tap": "btnTroop1"},
        {"after": "QvMainScene", "delay": 3, "tap": "btnTroop1"},
        {"after": "QvMainScene", "delay": 3.5, "tap": "btnTroop1"},
        {"after": "QvMainScene", "delay": 4.5, "back": true},
        {"after": "QvMainScene", "delay": 5.5, "post": "onSelectBuilding", "bid": 70},
        {"after": "QvMainScene", "delay": 6, "tap": "btnUpgradeMana"},
        {"after": "QvMainScene", "delay": 7, "tap": "btnUpgrade"}]})")});
    std::string shown;
    // The whole output is joined for the failure message, because an exit code alone does not tell
    // which of the nine actions the runner stopped at.
    for (const std::string& line : result.lines) shown += line + "\n";
    ASSERT_EQ(result.exitCode, 0) << shown;
    std::vector<std::string> training;
    for (const stDevRequest& request : server.requests()) {
        if (request.endpoint == "training_push_pop.php" || request.endpoint == "update_training.php" ||
            request.endpoint == "upgrade_building.php") {
            training.push_back(request.endpoint + " " + request.body);
        }
    }
    // Three taps make two requests: the first tap is sent at once as (1,1), and the other two are
    // gathered into one (1,2). %28, %2C and %29 are the bracket, the comma and the closing
    // bracket. The list is compared whole, so an extra request of these three kinds fails too.
    EXPECT_EQ(training, (std::vector<std::string>{"training_push_pop.php session=S1&bid=80&list=%281%2C1%29",
                                                  "update_training.php session=S1&bid=80&list=%281%2C2%29",
                                                  "upgrade_building.php session=S1&bid=70&use_gem=0"}))
        << result.errors;
    const std::string account = server.query("account?session=S1");
    // The number is cut short on purpose: any start from 1700000000 to 1700000999 begins with
    // these digits, so seconds that pass on the server before the request do no harm.
    EXPECT_NE(account.find(R"("upgrade_start": 1700000)"), std::string::npos) << account;
}

// The virtual times of the lines holding the text.
std::vector<double> timesOf(const stRun& run, const std::string& text) {
    // Every matching line must begin with its time: stod reads "2.000 scene QvMainScene" as 2.0
    // and stops at the space, but throws on a line that starts with a word, such as the player
    // line.
    std::vector<double> times;
    for (const std::string& line : run.with(text)) {
        times.push_back(std::stod(line));
    }
    return times;
}

// From home at 2.000 the refreshes fall at 2 + 120 = 122 and 2 + 240 = 242. The end at 252 lies
// before the next one at 362, so two is the exact count, while the battle log is asked for a
// single time.
TEST_F(QvClientRunnerTest, IdleAtHomeTheBattleLogIsAskedForAndTheSessionRefreshedEvery120s) {
    const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 252, "actions": []})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_TRUE(result.has("2.000 scene QvMainScene"));
    EXPECT_EQ(timesOf(result, "request POST show_combat_history.php cid=0&min_cid=0&session=S1"),
              std::vector<double>{2.0});
    const std::vector<double> refreshes = timesOf(result, "request POST session_refresh.php session_id=S1");
    ASSERT_EQ(refreshes.size(), 2u);
    EXPECT_NEAR(refreshes[0], 122.0, 0.05);
    EXPECT_NEAR(refreshes[1], 242.0, 0.05);
    // Counted once more without the session, so that a refresh sent with a different one would
    // show as a third.
    EXPECT_EQ(result.with("request POST session_refresh.php").size(), 2u);
    EXPECT_TRUE(result.with("dialog").empty());
}

// The first run creates the member; the base is then locked and the client started again. A helper
// thread lifts the lock while the runner is polling, so the test sees the alert, its rhythm and
// the way home in one run.
TEST_F(QvClientRunnerTest, ALockedBaseShowsTheAlertPollsEvery10sAndGoesHomeAfterTheUnlock) {
    // A store-channel player, so that the reload after the lock can log in again.
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    const std::vector<std::string> java = {
        "--jvm", "--member", "M", "--token", "T", "--script", writeScript(R"({"end": 200, "actions": []})")};
    ASSERT_EQ(run(java, vm).exitCode, 0);
    // The member's session of the moment (each login replaces it).
    const auto session = [this] {
        // The offset 12 is the length of "session": " with both quotes, the colon and the space,
        // and the text runs to the closing quote. A member without a session gives an empty
        // string.
        const std::string member = server.query("member?brx_id=M");
        const size_t at = member.find("\"session\": \"");
        return at == std::string::npos ? std::string() : member.substr(at + 12, member.find('"', at + 12) - at - 12);
    };
    ASSERT_TRUE(server.control("clock", R"({"time": 1700000000})"));
    ASSERT_TRUE(server.control("combat_lock", R"({"session": ")" + session() + R"(", "lock_combat": 1700003600})"));
    // The helper below counts polls in the server's request log, so the log is cleared of the
    // first run before the second begins. The accounts and the lock set just above have to outlast
    // this.
    ASSERT_TRUE(server.reset());
    // The lock is lifted once the alert has asked twice.
    std::thread unlock([this, &session] {
        // Two thousand looks 5 ms apart give up after some 10 s, so the join cannot wait for ever.
        // The looks are this close together because the runner's seconds are virtual and can pass
        // much faster than real ones.
        for (int tries = 0; tries < 2000; ++tries) {
            size_t polls = 0;
            for (const stDevRequest& request : server.requests()) {
                polls += request.endpoint == "check_combat_lock.php";
            }
            if (polls >= 2) {
                // The session is asked for again instead of reused: the second start has logged in
                // since, and that login replaced the one the lock was set with.
                server.control("combat_lock", R"({"session": ")" + session() + R"(", "lock_combat": 0})");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const stRun result = run(java, vm);
    unlock.join();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_FALSE(result.with("dialog \"Invasion\"").empty());
    const std::vector<double> polls = timesOf(result, "request POST check_combat_lock.php session=");
    // Two polls are answered while the base is locked and at least one more has to find it free,
    // hence three. Each gap is checked on its own, so one late poll cannot be hidden by an early
    // one.
    ASSERT_GE(polls.size(), 3u);
    for (size_t i = 1; i < polls.size(); ++i) {
        EXPECT_NEAR(polls[i] - polls[i - 1], 10.0, 0.05);
    }
    const std::vector<double> home = timesOf(result, "scene QvMainScene");
    ASSERT_EQ(home.size(), 1u);
    EXPECT_GT(home[0], polls.back());
    // A poll after the unlock ends the alert; the home scene follows the reload.
    EXPECT_LT(home[0], polls.back() + 10.0);
}

// Samples the loading bar three times before home opens at 2.000, then compares the gold shown on
// the screen with the gold the client holds.
TEST_F(QvClientRunnerTest, ANewJavaPlayersBarFillsWhileThePreloaderReadsAndTheHUDShowsTheServersGold) {
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    const std::string script = writeScript(R"({"end": 3.5, "actions": [
        {"at": 0.5, "read": "kLoadingBar"}, {"at": 1.0, "read": "kLoadingBar"}, {"at": 1.9, "read": "kLoadingBar"},
        {"after": "QvMainScene", "delay": 1.0, "read": "textGold"}]})");
    const stRun result = run({"--jvm", "--member", "M", "--token", "T", "--script", script}, vm);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Returns -1 unless exactly one line matches, and that value then fails the lower bound below.
    // The number is the last word of the line, so rfind finds its start.
    const auto percentAt = [&result](const char* time) {
        const std::vector<std::string> lines = result.with(std::string(time) + " read kLoadingBar ");
        return lines.size() == 1 ? std::stod(lines[0].substr(lines[0].rfind(' ') + 1)) : -1.0;
    };
    const double early = percentAt("0.500");
    const double later = percentAt("1.000");
    // The two early samples must lie strictly between empty and full and must grow. A bar that
    // jumps straight to 100 or stands still fails here, although the last sample would look right.
    EXPECT_GT(early, 0.0);
    EXPECT_LT(early, 100.0);
    EXPECT_GT(later, early);
    EXPECT_LT(later, 100.0);
    EXPECT_DOUBLE_EQ(percentAt("1.900"), 100.0);
    EXPECT_TRUE(result.with("scene QvMainScene") == std::vector<std::string>{"2.000 scene QvMainScene"});

    const std::vector<std::string> player = result.with("player ");
    ASSERT_EQ(player.size(), 1u);
    const size_t at = player[0].find(" gold=");
    ASSERT_NE(at, std::string::npos);
    const std::string gold = player[0].substr(at + 6, player[0].find(' ', at + 6) - at - 6);
    // With a balance of 0 the comparison at the end would also be met by a label that was not
    // filled in, so the player has to own something.
    ASSERT_NE(gold, "0") << player[0];
    const std::vector<std::string> shown = result.with("3.000 read textGold ");
    ASSERT_EQ(shown.size(), 1u) << result.errors;
    // The label groups its digits with spaces and the output puts it in quotes. For a shown "1
    // 000" the text after the first quote is 1 000 with the closing quote; dropping the spaces and
    // then the quote leaves 1000, as the player line spells it.
    std::string digits = shown[0].substr(shown[0].find('"') + 1);
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    digits.erase(std::remove(digits.begin(), digits.end(), '"'), digits.end());
    EXPECT_EQ(digits, gold) << shown[0];
}

// Each script fails for its own reason: broken JSON, an action that does nothing, a button that is
// not on the screen, a building id on a message that takes none, and the same id on a tap. The
// message must name the reason, and no player line may follow.
TEST_F(QvClientRunnerTest, BadScriptsAndBadTapsEndTheRunWithAMessage) {
    struct stCase {
        const char* script;
        const char* message;
    };
    const stCase cases[] = {
        {"{\"actions\": [", "client_runner: the script"},
        {R"({"actions": [{"at": 1}]})", "action 0 needs exactly one of"},
        {R"({"actions": [{"at": 0.1, "tap": "btnNowhere"}]})", "no visible layout member \"btnNowhere\""},
        {R"({"actions": [{"at": 0.1, "post": "onShopButtonClicked", "bid": 3}]})", "is no building action"},
        {R"({"actions": [{"at": 0.1, "tap": "btnOK", "bid": 3}]})", "no building id of a post"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.script);
        const stRun result = run({"--session", "S1", "--script", writeScript(c.script)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_TRUE(result.with("player ").empty());
    }
    // A malformed option is a bad command line and exits with 2, whereas a script that is missing
    // or wrong exits with 1, as the checks around this line show.
    EXPECT_EQ(run({"--session", "S1", "--seed", "11x"}).exitCode, 2);
    const stRun missing = run({"--script", (folder / "none.json").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("cannot be opened"), std::string::npos) << missing.errors;
}

}  // namespace

TEST_F(QvClientRunnerTest, TheBattleButtonAndTheDialogsSearchButtonOpenTheSearch) {
    const stRun result =
        run({"--session", "S1", "--script",
             writeScript(R"({"end": 5.0, "actions": [{"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},)"
                         R"({"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(result.has("2.500 tap btnBattle"));
    EXPECT_TRUE(result.has("3.000 tap btnFindEnemy"));
    // This matches the beginning of the body and would accept further fields after the session.
    // The loop over the server's requests settles it: there the body has to be the session and
    // nothing else.
    const std::vector<std::string> sync = result.with("request POST update_training.php session=S1");
    EXPECT_EQ(sync.size(), 1u);
    EXPECT_EQ(result.with("scene QvFindEnemyScene").size(), 1u);
    bool logged = false;
    for (const stDevRequest& request : server.requests()) {
        logged = logged || (request.endpoint == "update_training.php" && request.body == "session=S1");
    }
    EXPECT_TRUE(logged);
}

// The choice has to reach the disk however the run ends, so three endings are tried: the script's
// end, a logout, and a change of language. Each is followed by a plain start that must come up
// silent.
TEST_F(QvClientRunnerTest, MusicSwitchedOffStaysOffInTheNextRunWhateverEndedTheFirst) {
    // The beginning shared by the three endings: options at 2.5 s, music off at 3.0 s. The extra
    // actions bring their own leading comma, so the ending without any still gives valid JSON.
    const std::string off = R"({"after": "QvMainScene", "delay": 0.5, "post": "onOptionButtonClicked"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnBGM"})";
    const struct {
        const char* name;
        std::string actions;  // after the music went off
    } roads[] = {
        {"script_end", ""},
        {"logout", R"(,{"after": "QvMainScene", "delay": 1.5, "tap": "btnLogout"},
                     {"after": "QvMainScene", "delay": 2.0, "tap": "btnOK"})"},
        {"language", R"(,{"at": 3.5, "tap": "btnLanguage"}, {"at": 4.0, "tap": "btnEN"},
                       {"at": 4.5, "tap": "btnOK"})"},
    };
    for (const auto& road : roads) {
        // A data folder per ending, so that the option file one ending wrote cannot make the next
        // one pass. The second run of each ending uses the same folder as its first.
        data = std::string("data_") + road.name;
        const stRun first =
            run({"--session", "S1", "--script", writeScript(R"({"end": 8, "actions": [)" + off + road.actions + "]}")});
        ASSERT_EQ(first.exitCode, 0) << road.name << first.errors;
        EXPECT_EQ(first.with("tap btnBGM").size(), 1u) << road.name;
        ASSERT_TRUE(std::filesystem::exists(folder / data / "option.json")) << road.name;

        const stRun second = run({"--session", "S1"});
        ASSERT_EQ(second.exitCode, 0) << road.name << second.errors;
        const std::vector<std::string> home = second.with("home ");
        ASSERT_EQ(home.size(), 1u) << road.name;
        // The empty value between the equals sign and the space is the check: a home with music
        // prints the track's file there.
        EXPECT_NE(home[0].find(" bgm= "), std::string::npos) << road.name << ": " << home[0];
    }
}

// Three runs share one device: M1 pays and logs out, M2 logs in, M1 comes back. The receipt waits
// on the device through all of it and must be sent under M1 alone, or the gems would go to the
// wrong player.
TEST_F(QvClientRunnerTest, AReceiptPaidBeforeALogoutIsCreditedToItsOwnerAndNotToTheNextMember) {
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    ASSERT_TRUE(server.control("receipt", R"({"receipt": "R10", "gid": 7, "gem": 100})"));
    // The purchase, then the logout before the receipt's first check at 3 s.
    const stRun first = run({"--jvm", "--member", "M1", "--token", "T", "--receipt", "R10", "--script",
                             writeScript(R"({"end": 6, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "post": "inAppBilling", "gid": 7},
        {"after": "QvMainScene", "delay": 0.6, "post": "onOptionButtonClicked"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnLogout"},
        {"after": "QvMainScene", "delay": 1.5, "tap": "btnOK"}]})")},
                            vm);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.with("onGameExit(true)").size(), 1u);
    // Makes sure the case is the intended one: had the receipt been checked before the logout,
    // nothing would be left for the later runs to prove.
    ASSERT_TRUE(first.with("check_receipt.php").empty());

    const stRun other = run({"--jvm", "--member", "M2", "--token", "T", "--script", writeScript(R"({"end": 20})")}, vm);
    ASSERT_EQ(other.exitCode, 0) << other.errors;
    EXPECT_TRUE(other.with("check_receipt.php").empty());
    const std::vector<std::string> player = other.with("player ");
    ASSERT_EQ(player.size(), 1u);
    // 500 is the starting balance, so M2 got nothing, and on the server the receipt still has no
    // owner. The 20 s of this run leave far more time than the 3 s after which a check is due.
    EXPECT_NE(player[0].find("gem=500 "), std::string::npos) << player[0];
    EXPECT_NE(server.query("receipt?receipt=R10").find("\"uid\": null"), std::string::npos)
        << server.query("receipt?receipt=R10");

    const stRun owner = run({"--jvm", "--member", "M1", "--token", "T", "--script", writeScript(R"({"end": 20})")}, vm);
    ASSERT_EQ(owner.exitCode, 0) << owner.errors;
    EXPECT_EQ(owner.with("request POST cn_brx_check_receipt.php").size(), 1u);
    const std::vector<std::string> paid = owner.with("player ");
    ASSERT_EQ(paid.size(), 1u);
    // 500 and the receipt's 100, with a single check request: the purchase is neither lost by the
    // logout nor credited twice.
    EXPECT_NE(paid[0].find("gem=600 "), std::string::npos) << paid[0];
}

// Finding a target and entering the battle must not start it; the first deploy does. Times are
// therefore measured from the lines of the run itself: the start 0.5 s after the scene, the report
// of the spent troops 5 s after the start.
TEST_F(QvClientRunnerTest, FromHomeIntoBattleTwoDeploysStartItAndTheSpentArmyIsReportedAt5s) {
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo"}})"));
    const stRun result =
        run({"--session", "S1", "--script",
             writeScript(R"({"end": 13.0, "actions": [{"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},)"
                         R"({"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},)"
                         R"({"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 4]},)"
                         R"({"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [6, 4]}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_EQ(result.with("request POST find_target.php session=S1").size(), 1u) << result.errors;
    const std::vector<std::string> battle = result.with("scene QvCombatScene");
    ASSERT_EQ(battle.size(), 1u);
    const double entered = std::stod(battle[0]);
    const std::vector<std::string> starts = result.with("request POST combat_start.php session=S1&target=2");
    ASSERT_EQ(starts.size(), 1u);
    const double started = std::stod(starts[0]);
    EXPECT_NEAR(started, entered + 0.5, 0.05);
    const std::vector<std::string> reports = result.with("request POST combat_pre_expend.php ");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(std::stod(reports[0]), started + 5.0, 0.05);
    // Decoded, the army is (1,2): two troops of type 1, both deploys in one report. The cid is the
    // one the start request brought back.
    EXPECT_NE(reports[0].find("session=S1&cid=1&target=2&expend_army=%281%2C2%29&expend_army_allied=0"),
              std::string::npos)
        << reports[0];

    // The target went as text, the army escaped, and the server kept the report.
    bool textTarget = false;
    for (const stDevRequest& request : server.requests()) {
        if (request.endpoint == "combat_start.php") {
            // The whole parameter list is compared, so an added field or another order fails as
            // well. An assignment is enough because one start request is expected, which was
            // counted above.
            textTarget =
                request.params == std::vector<std::pair<std::string, std::string>>{{"session", "S1"}, {"target", "2"}};
        }
    }
    EXPECT_TRUE(textTarget);
}

// Home opens at 2.000 and the visit's message is posted at 2.500. The delays after QvScene count
// from its first appearance, the loading step at 2.500, so the read falls at 5.500, one second
// after the base itself is shown at 4.500.
TEST_F(QvClientRunnerTest, AVisitFromAPostedPayloadOpensTheBaseAndItsExitGoesHome) {
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo"}})"));
    ASSERT_TRUE(server.control("combat", R"({"attacker_uid": 1, "defender_uid": 2})"));
    // The stored record is deliberately no replay. The server has something to send, so both
    // replay requests are made, and it is the client's import that fails.
    ASSERT_TRUE(server.control("replay", R"({"cid": 1, "replay": "no record"})"));
    const stRun result = run(
        {"--session", "S1", "--script",
         writeScript(
             R"({"end": 16.0, "actions": [)"
             R"({"after": "QvMainScene", "delay": 0.5, "post": "onClickVisit", "fields": {"uid": 2, "enemy": true}},)"
             R"({"after": "QvScene", "delay": 3.0, "read": "textNick"},)"
             R"({"after": "QvScene", "delay": 3.5, "tap": "btnExit"},)"
             R"({"at": 11.0, "post": "onClickReplay", "fields": {"cid": 1}},)"
             R"({"at": 15.0, "tap": "btnOK"}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.with("request POST visit_enemy.php session=S1&target_uid=2").size(), 1u);
    // The loading step holds 2 s, then the visited player's name shows.
    EXPECT_TRUE(result.has("2.500 scene QvScene"));
    EXPECT_TRUE(result.has("4.500 scene QvScene"));
    EXPECT_TRUE(result.has("5.500 read textNick \"Bo\""));
    EXPECT_EQ(result.with("request POST show_combat_replay_check.php cid=1&session=S1").size(), 1u);
    EXPECT_EQ(result.with("request POST show_combat_replay.php session=S1&cid=1").size(), 1u);
    // The record does not import: its error's OK goes home.
    EXPECT_TRUE(result.has("15.000 tap btnOK"));
    // One loading scene at the start, one on the way home from the visit and one after the failed
    // replay.
    EXPECT_GE(result.with("scene QvLoadingScene").size(), 3u);
}

namespace {

// The value after "key" in a JSON text or a runner's output, up to the next
// separator.
std::string valueAfter(const std::string& text, const std::string& key) {
    // Takes the first place the key occurs, so callers cut the text or lengthen the key where a
    // name repeats. From {"gold": 3700, ...} the key with its colon and space gives 3700; from
    // "destruction: 45% (9" it gives 45. A string keeps its quotes and is cut at its first space,
    // and a missing key gives an empty string.
    const size_t from = text.find(key);
    if (from == std::string::npos) {
        return std::string();
    }
    const size_t begin = from + key.size();
    return text.substr(begin, text.find_first_of(",}\n% ", begin) - begin);
}

// The fields of a form body, in order, their values decoded.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    // A part without an equals sign becomes a name with an empty value, and an empty body gives no
    // fields. Order is kept because the callers check it.
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream parts(body);
    for (std::string part; std::getline(parts, part, '&');) {
        const size_t equals = part.find('=');
        std::string value;
        const std::string coded = equals == std::string::npos ? std::string() : part.substr(equals + 1);
        for (size_t i = 0; i < coded.size(); ++i) {
            // Two digits must follow the sign. In %281%2C2%29 the last code starts three
            // characters before the end and still qualifies, and the result is (1,2); a lone sign
            // at the very end is copied as it stands. A plus becomes a space, as forms spell it.
            if (coded[i] == '%' && i + 2 < coded.size()) {
                value += static_cast<char>(std::stoi(coded.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += coded[i] == '+' ? ' ' : coded[i];
            }
        }
        fields.emplace_back(part.substr(0, equals), value);
    }
    return fields;
}

// What a shell command writes to stdout, and its exit status (-1 when it could not run).
std::pair<int, std::string> commandOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, std::string()};
    }
    std::string text;
    std::array<char, 4096> buffer{};
    // The output is read to its end before the pipe is closed, so a command that prints more than
    // the pipe holds is not left waiting for a reader.
    for (size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        text.append(buffer.data(), got);
    }
    // The number is the wait status, not the bare exit code: 0 still means a normal exit with 0,
    // and other values are good for telling failure apart from success but not for comparing with
    // a code.
    return {::pclose(pipe), text};
}

// A game request sent as the client sends it, the server's answer text.
std::string askGame(const QvDevServer& server, const std::string& endpoint, const std::string& body) {
    // Giving urlopen a body makes it a POST. The body stands inside double quotes inside the
    // shell's single quotes, so it may contain neither; percent-coded forms do not. An HTTP error
    // raises in Python and yields an empty answer here, since the exit status is dropped.
    return commandOutput("python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(\"" +
                         server.baseUrl() + endpoint + "\", b\"" + body + "\").read().decode())'")
        .second;
}

// Accepts "12,0" and refuses ",5", "5,", "1,2,3" and "1.5,2": one comma, a digit on each side, and
// nothing but digits otherwise. Negative numbers are refused along with the rest.
bool isNumberPair(const std::string& text) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && comma > 0 && comma + 1 < text.size() &&
           text.find_first_not_of("0123456789,") == std::string::npos && text.find(',', comma + 1) == std::string::npos;
}

// The sample player's whole attack over HTTP: home, the search, three
// deploys, the battle's end on time, the result, the dialog's exit, home. The
// search finds the fresh state's opponent whose town hall matches the sample
// player's: the walled sample base (session "O2").
const char* const kDefender = "700000002";
// The third deploy comes 20 s into the battle scene on purpose: the first report of spent troops,
// 5 s after the start, then counts two troops and the next one counts three. The tap at 205 closes
// the result's dialog, and the remaining 10 s show the way home.
const char* const kSamplePlayersAttack = R"({"end": 215.0, "actions": [
    {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
    {"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},
    {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 4]},
    {"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [6, 4]},
    {"after": "QvCombatScene", "delay": 20.0, "deploy": 1, "tile": [8, 4]},
    {"at": 205.0, "tap": "btnExit"}]})";
const char* const kJavaVM = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";

// Follows one attack through every place that keeps it: the client's requests, the server's
// account and record, and the battle runner, which plays the stored replay on the stored base.
// They have to agree on stars, destruction, destroyed buildings and loot.
TEST_F(QvClientRunnerTest, AnAttackPlaysEndToEndAndItsReplayScoresTheSameOnTheStoredBase) {
    const stRun result = run({"--session", "S1", "--script", writeScript(kSamplePlayersAttack)});
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    // Every request from the home scene's battle-log request on: "time endpoint" and its body.
    std::vector<std::string> requests;
    std::vector<std::string> bodies;
    bool home = false;
    for (const std::string& line : result.lines) {
        // Either line opens the collection, because within one frame the battle-log request may be
        // printed before the scene. Once set, the flag stays set through the battle and the
        // reload.
        home = home || line.find(" scene QvMainScene") != std::string::npos ||
               line.find(" show_combat_history.php ") != std::string::npos;
        const size_t at = line.find(" request ");
        if (home && at != std::string::npos) {
            // The offset 9 is the length of " request ". From "3.017 request POST find_target.php
            // session=S1" this keeps "3.017 find_target.php" and, separately, "session=S1". A
            // request without a form, such as the status one, leaves an empty body.
            std::istringstream words(line.substr(at + 9));
            std::string method, endpoint, body;
            words >> method >> endpoint >> body;
            requests.push_back(line.substr(0, at) + " " + endpoint);
            bodies.push_back(body);
        }
    }
    // The battle starts at 5.517, reports its spent troops about 5 s later and again 30 s after
    // that, and its result goes out at 188.483, some 183 s after the start. The session refresh in
    // between keeps to its 120 s from home, battle or not.
    const std::vector<std::string> expected = {
        "2.000 show_combat_history.php",   "3.000 update_training.php",    "3.017 find_target.php",
        "5.517 combat_start.php",          "10.500 combat_pre_expend.php", "40.500 combat_pre_expend.php",
        "122.000 session_refresh.php",     "188.483 combat_result.php",    "205.000 get_server_stat.php",
        "205.017 get_const_table_ver.php", "205.017 get_user_data.php",    "207.000 clan_show_board.php",
        "207.000 show_combat_history.php"};
    // The endpoints in order, each at its time to within a frame: an answer
    // that comes back at once may be taken in the frame its request went out.
    ASSERT_EQ(requests.size(), expected.size()) << result.errors;
    // The endpoints have to match exactly, while a time may be off by a frame and a rounding step:
    // 1/60 + 0.001 is about 0.018 s.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].substr(requests[i].find(' ')), expected[i].substr(expected[i].find(' '))) << i;
        EXPECT_NEAR(std::stod(requests[i]), std::stod(expected[i]), 1.0 / 60.0 + 1e-3) << requests[i];
    }
    const std::string session = valueAfter(bodies[0], "session=");
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(bodies[1], "session=" + session);
    EXPECT_EQ(bodies[2], "session=" + session);
    const std::string target = std::string("&target=") + kDefender;
    EXPECT_EQ(bodies[3], "session=" + session + target);
    // The reports give totals, not additions: (1,2) after two deploys and (1,3) after the third.
    // Together with the result's (1,3) they describe the same three troops, not eight.
    EXPECT_EQ(bodies[4], "session=" + session + "&cid=1" + target + "&expend_army=%281%2C2%29&expend_army_allied=0");
    EXPECT_EQ(bodies[5], "session=" + session + "&cid=1" + target + "&expend_army=%281%2C3%29&expend_army_allied=0");
    EXPECT_EQ(bodies[6], "session_id=" + session);
    // The result, field for field.
    const std::vector<std::pair<std::string, std::string>> sent = formFields(bodies[7]);
    std::vector<std::string> names;
    for (const auto& field : sent) {
        names.push_back(field.first);
    }
    // The order is checked along with the names, since the lines that follow reach the fields by
    // index. A field added in the middle has to shift those indices too.
    ASSERT_EQ(names, (std::vector<std::string>{"session", "cid", "target", "expend_army", "steal_depot", "steal_mine",
                                               "destroy", "tomb", "expend_army_allied", "killed", "revenge",
                                               "replay_ver", "replay"}))
        << bodies[7];
    const std::vector<std::string> fixed = {session, "1", kDefender, "(1,3)"};
    for (size_t i = 0; i < fixed.size(); ++i) {
        EXPECT_EQ(sent[i].second, fixed[i]) << sent[i].first;
    }
    EXPECT_TRUE(isNumberPair(sent[4].second)) << sent[4].second;
    for (size_t i = 7; i < 12; ++i) {
        // The index runs from 7 to 11 and the list from 0 to 4: an empty tomb, 0 for
        // expend_army_allied, an empty killed, 0 for revenge and 10 for replay_ver. The replay
        // that follows begins with the same 10.
        EXPECT_EQ(sent[i].second, (std::vector<std::string>{"", "0", "", "0", "10"}[i - 7])) << sent[i].first;
    }
    EXPECT_EQ(sent[12].second.compare(0, 5, "V,10;"), 0) << sent[12].second;
    EXPECT_EQ(bodies[8], "");
    EXPECT_EQ(bodies[9], "table=version");
    // After a battle the user data and the battle log are asked for with a refresh mark; the same
    // requests at the first start carry none.
    EXPECT_EQ(bodies[10], "session=" + session + "&refresh=1");
    EXPECT_EQ(bodies[11], "session=" + session + "&clan_id=0&sn=0&refresh_clan=1");
    EXPECT_EQ(bodies[12], "cid=0&min_cid=0&refresh=1&session=" + session);
    EXPECT_EQ(result.with("dialog \"Battle result\"").size(), 1u);
    // The battle log's refresh, asked again as the client asked it, holds the new record.
    const std::string history = askGame(server, "show_combat_history.php", bodies[12]);
    EXPECT_NE(history.find("\"cid\": 1,"), std::string::npos) << history;

    // The final state: the loot taken and the three troops gone.
    const std::vector<std::string> player = result.with("player ");
    ASSERT_EQ(player.size(), 1u);
    const std::string account = server.query("account?session=" + session);
    EXPECT_EQ(valueAfter(player[0], "gold="), valueAfter(account, "\"gold\": "));
    EXPECT_NE(account.find("{\"ttype\": 1, \"tlevel\": 3, \"cnt\": 17}"), std::string::npos) << account;

    // The replay kept under the cid, played on the target's base as stored,
    // scores as the server scored the client's destroyed ids.
    const std::string kept = server.query("replay?cid=1");
    const size_t at = kept.find("\"replay\": \"");
    ASSERT_NE(at, std::string::npos) << kept;
    // The offset 11 is the length of "replay": " with its quotes, colon and space. The record
    // contains no quote, so the next one ends it.
    const std::string replay = kept.substr(at + 11, kept.find('"', at + 11) - at - 11);
    const std::string defender = server.query("account?session=O2");
    const size_t from = defender.find("\"building\": ");
    ASSERT_NE(from, std::string::npos);
    const std::string baseFile = (folder / "base.json").string();
    const std::string replayFile = (folder / "replay.txt").string();
    // Writes the bare array, a form of base the battle runner accepts. The offset 12 skips
    // "building": with its space, and the length reaches one past the first closing bracket, so
    // the bracket is included. This works as long as no building holds an array of its own.
    std::ofstream(baseFile) << defender.substr(from + 12, defender.find(']', from) - from - 11);
    std::ofstream(replayFile) << replay;
    // Error text is thrown away, so the output searched below is the runner's report alone. No
    // table is named, which leaves it on the bundled one.
    const auto [status, played] = commandOutput(std::string(QV_BATTLE_RUNNER) + " --base " + baseFile + " --replay " +
                                                replayFile + " 2>/dev/null");
    ASSERT_EQ(status, 0) << played;
    // The battle runner prints the record of the battle it just played, so finding the same text
    // again shows that playing a record reproduces it.
    EXPECT_NE(played.find("replay: " + replay), std::string::npos) << played;
    EXPECT_EQ(valueAfter(played, "stars: "), valueAfter(kept, "\"result_star\": ")) << played << kept;
    EXPECT_EQ(valueAfter(played, "destruction: "), valueAfter(kept, "\"destroy_rate\": ")) << played << kept;
    const size_t line = played.find("destroyed: ");
    ASSERT_NE(line, std::string::npos) << played;
    // An empty list on both sides would also compare equal, so the attack has to destroy something
    // before the comparison counts for anything.
    EXPECT_FALSE(sent[6].second.empty()) << "the two troops destroy something";
    EXPECT_EQ(played.substr(line + 11, played.find('\n', line) - line - 11), sent[6].second) << played;
    EXPECT_EQ(replay, sent[12].second);
    // The server's own re-run, on the producers' stock and with the
    // attacker's town-hall level, agrees on the loot as well.
    EXPECT_NE(kept.find("\"mismatch\": []"), std::string::npos) << kept;
    const std::string rerun = kept.substr(kept.find("\"rerun\": "));
    // The client sends the pair as "120,30" and the server's JSON writes a list as [120, 30], so a
    // space is put after the comma before searching.
    EXPECT_NE(rerun.find("\"steal_depot\": [" + std::regex_replace(sent[4].second, std::regex(","), ", ") + "]"),
              std::string::npos)
        << kept;
}

// The text between "key" and the next quote.
std::string quotedAfter(const std::string& text, const std::string& key) {
    // Meant for strings, which valueAfter would cut at a comma or a space: a list such as "3,7,12"
    // comes back whole and without its quotes. A missing key gives an empty string.
    const size_t from = text.find(key);
    return from == std::string::npos
               ? std::string()
               : text.substr(from + key.size(), text.find('"', from + key.size()) - from - key.size());
}

// That attack watched again by its defender from the battle log's record row
// at 1x (and after the end once more through the retry button), 2x and 4x,
// each run seeding the client's generator differently; then the attacker
// visits the defender's base.
TEST_F(QvClientRunnerTest, AnAttackReplaysFromItsRecordRowAtEverySpeedAndAVisitShowsItsStoragesRobbed) {
    // Both balances are read before the attack, because the loot at the end is worked out from how
    // far they moved.
    const int goldBefore = std::stoi(valueAfter(server.query("account?session=O2"), "\"gold\": "));
    const int attackerGold = std::stoi(valueAfter(server.query("account?session=S1"), "\"gold\": "));
    const stRun attack = run({"--session", "S1", "--script", writeScript(kSamplePlayersAttack)});
    ASSERT_EQ(attack.exitCode, 0) << attack.errors;
    const std::string kept = server.query("replay?cid=1");
    const std::string destroyed = quotedAfter(kept, "\"destroy\": \"");
    ASSERT_FALSE(destroyed.empty()) << kept;
    // Built from the server's record in the very words the client prints at a replay's end, so one
    // comparison covers stars, destruction and the destroyed ids in their order.
    const std::string score = "replay end stars=" + valueAfter(kept, "\"result_star\": ") +
                              " destruction=" + valueAfter(kept, "\"destroy_rate\": ") + " destroyed=" + destroyed;
    const std::string ticks = valueAfter(kept, "T,");
    ASSERT_FALSE(ticks.empty()) << kept;
    // The record names its length in ticks of a tenth of a second: from "T,1830;" the part before
    // the semicolon gives 183.0 s.
    const double playTime = std::stoi(ticks.substr(0, ticks.find(';'))) * 0.1;

    const struct {
        int speed;
        const char* seed;
        double exitAt;  // after the loading scene
    } runs[] = {{1, "11", 380.0}, {2, "22", 100.0}, {4, "33", 55.0}};
    // The exit times leave room for the whole playback. With a battle of about 183 s, 2 s of
    // loading and 3 s of waiting, 1x ends near 188, is retried at 190 and ends again near 376,
    // before 380. At 2x the end is near 97, before 100, and at 4x near 51, before 55.
    for (const auto& r : runs) {
        SCOPED_TRACE(r.speed);
        // The speed is chosen in the 3 s before the playback.
        std::string actions = R"({"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},)"
                              R"({"after": "QvMainScene", "delay": 1.0, "tap": "btnReplay"})";
        // Each tap doubles the speed: no tap for 1x, one at 3.0 for 2x, two at 3.0 and 3.5 for 4x.
        // The replay's scene follows the loading step by 2 s, so the taps fall 1 s and 1.5 s into
        // its wait.
        for (int speed = 1, tap = 0; speed < r.speed; speed *= 2, ++tap) {
            actions +=
                R"(,{"after": "QvScene", "delay": )" + std::to_string(3.0 + 0.5 * tap) + R"(, "tap": "btnSpeed"})";
        }
        if (r.speed == 1) {
            actions += R"(,{"after": "QvScene", "delay": 190, "tap": "btnRetry"})";
        }
        actions += R"(,{"after": "QvScene", "delay": )" + std::to_string(r.exitAt) + R"(, "tap": "btnExit"})";
        const stRun replay =
            run({"--session", "O2", "--seed", r.seed, "--script",
                 writeScript(R"({"end": )" + std::to_string(r.exitAt + 10) + R"(, "actions": [)" + actions + "]}")});
        ASSERT_EQ(replay.exitCode, 0) << replay.errors;
        EXPECT_EQ(replay.with("request POST show_combat_replay.php session=O2&cid=1").size(), 1u);
        const std::vector<double> scenes = timesOf(replay, "scene QvScene");
        ASSERT_EQ(scenes.size(), 2u);  // the loading step, then the replay
        const std::vector<std::string> ends = replay.with(" replay end ");
        ASSERT_EQ(ends.size(), r.speed == 1 ? 2u : 1u);
        for (const std::string& end : ends) {
            // The time in front is cut off at the first space and the rest compared whole. It is
            // the same for every speed and seed, so neither may influence the outcome.
            EXPECT_EQ(end.substr(end.find(' ') + 1), score);
        }
        // The whole record at that speed, 3 s after the scene or the retry.
        const std::vector<double> starts = r.speed == 1
                                               ? std::vector<double>{scenes[1], timesOf(replay, "tap btnRetry").at(0)}
                                               : std::vector<double>{scenes[1]};
        for (size_t i = 0; i < ends.size(); ++i) {
            // Subtracting the start and the 3 s wait leaves the playing time, which must be the
            // record's length divided by the speed: 183 s becomes 91.5 at 2x and 45.75 at 4x. Two
            // frames are allowed for the steps at both ends.
            EXPECT_NEAR(std::stod(ends[i]) - starts[i] - 3.0, playTime / r.speed, 2.0 / 60.0) << ends[i];
        }
        EXPECT_GT(timesOf(replay, "scene QvMainScene").back(), timesOf(replay, "tap btnExit").at(0));
    }

    // The loot the attacker took is gone from the defender's storages.
    const std::vector<std::string> player = attack.with("player ");
    ASSERT_EQ(player.size(), 1u);
    // What the attacker gained is the gold he ends with less the gold he began with. It must be
    // above 0, or the defender's unchanged balance would satisfy the checks below.
    const int loot = std::stoi(valueAfter(player[0], "gold=")) - attackerGold;
    ASSERT_GT(loot, 0) << player[0];
    const stRun visit = run({"--session", "S1", "--script",
                             writeScript(R"({"end": 9.0, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "post": "onClickVisit", "fields": {"uid": )" +
                                         std::string(kDefender) + R"(, "enemy": true}},
        {"after": "QvScene", "delay": 3.5, "tap": "btnExit"}]})")});
    ASSERT_EQ(visit.exitCode, 0) << visit.errors;
    const std::vector<std::string> shown = visit.with(std::string(" visit uid=") + kDefender + " ");
    ASSERT_EQ(shown.size(), 1u);
    // Checked on both sides: the visitor's screen and the defender's account on the server each
    // have to show the gold reduced by the loot.
    EXPECT_EQ(valueAfter(shown[0], " gold="), std::to_string(goldBefore - loot)) << shown[0];
    EXPECT_EQ(valueAfter(server.query("account?session=O2"), "\"gold\": "), std::to_string(goldBefore - loot));
}

}  // namespace

namespace {

// Two walls in a row and a barracks, bought through the placement widget's
// buttons, and a gold pack from the shop's resource tab, whose first slot
// holds it alone; the server's record, its base and its balances against what
// the client ends with.
TEST_F(QvClientRunnerTest, TwoWallsABarracksAndAGoldPackAreBoughtAndBothSidesAgree) {
    // The balances are given here instead of taken from the sample, so the sums at the end can be
    // written out as plain numbers.
    ASSERT_TRUE(useAccount(R"({"session": "S1", "army": [],
        "user": {"gold": 1000, "mana": 1000, "gem": 500}, "building": [
        {"bid": 1, "btype": 10, "blevel": 5, "pos_x": 23, "pos_y": 23, "destroy": 0},
        {"bid": 78, "btype": 60, "blevel": 1, "pos_x": 8, "pos_y": 8, "destroy": 0}]})"));
    // With home at 2.000, the walls are confirmed at 3.5 and 4.5: after the first, the widget
    // stays open for another wall, until the cancel at 5.5. The barracks follow at 7.0, and the
    // shop's gold pack is picked at 9.0 and confirmed at 9.5.
    const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 10, "actions": [
        {"after": "QvMainScene", "delay": 1, "post": "onStartBuyBuilding", "btype": 110},
        {"after": "QvMainScene", "delay": 1.5, "tap": "btnOK"},
        {"after": "QvMainScene", "delay": 2.5, "tap": "btnOK"},
        {"after": "QvMainScene", "delay": 3.5, "tap": "btnCancel"},
        {"after": "QvMainScene", "delay": 4.5, "post": "onStartBuyBuilding", "btype": 80},
        {"after": "QvMainScene", "delay": 5, "tap": "btnOK"},
        {"after": "QvMainScene", "delay": 6, "post": "onShopButtonClicked"},
        {"after": "QvMainScene", "delay": 6.5, "tap": "tab 1"},
        {"after": "QvMainScene", "delay": 7, "read": "textTitle", "in": "kView", "nth": 1},
        {"after": "QvMainScene", "delay": 7, "tap": "btnItem", "in": "kView", "nth": 1},
        {"after": "QvMainScene", "delay": 7.5, "tap": "btnOK"}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    // The server saw the three builds and the pack, in order, each once.
    std::vector<std::string> shop;
    for (const stDevRequest& request : server.requests()) {
        if (request.endpoint == "build_building.php" || request.endpoint == "buy_cash_item.php") {
            shop.push_back(request.endpoint + " " + request.body);
        }
    }
    ASSERT_EQ(shop.size(), 4u) << result.errors;
    const auto tileOf = [&shop](size_t i) {
        // In a form body valueAfter does not stop at an ampersand. From
        // "pos_x=12&pos_y=13&session=S1" it returns everything after the first equals sign, and
        // atoi then reads the 12 and ignores the rest.
        return std::make_pair(std::atoi(valueAfter(shop[i], "pos_x=").c_str()),
                              std::atoi(valueAfter(shop[i], "pos_y=").c_str()));
    };
    // rfind with position 0 looks at the start of the text alone, so this is a test for a prefix.
    // The tile is left open, as the client chooses it.
    EXPECT_EQ(shop[0].rfind("build_building.php btype=110&pos_x=", 0), 0u) << shop[0];
    EXPECT_EQ(shop[1].rfind("build_building.php btype=110&pos_x=", 0), 0u) << shop[1];
    EXPECT_EQ(shop[2].rfind("build_building.php btype=80&pos_x=", 0), 0u) << shop[2];
    EXPECT_EQ(shop[3], "buy_cash_item.php gid=7&session=S1");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(shop[i].find("&session=S1"), std::string::npos) << shop[i];
    }
    // The second wall sits next to the first.
    const auto first = tileOf(0);
    const auto second = tileOf(1);
    // The sum of the two distances is 1 just for tiles that share an edge: (12,13) and (13,13)
    // give 1, while a diagonal neighbour gives 2 and the same tile 0.
    EXPECT_EQ(std::abs(first.first - second.first) + std::abs(first.second - second.second), 1)
        << shop[0] << " " << shop[1];
    EXPECT_TRUE(result.has("4.500 tap btnOK"));
    EXPECT_TRUE(result.has("7.000 tap btnOK"));
    EXPECT_EQ(result.with(" dialog "),
              (std::vector<std::string>{"8.000 dialog \"\": \"\"", "9.000 dialog \"Buy gold\": \"Buy 3 100 gold?\""}));
    EXPECT_TRUE(result.has("9.000 read kView textTitle #1 \"10% gold\"")) << result.errors;

    // The base: both walls at level 1 where they were placed, the barracks under construction.
    const std::string account = server.query("account?session=S1");
    for (size_t i = 0; i < 2; ++i) {
        // A wall stands at level 1 at once; the barracks below are still at level 0 while they are
        // being built. Matching type, level and tile as one piece ties each level to the building
        // placed there.
        const std::string wall = "\"btype\": 110, \"blevel\": 1, \"pos_x\": " + std::to_string(tileOf(i).first) +
                                 ", \"pos_y\": " + std::to_string(tileOf(i).second);
        EXPECT_NE(account.find(wall), std::string::npos) << account;
    }
    const std::string barracks = "\"btype\": 80, \"blevel\": 0, \"pos_x\": " + std::to_string(tileOf(2).first) +
                                 ", \"pos_y\": " + std::to_string(tileOf(2).second);
    EXPECT_NE(account.find(barracks), std::string::npos) << account;

    // The balances: 400 gold for the walls and 3 100 bought, 200 mana, 10 gems; the client holds the same.
    const std::vector<std::string> player = result.with("player ");
    ASSERT_EQ(player.size(), 1u);
    // 1000 - 400 + 3100 = 3700 gold, 1000 - 200 = 800 mana and 500 - 10 = 490 gems.
    EXPECT_EQ(valueAfter(account, "\"gold\": "), "3700") << account;
    EXPECT_EQ(valueAfter(account, "\"mana\": "), "800") << account;
    EXPECT_EQ(valueAfter(account, "\"gem\": "), "490") << account;
    for (const char* balance : {"gold", "mana", "gem"}) {
        // The leading space keeps the key from matching the end of a longer name in the player
        // line.
        EXPECT_EQ(valueAfter(player[0], std::string(" ") + balance + "="),
                  valueAfter(account, std::string("\"") + balance + "\": "))
            << balance << ": " << player[0];
    }
    // The town hall and the building 78 given at the start, two walls and the barracks.
    EXPECT_EQ(valueAfter(player[0], " buildings="), "5") << player[0];
}

// Two players on one server, each run in turn with his own app folder.
TEST_F(QvClientRunnerTest, ANewcomerJoinsAnOpenClanAndHisDonationEndsInTheMembersCamp) {
    // Two players take turns on one server: the newcomer joins, the member asks for troops, the
    // newcomer gives five, and the member finds them at his next start. Every turn is a run of its
    // own, so what passes between them has to go through the server.
    const std::string base = R"({"bid": 1, "btype": 10, "blevel": 5, "pos_x": 23, "pos_y": 23, "destroy": 0},
        {"bid": 76, "btype": 70, "blevel": 3, "pos_x": 24, "pos_y": 8, "destroy": 0})";
    ASSERT_TRUE(useAccount(R"({"session": "S1", "user": {"nick": "Newcomer"}, "army": [
        {"ttype": 1, "tlevel": 1, "cnt": 20}], "building": [)" +
                           base + "]}"));
    // The member (uid 2) leads an open clan and has a clan camp with room for 30.
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Member"}, "army": [], "building": [)" +
                                              base +
                                              R"(, {"bid": 90, "btype": 200, "blevel": 4, "pos_x": 30, "pos_y": 30,
                                              "destroy": 0}]})"));
    ASSERT_TRUE(server.control("clans", R"({"clans": [{"clan_id": 1, "clan_name": "Reds", "join_method": 0,
        "members": [{"uid": 2, "grade": 0}]}]})"));
    // One action a second, from 1 s after home.
    const auto play = [this](const char* session, const std::vector<std::string>& actions) {
        // Each player gets his own data folder, as on his own device. Actions follow one second
        // apart: three of them fall at 3, 4 and 5, and the end is at 3 + 3 = 6, a second after the
        // last.
        data = std::string("data_") + session;
        std::string list;
        for (size_t i = 0; i < actions.size(); ++i) {
            list += std::string(i ? "," : "") + R"({"after": "QvMainScene", "delay": )" + std::to_string(i + 1) + ", " +
                    actions[i] + "}";
        }
        return run(
            {"--session", session, "--script",
             writeScript(R"({"end": )" + std::to_string(actions.size() + 3) + R"(, "actions": [)" + list + "]}")});
    };
    // Anything but exactly one clan line gives a text that no expectation matches, so the failure
    // message shows what went wrong without an index going out of range.
    const auto clanLine = [](const stRun& run) {
        const std::vector<std::string> lines = run.with("clan id=");
        return lines.size() == 1 ? lines[0] : std::string("no clan line");
    };
    const char* openClan = R"("post": "onClanButtonClicked")";

    // The join as the clan info page posts it; then the clan dialog opens on the board.
    const stRun joined =
        play("S1", {R"("post": "onRequestJoinClan", "fields": {"clan_uid": 1})", openClan, R"("read": "textMessage")"});
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    EXPECT_FALSE(joined.with("request POST clan_request_join.php session=S1&clan_id=1").empty());
    // The board's row of his "joined" message ("Board_Join" as the sample strings spell it).
    EXPECT_EQ(joined.with("read textMessage"), std::vector<std::string>{"5.000 read textMessage \"joined the clan.\""});
    // Member of clan 1, his own "joined" message on the board.
    EXPECT_EQ(clanLine(joined), "clan id=1 state=3 grade=2 board=1:7:Newcomer allied=");

    // The member asks with the board's request button.
    const stRun asked = play("S2", {openClan, R"("tap": "btnRequest")"});
    ASSERT_EQ(asked.exitCode, 0) << asked.errors;
    EXPECT_FALSE(asked.with("request POST clan_request_troop.php session=S2&sn=1").empty());
    // The board grows by one row: the newcomer's join stays first and the request is added behind
    // it. Its number 2 is the one the donation has to name later.
    EXPECT_EQ(clanLine(asked), "clan id=1 state=3 grade=0 board=1:7:Newcomer,2:8:Member allied=");

    // The newcomer sends five from the request's row through the send-troop dialog.
    std::vector<std::string> donation = {openClan, R"("tap": "btnSend", "in": "kList")"};
    // Five taps on one slot make the five troops. With the clan dialog opened and the row's button
    // before them and the OK after them, the run has eight actions, from 3 to 10 s.
    donation.insert(donation.end(), 5, R"("tap": "kSlot1")");
    donation.push_back(R"("tap": "btnOK")");
    const stRun donated = play("S1", donation);
    ASSERT_EQ(donated.exitCode, 0) << donated.errors;
    // The row asks for the board itself, then the dialog opens on the requester's room.
    EXPECT_TRUE(donated.has("4.000 request POST clan_show_board.php session=S1&clan_id=1&sn=2&refresh_clan=0"));
    // The dialog appears a frame after the board's answer, because it shows how much room the one
    // asking has left.
    EXPECT_TRUE(donated.has("4.017 dialog \"Troop gift\": \"\""));
    EXPECT_FALSE(
        donated
            .with("request POST clan_donate_troop.php session=S1&request_board_sn=2&troop_list=%281%2C5%29&sn=2&"
                  "update_training=0")
            .empty());
    const std::string account = server.query("account?session=S1");
    // 20 troops less the 5 given away.
    EXPECT_NE(account.find(R"({"ttype": 1, "tlevel": 1, "cnt": 15})"), std::string::npos) << account;

    // The member's next start finds the five in his camp.
    const stRun home = play("S2", {R"("read": "textGold")"});
    ASSERT_EQ(home.exitCode, 0) << home.errors;
    // The gift shows up in the member's own line as (1,5), in the field that was empty when he
    // asked.
    EXPECT_EQ(clanLine(home), "clan id=1 state=3 grade=0 board=1:7:Newcomer,2:8:Member allied=(1,5)");
}

// The script actions of a new player's first two tutorial steps: the talks,
// the shop button, the cannon (item 121), the placing widget's OK and the
// quick finish; then the staged defence, the talks and the tutorial battle,
// back home.
constexpr const char* kFirstTwoTutorialSteps = R"(
        {"after": "QvMainScene", "delay": 2.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 4.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 6.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 9.0, "arrow": "btnShop"},
        {"after": "QvMainScene", "delay": 11.0, "arrow": "btnItem"},
        {"after": "QvMainScene", "delay": 13.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 15.0, "arrow": "btnOK"},
        {"after": "QvMainScene", "delay": 18.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 21.0, "arrow": "btnQuickFinish"},
        {"after": "QvMainScene", "delay": 27.0, "tap": "btnOK"},
        {"after": "QvMainScene", "delay": 60.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 62.0, "tap": "tuto_talk"},
        {"after": "QvMainScene", "delay": 65.0, "tap": "btnOK"},
        {"after": "QvCombatScene", "delay": 2.0, "deploy": 7, "tile": [4, 4]},
        {"after": "QvCombatScene", "delay": 190.0, "tap": "btnExit"})";

// A new player's first two tutorial steps, following the tutor's arrows: the
// talks, the shop button, the cannon (item 121), the placing widget's OK and
// the quick finish; then the staged defence, the talks and the tutorial
// battle, back home.
TEST_F(QvClientRunnerTest, ANewPlayerFollowsTheArrowsThroughTheFirstBuildingAndTheFirstBattle) {
    ASSERT_TRUE(useAccount(R"({"session": "T1", "sample": "new_player"})"));
    // The read at 60.0 stands first in the list, ahead of the tap at the same moment that moves
    // the talk on. Placed after it, the read would find the next text.
    const stRun result = run({"--session", "T1", "--script",
                              writeScript(R"({"end": 270, "actions": [
        {"after": "QvMainScene", "delay": 60.0, "read": "tuto_talk"},)" +
                                          std::string(kFirstTwoTutorialSteps) + "]}")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("file not found"), std::string::npos) << result.errors;
    // The invader fell to the new cannon.
    EXPECT_TRUE(result.has("62.000 read tuto_talk \"The cannon saved the village!\"")) << result.errors;

    std::vector<std::string> tutorial;
    for (const stDevRequest& request : server.requests()) {
        if (request.endpoint == "build_building.php" || request.endpoint == "finish_build.php" ||
            request.endpoint == "tutorial_step_up.php" || request.endpoint == "tutorial_find_target.php") {
            std::string line = request.endpoint;
            // The session and the tile are left out of the compared line: the tile is chosen while
            // placing, and the test is about which steps are reported and in what order.
            for (const auto& [key, value] : request.params) {
                if (key != "session" && key != "pos_x" && key != "pos_y") {
                    line += " " + key + "=" + value;
                }
            }
            tutorial.push_back(line);
        }
    }
    // Step 1 is reported after the building is finished, and step 2 after the battle's target was
    // fetched. A missing, doubled or early step changes this list.
    EXPECT_EQ(tutorial, (std::vector<std::string>{
                            "build_building.php btype=120", "finish_build.php bid=4", "tutorial_step_up.php step=1",
                            "tutorial_find_target.php target_uid=900000001", "tutorial_step_up.php step=2"}));
    EXPECT_NE(server.query("account?session=T1").find("\"tutorial\": 2"), std::string::npos);
}

// The tutorial's own requests in a run (the campaign stage's among them), one
// line each: the endpoint and its parameters but the session and the placing
// tiles.
std::vector<std::string> tutorialRequests(const std::vector<stDevRequest>& requests) {
    // A request that is not in this set is skipped without a word, so refreshes, logs and plain
    // data requests do not disturb the expected list. A tutorial step that uses a new endpoint has
    // to be added here to be seen.
    const std::set<std::string> tutorial = {
        "build_building.php",         "finish_build.php",    "tutorial_step_up.php", "tutorial_find_target.php",
        "training_push_pop.php",      "finish_training.php", "upgrade_building.php", "set_nickname.php",
        "singleplay_find_target.php", "combat_cancel.php"};
    std::vector<std::string> lines;
    for (const stDevRequest& request : requests) {
        if (tutorial.count(request.endpoint) == 0) {
            continue;
        }
        std::string line = request.endpoint;
        for (const auto& [key, value] : request.params) {
            if (key != "session" && key != "pos_x" && key != "pos_y") {
                line += " " + key + "=" + value;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// A new player's first session, following the arrows (the tutor's talks
// tapped on their backdrop, which no HUD button covers): the first building
// and battle, then the second builder's hut, the mana collector, both storages
// and the barracks, each finished at once. Stopped there and started again,
// the client resumes at the troop training without sending a step, and goes
// on through the second battle (half the camp spent, the rest kept for the
// campaign), the town hall, the talk, the campaign's first stage (given up
// at once) and the nickname: a reserved one refused, then one taken.
TEST_F(QvClientRunnerTest, ANewPlayersFirstSessionStoppedAfterTheBaseResumesAtTrainingAndEndsWithTheChosenNickname) {
    // Two runs of one player: the first is stopped after the barracks, the second must pick the
    // tutorial up where it was left. Their requests are joined into one list and compared with a
    // stored file, so a step that is repeated or skipped at the restart shows.
    ASSERT_TRUE(useAccount(R"({"session": "T1", "sample": "new_player"})"));
    const stRun first = run({"--session", "T1", "--script",
                             writeScript(R"({"end": 316, "actions": [)" + std::string(kFirstTwoTutorialSteps) + R"(,
        {"at": 264.0, "tap": "kBG"}, {"at": 267.0, "arrow": "btnShop"}, {"at": 269.0, "arrow": "btnItem"},
        {"at": 271.0, "arrow": "btnOK"},
        {"at": 274.0, "arrow": "btnShop"}, {"at": 276.0, "arrow": "btnItem"}, {"at": 278.0, "arrow": "btnOK"},
        {"at": 281.0, "arrow": "btnQuickFinish"},
        {"at": 284.0, "arrow": "btnShop"}, {"at": 286.0, "arrow": "btnItem"}, {"at": 288.0, "arrow": "btnOK"},
        {"at": 291.0, "arrow": "btnQuickFinish"},
        {"at": 294.0, "arrow": "btnShop"}, {"at": 296.0, "arrow": "btnItem"}, {"at": 298.0, "arrow": "btnOK"},
        {"at": 301.0, "arrow": "btnQuickFinish"},
        {"at": 304.0, "tap": "kBG"},
        {"at": 307.0, "arrow": "btnShop"}, {"at": 309.0, "arrow": "btnItem"}, {"at": 311.0, "arrow": "btnOK"},
        {"at": 314.0, "arrow": "btnQuickFinish"}]})")});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    std::vector<std::string> requests = tutorialRequests(server.requests());
    EXPECT_EQ(requests.back(), "tutorial_step_up.php step=3");
    const std::string account = server.query("account?session=T1");
    EXPECT_NE(account.find("\"tutorial\": 3"), std::string::npos) << account;
    const std::vector<std::string> player = first.with("player ");
    ASSERT_EQ(player.size(), 1u);
    // Counts every building the first part leaves behind, and the same number is expected at the
    // end of the second part: the rest of the tutorial raises a level but builds nothing new.
    EXPECT_EQ(valueAfter(player[0], " buildings="), "9") << player[0];

    // Started again: the training talk, no step sent; then the troops, the
    // second battle, the town hall, the talk and the campaign's arrows.
    ASSERT_TRUE(server.reset());
    // The requests of the first run were copied before the reset, so the server's log now starts
    // empty and its first tutorial line tells how the client resumed.
    const stRun again = run({"--session", "T1", "--server-clock", "--script", writeScript(R"({"end": 310, "actions": [
        {"after": "QvMainScene", "delay": 2.0, "read": "tuto_talk"},
        {"after": "QvMainScene", "delay": 3.0, "tap": "kBG"},
        {"after": "QvMainScene", "delay": 6.0, "arrow": "building 80"},
        {"after": "QvMainScene", "delay": 9.0, "arrow": "btnTrain"},
)" + [] {
                                 std::string taps;
                                 // Twenty taps a quarter of a second apart run from 12.0 to 16.75,
                                 // and the quick finish waits until 17.5. Tapping more or slower
                                 // would push the last ones past it.
                                 for (int i = 0; i < 20; ++i) {
                                     taps += R"({"after": "QvMainScene", "delay": )" + std::to_string(12.0 + 0.25 * i) +
                                             R"(, "arrow": "btnTroop1"},)";
                                 }
                                 // Ten deploys from 2.0 to 3.8 s into the battle use half of the
                                 // twenty troops. The home line at the end therefore reads 10/20.
                                 for (int i = 0; i < 10; ++i) {
                                     taps += R"({"after": "QvCombatScene", "delay": )" + std::to_string(2.0 + 0.2 * i) +
                                             R"(, "deploy": 1, "tile": [4, 4]},)";
                                 }
                                 return taps;
                             }() + R"(
        {"after": "QvMainScene", "delay": 17.5, "tap": "btnFinishNow"},
        {"after": "QvMainScene", "delay": 19.5, "tap": "btnOK"},
        {"after": "QvCombatScene", "delay": 210.0, "tap": "btnExit"},
        {"after": "QvCombatScene", "delay": 214.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 216.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 219.0, "arrow": "building 10"},
        {"after": "QvCombatScene", "delay": 222.0, "arrow": "btnUpgradeGold"},
        {"after": "QvCombatScene", "delay": 225.0, "tap": "btnUpgrade"},
        {"after": "QvCombatScene", "delay": 228.0, "arrow": "btnQuickFinish"},
        {"after": "QvCombatScene", "delay": 231.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 234.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 237.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 240.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 243.0, "arrow": "btnBattle"},
        {"after": "QvCombatScene", "delay": 246.0, "arrow": "btnSinglePlay"},
        {"after": "QvCombatScene", "delay": 249.0, "arrow": "stage 1"},
        {"after": "QvCombatScene", "delay": 255.0, "tap": "btnExit"},
        {"after": "QvCombatScene", "delay": 256.0, "tap": "btnOK"},
        {"after": "QvCombatScene", "delay": 267.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 270.0, "tap": "kBG"},
        {"after": "QvCombatScene", "delay": 273.0, "enter": "kEditBox", "text": "Tutor"},
        {"after": "QvCombatScene", "delay": 274.0, "tap": "btnConfirm"},
        {"after": "QvCombatScene", "delay": 275.0, "tap": "btnOK"},
        {"after": "QvCombatScene", "delay": 278.0, "enter": "kEditBox", "text": "Ann"},
        {"after": "QvCombatScene", "delay": 279.0, "tap": "btnConfirm"},
        {"after": "QvCombatScene", "delay": 280.0, "tap": "btnOK"}]})")});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_FALSE(again.with("read tuto_talk \"Troops are trained in the barracks.\"").empty()) << again.errors;
    const std::vector<std::string> resumed = tutorialRequests(server.requests());
    ASSERT_FALSE(resumed.empty());
    // The first request after the restart is the training itself, not a step report: step 3 was
    // stored in the first run and must not be sent again.
    EXPECT_EQ(resumed.front(), "training_push_pop.php bid=9 list=(1,1)");
    requests.insert(requests.end(), resumed.begin(), resumed.end());
    const char* goldenPath = QV_RUNNER_GOLDEN;
    // With the variable set, the stored list is overwritten by this run and the comparison below
    // then holds whatever the run did. Use it just for an intended change, and read the difference
    // in the file before keeping it.
    if (std::getenv("QV_UPDATE_GOLDEN") != nullptr) {
        std::ofstream out(goldenPath);
        for (const std::string& line : requests) out << line << "\n";
    }
    std::ifstream golden(goldenPath);
    std::vector<std::string> expected;
    // A stored file that is missing or empty leaves expected empty, and the comparison fails, as
    // the run has sent requests.
    for (std::string line; std::getline(golden, line);) {
        expected.push_back(line);
    }
    EXPECT_EQ(requests, expected);
    const std::string state = server.query("account?session=T1");
    EXPECT_NE(state.find("\"tutorial\": -1"), std::string::npos) << state;
    EXPECT_NE(state.find("\"nick\": \"Ann\""), std::string::npos) << state;
    // The tutorial is over, the second nickname has been taken, and the town hall has gone up a
    // level: each is read from the server, not from the client's own lines.
    EXPECT_NE(state.find(R"("bid": 1, "btype": 10, "blevel": 2)"), std::string::npos) << state;
    const std::vector<std::string> done = again.with("player ");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(valueAfter(done[0], " tutorial="), "-1") << done[0];
    EXPECT_EQ(valueAfter(done[0], " nick="), "\"Ann\"") << done[0];
    EXPECT_EQ(valueAfter(done[0], " buildings="), "9") << done[0];
    const std::vector<std::string> home = again.with("home ");
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0], "home hud_hidden=btnFriend bgm=Sound/bgm_village.mp3 troops=10/20");
}

}  // namespace

// Two players who are friends on the social platform, one server: A (S1,
// platform id a1) invites a friend who does not play, and from the friend
// row gives B gems and sends B three troops through the send-troop dialog;
// B (S2, b2, a clan camp of room 15) opens both presents (the gems from
// their row) and ends with the gems and the troops in the camp.
TEST_F(QvClientRunnerTest, TwoPlatformFriendsExchangeGemsAndTroopsThroughThePresentBox) {
    // Player A acts in the first run and player B collects in the second. Both balances are
    // checked to the gem, which shows that the gift reaches B and is not taken from A.
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    ASSERT_TRUE(server.control("account",
                               R"({"session": "S2", "user": {"nick": "Bo", "gem": 40}, "building": [)"
                               R"({"bid": 1, "btype": 10, "blevel": 1, "pos_x": 20, "pos_y": 20, "destroy": 0},)"
                               R"({"bid": 2, "btype": 190, "blevel": 1, "pos_x": 26, "pos_y": 20, "destroy": 0}]})"));
    ASSERT_TRUE(server.control("quill_member", R"({"session": "S1", "quill_id": "a1"})"));
    ASSERT_TRUE(server.control("quill_member", R"({"session": "S2", "quill_id": "b2"})"));

    const stRun a =
        run({"--session", "S1", "--jvm", "--quill-friends", QV_RUNNER_TESTDATA "/quill_friends_a.json", "--script",
             writeScript(R"({"end": 8.0, "actions": [)"
                         R"({"after": "QvMainScene", "delay": 0.5, "post": "onFriendButtonClicked"},)"
                         R"({"after": "QvMainScene", "delay": 1.5, "tap": "btnDiamond"},)"
                         R"({"after": "QvMainScene", "delay": 1.7, "read": "textDesc"},)"
                         R"({"after": "QvMainScene", "delay": 2.0, "tap": "btnOK"},)"
                         R"({"after": "QvMainScene", "delay": 2.5, "post": "onInviteQuillFriend",)"
                         R"( "fields": {"quillID": "c3"}},)"
                         R"({"after": "QvMainScene", "delay": 3.0, "tap": "btnSendTroop"},)"
                         R"({"after": "QvMainScene", "delay": 3.2, "read": "textDesc"},)"
                         R"({"after": "QvMainScene", "delay": 3.3, "read": "textSize"},)"
                         R"({"after": "QvMainScene", "delay": 3.5, "tap": "kSlot1"},)"
                         R"({"after": "QvMainScene", "delay": 3.7, "tap": "kSlot1"},)"
                         R"({"after": "QvMainScene", "delay": 3.9, "tap": "kSlot1"},)"
                         R"({"after": "QvMainScene", "delay": 4.5, "tap": "btnOK"}]})")},
            vm);
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    // The gift confirmations ask about what they give; Bo's first clan camp has room for 15.
    const std::vector<std::string> asked = a.with(" read text");
    // The three texts are read while their dialogs are open, in the order of the script: the gem
    // question, the troop dialog's title and its room.
    ASSERT_EQ(asked.size(), 3u) << a.errors;
    EXPECT_NE(asked[0].find(" read textDesc \"Give Bea 2 gems?\""), std::string::npos) << asked[0];
    EXPECT_NE(asked[1].find(" read textDesc \"Choose the troops to send to Bea.\""), std::string::npos) << asked[1];
    EXPECT_NE(asked[2].find(" read textSize \"0/15\""), std::string::npos) << asked[2];
    // The friends' ids are sent in quotes, %27b2%27 being 'b2'. The friend who does not play is
    // not asked about, but is the one invited further down.
    EXPECT_EQ(a.with("request POST quill_check_friends_info.php session=S1&friends_list=%27b2%27").size(), 1u);
    EXPECT_EQ(a.with("request POST quill_give_gem.php session=S1&quill_id=b2").size(), 1u);
    EXPECT_EQ(a.with("quillOnSuccessGiveGem(").size(), 1u);
    EXPECT_EQ(a.with("request POST quill_invite.php session=S1&quill_id=c3").size(), 1u);
    EXPECT_EQ(a.with("quillOnSuccessInvite(").size(), 1u);
    EXPECT_EQ(a.with("request POST quill_give_troop.php session=S1&quill_id=b2&troop_list=%281%2C3%29").size(), 1u);
    const std::vector<std::string> playerA = a.with("player ");
    ASSERT_EQ(playerA.size(), 1u);
    // 500 at the start and 5 for the invitation. The 2 gems for B do not come off, or the line
    // would show 503.
    EXPECT_NE(playerA[0].find(" gem=505 "), std::string::npos) << playerA[0] << " (500 and the invitation's 5)";

    const stRun b =
        run({"--session", "S2", "--jvm", "--quill-friends", QV_RUNNER_TESTDATA "/quill_friends_b.json", "--script",
             writeScript(R"({"end": 6.0, "actions": [)"
                         R"({"after": "QvMainScene", "delay": 0.5, "post": "onPresentBoxButtonClicked"},)"
                         R"({"after": "QvMainScene", "delay": 1.5, "tap": "btnAccept"},)"
                         R"({"after": "QvMainScene", "delay": 2.0, "post": "onOpenInboxItem",)"
                         R"( "fields": {"sn": 2}}]})")},
            vm);
    ASSERT_EQ(b.exitCode, 0) << b.errors;
    EXPECT_EQ(b.with("request POST quill_check_mailbox.php session=S2").size(), 1u);
    // The mailbox numbers the presents in the order they were sent: 1 is the gems, opened with the
    // button of their row, and 2 the troops, opened by a posted message.
    EXPECT_EQ(b.with("request POST quill_open_inbox_item.php session=S2&sn=1").size(), 1u);
    EXPECT_EQ(b.with("request POST quill_open_inbox_item.php session=S2&sn=2").size(), 1u);
    const std::vector<std::string> playerB = b.with("player ");
    ASSERT_EQ(playerB.size(), 1u);
    EXPECT_NE(playerB[0].find(" gem=42 "), std::string::npos) << playerB[0] << " (40 and the gift's 2)";
    const std::vector<std::string> campB = b.with("clan id=");
    ASSERT_EQ(campB.size(), 1u);
    EXPECT_NE(campB[0].find(" allied=(1,3)"), std::string::npos) << campB[0];
}

namespace {

// The troops of a type in the server's account of the session.
int serverTroops(QvDevServer& server, const std::string& session, int type) {
    const std::string account = server.query("account?session=" + session);
    // The comma and space after the number keep type 1 from matching type 10. The count is then
    // looked for from that place on, so it belongs to the same entry. Without the type the result
    // is -1, which cannot be taken for an army of none.
    const std::string key = "\"ttype\": " + std::to_string(type) + ", ";
    const size_t at = account.find(key);
    return at == std::string::npos ? -1 : std::atoi(valueAfter(account.substr(at), "\"cnt\": ").c_str());
}

// Home, the search, two deploys and a retreat confirmed at once: the result goes out.
const char* const kQuickAttack = R"({"end": 14.0, "actions": [
    {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
    {"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},
    {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 4]},
    {"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [6, 4]},
    {"after": "QvCombatScene", "delay": 2.0, "tap": "btnExit"},
    {"after": "QvCombatScene", "delay": 2.5, "tap": "btnOK"}]})";

// Four starts on one server: the result is lost, another account on the device must leave it
// alone, the owner's next start delivers it, and the start after that has nothing left to send.
TEST_F(QvClientRunnerTest, ABattleResultThatNeverArrivedIsKeptAndSentAgainWithItsCidFromHome) {
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo"}})"));
    // Remembered now, because the troops count as spent only once the result has arrived; the
    // check comes after the delivery.
    const int troops = serverTroops(server, "S1", 1);
    // The server cannot be reached for the result: nothing of it arrives.
    ASSERT_TRUE(server.script("combat_result.php", R"([{"drop": true}])"));
    const stRun lost = run({"--session", "S1", "--script", writeScript(kQuickAttack)});
    ASSERT_EQ(lost.exitCode, 0) << lost.errors;
    // Sent once from the battle, and once more from home after the reload,
    // which the server does not get either.
    const std::vector<std::string> sent = lost.with("request POST combat_result.php ");
    const std::vector<std::string> home = lost.with("scene QvMainScene");
    ASSERT_EQ(sent.size(), 2u) << lost.errors;
    ASSERT_EQ(home.size(), 2u) << lost.errors;
    EXPECT_LT(std::stod(sent[0]), std::stod(home[1]));
    // The second attempt is made in the very frame the home scene returns, with no button pressed
    // for it.
    EXPECT_EQ(std::stod(sent[1]), std::stod(home[1]));
    // From the session on, both bodies have to be identical: the same cid, the same army and the
    // same record. A result built anew could differ and be taken for another battle.
    EXPECT_EQ(sent[0].substr(sent[0].find("session=")), sent[1].substr(sent[1].find("session=")));
    EXPECT_FALSE(lost.with("dialog \"Connection lost\"").empty());
    EXPECT_EQ(server.query("replay?cid=1"), "");
    // Kept in the local files, scrambled.
    std::ifstream file(folder / data / "PendingCombatResult.json", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(kept.empty());
    // A name that every result contains does not occur in the file, so the result is not lying
    // there as plain text. The check above it keeps an empty file from passing.
    EXPECT_EQ(kept.find("cid"), std::string::npos);

    // Another account on the device sends none of it.
    ASSERT_TRUE(server.reset());
    // Played on the same data folder, with the server reachable again. S2 sends nothing, and the
    // file must still be there afterwards, since its owner has yet to deliver it.
    const stRun other = run({"--session", "S2"});
    ASSERT_EQ(other.exitCode, 0) << other.errors;
    EXPECT_TRUE(other.with("combat_result.php").empty());
    EXPECT_TRUE(std::filesystem::exists(folder / data / "PendingCombatResult.json"));

    // Reachable again: the next start sends it, the same battle under its cid.
    const stRun again = run({"--session", "S1"});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    const std::vector<std::string> resent = again.with("request POST combat_result.php ");
    ASSERT_EQ(resent.size(), 1u) << again.errors;
    EXPECT_EQ(resent[0].substr(resent[0].find("session=")), sent[0].substr(sent[0].find("session=")));
    EXPECT_NE(server.query("replay?cid=1").find("\"replay\": \"V,10;"), std::string::npos);
    // Two troops less than before the first run: the battle was counted once, although its result
    // was sent three times in all.
    EXPECT_EQ(serverTroops(server, "S1", 1), troops - 2);
    // Taken: not sent a third time.
    const stRun third = run({"--session", "S1"});
    ASSERT_EQ(third.exitCode, 0) << third.errors;
    EXPECT_TRUE(third.with("combat_result.php").empty());
    // The file goes away with the accepted answer. Left behind, it would be sent at each start.
    EXPECT_FALSE(std::filesystem::exists(folder / data / "PendingCombatResult.json"));
}

// Two different refusals. A result that the server turns down has to be told apart from one that
// got no answer; and a battle whose start brings no usable cid must stop before anything is spent,
// as its result could not be reported.
TEST_F(QvClientRunnerTest, ARefusedResultSaysSoAndAStartWithoutACidEndsTheBattleBeforeATroopIsSpent) {
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo"}})"));
    ASSERT_TRUE(server.script("combat_result.php", R"([{"json": {"error": -1}}])"));
    const stRun refused = run({"--session", "S1", "--script", writeScript(kQuickAttack)});
    ASSERT_EQ(refused.exitCode, 0) << refused.errors;
    EXPECT_FALSE(
        refused.with("dialog \"Battle result refused\": \"The server did not accept the battle's result. (error -1)\"")
            .empty())
        << refused.errors;
    EXPECT_TRUE(refused.with("did not answer").empty());

    const int troops = serverTroops(server, "S1", 1);
    // Three answers without a usable cid: the field is absent, it is text instead of a number, or
    // the answer is no JSON at all. The client has to treat them alike.
    const struct {
        const char* name;
        const char* answers;
    } starts[] = {{"no cid", R"([{"json": {"error": 0}}])"},
                  {"a cid of text", R"([{"json": {"error": 0, "cid": "7"}}])"},
                  {"no JSON", R"([{"body": "<html>busy</html>"}])"}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        ASSERT_TRUE(server.reset());
        ASSERT_TRUE(server.script("combat_start.php", start.answers));
        const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 12.0, "actions": [
            {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
            {"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},
            {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 4]},
            {"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [6, 4]},
            {"after": "QvCombatScene", "delay": 2.0, "tap": "btnOK"}]})")});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        const std::vector<std::string> told =
            result.with("dialog \"Cannot attack\": \"The server did not start the battle. No troops were spent.\"");
        ASSERT_EQ(told.size(), 1u) << result.errors;
        // At the answer, the next frame.
        EXPECT_NEAR(std::stod(told[0]), std::stod(result.with("request POST combat_start.php")[0]) + 1.0 / 60, 0.002);
        // This run shares the data folder and the session with the refused one before it, so the
        // line also shows that a refused result is not kept and sent again.
        EXPECT_TRUE(result.with("combat_result.php").empty());
        EXPECT_TRUE(result.with("combat_pre_expend.php").empty());
        // The target found for the battle is given back with a cancel, and the troops on the
        // server are as many as before, though two were deployed on the screen.
        EXPECT_EQ(result.with("request POST combat_cancel.php session=S1&target=2").size(), 1u);
        EXPECT_EQ(result.with("scene QvMainScene").size(), 2u) << "its OK goes home";
        EXPECT_EQ(serverTroops(server, "S1", 1), troops);
    }
}

// The player is put just before the last tutorial step, without a name. The first answer to the
// name is garbage and the second a proper one.
TEST_F(QvClientRunnerTest, AnUnreadableAnswerToTheNameKeepsTheDialogSaysWhyAndTakesANewTry) {
    ASSERT_TRUE(useAccount(R"({"session": "T1", "sample": "new_player", "user": {"tutorial": 8, "nick": ""}})"));
    ASSERT_TRUE(server.control("fault", R"({"endpoint": "set_nickname.php", "fault": "garbage"})"));
    const stRun result = run({"--session", "T1", "--script", writeScript(R"({"end": 16, "actions": [
        {"after": "QvMainScene", "delay": 2.0, "tap": "kBG"},
        {"after": "QvMainScene", "delay": 4.0, "tap": "kBG"},
        {"after": "QvMainScene", "delay": 6.0, "enter": "kEditBox", "text": "Ann"},
        {"after": "QvMainScene", "delay": 7.0, "tap": "btnConfirm"},
        {"after": "QvMainScene", "delay": 8.0, "tap": "btnOK"},
        {"after": "QvMainScene", "delay": 10.0, "tap": "btnConfirm"},
        {"after": "QvMainScene", "delay": 11.0, "tap": "btnOK"}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(result.has("10.017 message \"The server's answer about the name was unreadable. Please try again.\""))
        << result.errors;
    // The name is typed once and sent twice: the dialog stays open with the text still in its
    // field. The confirmations fall at 10.000 and 13.000, and each answer shows a frame later.
    EXPECT_EQ(result.with("request POST set_nickname.php session=T1&nick=Ann").size(), 2u);
    EXPECT_TRUE(result.has("13.017 request POST tutorial_step_up.php session=T1&step=-1"));
    const std::vector<std::string> player = result.with("player ");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_NE(player[0].find("nick=\"Ann\" "), std::string::npos) << player[0];
    EXPECT_NE(player[0].find("tutorial=-1 "), std::string::npos) << player[0];
}

// Without the Java side the session comes from the command line and has to survive a reload. With
// it, a member who has no token cannot log in, and the dialog has to say that it was the store's
// sign-in.
TEST_F(QvClientRunnerTest, ANativeHeldSessionOutlivesAReloadAndAStoreWithoutATokenIsNamed) {
    // A purchase whose answer never comes: the disconnection, its OK, the reload.
    ASSERT_TRUE(server.control("fault", R"({"endpoint": "buy_cash_item.php", "fault": "drop"})"));
    const stRun reload = run({"--session", "S1", "--script", writeScript(R"({"end": 9, "actions": [
        {"after": "QvMainScene", "delay": 1, "post": "onRequestBuyItem", "gid": 7},
        {"after": "QvMainScene", "delay": 2, "tap": "btnOK"}]})")});
    ASSERT_EQ(reload.exitCode, 0) << reload.errors;
    EXPECT_EQ(reload.with("dialog").size(), 1u) << reload.errors;
    // Home at the start and again after the reload. The purchase goes out at 3.000, the dialog is
    // confirmed at 4.000, and the user data is asked for a frame later with the same session.
    EXPECT_EQ(reload.with("scene QvMainScene").size(), 2u) << reload.errors;
    EXPECT_TRUE(reload.with("request POST cn_brx").empty());
    EXPECT_TRUE(reload.has("4.017 request POST get_user_data.php session=S1")) << reload.errors;

    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    const stRun store = run({"--jvm", "--member", "M"}, vm);
    ASSERT_EQ(store.exitCode, 0) << store.errors;
    const std::vector<std::string> dialogs = store.with("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find("\"Store sign-in\": \"The store did not sign you in"), std::string::npos) << dialogs[0];
    EXPECT_TRUE(store.with("request POST cn_brx").empty()) << "nothing to log in with";
}

// The first half buys through the store's callback and expects the receipt to be checked once: 500
// gems and 100 for the receipt make the 600.
TEST_F(QvClientRunnerTest, AStorePurchasePlaysInOneRunWithTheReceiptOptionAndTheHelpListsEveryOption) {
    ASSERT_TRUE(server.control("receipt", R"({"receipt": "R1", "gid": 1, "gem": 100})"));
    const stRun store = run(
        {"--jvm", "--member", "M", "--token", "T", "--receipt", "R1", "--script", writeScript(R"({"end": 9, "actions": [
        {"after": "QvMainScene", "delay": 1, "post": "inAppBilling", "gid": 1}]})")},
        kJavaVM);
    ASSERT_EQ(store.exitCode, 0) << store.errors;
    EXPECT_FALSE(store.with("inAppBilling(1,").empty()) << store.errors;
    EXPECT_EQ(store.with("request POST cn_brx_check_receipt.php ").size(), 1u);
    EXPECT_NE(store.with("cn_brx_check_receipt.php ")[0].find("&cn_brx_receipt=R1"), std::string::npos);
    EXPECT_NE(store.with("player ")[0].find(" gem=600 "), std::string::npos) << store.with("player ")[0];

    // Called directly and not through run(), which would put a server and a data folder in front
    // of the option.
    const stRun help = qvRunCommand(std::string(QV_CLIENT_RUNNER) + " --help", (folder / "help.txt").string());
    EXPECT_EQ(help.exitCode, 0);
    std::string text;
    for (const std::string& line : help.lines) text += line + "\n";
    for (const char* option :
         {"--server",       "--data",    "--status",       "--session",       "--script",  "--assets", "--seed",
          "--server-clock", "--timeout", "--skip-missing", "--show-at",       "--jvm",     "--member", "--token",
          "--language",     "--density", "--device-id",    "--quill-friends", "--receipt", "--help"}) {
        // The two spaces before and the one after the name mark the start of a help line and the
        // end of the name. Without the last one, "--server" would be found in "--server-clock".
        EXPECT_NE(text.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
}

// The search scene is left as soon as the refusal arrives, so a dialog opened on it would go with
// it. Reading the title at 4.0, after the change of scene, shows that it was carried over.
TEST_F(QvClientRunnerTest, ASearchRefusedForWantOfBuildersShowsItsDialogOnTheScreenThatFollows) {
    ASSERT_TRUE(server.script("find_target.php", R"([{"json": {"error": -5}}])"));
    const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 5, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},
        {"at": 4.0, "read": "textTitle"}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<std::string> scenes = result.with(" scene ");
    // The first two scenes are the start's loading and home, the third is the search and the
    // fourth the loading that follows it. The size is asserted because the next lines index up to
    // 3.
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_NE(scenes[2].find("scene QvFindEnemyScene"), std::string::npos) << scenes[2];
    EXPECT_NE(scenes[3].find("scene QvLoadingScene"), std::string::npos) << scenes[3];
    EXPECT_TRUE(result.has("4.000 read textTitle \"No builders\"")) << result.errors;
}

// Going to the background for 1 s makes the client refresh its session on its return, and that
// answer is an error in the middle of a battle. The battle must be settled, not dropped: two
// troops are on the field already.
TEST_F(QvClientRunnerTest, ARefreshErrorInABattleReportsItOnTheServerAndTakesTheSpentTroopsOff) {
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo"}})"));
    ASSERT_TRUE(server.script("session_refresh.php", R"([{"json": {"error": -1}}])"));
    const int before = serverTroops(server, "S1", 1);
    // The battle deploys two, and the difference is checked at the end, so the player has to own
    // more than that.
    ASSERT_GT(before, 2);
    const stRun result = run({"--session", "S1", "--script", writeScript(R"({"end": 9, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},
        {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 4]},
        {"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [6, 4]},
        {"after": "QvCombatScene", "delay": 2.0, "background": 1}]})")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_EQ(result.with("request POST session_refresh.php").size(), 1u);
    const std::vector<std::string> reported = result.with("request POST combat_result.php session=S1&cid=1&target=2");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_GT(std::stod(reported[0]), std::stod(result.with("request POST session_refresh.php")[0]));
    // A cancel would give the battle up as if it had not begun; with troops spent, the result has
    // to go instead, and the server keeps its record under the cid.
    EXPECT_TRUE(result.with("combat_cancel.php").empty());
    EXPECT_EQ(serverTroops(server, "S1", 1), before - 2);
    EXPECT_NE(server.query("replay?cid=1").find("\"ok\": true"), std::string::npos);
}

// Timers that must not flood the server: requests of the endpoint over one
// virtual minute while the server keeps answering the same.
TEST_F(QvClientRunnerTest, NoTimerFloodsTheServerOverAVirtualMinute) {
    const std::string vm = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0 ";
    const std::vector<std::string> java = {"--jvm", "--member", "M", "--token", "T"};
    const struct {
        const char* name;
        const char* endpoint;  // scripted and counted
        const char* answer;
        bool jvm;
        const char* actions;
        size_t most;  // requests of the endpoint in the minute
    } cases[] = {
        {"an overdue research the server still holds", "update_research.php",
         R"({"json": {"error": 0, "research": {"research_start": 1000, "ttype": 1, "target_tlevel": 2,
             "proceed_time": 0}}})",
         false, R"({"at": 2.5, "post": "onResearchTimer"})", 31},
        {"a login block the server holds past its end", "cn_brx_request_login.php",
         R"({"json": {"error": -284, "blocked_reason": 1, "blocked_time": 1000}})", true, "", 8},
        {"a session the server refuses", "get_user_data.php", R"({"json": {"error": -24}})", true, "", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case: a login kept by one case would change how the next one starts.
        data = std::string("data_") + c.endpoint;
        ASSERT_TRUE(server.script(c.endpoint, std::string("[") + c.answer + "]"));
        std::vector<std::string> args = c.jvm ? java : std::vector<std::string>{"--session", "S1"};
        args.insert(args.end(),
                    {"--script", writeScript(std::string(R"({"end": 62.5, "actions": [)") + c.actions + "]}")});
        const stRun result = run(args, c.jvm ? vm : "");
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        size_t count = 0;
        for (const std::string& line : result.with(std::string("request POST ") + c.endpoint)) {
            // The timer of the first case is set off at 2.5 s, so the earlier requests of the
            // start are left out and the minute runs to 62.5. In the login cases every attempt
            // counts, from the first one on.
            count += std::stod(line) >= 2.5 || c.jvm ? 1 : 0;
        }
        std::printf("%s: %zu requests a virtual minute\n", c.name, count);
        // 31 in 60 s is one every 2 s with both ends counted. The lower bound matters as much: a
        // client that gave up after one try would pass the upper one.
        EXPECT_LE(count, c.most);
        EXPECT_GE(count, 2u) << "it still asks again";
        ASSERT_TRUE(server.reset());
    }
}

// The largest sample base at home, attacked by another player and in its
// defender's replay: every building has a view with its layout's art, the
// battle log reads as a defence, and no file the client names is missing.
TEST_F(QvClientRunnerTest, TheLargestBaseShowsAViewOfEveryBuildingAtHomeInAnAttackAndInItsReplay) {
    std::ifstream file(QV_ASSETS_DIR "/samples/base_large.json");
    std::string base((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Takes out pairs such as ,"gold":500 together with their leading comma, so
    // {"bid":70,"gold":500} becomes {"bid":70} and stays valid JSON.
    base = std::regex_replace(base, std::regex(R"re(,"(gold|mana)":\d+)re"), "");  // the mines' stocks are no rows
    // The search for the bracket starts at the name, so an array in front of it would not be
    // mistaken for the list. The cut below runs to the last closing bracket of the file,
    // inclusive.
    const size_t list = base.find('[', base.find("\"buildings\""));
    ASSERT_NE(list, std::string::npos);
    ASSERT_TRUE(useAccount(R"({"session": "S1", "building": )" + base.substr(list, base.rfind(']') - list + 1) + "}"));
    // Bo's town hall is the large base's level, so that his search finds it before the opponents'.
    ASSERT_TRUE(server.control("account", R"({"session": "S2", "user": {"nick": "Bo"}, "building": [
        {"bid": 1, "btype": 10, "blevel": 10, "pos_x": 23, "pos_y": 23, "destroy": 0}]})"));

    // The same check for home, attack and replay. It returns early when there is not exactly one
    // world line, as the lines after it read the first. All 259 buildings need a view, and every
    // view its art; widgets may be more, since a building can have several.
    const auto views = [](const stRun& run) {
        EXPECT_EQ(run.errors.find("file not found"), std::string::npos) << run.errors;
        const std::vector<std::string> world = run.with("world ");
        EXPECT_EQ(world.size(), 1u);
        if (world.size() != 1u) return;
        EXPECT_EQ(world[0].rfind("world buildings=259 views=259 art=259 ", 0), 0u) << world[0];
        EXPECT_GE(std::stoi(valueAfter(world[0], " widgets=")), 259) << world[0];
    };
    const stRun home = run({"--session", "S1", "--script", writeScript(R"({"end": 6.0, "actions": []})")});
    ASSERT_EQ(home.exitCode, 0) << home.errors;
    views(home);

    // Two troops off the base's corner, then a surrender; the run ends on the result.
    const stRun attack = run({"--session", "S2", "--script", writeScript(R"({"end": 30.0, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnFindEnemy"},
        {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [0, 0]},
        {"after": "QvCombatScene", "delay": 1.0, "deploy": 1, "tile": [1, 0]},
        {"after": "QvCombatScene", "delay": 12.0, "tap": "btnExit"},
        {"after": "QvCombatScene", "delay": 13.0, "tap": "btnOK"}]})")});
    ASSERT_EQ(attack.exitCode, 0) << attack.errors;
    // The target is player 1, so the search did find the large base and not one of the other
    // opponents. Otherwise the counts below would describe another village.
    ASSERT_EQ(attack.with("request POST combat_result.php session=S2&cid=1&target=1&").size(), 1u) << attack.errors;
    views(attack);

    const stRun replay = run({"--session", "S1", "--script", writeScript(R"({"end": 14.0, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
        {"after": "QvMainScene", "delay": 1.0, "read": "textWin"},
        {"after": "QvMainScene", "delay": 1.5, "tap": "btnReplay"}]})")});
    // Played as the defender, from the battle log's own button. The text read a moment before the
    // replay confirms that the log shows the surrendered attack as held off.
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_EQ(replay.with(" read textWin \"You held off the attack!\"").size(), 1u) << replay.errors;
    EXPECT_EQ(replay.with("request POST show_combat_replay.php session=S1&cid=1").size(), 1u);
    views(replay);
}

}  // namespace

namespace {

// What a text after "key" holds up to the next space.
std::string wordAfter(const std::string& text, const std::string& key) {
    // Stops at a space and not at a comma, unlike valueAfter, so a list comes back whole: from
    // "steal_depot=120,30 record=..." the result is 120,30. At the end of the line there is no
    // space, and the rest is taken.
    const size_t from = text.find(key);
    return from == std::string::npos
               ? std::string()
               : text.substr(from + key.size(), text.find(' ', from + key.size()) - from - key.size());
}

// The first session a new player plays from a fresh state with no seeding,
// as the main command plays it (tools/client_runner/sessions/first_session.json):
// the store channel's login, the tutorial from step 0 to the nickname, the
// campaign's first stage, an attack on the weakest opponent, the level-up
// pop-up and the loot's achievement claimed from its dialog, the attack's
// replay at 2x. The server's re-run of the attack agrees with the report;
// the campaign's record, re-run on the stage's base, gives the stars and the
// loot the server kept.
TEST_F(QvClientRunnerTest, ANewStoreChannelPlayersFirstSessionFromAFreshStateEndsWithItsRewardsKeptOnce) {
    // The script is the stored one and is passed by its path, so this test and the command that
    // plays it cannot drift apart. Everything below reads the results of that single run.
    const stRun session = run({"--jvm", "--member", "M", "--token", "T", "--server-clock", "--script",
                               QV_RUNNER_SESSIONS "/first_session.json"},
                              kJavaVM);
    std::string shown;
    for (const std::string& line : session.lines) shown += line + "\n";
    ASSERT_EQ(session.exitCode, 0) << session.errors;
    // Every layout, picture and sound of the tutorial's scenes is packaged.
    EXPECT_EQ(session.errors.find("file not found"), std::string::npos) << session.errors;
    EXPECT_TRUE(session.has("0.017 request POST cn_brx_request_id.php brx_id=M"));
    EXPECT_TRUE(session.has("0.017 request POST cn_brx_request_login.php id=2&brx_id=M&brx_token=T"));

    // The tutorial from its first step to its end, the campaign, the attack.
    std::vector<std::string> steps;
    std::vector<std::string> battles;
    for (const stDevRequest& request : server.requests()) {
        if (request.endpoint == "tutorial_step_up.php") {
            // The session is the first parameter of this request and the step the second. The
            // expected list then runs from 1 to 8 and ends with -1, the mark of a finished
            // tutorial.
            steps.push_back(request.params[1].second);
        }
        if (request.endpoint == "singleplay_result.php" || request.endpoint == "combat_result.php") {
            battles.push_back(request.endpoint);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "-1"}));
    EXPECT_EQ(battles, (std::vector<std::string>{"singleplay_result.php", "combat_result.php"}));

    // The level-up pop-up and the achievement's claim, each once.
    EXPECT_EQ(session.with("dialog \"Level up!\"").size(), 1u) << shown;
    EXPECT_EQ(session.with("request POST achievement.php ").size(), 1u);
    const std::vector<std::string> claims = session.with("request POST achievement_complete.php ");
    ASSERT_EQ(claims.size(), 1u) << shown;
    EXPECT_NE(claims[0].find("&aid=8&alevel=1"), std::string::npos) << claims[0];
    EXPECT_EQ(session.with("dialog \"Achievements (1/65)\"").size(), 1u) << shown;
    const std::vector<std::string> gems = session.with(" read textGem ");
    ASSERT_EQ(gems.size(), 2u);
    const int before = std::stoi(quotedAfter(gems[0], "\""));
    const int after = std::stoi(quotedAfter(gems[1], "\""));
    // The two reads of the label stand before and after the rewards, so the difference is theirs
    // alone: 4 and 5 gems make 9.
    EXPECT_EQ(after - before, 4 + 5) << "level 2's gems and the achievement's";

    // The server's state: the tutorial done, the nickname, the gems credited
    // once, the experience of the attack and the claim, the record.
    const std::string player = server.query("member?brx_id=M");
    // The session came out of the login and is not known to the test, so it is looked up through
    // the member and then opens the account.
    const std::string id = quotedAfter(player, "\"session\": \"");
    const std::string account = server.query("account?session=" + id);
    EXPECT_EQ(valueAfter(account, "\"tutorial\": "), "-1") << account;
    EXPECT_EQ(valueAfter(account, "\"nick\": "), "\"Ann\"") << account;
    EXPECT_EQ(valueAfter(account, "\"gem\": "), std::to_string(after)) << account;
    EXPECT_EQ(valueAfter(account, "\"achievement_level\": "), "3") << account;
    EXPECT_GE(std::stoi(valueAfter(account, "\"exp\": ")), 30 + 10) << account;
    // The claim is sent a second time, past the client. The server has to refuse it, and the
    // balance must still be the one the client ended with.
    const std::string again = askGame(server, "achievement_complete.php", "session=" + id + "&aid=8&alevel=1");
    EXPECT_EQ(valueAfter(again, "\"error\": "), "-1") << again;
    EXPECT_EQ(valueAfter(server.query("account?session=" + id), "\"gem\": "), std::to_string(after));
    const std::string data = askGame(server, "get_user_data.php", "session=" + id);
    EXPECT_GE(std::stoi(valueAfter(data, "\"steal_gold\": ")), 20000) << data;
    EXPECT_EQ(valueAfter(data, "\"win_multi\": "), "1") << data;
    EXPECT_NE(data.find("{\"aid\": 8, \"alevel\": 1}"), std::string::npos) << data;

    // The attack: the server's re-run agrees with the report.
    const std::vector<std::string> ends = session.with(" battle end ");
    // The first end is the campaign's stage and the second the attack; the lines below use them by
    // that index.
    ASSERT_EQ(ends.size(), 2u) << shown;
    const std::string kept = server.query("replay?cid=1");
    EXPECT_NE(kept.find("\"mismatch\": []"), std::string::npos) << kept;
    // The kept text names stars and destroyed ids more than once. Cutting it at the re-run makes
    // the searches after this find the re-run's values and not the reported ones.
    const std::string rerun = kept.substr(kept.find("\"rerun\": "));
    EXPECT_EQ(valueAfter(rerun, "\"stars\": "), wordAfter(ends[1], "stars=")) << kept;
    EXPECT_EQ(valueAfter(rerun, "\"destruction\": "), wordAfter(ends[1], "destruction=")) << kept;
    const std::string destroyed = wordAfter(ends[1], "destroyed=");
    EXPECT_NE(rerun.find("\"destroyed\": [" + std::regex_replace(destroyed, std::regex(","), ", ") + "]"),
              std::string::npos)
        << kept;
    const std::string depot = wordAfter(ends[1], "steal_depot=");
    EXPECT_NE(rerun.find("\"steal_depot\": [" + std::regex_replace(depot, std::regex(","), ", ") + "]"),
              std::string::npos)
        << kept;
    // Watched at 2x, the replay plays to the same end.
    EXPECT_EQ(session
                  .with("replay end stars=" + wordAfter(ends[1], "stars=") +
                        " destruction=" + wordAfter(ends[1], "destruction=") + " destroyed=" + destroyed)
                  .size(),
              1u)
        << shown;

    // The campaign: its record re-run on the stage's base gives the stars
    // and the loot reported, and the server kept those.
    const std::string stage = server.query("battle_base?singleplay_id=1");
    ASSERT_FALSE(stage.empty());
    const std::string baseFile = (folder / "stage.json").string();
    const std::string recordFile = (folder / "stage.txt").string();
    std::ofstream(baseFile) << stage;
    std::ofstream(recordFile) << wordAfter(ends[0], "record=");
    // The campaign option applies the stage's loot rules; without it the loot would be worked out
    // for an attack on a player. Error text is kept in the output here, so that a failure shows
    // its reason.
    const auto [status, played] = commandOutput(std::string(QV_BATTLE_RUNNER) + " --campaign --base " + baseFile +
                                                " --replay " + recordFile + " 2>&1");
    ASSERT_EQ(status, 0) << played;
    EXPECT_EQ(valueAfter(played, "stars: "), wordAfter(ends[0], "stars=")) << played;
    // Takes the rest of the line, 13 being the length of "steal_depot: ". valueAfter would stop at
    // the comma and compare just the gold.
    EXPECT_EQ(played.substr(played.find("steal_depot: ") + 13,
                            played.find('\n', played.find("steal_depot: ")) - played.find("steal_depot: ") - 13),
              wordAfter(ends[0], "steal_depot="))
        << played;
    EXPECT_NE(data.find("{\"singleplay_id\": 1, \"star\": " + wordAfter(ends[0], "stars=") + "}"), std::string::npos)
        << data;
    const std::vector<std::string> stageResult = session.with("request POST singleplay_result.php ");
    ASSERT_EQ(stageResult.size(), 1u);
    // In the request the comma between gold and mana is coded as %2C, so the printed pair is put
    // into that form before the search.
    EXPECT_NE(stageResult[0].find(
                  "&steal_depot=" + std::regex_replace(wordAfter(ends[0], "steal_depot="), std::regex(","), "%2C") +
                  "&result_star=" + wordAfter(ends[0], "stars=")),
              std::string::npos)
        << stageResult[0];
    const std::vector<std::string> home = session.with("home ");
    ASSERT_EQ(home.size(), 1u);
    // All troops of the camp have been used in the battles: 0 of 20.
    EXPECT_EQ(home[0], "home hud_hidden=btnFriend bgm=Sound/bgm_village.mp3 troops=0/20");
}

// A member blocked until 5 s ahead sees the block's dialog and logs in once
// the block has ended on the server's clock: one refused login, one more.
TEST_F(QvClientRunnerTest, ABlockEndingFiveSecondsAheadIsLiftedAtItsSecondAndTheClientLogsInOnceMore) {
    // This run serves to create the member; a member that the server does not know could not be
    // blocked. Its requests are cleared before the blocked start.
    ASSERT_EQ(run({"--jvm", "--member", "M", "--token", "T", "--script", writeScript(R"({"end": 3.0, "actions": []})")},
                  kJavaVM)
                  .exitCode,
              0);
    ASSERT_TRUE(server.control("member", R"({"brx_id": "M", "blocked_reason": 1, "blocked_time": 1700000005})"));
    ASSERT_TRUE(server.reset());
    const stRun blocked = run({"--jvm", "--member", "M", "--token", "T", "--server-clock", "--script",
                               writeScript(R"({"end": 12.0, "actions": []})")},
                              kJavaVM);
    std::string shown;
    for (const std::string& line : blocked.lines) shown += line + "\n";
    ASSERT_EQ(blocked.exitCode, 0) << blocked.errors;
    const std::vector<double> logins = timesOf(blocked, "request POST cn_brx_request_login.php ");
    ASSERT_EQ(logins.size(), 2u) << shown;
    EXPECT_LT(logins[0], 1.0);
    EXPECT_GE(logins[1], 5.0) << shown;
    // Not before the block's last second and less than 2 s after it. A client that waited by a
    // fixed interval instead of the block's end would miss this window.
    EXPECT_LT(logins[1], 7.0) << shown;
    EXPECT_EQ(blocked.with("dialog ").size(), 1u) << shown;
    // While the block lasts the client asks nothing.
    for (const double at : timesOf(blocked, " request ")) {
        EXPECT_FALSE(at > logins[0] && at < 5.0) << at << "\n" << shown;
    }
    // The status, the table version and the login, each twice; the data; the home's clan board and battle log.
    EXPECT_EQ(timesOf(blocked, " request ").size(), 9u) << shown;
    const std::vector<double> home = timesOf(blocked, "scene QvMainScene");
    ASSERT_EQ(home.size(), 1u) << shown;
    EXPECT_GT(home[0], logins[1]);
    // The server saw as many logins as the client printed.
    size_t seen = 0;
    for (const stDevRequest& request : server.requests()) {
        // The comparison counts as 1 or 0, so the sum is the number of logins the server received.
        seen += request.endpoint == "cn_brx_request_login.php";
    }
    EXPECT_EQ(seen, 2u);
}

// The sample player opens the campaign from the battle menu, taps the first
// stage's slot and plays it with four troops. The server keeps the stars it
// was sent, credits the loot reported and the first star's gem once, and
// takes the troops; the record, re-run on the stage's base with the
// campaign's loot rules, gives the same stars, destroyed ids and loot.
TEST_F(QvClientRunnerTest, ACampaignStagePlaysEndToEndAndTheServerKeepsItsStarsAndItsLoot) {
    // The sample player's balances are taken from the server first; the checks after the stage
    // work with differences.
    const std::string before = server.query("account?session=S1");
    const stRun stage = run({"--session", "S1", "--script", writeScript(R"({"end": 200.0, "actions": [
        {"after": "QvMainScene", "delay": 0.5, "tap": "btnBattle"},
        {"after": "QvMainScene", "delay": 1.0, "tap": "btnSinglePlay"},
        {"after": "QvMainScene", "delay": 2.0, "tap": "stage 1"},
        {"after": "QvCombatScene", "delay": 0.5, "deploy": 1, "tile": [4, 16]},
        {"after": "QvCombatScene", "delay": 0.7, "deploy": 1, "tile": [4, 44]},
        {"after": "QvCombatScene", "delay": 0.9, "deploy": 1, "tile": [4, 16]},
        {"after": "QvCombatScene", "delay": 1.1, "deploy": 1, "tile": [4, 44]},
        {"at": 192.0, "tap": "btnExit"}]})")});
    std::string shown;
    for (const std::string& line : stage.lines) shown += line + "\n";
    ASSERT_EQ(stage.exitCode, 0) << stage.errors;
    EXPECT_EQ(stage.with("request POST singleplay_find_target.php session=S1&singleplay_id=1").size(), 1u) << shown;
    const std::vector<std::string> ends = stage.with(" battle end ");
    ASSERT_EQ(ends.size(), 1u) << shown;
    const std::string stars = wordAfter(ends[0], "stars=");
    const std::string depot = wordAfter(ends[0], "steal_depot=");
    const std::string record = wordAfter(ends[0], "record=");
    // A star, and a part of the stage's 500 gold and 500 mana: the server's
    // cap at the stage's stock hides nothing.
    ASSERT_EQ(stars, "1") << ends[0];
    ASSERT_TRUE(isNumberPair(depot)) << ends[0];
    // stoi stops at the comma, so from "120,30" it reads 120; the mana is read from the character
    // after it. Both must lie strictly between 0 and the stage's 500, or a cap could be what made
    // the sums fit.
    const int gold = std::stoi(depot);
    const int mana = std::stoi(depot.substr(depot.find(',') + 1));
    EXPECT_GT(gold, 0);
    EXPECT_LT(gold, 500);
    EXPECT_GT(mana, 0);
    EXPECT_LT(mana, 500);
    const std::vector<std::string> sent = stage.with("request POST singleplay_result.php ");
    ASSERT_EQ(sent.size(), 1u) << shown;
    // The whole body is compared from the session on. (1,4) are the four deploys, and the stars
    // and loot are those of the battle's end line, so what was shown is what was sent.
    EXPECT_EQ(sent[0].substr(sent[0].find("session=")),
              "session=S1&expend_army=%281%2C4%29&expend_army_allied=0&singleplay_id=1&steal_depot=" +
                  std::to_string(gold) + "%2C" + std::to_string(mana) + "&result_star=1");
    EXPECT_GT(timesOf(stage, "scene QvMainScene").back(), timesOf(stage, "tap btnExit").at(0)) << shown;

    // What the server kept: the stars, the loot, the gem of the stage's first
    // star, the four troops gone; the client ends with the same balances.
    const std::string after = server.query("account?session=S1");
    EXPECT_EQ(std::stoi(valueAfter(after, "\"gold\": ")), std::stoi(valueAfter(before, "\"gold\": ")) + gold) << after;
    EXPECT_EQ(std::stoi(valueAfter(after, "\"mana\": ")), std::stoi(valueAfter(before, "\"mana\": ")) + mana) << after;
    // One gem for the first star. The gold and the mana rise by exactly the loot, which shows that
    // it was credited once.
    EXPECT_EQ(std::stoi(valueAfter(after, "\"gem\": ")), std::stoi(valueAfter(before, "\"gem\": ")) + 1) << after;
    EXPECT_NE(after.find("{\"ttype\": 1, \"tlevel\": 3, \"cnt\": 16}"), std::string::npos) << after;
    const std::string data = askGame(server, "get_user_data.php", "session=S1");
    // The closing bracket right after the entry makes stage 1 the one stage on record.
    EXPECT_NE(data.find("\"singleplay\": [{\"singleplay_id\": 1, \"star\": 1}]"), std::string::npos) << data;
    const std::vector<std::string> player = stage.with("player ");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(valueAfter(player[0], "gold="), valueAfter(after, "\"gold\": ")) << player[0];
    EXPECT_EQ(valueAfter(player[0], "mana="), valueAfter(after, "\"mana\": ")) << player[0];
    EXPECT_EQ(valueAfter(player[0], "gem="), valueAfter(after, "\"gem\": ")) << player[0];

    // The record on the stage's base.
    const std::string base = server.query("battle_base?singleplay_id=1");
    ASSERT_FALSE(base.empty());
    const std::string baseFile = (folder / "stage.json").string();
    const std::string recordFile = (folder / "stage.txt").string();
    std::ofstream(baseFile) << base;
    std::ofstream(recordFile) << record;
    // Plays the record away from both client and server, on the base the server gives out for the
    // stage. The loot agrees only under the campaign's rules, hence the option.
    const auto [status, played] = commandOutput(std::string(QV_BATTLE_RUNNER) + " --campaign --base " + baseFile +
                                                " --replay " + recordFile + " 2>&1");
    ASSERT_EQ(status, 0) << played;
    EXPECT_EQ(valueAfter(played, "stars: "), stars) << played;
    EXPECT_EQ(valueAfter(played, "destruction: "), wordAfter(ends[0], "destruction=")) << played;
    // The line break at the end is part of the search. Without it a longer list that begins with
    // the same ids would be found as well.
    EXPECT_NE(played.find("destroyed: " + wordAfter(ends[0], "destroyed=") + "\n"), std::string::npos) << played;
    EXPECT_NE(played.find("steal_depot: " + depot + "\n"), std::string::npos) << played;
}

// The record of the sample player's attack, sent again for two more battles
// on the same opponent: as the client sent it, the server's re-run agrees on
// the stars, the destruction and the destroyed ids; with its first deploy
// moved to the far corner, the re-run's destroyed ids differ from those
// reported and the battle is kept as a mismatch.
TEST_F(QvClientRunnerTest, AnAttacksRecordWithOneDeployMovedIsCaughtAsAMismatch) {
    // One real attack supplies the request body; the two cases below send it again for new
    // battles, once as it was and once altered. The unaltered case shows that a mismatch comes
    // from the change and not from the sending.
    const stRun attack = run({"--session", "S1", "--script", writeScript(kSamplePlayersAttack)});
    ASSERT_EQ(attack.exitCode, 0) << attack.errors;
    const std::vector<std::string> sent = attack.with("request POST combat_result.php ");
    ASSERT_EQ(sent.size(), 1u);
    const std::string body = sent[0].substr(sent[0].find("session="));
    ASSERT_NE(server.query("replay?cid=1").find("\"mismatch\": []"), std::string::npos);
    // Decoded, the pattern is D,<tick>,1,3,4,4, and becomes D,<tick>,1,3,80,80, with the tick
    // carried over. Just the first match is replaced, so one deploy moves and the others, with the
    // reported result, stay as they were.
    const std::string moved =
        std::regex_replace(body, std::regex("D%2C([0-9]+)%2C1%2C3%2C4%2C4%2C"), "D%2C$1%2C1%2C3%2C80%2C80%2C",
                           std::regex_constants::format_first_only);
    // A pattern that no longer fits the record would leave the body as it was, and the second case
    // would then fail far from its cause.
    ASSERT_NE(moved, body);

    const struct {
        const char* name;
        std::string body;
        bool caught;
    } cases[] = {{"the record as sent", body, false}, {"one deploy moved", moved, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every battle needs a start of its own, and the cid it brings back takes the place of the
        // 1 in the body. Sending the old cid would speak of the first battle again.
        const std::string start = askGame(server, "combat_start.php", "session=S1&target=" + std::string(kDefender));
        const std::string cid = valueAfter(start, "\"cid\": ");
        ASSERT_FALSE(cid.empty()) << start;
        const std::string result = askGame(server, "combat_result.php",
                                           std::regex_replace(c.body, std::regex("&cid=1&"), "&cid=" + cid + "&"));
        EXPECT_EQ(valueAfter(result, "\"error\": "), "0") << result;
        const std::string kept = server.query("replay?cid=" + cid);
        // Each part runs from its name to the end of the text, so the first list found in it is
        // its own. Cutting at the first closing bracket then leaves the ids alone.
        const std::string mismatch = kept.substr(kept.find("\"mismatch\": "));
        const std::string reported = kept.substr(kept.find("\"reported\": "));
        const std::string rerun = kept.substr(kept.find("\"rerun\": "));
        const std::string reportedIds = reported.substr(reported.find("\"destroyed\": "));
        const std::string rerunIds = rerun.substr(rerun.find("\"destroyed\": "));
        const std::string shownIds = reportedIds.substr(0, reportedIds.find(']'));
        // The two lists are compared here and the server's verdict in the next line. Both have to
        // agree with the case, so a verdict without a real difference fails, and so does a
        // difference that goes unnoticed.
        EXPECT_EQ(shownIds != rerunIds.substr(0, rerunIds.find(']')), c.caught) << kept;
        EXPECT_EQ(mismatch.substr(0, mismatch.find(']')).find("\"destroyed\"") != std::string::npos, c.caught) << kept;
        // For the unaltered record stars and destruction have to agree too. The loot is left out:
        // the first attack has already robbed this opponent, so the stock is no longer the one the
        // report was made on.
        if (!c.caught) {
            EXPECT_EQ(mismatch.substr(0, mismatch.find(']')).find("\"stars\""), std::string::npos) << kept;
            EXPECT_EQ(mismatch.substr(0, mismatch.find(']')).find("\"destruction\""), std::string::npos) << kept;
        }
    }
}

}  // namespace

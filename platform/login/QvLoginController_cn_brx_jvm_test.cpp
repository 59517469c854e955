// The "cn_brx" login over real HTTP against the local game server, with the
// channel's member id and token coming from the Java stand-in.

#include "platform/login/QvDCBlockLogin.h"
#include "platform/login/QvLoginController_cn_brx.h"
#include "platform/testing/QvJavaVM.h"
#include "platform/testing/QvLoginTestSupport.h"

#include <fstream>

namespace {

// The controller's own constant, so the helpers below read and write the same file that the login
// uses.
constexpr const char* kLoginFile = QvLoginController_cn_brx::kLoginFile;
using qvtest::ResultLog;

// Java answers "M" as member id and "T" as token in these tests unless a test changes it, which is
// why the expected request strings can be written out in full.
class QvLoginControllerTest : public qvtest::LoginTest {
protected:
    // The base set-up comes first. The Java log is then emptied so that calls made before the test
    // do not show up in its comparisons.
    void SetUp() override {
        qvtest::LoginTest::SetUp();
        ASSERT_NE(nullptr, qvtest::javaEnv());
        qvtest::resetJavaLog();
        qvtest::setJavaResult("cn_brx.getMemberId", "M");
        qvtest::setJavaResult("cn_brx.getToken", "T");
    }
    void TearDown() override {
        // Looked at before the base class tears down, so an exception left pending by the test is
        // reported with that test.
        EXPECT_TRUE(qvtest::noPendingException());
        qvtest::LoginTest::TearDown();
    }

    // A new controller for each login, as at a new start of the game. What the second login still
    // knows has to come from the file or from the game data.
    bool login() { return qvtest::LoginTest::login(QvLoginController_cn_brx::create()); }
    std::string loginFile() { return localFile(kLoginFile); }
    void writeLoginFile(const std::string& json) { writeLocalFile(kLoginFile, json); }
    // The notice's title and info, "" when none is open.
    std::string blockNotice() {
        // Joins title, blocked time and reason with spaces, as in "Dialog_Title_Rest 4000000000
        // 2". A notice without a title therefore gives text that begins with a space.
        QvDCBlockLogin* notice = topDialog<QvDCBlockLogin>();
        return notice ? titleOf(notice) + " " + std::to_string(notice->getBlockedTime()) + " " +
                            std::to_string(notice->getReason())
                      : std::string();
    }
};

TEST_F(QvLoginControllerTest, ANewPlayerGetsAnIdAndTheNextStartOnlyLogsIn) {
    // One scripted id answer is enough, because only the first of the two logins below asks for an
    // id. The login answer scripted next has to serve both.
    ASSERT_TRUE(server.script("cn_brx_request_id.php", R"([{"json": {"error": 0, "id": "1001"}}])"));
    ASSERT_TRUE(server.script(
        "cn_brx_request_login.php",
        R"([{"json": {"error": 0, "session_id": "SESS", "current_unixtime": 1700000100, "id": "1001"}}])"));
    EXPECT_TRUE(login());
    // The id must be asked first, since the login request carries it. requests() gives what was
    // sent since it was last called, so the later check sees the second login alone.
    EXPECT_EQ((std::vector<std::string>{"cn_brx_request_id.php brx_id=M",
                                        "cn_brx_request_login.php id=1001&brx_id=M&brx_token=T"}),
              requests());
    EXPECT_EQ(R"({"error":0,"id":"1001","brx_id":"M"})", loginFile());
    EXPECT_EQ(std::vector<std::string>{"true"}, results->results);
    EXPECT_EQ("SESS", gameData()->session);
    EXPECT_EQ("1001", gameData()->loginID);
    // The game clock is set from the answer's current_unixtime and reads one second less:
    // 1700000100 gives 1700000099.
    EXPECT_EQ(1700000100u - 1u, gameData()->getCurrentTimeSec());
    // Member id and token are fetched once before the id request and again before the login
    // request. With an id already in the file, one pair is enough. The session goes to Java last,
    // after the login has succeeded.
    EXPECT_EQ(
        "cn_brx.getMemberId()\ncn_brx.getToken()\ncn_brx.getMemberId()\ncn_brx.getToken()\n"
        "SetSessionIdForGCM(\"SESS\")",
        qvtest::takeJavaLog());

    // With session and id cleared from the game data, the id=1001 in the next request can only
    // come from the login file.
    gameData()->session.clear();
    gameData()->loginID.clear();
    EXPECT_TRUE(login());
    EXPECT_EQ(std::vector<std::string>{"cn_brx_request_login.php id=1001&brx_id=M&brx_token=T"}, requests());
    EXPECT_EQ((std::vector<std::string>{"true", "true"}), results->results);
}

// A new id is asked when the file gives no id as text, or when its brx_id is text naming another
// member. Otherwise the stored id is used and the file stays as it was.
TEST_F(QvLoginControllerTest, TheLoginFileDecidesWhetherANewIdIsAsked) {
    ASSERT_TRUE(server.script("cn_brx_request_id.php", R"([{"json": {"error": 0, "id": "2002"}}])"));
    ASSERT_TRUE(server.script("cn_brx_request_login.php", R"([{"json": {"error": 0, "session_id": "S"}}])"));
    const std::string asked = "cn_brx_request_id.php brx_id=M";
    struct Case {
        const char* name;
        const char* file;  // null: raw bytes that do not unscramble to JSON
        const char* firstRequest;
        const char* fileAfter;
    };
    // A brx_id that is a number or absent does not count as another member, so 1001 is kept in
    // those two cases. An id that is a number counts as none, even with the right member, and is
    // replaced by "2002".
    const Case cases[] = {
        {"other member", R"({"error":0,"id":"1001","brx_id":"OTHER"})", asked.c_str(),
         R"({"error":0,"id":"2002","brx_id":"M"})"},
        {"numeric member", R"({"error":0,"id":"1001","brx_id":5})",
         "cn_brx_request_login.php id=1001&brx_id=M&brx_token=T", R"({"error":0,"id":"1001","brx_id":5})"},
        {"no member", R"({"id":"1001"})", "cn_brx_request_login.php id=1001&brx_id=M&brx_token=T", R"({"id":"1001"})"},
        {"numeric id", R"({"error":0,"id":1001,"brx_id":"M"})", asked.c_str(),
         R"({"error":0,"id":"2002","brx_id":"M"})"},
        {"not an object", R"(["1001"])", asked.c_str(), R"({"error":0,"id":"2002","brx_id":"M"})"},
        {"corrupt", nullptr, asked.c_str(), R"({"error":0,"id":"2002","brx_id":"M"})"},
    };
    for (const Case& c : cases) {
        if (c.file != nullptr) {
            writeLoginFile(c.file);
        } else {
            // Written straight to the path instead of through writeLoginFile(), so that the bytes
            // on disk are exactly these.
            std::ofstream(eng::FileUtils::get()->getWritablePath() + kLoginFile, std::ios::binary) << "\x01\x02garbage";
        }
        EXPECT_TRUE(login()) << c.name;
        const std::vector<std::string> sent = requests();
        ASSERT_FALSE(sent.empty()) << c.name;
        EXPECT_EQ(c.firstRequest, sent[0]) << c.name;
        // Cuts the last request at its first space, leaving the endpoint. The parameters are left
        // out because the id is 1001 in some cases and 2002 in others.
        EXPECT_EQ("cn_brx_request_login.php", sent.back().substr(0, sent.back().find(' '))) << c.name;
        // Where the stored id was usable the text must be unchanged, even without an "error"
        // member. Elsewhere it is the new id together with the current member.
        EXPECT_EQ(c.fileAfter, loginFile()) << c.name;
    }
    EXPECT_EQ(std::vector<std::string>(std::size(cases), "true"), results->results);
}

// login() returns true here because the id request did go out. The failure arrives later, as the
// result "false" to the callback.
TEST_F(QvLoginControllerTest, AnIdAnswerThatGivesNoIdFailsAndWritesNothing) {
    struct Case {
        const char* name;
        const char* answer;
        // The error codes that reach the common error handling. Only a readable negative code gets
        // there; an answer that is malformed or lacks a text id fails without one.
        std::vector<int> handled;
    };
    const Case cases[] = {
        {"refused", R"({"json": {"error": -3}})", {-3}},
        {"no id", R"({"json": {"error": 0}})", {}},
        {"numeric id", R"({"json": {"error": 0, "id": 1001}})", {}},
        {"not json", R"({"body": "<html>"})", {}},
        {"array", R"({"json": [1]})", {}},
    };
    size_t reported = 0;
    for (const Case& c : cases) {
        // The shared state is renewed for each case, so that the -3 of the first case is not found
        // when the later ones expect an empty list.
        QvSharedInstanceManager::purgeSharedInstance();
        loadTables({qvtest::tableElement("string", ownIdTexts())});
        ASSERT_TRUE(server.script("cn_brx_request_id.php", std::string("[") + c.answer + "]"));
        EXPECT_TRUE(login()) << c.name;
        // Without an id the sequence ends here: no login request follows, and no file is left for
        // the next start.
        EXPECT_EQ(std::vector<std::string>{"cn_brx_request_id.php brx_id=M"}, requests()) << c.name;
        EXPECT_EQ("(none)", loginFile()) << c.name;
        EXPECT_EQ(c.handled, handledErrors()) << c.name;
        // The results pile up over the cases, so the count must grow by exactly one each time. It
        // is an ASSERT because back() on an empty list is undefined.
        ASSERT_EQ(++reported, results->results.size()) << c.name;
        EXPECT_EQ("false", results->results.back()) << c.name;
    }
}

// An id is already on file, so each case is about the login answer alone: it ends in a result, or
// in a block notice with no result at all.
TEST_F(QvLoginControllerTest, LoginAnswersLeadToTheirResults) {
    struct Case {
        const char* name;
        const char* answer;
        const char* result;  // "" when none is reported
        const char* notice;  // the notice's title and info, "" when none
        std::vector<int> handled;
        const char* javaAfterLogin;  // what Java hears after the id and token
    };
    // Error 0 is a success even without a usable session or id, and Java then hears the session
    // already held. Code -284 opens a notice only with a nonzero reason; with none or zero it is a
    // plain failure. Another negative code, such as -5, goes to the error handling and to the
    // channel's onLoginFailed(). A missing or text error, an array or a dropped connection fails
    // without either.
    const Case cases[] = {
        {"success without session", R"({"json": {"error": 0}})", "true", "", {}, "SetSessionIdForGCM(\"OLD\")"},
        {"numeric ids",
         R"({"json": {"error": 0, "session_id": 5, "id": 7}})",
         "true",
         "",
         {},
         "SetSessionIdForGCM(\"OLD\")"},
        {"ban",
         R"({"json": {"error": -284, "blocked_reason": 1, "blocked_time": 1700003600}})",
         "",
         "Dialog_Title_Ban 1700003600 1",
         {},
         ""},
        {"rest",
         R"({"json": {"error": -284, "blocked_reason": 2, "blocked_time": 4000000000}})",
         "",
         "Dialog_Title_Rest 4000000000 2",
         {},
         ""},
        {"other reason",
         R"({"json": {"error": -284, "blocked_reason": 3, "blocked_time": 4000000000}})",
         "",
         " 4000000000 3",
         {},
         ""},
        {"no reason", R"({"json": {"error": -284}})", "false", "", {}, ""},
        {"reason zero", R"({"json": {"error": -284, "blocked_reason": 0}})", "false", "", {}, ""},
        {"refused", R"({"json": {"error": -5}})", "false", "", {-5}, "cn_brx.onLoginFailed()"},
        {"no error", R"({"json": {"session_id": "X"}})", "false", "", {}, ""},
        {"text error", R"({"json": {"error": "0"}})", "false", "", {}, ""},
        {"array", R"({"json": [0]})", "false", "", {}, ""},
        {"dropped", R"({"drop": true})", "false", "", {}, ""},
    };
    for (const Case& c : cases) {
        QvSharedInstanceManager::purgeSharedInstance();
        loadTables({qvtest::tableElement("string", ownIdTexts())});
        // A new scene for each case, so that a notice opened by the previous one is not taken for
        // this one's.
        freshScene();
        results->results.clear();
        writeLoginFile(R"({"error":0,"id":"1001","brx_id":"M"})");
        // None of these answers may replace this session. Even "X" must be ignored, because its
        // answer has no error member.
        gameData()->session = "OLD";
        ASSERT_TRUE(server.script("cn_brx_request_login.php", std::string("[") + c.answer + "]"));
        // Empties the log, so the comparison below holds only the calls of this login.
        qvtest::takeJavaLog();

        EXPECT_TRUE(login()) << c.name;
        // An empty string stands for no result, which is what the three notice cases expect.
        EXPECT_EQ(c.result, results->results.empty() ? std::string() : results->results.back()) << c.name;
        EXPECT_LE(results->results.size(), 1u) << c.name;
        EXPECT_EQ(c.notice, blockNotice()) << c.name;
        EXPECT_EQ(c.handled, handledErrors()) << c.name;
        // The line break is added only when something is expected after the token, so the cases
        // with an empty text compare against the two fetches alone.
        EXPECT_EQ(
            std::string("cn_brx.getMemberId()\ncn_brx.getToken()") + (*c.javaAfterLogin ? "\n" : "") + c.javaAfterLogin,
            qvtest::takeJavaLog())
            << c.name;
        EXPECT_EQ("OLD", gameData()->session) << c.name;
        // Neither a refusal nor a block touches the file. The player keeps the id for the next
        // try.
        EXPECT_EQ(R"({"error":0,"id":"1001","brx_id":"M"})", loginFile()) << c.name;
        requests();
    }
}

// Code -127 is neither reported as a result nor shown as a block: the login files are removed and
// the game goes back to its loading scene.
TEST_F(QvLoginControllerTest, AStaleIdRemovesEveryLoginFileAndStartsLoadingAgain) {
    writeLoginFile(R"({"error":0,"id":"1001","brx_id":"M"})");
    const char* const others[] = {"LoginData.json",        "CN_ULM_LoginData.json",  "CN_EJK_LoginData.json",
                                  "CN_YUL_LoginData.json", "CN_ZEPO_LoginData.json", "QuillLoginData.json"};
    // The other logins' files are written first, and each write is asserted, so that a failed read
    // afterwards means the file was removed.
    for (const char* other : others) {
        ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal(other, qvtest::parseJSON(R"({"id":"1001"})"))) << other;
    }
    ASSERT_TRUE(server.script("cn_brx_request_login.php", R"([{"json": {"error": -127}}])"));
    // The reload's loading scene stops at its status check, so the next login is the test's.
    ASSERT_TRUE(server.script("get_server_stat.php", R"([{"json": {"maintenance": 1}}])"));
    EXPECT_TRUE(login());
    // The callback hears nothing, since the loading scene takes over and starts the login anew.
    EXPECT_TRUE(results->results.empty());
    EXPECT_EQ("(none)", loginFile());
    for (const char* other : others) {
        rapidjson::Document file;
        EXPECT_FALSE(QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + other, file, true)) << other;
    }
    EXPECT_TRUE(onLoadingScene());
    leaveLoadingScene();

    // The loading scene's next login asks for a new id.
    requests();
    ASSERT_TRUE(server.script("cn_brx_request_id.php", R"([{"json": {"error": 0, "id": "1002"}}])"));
    ASSERT_TRUE(server.script("cn_brx_request_login.php", R"([{"json": {"error": 0, "session_id": "S2"}}])"));
    EXPECT_TRUE(login());
    EXPECT_EQ((std::vector<std::string>{"cn_brx_request_id.php brx_id=M",
                                        "cn_brx_request_login.php id=1002&brx_id=M&brx_token=T"}),
              requests());
    EXPECT_EQ(std::vector<std::string>{"true"}, results->results);
}

TEST_F(QvLoginControllerTest, WithoutATokenOrATargetNothingIsSent) {
    qvtest::setJavaResult("cn_brx.getToken", "");
    // An empty token stops the login before the id request, although the member id is there. The
    // false return is the only sign: no request is sent and no result is reported.
    EXPECT_FALSE(login());
    // Held by a RefPtr because create() returns an autoreleased object and two calls are made on
    // it.
    eng::RefPtr<QvLoginController_cn_brx> controller(QvLoginController_cn_brx::create());
    EXPECT_FALSE(controller->login(nullptr, eng_callfuncO_selector(ResultLog::onLoginResult)));
    EXPECT_FALSE(controller->login(results, nullptr));
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(results->results.empty());
    EXPECT_EQ("(none)", loginFile());
}

// The whole road on the server's own game state: a new member gets an id and
// a session, a block and a forgotten id come back as the server's refusals.
TEST_F(QvLoginControllerTest, AgainstTheServersGameState) {
    // No answers are scripted here, so ids and sessions are the server's own. They are read back
    // from the game data instead of being written out.
    EXPECT_TRUE(login());
    ASSERT_EQ(std::vector<std::string>{"true"}, results->results);
    const std::string firstId = gameData()->loginID;
    const std::string firstSession = gameData()->session;
    EXPECT_FALSE(firstId.empty());
    EXPECT_FALSE(firstSession.empty());
    EXPECT_EQ(R"({"error":0,"id":")" + firstId + R"(","brx_id":"M"})", loginFile());
    requests();

    // A second login: the same id, a new session.
    EXPECT_TRUE(login());
    EXPECT_EQ(std::vector<std::string>{"cn_brx_request_login.php id=" + firstId + "&brx_id=M&brx_token=T"}, requests());
    EXPECT_EQ(firstId, gameData()->loginID);
    EXPECT_NE(firstSession, gameData()->session);

    // Blocks the member on the server. Reason 2 with this time must come out as the rest notice.
    // Setting the reason to 0 afterwards lifts the block, so that the next refusal is about the id
    // only.
    ASSERT_TRUE(server.control("member", R"({"brx_id": "M", "blocked_reason": 2, "blocked_time": 4000000000})"));
    EXPECT_TRUE(login());
    EXPECT_EQ("Dialog_Title_Rest 4000000000 2", blockNotice());
    ASSERT_TRUE(server.control("member", R"({"brx_id": "M", "blocked_reason": 0})"));

    // The server drops the member while the file still holds the old id. The next login is
    // therefore the stale case: the file goes and the loading scene opens.
    ASSERT_TRUE(server.control("member", R"({"brx_id": "M", "forget": true})"));
    EXPECT_TRUE(login());
    EXPECT_TRUE(onLoadingScene());
    leaveLoadingScene();
    EXPECT_EQ("(none)", loginFile());
    requests();
    EXPECT_TRUE(login());
    // Five logins but three results: the blocked one and the forgotten one end without reporting.
    EXPECT_EQ((std::vector<std::string>{"true", "true", "true"}), results->results);
    EXPECT_NE(firstId, gameData()->loginID);
}

}  // namespace

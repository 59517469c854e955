// The other channels', the social platform's and the own accounts' logins
// over real HTTP against the local game server, with the channels' member
// ids and tokens coming from the Java stand-ins.

#include "platform/bridge/QvPlatformUtil_Quill.h"
#include "platform/login/QvDCLogin.h"
#include "platform/login/QvLoginController_Channels.h"
#include "platform/login/QvLoginController_Quill.h"
#include "platform/login/QvLoginController_Standard.h"
#include "platform/testing/QvJavaVM.h"
#include "platform/testing/QvLoginTestSupport.h"
#include "platform/testing/QvMessageLog.h"

#include "core/state/QvGameData.h"

#include <unistd.h>
#include <functional>

namespace {

using qvtest::ResultLog;

// What the Quill bridge would hold after its own sign-in. user_id becomes quill_id in the
// requests, and nickname ends up in the friend info.
constexpr const char* kUserInfo = R"({"user_id":"Q1","nickname":"Nick"})";

// Gives each variant the identity it needs before a test starts. The tests then take single pieces
// away or change them.
class QvLoginVariantsTest : public qvtest::LoginTest {
protected:
    void SetUp() override {
        qvtest::LoginTest::SetUp();
        ASSERT_NE(nullptr, qvtest::javaEnv());
        qvtest::resetJavaLog();
        // These four share the member id and token calls, so one pair of answers does for all. The
        // calls set below belong to single channels.
        for (const char* channel : {"cn_ulm", "cn_ejk", "cn_yul", "cn_zepo"}) {
            qvtest::setJavaResult(std::string(channel) + ".getMemberId", "M");
            qvtest::setJavaResult(std::string(channel) + ".getToken", "T");
        }
        qvtest::setJavaResult("cn_yul.getSessionId", "YS");
        qvtest::setJavaResult("cn_zepo.getRefreshToken", "R");
        qvtest::setJavaResult("cn_ikr.getSid", "SID");
        // Quill's identity is held in static strings rather than fetched from Java. They outlive a
        // test, so TearDown() has to clear them.
        QvPlatformUtil_Quill::g_strQuillLocalUserInfo = kUserInfo;
        QvPlatformUtil_Quill::g_strQuillAccessToken = "AT";
    }
    void TearDown() override {
        // Puts ordinary file writing back, in case a test stopped between installing its own write
        // function and removing it.
        QvJSONFileUtil::setWriteFunction(nullptr);
        QvPlatformUtil_Quill::g_strQuillLocalUserInfo.clear();
        QvPlatformUtil_Quill::g_strQuillAccessToken.clear();
        EXPECT_TRUE(qvtest::noPendingException());
        qvtest::LoginTest::TearDown();
    }

    // For an account without a usable file login() returns true and leaves a dialog open, so the
    // controller must live on after the call. The fixture's reference sees to that.
    QvLoginController_Standard* startGameOwner() {
        standard = QvLoginController_Standard::create();
        EXPECT_TRUE(login(standard.get()));
        return standard.get();
    }
    // The tap only starts the request. Waiting here lets the answers, and the login that may
    // follow them, arrive before the caller looks.
    static void tapCreateID(QvDCLogin_StartGame* dialog) {
        qvtest::click(dialog->getCreateIDButton());
        waitForAnswers();
    }

    eng::RefPtr<QvLoginController_Standard> standard;
};

// Two starts for each variant: the first may have to ask for an id, the second must log in with a
// single request.
TEST_F(QvLoginVariantsTest, EachVariantSendsItsRequestsAndKeepsItsFile) {
    struct Case {
        const char* name;
        // A factory and not a controller, because each start needs a new one that remembers
        // nothing of the start before.
        std::function<QvILoginController*()> make;
        const char* file;        // the login file, null: none
        const char* fileBefore;  // written first, null: none
        std::vector<std::string> firstStart;
        const char* fileAfter;
        std::string secondStart;
    };
    // cn_yul sends its session id where others send a token, and cn_zepo adds a refresh token.
    // cn_ikr has neither file nor id request, so both its starts look alike. The standard login is
    // given its file beforehand, because without one it would wait for the player.
    const Case cases[] = {
        {"cn_ulm",
         [] { return QvLoginController_cn_ulm::create(); },
         "CN_ULM_LoginData.json",
         nullptr,
         {"cn_ulm_request_id.php ulm_id=M", "cn_ulm_request_login.php id=1001&ulm_id=M&ulm_token=T"},
         R"({"error":0,"id":"1001","ulm_id":"M"})",
         "cn_ulm_request_login.php id=1001&ulm_id=M&ulm_token=T"},
        {"cn_ejk",
         [] { return QvLoginController_cn_ejk::create(); },
         "CN_EJK_LoginData.json",
         nullptr,
         {"cn_ejk_request_id.php ejk_id=M", "cn_ejk_request_login.php id=1001&ejk_id=M&ejk_token=T"},
         R"({"error":0,"id":"1001","ejk_id":"M"})",
         "cn_ejk_request_login.php id=1001&ejk_id=M&ejk_token=T"},
        {"cn_yul",
         [] { return QvLoginController_cn_yul::create(); },
         "CN_YUL_LoginData.json",
         nullptr,
         {"cn_yul_request_id.php yul_id=M", "cn_yul_request_login.php id=1001&yul_id=M&yul_session_id=YS"},
         R"({"error":0,"id":"1001","yul_id":"M"})",
         "cn_yul_request_login.php id=1001&yul_id=M&yul_session_id=YS"},
        {"cn_zepo",
         [] { return QvLoginController_cn_zepo::create(); },
         "CN_ZEPO_LoginData.json",
         nullptr,
         {"cn_zepo_request_id.php zepo_id=M",
          "cn_zepo_request_login.php id=1001&zepo_id=M&zepo_token=T&zepo_refresh_token=R"},
         R"({"error":0,"id":"1001","zepo_id":"M"})",
         "cn_zepo_request_login.php id=1001&zepo_id=M&zepo_token=T&zepo_refresh_token=R"},
        {"cn_ikr",
         [] { return QvLoginController_cn_ikr::create(); },
         nullptr,
         nullptr,
         {"cn_ikr_request_login.php ikr_sid=SID"},
         nullptr,
         "cn_ikr_request_login.php ikr_sid=SID"},
        {"quill",
         [] { return QvLoginController_Quill::create(); },
         "QuillLoginData.json",
         nullptr,
         {"quill_request_id.php quill_id=Q1", "quill_request_login.php id=1001&quill_id=Q1&token=AT"},
         R"({"error":0,"id":"1001","quill_id":"Q1"})",
         "quill_request_login.php id=1001&quill_id=Q1&token=AT"},
        {"standard",
         [] { return QvLoginController_Standard::create(); },
         "LoginData.json",
         R"({"error":0,"id":"7","token":"TK"})",
         {"request_login.php id=7&token=TK"},
         R"({"error":0,"id":"7","token":"TK"})",
         "request_login.php id=7&token=TK"},
    };
    // cn_ikr and the standard login are left out, as neither asks for an id in these cases.
    for (const char* endpoint : {"cn_ulm", "cn_ejk", "cn_yul", "cn_zepo", "quill"}) {
        ASSERT_TRUE(
            server.script(std::string(endpoint) + "_request_id.php", R"([{"json": {"error": 0, "id": "1001"}}])"));
    }
    for (const char* endpoint :
         {"cn_ulm_request_login.php", "cn_ejk_request_login.php", "cn_yul_request_login.php",
          "cn_zepo_request_login.php", "cn_ikr_request_login.php", "quill_request_login.php", "request_login.php"}) {
        // The same answer has to serve both starts of its variant.
        ASSERT_TRUE(server.script(endpoint, R"([{"json": {"error": 0, "session_id": "S", "id": "1001"}}])"));
    }
    for (const Case& c : cases) {
        if (c.fileBefore != nullptr) {
            writeLocalFile(c.file, c.fileBefore);
        }
        EXPECT_TRUE(login(c.make())) << c.name;
        EXPECT_EQ(c.firstStart, requests()) << c.name;
        if (c.file != nullptr) {
            // For the channels and Quill the file is the product of the first start. For the
            // standard login it must come through unchanged.
            EXPECT_EQ(c.fileAfter, localFile(c.file)) << c.name;
        }
        EXPECT_TRUE(login(c.make())) << c.name;
        EXPECT_EQ(std::vector<std::string>{c.secondStart}, requests()) << c.name;
        EXPECT_EQ("S", gameData()->session) << c.name;
        // Cleared so that the next variant's "S" has to come from its own answer.
        gameData()->session.clear();
    }
    // Seven variants with two starts each make fourteen results, all of them "true".
    EXPECT_EQ(std::vector<std::string>(2 * std::size(cases), "true"), results->results);
    // Only the channels' own files were written.
    for (const char* other : {"CN_BRX_LoginData.json", "CN_IKR_LoginData.json"}) {
        EXPECT_EQ("(none)", localFile(other)) << other;
    }
}

// Identity is checked inside login(), before anything goes out. A false return means that the
// callback will not be called.
TEST_F(QvLoginVariantsTest, WithoutTheirIdentityTheVariantsSendNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<QvILoginController*()> make;
    };
    // An empty sid or session id counts as none. For Quill, text that cannot be parsed and a
    // user_id that is a number, such as 5, both give no id to log in with.
    const Case cases[] = {
        {"cn_ikr without a sid", [] { qvtest::setJavaResult("cn_ikr.getSid", ""); },
         [] { return QvLoginController_cn_ikr::create(); }},
        {"cn_yul without a session id", [] { qvtest::setJavaResult("cn_yul.getSessionId", ""); },
         [] { return QvLoginController_cn_yul::create(); }},
        {"quill, user info not JSON", [] { QvPlatformUtil_Quill::g_strQuillLocalUserInfo = "{user"; },
         [] { return QvLoginController_Quill::create(); }},
        {"quill, user info without an id", [] { QvPlatformUtil_Quill::g_strQuillLocalUserInfo = R"({"user_id":5})"; },
         [] { return QvLoginController_Quill::create(); }},
        {"quill without a token", [] { QvPlatformUtil_Quill::g_strQuillAccessToken.clear(); },
         [] { return QvLoginController_Quill::create(); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_FALSE(login(c.make())) << c.name;
        EXPECT_TRUE(requests().empty()) << c.name;
    }
    EXPECT_TRUE(results->results.empty());
}

// The refreshed tokens reach the channel only as a complete set. The login itself succeeds either
// way.
TEST_F(QvLoginVariantsTest, ZepoHandsOverTheAnswersTokensOnlyWhenAllAreThere) {
    // With the id already on file only the login request is sent, so the Java log holds one round
    // of fetches.
    writeLocalFile("CN_ZEPO_LoginData.json", R"({"error":0,"id":"1001","zepo_id":"M"})");
    struct Case {
        const char* name;
        const char* tokens;
        const char* java;  // what the channel hears after the login
    };
    // The access and refresh tokens must be text and the lifetime a number. One member missing or
    // of another type, such as "3600" in quotes, and nothing is handed over.
    const Case cases[] = {
        {"all", R"("access_token": "A", "expires_in": 3600, "refresh_token": "R2")",
         "cn_zepo.onSessionRefresh(\"A\",3600,\"R2\")"},
        {"lifetime as text", R"("access_token": "A", "expires_in": "3600", "refresh_token": "R2")", ""},
        {"no refresh token", R"("access_token": "A", "expires_in": 3600)", ""},
        {"numeric access token", R"("access_token": 1, "expires_in": 3600, "refresh_token": "R2")", ""},
    };
    for (const Case& c : cases) {
        // tokens is a piece of JSON without its braces. It goes in after session_id, and the added
        // text closes the object and the list.
        ASSERT_TRUE(server.script("cn_zepo_request_login.php",
                                  std::string(R"([{"json": {"error": 0, "session_id": "S", )") + c.tokens + "}}]"));
        qvtest::takeJavaLog();
        EXPECT_TRUE(login(QvLoginController_cn_zepo::create())) << c.name;
        // The order matters in this comparison: the session is passed on first, and the tokens
        // follow it.
        EXPECT_EQ(std::string("cn_zepo.getMemberId()\ncn_zepo.getToken()\ncn_zepo.getRefreshToken()\n"
                              "SetSessionIdForGCM(\"S\")") +
                      (*c.java ? "\n" : "") + c.java,
                  qvtest::takeJavaLog())
            << c.name;
    }
    EXPECT_EQ(std::vector<std::string>(std::size(cases), "true"), results->results);
}

// Against the server's own game state: ids, sessions and the tokens it hands out.
TEST_F(QvLoginVariantsTest, AgainstTheServersGameState) {
    EXPECT_TRUE(login(QvLoginController_cn_zepo::create()));
    const std::string log = qvtest::takeJavaLog();
    // The server makes up its own token texts, so only the lifetime between the two is looked for.
    EXPECT_NE(std::string::npos, log.find(",3600,")) << log;
    EXPECT_TRUE(login(QvLoginController_cn_ikr::create()));
    EXPECT_TRUE(login(QvLoginController_Quill::create()));
    // Kept to show below that another platform account gets another game id.
    const std::string quillId = gameData()->loginID;
    EXPECT_EQ("Nick", gameData()->getSocialFriendInfo()->getQuillNickName());

    // The player switched platform accounts: a new game id, the file rewritten.
    QvPlatformUtil_Quill::g_strQuillLocalUserInfo = R"({"user_id":"Q2"})";
    // Drops the three earlier logins' requests, so that sent holds only those made after the
    // switch.
    requests();
    EXPECT_TRUE(login(QvLoginController_Quill::create()));
    const std::vector<std::string> sent = requests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("quill_request_id.php quill_id=Q2", sent[0]);
    EXPECT_NE(quillId, gameData()->loginID);
    // The file still named Q1, so it did not fit the new user. It now pairs the new game id with
    // Q2.
    EXPECT_EQ(R"({"error":0,"id":")" + gameData()->loginID + R"(","quill_id":"Q2"})", localFile("QuillLoginData.json"));
    // Four logins in all: cn_zepo, cn_ikr and Quill twice.
    EXPECT_EQ(std::vector<std::string>(4, "true"), results->results);
}

// The own account does not ask for an id by itself. It opens a dialog and waits until the player
// taps the button that creates one.
TEST_F(QvLoginVariantsTest, OwnAccountWithoutAFileWaitsForANewGuest) {
    // The id is a number here and only text is accepted, so this file counts as holding no
    // account. It is also removed, as the next check shows.
    writeLocalFile("LoginData.json", R"({"error":0,"id":1001,"token":"TK"})");
    startGameOwner();
    EXPECT_EQ("(none)", localFile("LoginData.json"));
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(results->results.empty());
    QvDCLogin_StartGame* dialog = topDialog<QvDCLogin_StartGame>();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(dialog, standard->getStartGameDialog());
    EXPECT_EQ("Dialog_Title_StartGame", titleOf(dialog));
    // The player cannot leave this dialog: the close button is hidden, and neither the back key
    // nor a direct close call may remove it. Without it there would be no way on to an account.
    EXPECT_FALSE(dialog->getDialog()->getCloseButton()->isVisible());
    dialog->getDialog()->onKeyBackClicked();
    dialog->getDialog()->onCloseButton(nullptr);
    waitForAnswers();
    ASSERT_EQ(dialog, topDialog<QvDCLogin_StartGame>());

    tapCreateID(dialog);
    const std::vector<std::string> sent = requests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("GET request_id.php", sent[0]);
    rapidjson::Document file = qvtest::parseJSON(localFile("LoginData.json"));
    // Id and token are made by the server, so they are taken from the file and used to check the
    // requests and the game data.
    ASSERT_TRUE(file.IsObject() && file.HasMember("id") && file["id"].IsString() && file["token"].IsString());
    const std::string id = file["id"].GetString();
    const std::string token = file["token"].GetString();
    // Compares the exact text, so the order error, id, token in which writeLoginFile() adds its
    // members counts too.
    EXPECT_EQ(R"({"error":0,"id":")" + id + R"(","token":")" + token + R"("})", localFile("LoginData.json"));
    // The first login carries the token already, which the server checks.
    EXPECT_EQ("request_login.php id=" + id + "&token=" + token, sent[1]);
    EXPECT_EQ(std::vector<std::string>{"true"}, results->results);
    EXPECT_EQ(id, gameData()->loginID);
    EXPECT_FALSE(gameData()->session.empty());
    EXPECT_EQ(nullptr, topDialog<QvDCLogin_StartGame>());
    // The controller must let go of its pointer when the dialog closes, or a later call would
    // reach a dialog that is gone.
    EXPECT_EQ(nullptr, standard->getStartGameDialog());
    EXPECT_TRUE(standard->_isAccountRegistered());

    // The next start logs in from the file.
    gameData()->session.clear();
    // A new controller finds the file and logs in with one request, without opening a dialog.
    EXPECT_TRUE(login(QvLoginController_Standard::create()));
    EXPECT_EQ(std::vector<std::string>{"request_login.php id=" + id + "&token=" + token}, requests());
    EXPECT_EQ((std::vector<std::string>{"true", "true"}), results->results);
}

// Fails each write with -1, whatever it is given, to act as a disk that cannot be written.
long failingWrite(int, const void*, size_t) { return -1; }

// A failure at any point reports "false", sends no login request, leaves no file and keeps the
// dialog open, so the player can tap again.
TEST_F(QvLoginVariantsTest, ABadGuestAnswerFailsAndKeepsTheDialog) {
    struct Case {
        const char* name;
        const char* answer;
        bool unwritable;
        std::vector<int> handled;
    };
    // The last answer is a good one, yet it fails too: the next start logs in from the file, so an
    // account that cannot be stored is not accepted. Only the refusal carries a code for the error
    // handling.
    const Case cases[] = {
        {"refused", R"({"json": {"error": -3}})", false, {-3}},
        {"numeric id", R"({"json": {"error": 0, "id": 5, "token": "TK"}})", false, {}},
        {"numeric token", R"({"json": {"error": 0, "id": "5", "token": 7}})", false, {}},
        {"text error", R"({"json": {"error": "0", "id": "5", "token": "TK"}})", false, {}},
        {"not json", R"({"body": "<html>"})", false, {}},
        {"unwritable file", R"({"json": {"error": 0, "id": "5", "token": "TK"}})", true, {}},
    };
    // One dialog serves all six cases, so each case also shows that the one before left it usable.
    startGameOwner();
    QvDCLogin_StartGame* dialog = topDialog<QvDCLogin_StartGame>();
    ASSERT_NE(nullptr, dialog);
    for (const Case& c : cases) {
        ASSERT_TRUE(server.script("request_id.php", std::string("[") + c.answer + "]"));
        // Installed for the tap alone and removed right after it, so the checks that follow work
        // with ordinary file access.
        QvJSONFileUtil::setWriteFunction(c.unwritable ? &failingWrite : nullptr);
        tapCreateID(dialog);
        QvJSONFileUtil::setWriteFunction(nullptr);
        EXPECT_EQ(std::vector<std::string>{"GET request_id.php"}, requests()) << c.name;
        EXPECT_EQ("(none)", localFile("LoginData.json")) << c.name;
        EXPECT_EQ(dialog, topDialog<QvDCLogin_StartGame>()) << c.name;
        EXPECT_EQ("false", results->results.empty() ? "" : results->results.back()) << c.name;
    }
    // Over all six cases -3 is the only code handled. The malformed answers and the failed write
    // add none.
    EXPECT_EQ(std::vector<int>{-3}, handledErrors());
    EXPECT_EQ(std::size(cases), results->results.size());
}

TEST_F(QvLoginVariantsTest, ASecondStartGameDialogReplacesTheFirst) {
    startGameOwner();
    QvDCLogin_StartGame* first = standard->getStartGameDialog();
    ASSERT_NE(nullptr, first);
    // Keeps the first dialog's memory in use. Otherwise the second could be created at the same
    // address, and the comparison below would fail although the dialog had been replaced.
    eng::RefPtr<QvDCLogin_StartGame> held(first);
    // Called on the same controller, which still has its first dialog open.
    EXPECT_TRUE(standard->login(results, eng_callfuncO_selector(ResultLog::onLoginResult)));
    waitForAnswers();
    EXPECT_NE(first, standard->getStartGameDialog());
    EXPECT_EQ(standard->getStartGameDialog(), topDialog<QvDCLogin_StartGame>());
    int open = 0;
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        // Adds one for each child that is a dialog. Two would mean that the first was left open
        // under the second.
        open += dynamic_cast<QvDialog*>(child) != nullptr;
    }
    EXPECT_EQ(1, open);
}

}  // namespace

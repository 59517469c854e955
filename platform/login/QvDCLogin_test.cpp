// The own-account dialogs: the registration checks and their order, the
// requests with the password's digest, and what their answers write.

#include "platform/login/QvDCLogin.h"
#include "platform/testing/QvLoginTestSupport.h"
#include "platform/testing/QvMessageLog.h"

#include "core/state/QvGameData.h"
#include "engine/nodes/EngEditBox.h"
#include "ui/widgets/QvEditBox.h"

namespace {

// The hvo_password value expected in the requests when the password box holds "1234". The whole
// request string is compared, so the upper-case hex matters too.
constexpr const char* kDigest1234 = "81DC9BDB52D04DC20036DBD8313ED055";

// Counts the completion callbacks and keeps their sender.
class Completion : public eng::Object {
public:
    void onDone(eng::Object* sender) {
        ++calls;
        // The parameter hides the member of the same name; without this-> the assignment would
        // only write the parameter to itself.
        this->sender = sender;
    }
    int calls = 0;
    // Not retained, so a test that compares it has to keep the dialog alive itself.
    eng::Object* sender = nullptr;
};

// Returns -1 without writing, whatever it is given, so a save that goes through it fails.
long failingWrite(int, const void*, size_t) { return -1; }

class QvDCLoginTest : public qvtest::LoginTest {
protected:
    void SetUp() override {
        qvtest::LoginTest::SetUp();
        // The session goes out as "session=SESS". The login id is what a registration writes as
        // "id", since its answer carries only an error and a token.
        gameData()->session = "SESS";
        gameData()->loginID = "1001";
    }
    void TearDown() override {
        // The write function is set by a static call and outlives the fixture. Resetting it here
        // keeps a replacement from reaching the next test, however this one ended.
        QvJSONFileUtil::setWriteFunction(nullptr);
        qvtest::LoginTest::TearDown();
    }
    QvDCLogin_Register* openRegister() {
        auto* dialog = QvUIManager::createDialog<QvDCLogin_Register>(QvDCLogin_Register::kLayout, "");
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is only
        // recorded here and each caller asserts on the pointer again.
        EXPECT_NE(nullptr, dialog);
        if (dialog != nullptr) {
            dialog->setCompletionCallback(&completion, eng_callfuncN_selector(Completion::onDone));
        }
        eng::Director::get()->mainLoop(0.0f);
        return dialog;
    }
    // Sets the texts directly, without the simulated keyboard; the length limit of typed input has
    // its own test below.
    static void fill(QvDCLogin_Register* dialog, const char* account, const char* password, const char* confirmation) {
        dialog->getAccountBox()->setText(account);
        dialog->getPasswordBox()->setText(password);
        dialog->getPasswordConfirmBox()->setText(confirmation);
    }
    // Reads through the contents, so they must still be alive. The test that expects the dialog to
    // close asks topDialog instead, which needs no pointer to it.
    static bool isOpen(QvDialogContents* contents) { return contents->getDialog()->getParent() != nullptr; }

    qvtest::MessageLog messages;
    Completion completion;
};

TEST_F(QvDCLoginTest, RegistrationRefusesInputInItsOrder) {
    struct Case {
        const char* account;
        const char* password;
        const char* confirmation;
        const char* message;
        // Differs from the confirmation typed only in the mismatch case, where "1235" becomes "".
        const char* confirmationAfter;
    };
    // Rows five and six mark the lengths: an account of 2 characters is short while 3 pass, and a
    // password of 3 is short while 4 pass. Row four has two faults, an empty confirmation and a
    // short account, and settles which one is reported. In the last row both texts are valid by
    // themselves, so only the comparison can refuse them.
    const Case cases[] = {
        {"", "", "", "MSG_R_Register_Account_None", ""},
        {"abc", "", "1234", "MSG_R_Register_Password_None", "1234"},
        {"abc", "1234", "", "MSG_R_Register_Password_Confirm", ""},
        {"ab", "1234", "", "MSG_R_Register_Password_Confirm", ""},  // before the short account
        {"ab", "1234", "1234", "MSG_R_Register_Account_Short", "1234"},
        {"abc", "abc", "abc", "MSG_R_Register_Password_Short", "abc"},
        {"ab!c", "1234", "1234", "MSG_R_Register_Account_Invalid", "1234"},
        {"abcd", "pa ss", "pa ss", "MSG_R_Register_Password_Invalid", "pa ss"},
        {"abcd", "1234", "1235", "MSG_R_Register_Password_NotMatch", ""},  // the confirmation is emptied
    };
    QvDCLogin_Register* dialog = openRegister();
    ASSERT_NE(nullptr, dialog);
    // One dialog serves all the cases, so each refusal must also leave it ready for the next
    // click.
    for (const Case& c : cases) {
        fill(dialog, c.account, c.password, c.confirmation);
        qvtest::click(dialog->getRegisterButton());
        const std::string label = std::string(c.account) + "/" + c.password + "/" + c.confirmation;
        // Comparing the whole list shows that a click posts exactly one message and that further
        // faults in the same input stay silent.
        EXPECT_EQ(std::vector<std::string>{c.message}, messages.take()) << label;
        EXPECT_EQ(c.account, dialog->getAccountBox()->getText()) << label;
        EXPECT_EQ(c.confirmationAfter, dialog->getPasswordConfirmBox()->getText()) << label;
    }
    // A request sent by mistake could still be under way; waiting first gives the empty list below
    // its meaning.
    waitForAnswers();
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(isOpen(dialog));
}

TEST_F(QvDCLoginTest, TheBoxesLimitTheAccountAndHideThePasswords) {
    QvDCLogin_Register* dialog = openRegister();
    ASSERT_NE(nullptr, dialog);
    dialog->getAccountBox()->getEditBox()->beginEditing();
    // Sixteen letters, a to p, are typed as a player would, and the box keeps the first twelve, a
    // to l.
    eng::EditBoxKeyboard::get()->type("abcdefghijklmnop");
    eng::EditBoxKeyboard::get()->pressReturn();
    EXPECT_EQ("abcdefghijkl", dialog->getAccountBox()->getText());
    EXPECT_EQ(eng::EditBoxInputFlag::kPassword, dialog->getPasswordBox()->getEditBox()->getInputFlag());
    EXPECT_EQ(eng::EditBoxInputFlag::kPassword, dialog->getPasswordConfirmBox()->getEditBox()->getInputFlag());

    auto* recovery = QvUIManager::createDialog<QvDCLogin_Recovery>(QvDCLogin_Recovery::kLayout, "");
    ASSERT_NE(nullptr, recovery);
    // The same limit as in the registration, so a name that could be typed there can be typed here
    // as well.
    EXPECT_EQ(12, recovery->getAccountBox()->getEditBox()->getMaxLength());
    EXPECT_EQ(eng::EditBoxInputFlag::kPassword, recovery->getPasswordBox()->getEditBox()->getInputFlag());
}

TEST_F(QvDCLoginTest, ARegistrationSendsTheDigestAndStoresTheToken) {
    // The script is an array of answers; its one element serves the one click below and must be in
    // place before it.
    ASSERT_TRUE(server.script("hvo_bind_user.php", R"([{"json": {"error": 0, "token": "TK"}}])"));
    QvDCLogin_Register* dialog = openRegister();
    ASSERT_NE(nullptr, dialog);
    // Success closes the dialog. This reference keeps it alive, so its address still identifies it
    // when compared with the callback's sender.
    eng::RefPtr<QvDCLogin_Register> held(dialog);
    fill(dialog, "abcd", "1234", "1234");
    qvtest::click(dialog->getRegisterButton());
    waitForAnswers();
    // The account goes out as typed and the password only as its digest; the confirmation is
    // compared locally and not sent.
    EXPECT_EQ(
        std::vector<std::string>{std::string("hvo_bind_user.php session=SESS&hvo_id=abcd&hvo_password=") + kDigest1234},
        requests());
    // The "id" comes from the game data set in SetUp, the token from the answer.
    EXPECT_EQ(R"({"error":0,"id":"1001","token":"TK"})", localFile("LoginData.json"));
    EXPECT_EQ(std::vector<std::string>{"MSG_W_Register_Done"}, messages.take());
    EXPECT_EQ(1, completion.calls);
    EXPECT_EQ(dialog, completion.sender);
    EXPECT_EQ(nullptr, topDialog<QvDCLogin_Register>());
}

TEST_F(QvDCLoginTest, ARegistrationAnswerThatIsNoSuccessChangesNothing) {
    struct Case {
        const char* name;
        const char* answer;
        // True only for an answer that would otherwise succeed, so that the failed write is the
        // sole reason to stop.
        bool unwritable;
    };
    // The text "0" and the number 0.5 would both pass as success if they were converted to an
    // integer, 0.5 being cut to 0. They must count as no error code at all.
    const Case cases[] = {
        {"refused", R"({"json": {"error": -5}})", false},
        {"no error", R"({"json": {"token": "TK"}})", false},
        {"text error", R"({"json": {"error": "0", "token": "TK"}})", false},
        {"fractional error", R"({"json": {"error": 0.5, "token": "TK"}})", false},
        {"numeric token", R"({"json": {"error": 0, "token": 5}})", false},
        {"no token", R"({"json": {"error": 0}})", false},
        {"not json", R"({"body": "<html>"})", false},
        {"unwritable file", R"({"json": {"error": 0, "token": "TK"}})", true},
    };
    // An older token is in place beforehand, so the test can tell an untouched file from one that
    // was emptied, deleted or rewritten.
    writeLocalFile("LoginData.json", R"({"error":0,"id":"1001","token":"OLD"})");
    QvDCLogin_Register* dialog = openRegister();
    ASSERT_NE(nullptr, dialog);
    for (const Case& c : cases) {
        ASSERT_TRUE(server.script("hvo_bind_user.php", std::string("[") + c.answer + "]"));
        fill(dialog, "abcd", "1234", "1234");
        // The file is written when the answer is handled, so the replacement has to stay until
        // waitForAnswers returns. It is removed before the next round.
        QvJSONFileUtil::setWriteFunction(c.unwritable ? &failingWrite : nullptr);
        qvtest::click(dialog->getRegisterButton());
        waitForAnswers();
        QvJSONFileUtil::setWriteFunction(nullptr);
        // The count is 1 in every round, not 1, 2, 3: earlier requests are no longer in the list.
        // It also shows that the dialog can send again after a failed answer.
        EXPECT_EQ(1u, requests().size()) << c.name;
        EXPECT_EQ(R"({"error":0,"id":"1001","token":"OLD"})", localFile("LoginData.json")) << c.name;
        EXPECT_TRUE(messages.take().empty()) << c.name;
        EXPECT_TRUE(isOpen(dialog)) << c.name;
    }
    EXPECT_EQ(0, completion.calls);
    // Eight answers leave one entry. Only the integer error other than 0 reaches the error
    // handling; malformed answers and the failed write do not.
    EXPECT_EQ(std::vector<int>{-5}, handledErrors());
}

TEST_F(QvDCLoginTest, RecoveryChecksOnlyForEmptyBoxes) {
    auto* dialog = QvUIManager::createDialog<QvDCLogin_Recovery>(QvDCLogin_Recovery::kLayout, "");
    ASSERT_NE(nullptr, dialog);
    struct Case {
        const char* account;
        const char* password;
        // Empty when the input is accepted and a request goes out.
        std::vector<std::string> messages;
    };
    // The account "a" would be too short for a registration, yet it is sent here: the length and
    // character rules are left out of the recovery.
    const Case cases[] = {
        {"", "", {"MSG_R_Login_Account_None"}},
        {"a", "", {"MSG_R_Login_Password_None"}},
        {"a", "1234", {}},  // goes out as it stands
    };
    // Scripted once, as only the third click sends. The error keeps the dialog open for the last
    // check.
    ASSERT_TRUE(server.script("hvo_recover_user.php", R"([{"json": {"error": -302}}])"));
    for (const Case& c : cases) {
        dialog->getAccountBox()->setText(c.account);
        dialog->getPasswordBox()->setText(c.password);
        qvtest::click(dialog->getRecoverButton());
        EXPECT_EQ(c.messages, messages.take()) << c.account << "/" << c.password;
    }
    waitForAnswers();
    // A single request after three clicks shows that the two refused ones sent nothing.
    EXPECT_EQ(
        std::vector<std::string>{std::string("hvo_recover_user.php session=SESS&hvo_id=a&hvo_password=") + kDigest1234},
        requests());
    EXPECT_EQ(std::vector<int>{-302}, handledErrors());
    EXPECT_EQ("(none)", localFile("LoginData.json"));
    EXPECT_TRUE(isOpen(dialog));
}

TEST_F(QvDCLoginTest, ARecoveryAnswerWithoutItsIdOrTokenChangesNothing) {
    auto* dialog = QvUIManager::createDialog<QvDCLogin_Recovery>(QvDCLogin_Recovery::kLayout, "");
    ASSERT_NE(nullptr, dialog);
    // Each answer spoils one field of a success: the id is missing, the id is the number 5, the
    // token is null, or the error is missing.
    for (const char* answer :
         {R"({"json": {"error": 0, "token": "TK"}})", R"({"json": {"error": 0, "id": 5, "token": "TK"}})",
          R"({"json": {"error": 0, "id": "5", "token": null}})", R"({"json": {"id": "5", "token": "TK"}})"}) {
        ASSERT_TRUE(server.script("hvo_recover_user.php", std::string("[") + answer + "]"));
        dialog->getAccountBox()->setText("abcd");
        dialog->getPasswordBox()->setText("1234");
        qvtest::click(dialog->getRecoverButton());
        waitForAnswers();
        EXPECT_EQ("(none)", localFile("LoginData.json")) << answer;
        EXPECT_FALSE(onLoadingScene()) << answer;
        EXPECT_TRUE(isOpen(dialog)) << answer;
    }
}

// On the server's own accounts: a guest binds its id, and a recovery on
// another device brings the same id and token back and starts loading.
TEST_F(QvDCLoginTest, RegisterThenRecoverAgainstTheServersAccounts) {
    // Replaces the values from SetUp. Nothing is scripted in this test, so the answers depend on
    // the session and id being ones the server knows.
    gameData()->session = "S1";  // the server's sample player, uid 1
    gameData()->loginID = "1";
    QvDCLogin_Register* dialog = openRegister();
    ASSERT_NE(nullptr, dialog);
    fill(dialog, "Owner1", "se:cret", "se:cret");
    qvtest::click(dialog->getRegisterButton());
    waitForAnswers();
    const std::string registered = localFile("LoginData.json");
    ASSERT_NE("(none)", registered);
    EXPECT_EQ(1, completion.calls);

    // Removes what the first device knew: the file, the session and the id. Whatever the recovery
    // writes must then come from the server.
    ASSERT_TRUE(QvJSONFileUtil::deleteFile("LoginData.json"));
    gameData()->session.clear();
    gameData()->loginID.clear();
    auto* recovery = QvUIManager::createDialog<QvDCLogin_Recovery>(QvDCLogin_Recovery::kLayout, "");
    ASSERT_NE(nullptr, recovery);
    recovery->getAccountBox()->setText("Owner1");
    // The wrong password comes first, to show that it writes nothing and that the same dialog
    // accepts a second try.
    recovery->getPasswordBox()->setText("wrong");
    qvtest::click(recovery->getRecoverButton());
    waitForAnswers();
    EXPECT_EQ("(none)", localFile("LoginData.json"));
    recovery->getPasswordBox()->setText("se:cret");
    qvtest::click(recovery->getRecoverButton());
    waitForAnswers();
    // Compared as whole text, so id and token must both match what the registration stored.
    EXPECT_EQ(registered, localFile("LoginData.json"));
    EXPECT_TRUE(onLoadingScene());
}

TEST_F(QvDCLoginTest, TheStartGameDialogOpensTheRecoveryOnTop) {
    auto* start = QvUIManager::createDialog<QvDCLogin_StartGame>(QvDCLogin_StartGame::kLayout, "");
    ASSERT_NE(nullptr, start);
    qvtest::click(start->getRecoverButton());
    auto* recovery = topDialog<QvDCLogin_Recovery>();
    ASSERT_NE(nullptr, recovery);
    EXPECT_EQ("Dialog_Title_Login", titleOf(recovery));
    EXPECT_TRUE(isOpen(start));
    waitForAnswers();
    // Opening the two dialogs sends nothing; a request needs a click on the recovery's own button.
    EXPECT_TRUE(requests().empty());
}

}  // namespace

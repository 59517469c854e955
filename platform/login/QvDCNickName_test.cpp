// The nickname dialogs: the checks of the name, the confirmation, and what
// its OK posts.

#include "platform/login/QvDCNickName.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/testing/QvLoginTestSupport.h"
#include "platform/testing/QvMessageLog.h"

#include "core/files/QvPackagedFileUtil.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvCensorTextUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngEditBox.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"

namespace {

constexpr const char* kHan = "\xED\x95\x9C";  // one Hangul syllable
// Two syllables in six bytes: the shortest Hangul name that is long enough.
constexpr const char* kHanGuk = "\xED\x95\x9C\xEA\xB5\xAD";

// The nicknames posted with "onClickNickNameConfirm".
class NickNameLog : public eng::Object {
public:
    NickNameLog() {
        eng::NotificationCenter::get()->addObserver(this, qvnotify::kClickNickNameConfirm, [this](eng::Object* p) {
            auto* message = dynamic_cast<MSG_onClickNickNameConfirm*>(p);
            // A payload of the wrong type is recorded instead of skipped, so it shows up when the
            // lists are compared.
            names.push_back(message != nullptr ? message->getnickname() : "(no payload)");
        });
    }
    // The observer captured this object; left registered, it would write into a destroyed log at
    // the next post.
    ~NickNameLog() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> names;
};

class QvDCNickNameTest : public qvtest::LoginTest {
protected:
    void SetUp() override {
        qvtest::LoginTest::SetUp();
        // The censor words are static state. They are cleared before and after each test, so that
        // words loaded for one do not carry over to another.
        QvCensorTextUtil::clear();
        QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR);
    }
    void TearDown() override {
        // The simulated keyboard is shared by the tests, so editing is ended before the rest is
        // taken down.
        eng::EditBoxKeyboard::get()->dismiss();
        QvCensorTextUtil::clear();
        QvPackagedFileUtil::setRootPath("");
        qvtest::LoginTest::TearDown();
    }
    QvDCNickName* open() {
        auto* dialog = QvUIManager::createDialog<QvDCNickName>(QvDCNickName::kLayout, "");
        // Runs a frame even if the creation failed; the callers assert on the pointer.
        eng::Director::get()->mainLoop(0.0f);
        return dialog;
    }
    static int openDialogs() {
        int count = 0;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            // The comparison adds 1 for a dialog and 0 for other nodes. Only direct children of
            // the UI node are looked at.
            count += dynamic_cast<QvDialog*>(child) != nullptr;
        }
        return count;
    }

    qvtest::MessageLog messages;
    NickNameLog posted;
};

TEST_F(QvDCNickNameTest, OpensWithThePlatformNicknameAndCannotBeClosed) {
    // Loaded before the dialog opens, because the nickname is read on entry.
    ASSERT_TRUE(gameData()->getSocialFriendInfo()->LoadUserInfoFromJson(
        qvtest::parseJSON(R"({"user_id":"Q","nickname":"Nick"})")));
    QvDCNickName* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Nick", dialog->getEditBox()->getText());
    EXPECT_EQ("Dialog_Title_Nickname", titleOf(dialog));
    EXPECT_EQ(12, dialog->getEditBox()->getEditBox()->getMaxLength());
    EXPECT_FALSE(dialog->getDialog()->getCloseButton()->isVisible());
    // Tries the back key and then the close handler itself, which can be called although its
    // button is hidden. The frame that follows would carry out a delayed close.
    dialog->getDialog()->onKeyBackClicked();
    dialog->getDialog()->onCloseButton(nullptr);
    eng::Director::get()->mainLoop(0.0f);
    EXPECT_EQ(dialog, topDialog<QvDCNickName>());

    dialog->setEnabled(false);
    EXPECT_FALSE(dialog->getConfirmButton()->isEnabled());
    dialog->setEnabled(true);
    EXPECT_TRUE(dialog->getConfirmButton()->isEnabled());
}

TEST_F(QvDCNickNameTest, ANameNeedsTwoCharactersAndNoCensoredWord) {
    struct Case {
        std::string name;
        const char* refusal;  // null: the confirmation opens
    };
    // "good badword" is refused and "goodbadword" passes, so a censored word counts only when it
    // stands alone. "BadWord" shows that upper and lower case make no difference. The single
    // syllable is short despite its three bytes, while "ab" passes with two.
    const Case cases[] = {
        {"", "MSG_R_Nickname_None"},
        {"a", "MSG_R_Nickname_Short"},
        {kHan, "MSG_R_Nickname_Short"},
        {kHanGuk, nullptr},
        {"ab", nullptr},
        {"good badword", "MSG_R_Nickname_Invalid"},
        {"BadWord", "MSG_R_Nickname_Invalid"},
        {"goodbadword", nullptr},
        {"   ", nullptr},  // spaces are kept, as typed
    };
    QvDCNickName* dialog = open();
    ASSERT_NE(nullptr, dialog);
    for (const Case& c : cases) {
        dialog->getEditBox()->setText(c.name);
        qvtest::click(dialog->getConfirmButton());
        EXPECT_EQ(c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{}, messages.take())
            << '"' << c.name << '"';
        QvDCNickNameConfirm* confirmation = topDialog<QvDCNickNameConfirm>();
        EXPECT_EQ(c.refusal == nullptr, confirmation != nullptr) << '"' << c.name << '"';
        if (confirmation != nullptr) {
            EXPECT_EQ(c.name, confirmation->getNickNameLabel()->getString());
            EXPECT_EQ(c.name, confirmation->getNickNameBGLabel()->getString());
            // Without this the lookup in the next round would find this confirmation, even if that
            // name was refused.
            confirmation->getDialog()->onCancelButton(nullptr);  // only closes
        }
    }
    EXPECT_TRUE(posted.names.empty());
    // The one left is the entry dialog, so each confirmation was closed by its Cancel.
    EXPECT_EQ(1, openDialogs());
}

TEST_F(QvDCNickNameTest, OKPostsTheEditBoxTextAtThatMoment) {
    QvDCNickName* dialog = open();
    ASSERT_NE(nullptr, dialog);
    dialog->getEditBox()->setText("first name");
    qvtest::click(dialog->getConfirmButton());
    QvDCNickNameConfirm* confirmation = topDialog<QvDCNickNameConfirm>();
    ASSERT_NE(nullptr, confirmation);
    eng::Director::get()->mainLoop(0.0f);
    EXPECT_EQ("Dialog_Title_Nickname_Confirm", titleOf(confirmation));
    EXPECT_EQ("Arial", confirmation->getNickNameLabel()->getFontName());
    EXPECT_EQ("Arial", confirmation->getNickNameBGLabel()->getFontName());
    EXPECT_TRUE(confirmation->getDialog()->isOKButtonEnable());
    EXPECT_TRUE(confirmation->getDialog()->isCancelButtonEnable());

    // Changed behind the open confirmation, which was opened for "first name", to show that OK
    // reads the edit box and not the label.
    dialog->getEditBox()->setText("second");
    confirmation->getDialog()->onOKButton(nullptr);
    EXPECT_EQ(std::vector<std::string>{"second"}, posted.names);
    // OK closes the confirmation and leaves the entry dialog open.
    EXPECT_EQ(1, openDialogs());
    EXPECT_EQ(dialog, topDialog<QvDCNickName>());

    // An edit box emptied meanwhile posts nothing.
    qvtest::click(dialog->getConfirmButton());
    // Each accepted click creates a new confirmation, so the pointer to the closed one must be
    // fetched again.
    confirmation = topDialog<QvDCNickNameConfirm>();
    ASSERT_NE(nullptr, confirmation);
    dialog->getEditBox()->setText("");
    confirmation->getDialog()->onOKButton(nullptr);
    // The list still holds the one earlier name; the second OK added no empty entry.
    EXPECT_EQ(std::vector<std::string>{"second"}, posted.names);
}

TEST_F(QvDCNickNameTest, ClosingTheDialogClosesItsConfirmation) {
    QvDCNickName* dialog = open();
    ASSERT_NE(nullptr, dialog);
    dialog->getEditBox()->setText("name");
    qvtest::click(dialog->getConfirmButton());
    // Holds the frame beyond its close, so that its parent can be checked and its OK still
    // pressed.
    eng::RefPtr<QvDialog> confirmation(topDialog<QvDCNickNameConfirm>()->getDialog());
    dialog->closeDialog();  // the tutorial moves on
    EXPECT_EQ(nullptr, confirmation->getParent());
    // The entry dialog and its confirmation are both gone after the one close.
    EXPECT_EQ(0, openDialogs());
    // The frame still exists, but its callback was cleared on exit; otherwise this press would
    // call back into the closed contents.
    confirmation->onOKButton(nullptr);  // reaches nobody
    EXPECT_TRUE(posted.names.empty());
}

}  // namespace

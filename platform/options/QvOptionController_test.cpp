// The options: the settings file, the dialog's switches, links, victory
// message, language choice and logouts.

#include "platform/options/QvOptionController.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"
#include "platform/testing/QvLoginTestSupport.h"
#include "platform/testing/QvMessageLog.h"
#include "scenes/flow/QvSceneNotifications.h"

#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "engine/nodes/EngLabel.h"
#include "platform/bridge/QvJavaCall.h"
#include "platform/login/QvDCLogin.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvDCText.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"
#include "world/media/QvSoundSystem.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>

namespace {

using Lines = std::vector<std::string>;

// The names of the files deleted from a folder, in the order the system saw
// the deletions.
class DeletionWatch {
public:
    // Non-blocking, so take() returns once the queue is empty instead of waiting for the next
    // deletion. Deletions before this point are not seen, so the watch is created right before the
    // step under test.
    explicit DeletionWatch(const std::string& folder) : _fd(::inotify_init1(IN_NONBLOCK)) {
        if (_fd >= 0) {
            ::inotify_add_watch(_fd, folder.c_str(), IN_DELETE);
        }
    }
    // Closing the descriptor drops its watch too.
    ~DeletionWatch() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    DeletionWatch(const DeletionWatch&) = delete;
    DeletionWatch& operator=(const DeletionWatch&) = delete;

    // Reads until nothing is queued and hands the names out once; a second call returns only later
    // deletions. If the watch could not be opened, the list is empty and a comparison with
    // expected names fails.
    Lines take() {
        Lines names;
        // Aligned for the cast below and large enough for sixteen events with the longest possible
        // name, so a read always has room for at least one whole event.
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t got = 0;
        while (_fd >= 0 && (got = ::read(_fd, buffer, sizeof(buffer))) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An event about the folder itself carries no name and is left out.
                if (event->len > 0) {
                    names.emplace_back(event->name);
                }
                // Events vary in length, as the name is padded with NULs and the padding counts in
                // len. "WorldData.json" has 14 characters, takes 16 bytes with its padding and
                // follows a 16-byte header, so the next event starts 32 bytes on.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int _fd;
};

// Each test creates the controller itself, because the constructor reads the settings file and
// that file has to be written first.
class QvOptionControllerTest : public qvtest::LoginTest {
protected:
    void SetUp() override {
        qvtest::LoginTest::SetUp();
        // Only the strings that the tests compare are loaded. A title without an entry shows as
        // its key with "__" appended, which is what the account test expects of its questions.
        loadTables({qvtest::tableElement("string", R"([{"sid":"Dialog_Text_Option_Msg_2","en":"Well played"},
            {"sid":"Dialog_Title_Option","en":"Dialog_Title_Option"},
            {"sid":"Dialog_Text_Option_Tip_PlayerID","en":"Tip"},
            {"sid":"Button_Option_Language","en":"Language"},
            {"sid":"Dialog_Title_Option_Language_Change","en":"Dialog_Title_Option_Language_Change"}])"),
                    qvtest::tableElement("global", R"([{"type":0,"bgm_village":"Sound/bgm_village.mp3"}])")});
        // Keeps each call to Java as one line, such as onClickHelpMsg(). The observer captures the
        // fixture, so TearDown has to reset it.
        qvjava::callObserver() = [this](const char*, const char* method, const std::string& args) {
            java.push_back(std::string(method) + "(" + args + ")");
        };
        eng::SimpleAudioEngine::get()->clearCallLog();
    }
    void TearDown() override {
        // The controller saves as it ends, so it is dropped while the shared services are still
        // there. The frame then lets the autorelease pool give up its own reference.
        controller = nullptr;
        frames();
        qvjava::callObserver() = nullptr;
        // The flag is static and would otherwise carry over into the next test.
        QvPlatformUtil_Quill::g_bReloadGame = false;
        qvtest::LoginTest::TearDown();
    }

    static std::string path(const std::string& name) { return eng::FileUtils::get()->getWritablePath() + name; }
    static bool exists(const std::string& name) { return std::ifstream(path(name)).good(); }
    // Cuts the result off a logged line, so "name(args) = result" becomes "name(args)"; a line
    // without a result stays whole. The log is emptied as well, so some tests call this only to
    // discard earlier calls.
    static Lines audioCalls() {
        Lines calls;
        for (const std::string& line : eng::SimpleAudioEngine::get()->getCallLog()) {
            calls.push_back(line.substr(0, line.find(" = ")));
        }
        eng::SimpleAudioEngine::get()->clearCallLog();
        return calls;
    }
    // Empties the log too, so each call returns only what came since the last one.
    Lines takeJava() {
        Lines taken;
        taken.swap(java);
        return taken;
    }
    static QvSoundSystem* sound() { return QvSharedInstanceManager::sharedInstance()->soundSystem; }
    // The last dialog among the children is the topmost one. It returns the frame whatever its
    // contents, which the tests need to press yes or no.
    static QvDialog* topFrame() {
        QvDialog* found = nullptr;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            if (auto* frame = dynamic_cast<QvDialog*>(child)) {
                found = frame;
            }
        }
        return found;
    }
    // Runs whole frames with no time passing: pending releases and scene changes are carried out,
    // while the reload poll does not come due.
    static void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            eng::Director::get()->mainLoop(0.0f);
        }
    }
    // Goes through the notification, so a controller must exist. Null means that no options dialog
    // is on top.
    QvDCOption* open() {
        eng::NotificationCenter::get()->postNotification(qvnotify::kOptionButtonClicked);
        frames();
        return topDialog<QvDCOption>();
    }

    eng::RefPtr<QvOptionController> controller;
    Lines java;
    qvtest::MessageLog messages;
};

// Each case loads a file, checks what took effect, saves by notification and then saves again by
// ending the controller.
TEST_F(QvOptionControllerTest, TheFileSetsTheSwitchesAndTheMessageAndEverySaveWritesItWhole) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: none; otherwise the scrambled file's JSON or raw text
        bool raw;
        bool bgm, effect;
        const char* message;
    };
    const Case cases[] = {
        {"none", nullptr, false, true, true, "Well played"},
        {"all three", R"({"sound_bgm":false,"sound_effect":false,"victory_msg":"GG"})", false, false, false, "GG"},
        {"wrong types", R"({"sound_bgm":"no","sound_effect":0,"victory_msg":7})", false, true, true, "Well played"},
        {"not an object", R"([false,false])", false, true, true, "Well played"},
        {"unreadable", "{\"sound_bgm\":fa", true, true, true, "Well played"},
        {"one member", R"({"sound_effect":false})", false, true, false, "Well played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a sound system that is not yet initialised and has its default switches;
        // the previous case would show through otherwise. The string table goes with the old
        // instance and is loaded again.
        QvSharedInstanceManager::purgeSharedInstance();
        loadTables({qvtest::tableElement("string", R"([{"sid":"Dialog_Text_Option_Msg_2","en":"Well played"}])")});
        std::remove(path(QvOptionController::kFile).c_str());
        // Raw text skips the scrambling and stands for a file that cannot be read, unlike the
        // readable cases with a wrong type or root.
        if (c.file != nullptr && c.raw) {
            std::ofstream(path(QvOptionController::kFile)) << c.file;
        } else if (c.file != nullptr) {
            writeLocalFile(QvOptionController::kFile, c.file);
        }
        audioCalls();
        sound()->playSound("snd_click");
        // Shows that the sound system plays nothing by itself, so the sound further down is owed
        // to the controller's init call.
        EXPECT_EQ(Lines(), audioCalls()) << "silent before the options";

        controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
        EXPECT_EQ(c.bgm, sound()->getEnableBG());
        EXPECT_EQ(c.effect, sound()->getEnableEffect());
        EXPECT_EQ(c.message, controller->getStoredVictoryMessage());
        // Creating the controller does not rewrite the file, so this still reads the case's own
        // one.
        EXPECT_EQ(c.file != nullptr && std::string(c.message) == "GG" ? "GG" : "Well played",
                  QvOptionController::getVictoryMessage());
        audioCalls();
        // Turned on in every case, so that the click can be heard even where the file switched
        // effects off. That is why both saves below expect "sound_effect" true, also in the case
        // that loaded false.
        sound()->setEnableEffect(true);
        sound()->playSound("snd_click");
        EXPECT_EQ(Lines({"playEffect(snd_click, false)"}), audioCalls()) << "initialised by the options";

        eng::NotificationCenter::get()->postNotification(qvnotify::kSaveOptionSetting);
        EXPECT_EQ(std::string(R"({"sound_bgm":)") + (c.bgm ? "true" : "false") +
                      R"(,"sound_effect":true,"victory_msg":")" + c.message + R"("})",
                  localFile(QvOptionController::kFile));
        // Changed without a notification, so only the save at the controller's end can bring this
        // value into the file.
        sound()->setEnableBG(false);
        controller = nullptr;  // the end saves too
        frames();
        EXPECT_EQ(std::string(R"({"sound_bgm":false,"sound_effect":true,"victory_msg":")") + c.message + R"("})",
                  localFile(QvOptionController::kFile));
    }
}

TEST_F(QvOptionControllerTest, TheDialogOpensWithTheSettingsAndOnlyTheLogoutShown) {
    gameData()->loginID = "player-42";
    // One switch on and the other off, so a mix-up of the two buttons would show. The file must
    // exist before the controller is created.
    writeLocalFile(QvOptionController::kFile, R"({"sound_bgm":true,"sound_effect":false,"victory_msg":"GG"})");
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    // Must be listening before the dialog opens, since the notification is posted while it enters.
    qvtest::NotificationRecorder posted({qvnotify::kDCOptionOpend});
    QvDCOption* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(Lines({qvnotify::kDCOptionOpend}), posted.posted);
    EXPECT_EQ("Dialog_Title_Option", titleOf(dialog));
    EXPECT_EQ("player-42", dialog->getSerialLabel()->getString());
    EXPECT_EQ("GG", dialog->getEditBox()->getText());
    // Read from the inner engine box, to show that the limit of 25 reaches it and does not stop at
    // the widget around it.
    EXPECT_EQ(QvDCOption::kMaxChars, dialog->getEditBox()->getEditBox()->getMaxLength());
    EXPECT_FALSE(dialog->getEditBox()->isEnabled());
    EXPECT_FALSE(dialog->getVictoryMessageLayer()->isVisible());
    EXPECT_TRUE(dialog->getTipLayer()->isVisible());
    EXPECT_EQ("Tip", dialog->getTipLabel()->getString());
    EXPECT_EQ(-8, dialog->getTipLabel()->getXAdvanceOffset());
    EXPECT_FALSE(dialog->getLogoutText()->isVisible());
    for (const char* hidden : {"btnLogoutQuill", "btnUnregister", "btnRegisterAccount"}) {
        // Checked for being bound first: these buttons exist in the layout and are only hidden.
        ASSERT_NE(nullptr, dialog->getButton(hidden)) << hidden;
        EXPECT_FALSE(dialog->getButton(hidden)->isVisible()) << hidden;
    }
    EXPECT_TRUE(dialog->getButton("btnLogout")->isVisible());
    EXPECT_FALSE(dialog->getButton("btnBGM")->isSelected());
    EXPECT_TRUE(dialog->getButton("btnEffectSound")->isSelected());
    EXPECT_TRUE(dialog->getButton("btnPush")->isSelected()) << "no push registration";
    for (const char* link : {"btnHelp", "btnHomepage", "btnMail", "btnNotice"}) {
        EXPECT_EQ("", dialog->getButton(link)->getClickSoundName()) << link;
    }
    EXPECT_EQ("Language", dialog->getButton("btnLanguage")->getInfoLabel1()->getString());
}

TEST_F(QvOptionControllerTest, SwitchesSaveAndMusicFollowsAndLinksAndPushCallJava) {
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    gameData()->session = "S9";
    QvDCOption* dialog = open();
    ASSERT_NE(nullptr, dialog);
    // Throws away the calls made while the controller was created and the dialog opened, so the
    // lists below hold the clicks' calls alone.
    audioCalls();
    takeJava();

    qvtest::click(dialog->getButton("btnBGM"));
    EXPECT_TRUE(dialog->getButton("btnBGM")->isSelected());
    EXPECT_EQ(Lines({"stopBackgroundMusic(false)"}), audioCalls());
    // Read without a frame in between, which shows that the click itself saves.
    EXPECT_EQ(R"({"sound_bgm":false,"sound_effect":true,"victory_msg":"Well played"})", localFile("option.json"));
    qvtest::click(dialog->getButton("btnBGM"));
    // Switching on has to start the track from the global table and not merely lift a mute.
    EXPECT_EQ(Lines({"playBackgroundMusic(Sound/bgm_village.mp3, true)"}), audioCalls());
    EXPECT_EQ("Sound/bgm_village.mp3", sound()->getCurrentBGM());
    qvtest::click(dialog->getButton("btnEffectSound"));
    EXPECT_FALSE(sound()->getEnableEffect());
    EXPECT_EQ(R"({"sound_bgm":true,"sound_effect":false,"victory_msg":"Well played"})", localFile("option.json"));

    takeJava();
    // The push button starts selected because there is no registration, so its first click
    // registers and its second unregisters.
    for (const char* name : {"btnPush", "btnPush", "btnHelp", "btnHomepage", "btnMail", "btnNotice"}) {
        qvtest::click(dialog->getButton(name));
    }
    EXPECT_EQ(Lines({"RequestRegistGCM(\"S9\")", "RequestUnRegistGCM(\"S9\")", "onClickHelpMsg()",
                     "onClickOfficalPage()", "onClickSendMail()", "onClickNotice()"}),
              takeJava());
}

TEST_F(QvOptionControllerTest, ARefusedMessageIsNeverSavedAndTheSavedOneComesBack) {
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    qvtest::NotificationRecorder closed({qvnotify::kDCOptionClosed});
    QvDCOption* dialog = open();
    ASSERT_NE(nullptr, dialog);
    dialog->getEditBox()->setText("good game");
    // Called directly, because the box is disabled in this dialog and nobody can type into it.
    dialog->editBoxReturn(nullptr);
    EXPECT_EQ("good game", controller->getStoredVictoryMessage());
    EXPECT_EQ(R"({"sound_bgm":true,"sound_effect":true,"victory_msg":"good game"})", localFile("option.json"));

    // One text for each refused character, so that dropping any one of them from the check fails
    // here.
    for (const char* refused : {"it's", "say \"hi\"", "back`tick"}) {
        SCOPED_TRACE(refused);
        dialog->getEditBox()->setText(refused);
        dialog->editBoxReturn(nullptr);
        // Taking the messages empties the log, so each refused text has to bring its own single
        // message.
        EXPECT_EQ(Lines({"MSG_R_Quill_Friend_Invade_Invalid"}), messages.take());
        EXPECT_EQ("good game", dialog->getEditBox()->getText());
        EXPECT_EQ("good game", controller->getStoredVictoryMessage());
    }

    // Leaving saves the box's text, refused or not, only when it passes.
    dialog->getEditBox()->setText("it's mine");
    dialog->getDialog()->close();
    frames();
    // The closing is announced even though the text was refused.
    EXPECT_EQ(Lines({qvnotify::kDCOptionClosed}), closed.posted);
    EXPECT_EQ("good game", QvOptionController::getVictoryMessage());
    // A second dialog has to show the controller's message and not the text that was left in the
    // first one's box.
    dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("good game", dialog->getEditBox()->getText());
    dialog->getDialog()->close();
    frames();
    EXPECT_EQ("good game", QvOptionController::getVictoryMessage()) << "unchanged text saved again";
    dialog = open();
    dialog->getEditBox()->setText("next time");
    dialog->getDialog()->close();
    frames();
    EXPECT_EQ("next time", QvOptionController::getVictoryMessage());
    // A refused text is reported on return only; leaving the dialog with one is silent.
    EXPECT_EQ(Lines(), messages.take());
}

TEST_F(QvOptionControllerTest, YesToALanguageSetsItAndReloadsAlsoForTheCurrentOne) {
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    struct Case {
        const char* current;
        int tag;
        bool yes;
        Lines java;
    };
    // The second and third rows choose the language already in use and still expect the call and
    // the reload; the last row answers no and expects neither.
    const Case cases[] = {
        {"EN", 2, true, {"setLocalLanguage(\"SC\")"}},
        {"SC", 2, true, {"setLocalLanguage(\"SC\")"}},
        {"EN", 1, true, {"setLocalLanguage(\"EN\")"}},
        {"EN", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + std::to_string(c.tag));
        // The case before may have ended on the loading scene, which has no options dialog.
        freshScene();
        gameData()->setLanguage(c.current);
        QvDCOption* options = open();
        ASSERT_NE(nullptr, options);
        qvtest::click(options->getButton("btnLanguage"));
        frames();
        auto* languages = topDialog<QvDCOption_Language>();
        ASSERT_NE(nullptr, languages);
        // The table holds only "en" texts, so the title can be compared for that language alone.
        if (std::string(c.current) == "EN") {
            EXPECT_EQ("Dialog_Title_Option_Language_Change", titleOf(languages));
        }
        qvtest::click(languages->getLanguageButton(c.tag));
        frames();
        QvDialog* question = topFrame();
        ASSERT_NE(nullptr, question);
        // The tag on the question is the only record of the choice, as the yes handler sees
        // nothing of the button.
        EXPECT_EQ(c.tag, question->getTag());
        // Drops the calls made while the dialogs opened, so only the answer's calls are compared.
        takeJava();
        if (c.yes) {
            question->onOKButton(nullptr);
        } else {
            question->onCancelButton(nullptr);
        }
        frames(2);
        Lines calls = takeJava();
        calls.erase(std::remove(calls.begin(), calls.end(), "getLocalLanguage()"), calls.end());  // the reload's
        EXPECT_EQ(c.java, calls);
        EXPECT_EQ(c.yes, onLoadingScene());
        // Returns from the loading scene so that the next case does not start on it.
        leaveLoadingScene();
    }
}

TEST_F(QvOptionControllerTest, LogoutDeletesTheLoginFilesAndThenExits) {
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    const Lines files = {"platformSign.json", "WorldData.json", "CombatHistory.json", "CN_BRX_LoginData.json"};
    for (const std::string& name : files) {
        writeLocalFile(name, "{}");
    }
    writeLocalFile("option.json", R"({"sound_bgm":true})");
    Lines leftAtExit;
    // A local listener whose handler refers to local variables, so it must be removed before the
    // test returns.
    eng::Object listener;
    // Notes the files that still exist at the moment of the exit and then adds "exit". A list of
    // "exit" alone therefore proves that the deletions came first.
    eng::NotificationCenter::get()->addObserver(&listener, QvSceneNotifications::kOnExitGame, [&](eng::Object*) {
        for (const std::string& name : files) {
            if (exists(name)) {
                leftAtExit.push_back(name);
            }
        }
        leftAtExit.push_back("exit");
    });
    QvDCOption* dialog = open();
    ASSERT_NE(nullptr, dialog);
    qvtest::click(dialog->getButton("btnLogout"));
    frames();
    QvDialog* question = topFrame();
    ASSERT_NE(nullptr, question);
    // A no comes first, to show that the question alone deletes and posts nothing.
    question->onCancelButton(nullptr);
    frames();
    EXPECT_EQ(Lines(), leftAtExit);
    EXPECT_TRUE(exists("WorldData.json"));

    qvtest::click(dialog->getButton("btnLogout"));
    frames();
    // Started after the question is open, so only deletions caused by the yes are recorded.
    DeletionWatch deleted(eng::FileUtils::get()->getWritablePath());
    topFrame()->onOKButton(nullptr);
    // No frame runs between the yes and this removal, so the exit must be posted within the click.
    eng::NotificationCenter::get()->removeAllObservers(&listener);
    // Compares the order too, which has to be that of the list in _onLogoutConfirmed.
    EXPECT_EQ(files, deleted.take());
    EXPECT_EQ(Lines({"exit"}), leftAtExit);
    EXPECT_TRUE(exists("option.json"));
    EXPECT_EQ(Lines(), requests()) << "no logout request";
}

// The hidden account buttons' handlers: the platform logout and removal ask
// first (the removal twice, the last question in red), the registration
// opens its dialog and, once registered, shows the plain logout again.
TEST_F(QvOptionControllerTest, TheAccountHandlersAskFirstAndTheRegistrationOpens) {
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    QvDCOption* dialog = open();
    ASSERT_NE(nullptr, dialog);
    // Keeps the options dialog alive while other dialogs open and close above it, as its handlers
    // are called to the end of the test.
    eng::RefPtr<QvDCOption> held(dialog);
    qvtest::NotificationRecorder posted({qvnotify::kQuillLogout, qvnotify::kQuillUnregister});

    // The button has no callback bound, so its handler is called directly.
    dialog->_onLogoutQuillButtonClicked(nullptr);
    frames();
    QvDCText* question = topDialog<QvDCText>();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Dialog_Title_Logout__", titleOf(question));
    question->getDialog()->onCancelButton(nullptr);
    frames();
    EXPECT_EQ(Lines(), posted.posted);
    dialog->_onLogoutQuillButtonClicked(nullptr);
    frames();
    topFrame()->onOKButton(nullptr);
    frames();
    EXPECT_EQ(Lines({qvnotify::kQuillLogout}), posted.posted);

    dialog->_onUnregisterButtonClicked(nullptr);
    frames();
    question = topDialog<QvDCText>();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Dialog_Title_Unregister__", titleOf(question));
    // The first question must not be red, or the colour check on the last one would prove nothing.
    EXPECT_NE(eng::Color3B(255, 65, 65), question->getTextLabel()->getColor());
    question->getDialog()->onOKButton(nullptr);
    frames();
    question = topDialog<QvDCText>();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Dialog_Title_Unregister_Final__", titleOf(question));
    EXPECT_EQ(eng::Color3B(255, 65, 65), question->getTextLabel()->getColor());
    EXPECT_EQ(Lines({qvnotify::kQuillLogout}), posted.posted) << "not before the last yes";
    question->getDialog()->onOKButton(nullptr);
    frames();
    EXPECT_EQ(Lines({qvnotify::kQuillLogout, qvnotify::kQuillUnregister}), posted.posted);

    // The scripted answer accepts the registration; without it the completion callback would not
    // be reached.
    ASSERT_TRUE(server.script("hvo_bind_user.php", R"([{"json": {"error": 0, "token": "TK"}}])"));
    // Hidden by hand, so that its being visible at the end can only come from the refresh after
    // the registration.
    dialog->getButton("btnLogout")->setVisible(false);
    dialog->_onRegisterAccountButtonClicked(nullptr);
    frames();
    auto* registration = topDialog<QvDCLogin_Register>();
    ASSERT_NE(nullptr, registration);
    EXPECT_EQ("Dialog_Title_Register__", titleOf(registration));
    registration->getAccountBox()->setText("abcd");
    registration->getPasswordBox()->setText("1234");
    registration->getPasswordConfirmBox()->setText("1234");
    qvtest::click(registration->getRegisterButton());
    waitForAnswers();
    EXPECT_EQ(nullptr, topDialog<QvDCLogin_Register>());
    EXPECT_TRUE(dialog->getButton("btnLogout")->isVisible());
    EXPECT_FALSE(dialog->getButton("btnRegisterAccount")->isVisible());
}

TEST_F(QvOptionControllerTest, ThePlatformLogoutPollsUntilTheNextUserArrivesThenReloads) {
    controller = eng::RefPtr<QvOptionController>(QvOptionController::create());
    for (const char* name : {"QuillLoginData.json", "WorldData.json", "CombatHistory.json", "platformSign.json"}) {
        writeLocalFile(name, "{}");
    }
    // Belongs to the plain logout's list only and must survive this one.
    writeLocalFile("CN_BRX_LoginData.json", "{}");
    QvPlatformUtil_Quill::g_bReloadGame = true;  // a stale flag is cleared first
    gameData()->session = "S1";
    auto* users = QvSharedInstanceManager::sharedInstance()->userDataController;
    // Set to false so that the true found at the end is the reload's doing.
    users->setFirstLoad(false);
    // Taken as a starting value, because the tutorial may have been restarted before.
    const int restarts = QvSharedInstanceManager::sharedInstance()->tutorialController->getRestartCount();
    takeJava();

    DeletionWatch deleted(eng::FileUtils::get()->getWritablePath());
    eng::NotificationCenter::get()->postNotification(qvnotify::kQuillLogout);
    EXPECT_EQ(Lines({"quillLogout()"}), takeJava());
    EXPECT_EQ(Lines({"QuillLoginData.json", "WorldData.json", "CombatHistory.json", "platformSign.json"}),
              deleted.take());
    EXPECT_TRUE(exists("CN_BRX_LoginData.json"));
    EXPECT_TRUE(controller->isPollingReload());
    // Two seconds in four steps, each long enough for a poll. With the flag down they must neither
    // reload nor clear the session.
    for (int i = 0; i < 4; ++i) {
        eng::Director::get()->mainLoop(0.5f);
    }
    EXPECT_FALSE(onLoadingScene());
    EXPECT_EQ("S1", gameData()->session);

    // Plays the platform's part; the next step of 0.5 s is one poll interval, so that poll must
    // see it.
    QvPlatformUtil_Quill::g_bReloadGame = true;
    eng::Director::get()->mainLoop(0.5f);
    frames();
    EXPECT_TRUE(onLoadingScene());
    EXPECT_FALSE(QvPlatformUtil_Quill::g_bReloadGame);
    EXPECT_FALSE(controller->isPollingReload());
    EXPECT_TRUE(users->getFirstLoad());
    EXPECT_EQ("", gameData()->session);
    // At least one restart more; the comparison leaves room for a further one during the reload.
    EXPECT_LE(restarts + 1, QvSharedInstanceManager::sharedInstance()->tutorialController->getRestartCount());

    takeJava();
    // The removal notification must not reach the platform, so no call to Java is expected.
    eng::NotificationCenter::get()->postNotification(qvnotify::kQuillUnregister);
    EXPECT_EQ(Lines(), takeJava());
}

}  // namespace

// The audio bridge driven by the Java audio player through a real VM, over
// the audio engine's stand-in.

#include "android/log.h"
#include "fmod_standin.h"
#include "platform/testing/QvJavaVM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

const std::string kMedia = std::string(QV_ASSETS_DIR) + "/sound";

// One com.marrowfen.tidecrest.forquill.FModAudioPlayer, called as the app
// would call it.
class Player {
public:
    // Both references are global, because a local one ends with its native frame while this object
    // lives through a whole test.
    Player() {
        JNIEnv* env = qvtest::javaEnv();
        _class = static_cast<jclass>(env->NewGlobalRef(env->FindClass(kClass)));
        jobject local = env->NewObject(_class, env->GetMethodID(_class, "<init>", "()V"));
        _object = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
    }
    ~Player() {
        JNIEnv* env = qvtest::javaEnv();
        env->DeleteGlobalRef(_object);
        env->DeleteGlobalRef(_class);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void call(const char* method) { callVoid(method, "()V"); }
    void callText(const char* method, const std::string& text) {
        // No Java frame returns here to free the string's local reference, so it is deleted by
        // hand after the call.
        jstring value = qvtest::javaAscii(text.c_str());
        callVoid(method, "(Ljava/lang/String;)V", value);
        qvtest::javaEnv()->DeleteLocalRef(value);
    }
    void callFloat(const char* method, float value) { callVoid(method, "(F)V", static_cast<jfloat>(value)); }
    float getFloat(const char* method) {
        JNIEnv* env = qvtest::javaEnv();
        return env->CallFloatMethod(_object, env->GetMethodID(_class, method, "()F"));
    }

private:
    static constexpr const char* kClass = "com/marrowfen/tidecrest/forquill/FModAudioPlayer";

    // Finds the method by name and exact signature, so args must match the signature in number and
    // type. They pass through C varargs, where a jfloat is promoted to double, which JNI expects
    // for an F parameter.
    template <class... Args>
    void callVoid(const char* method, const char* signature, Args... args) {
        JNIEnv* env = qvtest::javaEnv();
        env->CallVoidMethod(_object, env->GetMethodID(_class, method, signature), args...);
    }

    jclass _class = nullptr;
    jobject _object = nullptr;
};

// extra brings its own leading comma: the names ui and combat with ",0.5" give F(ui,0.5) and
// F(combat,0.5) for a function F. The order of names is kept, and comparisons with the recorded
// calls depend on it.
Calls categoryCalls(const char* function, const std::vector<std::string>& names, const std::string& extra = "") {
    Calls calls;
    for (const std::string& name : names) {
        calls.push_back(std::string(function) + "(" + name + extra + ")");
    }
    return calls;
}

// The full record of a successful begin: four calls that set up the system and load the bank, then
// five category lookups, compared by position.
Calls beginCalls(const std::string& media) {
    Calls calls = {"FMOD_EventSystem_Create()", "FMOD_EventSystem_Init(32,0x0,null,0x0)",
                   "FMOD_EventSystem_SetMediaPath(\"" + media + "\")",
                   "FMOD_EventSystem_Load(\"tidecrest.fev\",null,null)"};
    // bgm comes first, which is why the death test expects the line naming it when GetCategory is
    // made to fail.
    for (const char* name : {"bgm", "combat", "ui", "tower", "spell"}) {
        calls.push_back(std::string("FMOD_EventSystem_GetCategory(\"") + name + "\")");
    }
    return calls;
}

class QvAudioBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, qvtest::javaEnv());
        fmodstandin::reset();
    }
    void TearDown() override {
        // The injected failure is lifted before end is called, since a failing release ends the
        // process.
        fmodstandin::failCall("", FMOD_OK);
        // Unloads the bank for the next test, whose begin would make no calls on a loaded one.
        // After a test that has already called end, this adds nothing.
        player.call("end");
        EXPECT_TRUE(qvtest::noPendingException());
        EXPECT_TRUE(fmodstandin::takeLog().empty());
        fmodstandin::reset();
    }

    Player player;
};

TEST_F(QvAudioBridgeTest, BeginLoadsTheBankOnceAndEndForgetsIt) {
    EXPECT_EQ(0.0f, player.getFloat("getBackgroundMusicVolume"));
    EXPECT_EQ(0.0f, player.getFloat("getEffectVolume"));
    player.call("update");
    player.callText("playBackgroundMusic", "Sound/bgm_village.mp3");
    EXPECT_EQ(Calls(), fmodstandin::takeCalls());

    player.callText("begin", kMedia);
    EXPECT_EQ(beginCalls(kMedia), fmodstandin::takeCalls());
    // A repeated begin is ignored while the bank is loaded, even with another folder, so the first
    // media path stays in force.
    player.callText("begin", kMedia);
    player.callText("begin", "/elsewhere");
    EXPECT_EQ(Calls(), fmodstandin::takeCalls());

    player.call("update");
    player.call("end");
    EXPECT_EQ(Calls({"FMOD_EventSystem_Update()", "FMOD_EventSystem_Release()"}), fmodstandin::takeCalls());
    EXPECT_FALSE(fmodstandin::hasSystem());
    player.call("stopBackgroundMusic");
    player.call("stopAllEffects");
    player.call("end");
    player.call("update");
    EXPECT_EQ(Calls(), fmodstandin::takeCalls());

    player.callText("begin", kMedia);
    EXPECT_EQ(beginCalls(kMedia), fmodstandin::takeCalls());
}

TEST_F(QvAudioBridgeTest, EffectsAndMusicAreControlledApart) {
    player.callText("begin", kMedia);
    // takeCalls hands over the record and empties it, so this drops the calls of begin and later
    // comparisons see only their own step.
    fmodstandin::takeCalls();
    // The order in which the bridge walks the effect categories, which differs from the lookup
    // order in beginCalls.
    const std::vector<std::string> effects = {"ui", "combat", "tower", "spell"};

    player.callFloat("setEffectVolume", 0.5f);
    EXPECT_EQ(categoryCalls("FMOD_EventCategory_SetVolume", effects, ",0.5"), fmodstandin::takeCalls());
    EXPECT_EQ(0.5f, player.getFloat("getEffectVolume"));
    // One category answers for all four: setEffectVolume writes the same value to each, so reading
    // ui is enough.
    EXPECT_EQ(Calls({"FMOD_EventCategory_GetVolume(ui)"}), fmodstandin::takeCalls());
    EXPECT_EQ(1.0f, player.getFloat("getBackgroundMusicVolume"));
    player.callFloat("setBackgroundMusicVolume", 0.25f);
    EXPECT_EQ(0.25f, player.getFloat("getBackgroundMusicVolume"));
    EXPECT_EQ(0.5f, fmodstandin::volume("tower"));
    fmodstandin::takeCalls();

    player.callText("playBackgroundMusic", "Sound/bgm_village.mp3");
    player.callText("playEffect", "Sound/tower_fire.mp3");
    player.callText("playEffect", "Sound/ui_click.mp3");
    EXPECT_EQ(
        Calls({"FMOD_EventSystem_GetEvent(\"Sound/bgm_village.mp3\",0x0)", "FMOD_Event_Start(Sound/bgm_village.mp3)",
               "FMOD_EventSystem_GetEvent(\"Sound/tower_fire.mp3\",0x0)", "FMOD_Event_Start(Sound/tower_fire.mp3)",
               "FMOD_EventSystem_GetEvent(\"Sound/ui_click.mp3\",0x0)", "FMOD_Event_Start(Sound/ui_click.mp3)"}),
        fmodstandin::takeCalls());

    player.call("stopAllEffects");
    EXPECT_EQ(categoryCalls("FMOD_EventCategory_StopAllEvents", effects), fmodstandin::takeCalls());
    EXPECT_EQ(Calls({"Sound/bgm_village.mp3"}), fmodstandin::playing("bgm"));
    EXPECT_EQ(Calls(), fmodstandin::playing("tower"));

    player.call("pauseBackgroundMusic");
    EXPECT_TRUE(fmodstandin::isPaused("bgm"));
    player.call("resumeBackgroundMusic");
    EXPECT_FALSE(fmodstandin::isPaused("bgm"));
    player.call("stopBackgroundMusic");
    EXPECT_EQ(Calls({"FMOD_EventCategory_SetPaused(bgm,1)", "FMOD_EventCategory_SetPaused(bgm,0)",
                     "FMOD_EventCategory_StopAllEvents(bgm)"}),
              fmodstandin::takeCalls());
    EXPECT_EQ(Calls(), fmodstandin::playing("bgm"));
}

TEST_F(QvAudioBridgeTest, AnEventTheBankLacksOrThatCannotStartPlaysAndLogsNothing) {
    player.callText("begin", kMedia);
    fmodstandin::takeCalls();
    player.callText("playEffect", "Sound/missing.mp3");
    // GetEvent alone is recorded: after a failed lookup no start is tried. The process also lives
    // on, unlike after the failures in the death test below.
    EXPECT_EQ(Calls({"FMOD_EventSystem_GetEvent(\"Sound/missing.mp3\",0x0)"}), fmodstandin::takeCalls());
    fmodstandin::failCall("FMOD_Event_Start", FMOD_ERR_EVENT_FAILED);
    player.callText("playBackgroundMusic", "Sound/bgm_win.mp3");
    EXPECT_EQ(Calls(), fmodstandin::playing("bgm"));
    fmodstandin::failCall("FMOD_EventSystem_GetEvent", FMOD_ERR_MEMORY);
    player.callText("playEffect", "Sound/ui_click.mp3");
    EXPECT_EQ(Calls(), fmodstandin::playing("ui"));
    EXPECT_TRUE(fmodstandin::takeLog().empty());
}

// ---- fatal calls, each in a child process that runs this test anew

// The folder for the children's log files, named by the parent and handed
// down through the environment.
std::string childLogFolder() {
    // Runs once per process. The parent creates the folder and sets the variable; a child is a new
    // process that inherits it. With parent 4711 and child 4720 both use qv_audio_4711, where a
    // path from the child's own id would be one the parent never reads.
    static const std::string folder = [] {
        if (const char* inherited = std::getenv("QV_AUDIO_CHILD_LOGS")) {
            return std::string(inherited);
        }
        const std::string made =
            (std::filesystem::temp_directory_path() / ("qv_audio_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(made);
        ::setenv("QV_AUDIO_CHILD_LOGS", made.c_str(), 1);
        return made;
    }();
    return folder;
}

// A file that cannot be opened gives an empty list, so a child that logged nothing fails the count
// check.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

using QvAudioBridgeDeathTest = QvAudioBridgeTest;

// Each case makes a child fail in one engine call, log it and exit. The parent then looks up the
// logged line number in the bridge's source, so the texts in the table must follow the wording of
// that source.
TEST_F(QvAudioBridgeDeathTest, EveryFailingCallLogsOneLineAndEndsWithMinusOne) {
    // This style starts the binary anew for each child instead of only forking. A fork keeps just
    // the calling thread, and a Java VM cannot run on without its others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = childLogFolder();
    const std::string emptyMedia = folder + "/empty";
    // The folder exists but holds no bank, so Load fails by itself. Children come through here
    // too, and creating an existing folder is no error.
    std::filesystem::create_directories(emptyMedia);
    const std::string noTower = std::string(QV_TESTDATA_DIR) + "/no_tower";
    const std::vector<std::string> source = readLines(QV_AUDIO_BRIDGE_SOURCE);

    struct Case {
        const char* function;  // the call made to fail; "" for none
        FMOD_RESULT code;      // the code logged
        bool loaded;           // the bank is loaded before the call fails
        std::function<void(Player&)> act;
        std::string call;  // a text of the failing line
    };
    // The inner lambda copies media, as it is called after the outer one has returned and its
    // parameter is gone.
    auto begin = [](const std::string& media) { return [media](Player& p) { p.callText("begin", media); }; };
    auto action = [](const char* method) { return [method](Player& p) { p.call(method); }; };
    // Where two cases inject the same failure, the source text can tell them apart:
    // StopAllEvents(gMusicCategory) belongs to the music, StopAllEvents(*category) to the effects.
    const Case cases[] = {
        {"FMOD_EventSystem_Create", FMOD_ERR_MEMORY, false, begin(kMedia), "FMOD_EventSystem_Create"},
        {"FMOD_EventSystem_Init", FMOD_ERR_INITIALIZED, false, begin(kMedia), "FMOD_EventSystem_Init"},
        {"FMOD_EventSystem_SetMediaPath", FMOD_ERR_INVALID_PARAM, false, begin(kMedia),
         "FMOD_EventSystem_SetMediaPath"},
        {"FMOD_EventSystem_Load", FMOD_ERR_FILE_BAD, false, begin(kMedia), "FMOD_EventSystem_Load"},
        {"", FMOD_ERR_FILE_NOTFOUND, false, begin(emptyMedia), "FMOD_EventSystem_Load"},
        {"FMOD_EventSystem_GetCategory", FMOD_ERR_EVENT_NOTFOUND, false, begin(kMedia), "\"bgm\""},
        {"", FMOD_ERR_EVENT_NOTFOUND, false, begin(noTower), "\"tower\""},
        {"FMOD_EventSystem_Update", FMOD_ERR_INVALID_HANDLE, true, action("update"), "FMOD_EventSystem_Update"},
        {"FMOD_EventSystem_Release", FMOD_ERR_INVALID_HANDLE, true, action("end"), "FMOD_EventSystem_Release"},
        {"FMOD_EventCategory_StopAllEvents", FMOD_ERR_INVALID_HANDLE, true, action("stopBackgroundMusic"),
         "StopAllEvents(gMusicCategory)"},
        {"FMOD_EventCategory_StopAllEvents", FMOD_ERR_INVALID_HANDLE, true, action("stopAllEffects"),
         "StopAllEvents(*category)"},
        {"FMOD_EventCategory_SetPaused", FMOD_ERR_INVALID_HANDLE, true, action("pauseBackgroundMusic"),
         "SetPaused(gMusicCategory, 1)"},
        {"FMOD_EventCategory_SetPaused", FMOD_ERR_INVALID_HANDLE, true, action("resumeBackgroundMusic"),
         "SetPaused(gMusicCategory, 0)"},
        {"FMOD_EventCategory_GetVolume", FMOD_ERR_INVALID_PARAM, true,
         [](Player& p) { p.getFloat("getBackgroundMusicVolume"); }, "GetVolume(category"},
        {"FMOD_EventCategory_GetVolume", FMOD_ERR_INVALID_PARAM, true, [](Player& p) { p.getFloat("getEffectVolume"); },
         "GetVolume(category"},
        {"FMOD_EventCategory_SetVolume", FMOD_ERR_INVALID_PARAM, true,
         [](Player& p) { p.callFloat("setBackgroundMusicVolume", 0.5f); }, "SetVolume(gMusicCategory"},
        {"FMOD_EventCategory_SetVolume", FMOD_ERR_INVALID_PARAM, true,
         [](Player& p) { p.callFloat("setEffectVolume", 0.5f); }, "SetVolume(*category"},
    };
    auto logFile = [&folder](size_t index) { return folder + "/case" + std::to_string(index) + ".log"; };
    // All children first: a child runs the earlier cases' lines again, up to its own.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // exit(-1) arrives as 255, since only the low eight bits of the status reach the parent.
        // The log file is set in the child alone, so the parent's log stays empty for TearDown.
        EXPECT_EXIT(
            {
                fmodstandin::setLogFile(logFile(i));
                if (c.loaded) {
                    // Loading comes before the failure is set, so begin succeeds and the exit
                    // comes from act alone.
                    player.callText("begin", kMedia);
                }
                fmodstandin::failCall(c.function, c.code);
                c.act(player);
            },
            ::testing::ExitedWithCode(255), "")
            << i;
    }
    // Only the parent gets this far, as each child exits in its own statement above, so no child
    // removes the folder early.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.call);
        const std::vector<std::string> log = readLines(logFile(i));
        ASSERT_EQ(1u, log.size());
        // The doubled backslash matches a backslash and an n in the file: the message's line break
        // is expected in that form, which keeps one message on one line.
        const std::string prefix = std::to_string(ANDROID_LOG_ERROR) + "\tfmod\tFMOD error! (" +
                                   std::to_string(c.code) + ") " + FMOD_ErrorString(c.code) + "\\njni/fmodJni:";
        ASSERT_EQ(0u, log[0].rfind(prefix, 0)) << log[0];
        // stoi stops at the first character that is no digit. A logged 57 means source[56], so the
        // bounds are checked before the lookup.
        const int line = std::stoi(log[0].substr(prefix.size()));
        ASSERT_GE(line, 1);
        ASSERT_LE(static_cast<size_t>(line), source.size());
        EXPECT_NE(std::string::npos, source[line - 1].find(c.call)) << source[line - 1];
        EXPECT_NE(std::string::npos, source[line - 1].find("ERRCHECK")) << source[line - 1];
    }
    EXPECT_FALSE(fmodstandin::hasSystem());
    std::filesystem::remove_all(folder);
}

}  // namespace

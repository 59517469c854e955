/*
 * Drives the platform through surface creation, pause and resume, and checks the outcome as one
 * ordered list of strings. The logging application, two notification observers and the reload
 * steps append to the same log, so a single comparison proves the order between them. The
 * platform, director, file utilities and notification center are shared by the whole process, so
 * the fixture resets or unhooks them around each test.
 */
#include "engine/app/EngPlatform.h"
#include "engine/app/EngApplication.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngShaderCache.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLayer.h"
#include "engine/testing/EngTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Does what the game's application does at each step, and notes it.
class LoggedApplication : public eng::Application {
public:
    explicit LoggedApplication(std::vector<std::string>* log) : _log(log) {}
    // Logged so that a test can see when the platform destroys its application. The log must
    // therefore outlive the application.
    ~LoggedApplication() override { _log->push_back("deleted"); }
    bool applicationDidFinishLaunching() override {
        _log->push_back("launch");
        eng::Director* d = eng::Director::get();
        d->setDisplayStats(false);
        d->setAnimationInterval(1.0 / 60.0);
        d->runWithScene(eng::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        _log->push_back("background");
        eng::Director::get()->stopAnimation();
        eng::Director::get()->pause();
    }
    void applicationWillEnterForeground() override {
        _log->push_back("foreground");
        eng::Director::get()->resume();
        eng::Director::get()->startAnimation();
    }

private:
    // Borrowed from the fixture, which must still be alive when the destructor above writes to it.
    std::vector<std::string>* _log;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
        // The counter shows whether a later surface makes a second application or keeps the first.
        platform->setApplicationFactory([this] {
            ++made;
            return new LoggedApplication(&log);
        });
        // The observer object only groups the two callbacks for removal; its own methods play no
        // part.
        center->addObserver(&observer, eng::kEventComeToBackground, [this](eng::Object* payload) {
            log.push_back(payload ? "posted background with payload" : "posted background");
        });
        // The texture width is read while the notification is being delivered, so the log line
        // tells whether the textures were already rebuilt at that moment.
        center->addObserver(&observer, eng::kEventComeToForeground, [this](eng::Object* payload) {
            log.push_back(std::string(payload ? "posted foreground with payload" : "posted foreground") +
                          " after texture " + textureWidth());
        });
    }
    void TearDown() override {
        // The callbacks capture the fixture, so they must leave the shared center before the
        // fixture dies. Resetting the platform next may delete the application, which still writes
        // to the log.
        center->removeAllObservers(&observer);
        platform->reset();
        eng::FileUtils::get()->reset();
        eng::Director::get()->reset();
    }
    // Tells which image the cached texture was built from: 4 for the first file the launch test
    // stores under this name, 32 for the second, and "none" when nothing is cached.
    std::string textureWidth() const {
        eng::Texture2D* t = eng::TextureCache::get()->textureForKey("icon.png");
        return t ? std::to_string(t->getPixelsWide()) : "none";
    }

    eng::Platform* platform = eng::Platform::get();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    eng::Director* director = eng::Director::get();
    eng::Object observer;
    std::vector<std::string> log;
    int made = 0;
};

TEST_F(PlatformTest, LaunchBackgroundAndForegroundInOrder) {
    engtest::TempDir tmp;
    eng::FileUtils::get()->setAssetRoot(tmp.dir());
    tmp.write("icon.png", engtest::readFile(engtest::fixture("rgba_4x3.png")));
    ASSERT_NE(eng::TextureCache::get()->addImage("icon.png"), nullptr);
    // Shares its order value with the shader reload. Seeing the old width here proves that
    // textures are rebuilt after this step.
    platform->addReloadStep([this] { log.push_back("shaders before texture " + textureWidth()); },
                            eng::Platform::kReloadShaders);
    eng::GLProgram* program = eng::ShaderCache::get()->programForKey(eng::kShader_PositionTextureColor);
    ASSERT_NE(program, nullptr);
    // Forgets the calls of the first build, so a "link" found at the end can only come from the
    // rebuild.
    program->clearCallLog();

    // Nothing to pause or resume before the first surface.
    platform->onPause();
    platform->onResume();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(eng::Application::get(), nullptr);

    // The first surface makes the application, launches it and fixes the window size.
    platform->onSurfaceCreated(eng::Size(800, 480));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(eng::Application::get(), platform->getApplication());
    EXPECT_EQ(director->getWinSize(), eng::Size(800, 480));
    director->mainLoop();
    EXPECT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 1u);

    platform->onPause();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(director->isPaused());
    director->mainLoop(0.5f);  // no frames in the background
    EXPECT_EQ(director->getTotalFrames(), 1u);
    // Only the first step counts, at the 1/60 second interval set during launch; the half second
    // passed in while paused adds no time.
    EXPECT_FLOAT_EQ(static_cast<float>(director->getTotalTime()), 1.0f / 60.0f);

    // The GL context was lost: shaders, then textures, are rebuilt before the
    // notification; the application is not made again.
    tmp.write("icon.png", engtest::readFile(engtest::fixture("blocks_32x16.jpg")));
    // A second surface means a reload, not a launch. It reports another size, yet the window size
    // keeps the value from the first.
    platform->onSurfaceCreated(eng::Size(1024, 600));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(director->getWinSize(), eng::Size(800, 480));
    platform->onResume();
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), 2u);
    // The cached programs were built again in place.
    EXPECT_TRUE(program->isLinked());
    EXPECT_NE(std::find(program->getCallLog().begin(), program->getCallLog().end(), "link"),
              program->getCallLog().end());

    // On the way out the application hears first and the notification follows. On the way back the
    // order is reversed: the reload steps run, the notification is posted with the new texture in
    // place, and the application comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"launch", "background", "posted background", "shaders before texture 4",
                                             "posted foreground after texture 32", "foreground"}));
    platform->reset();
    EXPECT_EQ(log.back(), "deleted");
    EXPECT_EQ(eng::Application::get(), nullptr);
}

TEST_F(PlatformTest, ReloadStepsRunByOrderThenByRegistration) {
    platform->onSurfaceCreated(eng::Size(800, 480));
    // Drops the "launch" entry, leaving only what the reloads below add.
    log.clear();
    // Registered first but with the highest order value of the three, so it has to run last.
    platform->addReloadStep([this] { log.push_back("late"); }, 500);
    platform->addReloadStep([this] { log.push_back("first"); }, eng::Platform::kReloadShaders);
    platform->addReloadStep([this] { log.push_back("second"); }, eng::Platform::kReloadShaders);
    // A null step has to be ignored; the two reloads below must get through without calling it.
    platform->addReloadStep(nullptr, 1);
    platform->onSurfaceCreated(eng::Size(800, 480));
    // The second reload shows that steps stay registered after they have run.
    platform->onSurfaceCreated(eng::Size(800, 480));
    // The width is "none" because this test never loads the image.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "late", "posted foreground after texture none", "first",
                                             "second", "late", "posted foreground after texture none"}));
    EXPECT_EQ(made, 1);
}

}  // namespace

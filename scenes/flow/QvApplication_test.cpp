/*
 * Drives the application through the platform object, as the device would: surface creation
 * launches it, pause and resume reach its handlers, and a platform reset destroys it. The tests
 * then read the director, the HTTP client and the registry to see what each step left behind. They
 * share process-wide singletons, so the fixture resets these on both sides of a test. A launched
 * scene starts running only once the main loop has turned.
 */
#include "scenes/flow/QvApplication.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngMainQueue.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "engine/nodes/EngNode.h"
#include "platform/options/QvOptionController.h"
#include "scenes/loading/QvLoadingScene.h"
#include "world/media/QvSoundSystem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives each test a fresh director and platform, and counts in made how often the factory is asked
// for an application.
class QvApplicationTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        eng::Platform::get()->reset();
        // Nothing listens there: the status check fails at once.
        QvServerConfig::setStatusServerURL("http://127.0.0.1:1/velk_notice/");
        eng::Platform::get()->setApplicationFactory([this] {
            ++made;
            return new QvApplication();
        });
    }
    void TearDown() override {
        // A request in flight would keep the scene that asked.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Replies arrive through the main queue, so waiting alone would not bring the count down:
        // the queue is drained on each turn. The ten second limit keeps a stuck request from
        // hanging the run.
        while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            eng::MainQueue::get()->drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QvServerConfig::setStatusServerURL("");
        eng::Platform::get()->reset();
        eng::Director::get()->reset();
        eng::HttpClient::destroyInstance();
        RegistryTest::TearDown();
    }

    int made = 0;
};

TEST_F(QvApplicationTest, TheLaunchSetsTheLoopAndTheTimeOutsAndRunsTheStartUpLoadingScene) {
    eng::Platform::get()->onSurfaceCreated(eng::Size(1280, 800));
    eng::Director* director = eng::Director::get();
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), 20);
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForRead(), 40);
    // Without Java the density is the bridge's default.
    EXPECT_EQ(QvSharedInstanceManager::sharedInstance()->gameData->getPixelDensity(), 1.0f);

    // The launch only hands the scene over, and this turn of the loop makes it the running one.
    // The loading layer is then looked up as the scene's first child.
    director->mainLoop(0.0f);
    ASSERT_NE(director->getRunningScene(), nullptr);
    auto* loading = dynamic_cast<QvLoadingScene*>(director->getRunningScene()->getChildren().at(0));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isStartUpMode());

    // A lost surface is only reloaded: no second application, no second scene.
    eng::Scene* first = director->getRunningScene();
    eng::Platform::get()->onSurfaceCreated(eng::Size(1280, 800));
    director->mainLoop(0.0f);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(director->getRunningScene(), first);
}

TEST_F(QvApplicationTest, BackgroundStopsTheLoopAndPausesForegroundUndoesBoth) {
    eng::Director* director = eng::Director::get();
    eng::Platform::get()->onSurfaceCreated(eng::Size(1280, 800));
    eng::Platform::get()->onPause();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(director->isPaused());
    eng::Platform::get()->onResume();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(director->isPaused());
}

TEST_F(QvApplicationTest, DestroyingTheApplicationPurgesTheRegistry) {
    eng::Platform::get()->onSurfaceCreated(eng::Size(1280, 800));
    ASSERT_TRUE(QvSharedInstanceManager::isInstanciated());
    eng::Platform::get()->reset();
    EXPECT_FALSE(QvSharedInstanceManager::isInstanciated());
}

TEST_F(QvApplicationTest, TheScenesLeaveBeforeThePurgeSoTheOptionsAreSavedThroughTheLiveRegistry) {
    eng::Platform::get()->onSurfaceCreated(eng::Size(1280, 800));
    eng::Director* director = eng::Director::get();
    director->mainLoop(0.0f);
    ASSERT_NE(director->getRunningScene(), nullptr);
    // The options controller lives with the running scene, as on the home screen.
    director->getRunningScene()->setUserObject(QvOptionController::create());
    QvSharedInstanceManager::sharedInstance()->soundSystem->setEnableBG(false);

    std::vector<std::string> steps;
    // The observer keeps a reference to the local steps vector, so it is removed right after the
    // reset, before the vector goes out of scope.
    QvSharedInstanceManager::setStepObserver([&steps](const std::string& step) { steps.push_back(step); });
    eng::Platform::get()->reset();
    QvSharedInstanceManager::setStepObserver(nullptr);
    EXPECT_FALSE(QvSharedInstanceManager::isInstanciated());
    // Searching backwards from position 0 can match only at the start, so the result is 0 exactly
    // when the step begins with "create ". Such a step would mean that something asked for the
    // registry after the purge had taken it down.
    for (const std::string& step : steps) EXPECT_NE(0u, step.rfind("create ", 0)) << "a registry built anew: " << step;

    // The file on disk is the proof: the sound setting switched off above can only be found there
    // if the controller saved while the sound system was still alive.
    rapidjson::Document file;
    ASSERT_TRUE(
        QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + QvOptionController::kFile, file, true));
    ASSERT_TRUE(file.HasMember("sound_bgm") && file["sound_bgm"].IsBool());
    EXPECT_FALSE(file["sound_bgm"].GetBool());
}

}  // namespace

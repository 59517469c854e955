/*
 * Checks the director's frame order and scene life cycle by comparing logs of strings. Scenes and
 * nodes write to a vector owned by the fixture, and each test steps the director by hand, so the
 * log gives the exact order of callbacks and deletions. The director is a process-wide singleton,
 * so the fixture resets it around each test.
 */
#include "engine/app/EngDirector.h"
#include "engine/base/Eng.h"
#include "engine/nodes/EngLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs before calling the base class, so an entry marks the moment the director made the call,
// ahead of whatever the base class does in response.
class LoggedScene : public eng::Scene {
public:
    static LoggedScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = eng::createObject<LoggedScene>();
        s->_log = log;
        s->_name = name;
        return s;
    }
    void onEnter() override {
        _log->push_back("enter " + _name);
        eng::Scene::onEnter();
    }
    void onExit() override {
        _log->push_back("exit " + _name);
        eng::Scene::onExit();
    }
    void cleanup() override {
        _log->push_back("cleanup " + _name);
        eng::Scene::cleanup();
    }
    // Writes through the log pointer, so the vector must outlive the scene.
    ~LoggedScene() override { _log->push_back("deleted " + _name); }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::get()->reset(); }
    // Needed as well as the reset in SetUp: scenes still held by the director are released here,
    // while the log they write to on deletion exists.
    void TearDown() override { eng::Director::get()->reset(); }
    eng::Director* d = eng::Director::get();
    std::vector<std::string> log;
};

// Looks at getRunningScene() before and after each step to show that the request alone changes
// nothing.
TEST_F(DirectorTest, SceneChangesTakeEffectInTheNextStep) {
    LoggedScene* a = LoggedScene::create(&log, "a");
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    d->mainLoop(0.016f);
    EXPECT_EQ(d->getRunningScene(), a);
    d->replaceScene(LoggedScene::create(&log, "b"));
    EXPECT_EQ(d->getRunningScene(), a);
    d->mainLoop(0.016f);
    // "deleted a" precedes "enter b" because the switch releases the leaving scene before it calls
    // onEnter on the next.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "cleanup a", "deleted a", "enter b"}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowWithoutCleanupAndPopReturnsToIt) {
    LoggedScene* a = LoggedScene::create(&log, "a");
    d->runWithScene(a);
    d->mainLoop(0.016f);
    d->pushScene(LoggedScene::create(&log, "b"));
    d->mainLoop(0.016f);
    EXPECT_EQ(d->getSceneCount(), 2u);
    d->popScene();
    d->mainLoop(0.016f);
    EXPECT_EQ(d->getRunningScene(), a);
    // Scene a exits without "cleanup a" when b covers it, while b is cleaned up and deleted when
    // popped.
    EXPECT_EQ(
        log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "cleanup b", "deleted b", "enter a"}));
    // Popping the last scene ends the director.
    log.clear();
    d->popScene();
    d->mainLoop(0.016f);
    EXPECT_TRUE(d->hasEnded());
    EXPECT_EQ(d->getRunningScene(), nullptr);
    // A single "cleanup a", though a is both the running scene and on the stack: the purge skips
    // the running scene in its loop over the stack.
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "cleanup a", "deleted a"}));
}

// Each stage of a step leaves one entry in the log, so the expected list is the order of the
// stages.
TEST_F(DirectorTest, AStepRunsActionsUpdatesTimersQueuedWorkThenDrainsThePool) {
    struct Temp : eng::Object {
        std::vector<std::string>* log;
        ~Temp() override { log->push_back("temp deleted"); }
    };
    struct Recorder : eng::Node {
        std::vector<std::string>* log;
        void update(float) override { log->push_back("update"); }
        void tick(float) {
            log->push_back("timer");
            // A temporary made in a callback lives until the end of the step.
            auto* temp = new Temp();
            temp->log = log;
            temp->autorelease();
            // Posted from a timer, yet run in the same step, as the queue is drained after the
            // scheduler.
            eng::MainQueue::get()->post([this] { log->push_back("queued"); });
            // With interval 0 the timer would otherwise be due in every frame; it removes itself
            // after one call.
            unschedule(eng_schedule_selector(Recorder::tick));
        }
    };
    d->runWithScene(eng::Scene::create());
    // A step without elapsed time makes the scene current; before it getRunningScene() is null and
    // addChild below would have no scene.
    d->mainLoop(0.0f);
    auto* r = eng::createObject<Recorder>();
    r->log = &log;
    d->getRunningScene()->addChild(r);
    // Registered in the order action, update, timer, the same as the expected one.
    r->runAction(eng::CallFunc::create([&] { log.push_back("action"); }));
    r->scheduleUpdate();
    r->schedule(eng_schedule_selector(Recorder::tick), 0.0f);
    d->mainLoop(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update", "timer", "queued", "temp deleted"}));
}

TEST_F(DirectorTest, WindowSizeAndFrameInterval) {
    EXPECT_EQ(d->getWinSize(), eng::Size(1280, 800));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    d->setWinSize(eng::Size(1024, 768));
    d->setAnimationInterval(1.0 / 30.0);
    // Without an argument the step takes the interval set above, narrowed from double to float,
    // hence the float comparison below.
    d->mainLoop();
    EXPECT_FLOAT_EQ(d->getDeltaTime(), 1.0f / 30.0f);
    EXPECT_EQ(d->getVisibleSize(), eng::Size(1024, 768));
    d->reset();
    EXPECT_EQ(d->getWinSize(), eng::Size(1280, 800));
}

}  // namespace

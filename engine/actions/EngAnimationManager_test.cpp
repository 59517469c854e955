/*
 * Loads a small layout document and plays its sequences through the director's main loop, checking
 * node values, the running sequence and the ends the delegate hears. Most tests call load, which
 * reads the document, hangs its root in the running scene, stops the auto-play sequence and sets a
 * recorder as delegate, so each starts from a quiet manager. Steps are 0.1 s long, and the
 * recorder stamps each end with the director's time, which makes the expected logs a timetable of
 * the run. The fixture also compares live object counts around each test to catch leaks.
 */
#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Hears the ends of sequences, with the director's time.
class Recorder : public eng::AnimationManagerDelegate {
public:
    void completedAnimationSequenceNamed(const char* name) override {
        char at[32];
        // One decimal hides the rounding that builds up when steps of 0.1 are added.
        std::snprintf(at, sizeof at, "@%.1f", eng::Director::get()->getTotalTime());
        log.push_back(name + std::string(at));
    }
    std::vector<std::string> log;
};

// A root that looks at its manager when it hears its load.
class LoadWatcher : public eng::Layer, public eng::NodeLoadedListener {
public:
    static LoadWatcher* create() { return eng::createObject<LoadWatcher>(); }
    // Notes what the root can see at the moment it hears of its load: whether it already has its
    // manager, and whether a sequence is running yet.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader*) override {
        eng::AnimationManager* manager = eng::AnimationManager::forRoot(node);
        seen = manager ? "manager, running \"" + manager->getRunningSequenceName() + "\"" : "no manager";
    }
    std::string seen;
};

// Builds a LoadWatcher where the document names the class "Watcher"; the fixture registers it
// under that name.
class LoadWatcherLoader : public eng::LayerLoader {
public:
    ENG_NODE_LOADER_CREATE(LoadWatcherLoader)

protected:
    eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return LoadWatcher::create(); }
};

// A root with two sprites, "fig" and "lin", and the sequences:
// intro (0.4 s, then talk), talk (1.0 s), spin (0.5 s, then itself: a loop
// turning lin by half a turn), move (1.0 s: fig eased in, lin
// linear, out for the opacity, instant for the rotation, the visibility flips).
const char* const kDocument = R"({"qvl": 1,
    "root": {"class": "Watcher", "children": [
        {"class": "Sprite", "id": "fig", "position": [1, 2]},
        {"class": "Sprite", "id": "lin"}]},
    "sequences": [
        {"name": "intro", "duration": 0.4, "next": "talk"},
        {"name": "talk", "duration": 1.0},
        {"name": "spin", "duration": 0.5, "next": "spin", "tracks": [
            {"node": "lin", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 180}]}]},
        {"name": "move", "duration": 1.0, "tracks": [
            {"node": "fig", "property": "position", "keys": [
                {"time": 0, "value": [0, 0], "easing": "in", "rate": 2}, {"time": 1, "value": [100, 40]}]},
            {"node": "lin", "property": "position", "keys": [
                {"time": 0, "value": [0, 0]}, {"time": 1, "value": [100, 40]}]},
            {"node": "fig", "property": "opacity", "keys": [
                {"time": 0, "value": 0, "easing": "out", "rate": 2}, {"time": 1, "value": 200}]},
            {"node": "lin", "property": "rotation", "keys": [
                {"time": 0, "value": 10, "easing": "instant"}, {"time": 1, "value": 90}]},
            {"node": "lin", "property": "visible", "keys": [
                {"time": 0, "value": false}, {"time": 0.3, "value": true}]},
            {"node": "lin", "property": "color", "keys": [
                {"time": 0.2, "value": [0, 0, 0]}, {"time": 0.6, "value": [200, 100, 0]}]},
            {"node": "fig", "property": "scale", "keys": [{"time": 0, "value": 2}, {"time": 1, "value": [4, 6]}]}]}],
    "autoPlay": "intro"})";

class AnimationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        // The loaders are registered before the baseline is counted. The library is a member of
        // the fixture and outlives TearDown, so what it holds would otherwise look like a leak.
        library.registerDefaultNodeLoaders();
        library.registerNodeLoader("Watcher", LoadWatcherLoader::loader());
        step(0.0f);
        baseline = eng::Object::getLiveObjectCount();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        step(0.0f);
    }
    void TearDown() override {
        // Dropping the scene releases the root, and with it the manager and the nodes the manager
        // retained.
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) eng::Director::get()->mainLoop(dt);
    }
    // Reads the document into the running scene; the auto-play sequence is stopped.
    eng::AnimationManager* load() {
        // The new reader starts with one reference and the RefPtr adds its own; the release leaves
        // the RefPtr as sole owner.
        eng::RefPtr<eng::LayoutReader> reader(new eng::LayoutReader(&library));
        reader->release();
        root = dynamic_cast<LoadWatcher*>(reader->readNodeGraphFromString(kDocument, eng::Size(480, 320)));
        // Covers a failed read as well as a root of another class. The tests assert on the result
        // before they use it.
        if (root == nullptr) return nullptr;
        // The reader goes away when load returns. From then on the scene keeps the root, and the
        // root keeps the manager as its user object.
        scene->addChild(root);
        eng::AnimationManager* manager = reader->getAnimationManager();
        // Stopped before the recorder is set, so a test's log holds only what the test itself
        // starts.
        manager->stopAnimations();
        manager->setDelegate(&recorder);
        return manager;
    }
    // Children are in document order: 0 is "fig", 1 is "lin". Valid only after load has succeeded.
    eng::Node* node(int index) const { return root->getChildren()[static_cast<size_t>(index)]; }

    eng::NodeLoaderLibrary library;
    eng::Scene* scene = nullptr;
    LoadWatcher* root = nullptr;
    Recorder recorder;
    int baseline = 0;
};

TEST_F(AnimationManagerTest, AChainedSequenceCompletesThenTheNextOneRuns) {
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getSequenceNames(), (std::vector<std::string>{"intro", "talk", "spin", "move"}));
    EXPECT_TRUE(manager->hasSequenceNamed("talk"));
    EXPECT_FALSE(manager->hasSequenceNamed("Talk"));
    EXPECT_EQ(manager->getSequenceDuration("intro"), 0.4f);

    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("intro"));
    EXPECT_EQ(manager->getRunningSequenceName(), "intro");
    // The intro ends in the fourth step; the fifth already counts for the talk sequence.
    step(0.1f, 5);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"intro@0.4"}));
    EXPECT_EQ(manager->getRunningSequenceName(), "talk");
    // The talk sequence started at 0.4 s and lasts 1 s, so it ends at 1.4 s. It names no next one,
    // which leaves the running name empty.
    step(0.1f, 11);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"intro@0.4", "talk@1.4"}));
    EXPECT_EQ(manager->getRunningSequenceName(), "");
}

// Only a real end is heard: a loop's laps are not, a chained end is.
TEST_F(AnimationManagerTest, ALoopRunsOnWithoutEverEnding) {
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("spin"));
    // 1.2 s is two laps of 0.5 s and 0.2 s more: 180 * 0.2 / 0.5 = 72 degrees.
    step(0.1f, 12);
    EXPECT_EQ(recorder.log, std::vector<std::string>{});
    EXPECT_EQ(manager->getRunningSequenceName(), "spin");
    EXPECT_NEAR(node(1)->getRotation(), 72.0f, 1e-3f) << "0.2 s into the third lap";
    // Replaces the loop at 1.2 s. The intro ends 0.4 s later at 1.6, and the sequence chained to
    // it at 2.6.
    manager->runAnimationsForSequenceNamed("intro");
    step(0.1f, 15);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"intro@1.6", "talk@2.6"}));
}

TEST_F(AnimationManagerTest, EasedTracksAtHalfTime) {
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    auto* fig = static_cast<eng::Sprite*>(node(0));
    auto* lin = static_cast<eng::Sprite*>(node(1));
    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("move"));
    // Time 0 applies at once.
    EXPECT_EQ(fig->getPosition(), eng::Point(0, 0));
    EXPECT_FALSE(lin->isVisible());
    // The document gives this key a single number, which sets both axes.
    EXPECT_EQ(fig->getScaleX(), 2);

    step(0.1f, 5);
    EXPECT_NEAR(fig->getPositionX(), 25.0f, 1e-3);  // in, rate 2: 0.5^2
    EXPECT_NEAR(fig->getPositionY(), 10.0f, 1e-3);
    EXPECT_NEAR(lin->getPositionX(), 50.0f, 1e-3);
    EXPECT_EQ(fig->getOpacity(), 141);  // out, rate 2: 200 x 0.5^0.5, rounded
    EXPECT_EQ(lin->getRotation(), 10);  // instant holds until the next key
    // The key at 0.3 s has been passed, so its value holds.
    EXPECT_TRUE(lin->isVisible());
    EXPECT_EQ(lin->getColor(), eng::Color3B(150, 75, 0));  // three quarters between its keys
    // Scale x goes from 2 to 4 and y from 2 to 6, so half way they are 3 and 4.
    EXPECT_NEAR(fig->getScaleX(), 3.0f, 1e-3);
    EXPECT_NEAR(fig->getScaleY(), 4.0f, 1e-3);

    step(0.1f, 5);
    // Compared exactly: at the end a track returns its last key's value itself, with no blending
    // and so no rounding.
    EXPECT_EQ(fig->getPosition(), eng::Point(100, 40));
    // The instant track held 10 all the way and takes its last value only now.
    EXPECT_EQ(lin->getRotation(), 90);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"move@1.0"}));
}

TEST_F(AnimationManagerTest, ANewRunReplacesTheRunningSequence) {
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    manager->runAnimationsForSequenceNamed("intro");
    step(0.1f, 2);
    // A failed call must leave the running sequence alone.
    EXPECT_FALSE(manager->runAnimationsForSequenceNamed("nope"));
    EXPECT_EQ(manager->getRunningSequenceName(), "intro");
    manager->runAnimationsForSequenceNamed("talk");
    EXPECT_EQ(manager->getRunningSequenceName(), "talk");
    // The replacement starts at 0.2 s and ends at 1.2 s. The intro, cut off before its end, is
    // never reported.
    step(0.1f, 12);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"talk@1.2"}));
}

TEST_F(AnimationManagerTest, WithItsRootClearedNothingRuns) {
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    manager->runAnimationsForSequenceNamed("intro");
    step(0.1f, 2);
    manager->setRootNode(nullptr);
    // Clearing the root also forgets the running sequence, so there is nothing to resume, and a
    // new run is refused.
    EXPECT_EQ(manager->getRunningSequenceName(), "");
    EXPECT_FALSE(manager->runAnimationsForSequenceNamed("talk"));
    step(0.1f, 20);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(AnimationManagerTest, TimeCountsOnlyWhileTheRootRunsAndStopsAtItsCleanUp) {
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    // Without this reference the root could be destroyed when it leaves the scene, and the manager
    // with it.
    eng::RefPtr<eng::Node> keep(root);
    root->removeFromParentAndCleanup(false);
    // Started while the root is off the scene: the run is accepted, but its timer is created
    // paused.
    manager->runAnimationsForSequenceNamed("intro");
    step(0.1f, 10);
    EXPECT_TRUE(recorder.log.empty());
    scene->addChild(root);
    // The second spent off the scene didn't count, so the intro needs its full 0.4 s from here and
    // ends at 1.4 s on the director's clock.
    step(0.1f, 4);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"intro@1.4"}));
    // The clean-up drops the timer. The talk sequence had just begun, and its end must not come in
    // the 2 s that follow.
    root->removeFromParentAndCleanup(true);
    step(0.1f, 20);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"intro@1.4"}));
}

TEST_F(AnimationManagerTest, TheDelegateMayRunASequenceInPlaceOfTheNext) {
    struct Looper : eng::AnimationManagerDelegate {
        void completedAnimationSequenceNamed(const char* name) override {
            log.push_back(name);
            // The first two ends start the intro again from inside the callback. The manager must
            // notice this although the same sequence is running as before, and must not chain to
            // the talk sequence.
            if (log.size() < 3) manager->runAnimationsForSequenceNamed("intro");
        }
        eng::AnimationManager* manager = nullptr;
        std::vector<std::string> log;
    } looper;
    eng::AnimationManager* manager = load();
    ASSERT_NE(manager, nullptr);
    looper.manager = manager;
    manager->setDelegate(&looper);
    manager->runAnimationsForSequenceNamed("intro");
    // The intro ends at 0.4, 0.8 and 1.2 s, the last of them in the twelfth step.
    step(0.1f, 12);
    EXPECT_EQ(looper.log, (std::vector<std::string>{"intro", "intro", "intro"}));
    EXPECT_EQ(manager->getRunningSequenceName(), "talk");  // the third end chained as usual
}

TEST_F(AnimationManagerTest, AutoPlayStartsAfterTheRootsLoad) {
    // Reads the document directly, because load would stop the auto-play sequence that is tested
    // here.
    eng::RefPtr<eng::LayoutReader> reader(new eng::LayoutReader(&library));
    reader->release();
    auto* watcher = dynamic_cast<LoadWatcher*>(reader->readNodeGraphFromString(kDocument, eng::Size(480, 320)));
    ASSERT_NE(watcher, nullptr);
    // The manager is in place when the root hears of its load, but nothing runs yet, so a root can
    // still set things up first.
    EXPECT_EQ(watcher->seen, "manager, running \"\"");
    eng::AnimationManager* manager = reader->getAnimationManager();
    EXPECT_EQ(manager, eng::AnimationManager::forRoot(watcher));
    EXPECT_EQ(manager->getRootNode(), watcher);
    EXPECT_EQ(manager->getAutoPlaySequenceName(), "intro");
    // The auto-play sequence has started by the time the read returns, before the root is in a
    // scene.
    EXPECT_EQ(manager->getRunningSequenceName(), "intro");
    manager->setDelegate(&recorder);
    scene->addChild(watcher);
    // The whole 0.4 s is still ahead when the root joins the scene, so the end comes in the fourth
    // step.
    step(0.1f, 4);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"intro@0.4"}));
}

}  // namespace

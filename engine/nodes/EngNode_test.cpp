/*
 * Checks the base node: child order, reference counts, life-cycle hooks, timers, geometry and
 * coordinate conversion. Probe and Hooked nodes write their hooks to a log that is compared as a
 * whole, so the order of calls is tested as well as their presence. Tests of hooks and timers
 * start with runScene(), since a node enters only under a running parent; the geometry tests use
 * loose nodes. Autoreleased nodes lose their creation reference in the Director's next main loop,
 * so a test that keeps a parentless node across a frame holds a reference of its own.
 */
#include "engine/nodes/EngNode.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "engine/nodes/EngLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Logs its life-cycle hooks as "<hook> <name>".
class Probe : public eng::Node {
public:
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe();
        p->_log = log;
        p->_name = name;
        p->autorelease();
        return p;
    }
    // Logs before the base call, which enters the children, so a parent comes first in the log;
    // onEntered runs after it, when this node's own children have entered.
    void onEnter() override {
        _log->push_back("enter " + _name);
        eng::Node::onEnter();
        if (onEntered) onEntered();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back("finish " + _name);
        eng::Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        _log->push_back("exit " + _name);
        eng::Node::onExit();
    }
    void cleanup() override {
        _log->push_back("cleanup " + _name);
        eng::Node::cleanup();
    }
    void tick(float) { _log->push_back("tick " + _name); }
    std::function<void()> onEntered;

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// Starts with no scene, so tests that need running nodes call runScene() themselves. TearDown
// compares live objects with the count taken in SetUp and so catches leaked references.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        baseline = eng::Object::getLiveObjectCount();
    }
    void TearDown() override {
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    // Makes `scene` the running scene.
    eng::Scene* runScene() {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        eng::Director::get()->mainLoop(0.0f);
        return scene;
    }
    static std::vector<int> tags(const eng::Node* n) {
        std::vector<int> out;
        for (const eng::Node* c : n->getChildren()) out.push_back(c->getTag());
        return out;
    }
    int baseline = 0;
    // Logging nodes hold a pointer to this vector. As a fixture member it outlives TearDown, whose
    // reset can still run their hooks and destructors.
    std::vector<std::string> log;
};

// Tags show the order of arrival, and equal z keeps it: 2 before 4 at z 0, 1 before 5 at z 2.
// Reordering tag 2 to the z it already has still moves it, behind 4.
TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    eng::Node* root = eng::Node::create();
    root->addChild(eng::Node::create(), 2, 1);
    root->addChild(eng::Node::create(), 0, 2);
    root->addChild(eng::Node::create(), -1, 3);
    root->addChild(eng::Node::create(), 0, 4);
    root->addChild(eng::Node::create(), 2, 5);
    EXPECT_EQ(tags(root), (std::vector<int>{3, 2, 4, 1, 5}));
    // Reordering moves a child behind the others of its new z.
    root->reorderChild(root->getChildByTag(2), 0);
    EXPECT_EQ(tags(root), (std::vector<int>{3, 4, 2, 1, 5}));
    root->getChildByTag(5)->setZOrder(-1);
    EXPECT_EQ(tags(root), (std::vector<int>{3, 5, 4, 2, 1}));
    EXPECT_EQ(root->getChildByTag(4)->getParent(), root);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
}

// A child moved to another z lands behind every other child of that z or
// below, whether it moves up, down, within its z or to either end.
TEST_F(NodeTest, ReorderPutsTheChildBehindItsNewZ) {
    struct Case {
        int tag;
        int z;
        std::vector<int> order;
    };
    // Tags 1..6 at z -1, 0, 0, 1, 1, 3.
    const Case cases[] = {
        {2, 1, {1, 3, 4, 5, 2, 6}},  {2, 0, {1, 3, 2, 4, 5, 6}},  {3, 0, {1, 2, 3, 4, 5, 6}},
        {5, 0, {1, 2, 3, 5, 4, 6}},  {4, -5, {4, 1, 2, 3, 5, 6}}, {1, 9, {2, 3, 4, 5, 6, 1}},
        {6, -1, {1, 6, 2, 3, 4, 5}}, {6, 3, {1, 2, 3, 4, 5, 6}},  {3, 2, {1, 2, 4, 5, 3, 6}},
    };
    // Each case gets a new tree, since a reorder changes the order the next would start from. Tag
    // 3 to z 2, a value no child has, lands after 4 and 5 (z 1) and before 6 (z 3); tag 4 to z -5
    // goes to the front and tag 1 to z 9 to the end.
    for (const Case& c : cases) {
        eng::Node* root = eng::Node::create();
        const int zs[] = {-1, 0, 0, 1, 1, 3};
        for (int tag = 1; tag <= 6; ++tag) root->addChild(eng::Node::create(), zs[tag - 1], tag);
        root->reorderChild(root->getChildByTag(c.tag), c.z);
        EXPECT_EQ(tags(root), c.order) << "tag " << c.tag << " to z " << c.z;
        EXPECT_EQ(root->getChildByTag(c.tag)->getZOrder(), c.z);
    }
}

TEST_F(NodeTest, ParentOwnsOneReferenceToEachChild) {
    eng::Node* root = eng::Node::create();
    // Without this reference the frame below would destroy the root, which has no parent to hold
    // it.
    root->retain();
    eng::Node* child = eng::Node::create();
    root->addChild(child);
    eng::Director::get()->mainLoop(0.0f);  // autoreleases paid
    EXPECT_EQ(child->getReferenceCount(), 1u);
    // Adding a child that already has a parent is refused.
    eng::Node* other = eng::Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), root);
    // Keeps the child alive past removeChild, which gives up the parent's reference; the count of
    // 1 is then the test's own.
    child->retain();
    root->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
    root->release();
}

// Enter and finish are separate walks over the whole subtree, parent first, so no node finishes
// before all have entered. Removal exits the subtree and adds the clean-up walk only when asked,
// which lets a node be taken out and put back.
TEST_F(NodeTest, EnterRunsParentFirstAndExitCleanupOnRemoval) {
    eng::Scene* scene = runScene();
    Probe* a = Probe::create(&log, "a");
    a->addChild(Probe::create(&log, "a1"));
    a->addChild(Probe::create(&log, "a2"));
    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter a1", "enter a2", "finish a", "finish a1", "finish a2"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(a->getChildren()[1]->isRunning());
    log.clear();
    a->retain();
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1", "exit a2"}));
    EXPECT_FALSE(a->isRunning());
    log.clear();
    scene->addChild(a);
    a->release();
    log.clear();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1", "exit a2", "cleanup a", "cleanup a1", "cleanup a2"}));
}

// The fourth enters inside the first's hook but finishes in the holder's finish walk, after the
// third, so each remaining child gets both hooks exactly once.
TEST_F(NodeTest, RemovingSiblingsFromAnEnterHookIsSafe) {
    eng::Scene* scene = runScene();
    eng::Node* holder = eng::Node::create();
    Probe* first = Probe::create(&log, "first");
    Probe* second = Probe::create(&log, "second");
    Probe* third = Probe::create(&log, "third");
    holder->addChild(first);
    holder->addChild(second);
    holder->addChild(third);
    // The first child to enter removes the second (not entered yet: no exit
    // hook) and adds a fourth (entered at once, as the holder runs).
    first->onEntered = [&] {
        holder->removeChild(second);
        holder->addChild(Probe::create(&log, "fourth"));
    };
    scene->addChild(holder);
    EXPECT_EQ(log, (std::vector<std::string>{"enter first", "cleanup second", "enter fourth", "enter third",
                                             "finish first", "finish third", "finish fourth"}));
    EXPECT_EQ(holder->getChildrenCount(), 3);
}

TEST_F(NodeTest, RemovingChildrenWhileWalkingACopyOfTheList) {
    eng::Node* root = eng::Node::create();
    for (int i = 0; i < 6; ++i) root->addChild(eng::Node::create(), 0, i);
    // Removal changes the parent's list, so the loop runs over a copy. The removed nodes stay
    // valid in it, as their creation references are not paid off before the next frame.
    std::vector<eng::Node*> copy = root->getChildren();
    for (eng::Node* c : copy) {
        if (c->getTag() % 2 == 0) root->removeChild(c);
    }
    EXPECT_EQ(tags(root), (std::vector<int>{1, 3, 5}));
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0);
}

// Logs its hooks ("enter", "finish", "leave" for the exit transition's
// start, "exit", "cleanup") and its end ("gone") with its name, and runs its
// action once in the named hook, after the base hook walked its children.
class Hooked : public eng::Node {
public:
    static Hooked* create(std::vector<std::string>* log, const std::string& name) {
        auto* h = new Hooked();
        h->_log = log;
        h->_name = name;
        h->autorelease();
        return h;
    }
    // Logs the moment the last reference goes, which shows how long a removed child is kept during
    // a walk.
    ~Hooked() override { _log->push_back("gone " + _name); }
    void onEnter() override {
        _log->push_back("enter " + _name);
        eng::Node::onEnter();
        _run("enter");
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back("finish " + _name);
        eng::Node::onEnterTransitionDidFinish();
        _run("finish");
    }
    void onExitTransitionDidStart() override {
        _log->push_back("leave " + _name);
        eng::Node::onExitTransitionDidStart();
        _run("leave");
    }
    void onExit() override {
        _log->push_back("exit " + _name);
        eng::Node::onExit();
        _run("exit");
    }
    void cleanup() override {
        _log->push_back("cleanup " + _name);
        eng::Node::cleanup();
        _run("cleanup");
    }
    std::string hook;
    std::function<void()> action;

private:
    // Takes the action out before calling it, so it runs once even if the call leads back to the
    // same hook. The explicit null matters because a moved-from std::function has an unspecified
    // value.
    void _run(const char* name) {
        if (hook == name && action) {
            std::function<void()> once = std::move(action);
            action = nullptr;
            once();
        }
    }
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// The children's walk of each hook: the first child, in its hook, removes
// the second (whose last owner is its parent) and adds a fourth. The second
// is skipped and stays alive to the walk's end; the fourth joins as an added
// child does then, not in the walk. The first child's own children walk
// inside the holder's walk.
TEST_F(NodeTest, ChildrenRemovedOrAddedDuringAHookWalk) {
    struct Case {
        const char* hook;
        bool startsInScene;
        bool cleanup;  // the holder leaves with clean-up
        std::vector<std::string> log;
    };
    // What the second logs depends on how far it had come. Not entered yet, it is only cleaned up;
    // entered, it also leaves and exits. In the exit case it is still running when removed, so it
    // logs "leave" a second time; in the cleanup case it has exited already. The fourth enters
    // only while the holder runs, so it is missing from the last two logs; in the finish case it
    // also finishes at once.
    const Case cases[] = {
        {"enter",
         false,
         false,
         {"enter first", "cleanup second", "enter fourth", "enter third", "gone second", "finish first", "finish third",
          "finish fourth"}},
        {"finish",
         false,
         false,
         {"enter first", "enter second", "enter third", "finish first", "leave second", "exit second", "cleanup second",
          "enter fourth", "finish fourth", "finish third", "gone second"}},
        {"leave",
         true,
         false,
         {"leave first", "leave second", "exit second", "cleanup second", "enter fourth", "leave third", "gone second",
          "exit first", "exit third", "exit fourth"}},
        {"exit",
         true,
         false,
         {"leave first", "leave second", "leave third", "exit first", "leave second", "exit second", "cleanup second",
          "exit third", "gone second"}},
        {"cleanup",
         true,
         true,
         {"leave first", "leave second", "leave third", "exit first", "exit second", "exit third", "cleanup first",
          "cleanup second", "cleanup third", "gone second"}},
    };
    eng::Scene* scene = runScene();
    for (const Case& c : cases) {
        eng::Node* holder = eng::Node::create();
        eng::RefPtr<eng::Node> hold(holder);
        Hooked* first = Hooked::create(&log, "first");
        // Enough grandchildren that their walks move the shared walk's storage.
        for (int i = 0; i < 64; ++i) first->addChild(eng::Node::create());
        Hooked* second = Hooked::create(&log, "second");
        holder->addChild(first);
        holder->addChild(second);
        holder->addChild(Hooked::create(&log, "third"));
        // The leaving cases need the holder in the scene before the action is set; in the entering
        // cases the later addChild is what sets off the hook.
        if (c.startsInScene) scene->addChild(holder);
        eng::Director::get()->mainLoop(0.0f);  // the parents own them alone
        first->hook = c.hook;
        first->action = [&] {
            holder->removeChild(second);
            // At z 1 the fourth sorts behind the first and third, which gives the 0, 0, 1 checked
            // below.
            holder->addChild(Hooked::create(&log, "fourth"), 1);
        };
        log.clear();
        if (c.startsInScene) {
            holder->removeFromParentAndCleanup(c.cleanup);
        } else {
            scene->addChild(holder);
        }
        EXPECT_EQ(log, c.log) << c.hook;
        std::vector<int> zs;
        for (const eng::Node* child : holder->getChildren()) zs.push_back(child->getZOrder());
        EXPECT_EQ(zs, (std::vector<int>{0, 0, 1})) << c.hook;
        holder->removeFromParent();
        // The holder dies with its RefPtr at the end of the round, so further "gone" entries
        // arrive after this; the clear in the next round drops them before its action runs.
        log.clear();
    }
}

// The 2 seconds spent outside the scene bring no tick and are not made up later: after entering,
// one second gives one tick of the 1-second timer. The RefPtr keeps the node alive through the
// frame in which it has no parent.
TEST_F(NodeTest, TimersOfANodeWaitUntilItRuns) {
    eng::Scene* scene = runScene();
    Probe* p = Probe::create(&log, "p");
    eng::RefPtr<Probe> hold(p);
    p->schedule(eng_schedule_selector(Probe::tick), 1.0f);
    eng::Director::get()->mainLoop(2.0f);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "tick p") == log.end());
    scene->addChild(p);
    log.clear();
    eng::Director::get()->mainLoop(1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"tick p"});
    // Cleanup on removal drops the timer.
    p->removeFromParent();
    EXPECT_FALSE(p->isScheduled(eng_schedule_selector(Probe::tick)));
}

struct GeometryCase {
    const char* what;
    eng::Point position;
    eng::Point anchor;
    bool ignoreAnchor;
    float scaleX, scaleY, rotation;
    eng::Rect box;  // expected bounding box of a 100 x 50 node
};

// With anchor (0.5, 0.5) the corner lies half the size before the position: 10 - 50 = -40 and 20 -
// 25 = -5. Ignoring the anchor puts the unscaled corner at the position, but scaling still works
// about the anchor: the centre x stays 50, so a width of 200 spans -50 to 150. A clockwise quarter
// turn takes (100, 0) to (0, -100) and (0, 50) to (50, 0).
TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    const std::vector<GeometryCase> cases = {
        {"plain", {10, 20}, {0, 0}, false, 1, 1, 0, {10, 20, 100, 50}},
        {"centred anchor", {10, 20}, {0.5f, 0.5f}, false, 1, 1, 0, {-40, -5, 100, 50}},
        {"anchor ignored", {10, 20}, {0.5f, 0.5f}, true, 1, 1, 0, {10, 20, 100, 50}},
        {"scaled about anchor", {0, 0}, {0.5f, 0.5f}, false, 2, 0.5f, 0, {-100, -12.5f, 200, 25}},
        {"scaled, anchor ignored", {0, 0}, {0.5f, 0.5f}, true, 2, 1, 0, {-50, 0, 200, 50}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, false, 1, 1, 90, {0, -100, 50, 100}},
    };
    for (const GeometryCase& c : cases) {
        eng::Node* n = eng::Node::create();
        n->setContentSize(eng::Size(100, 50));
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        eng::Rect b = n->boundingBox();
        EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-3) << c.what;
        EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-3) << c.what;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3) << c.what;
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3) << c.what;
    }
}

// The child's corner is at (10 - 10, 10 - 5) = (0, 5) in the root, which doubles it and adds (100,
// 50) to give (100, 60). The AR calls measure from the anchor point instead, at (10, 10) in the
// root, hence (120, 70).
TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpace) {
    eng::Node* root = eng::Node::create();
    root->setPosition(100, 50);
    root->setScale(2.0f);
    eng::Node* child = eng::Node::create();
    child->setContentSize(eng::Size(20, 10));
    child->setAnchorPoint(eng::Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    root->addChild(child);
    eng::Point w = child->convertToWorldSpace(eng::Point(0, 0));
    EXPECT_FLOAT_EQ(w.x, 100 + 2 * (10 - 10));
    EXPECT_FLOAT_EQ(w.y, 50 + 2 * (10 - 5));
    eng::Point back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    eng::Point ar = child->convertToWorldSpaceAR(eng::Point(0, 0));
    EXPECT_FLOAT_EQ(ar.x, 120);
    EXPECT_FLOAT_EQ(ar.y, 70);
    EXPECT_NEAR(child->convertToNodeSpaceAR(ar).x, 0, 1e-4);
}

// User data is a bare pointer, whose target the caller must keep alive. A user object is retained:
// its creation reference and the node's make 2, and setting null gives the node's back.
TEST_F(NodeTest, UserDataAndUserObject) {
    eng::Node* n = eng::Node::create();
    int x = 5;
    n->setUserData(&x);
    EXPECT_EQ(n->getUserData(), &x);
    eng::Node* payload = eng::Node::create();
    n->setUserObject(payload);
    EXPECT_EQ(payload->getReferenceCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), 1u);
}

// The window size is set first, since layer and scene take theirs from it when created. The layer
// ignores its anchor, so its box starts at (0, 0).
TEST_F(NodeTest, SceneAndLayerFillTheWindow) {
    eng::Director::get()->setWinSize(eng::Size(1920, 1080));
    eng::Layer* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), eng::Size(1920, 1080));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->boundingBox(), eng::Rect(0, 0, 1920, 1080));
    EXPECT_EQ(eng::Scene::create()->getContentSize(), eng::Size(1920, 1080));
}

}  // namespace

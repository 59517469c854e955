/*
 * Tests the touch and keypad dispatchers through real layers in a running scene, and once through
 * a delegate that is not a layer. The helper classes append a line to a shared log for each
 * callback, and the tests compare that log with the expected order of calls. The fixture resets
 * the director around each test and checks that no engine object outlives it, so a test must give
 * back every reference it takes itself.
 */
#include "engine/nodes/EngTouch.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A one-by-one layer that claims touches inside its bounding box (or all of
// them) and logs each call as "<phase> <name>".
class TouchLayer : public eng::Layer {
public:
    // Mode and priority are set before touches are enabled. The layer is not registered yet when
    // it is returned; that happens when it enters the running scene.
    static TouchLayer* create(std::vector<std::string>* log, const std::string& name, int priority,
                              bool claims = true) {
        auto* l = new TouchLayer();
        l->init();
        l->_log = log;
        l->_name = name;
        l->_claims = claims;
        l->setTouchMode(kTouchesOneByOne);
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool touchBegan(eng::Touch* touch, eng::Event*) override {
        _log->push_back("began " + _name);
        lastLocation = touch->getLocation();
        if (onBegan) onBegan();
        return _claims;
    }
    void touchMoved(eng::Touch*, eng::Event*) override { _log->push_back("moved " + _name); }
    void touchEnded(eng::Touch*, eng::Event*) override { _log->push_back("ended " + _name); }
    void touchCancelled(eng::Touch*, eng::Event*) override { _log->push_back("cancelled " + _name); }
    // Runs inside touchBegan(), which lets a test change the registrations in the middle of a
    // dispatch.
    std::function<void()> onBegan;
    eng::Point lastLocation;

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
    bool _claims = true;
};

// All-at-once layer.
class MultiLayer : public eng::Layer {
public:
    // Leaves the touch mode at its default, under which the layer receives the touches of an event
    // together.
    static MultiLayer* create(std::vector<std::string>* log) {
        auto* l = new MultiLayer();
        l->init();
        l->_log = log;
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    void touchesBegan(const eng::TouchSet& t, eng::Event*) override {
        _log->push_back("multi began " + std::to_string(t.size()));
    }
    void touchesEnded(const eng::TouchSet& t, eng::Event*) override {
        _log->push_back("multi ended " + std::to_string(t.size()));
    }

private:
    std::vector<std::string>* _log = nullptr;
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        // Counted after the reset and before the scene is created, so the scene and everything
        // added to it must be gone again when TearDown() compares.
        baseline = eng::Object::getLiveObjectCount();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        eng::Director::get()->mainLoop(0.0f);
    }
    void TearDown() override {
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    // Fetched when the fixture is constructed, before SetUp() resets the director, so the tests
    // depend on the reset keeping the same dispatcher object.
    eng::TouchDispatcher* td = eng::Director::get()->getTouchDispatcher();
    eng::Scene* scene = nullptr;
    int baseline = 0;
    std::vector<std::string> log;
};

// The layers are added out of priority order, so the log also proves the sorting. The button at
// -4001 is asked first and declines, then the dialog at -4000 claims and swallows. The hud at 0
// and the standard layer therefore see nothing, and the move and the end go to the dialog alone.
TEST_F(TouchTest, LowerPriorityFirstAndASwallowingClaimerKeepsTheTouch) {
    scene->addChild(TouchLayer::create(&log, "hud", 0));
    scene->addChild(TouchLayer::create(&log, "button", -4001, false));  // declines
    scene->addChild(TouchLayer::create(&log, "dialog", -4000));
    scene->addChild(MultiLayer::create(&log));
    td->touchBegan(1, 10, 10);
    td->touchMoved(1, 12, 10);
    td->touchEnded(1, 12, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"began button", "began dialog", "moved dialog", "ended dialog"}));
}

// The child is attached before its parent enters the scene, so one addChild() registers both. With
// all priorities at 5, the log shows the plain registration order.
TEST_F(TouchTest, EqualPrioritiesGoInRegistrationOrderAndParentsRegisterFirst) {
    TouchLayer* parent = TouchLayer::create(&log, "parent", 5, false);
    parent->addChild(TouchLayer::create(&log, "child", 5, false));
    scene->addChild(parent);
    scene->addChild(TouchLayer::create(&log, "sibling", 5, false));
    td->touchBegan(1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"began parent", "began child", "began sibling"}));
}

// The targeted layer is asked once per touch, the standard one gets both touches in a single call.
// Having claimed neither, the targeted layer hears nothing of the end.
TEST_F(TouchTest, UnclaimedTouchesReachStandardDelegatesTogether) {
    scene->addChild(TouchLayer::create(&log, "peek", 0, false));
    scene->addChild(MultiLayer::create(&log));
    td->touchesBegan({{1, 0, 0}, {2, 5, 5}});
    td->touchesEnded({{1, 0, 0}, {2, 5, 5}});
    EXPECT_EQ(log, (std::vector<std::string>{"began peek", "began peek", "multi began 2", "multi ended 2"}));
    EXPECT_EQ(td->getActiveTouchCount(), 0);
}

TEST_F(TouchTest, NonSwallowingClaimerSharesTheTouch) {
    // Derives from Object and TouchDelegate without being a layer, so the test registers it by
    // hand and can follow its reference count exactly: 1 from new, 2 while registered.
    struct Watcher : eng::Object, eng::TouchDelegate {
        std::vector<std::string>* log;
        bool touchBegan(eng::Touch*, eng::Event*) override {
            log->push_back("began watcher");
            return true;
        }
        void touchEnded(eng::Touch*, eng::Event*) override { log->push_back("ended watcher"); }
    };
    auto* w = new Watcher();
    w->log = &log;
    td->addTargetedDelegate(w, -10, false);
    EXPECT_EQ(w->getReferenceCount(), 2u);  // retained while registered
    scene->addChild(TouchLayer::create(&log, "layer", 0));
    td->touchBegan(1, 0, 0);
    td->touchEnded(1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"began watcher", "began layer", "ended watcher", "ended layer"}));
    // No dispatch is running, so the handler is deleted and its reference given back within this
    // call.
    td->removeDelegate(w);
    EXPECT_EQ(w->getReferenceCount(), 1u);
    w->release();
}

TEST_F(TouchTest, LayersRegisterOnEnterAndUnregisterOnExit) {
    TouchLayer* l = TouchLayer::create(&log, "l", 0);
    EXPECT_FALSE(td->isRegistered(l));
    scene->addChild(l);
    EXPECT_TRUE(td->isRegistered(l));
    // The layer is already in the scene, so the new priority has to reach the dispatcher without
    // leaving and entering again.
    l->setTouchPriority(-3);  // re-registers at once
    EXPECT_EQ(td->getPriority(l), -3);
    l->setTouchEnabled(false);
    EXPECT_FALSE(td->isRegistered(l));
    l->setTouchEnabled(true);
    l->removeFromParent();
    EXPECT_FALSE(td->isRegistered(l));
}

TEST_F(TouchTest, DelegatesChangedDuringADispatch) {
    TouchLayer* first = TouchLayer::create(&log, "first", 0, false);
    TouchLayer* second = TouchLayer::create(&log, "second", 1, false);
    scene->addChild(first);
    scene->addChild(second);
    TouchLayer* late = TouchLayer::create(&log, "late", 2, false);
    // Held by the test because the layer joins the scene only later, from the callback. The
    // release at the end balances it, or the object count in TearDown() would fail.
    late->retain();
    // The first removes the second and registers a new one: neither is called now.
    first->onBegan = [&] {
        second->removeFromParent();
        scene->addChild(late);
    };
    td->touchBegan(1, 0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"began first"});
    // The hook must not run for the second touch, as it would remove and add the same layers
    // again.
    first->onBegan = nullptr;
    td->touchEnded(1, 0, 0);
    log.clear();
    td->touchBegan(2, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"began first", "began late"}));
    td->touchEnded(2, 0, 0);
    late->release();
}

TEST_F(TouchTest, ViewPointsBecomeWorldPoints) {
    eng::Director::get()->setWinSize(eng::Size(1280, 800));
    TouchLayer* l = TouchLayer::create(&log, "l", 0);
    scene->addChild(l);
    td->touchBegan(1, 100, 700);
    // The y axis is flipped against the window height: 800 - 700 = 100, while x stays 100.
    EXPECT_EQ(l->lastLocation, eng::Point(100, 100));
    td->touchEnded(1, 100, 700);
    // Moves and ends of touches that never began are ignored.
    log.clear();
    td->touchMoved(9, 0, 0);
    td->touchEnded(9, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, CancelReachesTheClaimer) {
    scene->addChild(TouchLayer::create(&log, "l", 0));
    td->touchBegan(1, 0, 0);
    // No position is passed in; the dispatcher knows which touches are down and the claim made on
    // began leads the cancel to the layer.
    td->cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"began l", "cancelled l"}));
}

TEST_F(TouchTest, BackKeyGoesToEveryKeypadDelegateInRegistrationOrder) {
    struct Keys : eng::Layer {
        std::vector<std::string>* log;
        std::string name;
        std::function<void()> onBack;
        void keyBackClicked() override {
            log->push_back(name);
            if (onBack) onBack();
        }
    };
    auto make = [&](const char* name) {
        auto* k = eng::createObject<Keys>();
        k->log = &log;
        k->name = name;
        k->setKeypadEnabled(true);
        return k;
    };
    Keys* a = make("a");
    Keys* b = make("b");
    Keys* c = make("c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // The dispatch walks a copy that still contains b; the removed flag on its entry is what makes
    // the loop pass over it and go on to c.
    a->onBack = [&] { b->removeFromParent(); };  // b is not called any more
    eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

}  // namespace

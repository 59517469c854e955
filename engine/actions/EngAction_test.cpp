/*
 * Drives the engine's actions through the director's main loop with chosen time steps and checks
 * the node's properties after them. The fixture resets the director, runs an empty scene and adds
 * one node; each test puts actions on it and calls step, which passes a fixed dt to the loop, so
 * results don't depend on the real clock. Callbacks report into the shared string log or into
 * locals captured by reference. Setup and teardown bracket each test with a count of live objects,
 * so a test that retains something must release it before it ends.
 */
#include "engine/actions/EngAction.h"
#include "engine/actions/EngActionManager.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ActionTest : public ::testing::Test {
protected:
    // The count is taken after the reset, so objects left by an earlier test are not in it. The
    // zero step gives the loop one pass with the new scene before the node joins it, without
    // advancing time.
    void SetUp() override {
        eng::Director::get()->reset();
        baseline = eng::Object::getLiveObjectCount();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        step(0.0f);
        node = eng::NodeRGBA::create();
        scene->addChild(node);
    }
    // The reset comes first because the director still holds the scene and, through it, the node.
    // Whatever is alive above the baseline afterwards was leaked by the test or by an action.
    void TearDown() override {
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) eng::Director::get()->mainLoop(dt);
    }
    int baseline = 0;
    eng::Scene* scene = nullptr;
    eng::NodeRGBA* node = nullptr;
    std::vector<std::string> log;
};

TEST_F(ActionTest, IntervalActionsReachTheirEndInTheStepThatCompletesTheDuration) {
    node->setPosition(0, 0);
    node->runAction(eng::MoveTo::create(1.0f, eng::Point(100, 50)));
    // Steps of 0.25 and 0.5 are exact in binary, so their sums hit 1.0 without rounding. After one
    // step x is 100 * 0.25 = 25; after three, y is 50 * 0.75 = 37.5.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    step(0.25f, 2);
    EXPECT_FLOAT_EQ(node->getPositionY(), 37.5f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    step(0.5f);  // overshoot clamps to the end
    EXPECT_EQ(node->getPosition(), eng::Point(100, 50));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, PropertyActions) {
    node->setScale(1.0f);
    node->setRotation(350.0f);
    node->setOpacity(255);
    node->setColor(eng::Color3B(255, 255, 255));
    node->runAction(eng::ScaleTo::create(0.5f, 2.0f, 3.0f));
    node->runAction(eng::RotateTo::create(0.5f, 10.0f));  // the short way: +20
    node->runAction(eng::FadeTo::create(0.5f, 55));
    node->runAction(eng::TintTo::create(0.5f, 55, 155, 255));
    node->runAction(eng::MoveBy::create(0.5f, eng::Point(-10, 4)));
    // Half of each duration: scale x goes 1 to 2 and y 1 to 3, opacity 255 to 55 gives 155, and
    // the colour's channels end at 55, 155 and 255, so blue stays put.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 360.0f);
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_EQ(node->getColor(), eng::Color3B(155, 205, 255));
    step(0.25f);
    // Rotation is not wrapped into 0..360: 350 plus the short way of 20 stays 370. That is why the
    // later RotateBy needs -370 to land on 0.
    EXPECT_FLOAT_EQ(node->getRotation(), 370.0f);
    EXPECT_EQ(node->getPosition(), eng::Point(-10, 4));
    // ScaleBy multiplies the current scale: 2 and 3 become 4 and 6.
    node->runAction(eng::ScaleBy::create(0.5f, 2.0f));
    node->runAction(eng::TintBy::create(0.5f, -55, 100, -255));
    node->runAction(eng::RotateBy::create(0.5f, -370.0f));
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 6.0f);
    EXPECT_EQ(node->getColor(), eng::Color3B(0, 255, 0));  // clamped per channel
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    // The fade runs from 255 although the opacity is 55 by now: half way gives 127.5, cut to 127.
    // Starting at 55 would give 27.
    node->runAction(eng::FadeOut::create(0.5f));
    step(0.25f);
    EXPECT_EQ(node->getOpacity(), 127);
    // Ends the half-finished fade out, which would otherwise go on writing the opacity next to the
    // fade in.
    node->stopAllActions();
    node->runAction(eng::FadeIn::create(0.5f));  // always from transparent
    step(0.125f);
    // A quarter of 255 is 63.75, and the fraction is dropped again.
    EXPECT_EQ(node->getOpacity(), 63);
}

TEST_F(ActionTest, SequenceFiresInstantPartsInTheStepThatReachesThem) {
    double now = 0;
    auto mark = [&](const char* what) {
        // The label is copied because the parameter is gone when the callback fires; the rest is
        // captured by reference, so the callback reads the value of now at that moment, not the 0
        // it held here.
        return eng::CallFunc::create([&, what] {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%s@%g", what, eng::Director::get()->getTotalTime() - now);
            log.push_back(buf);
        });
    };
    now = eng::Director::get()->getTotalTime();
    node->runAction(eng::Sequence::create({mark("start"), eng::DelayTime::create(0.5f), mark("half"),
                                           eng::MoveBy::create(0.5f, eng::Point(10, 0)), mark("end")}));
    // The first mark fires in the first step, not inside runAction, hence its stamp of 0.125.
    step(0.125f, 3);
    EXPECT_EQ(log, std::vector<std::string>{"start@0.125"});
    // The delay ends exactly in this step, so the second mark fires and the move has no time left
    // over: x is still 0.
    step(0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0.125", "half@0.5"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
    step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0.125", "half@0.5", "end@1"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneLongStepCrossesSeveralPartsInOrder) {
    node->setPosition(0, 0);
    node->runAction(eng::Sequence::create({eng::MoveBy::create(0.25f, eng::Point(10, 0)), eng::CallFunc::create([&] {
                                               log.push_back("x=" + std::to_string(int(node->getPositionX())));
                                           }),
                                           eng::MoveBy::create(0.25f, eng::Point(0, 10))}));
    // One step of 2 s covers the whole 0.5 s. The callback must see x at 10, which shows the first
    // move was brought to its end before the callback ran.
    step(2.0f);
    EXPECT_EQ(log, std::vector<std::string>{"x=10"});
    EXPECT_EQ(node->getPosition(), eng::Point(10, 10));
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForever) {
    // A spawn lasts as long as its longest part: the scale is done at 0.5 s, while the move goes
    // on to 1 s.
    node->runAction(
        eng::Spawn::create({eng::MoveTo::create(1.0f, eng::Point(100, 0)), eng::ScaleTo::create(0.5f, 3.0f)}));
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    step(0.5f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    int calls = 0;
    node->runAction(eng::Repeat::create(
        eng::Sequence::create({eng::DelayTime::create(0.25f), eng::CallFunc::create([&] { ++calls; })}), 3));
    step(0.25f, 2);
    EXPECT_EQ(calls, 2);
    // Four more steps, but just one round is left of the three.
    step(0.25f, 4);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // Rounds of 0.3 s stepped by 0.25 s: the overshoot carries, so the 4th
    // call comes at 1.2 s (step 5), not at step 8.
    calls = 0;
    eng::Action* forever = node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(0.3f), eng::CallFunc::create([&] { ++calls; })})));
    forever->setTag(7);
    // The rounds end at 0.3, 0.6, 0.9 and 1.2 s, so the calls come in steps 2, 3, 4 and 5.
    step(0.25f, 5);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getActionByTag(7), forever);
    node->stopActionByTag(7);
    step(1.0f);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, EasesReshapeTime) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can't capture. Each spells out its return
        // type, because a lambda returning the concrete ease type would not convert to this
        // pointer.
        eng::ActionInterval* (*make)(eng::ActionInterval*);
        float atQuarter, atHalf, atThreeQuarters;
    };
    const std::vector<Case> cases = {
        {"in 2", [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseIn::create(a, 2); }, 0.0625f,
         0.25f, 0.5625f},
        {"out 2", [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseOut::create(a, 2); }, 0.5f,
         std::sqrt(0.5f), std::sqrt(0.75f)},
        {"in-out 2", [](eng::ActionInterval* a) -> eng::ActionInterval* { return eng::EaseInOut::create(a, 2); },
         0.125f, 0.5f, 0.875f},
    };
    // The move spans 0 to 1, so x is the eased time itself. In gives 0.25^2 = 0.0625, out gives
    // 0.25^0.5 = 0.5. The fourth step finishes the action, so the next case starts with none
    // running.
    for (const Case& c : cases) {
        node->setPosition(0, 0);
        node->runAction(c.make(eng::MoveTo::create(1.0f, eng::Point(1, 0))));
        step(0.25f);
        EXPECT_NEAR(node->getPositionX(), c.atQuarter, 1e-5) << c.name;
        step(0.25f);
        EXPECT_NEAR(node->getPositionX(), c.atHalf, 1e-5) << c.name;
        step(0.25f);
        EXPECT_NEAR(node->getPositionX(), c.atThreeQuarters, 1e-5) << c.name;
        step(0.25f);
        EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f) << c.name;
    }
}

TEST_F(ActionTest, CopiesRunIndependently) {
    eng::Sequence* preset =
        eng::Sequence::create({eng::ScaleTo::create(0.125f, 1.2f), eng::ScaleTo::create(0.125f, 1.0f)});
    // The preset is never run itself, so no node holds it; the test keeps it alive across the
    // steps and gives it back at the end.
    preset->retain();
    eng::Node* other = eng::Node::create();
    scene->addChild(other);
    node->runAction(preset->clone());
    step(0.125f);
    // The second clone starts 0.125 s after the first, so one node is back at 1.0 while the other
    // is at its peak of 1.2. Shared progress would make them equal.
    other->runAction(preset->clone());
    EXPECT_FLOAT_EQ(node->getScale(), 1.2f);
    step(0.125f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(other->getScale(), 1.2f);
    preset->release();
}

TEST_F(ActionTest, ActionsPauseOffSceneAndStopOnCleanup) {
    // The scene may hold the last reference, so the node is retained before it is taken out.
    node->retain();
    node->runAction(eng::MoveBy::create(1.0f, eng::Point(100, 0)));
    step(0.25f);
    node->removeFromParentAndCleanup(false);  // paused, kept
    // A full second off the scene must not count: x stays at 25, and the next quarter second back
    // in the scene takes it to 50.
    step(0.25f, 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    scene->addChild(node);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    node->removeFromParent();  // cleanup stops it
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->release();
}

TEST_F(ActionTest, CallbackThatRemovesItsNodeEndsTheSequence) {
    // RemoveSelf takes the node from its parent in mid-sequence; this reference keeps it valid for
    // the checks below.
    eng::RefPtr<eng::Node> hold(node);
    node->runAction(eng::Sequence::create({eng::DelayTime::create(0.25f), eng::RemoveSelf::create(),
                                           eng::CallFunc::create([&] { log.push_back("after"); })}));
    step(1.0f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    node->runAction(eng::Blink::create(1.0f, 2));
    std::vector<bool> seen;
    // The third step brings the time to 1.125 s, past the end, where the node must be visible
    // again as it was before.
    for (int i = 0; i < 3; ++i) {
        step(0.375f);
        seen.push_back(node->isVisible());
    }
    // x = 0.375: inside the second half of the first blink; 0.75: first half of the second.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(ActionTest, ShowHidePlaceAndMemberCallbacks) {
    struct Target : eng::Object {
        int calls = 0;
        eng::Node* sender = nullptr;
        void onCall() { ++calls; }
        void onNode(eng::Object* n) { sender = dynamic_cast<eng::Node*>(n); }
    };
    auto* t = new Target();
    node->runAction(eng::Sequence::create({eng::Hide::create(), eng::Place::create(eng::Point(3, 4)),
                                           eng::CallFunc::create(t, eng_callfunc_selector(Target::onCall)),
                                           eng::CallFuncN::create(t, eng_callfuncN_selector(Target::onNode)),
                                           eng::Show::create()}));
    // One reference is the test's own, from new.
    EXPECT_EQ(t->getReferenceCount(), 3u);  // held by the two callbacks
    // All five parts are instant, so a step of no length runs the whole sequence, and the final
    // Show undoes the Hide.
    step(0.0f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), eng::Point(3, 4));
    EXPECT_EQ(t->calls, 1);
    EXPECT_EQ(t->sender, node);
    t->release();
}

}  // namespace

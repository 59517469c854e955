// Prebuilt actions and the fade that hides.

#include "QvActionManager.h"

#include <gtest/gtest.h>

#include "EngAction.h"
#include "EngDirector.h"
#include "EngLayer.h"
#include "EngSprite.h"
#include "QvFadeOut.h"

namespace {

// The director is shared by the whole process, so it is reset both before and after a test to keep
// scenes and actions from reaching the next one.
class QvActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        // A frame of no length lets the director take up the scene without moving time on.
        eng::Director::get()->mainLoop(0.0f);
    }
    void TearDown() override { eng::Director::get()->reset(); }
    static void step(float dt) { eng::Director::get()->mainLoop(dt); }

    eng::Scene* scene = nullptr;
};

TEST_F(QvActionManagerTest, PopInScalesUpAndBackInTwoTenths) {
    QvActionManager actions;
    eng::Action* popIn = actions.getActionOriginal(QvActionManager::kActionPopIn, false);
    ASSERT_NE(popIn, nullptr);
    EXPECT_EQ(actions.getActionOriginal(QvActionManager::kActionPopIn, false), popIn);  // kept
    EXPECT_EQ(actions.getActionOriginal(99, false), nullptr);

    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(popIn->clone());
    b->runAction(popIn->clone());  // copies run side by side
    // The first 0.1 s ends the growing half at 1.2; the next 0.1 s ends the sequence at 1.0, after
    // which the node drops it.
    step(0.1f);
    EXPECT_FLOAT_EQ(a->getScale(), 1.2f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.2f);
    step(0.1f);
    EXPECT_FLOAT_EQ(a->getScale(), 1.0f);
    EXPECT_EQ(a->numberOfRunningActions(), 0u);

    eng::Action* forever = actions.getActionOriginal(QvActionManager::kActionPopIn, true);
    ASSERT_NE(forever, nullptr);
    a->runAction(forever->clone());
    // One round takes 0.2 s, so after 0.3 s an action that didn't repeat would be gone.
    step(0.3f);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
}

TEST_F(QvActionManagerTest, FadeOutHidesItsTargetWhenTransparent) {
    eng::Sprite* sprite = eng::Sprite::create();
    scene->addChild(sprite);
    sprite->setOpacity(100);
    sprite->runAction(QvFadeOut::create(0.25f));
    // Half of the 0.25 s leaves half of 255, 127.5, stored as 127. A fade from the opacity of 100
    // set above would give 50 here.
    step(0.125f);
    EXPECT_EQ(sprite->getOpacity(), 127);  // from 255, whatever it was
    EXPECT_TRUE(sprite->isVisible());
    step(0.125f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_FALSE(sprite->isVisible());
}

}  // namespace

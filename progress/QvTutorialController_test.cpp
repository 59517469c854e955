/*
 * Checks that the registry creates the tutorial controller idle and that neither a director reset
 * nor a scene change replaces it or clears its state.
 */
#include "QvTutorialController.h"

#include "EngDirector.h"
#include "EngLayer.h"
#include "testing/QvClientTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TutorialStateTest = qvtest::RegistryTest;

TEST_F(TutorialStateTest, RegistryMakesItIdleAndKeepsItAcrossScenes) {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    ASSERT_NE(nullptr, tutorial);
    EXPECT_FALSE(tutorial->inTutorial());
    tutorial->setInTutorial(true);
    eng::Director::get()->reset();
    eng::Director::get()->runWithScene(eng::Scene::create());
    eng::Director::get()->replaceScene(eng::Scene::create());
    // replaceScene() takes effect in a frame, so one runs before the controller is looked up
    // again.
    eng::Director::get()->mainLoop(0.0f);
    EXPECT_EQ(tutorial, QvSharedInstanceManager::sharedInstance()->tutorialController);
    EXPECT_TRUE(tutorial->inTutorial());
    eng::Director::get()->reset();
}

}  // namespace

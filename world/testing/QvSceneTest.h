#pragma once

// Test support: a running plain scene on a fresh director, stepped frame by
// frame; the director is reset after the test.

#include <gtest/gtest.h>

#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"

namespace qvtest {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        step(0.0f);
    }
    void TearDown() override { eng::Director::get()->reset(); }
    static void step(float dt) { eng::Director::get()->mainLoop(dt); }

    eng::Scene* scene = nullptr;
};

}  // namespace qvtest

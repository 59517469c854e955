#pragma once

// Test support for the UI: a fresh registry (see RegistryTest) and a running
// scene of 1280 x 800 that tests drive frame by frame, and a recorder of
// button clicks.

#include "EngDirector.h"
#include "EngLayer.h"
#include "EngTouch.h"
#include "testing/QvClientTestSupport.h"

#include <string>
#include <vector>

namespace qvtest {

class UITest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director* director = eng::Director::get();
        director->reset();
        director->setWinSize(eng::Size(1280, 800));
        scene = eng::Scene::create();
        director->runWithScene(scene);
        step(0.0f);
    }
    void TearDown() override {
        eng::Director::get()->reset();
        RegistryTest::TearDown();
    }
    static void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng::Director::get()->mainLoop(dt);
        }
    }
    static eng::TouchDispatcher* touches() { return eng::Director::get()->getTouchDispatcher(); }
    // World coordinates to the platform's view coordinates.
    static eng::Point view(float x, float y) { return eng::Director::get()->convertToUI(eng::Point(x, y)); }

    eng::Scene* scene = nullptr;
};

// The callback target of buttons: logs "click <tag of the sender>".
class ClickRecorder : public eng::Object {
public:
    void onClick(eng::Object* sender) {
        auto* node = dynamic_cast<eng::Node*>(sender);
        log.push_back("click " + std::to_string(node ? node->getTag() : -1));
    }
    std::vector<std::string> log;
};

}  // namespace qvtest

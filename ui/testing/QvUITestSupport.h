#pragma once

// Test support for the UI: a fresh registry (see RegistryTest) and a running
// scene of 1280 x 800 that tests drive frame by frame, and a recorder of
// button clicks.

#include "core/QvSharedInstanceManager.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngTouch.h"
#include "world/media/QvSoundSystem.h"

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
        eng::SimpleAudioEngine::get()->end();
        eng::SimpleAudioEngine::get()->clearCallLog();
        // The options controller's part: the sound system is silent until then.
        QvSharedInstanceManager::sharedInstance()->soundSystem->init();
        scene = eng::Scene::create();
        director->runWithScene(scene);
        step(0.0f);
    }
    void TearDown() override {
        settleRequests();
        eng::HttpClient::getInstance()->setHoldAnswers(false);
        eng::Director::get()->reset();
        RegistryTest::TearDown();
    }

protected:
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

// The callback target of buttons: logs "click <tag of the sender>", after a
// "sound <name>" line for each effect the engine's audio played since the
// line before (the fixture starts the audio's call log afresh).
class ClickRecorder : public eng::Object {
public:
    void onClick(eng::Object* sender) {
        listen();
        auto* node = dynamic_cast<eng::Node*>(sender);
        log.push_back("click " + std::to_string(node ? node->getTag() : -1));
    }
    // Adds the effects played since the last line.
    void listen() {
        const std::vector<std::string>& calls = eng::SimpleAudioEngine::get()->getCallLog();
        for (; _heard < calls.size(); ++_heard) {
            const std::string& call = calls[_heard];
            if (call.rfind("playEffect(", 0) == 0) {
                log.push_back("sound " + call.substr(11, call.find(',') - 11));
            }
        }
    }
    std::vector<std::string> log;

private:
    size_t _heard = 0;
};

}  // namespace qvtest

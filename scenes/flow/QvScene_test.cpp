#include "scenes/flow/QvScene.h"

#include "engine/app/EngDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// Logs its calls, and whether its layer was still on the stage then.
template <bool WantsUpdate, ESceneType Type>
class LoggingController : public QvISceneController {
public:
    ENG_CREATE_FUNC(LoggingController)
    LoggingController() : QvISceneController(WantsUpdate, Type) {}
    bool init() { return true; }

    void update(float) override { g_log.push_back("update"); }
    void onInit() override { g_log.push_back("init"); }
    void onUninit() override { g_log.push_back(getScene()->isRunning() ? "uninit on stage" : "uninit off stage"); }
};

using VisitController = LoggingController<true, eSceneType_Visit>;
using VisitLoadingController = LoggingController<false, eSceneType_VisitLoading>;

class QvSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        g_log.clear();
    }
    void TearDown() override { eng::Director::get()->reset(); }
    static void frame() { eng::Director::get()->mainLoop(1.0f / 60); }
};

TEST_F(QvSceneTest, TheControllerStartsAfterTheEnterTransitionAndStopsBeforeTheLayerLeaves) {
    QvScene* layer = nullptr;
    eng::Scene* scene = QvScene::createScene<VisitController>(eSceneType_ReplayLoading, layer);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scene->getChildByTag(0), layer);
    EXPECT_EQ(layer->getZOrder(), 0);
    EXPECT_EQ(layer->getSceneController()->getScene(), layer);
    // The kind is the controller's own, whatever createScene was given.
    EXPECT_EQ(layer->getSceneType(), eSceneType_Visit);
    EXPECT_TRUE(g_log.empty());

    eng::Director::get()->runWithScene(scene);
    frame();
    frame();
    eng::Director::get()->replaceScene(eng::Scene::create());
    frame();
    frame();
    // The first frame enters; updates run in the two frames after it (the
    // second leaves only after its updates), none once the layer has left.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "update", "update", "uninit on stage"}));
}

TEST_F(QvSceneTest, AControllerWithoutUpdatesGetsNone) {
    QvScene* layer = nullptr;
    eng::Director::get()->runWithScene(QvScene::createScene<VisitLoadingController>(eSceneType_Visit, layer));
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    eng::Director::get()->replaceScene(eng::Scene::create());
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "uninit on stage"}));
}

}  // namespace

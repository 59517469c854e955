/*
 * Builds a scene around one loading layer, which remembers whether the launch asked for it; a
 * failed creation returns nullptr.
 */
#include "QvLoadingScene.h"

eng::Scene* QvLoadingScene::createScene(bool startUp) {
    eng::Scene* scene = eng::Scene::create();
    QvLoadingScene* layer = eng::createObject<QvLoadingScene>(startUp);
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

bool QvLoadingScene::init(bool startUp) {
    if (!eng::Layer::init()) {
        return false;
    }
    _startUp = startUp;
    return true;
}

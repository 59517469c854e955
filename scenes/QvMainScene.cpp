/*
 * Creates the home scene with its layer, then attaches the UI root; failed creation returns
 * nullptr before that.
 */
#include "QvMainScene.h"

#include "QvUIManager.h"

eng::Scene* QvMainScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QvMainScene* layer = QvMainScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

/*
 * Builds the find-enemy scene: the layer is added first and the UI node attached after it.
 */
#include "QvFindEnemyScene.h"

#include "EngDirector.h"
#include "QvUIManager.h"

eng::Scene* QvFindEnemyScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QvFindEnemyScene* layer = QvFindEnemyScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

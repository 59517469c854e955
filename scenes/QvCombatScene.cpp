/*
 * Builds the battle scene from a new scene and its combat layer, then attaches the UI node.
 */
#include "QvCombatScene.h"

#include "QvUIManager.h"

eng::Scene* QvCombatScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QvCombatScene* layer = QvCombatScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

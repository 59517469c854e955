/*
 * Ties a layer to its controller, which is retained from scene creation to the layer's destructor
 * and receives the layer's updates, start and stop.
 */
#include "scenes/flow/QvScene.h"

#include "ui/dialogs/QvUIManager.h"

// The defaults do nothing, so a controller overrides only what it needs.
void QvISceneController::update(float) {}
void QvISceneController::onInit() {}
void QvISceneController::onUninit() {}

QvScene::~QvScene() {
    if (_controller != nullptr) {
        _controller->release();
    }
}

eng::Scene* QvScene::_createScene(QvScene* layer, QvISceneController* controller) {
    layer->_controller = controller;
    controller->retain();
    controller->setScene(layer);
    if (controller->getUpdate()) {
        layer->scheduleUpdate();
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

void QvScene::update(float dt) { _controller->update(dt); }

void QvScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    _controller->onInit();
}

void QvScene::onExit() {
    // The controller stops while the layer is still in its scene; starting runs the other way,
    // base class first.
    _controller->onUninit();
    if (_controller->getUpdate()) {
        unscheduleUpdate();
    }
    eng::Layer::onExit();
}

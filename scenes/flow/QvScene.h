#pragma once

// The generic screen of visits and replays: a layer whose behaviour is its
// scene controller. The layer sits in its scene at z 0 with tag 0; the
// controller starts once the enter transition has finished and stops before
// the layer's exit.

#include "engine/nodes/EngLayer.h"
#include "scenes/flow/QvISceneController.h"

class QvScene : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvScene)
    ~QvScene() override;

    // A new scene holding a new layer driven by a new Controller; the layer
    // goes to `layer`. The kind is the controller's own: `type` is not used.
    template <class Controller>
    static eng::Scene* createScene(ESceneType type, QvScene*& layer);

    virtual QvISceneController* getSceneController() const { return _controller; }
    ESceneType getSceneType() const { return _controller->getSceneType(); }

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    static eng::Scene* _createScene(QvScene* layer, QvISceneController* controller);

    QvISceneController* _controller = nullptr;  // retained
};

template <class Controller>
eng::Scene* QvScene::createScene(ESceneType, QvScene*& layer) {
    layer = QvScene::create();
    Controller* controller = Controller::create();
    if (layer == nullptr || controller == nullptr) {
        layer = nullptr;
        return nullptr;
    }
    return _createScene(layer, controller);
}

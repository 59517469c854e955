#pragma once

// Test support: the real home scene (QvMainScene) opened and left on the
// running director, as the loading scene and a battle do. Opening replaces
// the running scene by a new home scene and lets it enter, which creates the
// build's billing controller (cn_brx) with the other feature controllers;
// closing replaces it by an empty scene, which uninits and releases them.
// Another channel's billing controller stands for another build's: the home
// scene's controller table gets that controller in the billing slot.

#include <type_traits>
#include <vector>

#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"
#include "platform/billing/QvReceiptBillingController.h"
#include "scenes/home/QvMainScene.h"

namespace qvtest {

class HomeScene {
public:
    HomeScene() = default;
    ~HomeScene() {
        close();
        QvMainScene::setControllerTable({});
    }
    HomeScene(const HomeScene&) = delete;
    HomeScene& operator=(const HomeScene&) = delete;

    template <class Controller = QvBillingController_cn_brx>
    void open() {
        close();
        std::vector<QvMainScene::ControllerSlot> table;
        if (!std::is_same<Controller, QvBillingController_cn_brx>::value) {
            table = QvMainScene::getControllerTable();
            table.back() = {"billing", [] { return static_cast<eng::Object*>(Controller::create()); },
                            [](eng::Object* c) { static_cast<QvIBillingController*>(c)->uninit(); }};
        }
        QvMainScene::setControllerTable(table);
        eng::Scene* scene = QvMainScene::createScene();
        if (scene == nullptr) {
            return;
        }
        _layer = dynamic_cast<QvMainScene*>(scene->getChildByTag(0));
        _switchTo(scene);
    }
    void close() {
        if (_layer == nullptr) {
            return;
        }
        _layer = nullptr;
        _switchTo(eng::Scene::create());
    }
    bool isOpen() const { return _layer != nullptr; }
    // The open home scene's layer; null when closed.
    QvMainScene* layer() const { return _layer; }
    // The billing controller the open home scene holds.
    QvIBillingController* billing() const {
        return _layer != nullptr
                   ? dynamic_cast<QvIBillingController*>(_layer->getController(QvMainScene::kControllerCount - 1))
                   : nullptr;
    }

private:
    // Enter and exit happen on the frames after a replace, at no time.
    static void _switchTo(eng::Scene* scene) {
        eng::Director* director = eng::Director::get();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        director->mainLoop(0.0f);
        director->mainLoop(0.0f);
    }

    QvMainScene* _layer = nullptr;  // owned by the running scene
};

}  // namespace qvtest

#pragma once

// Steps shared by the visit and replay scenes: sending a request to the game
// server with the session, reading the answer's "error", going back to the
// base, and the next generic scene.

#include <rapidjson/document.h>

#include "core/net/QvRemoteAPIParam.h"
#include "engine/app/EngDirector.h"
#include "scenes/flow/QvScene.h"

namespace QvSceneFlow {

// POST to the game server with "session", then the integer parameter.
void send(const char* endpoint, const char* key, int value, eng::Object* target, SEL_QvRemoteAPICallback callback);
// The answer's integer "error"; false for a failed request or an answer
// that is not an object with one.
bool readError(int status, const rapidjson::Document& answer, int& error);
// Replaces the running scene by the loading scene that rebuilds the base.
void goHome();
// The shown base from "building" and the target player from "user", with its
// "gold" and "mana" spread over the storages; a missing part is skipped.
void applyTargetBase(const rapidjson::Value& answer);
// A number member as float; 0 when absent.
float readFloat(const rapidjson::Value& object, const char* key);
// The common error handler's message for a negative error.
void handleError(int error);
// True for a usable answer whose "error" is 0 or more. Otherwise it goes
// back to the base, a negative "error" through the error handler first.
bool acceptAnswerOrGoHome(int status, const rapidjson::Document& answer);

// Replaces the running scene by a new generic scene of the Controller; its
// controller, or null when none could be made.
template <class Controller>
Controller* replaceBySceneOf(ESceneType type) {
    QvScene* layer = nullptr;
    eng::Scene* scene = QvScene::createScene<Controller>(type, layer);
    if (scene == nullptr) {
        return nullptr;
    }
    auto* controller = static_cast<Controller*>(layer->getSceneController());
    eng::Director::get()->replaceScene(scene);
    return controller;
}

}  // namespace QvSceneFlow

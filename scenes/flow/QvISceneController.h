#pragma once

// The behaviour of a generic scene (QvScene): a controller made with the
// kind of scene it drives and whether it wants an update every frame.

#include "engine/base/EngObject.h"

class QvScene;

enum ESceneType : int {
    eSceneType_ReplayLoading = 1,
    eSceneType_Replay = 2,
    eSceneType_VisitLoading = 3,
    eSceneType_Visit = 4,
};

class QvISceneController : public eng::Object {
public:
    QvISceneController(bool wantsUpdate, ESceneType type) : _wantsUpdate(wantsUpdate), _sceneType(type) {}

    // Frame time in seconds; only for a controller that wants updates.
    virtual void update(float dt);
    // The scene has finished entering: the controller starts its work.
    virtual void onInit();
    // The scene is leaving: the controller stops.
    virtual void onUninit();
    virtual bool getUpdate() const { return _wantsUpdate; }
    virtual ESceneType getSceneType() const { return _sceneType; }
    virtual QvScene* getScene() const { return _scene; }
    virtual void setScene(QvScene* scene) { _scene = scene; }

private:
    bool _wantsUpdate;
    ESceneType _sceneType;
    QvScene* _scene = nullptr;  // the owning layer, not retained
};

#pragma once

#include "EngLayer.h"

// Least form of the loading scene: a layer that knows its mode and loads
// nothing. createScene gives a scene holding it, for the director to run.
class QvLoadingScene : public eng::Layer {
public:
    // startUp: true only from the launch; false on every way back to the base.
    static eng::Scene* createScene(bool startUp);

    bool init(bool startUp);
    bool isStartUpMode() const { return _startUp; }

private:
    bool _startUp = false;
};

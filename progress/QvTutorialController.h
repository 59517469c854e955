#pragma once

#include "EngObject.h"

// Owner of the tutorial. Least form: no step runs yet; restart() is only
// counted, for whoever follows a fresh login.
class QvTutorialController : public eng::Object {
public:
    QvTutorialController() = default;
    ~QvTutorialController() override = default;

    bool inTutorial() const { return false; }
    // Stops a running tutorial, keeping the stored step.
    void restart() { ++_restarts; }
    int getRestartCount() const { return _restarts; }

private:
    int _restarts = 0;
};

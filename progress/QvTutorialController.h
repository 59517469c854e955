#pragma once

#include "EngObject.h"

// Owner of the tutorial.
// Least form: no tutorial runs yet, so there is nothing to end; restarts are
// only counted, for whoever follows a fresh login.
class QvTutorialController : public eng::Object {
public:
    QvTutorialController() = default;
    ~QvTutorialController() override = default;

    // Whether the guided tutorial runs; false until it starts.
    bool inTutorial() const { return _inTutorial; }
    // Set when the tutorial starts, cleared when it ends or stops.
    void setInTutorial(bool running) { _inTutorial = running; }
    // Ends a running tutorial (none runs yet).
    void restart() { ++_restarts; }
    int getRestartCount() const { return _restarts; }
    // Starts or resumes the tutorial when the stored step asks for it (none
    // does yet); calls are counted.
    void start() { ++_starts; }
    int getStartCount() const { return _starts; }

private:
    bool _inTutorial = false;
    int _restarts = 0;
    int _starts = 0;
};

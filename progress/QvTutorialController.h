#pragma once

#include "EngObject.h"

// Owner of the tutorial.
// Least form: a tutorial runs only while someone says so, and restarts are
// only counted, for whoever follows a fresh login.
class QvTutorialController : public eng::Object {
public:
    QvTutorialController() = default;
    ~QvTutorialController() override = default;

    bool inTutorial() const { return _running; }
    void setInTutorial(bool running) { _running = running; }
    // Ends a running tutorial.
    void restart() {
        _running = false;
        ++_restarts;
    }
    int getRestartCount() const { return _restarts; }
    // Starts or resumes the tutorial when the stored step asks for it (none
    // does yet); calls are counted.
    void start() { ++_starts; }
    int getStartCount() const { return _starts; }

private:
    bool _running = false;
    int _restarts = 0;
    int _starts = 0;
};

#pragma once

#include "EngObject.h"

// Owner of the tutorial.
// Least form: no tutorial runs yet (unless set by hand), so there is nothing to end; restarts are
// only counted, for whoever follows a fresh login.
class QvTutorialController : public eng::Object {
public:
    QvTutorialController() = default;
    ~QvTutorialController() override = default;

    // Set only by hand in this form (tests of those who ask).
    bool inTutorial() const { return _inTutorial; }
    void setInTutorial(bool running) { _inTutorial = running; }
    // Ends a running tutorial (none runs yet).
    void restart() { ++_restarts; }
    int getRestartCount() const { return _restarts; }
    // Starts or resumes the tutorial when the stored step asks for it (none
    // does yet); calls are counted.
    void start() { ++_starts; }
    int getStartCount() const { return _starts; }

private:
    int _restarts = 0;
    int _starts = 0;
    bool _inTutorial = false;
};

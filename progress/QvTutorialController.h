#pragma once

#include "EngObject.h"

// Owner of the tutorial.
// Least form: no tutorial runs yet, so there is nothing to end.
class QvTutorialController : public eng::Object {
public:
    QvTutorialController() = default;
    ~QvTutorialController() override = default;

    // Ends a running tutorial (none runs yet).
    void restart() {}
};

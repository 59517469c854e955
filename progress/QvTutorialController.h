#pragma once

#include "EngObject.h"

// Owner of the tutorial.
class QvTutorialController : public eng::Object {
public:
    QvTutorialController() = default;
    ~QvTutorialController() override = default;
};

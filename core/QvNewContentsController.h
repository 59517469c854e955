#pragma once

#include "EngObject.h"

// The "new" marks of features the player has not opened yet.
class QvNewContentsController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvNewContentsController)
    bool init() { return true; }
};

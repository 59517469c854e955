#pragma once

#include "EngObject.h"

// Images downloaded by address, kept for reuse.
class QvURLImageCache : public eng::Object {
public:
    ENG_CREATE_FUNC(QvURLImageCache)
    bool init() { return true; }
};

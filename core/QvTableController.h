#pragma once

#include "EngObject.h"

// Keeps the game tables: the cached copy, the version check and the download.
class QvTableController : public eng::Object {
public:
    QvTableController() = default;
    ~QvTableController() override = default;
};

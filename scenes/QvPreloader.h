#pragma once

#include "EngObject.h"

// Loads layout files ahead of use while the loading scene runs, one a frame.
// Least form: the list is empty, so a started load is done at once.
class QvPreloader : public eng::Object {
public:
    ENG_CREATE_FUNC(QvPreloader)
    bool init() { return true; }

    // Starts the load (once per process).
    void load() { _loaded = true; }
    // An earlier load of this process has finished.
    bool isLoaded() const { return _loaded; }
    int getCurrentCount() const { return 0; }
    int getTotalCount() const { return 0; }

private:
    bool _loaded = false;
};

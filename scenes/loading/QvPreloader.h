#pragma once

// Reads the layout files of the building, troop, spell and projectile views
// and of the effects ahead of use while the loading scene runs, one a frame,
// so that the first home scene opens without a stall. One process-wide
// instance (the service registry's); the list is gathered once per process.
// Main thread only.

#include <set>
#include <string>
#include <vector>

#include "engine/base/EngObject.h"

class QvTable;

class QvPreloader : public eng::Object {
public:
    ENG_CREATE_FUNC(QvPreloader)
    ~QvPreloader() override;
    bool init() { return true; }

    // Gathers the list and starts reading one name a frame; nothing when a
    // load of this process has started before.
    void load();
    // The same with a list of names given (each kept at its first place);
    // the seam for tests of the reading.
    void loadList(const std::vector<std::string>& names);
    // Reads the next name; at the last one the lists are freed and the
    // per-frame update cancelled.
    void update(float dt) override;

    // An earlier load of this process has read every name.
    bool isLoaded() const { return _loaded; }
    bool isStarted() const { return _started; }
    int getCurrentCount() const { return _current; }
    int getCurCount() const { return _current; }
    int getTotalCount() const { return _total; }

    // The names a load of these tables gathers, in the order they are read:
    // each at its first place; the global row's four taken as they stand,
    // "" and "None" skipped in the tables, a missing table skipped whole.
    static std::vector<std::string> gatherNames(const QvTable* table);

private:
    void _stop();

    std::set<std::string> _nameSet;
    std::vector<std::string> _names;
    int _current = 0;
    int _total = 0;
    bool _loaded = false;
    bool _started = false;
};

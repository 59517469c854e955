#pragma once

// The builders of the shown base as walking characters: one per builder's
// hut, each sent to a building whose construction, upgrade or removal runs.
// A bought hut adds its worker at the hut's door. The characters belong to
// the character manager; the controller only keeps their ids. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/base/EngObject.h"

class QvBuilding;

class QvWorkerController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvWorkerController)
    QvWorkerController();
    ~QvWorkerController() override;

    bool init();
    // The first idle worker goes to the building when its work runs; with
    // atOnce it appears there instead of walking.
    void _gotoWork(const QvBuilding* building, bool atOnce);

    const std::vector<int16_t>& getWorkerIDs() const { return _workers; }

private:
    void _addWorker(int16_t bid);
    void _onBuildingUpgrade(eng::Object* payload);
    void _onBuyBuildingCompleted(eng::Object* payload);

    std::vector<int16_t> _workers;  // character ids, in the order made
};

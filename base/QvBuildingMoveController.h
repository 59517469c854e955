#pragma once

// Picks, drags and drops the buildings of the player's own base for the base
// touch controller. This form keeps the interface only: it selects and grabs
// nothing and remembers the buildings it was asked to move to free places.

#include <cstdint>
#include <vector>

#include "EngGeometry.h"
#include "EngObject.h"

class QvBuildingMoveController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvBuildingMoveController)

    virtual bool init() { return true; }
    // Sends the moves still pending.
    virtual void uninit() {}

    // The id of the building the touch selects, or -1; unmovable buildings
    // only with the tap flag.
    virtual int16_t selectBuilding(const eng::Point& /*touch*/, bool /*tap*/) { return -1; }
    // True when the touch grabs the building for dragging.
    virtual bool pick(int16_t /*bid*/, const eng::Point& /*touch*/) { return false; }
    // Moves the building's view by the drag offset in screen points; false
    // when the building or its view is gone.
    virtual bool moveBuilding(int16_t /*bid*/, const eng::Point& /*offset*/) { return false; }
    // Ends the drag and settles the building.
    virtual void unpick(int16_t /*bid*/, const eng::Point& /*offset*/) {}
    // True when the building at its dragged place overlaps another, or when
    // it or its view is missing.
    virtual bool checkOverlap(int16_t /*bid*/) { return true; }
    virtual void unselectBuilding(int16_t /*bid*/) {}
    virtual void moveBuildingsToEmptyArea(const std::vector<int16_t>& bids) {
        _moved.insert(_moved.end(), bids.begin(), bids.end());
    }
    const std::vector<int16_t>& getMovedBuildings() const { return _moved; }

private:
    std::vector<int16_t> _moved;
};

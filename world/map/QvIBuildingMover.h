#pragma once

// What the base view's touch layer asks of the base's building mover: select,
// pick, drag and drop a building, and move overlapping ones to free ground.
// base/ installs the maker at start-up; without one the touch layer moves
// nothing.

#include <cstdint>
#include <vector>

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

class QvIBuildingMover : public eng::Object {
public:
    virtual void uninit() = 0;
    // The id of the building selected under the touch, or -1. Buildings that
    // cannot move are selected only with force.
    virtual int16_t selectBuilding(const eng::Point& touch, bool force) = 0;
    virtual bool pick(int16_t bid, const eng::Point& touch) = 0;
    // False when the building or its view is gone.
    virtual bool moveBuilding(int16_t bid, const eng::Point& delta) = 0;
    virtual void unpick(int16_t bid, const eng::Point& delta) = 0;
    virtual bool checkOverlap(int16_t bid) = 0;
    virtual void unselectBuilding(int16_t bid) = 0;
    virtual void moveBuildingsToEmptyArea(const std::vector<int16_t>& bids) = 0;

    // An autoreleased mover, or null.
    using Maker = QvIBuildingMover* (*)();
    static void setMaker(Maker make);
    static QvIBuildingMover* make();
};

#pragma once

// The base-view touch controller of the home scene. Least form: a layer that
// keeps the buildings it was asked to move to free places.

#include <cstdint>
#include <vector>

#include "EngLayer.h"

class QvMainTouchController : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvMainTouchController)

    void moveBuildingsToEmptyArea(const std::vector<int16_t>& bids) {
        _moved.insert(_moved.end(), bids.begin(), bids.end());
    }
    const std::vector<int16_t>& getMovedBuildings() const { return _moved; }

private:
    std::vector<int16_t> _moved;
};

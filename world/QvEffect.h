#pragma once

// One-shot effects of the world read from the effect layouts, and the mark
// an effect leaves on a targeted building. This form keeps what the loaders
// set; playing and finishing come with the effects. Reference counted; main
// thread only.

#include <cstdint>

#include "EngLayer.h"
#include "QvWorldNode.h"

class QvEffect : public eng::Layer, public QvWorldNode {
public:
    ENG_CREATE_FUNC(QvEffect)
};

class QvTargetedEffect : public eng::Layer, public QvWorldNode {
public:
    ENG_CREATE_FUNC(QvTargetedEffect)

    // The building under the mark.
    int16_t getBID() const { return _bid; }
    void setBID(int16_t bid) { _bid = bid; }

private:
    int16_t _bid = -1;
};

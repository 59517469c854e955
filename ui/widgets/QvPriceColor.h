#pragma once

#include "engine/base/EngGeometry.h"

// The colour of a price: white when the player can pay it, red when not.
inline eng::Color3B qvPriceColor(bool canPay) {
    return canPay ? eng::Color3B(255, 255, 255) : eng::Color3B(255, 65, 65);
}

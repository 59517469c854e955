/*
 * Keeps one maker pointer for the whole program; make() returns null until one is set.
 */
#include "world/map/QvIBuildingMover.h"

namespace {

QvIBuildingMover::Maker& maker() {
    static QvIBuildingMover::Maker make = nullptr;
    return make;
}

}  // namespace

void QvIBuildingMover::setMaker(Maker make) { maker() = make; }

QvIBuildingMover* QvIBuildingMover::make() { return maker() != nullptr ? maker()() : nullptr; }

#pragma once

#include "QvIBuildingAI.h"

// Combat AI of a trap. Skeleton: does nothing yet.
class QvDefaultTrapAI : public QvIBuildingAI {
public:
    explicit QvDefaultTrapAI(QvIBuilding* building) : QvIBuildingAI(building) {}
};

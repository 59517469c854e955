#pragma once

#include "QvIBuildingAI.h"

// Combat AI of a defensive building. Skeleton: does nothing yet.
class QvDefaultBDAI : public QvIBuildingAI {
public:
    explicit QvDefaultBDAI(QvIBuilding* building) : QvIBuildingAI(building) {}
};

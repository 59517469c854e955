#pragma once

#include "QvIBuildingAI.h"

// Combat AI of a clan camp. Skeleton: does nothing yet.
class QvGuildCampAI : public QvIBuildingAI {
public:
    explicit QvGuildCampAI(QvIBuilding* building) : QvIBuildingAI(building) {}
};

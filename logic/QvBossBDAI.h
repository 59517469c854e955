#pragma once

#include "QvIBuildingAI.h"

// Combat AI of a boss building. Skeleton: does nothing yet.
class QvBossBDAI : public QvIBuildingAI {
public:
    explicit QvBossBDAI(QvIBuilding* building) : QvIBuildingAI(building) {}
};

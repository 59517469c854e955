#pragma once

#include "QvPosition.h"

// How the logic reports what happens in a combat. Skeleton.
class QvILogicEventHandler {
public:
    virtual ~QvILogicEventHandler() = default;

    virtual void onAlliedArmyDeployed(QvTile /*tile*/) {}
};

#pragma once

class QvAStar;

// The logic's map of the shown base. Skeleton: the tick loop's operations.
class QvMapSystem {
public:
    virtual ~QvMapSystem() = default;

    virtual void updateOnTick(float /*dt*/) {}
    virtual QvAStar* getPathFinder() { return nullptr; }
};

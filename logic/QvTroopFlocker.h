#pragma once

// Spreads units round their target. Skeleton.
class QvTroopFlocker {
public:
    virtual ~QvTroopFlocker() = default;
};

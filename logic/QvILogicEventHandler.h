#pragma once

// How the logic reports what happens in a combat. Skeleton.
class QvILogicEventHandler {
public:
    virtual ~QvILogicEventHandler() = default;
};

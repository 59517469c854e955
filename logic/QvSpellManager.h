#pragma once

// The spells of a battle. Skeleton: the tick loop's operations.
class QvSpellManager {
public:
    virtual ~QvSpellManager() = default;

    virtual void update() {}
    virtual void clear() {}
};

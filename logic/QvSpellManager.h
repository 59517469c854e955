#pragma once

#include "QvLogicTypes.h"
#include "QvPosition.h"

class QvSpell;

// The spells of a battle. Skeleton: the operations the tick loop and the
// combat system call.
class QvSpellManager {
public:
    virtual ~QvSpellManager() = default;

    virtual void update() {}
    virtual void clear() {}
    virtual QvSpell* addSpell(ESpellType::e /*type*/, int /*level*/, QvTile /*tile*/) { return nullptr; }
    virtual bool isEmpty() const { return true; }
};

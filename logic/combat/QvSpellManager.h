#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"

class QvISpell;

// The active spells of a battle, by id. The logic runs update() once per
// tick, in id order; the combat system adds a spell when it carries out a
// spell deploy, and the end-of-combat clean-up clears them. Ids start at 1
// and are never reused, also not across clear().
class QvSpellManager {
public:
    QvSpellManager();
    QvSpellManager(const QvSpellManager&) = delete;
    QvSpellManager& operator=(const QvSpellManager&) = delete;
    virtual ~QvSpellManager();

    // Deletes the spells that ended in an earlier tick, then advances the
    // others.
    virtual void update();
    // Deletes every spell; the id counter stays.
    virtual void clear();
    // The new spell, or null, using no id, for a type that is not a spell and
    // for a spell that could not run: no row for its type and level, or a
    // random-area spell with nothing to draw its strikes from.
    virtual QvISpell* addSpell(ESpellType::e type, int level, QvTile tile);
    virtual bool isEmpty() const { return _spells.empty(); }

    QvISpell* getSpell(int id) const;

private:
    std::map<int32_t, std::unique_ptr<QvISpell>> _spells;
    int32_t _idCounter = 0;
};

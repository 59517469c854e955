/*
 * Runs the active spells from a map that owns them: addSpell() checks a request against the tables
 * and stores the new spell, update() ticks it, and a later update() drops it once its state says
 * ended.
 */
#include "logic/combat/QvSpellManager.h"

#include "logic/combat/QvSpell.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

QvSpellManager::QvSpellManager() = default;

QvSpellManager::~QvSpellManager() { clear(); }

void QvSpellManager::update() {
    for (auto it = _spells.begin(); it != _spells.end();) {
        // A spell that ends inside updateOnTick() stays in the map until the next call, so
        // isEmpty() turns true one tick late: finished in tick 14, gone in tick 15.
        if (it->second->getState() == QvISpell::eState::eEnded) {
            it = _spells.erase(it);
        } else {
            it->second->updateOnTick();
            ++it;
        }
    }
}

void QvSpellManager::clear() { _spells.clear(); }

QvISpell* QvSpellManager::addSpell(ESpellType::e type, int level, QvTile tile) {
    if (type != ESpellType::RANDOM_AREA_DAMAGE && type != ESpellType::DAMAGE && type != ESpellType::BERSERK) {
        return nullptr;
    }
    // Checked before the cast, since a level of 300 would wrap to 44 and might find another
    // level's row.
    if (level < INT8_MIN || level > INT8_MAX) {
        return nullptr;
    }
    const auto tlevel = static_cast<int8_t>(level);
    const QvTable* table = QvVelkLogic::getInstance()->getTable();
    const stSpellTable* row = table ? table->getSpellTable(type, tlevel) : nullptr;
    if (!row) {
        return nullptr;
    }
    QvRandomSpaceDamageSpell::stStrikeArea area;
    // The area only serves as a test here and is not handed to the spell.
    if (type == ESpellType::RANDOM_AREA_DAMAGE && !QvRandomSpaceDamageSpell::getStrikeArea(*row, tile, area)) {
        return nullptr;
    }
    const int32_t id = ++_idCounter;
    std::unique_ptr<QvISpell> spell;
    switch (type) {
        case ESpellType::RANDOM_AREA_DAMAGE:
            spell = std::make_unique<QvRandomSpaceDamageSpell>(id, type, tlevel, tile);
            break;
        case ESpellType::DAMAGE:
            spell = std::make_unique<QvDamageSpell>(id, type, tlevel, tile);
            break;
        default:
            spell = std::make_unique<QvBerserkSpell>(id, type, tlevel, tile);
            break;
    }
    // Taken before the move empties the unique_ptr; the pointer is valid until update() or clear()
    // drops the spell.
    QvISpell* raw = spell.get();
    _spells.emplace(id, std::move(spell));
    return raw;
}

QvISpell* QvSpellManager::getSpell(int id) const {
    auto it = _spells.find(id);
    return it == _spells.end() ? nullptr : it->second.get();
}

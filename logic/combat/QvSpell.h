#pragma once

#include <cstdint>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"

struct stSpellTable;
struct stSpell_ResTable;

// An attacker's spell on a character tile, living on its own for a number of
// ticks: it waits its "delay_tick", works for its "total_tick", hits every
// "hit_tick" while working and ends. The spell manager owns it and runs
// updateOnTick() once per logic tick; the subclasses do the hits.
class QvISpell {
public:
    struct eState {
        enum e { ePutDown = 0, eWaiting = 1, eWorking = 2, eEnded = 3 };
    };

    QvISpell(int32_t id, ESpellType::e type, int8_t level, QvTile tile);
    QvISpell(const QvISpell&) = delete;
    QvISpell& operator=(const QvISpell&) = delete;
    virtual ~QvISpell() = default;

    virtual ESpellType::e getType() const { return _type; }
    virtual int8_t getLevel() const { return _level; }
    virtual int32_t getID() const { return _id; }

    int32_t getState() const { return _state; }
    int32_t getWait() const { return _wait; }
    int32_t getHitCountdown() const { return _hitCountdown; }
    QvTile getTile() const { return _tile; }

    // Rows of the spell's type and level; null without tables or a row.
    const stSpellTable* getSpellTable() const;
    const stSpell_ResTable* getSpellResTable() const;

    // One tick of the spell's life. A spell whose row has gone ends instead
    // of waiting for it.
    void updateOnTick();

protected:
    virtual void _onBegin() {}
    virtual void _onEnd() {}
    virtual void _onHit() {}

private:
    ESpellType::e _type;
    int8_t _level;
    int32_t _id;
    int32_t _state = eState::ePutDown;
    int32_t _wait = 0;
    int32_t _hitCountdown = 0;
    QvTile _tile;
};

// Hits the attacker's own units in range ("rng_max"); negative damage heals
// them. Each unit hit carries the spell's mark until the next hit is due.
class QvDamageSpell : public QvISpell {
public:
    using QvISpell::QvISpell;

protected:
    void _onBegin() override;
    void _onHit() override;
};

// Strikes one random tile within "rng_max" of its own tile per hit, hurting
// buildings and the defender's units within "rad_splash" of it.
class QvRandomSpaceDamageSpell : public QvISpell {
public:
    using QvISpell::QvISpell;

    // The character tiles a strike may fall on, min inclusive, max exclusive.
    struct stStrikeArea {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
    };
    // False when either axis leaves nothing to draw from: an area below one
    // tile, a tile off the map, or no map system.
    static bool getStrikeArea(const stSpellTable& row, QvTile tile, stStrikeArea& area);

protected:
    void _onHit() override;
};

// Gives the attacker's units in range the row's movement-speed
// ("mod_spd_move") and damage ("mod_dmg") modifiers until the next hit is due.
class QvBerserkSpell : public QvISpell {
public:
    using QvISpell::QvISpell;

protected:
    void _onBegin() override;
    void _onHit() override;
};

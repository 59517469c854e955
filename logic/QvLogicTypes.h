#pragma once

#include <cstdint>

// Codes shared across the combat logic. Each has a fixed 8-bit underlying
// type, so any value read from a table or a record is a valid enum value.

// A step to one of the eight neighbours of a tile; 1 is no direction.
// 3, 5, 7 and 9 are the diagonal steps.
struct EDirection {
    enum e : int8_t {
        NONE = 1,
        UP = 2,          // (0, -1)
        UP_RIGHT = 3,    // (+1, -1)
        RIGHT = 4,       // (+1, 0)
        DOWN_RIGHT = 5,  // (+1, +1)
        DOWN = 6,        // (0, +1)
        DOWN_LEFT = 7,   // (-1, +1)
        LEFT = 8,        // (-1, 0)
        UP_LEFT = 9,     // (-1, -1)
    };
};

// A troop's preferred kind of target (the troop table's "priority_type").
struct EBuildingCategory {
    enum e : int8_t {
        ALL_BUT_WALLS = 0,
        RESOURCE = 1,
        DEFENCE = 2,
        WALL = 3,
        TOWN_HALL_AND_WALL = 4,
        ALL = 5,
    };
};

// Which buff list of a character, and what the client shows for it.
struct EBuffID {
    enum e : int8_t {
        NONE = 0,
        DAMAGE_SPELL_MARK = 1,
        TRAP_POISON = 2,
        BERSERK = 3,
    };
};

// What a modifier buff changes.
struct EBuffType {
    enum e : int8_t {
        DOT = 0,
        MOVE_SPEED = 1,
        DAMAGE = 2,
        MARK = 3,
    };
};

// The spell's ttype.
struct ESpellType {
    enum e : int8_t {
        RANDOM_AREA_DAMAGE = 51,
        DAMAGE = 52,
        BERSERK = 53,
    };
};

// The state number a character shows; the client animates from it.
struct ECharacterState {
    enum e : int8_t {
        NONE = 0,
        IDLE = 1,
        MOVING = 2,
        ATTACKING = 3,
        STUNNED = 6,
        FINAL = 7,
        HIDDEN = 8,
    };
};

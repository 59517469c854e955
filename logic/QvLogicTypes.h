#pragma once

#include <cstdint>

// Codes shared across the combat logic and the client. Each has a fixed
// underlying type as wide as the table key it names, so any value read from a
// table or a record is a valid enum value.

// A building's type (the tables' "btype"). Ranges are inclusive.
struct EBuildingType {
    enum e : int16_t {
        TOWN_HALL = 10,
        TOWN_HALL_2 = 11,
        GOLD_MINE = 20,
        GOLD_STORAGE = 30,
        MANA_COLLECTOR = 40,
        MANA_STORAGE = 50,
        BUILDERS_HUT = 60,
        TROOP_CAMP = 70,
        BARRACKS = 80,
        LABORATORY = 90,
        SPELL_FACTORY = 100,
        WALL = 110,
        CANNON = 120,
        ARCHER_TOWER = 130,
        LOB_DEFENCE = 140,  // fires at the tile its target stood on
        AIR_DEFENCE = 150,
        WIZARD_TOWER = 160,
        TESLA = 170,
        CROSSBOW = 180,  // cycles through its barrels
        CLAN_CAMP = 190,
        CLAN_CAMP_2 = 200,
        CLAN_CAMP_3 = 201,
        BOSS = 14000,
        FIRST_TRAP = 14002,
        LAST_TRAP = 15040,
        FIRST_OBSTACLE = 15042,
        LAST_OBSTACLE = 17051,
        FIRST_NON_OBJECTIVE = 18001,
        LAST_NON_OBJECTIVE = 18149,
        FIRST_DECORATION = 18111,  // up to LAST_NON_OBJECTIVE: one limit row, one kind
    };
};

// A character's type (the tables' "ttype"). Troops the player trains are
// FIRST_TROOP to LAST_TROOP; spells share the key and use ESpellType.
struct ECharacterType {
    enum e : int8_t {
        FIRST_TROOP = 1,
        BOMB_CARRIER = 5,  // walks to a wall and blows up with it
        BOMBER = 6,        // a flyer that drops bombs
        HEALER = 8,
        FLYER = 9,  // a flyer that spreads round its target
        LAST_TROOP = 10,
        WORKER = 101,
        CITIZEN = 102,
    };
};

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
        FIRST = RANDOM_AREA_DAMAGE,
        LAST = BERSERK,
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

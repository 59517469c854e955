/*
 * Builds the painted base and puts it into the logic singleton for target searches. The picture,
 * legend and tables fit together: each painted letter has a legend entry, and each type and level
 * there has a table row. Construction installs the character manager and prepares the map before
 * the logic's init; destruction runs uninit first, then takes the manager out, then frees units
 * and base.
 */
#include "logic/testing/QvSampleBase.h"

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvVelkLogic.h"

std::vector<std::string> QvSampleBase::picture() {
    return {
        "....................",  //
        ".GGG..........KKK...",  //
        ".GGG..........KKK...",  //
        ".GGG..........KKK...",  //
        "....................",  //
        ".......wwwwww.......",  //
        ".......wTTTTw.......",  //
        ".......wTTTTw.......",  //
        ".....l.wTTTTw.......",  //
        ".......wTTTTw.......",  //
        ".......wwwwww.......",  //
        "....................",  //
        ".DDD....MMM.....SSS.",  //
        ".DDD....MMM.....SSS.",  //
        ".DDD....MMM.....SSS.",  //
        "....................",  //
    };
}

std::vector<QvAsciiBase::stLegend> QvSampleBase::legend() {
    // 'w' and 'l' are both level 1 walls; the second letter lets a test fetch the lone wall by
    // name.
    return {{'G', EBuildingType::GOLD_MINE, 1},    {'K', EBuildingType::TROOP_CAMP, 1},  {'w', EBuildingType::WALL, 1},
            {'l', EBuildingType::WALL, 1},         {'T', EBuildingType::TOWN_HALL, 1},   {'D', kDefence, 1},
            {'M', EBuildingType::MANA_STORAGE, 1}, {'S', EBuildingType::GOLD_STORAGE, 1}};
}

QvTestTables QvSampleBase::tables() {
    QvTestTables t;
    t.global().path_rad_search = 5;
    t.global().path_rad_search_rate = 2.0f;
    t.global().path_cost_wall = 20;

    auto building = [&t](int16_t type, int8_t sizeT, int8_t sizeB) -> stBuildingTable& {
        stBuildingTable& row = t.building(type, 1, sizeT);
        // sizeT is the footprint and sizeB the body, in building tiles of two character tiles
        // each. The town hall's 4 and 3 give an 8 x 8 footprint with a 6 x 6 body, so one free
        // character tile on each side.
        row.size_b_x = row.size_b_y = sizeB;
        row.attackable = 1;
        return row;
    };
    stBuildingTable& townHall = building(EBuildingType::TOWN_HALL, 4, 3);
    townHall.store_gold = 1000;
    townHall.store_mana = 1000;
    townHall.hp = 1500;
    building(EBuildingType::GOLD_MINE, 3, 2).store_gold = 500;
    building(EBuildingType::GOLD_STORAGE, 3, 2).store_gold = 5000;
    building(EBuildingType::MANA_STORAGE, 3, 2).store_mana = 5000;
    building(EBuildingType::TROOP_CAMP, 3, 1).store_troop = 20;
    stBuildingTable& defence = building(kDefence, 3, 2);
    defence.dmg_grd = 10;
    defence.rng_max = 9.0f;
    building(EBuildingType::WALL, 1, 1).hp = 300;

    auto troop = [&t](int8_t type, float range, int8_t flying) {
        stTroopTable& row = t.troop(type, 1);
        row.rng_max = range;
        row.isflying = flying;
        row.move_dist = 1.0f;
    };
    troop(kMelee, 1.0f, 0);
    troop(kArcher, 4.0f, 0);
    troop(kFlyer, 1.0f, 1);
    troop(ECharacterType::BOMB_CARRIER, 1.0f, 0);
    return t;
}

QvSampleBase::QvSampleBase() : QvSampleBase(tables()) {}

QvSampleBase::QvSampleBase(const QvTestTables& t)
    : _base(std::make_unique<QvAsciiBase>(picture(), legend(), t)),
      _characters(std::make_unique<QvCharacterManager>()) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // The logic gets a raw pointer while ownership stays here, so the destructor has to take it
    // out again.
    logic->setCharacterManager(_characters.get());
    _base->map().prepareForBattle();
    logic->init();
}

QvSampleBase::~QvSampleBase() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    if (logic) {
        logic->uninit();
        // Another manager may have been installed since; only our own is removed.
        if (logic->getCharacterManager() == _characters.get()) {
            logic->setCharacterManager(nullptr);
        }
    }
    // Units leave the walkable map before it goes.
    _characters.reset();
    _base.reset();
}

QvCharacter* QvSampleBase::addTroop(int8_t ttype, int x, int y) {
    // The casts narrow to int8_t, which holds the base's character tiles (0..39 by 0..31).
    return _characters->addCharacter(ttype, 1, static_cast<int8_t>(x), static_cast<int8_t>(y),
                                     QvCharacterManager::DEPLOY_ATTACKER);
}

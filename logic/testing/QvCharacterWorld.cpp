/*
 * Builds a small working logic out of rows made by the test and takes it down again. Rows gather
 * in maps until load writes them as one JSON array, reads that into the table, sizes the map and
 * installs table, map and manager in the singleton. Buildings, painting and carving come after
 * load, since they need the filled table and the map's grid. The singleton gets plain pointers to
 * what this object owns.
 */
#include "logic/testing/QvCharacterWorld.h"

#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvAsciiMap.h"
#include "logic/testing/QvTableDocumentWriter.h"

using QvTableDocumentWriter::rowFor;
using QvTableDocumentWriter::writeTable;

void qvDriveLogic(float dt) { QvVelkLogic::getInstance()->update(dt); }

QvCharacterWorld::QvCharacterWorld() {
    // Drops whatever an earlier test left in the singleton before the new map and manager are
    // made.
    QvVelkLogic::purgeInstance();
    _map = std::make_unique<QvMapSystem>();
    _manager = std::make_unique<QvCharacterManager>();
}

QvCharacterWorld::~QvCharacterWorld() {
    // Reset by hand because members are otherwise destroyed only after this body, when the logic
    // is already purged. The buildings are left to that later stage, so the map is gone before the
    // buildings it was given.
    _manager.reset();
    _map.reset();
    QvVelkLogic::purgeInstance();
}

stTroopTable& QvCharacterWorld::troop(int8_t ttype, int8_t tlevel, float moveDist) {
    // The initialiser serves new rows only: a later call with another moveDist returns the row as
    // it stands. Edits through the reference count until load, which writes the rows out as text.
    return rowFor(_troops, ttype, tlevel, [&](stTroopTable& row) {
        row.ttype = ttype;
        row.tlevel = tlevel;
        row.hp = 100;
        row.move_dist = moveDist;
    });
}

stBuildingTable& QvCharacterWorld::buildingRow(int16_t btype, int8_t blevel, int8_t size) {
    return rowFor(_buildingRows, btype, blevel, [&](stBuildingTable& row) {
        row.btype = btype;
        row.blevel = blevel;
        row.size_t_x = row.size_t_y = size;
        row.size_b_x = row.size_b_y = size;
        row.hp = 100;
    });
}

stSpellTable& QvCharacterWorld::spell(int8_t ttype, int8_t tlevel) {
    return rowFor(_spells, ttype, tlevel, [&](stSpellTable& row) {
        row.ttype = ttype;
        row.tlevel = tlevel;
    });
}

stBuilding_ResTable& QvCharacterWorld::buildingResRow(int16_t btype, int8_t blevel) {
    return rowFor(_buildingResRows, btype, blevel, [&](stBuilding_ResTable& row) {
        row.btype = btype;
        row.blevel = blevel;
    });
}

bool QvCharacterWorld::load(int8_t tileSizeX, int8_t tileSizeY) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    writeTable(w, "troop", _troops);
    writeTable(w, "building", _buildingRows);
    writeTable(w, "spell", _spells);
    writeTable(w, "building_res", _buildingResRows);
    w.EndArray();
    // A refused document or map size returns before the singleton is touched.
    if (!_table.loadFromJSONText(buffer.GetString(), buffer.GetSize())) {
        return false;
    }
    if (!_map->init(&_table, tileSizeX, tileSizeY)) {
        return false;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->setTable(&_table);
    logic->setMapSystem(_map.get());
    logic->setCharacterManager(_manager.get());
    logic->init();
    return true;
}

QvIBuilding* QvCharacterWorld::addBuilding(int16_t bid, int16_t btype, int8_t blevel, QvTile buildingTile) {
    auto building = std::make_unique<QvIBuilding>();
    building->setBID(bid);
    building->setType(btype);
    building->setLevel(blevel);
    building->setQvTilePos(buildingTile);
    // A type and level without a row is not an error here; the building just keeps the hit points
    // it was constructed with.
    if (const stBuildingTable* row = _table.getBuilding(btype, static_cast<uint8_t>(blevel))) {
        building->setHP(row->hp);
    }
    // Taken before the move, which leaves the unique_ptr empty. This world stays the owner; the
    // map and the caller get the plain pointer.
    QvIBuilding* raw = building.get();
    _buildings.push_back(std::move(building));
    _map->addBuilding(raw);
    _map->updateMapInfo();
    return raw;
}

void QvCharacterWorld::paint(QvTile tile, int8_t cost, int16_t bid) {
    QvAsciiMap::paint(*_map->getWalkableMap(), tile, cost, bid);
}

void QvCharacterWorld::carve(const std::vector<QvTile>& open) {
    QvWalkableMap& walkable = *_map->getWalkableMap();
    // Runs over the grid's own size in character tiles, not the building tiles given to load.
    // Painting also sets each tile's bid to -1, so carving wipes the marks of buildings as well as
    // costs.
    for (int y = 0; y < walkable.getHeight(); ++y) {
        for (int x = 0; x < walkable.getWidth(); ++x) {
            QvAsciiMap::paint(walkable, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)),
                              QvWalkableMap::kBlocked);
        }
    }
    for (QvTile t : open) {
        QvAsciiMap::paint(walkable, t, 0);
    }
}

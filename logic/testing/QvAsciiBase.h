#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/testing/QvTableDocumentWriter.h"

// Test support: game tables assembled from row records and loaded through
// the table document, so the rows reach the logic the way real ones do.
class QvTestTables {
public:
    // The row of a building type and level, created on first use with a
    // footprint and a body of sizeT x sizeT tiles and 100 hit points.
    stBuildingTable& building(int16_t type, int8_t level, int8_t sizeT = 1);
    // Global row 0.
    stGlobalTable& global();
    // The row of a troop type and level, created on first use with 100 hit
    // points and one unit of housing space.
    stTroopTable& troop(int8_t type, int8_t level);

    std::string document() const;
    bool loadInto(QvTable& table) const;

private:
    QvTableDocumentWriter::RowMap<stBuildingTable> _buildings;
    std::unique_ptr<stGlobalTable> _global;
    QvTableDocumentWriter::RowMap<stTroopTable> _troops;
};

// A building as the player state would hand it to the map system.
class QvTestBuilding : public QvIBuilding {};

// Test support: a base painted on the building grid, one character per
// building tile, rows top (y = 0) to bottom, registered with a fresh map
// system that is installed in the logic together with the tables:
//   '.'     empty
//   other   a building, as the legend says. Walls (type 110) are one building
//           per tile; any other letter is one building whose footprint is the
//           letter's bounding box (it must match the row's "size_t").
// Bids follow reading order of each building's first tile, from 1. Every
// building starts at its row's hit points.
class QvAsciiBase {
public:
    struct stLegend {
        char letter;
        int16_t type;
        int8_t level;
    };

    QvAsciiBase(const std::vector<std::string>& rows, const std::vector<stLegend>& legend, const QvTestTables& tables);
    ~QvAsciiBase();  // takes map system and tables out of the logic
    QvAsciiBase(const QvAsciiBase&) = delete;
    QvAsciiBase& operator=(const QvAsciiBase&) = delete;

    QvMapSystem& map() { return _map; }
    QvTable& table() { return _table; }
    // The building drawn with this letter (the first one for walls), or null.
    QvTestBuilding* building(char letter) const;
    // The building whose footprint holds this building tile, or null.
    QvTestBuilding* buildingAt(int x, int y) const;
    const std::vector<std::unique_ptr<QvTestBuilding>>& buildings() const { return _buildings; }

    // The walkable map drawn one character per character tile: '.' free, '#'
    // blocked, '1'..'9' a cost, '+' a cost of 10 or more; the route's tiles
    // as '*', its first tile 'S' and its last 'E'.
    std::string drawWalkable(const stPath* path = nullptr) const;

private:
    QvTable _table;
    QvMapSystem _map;
    std::vector<std::unique_ptr<QvTestBuilding>> _buildings;
    std::map<char, QvTestBuilding*> _byLetter;
};

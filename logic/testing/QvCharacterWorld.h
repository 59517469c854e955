#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/testing/QvTableDocumentWriter.h"
#include "logic/units/QvCharacterManager.h"

// Test support: a fresh logic with tables, a map system of the given size in
// building tiles and a character manager, installed in the logic for the
// fixture's lifetime. Rows are collected first and loaded by load(); the
// destructor deletes the units before the map and purges the logic.
class QvCharacterWorld {
public:
    QvCharacterWorld();
    ~QvCharacterWorld();
    QvCharacterWorld(const QvCharacterWorld&) = delete;
    QvCharacterWorld& operator=(const QvCharacterWorld&) = delete;

    // A troop row (hp 100 unless changed) created on first use.
    stTroopTable& troop(int8_t ttype, int8_t tlevel, float moveDist = 1.0f);
    // A building row with a footprint and body of size x size building tiles.
    stBuildingTable& buildingRow(int16_t btype, int8_t blevel, int8_t size = 1);
    // A spell row, all zero but its key, created on first use.
    stSpellTable& spell(int8_t ttype, int8_t tlevel);
    // A building resource row created on first use.
    stBuilding_ResTable& buildingResRow(int16_t btype, int8_t blevel);
    // Loads the rows and sets the map up; false when the document is refused.
    bool load(int8_t tileSizeX = 20, int8_t tileSizeY = 20);

    // A building registered with the map system (the map info is updated).
    QvIBuilding* addBuilding(int16_t bid, int16_t btype, int8_t blevel, QvTile buildingTile);
    // Paints one character tile of the walkable map directly.
    void paint(QvTile tile, int8_t cost, int16_t bid = -1);
    // Blocks every character tile except the given ones.
    void carve(const std::vector<QvTile>& open);

    QvTable& table() { return _table; }
    QvMapSystem& map() { return *_map; }
    QvCharacterManager& manager() { return *_manager; }

    // Drives the logic with these frame times, in order, repeated until the
    // callback returns false or maxFrames frames have run.
    template <typename F>
    void run(const std::vector<float>& frames, int maxFrames, F keepGoing);

private:
    QvTableDocumentWriter::RowMap<stTroopTable> _troops;
    QvTableDocumentWriter::RowMap<stBuildingTable> _buildingRows;
    QvTableDocumentWriter::RowMap<stSpellTable> _spells;
    QvTableDocumentWriter::RowMap<stBuilding_ResTable> _buildingResRows;
    QvTable _table;
    std::unique_ptr<QvMapSystem> _map;
    std::unique_ptr<QvCharacterManager> _manager;
    std::vector<std::unique_ptr<QvIBuilding>> _buildings;
};

void qvDriveLogic(float dt);

template <typename F>
void QvCharacterWorld::run(const std::vector<float>& frames, int maxFrames, F keepGoing) {
    for (int i = 0; i < maxFrames && keepGoing(); ++i) {
        qvDriveLogic(frames[static_cast<size_t>(i) % frames.size()]);
    }
}

/*
 * Builds a base for tests from a picture made of letters and can draw the resulting walkable map
 * back as text. QvTestTables gathers table rows and writes them as a JSON document, so they reach
 * QvTable through its normal loader. The QvAsciiBase constructor loads those tables first, then
 * turns letters into buildings, and finally hands the buildings to the map. Table and map are also
 * set on the shared QvVelkLogic instance, so the most recently constructed base is the one in
 * effect there.
 */
#include "logic/testing/QvAsciiBase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "logic/QvLogicTypes.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvTableDocumentWriter.h"

// One size fills both axes of both footprints, so the row starts out square. The returned
// reference lets a test change fields, but only changes made before the document is written take
// effect.
stBuildingTable& QvTestTables::building(int16_t type, int8_t level, int8_t sizeT) {
    return QvTableDocumentWriter::rowFor(_buildings, type, level, [&](stBuildingTable& row) {
        row.btype = type;
        row.blevel = level;
        row.size_t_x = row.size_t_y = sizeT;
        row.size_b_x = row.size_b_y = sizeT;
        row.hp = 100;
    });
}

// The row comes into being on the first call, and document() leaves out the "global" table until
// then.
stGlobalTable& QvTestTables::global() {
    if (!_global) {
        _global = std::make_unique<stGlobalTable>();
    }
    return *_global;
}

stTroopTable& QvTestTables::troop(int8_t type, int8_t level) {
    return QvTableDocumentWriter::rowFor(_troops, type, level, [&](stTroopTable& row) {
        row.ttype = type;
        row.tlevel = level;
        row.hp = 100;
        row.space_housing = 1;
    });
}

// "building" is written even when it has no rows, while "global" and "troop" appear only if a test
// asked for them.
std::string QvTestTables::document() const {
    using namespace QvTableDocumentWriter;
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartArray();
    beginTable(w, "building");
    for (const auto& entry : _buildings) {
        writeRow(w, entry.second);
    }
    endTable(w);
    if (_global) {
        beginTable(w, "global");
        writeRow(w, *_global);
        endTable(w);
    }
    if (!_troops.empty()) {
        beginTable(w, "troop");
        for (const auto& entry : _troops) {
            writeRow(w, entry.second);
        }
        endTable(w);
    }
    w.EndArray();
    return buffer.GetString();
}

bool QvTestTables::loadInto(QvTable& table) const { return table.loadFromJSONText(document()); }

// Width and height are narrowed to int8_t, so a picture can be at most 127 tiles each way.
// Mismatches are reported as test failures without stopping construction.
QvAsciiBase::QvAsciiBase(const std::vector<std::string>& rows, const std::vector<stLegend>& legend,
                         const QvTestTables& tables) {
    EXPECT_TRUE(tables.loadInto(_table));
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    for (const std::string& row : rows) {
        EXPECT_EQ(static_cast<size_t>(width), row.size()) << "ragged picture row \"" << row << '"';
    }
    EXPECT_TRUE(_map.init(&_table, static_cast<int8_t>(width), static_cast<int8_t>(height)));
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->setTable(&_table);
    logic->setMapSystem(&_map);

    struct stBox {
        int16_t bid;
        int minX, minY, maxX, maxY;
    };
    std::map<char, stBox> boxes;  // non-wall letters
    std::vector<std::pair<char, QvTile>> walls;
    std::vector<std::pair<int16_t, char>> order;  // bid -> letter, in bid order
    int16_t nextBid = 1;
    for (int y = 0; y < height; ++y) {
        // The second bound keeps a short row from being read past its end; a row longer than the
        // first is cut at the width.
        for (int x = 0; x < width && x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            if (c == '.') {
                continue;
            }
            auto def = std::find_if(legend.begin(), legend.end(), [c](const stLegend& l) { return l.letter == c; });
            if (def == legend.end()) {
                ADD_FAILURE() << "letter '" << c << "' is not in the legend";
                continue;
            }
            auto building = std::make_unique<QvTestBuilding>();
            // Each wall tile is a building of its own, while any other letter is one building
            // however many tiles it covers. Ids follow reading order: for the rows "AW" and "AW",
            // A gets 1 and the walls get 2 and 3.
            if (def->type == EBuildingType::WALL) {
                building->setBID(nextBid++);
                building->setType(def->type);
                building->setLevel(def->level);
                building->setQvTilePos(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
                // A wall letter refers to its first tile in reading order.
                if (!_byLetter.count(c)) {
                    _byLetter[c] = building.get();
                }
                _buildings.push_back(std::move(building));
                continue;
            }
            auto box = boxes.find(c);
            if (box == boxes.end()) {
                building->setBID(nextBid++);
                building->setType(def->type);
                building->setLevel(def->level);
                boxes[c] = stBox{building->getBID(), x, y, x, y};
                _byLetter[c] = building.get();
                _buildings.push_back(std::move(building));
            } else {
                // minY needs no update, because rows are read from the top and the first tile seen
                // already has the smallest y.
                box->second.minX = std::min(box->second.minX, x);
                box->second.maxX = std::max(box->second.maxX, x);
                box->second.maxY = std::max(box->second.maxY, y);
            }
        }
    }
    for (const auto& entry : boxes) {
        QvTestBuilding* b = _byLetter[entry.first];
        const stBox& box = entry.second;
        // A building's position is the tile with the highest x and y. A letter drawn over x 2 to 4
        // and y 1 to 3 is placed at 4,3 and must have a table size of 3 by 3. This has to wait
        // until the whole picture is read and the box is final.
        b->setQvTilePos(QvTile(static_cast<int8_t>(box.maxX), static_cast<int8_t>(box.maxY)));
        if (const stBuildingTable* row = _table.getBuilding(b->getType(), static_cast<uint8_t>(b->getLevel()))) {
            EXPECT_EQ(row->size_t_x, box.maxX - box.minX + 1) << "width of '" << entry.first << "'";
            EXPECT_EQ(row->size_t_y, box.maxY - box.minY + 1) << "depth of '" << entry.first << "'";
        }
    }
    // Position and hp are set before the map receives each building, and the map is updated once
    // after the last one. The map gets plain pointers; ownership stays in _buildings.
    for (const auto& b : _buildings) {
        if (const stBuildingTable* row = _table.getBuilding(b->getType(), static_cast<uint8_t>(b->getLevel()))) {
            b->setHP(row->hp);
        }
        _map.addBuilding(b.get());
    }
    _map.updateMapInfo();
}

// Peeking avoids relying on an instance that may not exist. The pointers are reset only if they
// are still this object's, so a base constructed later keeps its own. The map is cleared while the
// buildings are alive, as members are destroyed after this body.
QvAsciiBase::~QvAsciiBase() {
    if (QvVelkLogic* logic = QvVelkLogic::peekInstance()) {
        if (logic->getMapSystem() == &_map) {
            logic->setMapSystem(nullptr);
        }
        if (logic->getTable() == &_table) {
            logic->setTable(nullptr);
        }
    }
    _map.clear();
}

QvTestBuilding* QvAsciiBase::building(char letter) const {
    auto it = _byLetter.find(letter);
    return it == _byLetter.end() ? nullptr : it->second;
}

// The footprint reaches from the position towards lower x and y: at 4,3 with size 3, x from 2 to 4
// matches because x must exceed 1. A building without a table row counts as one tile.
QvTestBuilding* QvAsciiBase::buildingAt(int x, int y) const {
    for (const auto& b : _buildings) {
        const stBuildingTable* row = _table.getBuilding(b->getType(), static_cast<uint8_t>(b->getLevel()));
        const int sx = row ? row->size_t_x : 1;
        const int sy = row ? row->size_t_y : 1;
        const QvTile t = b->getQvTilePos();
        if (x <= t.x && y <= t.y && x > t.x - sx && y > t.y - sy) {
            return b.get();
        }
    }
    return nullptr;
}

std::string QvAsciiBase::drawWalkable(const stPath* path) const {
    const QvWalkableMap* walkable = _map.getWalkableMap();
    std::vector<std::string> rows(static_cast<size_t>(walkable->getHeight()),
                                  std::string(static_cast<size_t>(walkable->getWidth()), '.'));
    for (int y = 0; y < walkable->getHeight(); ++y) {
        for (int x = 0; x < walkable->getWidth(); ++x) {
            const int cost =
                walkable->getCost(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), EWallCost::STORED);
            char& c = rows[y][x];
            // Blocked is tested before the digit range so that it always shows as '#'. Costs 1 to
            // 9 show as their digit and larger ones as '+'.
            c = cost == 0 ? '.' : cost == QvWalkableMap::kBlocked ? '#' : cost < 10 ? char('0' + cost) : '+';
        }
    }
    if (path) {
        for (size_t i = 0; i < path->tiles.size(); ++i) {
            const QvTile t = path->tiles[i];
            if (walkable->isInside(t)) {
                // The start is tested first, so a path of one tile shows 'S'. Tiles outside the
                // map are skipped, as they would index outside the rows.
                rows[t.y][t.x] = i == 0 ? 'S' : i + 1 == path->tiles.size() ? 'E' : '*';
            }
        }
    }
    std::string out;
    for (const std::string& row : rows) {
        out += row;
        out += '\n';
    }
    return out;
}

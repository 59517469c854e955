#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvWalkableMap.h"

// Test support: a walkable map painted from a picture, one character per
// character tile, rows top (y = 0) to bottom:
//   '.'        free
//   '#'        blocked (cost 127)
//   '1'..'9'   a tile of that stored cost
//   'S', 'G'   free tiles marking a start and a goal
// Rows may be given as separate strings; all must have the same length.
class QvAsciiMap {
public:
    explicit QvAsciiMap(const std::vector<std::string>& rows);

    QvWalkableMap& map() { return *_map; }
    const QvWalkableMap& map() const { return *_map; }
    QvTile start() const { return _start; }
    QvTile goal() const { return _goal; }

    // The picture with the route's tiles drawn as '*' (start and goal keep
    // their letters), one row per line: readable in a failure message.
    std::string draw(const stPath& path) const;

    // Paints one tile of any walkable map directly, bypassing buildings.
    static void paint(QvWalkableMap& map, QvTile t, int8_t cost, int16_t bid = -1);

private:
    std::vector<std::string> _rows;
    std::unique_ptr<QvWalkableMap> _map;
    QvTile _start{-1, -1};
    QvTile _goal{-1, -1};
};

// Checks what every route promises: it starts on the start tile, each step
// goes to one of the eight neighbours inside the map, no step enters a tile
// of cost 127, and the recorded cost is the sum of the step costs. Returns an
// empty string, or what is wrong.
std::string qvCheckRoute(const QvWalkableMap& map, const stPath& path, QvTile start, EWallCost::e wallCost,
                         bool ignoreTerrain);

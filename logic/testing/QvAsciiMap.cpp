/*
 * Turns a text picture into a walkable map and checks finished routes against such a map. The
 * constructor keeps the picture and paints the costs it spells out; drawing lays a route over a
 * copy of that picture, so tiles painted on the map later do not show. The route check works on
 * any walkable map and reports the first broken rule it meets.
 */
#include "logic/testing/QvAsciiMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

QvAsciiMap::QvAsciiMap(const std::vector<std::string>& rows) : _rows(rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    for (const std::string& row : rows) {
        EXPECT_EQ(static_cast<size_t>(width), row.size()) << "ragged picture row \"" << row << '"';
    }
    // Sizes and coordinates are narrowed to int8_t, so neither side of a picture may exceed 127
    // characters.
    _map = std::make_unique<QvWalkableMap>(static_cast<int8_t>(width), static_cast<int8_t>(height));
    for (int y = 0; y < height; ++y) {
        // The second bound keeps a short row from being read past its end: EXPECT_EQ records a
        // ragged picture but lets the constructor go on.
        for (int x = 0; x < width && x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            const QvTile t(static_cast<int8_t>(x), static_cast<int8_t>(y));
            if (c == '#') {
                paint(*_map, t, QvWalkableMap::kBlocked);
            } else if (c >= '1' && c <= '9') {
                paint(*_map, t, static_cast<int8_t>(c - '0'));
            } else if (c == 'S') {
                // With several 'S' or 'G' the last in reading order counts; with none the tile
                // stays (-1, -1).
                _start = t;
            } else if (c == 'G') {
                _goal = t;
            }
        }
    }
}

void QvAsciiMap::paint(QvWalkableMap& map, QvTile t, int8_t cost, int16_t bid) {
    map._setCost(t.x, t.y, cost);
    map._setBID(t.x, t.y, bid);
}

std::string QvAsciiMap::draw(const stPath& path) const {
    std::vector<std::string> rows = _rows;
    for (const QvTile& t : path.tiles) {
        if (t.y >= 0 && t.y < static_cast<int>(rows.size()) && t.x >= 0 && t.x < static_cast<int>(rows[t.y].size())) {
            char& c = rows[t.y][t.x];
            if (c != 'S' && c != 'G') {
                c = '*';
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

std::string qvCheckRoute(const QvWalkableMap& map, const stPath& path, QvTile start, EWallCost::e wallCost,
                         bool ignoreTerrain) {
    if (path.tiles.empty()) {
        return "empty route";
    }
    if (path.tiles.front() != start) {
        return "route does not begin on the start tile";
    }
    float cost = 0.0f;
    for (size_t i = 1; i < path.tiles.size(); ++i) {
        const QvTile a = path.tiles[i - 1];
        const QvTile b = path.tiles[i];
        const int dx = std::abs(a.x - b.x);
        const int dy = std::abs(a.y - b.y);
        const std::string where = " at step " + std::to_string(i);
        if (dx > 1 || dy > 1 || (dx == 0 && dy == 0)) {
            return "not a neighbour" + where;
        }
        // Must come before the cost lookup below, which is then only asked about tiles on the map.
        if (!map.isInside(b)) {
            return "leaves the map" + where;
        }
        const int8_t tileCost = ignoreTerrain ? int8_t{0} : map.getCost(b, wallCost);
        if (tileCost == QvWalkableMap::kBlocked) {
            return "enters a blocked tile" + where;
        }
        // The start tile's own cost is never counted. A diagonal step into a tile of cost 3, after
        // 2.0 so far, gives 1.414 + 2 + 3 = 6.414.
        cost = (dx == 1 && dy == 1 ? 1.414f : 1.0f) + cost + static_cast<float>(tileCost);
    }
    if (path.tiles.back() != path.endTile) {
        return "end tile is not the last tile";
    }
    // The tolerance absorbs float rounding, which depends on the order of the additions.
    if (std::fabs(cost - path.cost) > 1e-3f) {
        return "cost " + std::to_string(path.cost) + " but steps sum to " + std::to_string(cost);
    }
    return "";
}

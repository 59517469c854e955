#pragma once

// Which building view covers which building tile of the shown base: one
// signed 16-bit building id per tile, row by row (x + y * W), -1 for free.
// The world view owns one grid sized like the tile map, fills it when a world
// is built and keeps it current through purchases, moves and removals; the
// building views and the render utilities ask it where a footprint may stand
// and which building is nearest to a tile. Independent of the logic's map.
//
// Tiles and sizes are engine points and sizes with whole-number values. A
// footprint anchored at (x, y) with size (w, h) covers x-w+1..x by y-h+1..y.
// The placeable area leaves out a band of two tiles along every edge. Main
// thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/EngGeometry.h"

class QvBuildingRenderInfo {
public:
    static constexpr int16_t kFree = -1;
    static constexpr int kEdgeBand = 2;
    // The character grid is twice as fine and its coordinates are 8-bit.
    static constexpr int kMaxSide = 63;

    QvBuildingRenderInfo() = default;
    QvBuildingRenderInfo(const QvBuildingRenderInfo&) = delete;
    QvBuildingRenderInfo& operator=(const QvBuildingRenderInfo&) = delete;

    // Sizes the grid and frees every cell. False, leaving no cells and a zero
    // size, unless both sides are whole numbers from 1 to kMaxSide.
    bool init(const eng::Size& size);
    // Frees every cell.
    void clear();
    const eng::Size& getSize() const { return _size; }

    // Writes the id into every cell of the footprint that lies in the grid.
    void setBuildingAt(int16_t bid, const eng::Point& tile, const eng::Size& size);
    // Frees every cell of the footprint that lies in the grid, edge band
    // included, so what setBuildingAt wrote is always undone.
    void unsetBuildingAt(const eng::Point& tile, const eng::Size& size);

    // The id in the cell; kFree for a free cell and outside the grid.
    int16_t getBuildingAt(int x, int y) const;
    int16_t getBuildingAt(const eng::Point& tile) const;
    // 2 <= x < W - 2 and 2 <= y < H - 2.
    bool isInsideOfMap(const eng::Point& tile) const;

    // True when the footprint cannot stand at the tile: a cell outside the
    // placeable area, or one held by a building other than bid. bid -1 asks
    // for free ground; a building's own id lets it overlap its old cells. A
    // footprint of width 0 never overlaps.
    bool checkOverlap(int16_t bid, const eng::Point& tile, const eng::Size& size) const;

    // The building in the cell, else the first met on rings 1..rings around
    // it, each walked clockwise from its corner of smallest x and y; -1 when
    // none.
    int16_t getNearestBuilding(const eng::Point& tile, int rings) const;
    // The nearest anchor tile where the footprint fits on free ground, ring
    // by ring around the start tile. When nothing fits, the start tile, with
    // *found false.
    eng::Point getNearestFreeArea(const eng::Point& start, const eng::Size& size, bool* found = nullptr) const;

    // Which sides of ring i around (x, y) still lie in a width x height grid;
    // once out, a side stays out. Advance it ring by ring from 1.
    struct stRing {
        bool right = true, left = true, down = true, up = true;
        int xs = 0, xe = 0, ys = 0, ye = 0;  // the ring's rows span xs..xe-1, its columns ys..ye-1

        // False when all four sides are out.
        bool advance(int x, int y, int i, int width, int height);
        // The ring's cells in the grid, clockwise from its corner of smallest
        // x and y; a side that is out is left out.
        std::vector<std::pair<int, int>> cells(int x, int y, int i) const;
    };

private:
    bool _isInsideGrid(int x, int y) const;
    bool _isPlaceable(int x, int y) const;
    bool _fitsOnFreeGround(int x, int y, const eng::Size& size) const;

    std::vector<int16_t> _cells;  // x + y * W
    eng::Size _size;
};

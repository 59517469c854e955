/*
 * Keeps the building ids in one flat array and answers placement and nearest-building questions by
 * scanning it. Points and sizes go through whole to become integers, and cell access is bounded by
 * _isInsideGrid, so a footprint may hang over the border. Both searches start at a tile and let
 * stRing widen one step at a time, until something is found or no side is left in the grid. Before
 * init has succeeded there are no cells: lookups then report free, and a footprint of at least one
 * cell fits nowhere.
 */
#include "world/render/QvBuildingRenderInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// The comparisons are written so that a NaN side fails them too; 10.5 is refused because its floor
// is 10.
bool isWholeSide(float side) {
    return side >= 1.0f && side <= static_cast<float>(QvBuildingRenderInfo::kMaxSide) && std::floor(side) == side;
}

// Cuts the fraction toward zero, so -0.5 becomes tile 0 and not -1. The clamp comes before the
// cast because converting a float beyond the range of int is undefined, and it leaves room for the
// sums made with tiles and ring numbers.
int whole(float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); }

}  // namespace

// Drops the old cells before it looks at the new size, so a refused call leaves an empty grid and
// not the previous base.
bool QvBuildingRenderInfo::init(const eng::Size& size) {
    _cells.clear();
    _size = eng::Size();
    if (!isWholeSide(size.width) || !isWholeSide(size.height)) {
        return false;
    }
    _size = size;
    // With sides of at most 63 the product is at most 3969, far from overflowing int.
    _cells.assign(static_cast<size_t>(whole(size.width) * whole(size.height)), kFree);
    return true;
}

void QvBuildingRenderInfo::clear() { std::fill(_cells.begin(), _cells.end(), kFree); }

// Each axis is tested by itself, since a bad x can still give an index within the array: in a grid
// 6 wide, x = 6 in row 0 would land on the first cell of row 1.
bool QvBuildingRenderInfo::_isInsideGrid(int x, int y) const {
    return !_cells.empty() && x >= 0 && y >= 0 && x < whole(_size.width) && y < whole(_size.height);
}

// On a side of 44 the tiles 2 to 41 pass. A side of 4 or less has no placeable tile at all.
bool QvBuildingRenderInfo::_isPlaceable(int x, int y) const {
    return x >= kEdgeBand && y >= kEdgeBand && x < whole(_size.width) - kEdgeBand &&
           y < whole(_size.height) - kEdgeBand;
}

void QvBuildingRenderInfo::setBuildingAt(int16_t bid, const eng::Point& tile, const eng::Size& size) {
    const int x0 = whole(tile.x), y0 = whole(tile.y);
    // The anchor is the footprint's largest x and y: size 2 x 3 at (3, 2) writes x 2..3 and y
    // 0..2. A side of zero or less writes nothing. Ids already in the cells are overwritten
    // without a check, so ask checkOverlap first.
    for (int x = x0 - whole(size.width) + 1; x <= x0; ++x) {
        for (int y = y0 - whole(size.height) + 1; y <= y0; ++y) {
            if (_isInsideGrid(x, y)) {
                _cells[static_cast<size_t>(x + y * whole(_size.width))] = bid;
            }
        }
    }
}

// Frees the cells whoever holds them. When a building shifts by less than its size, free the old
// footprint before writing the new one, or the cells they share end up free.
void QvBuildingRenderInfo::unsetBuildingAt(const eng::Point& tile, const eng::Size& size) {
    setBuildingAt(kFree, tile, size);
}

int16_t QvBuildingRenderInfo::getBuildingAt(int x, int y) const {
    return _isInsideGrid(x, y) ? _cells[static_cast<size_t>(x + y * whole(_size.width))] : kFree;
}

int16_t QvBuildingRenderInfo::getBuildingAt(const eng::Point& tile) const {
    return getBuildingAt(whole(tile.x), whole(tile.y));
}

bool QvBuildingRenderInfo::isInsideOfMap(const eng::Point& tile) const {
    return _isPlaceable(whole(tile.x), whole(tile.y));
}

bool QvBuildingRenderInfo::checkOverlap(int16_t bid, const eng::Point& tile, const eng::Size& size) const {
    const int x0 = whole(tile.x), y0 = whole(tile.y);
    const int width = whole(size.width), height = whole(size.height);
    if (width == 0) {
        return false;
    }
    for (int x = x0 - width + 1; x <= x0; ++x) {
        for (int y = y0 - height + 1; y <= y0; ++y) {
            // One cell in the band is enough to refuse: 3 x 3 at (3, 3) starts at tile 1 and
            // fails, while 2 x 2 there starts at tile 2 and passes.
            if (!_isPlaceable(x, y)) {
                return true;
            }
            const int16_t held = getBuildingAt(x, y);
            if (held != bid && held != kFree) {
                return true;
            }
        }
    }
    return false;
}

// Each flag is and-ed with its old value, so call this with i rising on the same ring object. The
// spans leave out the corners while a side is in and are cut at the border once it is out: around
// (0, 0), ring 1 has left and up out, so xs..xe-1 is just 0 and the corner at x = 1 is handled by
// itself.
bool QvBuildingRenderInfo::stRing::advance(int x, int y, int i, int width, int height) {
    right = right && x + i < width;
    left = left && x - i >= 0;
    down = down && y + i < height;
    up = up && y - i >= 0;
    xs = left ? x - i + 1 : 0;
    xe = right ? x + i : width;
    ys = up ? y - i + 1 : 0;
    ye = down ? y + i : height;
    return right || left || down || up;
}

// A corner needs both of its sides in the grid and is added once. Ring 1 around (10, 10) gives
// (9,9), (10,9), (11,9), (11,10), (11,11), (10,11), (9,11), (9,10). getNearestBuilding takes the
// first hit, so this order settles ties.
std::vector<std::pair<int, int>> QvBuildingRenderInfo::stRing::cells(int x, int y, int i) const {
    std::vector<std::pair<int, int>> walk;
    if (left && up) walk.emplace_back(x - i, y - i);
    if (up) {
        for (int cx = xs; cx < xe; ++cx) walk.emplace_back(cx, y - i);
    }
    if (right) {
        if (up) walk.emplace_back(x + i, y - i);
        for (int cy = ys; cy < ye; ++cy) walk.emplace_back(x + i, cy);
        if (down) walk.emplace_back(x + i, y + i);
    }
    if (down) {
        for (int cx = xe - 1; cx >= xs; --cx) walk.emplace_back(cx, y + i);
    }
    if (left) {
        if (down) walk.emplace_back(x - i, y + i);
        for (int cy = ye - 1; cy >= ys; --cy) walk.emplace_back(x - i, cy);
    }
    return walk;
}

// Distance is the ring number, so a diagonal neighbour is as near as a straight one. With rings 0
// only the tile itself is looked at.
int16_t QvBuildingRenderInfo::getNearestBuilding(const eng::Point& tile, int rings) const {
    const int x = whole(tile.x), y = whole(tile.y);
    if (getBuildingAt(x, y) != kFree) {
        return getBuildingAt(x, y);
    }
    const int width = whole(_size.width), height = whole(_size.height);
    stRing ring;
    for (int i = 1; i <= rings; ++i) {
        if (!ring.advance(x, y, i, width, height)) {
            return kFree;
        }
        for (const auto& [cx, cy] : ring.cells(x, y, i)) {
            if (getBuildingAt(cx, cy) != kFree) {
                return getBuildingAt(cx, cy);
            }
        }
    }
    return kFree;
}

// The test of the anchor cell counts for a footprint of width 0, which checkOverlap accepts on any
// tile; for larger ones the anchor is part of the footprint anyway.
bool QvBuildingRenderInfo::_fitsOnFreeGround(int x, int y, const eng::Size& size) const {
    return getBuildingAt(x, y) == kFree &&
           !checkOverlap(kFree, eng::Point(static_cast<float>(x), static_cast<float>(y)), size);
}

eng::Point QvBuildingRenderInfo::getNearestFreeArea(const eng::Point& start, const eng::Size& size, bool* found) const {
    auto answer = [found](const eng::Point& tile, bool fits) {
        if (found != nullptr) *found = fits;
        return tile;
    };
    if (!checkOverlap(kFree, start, size)) {
        return answer(start, true);
    }
    const int x = whole(start.x), y = whole(start.y);
    const int width = whole(_size.width), height = whole(_size.height);
    stRing ring;
    // Has no ring limit of its own: the loop ends because i grows until every side has left the
    // grid and advance returns false.
    for (int i = 1;; ++i) {
        if (!ring.advance(x, y, i, width, height)) {
            return answer(start, false);
        }
        // The order differs from stRing::cells and decides ties: the rows below and above in turn,
        // then the columns right and left, and the four corners last because they are farther off.
        std::vector<std::pair<int, int>> candidates;
        for (int cx = ring.xs; cx < ring.xe; ++cx) {
            if (ring.down) candidates.emplace_back(cx, y + i);
            if (ring.up) candidates.emplace_back(cx, y - i);
        }
        for (int cy = ring.ys; cy < ring.ye; ++cy) {
            if (ring.right) candidates.emplace_back(x + i, cy);
            if (ring.left) candidates.emplace_back(x - i, cy);
        }
        if (ring.right && ring.down) candidates.emplace_back(x + i, y + i);
        if (ring.right && ring.up) candidates.emplace_back(x + i, y - i);
        if (ring.left && ring.down) candidates.emplace_back(x - i, y + i);
        if (ring.left && ring.up) candidates.emplace_back(x - i, y - i);
        for (const auto& [cx, cy] : candidates) {
            if (_fitsOnFreeGround(cx, cy, size)) {
                return answer(eng::Point(static_cast<float>(cx), static_cast<float>(cy)), true);
            }
        }
    }
}

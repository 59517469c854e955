#include "logic/map/QvAStar.h"
#include "logic/QvLogicTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// Tile steps of the directions 2..9 (north, then clockwise); the odd entries
// are the diagonals 3, 5, 7 and 9.
const int8_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int8_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const float kStepCost[8] = {1.0f, 1.414f, 1.0f, 1.414f, 1.0f, 1.414f, 1.0f, 1.414f};

// The octile distance, as QvHeuristic::GetDistance reckons it, for the
// search's inner loop.
inline float octile(int ax, int ay, int bx, int by) {
    const int dx = std::abs(ax - bx);
    const int dy = std::abs(ay - by);
    const int m = std::min(dx, dy);
    return static_cast<float>(dx + dy - 2 * m) + 1.414f * static_cast<float>(m);
}

// The octile distances of the offsets a map's tiles can have, |dx| + |dy| * 128.
constexpr int kOctileSide = 128;
const float* octileTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(static_cast<size_t>(kOctileSide * kOctileSide));
        for (int dy = 0; dy < kOctileSide; ++dy) {
            for (int dx = 0; dx < kOctileSide; ++dx) {
                t[static_cast<size_t>(dx + dy * kOctileSide)] = octile(dx, dy, 0, 0);
            }
        }
        return t;
    }();
    return table.data();
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Float bits that compare as unsigned integers the way the floats compare
// (no NaN reaches here; adding zero turns -0 into +0).
inline uint32_t orderedBits(float f) {
    const uint32_t bits = bitsOf(f + 0.0f);
    // All bits flipped for a negative, the sign bit alone set otherwise.
    const uint32_t flip = static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31) | 0x80000000u;
    return bits ^ flip;
}

// The open list's heap: four children a node, the least key on top, keys of
// all ones past the end standing for missing children; at tells each open
// cell its place. The low bits of a key name its cell.
constexpr int kKeyCellBits = 15;
constexpr uint64_t kKeyCellMask = (uint64_t{1} << kKeyCellBits) - 1;

inline void heapPlace(uint64_t* heap, uint16_t* at, size_t hole, uint64_t key) {
    heap[hole] = key;
    at[key & kKeyCellMask] = static_cast<uint16_t>(hole);
}

// Moves a key up from the hole while the parent's key is greater, no higher
// than the place kFloor. Above a floor of 4 the top is left alone, as one to
// be replaced or taken out: the heaps under it stay whole.
template <size_t kFloor>
inline void heapUpTo(uint64_t* heap, uint16_t* at, size_t hole, uint64_t key) {
    while (hole > kFloor) {
        const size_t parent = (hole - 1) / 4;
        if (heap[parent] < key) {
            break;
        }
        heapPlace(heap, at, hole, heap[parent]);
        hole = parent;
    }
    heapPlace(heap, at, hole, key);
}
inline void heapUp(uint64_t* heap, uint16_t* at, size_t hole, uint64_t key) { heapUpTo<0>(heap, at, hole, key); }
// The hole is not the top.
inline void heapUpBelowTop(uint64_t* heap, uint16_t* at, size_t hole, uint64_t key) {
    heapUpTo<4>(heap, at, hole, key);
}

// The child of least key of a node whose first child is at child.
inline size_t heapLeastChild(const uint64_t* heap, size_t child) {
    const size_t a = child + (heap[child + 1] < heap[child] ? 1 : 0);
    const size_t b = child + 2 + (heap[child + 3] < heap[child + 2] ? 1 : 0);
    return heap[b] < heap[a] ? b : a;
}

// Puts a key in the place of the top, moving it down while a child's key is
// less.
inline void heapReplaceTop(uint64_t* heap, uint16_t* at, size_t size, uint64_t key) {
    size_t hole = 0;
    for (size_t child = 1; child < size; child = 4 * hole + 1) {
        const size_t least = heapLeastChild(heap, child);
        if (!(heap[least] < key)) {
            break;
        }
        heapPlace(heap, at, hole, heap[least]);
        hole = least;
    }
    heapPlace(heap, at, hole, key);
}

// Takes the top out of a heap that is not empty: the hole at the top goes
// down into the child of least key to the bottom, then the last entry moves
// up from there.
inline void heapPop(uint64_t* heap, uint16_t* at, size_t& size) {
    const size_t n = --size;
    const uint64_t lastKey = heap[n];
    heap[n] = UINT64_MAX;
    if (n == 0) {
        return;
    }
    size_t hole = 0;
    for (size_t child = 1; child < n; child = 4 * hole + 1) {
        const size_t least = heapLeastChild(heap, child);
        heapPlace(heap, at, hole, heap[least]);
        hole = least;
    }
    heapUp(heap, at, hole, lastKey);
}

// What the walkable map's getCost gives for a stored cost under a wall rule.
int8_t costUnder(int8_t cost, int gridKind) {
    switch (gridKind) {
        case EWallCost::FLAT:
            return (cost == 0 || cost == QvWalkableMap::kBlocked) ? cost : QvWalkableMap::kFlatWallCost;
        case EWallCost::BLOCKED:
            return cost == 0 ? int8_t{0} : QvWalkableMap::kBlocked;
        default:
            return cost;
    }
}
}  // namespace

void stPath::clear() {
    tiles.clear();
    endTile = QvTile(0, 0);
    cost = 0.0f;
    iterations = 0;
    wallBid = -1;
}

float QvHeuristic::GetDistance(QvTile a, QvTile b) { return octile(a.x, a.y, b.x, b.y); }

QvAStar::QvAStar(const QvWalkableMap* map)
    : _map(map), _width(map ? map->getWidth() : 0), _height(map ? map->getHeight() : 0) {
    // A map is at most 127 x 127 tiles: the open list's keys have room for
    // every cell and every entry a search makes.
    static_assert((127 + 2) * (127 + 2) <= (1 << kKeyCellBits), "cells fit in a key");
    static_assert(8 * 127 * 127 + 1 <= kKeyMadeMask + 1, "entries fit in a key");
    const size_t cells = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _openKey.assign(cells + 4, UINT64_MAX);
    _cells.assign(static_cast<size_t>(_width + 2) * static_cast<size_t>(_height + 2), stCell());
    _parents.assign(_cells.size(), kNoParent);
    _openAt.resize(_cells.size());
    _closedCells.resize(_cells.size());
    _hs.resize(_cells.size());
    _cellTiles.resize(_cells.size());
    QvTile* tile = _cellTiles.data();
    for (int y = -1; y <= _height; ++y) {
        for (int x = -1; x <= _width; ++x) {
            *tile++ = QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y));
        }
    }
}

int QvAStar::_gridKind(EWallCost::e wallCost, bool ignoreTerrain) {
    if (ignoreTerrain) {
        return kGridIgnoreTerrain;
    }
    if (wallCost == EWallCost::FLAT || wallCost == EWallCost::BLOCKED) {
        return wallCost;
    }
    return EWallCost::STORED;  // what getCost does with any other value
}

// The tile costs a search reads, bordered by blocked tiles so that a step off
// the map needs no test of its own. Brought up to date when the map's costs
// changed: tile by tile from the map's list of changes, else whole;
// remembered searches that read a changed tile are forgotten then.
const int8_t* QvAStar::_costGrid(int kind) {
    const uint64_t version = kind == kGridIgnoreTerrain ? 1 : _map->getCostVersion();
    std::vector<int8_t>& grid = _grids[kind];
    if (_gridBuilt[kind] == version) {
        return grid.data();
    }
    const std::vector<int8_t>& stored = _map->getStoredCosts();
    const uint64_t before = _gridBuilt[kind];
    _changed.clear();
    _costRose = false;
    bool tooMany = false;
    bool whole = false;
    const uint16_t* changes = nullptr;
    size_t changeCount = 0;
    if (grid.empty()) {
        grid.assign(_cells.size(), QvWalkableMap::kBlocked);
    }
    int8_t* cells = grid.data();
    int negative = 0;
    const auto setCost = [&](int x, int y, int8_t cost) {
        int8_t& cell = cells[_cellOf(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)))];
        if (cell == cost) {
            return;
        }
        negative += (cost < 0 ? 1 : 0) - (cell < 0 ? 1 : 0);
        _costRose |= cost > cell;
        cell = cost;
        if (_changed.size() < kMaxTrackedChanges) {
            _changed.push_back(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
        } else {
            tooMany = true;
        }
    };
    if (_gridBuilt[kind] != 0 && kind != kGridIgnoreTerrain &&
        _map->getCostChanges(_gridBuilt[kind], changes, changeCount)) {
        for (size_t i = 0; i < changeCount; ++i) {
            const int x = changes[i] % _width;
            const int y = changes[i] / _width;
            setCost(x, y, costUnder(stored[changes[i]], kind));
        }
    } else {
        whole = true;
        for (int y = 0; y < _height; ++y) {
            const int8_t* from = &stored[static_cast<size_t>(y * _width)];
            for (int x = 0; x < _width; ++x) {
                setCost(x, y, kind == kGridIgnoreTerrain ? int8_t{0} : costUnder(from[x], kind));
            }
        }
    }
    _gridNegative[kind] += negative;
    _gridBuilt[kind] = version;
    _forgetChanged(kind, _changed, tooMany);
    _refreshDepth(kind, before, whole || tooMany);
    return grid.data();
}

void QvAStar::_forgetChanged(int kind, const std::vector<QvTile>& changed, bool tooMany) {
    // The changed tiles' bounds: a search that read nothing inside them keeps.
    int minX = INT32_MAX;
    int minY = INT32_MAX;
    int maxX = INT32_MIN;
    int maxY = INT32_MIN;
    for (const QvTile& t : changed) {
        minX = std::min<int>(minX, t.x);
        minY = std::min<int>(minY, t.y);
        maxX = std::max<int>(maxX, t.x);
        maxY = std::max<int>(maxY, t.y);
    }
    for (stRemembered& r : _remembered) {
        if (!r.valid || r.kind != kind) {
            continue;
        }
        if (tooMany) {
            r.valid = false;
            continue;
        }
        if (maxX < r.readMinX || minX > r.readMaxX || maxY < r.readMinY || minY > r.readMaxY) {
            continue;
        }
        for (const QvTile& t : changed) {
            if (t.x < r.readMinX || t.x > r.readMaxX || t.y < r.readMinY || t.y > r.readMaxY) {
                continue;
            }
            const size_t centre = _cellOf(t);
            const size_t stride = static_cast<size_t>(_width + 2);
            for (const size_t row : {centre - stride, centre, centre + stride}) {
                for (size_t c = row - 1; c <= row + 1; ++c) {
                    if (r.expanded[c / 64] >> (c % 64) & 1u) {
                        r.valid = false;
                    }
                }
            }
            if (!r.valid) {
                break;
            }
        }
    }
}

// Walls never block under the wall rule that blocks them, and nothing costs
// when terrain is ignored: depths are kept for the other two grids.
void QvAStar::_refreshDepth(int kind, uint64_t before, bool whole) {
    if (kind == kGridIgnoreTerrain || kind == EWallCost::BLOCKED) {
        return;
    }
    bool changed = true;
    if (_gridNegative[kind] > 0) {
        _depthBuilt[kind] = 0;
    } else {
        if (whole || _costRose || _depthBuilt[kind] == 0 || _depthBuilt[kind] != before) {
            _buildDepth(kind);
        } else {
            changed = _lowerDepth(kind);
        }
        _depthBuilt[kind] = _gridBuilt[kind];
    }
    if (changed) {
        _depthVersion[kind] = ++_depthChanges;
    }
}

// Every open cell of the map's outer ring is a way in, of depth 0.
void QvAStar::_buildDepth(int kind) {
    const int8_t* costs = _grids[kind].data();
    std::vector<int32_t>& depth = _depth[kind];
    depth.assign(_cells.size(), kUnreached);
    _depthQueue.clear();
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const size_t cell = _cellOf(QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
            if (_isEdge(x, y) && costs[cell] != QvWalkableMap::kBlocked) {
                depth[cell] = 0;
                _depthQueue.push_back(cell);  // depth 0 over the cell
            }
        }
    }
    _spreadDepth(kind);
}

// Costs only fell: a changed tile's depth falls to what its neighbours
// allow, and what fell is passed on.
bool QvAStar::_lowerDepth(int kind) {
    const int8_t* costs = _grids[kind].data();
    int32_t* depth = _depth[kind].data();
    const std::array<ptrdiff_t, 8> cellStep = _cellSteps();
    _depthQueue.clear();
    for (const QvTile& t : _changed) {
        const size_t cell = _cellOf(t);
        int32_t least = kUnreached;
        if (_isEdge(t.x, t.y)) {
            least = 0;
        } else {
            for (const ptrdiff_t step : cellStep) {
                least = std::min(least, depth[static_cast<ptrdiff_t>(cell) + step]);
            }
            least = least == kUnreached ? least : least + costs[cell];
        }
        if (least < depth[cell]) {
            depth[cell] = least;
            _depthQueue.push_back(uint64_t{static_cast<uint32_t>(least)} << 16 | cell);
        }
    }
    const bool fell = !_depthQueue.empty();
    _spreadDepth(kind);
    return fell;
}

// Passes fallen depths on, least first: the cells of the queue (depth over
// cell) enter in order of depth, and the cells they lower wait in buckets by
// depth, kept in a ring of 128 as no step costs more than 126. An entry
// whose cell has fallen further since it was made is left. The depths found
// do not depend on the order cells of one depth are taken in.
void QvAStar::_spreadDepth(int kind) {
    const int8_t* costs = _grids[kind].data();
    int32_t* depth = _depth[kind].data();
    const std::array<ptrdiff_t, 8> cellStep = _cellSteps();
    std::sort(_depthQueue.begin(), _depthQueue.end());
    size_t waiting = 0;  // entries in the buckets
    size_t next = 0;     // the next entry of the queue to enter
    for (int32_t d = 0; waiting > 0 || next < _depthQueue.size(); ++d) {
        if (waiting == 0) {
            d = static_cast<int32_t>(_depthQueue[next] >> 16);
        }
        std::vector<uint16_t>& bucket = _depthBuckets[d & (kDepthBuckets - 1)];
        for (; next < _depthQueue.size() && static_cast<int32_t>(_depthQueue[next] >> 16) == d; ++next) {
            bucket.push_back(static_cast<uint16_t>(_depthQueue[next] & 0xffffu));
            ++waiting;
        }
        while (!bucket.empty()) {
            const size_t cell = bucket.back();
            bucket.pop_back();
            --waiting;
            if (depth[cell] != d) {
                continue;
            }
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k) {
                const size_t to = static_cast<size_t>(static_cast<ptrdiff_t>(cell) + cellStep[k]);
                const int8_t c = costs[to];
                if (c == QvWalkableMap::kBlocked || d + c >= depth[to]) {
                    continue;  // also every step off the map
                }
                depth[to] = d + c;
                _depthBuckets[(d + c) & (kDepthBuckets - 1)].push_back(static_cast<uint16_t>(to));
                ++waiting;
            }
        }
    }
    _depthQueue.clear();
}

// Every step costs at least its octile length, as long as no tile costs less
// than nothing. A route's cost is summed step by step in single precision,
// which can fall short of the exact sum by a relative 2^-24 a step: one
// percent off covers routes far longer than the map has tiles.
float QvAStar::leastCost(QvTile from, QvTile to, EWallCost::e wallCost, bool ignoreTerrain) {
    if (!_map) {
        return 0.0f;
    }
    const int kind = _gridKind(wallCost, ignoreTerrain);
    _costGrid(kind);
    if (_gridNegative[kind] > 0) {
        return -std::numeric_limits<float>::infinity();
    }
    float walls = 0.0f;
    const int32_t* depth = _depthGrid(kind);
    if (depth && _map->isInside(from) && _map->isInside(to) && depth[_cellOf(to)] != kUnreached) {
        walls = static_cast<float>(std::max(0, depth[_cellOf(to)] - depth[_cellOf(from)]));
    }
    return 0.99f * (QvHeuristic::GetDistance(from, to) + walls);
}

bool QvAStar::findPath(QvTile from, QvTile to, float maxCost, int maxIterations, EWallCost::e wallCost, bool stopAtWall,
                       bool ignoreTerrain, stPath* path) {
    if (!_map || !_map->isInside(from)) {
        if (path) {
            path->clear();
        }
        return false;
    }
    const int kind = _gridKind(wallCost, ignoreTerrain);
    _costGrid(kind);
    const uint32_t maxCostBits = bitsOf(maxCost);
    const uint32_t weightBits = bitsOf(_heuristicWeight);

    stRemembered* answer = nullptr;
    const uint64_t question = _questionOf(from, to, kind);
    for (stRemembered& r : _remembered) {
        if (r.question == question && r.valid && r.maxIterations == maxIterations && r.maxCostBits == maxCostBits &&
            r.weightBits == weightBits && (r.depthVersion == 0 || r.depthVersion == _depthVersion[kind])) {
            answer = &r;
            break;
        }
    }
    if (!answer) {
        stRemembered* oldest = &_remembered[0];
        for (stRemembered& r : _remembered) {
            if (r.lastUse < oldest->lastUse) {
                oldest = &r;
            }
        }
        answer = oldest;
        int32_t last = -1;
        const int32_t goalDepth = _goalDepth(to, kind);
        answer->found =
            _search(from, to, maxCost, maxIterations, _grids[kind].data(), _depthGrid(kind), goalDepth, *answer, last);
        answer->question = question;
        answer->kind = kind;
        answer->maxIterations = maxIterations;
        answer->maxCostBits = maxCostBits;
        answer->weightBits = weightBits;
        answer->depthVersion = goalDepth > 0 ? _depthVersion[kind] : 0;
        // Room for a route across the map at first use, so that a remembered
        // search seldom grows its chain again.
        answer->chain.clear();
        answer->chain.reserve(kChainRoom);
        const auto parentOf = [this](int32_t i) {
            const uint16_t parent = _parents[static_cast<size_t>(i)];
            return parent == kNoParent ? int32_t{-1} : int32_t{parent};
        };
        for (int32_t i = last; i >= 0 && answer->chain.size() <= kMaxRememberedSteps; i = parentOf(i)) {
            answer->chain.push_back({_tileOf(i), _cells[static_cast<size_t>(i)].g});
        }
        answer->valid = answer->chain.size() <= kMaxRememberedSteps;
        if (!answer->valid) {  // a rare long route: built from the nodes, not kept
            std::vector<stStep>().swap(answer->chain);
            for (int32_t i = last; i >= 0; i = parentOf(i)) {
                answer->chain.push_back({_tileOf(i), _cells[static_cast<size_t>(i)].g});
            }
        }
    }
    answer->lastUse = ++_uses;

    if (path) {
        if (!answer->chain.empty()) {
            _buildPath(answer->chain, stopAtWall, path);
        }
        path->iterations = answer->iterations;
    }
    if (!answer->valid) {
        std::vector<stStep>().swap(answer->chain);
    }
    return answer->found;
}

// One search from scratch. last receives the node the route ends on: the
// goal node, else the open node of least f, else the closed one.
bool QvAStar::_search(QvTile from, QvTile to, float maxCost, int maxIterations, int8_t* costs, const int32_t* depth,
                      int32_t goalDepth, stRemembered& answer, int32_t& last) {
    if (goalDepth > 0) {
        return maxCost > 0.0f
                   ? _searchWith<true, true>(from, to, maxCost, maxIterations, costs, depth, goalDepth, answer, last)
                   : _searchWith<true, false>(from, to, maxCost, maxIterations, costs, depth, goalDepth, answer, last);
    }
    return maxCost > 0.0f
               ? _searchWith<false, true>(from, to, maxCost, maxIterations, costs, depth, goalDepth, answer, last)
               : _searchWith<false, false>(from, to, maxCost, maxIterations, costs, depth, goalDepth, answer, last);
}

// The search for goals behind walls (kWalls) or not, and under a cost limit
// (kLimit) or not.
template <bool kWalls, bool kLimit>
bool QvAStar::_searchWith(QvTile from, QvTile to, float maxCost, int maxIterations, int8_t* costs, const int32_t* depth,
                          int32_t goalDepth, stRemembered& answer, int32_t& last) {
    uint64_t* heap = _openKey.data();
    std::fill(heap, heap + _openSize, UINT64_MAX);
    size_t size = 0;
    uint32_t made = 0;              // entries made in this search
    if (++_stamp >= 0x7fffffffu) {  // marks are about to wrap: old ones could match again
        std::fill(_cells.begin(), _cells.end(), stCell());
        _stamp = 1;
    }
    const uint32_t openMark = 2 * _stamp;
    const uint32_t closedMark = openMark + 1;
    const std::array<ptrdiff_t, 8> cellStep = _cellSteps();
    // Tiles are compared by cell; a goal off the map is never met.
    const size_t goalCell = _map->isInside(to) ? _cellOf(to) : SIZE_MAX;
    const float costLimit = maxCost;
    stCell* cells = _cells.data();
    // Each closed cell is blocked in the cost grid while the search runs, so
    // that one test passes over both; the closed cells and their costs, as
    // cell over cost, put the grid back at the end.
    uint32_t* closed = _closedCells.data();
    size_t closedCount = 0;
    uint16_t* parents = _parents.data();
    uint16_t* at = _openAt.data();
    const float weight = _heuristicWeight;
    const int toX = to.x;
    const int toY = to.y;
    // A node's h is kept to enter it again when its g falls. The octile
    // distance is looked up while the goal is on the map: then no offset to
    // it leaves the table.
    float* hs = _hs.data();
    const float* octiles = goalCell != SIZE_MAX ? octileTable() : nullptr;
    const auto keyOf = [&made](float f, size_t cell) {
        const uint32_t order = (kKeyMadeMask - made++) << kKeyCellBits | static_cast<uint32_t>(cell);
        return uint64_t{orderedBits(f)} << 32 | order;
    };

    // The walls left to pay for before the goal: its depth (less its own
    // cost, which every route pays on entering it) less the cell's, when
    // above nothing. Like the octile distance, this leaves the goal's cost
    // out, so the route found when the goal is first entered is the cheapest
    // at weight 1.
    auto walls = [depth, goalDepth](size_t c) { return static_cast<float>(std::max(0, goalDepth - depth[c])); };
    const size_t startCell = _cellOf(from);
    const float startH = _heuristicWeight * QvHeuristic::GetDistance(from, to) + (kWalls ? walls(startCell) : 0.0f);
    cells[startCell] = {openMark, 0.0f};
    parents[startCell] = kNoParent;
    heapPlace(heap, at, size++, keyOf(startH + 0.0f, startCell));

    int iterations = 0;
    int32_t goal = -1;
    while (size > 0 && goal < 0) {
        if (maxIterations > 0 && ++iterations > maxIterations) {
            break;
        }
        // The top is taken; its place goes to the new node of least key the
        // expansion enters (often the next top), else to the heap's last
        // entry. Until then the other new nodes, and open nodes whose g
        // falls, move up below it.
        const uint64_t key = heap[0];
        uint64_t least = UINT64_MAX;
        const size_t cell = static_cast<size_t>(key & kKeyCellMask);
        const int32_t current = static_cast<int32_t>(cell);
        if (cell == goalCell) {
            heapPop(heap, at, size);
            cells[cell].mark = 0;
            goal = current;  // only when the search starts on the goal
            continue;
        }
        const float nodeG = cells[cell].g;
        const QvTile tileAt = _tileOf(current);
        cells[cell].mark = closedMark;
        closed[closedCount++] = static_cast<uint32_t>(cell) << 8 | static_cast<uint8_t>(costs[cell]);
        costs[cell] = QvWalkableMap::kBlocked;

#pragma GCC unroll 8
        for (int d = 0; d < 8; ++d) {
            const size_t next = static_cast<size_t>(static_cast<ptrdiff_t>(cell) + cellStep[d]);
            const int8_t tileCost = costs[next];
            if (tileCost == QvWalkableMap::kBlocked) {
                continue;  // also every step off the map or onto a closed node
            }
            stCell& entry = cells[next];
            const float g = kStepCost[d] + nodeG + static_cast<float>(tileCost);
            if (kLimit && g > costLimit) {
                continue;
            }
            // The goal is never open: a search ends when it is entered.
            const bool open = entry.mark == openMark;
            if (open && !(g < entry.g)) {
                continue;  // the open node is at least as good
            }
            if (next == goalCell) {
                entry.g = g;
                parents[next] = static_cast<uint16_t>(cell);
                goal = static_cast<int32_t>(next);
                break;
            }
            float h;
            if (open) {
                h = hs[next];
            } else {
                const int nx = tileAt.x + kStepX[d];
                const int ny = tileAt.y + kStepY[d];
                const float distance =
                    octiles ? octiles[std::abs(nx - toX) + std::abs(ny - toY) * kOctileSide] : octile(nx, ny, toX, toY);
                h = weight * distance + (kWalls ? walls(next) : 0.0f);
                hs[next] = h;
            }
            const float f = h + g;
            entry = {openMark, g};
            parents[next] = static_cast<uint16_t>(cell);
            // A lower g never raises f, and the newer entry wins a tie: the
            // key only falls.
            if (open) {
                heapUpBelowTop(heap, at, at[next], keyOf(f, next));
            } else {
                uint64_t entered = keyOf(f, next);
                if (entered < least) {
                    std::swap(entered, least);
                }
                if (entered != UINT64_MAX) {
                    heapUpBelowTop(heap, at, size++, entered);
                }
            }
        }
        if (least != UINT64_MAX) {
            heapReplaceTop(heap, at, size, least);
        } else {
            heapPop(heap, at, size);
        }
    }

    // The costs read are those of the expanded tiles' neighbours.
    answer.expanded.assign((_cells.size() + 63) / 64, 0);
    uint64_t* expanded = answer.expanded.data();
    int minX = from.x;
    int minY = from.y;
    int maxX = from.x;
    int maxY = from.y;
    for (size_t i = 0; i < closedCount; ++i) {
        const size_t cell = closed[i] >> 8;
        costs[cell] = static_cast<int8_t>(closed[i] & 0xffu);
        expanded[cell / 64] |= uint64_t{1} << (cell % 64);
        const QvTile tile = _tileOf(static_cast<int32_t>(cell));
        minX = std::min<int>(minX, tile.x);
        minY = std::min<int>(minY, tile.y);
        maxX = std::max<int>(maxX, tile.x);
        maxY = std::max<int>(maxY, tile.y);
    }
    answer.iterations = iterations;
    answer.readMinX = minX - 1;
    answer.readMinY = minY - 1;
    answer.readMaxX = maxX + 1;
    answer.readMaxY = maxY + 1;
    _openSize = size;
    last = goal;
    if (last < 0 && size > 0) {
        last = static_cast<int32_t>(heap[0] & kKeyCellMask);
    }
    if (last < 0) {
        // The first closed node of least f: a closed node's g and h are those
        // its last entry was made with.
        uint32_t leastBits = 0;
        for (size_t i = 0; i < closedCount; ++i) {
            const size_t cell = closed[i] >> 8;
            const float f = cell == startCell ? startH + 0.0f : hs[cell] + cells[cell].g;
            const uint32_t bits = orderedBits(f);
            if (last < 0 || leastBits > bits) {
                last = static_cast<int32_t>(cell);
                leastBits = bits;
            }
        }
    }
    return goal >= 0;
}

// Walks from the last node back to the start. With stopAtWall every wall tile
// met drops what was gathered behind it, so the route ends in front of the
// wall nearest to the start.
void QvAStar::_buildPath(const std::vector<stStep>& chain, bool stopAtWall, stPath* path) const {
    path->tiles.clear();
    // Room for a route across the map at once, so that a kept path seldom grows again.
    if (path->tiles.capacity() < chain.size()) {
        path->tiles.reserve(std::max(chain.size(), kChainRoom));
    }
    path->wallBid = -1;
    path->endTile = chain.front().tile;
    path->cost = chain.front().g;
    for (const stStep& step : chain) {
        if (stopAtWall && _map->getBID(step.tile) >= 0 && _map->isKindOf(step.tile, EBuildingType::WALL)) {
            path->tiles.clear();
            path->wallBid = _map->getBID(step.tile);
            continue;
        }
        if (path->tiles.empty()) {
            path->endTile = step.tile;
            path->cost = step.g;
        }
        path->tiles.push_back(step.tile);
    }
    std::reverse(path->tiles.begin(), path->tiles.end());
}

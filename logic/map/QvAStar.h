#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/map/QvWalkableMap.h"

// A found route.
struct stPath {
    std::vector<QvTile> tiles;  // walking order, from the start tile to the last tile kept
    QvTile endTile;             // the last tile kept (the goal when it was reached)
    float cost = 0.0f;          // accumulated cost of the end tile
    int iterations = 0;         // expansions counted, only under an iteration limit
    int16_t wallBid = -1;       // the wall the route stops in front of, -1 for none

    // Keeps the tile list's storage, so that a reused path does not allocate.
    void clear();
};

struct QvHeuristic {
    // Octile distance between two character tiles.
    static float GetDistance(QvTile a, QvTile b);
};

// Weighted A* over the eight neighbours of a character tile, with wall costs
// from the walkable map, optional cost and iteration limits, a partial route
// when the goal is not reached and a mode that stops in front of the first
// wall. A tile holds at most one node, so nodes live in a per-tile record
// (stamped per search, never cleared); the open list and the records are
// sized to the map once; once the remembered searches below have grown to
// their routes' lengths, a search allocates nothing (besides growing the
// caller's tile list on first use).
//
// The open node taken next is the one of least f, and of those the one
// entered last (a node whose g falls is entered anew). No two open nodes
// tie under this rule, so the order of expansion, and every route, is
// decided by it alone and not by how the heap is built.
//
// The heuristic is the weighted octile distance plus the wall costs no route
// to the goal can avoid: every cell knows the least sum of tile costs a walk
// in from the map's edge pays to reach it (its depth), and no route from one
// cell to another pays less than the second's depth less the first's (the
// goal's own cost left out, as the octile distance leaves it out). Without
// it a search to a tile inside closed rings widens over every tile outside
// them whose octile distance leaves room for a wall's cost. The depths are
// kept per wall rule with the costs, lowered from the changed tiles when
// costs only fell, else found again; they are left out while some tile
// costs less than nothing.
//
// Tile costs are read from the map's stored costs (kept here per wall rule,
// with a blocked border round the map, and brought up to date from the map's
// list of changed tiles, or copied whole when it does not tell), not through
// the map's virtual getCost.
//
// Many units ask for the same route while the map changes little: the last
// searches are remembered with the tiles whose costs they read, and a search
// asked again gives the remembered route as long as none of those costs has
// changed and, for one to a goal behind walls, no depth has changed (the
// wall stop is applied afresh, as walls may have fallen since).
class QvAStar {
public:
    static constexpr float kDefaultHeuristicWeight = 2.0f;
    static constexpr int kStartDirection = 10;

    // A null map gives a path finder that finds nothing.
    explicit QvAStar(const QvWalkableMap* map);
    QvAStar(const QvAStar&) = delete;
    QvAStar& operator=(const QvAStar&) = delete;

    // maxCost <= 0 and maxIterations <= 0 mean no limit. Returns true when the
    // goal was reached; path (may be null) receives the route, else the
    // partial route toward the most promising node.
    bool findPath(QvTile from, QvTile to, float maxCost, int maxIterations, EWallCost::e wallCost, bool stopAtWall,
                  bool ignoreTerrain, stPath* path);

    // A cost that no route findPath finds from one tile to the other, under
    // that wall rule, undercuts: a little below the octile distance plus the
    // walls no route avoids, or minus infinity while some tile costs less
    // than nothing.
    float leastCost(QvTile from, QvTile to, EWallCost::e wallCost, bool ignoreTerrain);

    void setHeuristicWeight(float weight) { _heuristicWeight = weight; }
    float getHeuristicWeight() const { return _heuristicWeight; }

private:
    // A tile of the bordered grid and its node: open while mark is twice the
    // search stamp, closed at twice the stamp plus one. A node is named by its
    // cell, and links to its parent's cell (kNoParent for the start node),
    // kept apart in _parents as only the route's nodes read it.
    struct stCell {
        uint32_t mark = 0;
        float g = 0.0f;  // cost from the start; f is kept in the open list's key
    };
    static constexpr uint16_t kNoParent = 0xffff;
    // Cost grids: one per wall rule, and one for searches that ignore terrain.
    enum { kGridIgnoreTerrain = 3, kGridCount = 4 };

    struct stStep {
        QvTile tile;
        float g;
    };
    // A finished search: its question, its answer, the nodes from the last one
    // back to the start, and the tiles it expanded (one bit per cell of the
    // bordered grid) inside their bounding box: it read the costs of their
    // neighbours.
    struct stRemembered {
        uint64_t question = 0;  // from, to and kind, as _questionOf packs them
        bool valid = false;
        uint64_t lastUse = 0;
        uint32_t maxCostBits = 0;
        uint32_t weightBits = 0;
        int maxIterations = 0;
        int kind = 0;
        uint64_t depthVersion = 0;  // of the depths it read, 0 when it read none
        bool found = false;
        int iterations = 0;
        int readMinX = 0;
        int readMinY = 0;
        int readMaxX = -1;
        int readMaxY = -1;
        std::vector<stStep> chain;
        std::vector<uint64_t> expanded;
    };
    static constexpr size_t kRemembered = 64;
    static constexpr size_t kMaxRememberedSteps = 1024;
    static constexpr size_t kChainRoom = 256;
    // More changed tiles than this between two searches forget every search.
    static constexpr size_t kMaxTrackedChanges = 512;

    static int _gridKind(EWallCost::e wallCost, bool ignoreTerrain);
    static uint64_t _questionOf(QvTile from, QvTile to, int kind) {
        return uint64_t{static_cast<uint8_t>(from.x)} | uint64_t{static_cast<uint8_t>(from.y)} << 8 |
               uint64_t{static_cast<uint8_t>(to.x)} << 16 | uint64_t{static_cast<uint8_t>(to.y)} << 24 |
               uint64_t{static_cast<uint32_t>(kind)} << 32;
    }
    const int8_t* _costGrid(int kind);
    void _forgetChanged(int kind, const std::vector<QvTile>& changed, bool tooMany);
    void _refreshDepth(int kind, uint64_t before, bool whole);
    void _buildDepth(int kind);
    bool _lowerDepth(int kind);  // whether some depth fell
    void _spreadDepth(int kind);
    // The walls a route to the goal pays for before the goal's own cost:
    // the goal's depth less that cost, 0 without depths or for a goal no
    // walk from the edge reaches. A search to a goal of 0 reads no depth.
    int32_t _goalDepth(QvTile goal, int kind) const {
        const int32_t* depth = _depthGrid(kind);
        if (!depth || !_map->isInside(goal) || depth[_cellOf(goal)] == kUnreached) {
            return 0;
        }
        return std::max(0, depth[_cellOf(goal)] - _grids[kind][_cellOf(goal)]);
    }
    const int32_t* _depthGrid(int kind) const {
        return _depthBuilt[kind] != 0 && _depthBuilt[kind] == _gridBuilt[kind] ? _depth[kind].data() : nullptr;
    }
    // Blocks each closed cell in the cost grid while it runs, and puts the
    // grid back before it returns.
    bool _search(QvTile from, QvTile to, float maxCost, int maxIterations, int8_t* costs, const int32_t* depth,
                 int32_t goalDepth, stRemembered& answer, int32_t& last);
    template <bool kWalls, bool kLimit>
    bool _searchWith(QvTile from, QvTile to, float maxCost, int maxIterations, int8_t* costs, const int32_t* depth,
                     int32_t goalDepth, stRemembered& answer, int32_t& last);
    size_t _cellOf(QvTile t) const {
        return static_cast<size_t>(t.x + 1) + static_cast<size_t>(t.y + 1) * static_cast<size_t>(_width + 2);
    }
    // The cell offsets of the directions 2..9 (north, then clockwise).
    std::array<ptrdiff_t, 8> _cellSteps() const {
        const ptrdiff_t stride = _width + 2;
        return {-stride, 1 - stride, 1, 1 + stride, stride, stride - 1, -1, -1 - stride};
    }
    bool _isEdge(int x, int y) const { return x == 0 || y == 0 || x == _width - 1 || y == _height - 1; }
    QvTile _tileOf(int32_t cell) const { return _cellTiles[static_cast<size_t>(cell)]; }
    void _buildPath(const std::vector<stStep>& chain, bool stopAtWall, stPath* path) const;

    const QvWalkableMap* _map;
    int _width;
    int _height;
    float _heuristicWeight = kDefaultHeuristicWeight;

    // The open list, a heap of four children a node with the least key on
    // top; keys past the end are all ones. Each open cell knows its place in
    // it. A key orders by f, then the entry made last first, and names its
    // cell: the bits of f mapped so that they compare as unsigned, over the
    // complement of the search's count of entries made (17 bits), over the
    // cell (15 bits: a bordered grid of at most 129 x 129 cells). No two keys
    // are equal, so the order of expansion does not depend on the heap's
    // shape. A node is entered at most once per neighbour expanded, so a
    // search of at most 127 x 127 tiles makes fewer than 8 * 127 * 127 + 1 <
    // 2^17 entries.
    static constexpr uint32_t kKeyMadeMask = (1u << 17) - 1;
    std::vector<uint64_t> _openKey;
    std::vector<uint16_t> _openAt;  // per cell, its place in the open list while open
    size_t _openSize = 0;
    std::vector<stCell> _cells;          // (width + 2) x (height + 2), the border unused
    std::vector<uint32_t> _closedCells;  // a search's closed cells, as cell over cost
    std::vector<float> _hs;              // per cell, its node's h while open
    std::vector<uint16_t> _parents;      // per cell, its node's parent while stamped
    uint32_t _stamp = 0;
    std::vector<QvTile> _cellTiles;  // the tile of each cell

    std::vector<int8_t> _grids[kGridCount];  // bordered like _cells, 127 on the border
    uint64_t _gridBuilt[kGridCount] = {};    // the map's cost version each grid holds, 0 none
    int _gridNegative[kGridCount] = {};      // how many tiles of the grid cost below 0

    std::vector<QvTile> _changed;  // tiles whose cost changed, while a grid is refreshed
    bool _costRose = false;        // and whether one of them rose

    // Per cost grid, bordered like it: each cell's depth, kUnreached for
    // blocked cells and those no walk from the edge reaches; the grid version
    // they were found for, 0 for none. The cells whose depth fell and is
    // still to be passed on, as depth over cell, and the buckets passing it.
    static constexpr int32_t kUnreached = INT32_MAX / 2;
    std::vector<int32_t> _depth[kGridCount];
    uint64_t _depthBuilt[kGridCount] = {};
    uint64_t _depthVersion[kGridCount] = {};  // moved on whenever a grid's depths change
    uint64_t _depthChanges = 0;
    std::vector<uint64_t> _depthQueue;
    static constexpr int32_t kDepthBuckets = 128;
    std::vector<uint16_t> _depthBuckets[kDepthBuckets];

    stRemembered _remembered[kRemembered];
    uint64_t _uses = 0;
};

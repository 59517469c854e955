#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QvPosition.h"
#include "QvWalkableMap.h"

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

struct QvAStarNode {
    QvAStarNode* parent = nullptr;
    QvTile tile;
    float g = 0.0f;  // cost from the start
    float h = 0.0f;  // weighted heuristic
    float f = 0.0f;  // g + h
    int direction = 0;  // step from the parent; 10 for the start node

    void clear() { *this = QvAStarNode(); }
};

struct QvHeuristic {
    // Octile distance between two character tiles.
    static float GetDistance(QvTile a, QvTile b);
};

// Weighted A* over the eight neighbours of a character tile, with wall costs
// from the walkable map, optional cost and iteration limits, a partial route
// when the goal is not reached and a mode that stops in front of the first
// wall. Nodes, lists and the tile index are sized to the map once, so a search
// allocates nothing (besides growing the caller's tile list on first use).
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
    bool findPath(QvTile from, QvTile to, float maxCost, int maxIterations,
                  EWallCost::e wallCost, bool stopAtWall, bool ignoreTerrain, stPath* path);

    void setHeuristicWeight(float weight) { _heuristicWeight = weight; }
    float getHeuristicWeight() const { return _heuristicWeight; }

private:
    struct stIndexEntry {
        QvAStarNode* node = nullptr;
        uint32_t stamp = 0;  // the entry is valid only while it equals the search stamp
        uint8_t state = 0;   // 0 none, 1 open, 2 closed
    };
    enum : uint8_t { kNone = 0, kOpen = 1, kClosed = 2 };

    static float _getCost(int direction, const QvAStarNode* parent, int8_t tileCost);

    void _reset();
    QvAStarNode* _takeNode();
    void _freeNode(QvAStarNode* node);
    stIndexEntry& _entry(QvTile t);

    static void _heapPush(std::vector<QvAStarNode*>& heap, QvAStarNode* node);
    static QvAStarNode* _heapPop(std::vector<QvAStarNode*>& heap);
    void _close(QvAStarNode* node);
    void _removeFromOpen(QvAStarNode* node);
    void _buildPath(const QvAStarNode* last, bool stopAtWall, stPath* path) const;

    const QvWalkableMap* _map;
    int _width;
    int _height;
    float _heuristicWeight = kDefaultHeuristicWeight;

    std::vector<QvAStarNode*> _open;    // binary heap on f, smallest on top
    // The closed list is a heap under the same rule that only ever grows and
    // whose top alone is read: its top is the first closed node of least f.
    QvAStarNode* _closedTop = nullptr;
    std::vector<stIndexEntry> _index;   // one per character tile, x + y * width
    uint32_t _stamp = 0;

    // Node pool: fresh nodes are handed out in array order, freed nodes wait in
    // a first-in first-out ring and are reused before fresh ones.
    std::vector<QvAStarNode> _nodes;
    size_t _freshNext = 0;
    std::vector<QvAStarNode*> _freeRing;
    size_t _freeHead = 0;
    size_t _freeCount = 0;
};

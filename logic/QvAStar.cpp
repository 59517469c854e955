#include "QvAStar.h"

#include <algorithm>
#include <cstdlib>


namespace {
// Tile steps of the directions 2..9 (north, then clockwise).
const int8_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int8_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kWallType = 110;

bool isDiagonalDirection(int direction) {
    return direction == 3 || direction == 5 || direction == 7 || direction == 9;
}
}  // namespace

void stPath::clear() {
    tiles.clear();
    endTile = QvTile(0, 0);
    cost = 0.0f;
    iterations = 0;
    wallBid = -1;
}

float QvHeuristic::GetDistance(QvTile a, QvTile b) {
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    const int m = std::min(dx, dy);
    return static_cast<float>(dx + dy - 2 * m) + 1.414f * static_cast<float>(m);
}

QvAStar::QvAStar(const QvWalkableMap* map)
    : _map(map), _width(map ? map->getWidth() : 0), _height(map ? map->getHeight() : 0) {
    const size_t cells = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _open.reserve(cells);
    _index.resize(cells);
    // Every tile holds at most one open or closed node; add the goal node and
    // the candidate that is compared with an open node.
    _nodes.resize(cells + 2);
    _freeRing.resize(cells + 2);
}

float QvAStar::_getCost(int direction, const QvAStarNode* parent, int8_t tileCost) {
    const float step = isDiagonalDirection(direction) ? 1.414f : 1.0f;
    return step + parent->g + static_cast<float>(tileCost);
}

void QvAStar::_reset() {
    _open.clear();
    _closedTop = nullptr;
    _freshNext = 0;
    _freeHead = 0;
    _freeCount = 0;
    if (++_stamp == 0) {  // wrapped: old stamps could match again
        std::fill(_index.begin(), _index.end(), stIndexEntry());
        _stamp = 1;
    }
}

QvAStarNode* QvAStar::_takeNode() {
    QvAStarNode* node = nullptr;
    if (_freeCount > 0) {
        node = _freeRing[_freeHead];
        _freeHead = (_freeHead + 1) % _freeRing.size();
        --_freeCount;
    } else if (_freshNext < _nodes.size()) {
        node = &_nodes[_freshNext++];
    } else {
        return nullptr;
    }
    node->clear();
    return node;
}

void QvAStar::_freeNode(QvAStarNode* node) {
    _freeRing[(_freeHead + _freeCount) % _freeRing.size()] = node;
    ++_freeCount;
}

QvAStar::stIndexEntry& QvAStar::_entry(QvTile t) {
    stIndexEntry& e = _index[static_cast<size_t>(t.x + t.y * _width)];
    if (e.stamp != _stamp) {
        e = stIndexEntry();
        e.stamp = _stamp;
    }
    return e;
}

// Insertion: append, then move up while the parent has a strictly greater f.
void QvAStar::_heapPush(std::vector<QvAStarNode*>& heap, QvAStarNode* node) {
    size_t hole = heap.size();
    heap.push_back(node);
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!(heap[parent]->f > node->f)) {
            break;
        }
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = node;
}

// Removal of the top: take the last entry out, walk a hole down from the top
// into the child of smaller f (the right one on a tie) while it has two
// children, then into a lone left child, and put the last entry back in by
// insertion from the hole.
QvAStarNode* QvAStar::_heapPop(std::vector<QvAStarNode*>& heap) {
    QvAStarNode* top = heap.front();
    QvAStarNode* last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0) {
        return top;
    }
    size_t hole = 0;
    for (;;) {
        const size_t left = 2 * hole + 1;
        const size_t right = left + 1;
        if (right < n) {
            const size_t child = heap[right]->f > heap[left]->f ? left : right;
            heap[hole] = heap[child];
            hole = child;
        } else {
            if (left < n) {
                heap[hole] = heap[left];
                hole = left;
            }
            break;
        }
    }
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!(heap[parent]->f > last->f)) {
            break;
        }
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = last;
    return top;
}

// Pushing on a heap that is never popped moves a node to the top only when
// its f is strictly below the top's, so the first closed node of least f stays
// on top: kept here without the heap.
void QvAStar::_close(QvAStarNode* node) {
    if (!_closedTop || _closedTop->f > node->f) {
        _closedTop = node;
    }
}

// Takes the node out by moving every later entry one place toward the front.
// The heap order is left as it falls: routes depend on this exact rule.
void QvAStar::_removeFromOpen(QvAStarNode* node) {
    auto it = std::find(_open.begin(), _open.end(), node);
    if (it != _open.end()) {
        _open.erase(it);
    }
}

bool QvAStar::findPath(QvTile from, QvTile to, float maxCost, int maxIterations,
                       EWallCost::e wallCost, bool stopAtWall, bool ignoreTerrain, stPath* path) {
    if (!_map || !_map->isInside(from)) {
        if (path) {
            path->clear();
        }
        return false;
    }
    _reset();

    QvAStarNode* start = _takeNode();
    start->tile = from;
    start->direction = kStartDirection;
    start->g = 0.0f;
    start->h = _heuristicWeight * QvHeuristic::GetDistance(from, to);
    start->f = start->h + start->g;
    _heapPush(_open, start);
    stIndexEntry& startEntry = _entry(from);
    startEntry.node = start;
    startEntry.state = kOpen;

    int iterations = 0;
    QvAStarNode* goal = nullptr;
    for (;;) {
        if (_open.empty() || goal) {
            break;
        }
        if (maxIterations > 0 && ++iterations > maxIterations) {
            break;
        }
        QvAStarNode* current = _heapPop(_open);
        stIndexEntry& currentEntry = _entry(current->tile);
        currentEntry.node = nullptr;
        currentEntry.state = kNone;
        if (current->tile == to) {
            goal = current;  // only when the search starts on the goal
            continue;
        }
        _close(current);
        currentEntry.node = current;
        currentEntry.state = kClosed;

        for (int d = 0; d < 8; ++d) {
            const int direction = d + 2;
            const int nx = current->tile.x + kStepX[d];
            const int ny = current->tile.y + kStepY[d];
            if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) {
                continue;
            }
            const QvTile tile(static_cast<int8_t>(nx), static_cast<int8_t>(ny));
            int8_t tileCost = 0;
            if (!ignoreTerrain) {
                tileCost = _map->getCost(tile, wallCost);
                if (tileCost == QvWalkableMap::kBlocked) {
                    continue;
                }
            }
            const float g = _getCost(direction, current, tileCost);
            if (maxCost > 0.0f && g > maxCost) {
                continue;
            }
            if (tile == to) {
                goal = _takeNode();
                if (goal) {
                    goal->parent = current;
                    goal->direction = direction;
                    goal->tile = tile;
                    goal->g = g;
                    goal->f = g;
                    goal->h = 0.0f;
                }
                break;
            }
            stIndexEntry& entry = _entry(tile);
            if (entry.state == kClosed) {
                continue;
            }
            QvAStarNode* node = _takeNode();
            if (!node) {
                continue;  // cannot happen: the pool holds a node per tile
            }
            node->parent = current;
            node->direction = direction;
            node->tile = tile;
            node->g = g;
            node->h = _heuristicWeight * QvHeuristic::GetDistance(tile, to);
            node->f = node->h + g;
            if (entry.state == kOpen) {
                QvAStarNode* old = entry.node;
                if (node->g < old->g) {
                    _removeFromOpen(old);
                    _freeNode(old);
                    _heapPush(_open, node);
                    entry.node = node;
                } else {
                    _freeNode(node);
                }
            } else {
                _heapPush(_open, node);
                entry.node = node;
                entry.state = kOpen;
            }
        }
    }

    if (path) {
        const QvAStarNode* last = goal;
        if (!last && !_open.empty()) {
            last = _open.front();
        }
        if (!last) {
            last = _closedTop;
        }
        if (last) {
            _buildPath(last, stopAtWall, path);
        }
        path->iterations = iterations;
    }
    return goal != nullptr;
}

// Walks from the last node back to the start. With stopAtWall every wall tile
// met drops what was gathered behind it, so the route ends in front of the
// wall nearest to the start.
void QvAStar::_buildPath(const QvAStarNode* last, bool stopAtWall, stPath* path) const {
    path->tiles.clear();
    path->wallBid = -1;
    path->endTile = last->tile;
    path->cost = last->g;
    for (const QvAStarNode* node = last; node; node = node->parent) {
        if (stopAtWall && _map->getBID(node->tile) >= 0 && _map->isKindOf(node->tile, kWallType)) {
            path->tiles.clear();
            path->wallBid = _map->getBID(node->tile);
            continue;
        }
        if (path->tiles.empty()) {
            path->endTile = node->tile;
            path->cost = node->g;
        }
        path->tiles.push_back(node->tile);
    }
    std::reverse(path->tiles.begin(), path->tiles.end());
}

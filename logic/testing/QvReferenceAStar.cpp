#include "QvReferenceAStar.h"
#include "QvLogicTypes.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

struct stNode {
    stNode* parent = nullptr;
    QvTile tile;
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    int direction = 0;
};

const int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

float heuristic(QvTile a, QvTile b) {
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    const int m = std::min(dx, dy);
    return static_cast<float>(dx + dy - 2 * m) + 1.414f * static_cast<float>(m);
}

// Binary heap on f, smallest on top: a node moves up past a parent of
// strictly greater f.
void push(std::vector<stNode*>& heap, stNode* node) {
    heap.push_back(node);
    size_t i = heap.size() - 1;
    while (i > 0 && heap[(i - 1) / 2]->f > node->f) {
        heap[i] = heap[(i - 1) / 2];
        i = (i - 1) / 2;
    }
    heap[i] = node;
}

// The hole left by the top goes down to the child of smaller f (the right
// one on a tie) down to the bottom, then the last entry moves up from there.
stNode* pop(std::vector<stNode*>& heap) {
    stNode* top = heap.front();
    stNode* last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0) {
        return top;
    }
    size_t hole = 0;
    while (2 * hole + 2 < n) {
        const size_t left = 2 * hole + 1;
        const size_t child = heap[left + 1]->f > heap[left]->f ? left : left + 1;
        heap[hole] = heap[child];
        hole = child;
    }
    if (2 * hole + 1 < n) {
        heap[hole] = heap[2 * hole + 1];
        hole = 2 * hole + 1;
    }
    while (hole > 0 && heap[(hole - 1) / 2]->f > last->f) {
        heap[hole] = heap[(hole - 1) / 2];
        hole = (hole - 1) / 2;
    }
    heap[hole] = last;
    return top;
}

}  // namespace

bool QvReferenceAStar::findPath(QvTile from, QvTile to, float maxCost, int maxIterations, EWallCost::e wallCost,
                                bool stopAtWall, bool ignoreTerrain, stPath* path) const {
    if (!_map || !_map->isInside(from)) {
        if (path) {
            path->clear();
        }
        return false;
    }
    const int width = _map->getWidth();
    const int height = _map->getHeight();
    enum { kNone, kOpen, kClosed };
    std::vector<int> state(static_cast<size_t>(width * height), kNone);
    std::vector<stNode*> openNode(static_cast<size_t>(width * height), nullptr);
    std::deque<stNode> nodes;  // never moves a node
    std::vector<stNode*> open;
    std::vector<stNode*> closed;  // a heap under the same rule, only its top read

    auto make = [&nodes](stNode* parent, QvTile tile, int direction, float g, float h) {
        nodes.push_back(stNode{parent, tile, g, h, h + g, direction});
        return &nodes.back();
    };
    auto at = [width](QvTile t) { return static_cast<size_t>(t.x + t.y * width); };

    stNode* start = make(nullptr, from, QvAStar::kStartDirection, 0.0f, _weight * heuristic(from, to));
    push(open, start);
    state[at(from)] = kOpen;
    openNode[at(from)] = start;

    int iterations = 0;
    stNode* goal = nullptr;
    while (!open.empty() && !goal) {
        if (maxIterations > 0 && ++iterations > maxIterations) {
            break;
        }
        stNode* current = pop(open);
        state[at(current->tile)] = kNone;
        openNode[at(current->tile)] = nullptr;
        if (current->tile == to) {
            goal = current;
            continue;
        }
        push(closed, current);
        state[at(current->tile)] = kClosed;
        for (int d = 0; d < 8; ++d) {
            const int direction = d + 2;
            const int nx = current->tile.x + kStepX[d];
            const int ny = current->tile.y + kStepY[d];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                continue;
            }
            const QvTile tile(static_cast<int8_t>(nx), static_cast<int8_t>(ny));
            const int8_t tileCost = ignoreTerrain ? int8_t{0} : _map->getCost(tile, wallCost);
            if (tileCost == QvWalkableMap::kBlocked) {
                continue;
            }
            const bool diagonal = direction == 3 || direction == 5 || direction == 7 || direction == 9;
            const float g = (diagonal ? 1.414f : 1.0f) + current->g + static_cast<float>(tileCost);
            if (maxCost > 0.0f && g > maxCost) {
                continue;
            }
            if (tile == to) {
                goal = make(current, tile, direction, g, 0.0f);
                break;
            }
            if (state[at(tile)] == kClosed) {
                continue;
            }
            stNode* node = make(current, tile, direction, g, _weight * heuristic(tile, to));
            if (state[at(tile)] == kOpen) {
                stNode* old = openNode[at(tile)];
                if (node->g < old->g) {
                    open.erase(std::find(open.begin(), open.end(), old));
                    push(open, node);
                    openNode[at(tile)] = node;
                }
            } else {
                push(open, node);
                state[at(tile)] = kOpen;
                openNode[at(tile)] = node;
            }
        }
    }

    if (path) {
        const stNode* last = goal ? goal : !open.empty() ? open.front() : !closed.empty() ? closed.front() : nullptr;
        if (last) {
            path->tiles.clear();
            path->wallBid = -1;
            path->endTile = last->tile;
            path->cost = last->g;
            std::vector<QvTile> reversed;
            for (const stNode* node = last; node; node = node->parent) {
                if (stopAtWall && _map->getBID(node->tile) >= 0 && _map->isKindOf(node->tile, EBuildingType::WALL)) {
                    reversed.clear();
                    path->wallBid = _map->getBID(node->tile);
                    continue;
                }
                if (reversed.empty()) {
                    path->endTile = node->tile;
                    path->cost = node->g;
                }
                reversed.push_back(node->tile);
            }
            path->tiles.assign(reversed.rbegin(), reversed.rend());
        }
        path->iterations = iterations;
    }
    return goal != nullptr;
}

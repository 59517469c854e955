#pragma once

#include <cstdint>
#include <vector>

#include "logic/QvPool.h"
#include "logic/QvPosition.h"

class QvCharacter;

// Spreads troops that attack the same building: from the attack tile a troop
// has chosen it looks for a nearby tile from which the building is still in
// reach and on which fewer units stand, walking round the building (the
// smallest change of distance to its centre first) rather than toward or
// away from it. One flocker serves the whole logic; every call starts afresh
// and only the pool's free nodes carry over.
class QvTroopFlocker {
public:
    struct node {
        int serial = 0;      // running number within the search, from 1
        float step = 0.0f;   // distance from the tile it was expanded from
        float drift = 0.0f;  // change of distance to the target centre over that step
        int crowd = 0;       // units on the tile
        float x = 0.0f;
        float y = 0.0f;
    };

    QvTroopFlocker() = default;
    virtual ~QvTroopFlocker() = default;
    QvTroopFlocker(const QvTroopFlocker&) = delete;
    QvTroopFlocker& operator=(const QvTroopFlocker&) = delete;

    // The tile the character should attack building bid from: the given tile
    // while fewer than crowdLimit units stand on it, else the best of at most
    // maxSteps examined tiles below the limit, else the examined tile that
    // drifts most below a limit relaxed step by step up to highestLimit, else
    // the given tile.
    QvTile findProperAttackableTilePos(QvTile tile, const QvCharacter* character, int16_t bid, int crowdLimit,
                                       int highestLimit, int maxSteps);

    // Pushes every in-range neighbour of from that was not visited yet (and,
    // for a ground troop, is free to stand on) on the open list.
    void _findProperAttackableTilePos(QvPoint from, QvPoint target, int8_t rngMin, int8_t rngMax, int8_t size,
                                      bool air);
    void _clear();

    // Nodes made so far by the pool (they are reused, not freed, between calls).
    std::size_t getPoolSize() const { return _pool.getCreatedCount(); }

private:
    // a is taken after b: larger drift, then larger step, then later serial.
    static bool _isAfter(const node* a, const node* b);
    // A unique key per character tile of the 8-bit grid, below kKeyCount.
    static int _key(QvPoint tile);
    // Marks the tile visited in this call; false when it already was.
    bool _visit(QvPoint tile);

    static constexpr int kKeyCount = 128 * 256;

    // A tile is visited in this call when its stamp equals the call's stamp,
    // so a new call forgets every tile without touching the array.
    std::vector<uint32_t> _visited = std::vector<uint32_t>(kKeyCount, 0);
    uint32_t _stamp = 1;
    std::vector<node*> _open;      // heap, best node on top
    std::vector<node*> _examined;  // taken off the open list, all crowded
    int _serial = 0;
    QvPool<node> _pool;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/QvPosition.h"

// Tells an idle defence at once that its unit search would find nothing.
// Each defence that asks gets a slot: a bit on every character tile that lies
// within its range, by the very test of the character manager's search. Once
// per round of building AIs the tiles of the attacker's targetable troops are
// gathered into one mask for flyers and one for ground units; a search whose
// bit is clear in both would come back empty.
//
// The gathered masks hold while the troops stay as they are. The map system
// opens the cover for its round of AIs; whatever may have changed a troop
// since (an event fired, a hit dealt, an AI that does not report its effects)
// invalidates it, and the next question gathers again. Outside a round every
// question is answered "may".
class QvDefenceCover {
public:
    // The character grid's size; forgets every slot.
    void init(int width, int height);

    void open();
    void close();
    void invalidate() { _gathered = false; }

    // False only when findCharacters(centre, minDist, maxDist, filter) would
    // find no troop now. A question of another bid, centre or range for the
    // same bid moves its slot.
    bool mayFind(int16_t bid, QvPoint centre, int8_t minDist, int8_t maxDist, int filter);

private:
    struct stSlot {
        int16_t bid = -1;
        QvPoint centre;
        int8_t minDist = 0;
        int8_t maxDist = 0;
    };

    // The slot of the bid placed anew for this centre and range; -1 when
    // the question cannot be answered from tiles.
    int _moveSlot(int16_t bid, QvPoint centre, int8_t minDist, int8_t maxDist);
    // Sets (or clears) the slot's bit on the tiles in its range.
    void _place(size_t slot, bool set);
    void _gather();

    int _width = 0;
    int _height = 0;
    size_t _words = 0;             // 64-bit words per tile
    std::vector<uint64_t> _tiles;  // _words per tile, x + y * width
    std::vector<stSlot> _slots;
    std::vector<int16_t> _slotOfBid;  // -1 for none
    bool _open = false;
    bool _gathered = false;
    std::vector<uint64_t> _ground;  // _words each
    std::vector<uint64_t> _air;
};

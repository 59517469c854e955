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
    bool mayFind(int16_t bid, QvPoint centre, int8_t minDist, int8_t maxDist, int filter) {
        // The usual question: a slot in place and the troops gathered.
        if (_open && _gathered && (filter & kAttacker) != 0 && bid >= 0 &&
            static_cast<size_t>(bid) < _slotOfBid.size()) {
            const int slot = _slotOfBid[static_cast<size_t>(bid)];
            if (slot >= 0 && _slots[static_cast<size_t>(slot)].is(centre, minDist, maxDist)) {
                return _test(static_cast<size_t>(slot), filter);
            }
        }
        return _mayFind(bid, centre, minDist, maxDist, filter);
    }

    // The search filter's bits, as the character manager reads them.
    static constexpr int kAttacker = 1;
    static constexpr int kGround = 0x10;
    static constexpr int kAir = 0x20;

private:
    struct stSlot {
        int16_t bid = -1;
        QvPoint centre;
        int8_t minDist = 0;
        int8_t maxDist = 0;

        bool is(QvPoint c, int8_t lo, int8_t hi) const {
            return centre.x == c.x && centre.y == c.y && minDist == lo && maxDist == hi;
        }
    };

    bool _mayFind(int16_t bid, QvPoint centre, int8_t minDist, int8_t maxDist, int filter);
    bool _test(size_t slot, int filter) const {
        const size_t word = slot / 64;
        const uint64_t bit = uint64_t{1} << (slot % 64);
        return ((filter & kAir) != 0 && (_air[word] & bit) != 0) ||
               ((filter & kGround) != 0 && (_ground[word] & bit) != 0);
    }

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

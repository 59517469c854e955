/*
 * Answers an idle defence's question from bits laid on the character tiles, so the troops are
 * walked once for many questions. A question the header cannot settle goes to _mayFind, which has
 * _moveSlot lay out a new or changed range through _place, then lets _gather merge the words of
 * the tiles under the troops into the ground and air masks that _test reads. Moving a slot drops
 * the gathered masks, so placing has to come before gathering. Wherever the tiles cannot decide,
 * the answer is "may", which leaves the decision to the real search.
 */
#include "logic/map/QvDefenceCover.h"

#include <algorithm>
#include <cmath>

#include "logic/QvUtil.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

// A mask word with every slot's bit set: each defence is told "may".
constexpr uint64_t kAll = ~uint64_t{0};

}  // namespace

// Negative sizes become 0, and on an empty grid _moveSlot gives no slot, so every question is
// answered "may". With _words at 0 the first slot placed lays out the tile array.
void QvDefenceCover::init(int width, int height) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _words = 0;
    _tiles.clear();
    _slots.clear();
    _slotOfBid.clear();
    _gathered = false;
}

void QvDefenceCover::open() {
    _open = true;
    _gathered = false;
}

void QvDefenceCover::close() {
    _open = false;
    _gathered = false;
}

static_assert(QvDefenceCover::kAttacker == QvCharacterManager::FILTER_ATTACKER &&
                  QvDefenceCover::kGround == QvCharacterManager::FILTER_GROUND &&
                  QvDefenceCover::kAir == QvCharacterManager::FILTER_AIR,
              "the cover reads the search filter as the character manager does");

bool QvDefenceCover::_mayFind(int16_t bid, QvPoint centre, int8_t minDist, int8_t maxDist, int filter) {
    if (!_open || (filter & kAttacker) == 0) {
        // The masks hold the attacker's troops only, so a filter without the attacker bit cannot
        // be answered from them.
        return true;
    }
    int slot = bid >= 0 && static_cast<size_t>(bid) < _slotOfBid.size() ? _slotOfBid[static_cast<size_t>(bid)] : -1;
    if (slot < 0 || !_slots[static_cast<size_t>(slot)].is(centre, minDist, maxDist)) {
        slot = _moveSlot(bid, centre, minDist, maxDist);
        if (slot < 0) {
            return true;
        }
    }
    // This has to follow _moveSlot, which drops the masks whenever it places a slot. Tested
    // earlier, the masks could lack the slot's word altogether.
    if (!_gathered) {
        _gather();
    }
    return _test(static_cast<size_t>(slot), filter);
}

int QvDefenceCover::_moveSlot(int16_t bid, QvPoint centre, int8_t minDist, int8_t maxDist) {
    // Far centres and bids without a place are left to the search itself.
    if (bid < 0 || _width == 0 || _height == 0 || !(std::fabs(centre.x) < 1000.0f && std::fabs(centre.y) < 1000.0f)) {
        // The comparison is negated so that a NaN centre ends here too. The bound also keeps the
        // casts to int in _place within range.
        return -1;
    }
    _gathered = false;
    const size_t b = static_cast<size_t>(bid);
    if (b >= _slotOfBid.size()) {
        _slotOfBid.resize(b + 1, -1);
    }
    int slot = _slotOfBid[b];
    if (slot >= 0) {
        // The old bits are cleared while the slot still holds its old centre and range. Once the
        // fields below are overwritten, nothing tells which tiles carry them.
        _place(static_cast<size_t>(slot), false);
    } else {
        slot = static_cast<int>(_slots.size());
        _slots.emplace_back();
        _slotOfBid[b] = static_cast<int16_t>(slot);
    }
    stSlot& s = _slots[static_cast<size_t>(slot)];
    s.bid = bid;
    s.centre = centre;
    s.minDist = minDist;
    s.maxDist = maxDist;
    // One word per tile serves 64 slots. The 65th finds 65 > 64 and falls through to the new
    // layout, as does the very first slot with 0 words.
    if (_slots.size() <= _words * 64) {
        _place(static_cast<size_t>(slot), true);
        return slot;
    }
    // One more word per tile: every slot is laid out again.
    ++_words;
    // The words of a tile lie side by side, so a wider tile shifts all that follow it. The array
    // is therefore zeroed and refilled instead of being extended.
    _tiles.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * _words, 0);
    for (size_t i = 0; i < _slots.size(); ++i) {
        _place(i, true);
    }
    return slot;
}

// A tile's distance from the centre is a function of the whole-tile
// differences on the two axes: each pair is tested once (a difference of the
// range or more never passes).
void QvDefenceCover::_place(size_t slot, bool set) {
    const stSlot& s = _slots[slot];
    const int range = s.maxDist;
    // A range of 0 or less covers no tile. The slot keeps no bit, and an on-grid troop never makes
    // it answer "may".
    if (range <= 0) {
        return;
    }
    const size_t word = slot / 64;
    const uint64_t bit = uint64_t{1} << (slot % 64);
    // One row and one column more than the range stay 0 and take the clamped differences. With
    // range 3, n is 4, and a difference of 5 is clamped to 3, where no bit is set.
    const size_t n = static_cast<size_t>(range) + 1;
    std::vector<uint64_t> pass(n * n, 0);  // the bit where the pair passes
    for (size_t ay = 0; ay + 1 < n; ++ay) {
        for (size_t ax = 0; ax + 1 < n; ++ax) {
            const QvTile tile(static_cast<int8_t>(ax), static_cast<int8_t>(ay));
            if (QvCharacterManager::inSearchRange(QvPoint(0.0f, 0.0f), tile, s.minDist, s.maxDist)) {
                pass[ay * n + ax] = bit;
            }
        }
    }
    // A tile in range differs from the centre by less than the range on each axis.
    const int cx = static_cast<int>(std::floor(s.centre.x));
    const int cy = static_cast<int>(std::floor(s.centre.y));
    // The box has a spare tile on each side and is cut to the grid. Centre 20.5 with range 10
    // gives columns 9 to 31.
    const int x0 = std::max(cx - range - 1, 0);
    const int x1 = std::min(cx + range + 1, _width - 1);
    const int y0 = std::max(cy - range - 1, 0);
    const int y1 = std::min(cy + range + 1, _height - 1);
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const auto difference = [range](float v, float c) {
        // The fraction is cut off: column 17 lies 3.5 from centre 20.5 and counts as 3.
        return static_cast<size_t>(std::min(static_cast<int>(std::fabs(v - c)), range));
    };
    std::vector<size_t> dx(static_cast<size_t>(x1 - x0 + 1));
    for (int x = x0; x <= x1; ++x) {
        dx[static_cast<size_t>(x - x0)] = difference(static_cast<float>(x), s.centre.x);
    }
    for (int y = y0; y <= y1; ++y) {
        const size_t ay = difference(static_cast<float>(y), s.centre.y);
        const uint64_t* passRow = &pass[ay * n];
        uint64_t* tile =
            &_tiles[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x0)) * _words + word];
        const size_t count = dx.size();
        if (set) {
            for (size_t i = 0; i < count; ++i) {
                tile[i * _words] |= passRow[dx[i]];
            }
        } else {
            for (size_t i = 0; i < count; ++i) {
                // For an unchanged centre and range the pass table is the same as when setting, so
                // just this slot's bits go and its neighbours in the word stay.
                tile[i * _words] &= ~passRow[dx[i]];
            }
        }
    }
}

void QvDefenceCover::_gather() {
    _gathered = true;
    _ground.assign(_words, 0);
    _air.assign(_words, 0);
    const QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    if (!manager) {
        // Without a manager there are no troops to read, so every slot answers "may".
        std::fill(_ground.begin(), _ground.end(), kAll);
        std::fill(_air.begin(), _air.end(), kAll);
        return;
    }
    const std::vector<QvCharacter*>& troops = manager->getTroopList();
    const unsigned width = static_cast<unsigned>(_width);
    const unsigned height = static_cast<unsigned>(_height);
    // With a single word per tile the masks are kept in two locals. The result is the same as that
    // of the general loop below.
    if (_words == 1) {
        uint64_t ground = 0;
        uint64_t air = 0;
        for (const QvCharacter* troop : troops) {
            const QvCharacter& c = *troop;
            if (!c.getTargetable() || !c.getAttacker()) {
                continue;
            }
            const QvTile t = c.getTilePos();
            const unsigned x = static_cast<unsigned>(t.x);
            const unsigned y = static_cast<unsigned>(t.y);
            // A negative coordinate turns into a huge unsigned number, so one comparison per axis
            // catches both sides of the grid. A troop off the grid has no tile word and sets every
            // bit.
            const uint64_t bits = x < width && y < height ? _tiles[x + y * width] : kAll;
            (c.getAirUnit() ? air : ground) |= bits;
        }
        _ground[0] = ground;
        _air[0] = air;
        return;
    }
    for (const QvCharacter* troop : troops) {
        const QvCharacter& c = *troop;
        if (!c.getTargetable() || !c.getAttacker()) {
            continue;
        }
        std::vector<uint64_t>& into = c.getAirUnit() ? _air : _ground;
        const QvTile t = c.getTilePos();
        const unsigned x = static_cast<unsigned>(t.x);
        const unsigned y = static_cast<unsigned>(t.y);
        if (x >= width || y >= height) {
            // One troop off the grid settles this whole mask, but the loop goes on because the
            // other mask may still need bits.
            std::fill(into.begin(), into.end(), kAll);
            continue;
        }
        const uint64_t* bits = &_tiles[(x + y * width) * _words];
        for (size_t w = 0; w < _words; ++w) {
            into[w] |= bits[w];
        }
    }
}

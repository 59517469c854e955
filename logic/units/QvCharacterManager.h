#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/QvUtil.h"
#include "logic/units/QvCharacter.h"

// Owns every unit of the shown base: the troops of a combat or of the home
// village, and apart from them the citizens and workers. Creates units with
// their controllers, runs their frame and tick updates, finds them by id,
// type and area and passes the logic's notifications on. Every walk over the
// units is in ascending tid order; replays rely on it.
class QvCharacterManager {
public:
    // Deploy flags of addCharacter.
    enum EDeployFlag : int {
        DEPLOY_ATTACKER = 1,
        DEPLOY_VILLAGE = 2,
        DEPLOY_ALLIED = 4,
    };
    // Bits of a unit search (findCharacters, isCharacter).
    enum EFilter : int {
        FILTER_ATTACKER = 1,
        FILTER_GROUND = 0x10,
        FILTER_AIR = 0x20,
    };
    static constexpr int16_t kMaxTid = 32766;

    QvCharacterManager() = default;
    QvCharacterManager(const QvCharacterManager&) = delete;
    QvCharacterManager& operator=(const QvCharacterManager&) = delete;
    // Deletes every unit.
    virtual ~QvCharacterManager();

    // Creation. Each returns null, creating nothing and using no tid, when the
    // unit's troop row is missing (or, for citizens and workers, the building).
    QvCharacter* addCharacter(int8_t ttype, int8_t tlevel, int8_t x, int8_t y, int deployFlags);
    QvCharacter* addCitizen(int16_t bid);
    // Builder's huts only.
    QvCharacter* addWorker(int16_t bid);

    // Lookup and removal; troops only unless named otherwise.
    virtual QvCharacter* getCharacter(int16_t tid);
    QvCharacter* getExtraCharacter(int16_t tid);
    // Nothing when absent.
    virtual void removeCharacter(int16_t tid);
    // The lowest tid of that type and allied flag, deleted; -1 for none.
    int16_t removeCharacterByType(int8_t ttype, bool allied);
    int getCharacterCount(int8_t ttype, bool allied) const;
    // Returns how many troops changed level.
    int setCharacterCurrentLevel(int8_t ttype, int8_t tlevel, bool allied);
    // Any troop passing QvCharacter::isCharAttr with the filter.
    bool isCharacterExist(int filter) const;
    // Appends in tid order every targetable troop passing the filter whose
    // tile lies at min <= distance < max from the position; returns the
    // vector's size (0 at once when the filter asks for neither kind).
    int findCharacters(QvPoint pos, int8_t minDist, int8_t maxDist, int filter, std::vector<QvCharacter*>& out) const;
    bool isCharacter(QvPoint pos, int8_t minDist, int8_t maxDist, int filter) const;
    // The searches' range test of a unit on the tile: the whole-tile
    // differences first, which tell most tiles out of reach apart before the
    // full distance.
    static bool inSearchRange(QvPoint pos, QvTile tile, int8_t minDist, int8_t maxDist) {
        const QvPoint at(static_cast<float>(tile.x), static_cast<float>(tile.y));
        const int ax = static_cast<int>(std::fabs(at.x - pos.x));
        const int ay = static_cast<int>(std::fabs(at.y - pos.y));
        if (ax >= maxDist || ay >= maxDist) {
            return false;
        }
        const float d = QvUtil::getDistance(pos, at);
        return static_cast<float>(minDist) <= d && d < static_cast<float>(maxDist);
    }
    void getAlliedCharacters(std::vector<QvCharacter*>& out) const;
    const std::map<int16_t, std::unique_ptr<QvCharacter>>& getCharacters() const { return _troops; }
    const std::map<int16_t, std::unique_ptr<QvCharacter>>& getExtraCharacters() const { return _extras; }
    // The same troops as getCharacters, in tid order, without the tree.
    const std::vector<QvCharacter*>& getTroopList() const { return _troopList; }

    // Frame slice: troops, then citizens and workers.
    virtual void update(float dt);
    // The walk of every unit, troops then citizens and workers, at the top
    // of a logic tick: the rest of the tick sees the units at their tick
    // positions.
    virtual void updateMovementOnTick(float dt);
    // Logic tick: retargetting and the tick of each troop. Citizens and
    // workers get no tick of their controllers.
    virtual void updateOnTick(float dt);
    // Troops, then citizens and workers.
    virtual void onBuildingPosChanged(int16_t bid);
    virtual void onCombatBegin();
    // Troops only.
    virtual void onBuildingDestroy(int16_t bid);
    virtual void onTroopFallen(int16_t tid);
    virtual void onTroopUntargetable(int16_t tid);
    virtual void onCombatEnd();
    // Deletes every unit; the tid sequence goes on.
    virtual void clearCharacter();

    int16_t getTidCounter() const { return _tidCounter; }

private:
    using Units = std::map<int16_t, std::unique_ptr<QvCharacter>>;

    // The next free tid after the counter (1 follows 32766), or -1 when
    // every tid is taken. Does not advance the counter.
    int16_t _peekTid() const;
    QvCharacter* _addVillager(int16_t bid, int8_t ttype, bool worker);
    // Visits the units in tid order; a unit removed or added on the way is
    // skipped or visited in turn.
    template <typename F>
    void _forEach(Units& units, F f);
    // The same over the troops, through their list.
    template <typename F>
    void _forEachTroop(F f);
    uint64_t _unitChanges = 0;  // bumped whenever a unit is added or removed
    static constexpr int kBlockShift = QvUnitWatch::kBlockShift;

    // Gathers into _candidates the troops that pass the search, in tid
    // order (only the first found with firstOnly); false when the index
    // does not narrow the search.
    bool _gather(QvPoint pos, int8_t minDist, int8_t maxDist, int filter, bool firstOnly) const;
    // Shows every view still to be shown, so that the index holds each troop
    // where getTilePos finds it.
    void _settleViews() const;

    // The troops by block of 8 x 8 tiles (tiles clamped to 0..127), each
    // block in tid order, kept up to date as they move.
    class BlockIndex final : public QvUnitWatch {
    public:
        static constexpr int kBlocks = 128 >> kBlockShift;  // per axis
        static_assert(kBlocks <= 32, "a row of blocks fits a 32-bit mask");

        static int blockOf(int v) { return std::min(std::max(v, 0), 127) >> kBlockShift; }

        void onBlockChanged(QvCharacter& unit, QvTile before, QvTile after) override;
        void onSideChanged(QvCharacter& unit, bool attacker) override;
        void insert(QvCharacter* unit, QvTile tile);
        void remove(const QvCharacter* unit, QvTile tile);
        void clear();

        const std::vector<QvCharacter*>& block(int bx, int by) const {
            return _blocks[static_cast<size_t>(by * kBlocks + bx)];
        }
        // A bit for each block of the row that holds troops.
        uint32_t row(int by) const { return _rows[static_cast<size_t>(by)]; }
        // A bit for each row of blocks that holds troops.
        uint32_t rows() const { return _anyRows; }
        // How many troops of the side there are, targetable or not.
        int sideCount(bool attacker) const { return _sides[attacker ? 1 : 0]; }

    private:
        // Units a block holds before its list grows.
        static constexpr size_t kBlockRoom = 16;
        std::array<std::vector<QvCharacter*>, kBlocks * kBlocks> _blocks;
        bool _roomMade = false;
        std::array<uint32_t, kBlocks> _rows{};
        uint32_t _anyRows = 0;
        std::array<int, 2> _sides{};
    };

    // First, so that it outlives the units that tell it of their moves.
    mutable BlockIndex _index;
    Units _troops;
    // The troops again, in tid order, for the area searches to walk.
    std::vector<QvCharacter*> _troopList;
    mutable std::vector<QvCharacter*> _candidates;
    Units _extras;  // citizens and workers
    int16_t _tidCounter = 0;
};

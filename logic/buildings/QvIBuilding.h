#pragma once

#include <cstdint>

#include "logic/QvPosition.h"
#include "logic/tables/QvTable.h"

class QvIBuildingAI;
struct stBuildingTable;
struct stBuilding_ResTable;

// A state code of a building; the building AIs use the ids of their states.
struct EBuildingState {
    enum e : int8_t {
        NONE = 0,
        IDLE = 1,
        ATTACK = 2,
        SEARCH = 3,
        FINAL = 4,
    };
};

// A building as the logic sees it: identity, tile on the building grid, hit
// points, stored and lootable resources, its body on the character grid and
// the combat AI it owns during a battle. The client's building derives from
// it; the logic never creates or deletes buildings and reads and writes every
// member through the virtual accessors.
class QvIBuilding {
public:
    QvIBuilding();
    // Deletes the AI when one is set.
    virtual ~QvIBuilding();
    QvIBuilding(const QvIBuilding&) = delete;
    QvIBuilding& operator=(const QvIBuilding&) = delete;

    // Back to bid -1 and zeros; keeps the initial amounts on combat, the door
    // tile, the AI, the state and the pass-through flag.
    virtual void clear();
    // Called after the resource spreading changed the stored gold or mana.
    virtual void onChangeResourceAmount() {}

    virtual int16_t getBID() const { return _bid; }
    virtual void setBID(int16_t v) { _bid = v; }
    virtual int16_t getType() const { return _type; }
    virtual void setType(int16_t v) { _type = v; }
    virtual int8_t getLevel() const { return _level; }
    virtual void setLevel(int8_t v) { _level = v; }
    // The corner of the footprint with the greatest x and y.
    virtual QvTile getQvTilePos() const { return _tilePos; }
    virtual void setQvTilePos(QvTile v) { _tilePos = v; }
    virtual bool getDestroy() const { return _destroyed; }
    virtual void setDestroy(bool v) { _destroyed = v; }
    virtual int16_t getHP() const { return _hp; }
    virtual void setHP(int16_t v) { _hp = v; }
    virtual float getRobbableGold() const { return _robbableGold; }
    virtual void setRobbableGold(float v) { _robbableGold = v; }
    virtual float getRobbableMana() const { return _robbableMana; }
    virtual void setRobbableMana(float v) { _robbableMana = v; }
    virtual float getInitGoldAmountOnCombat() const { return _initGoldAmountOnCombat; }
    virtual void setInitGoldAmountOnCombat(float v) { _initGoldAmountOnCombat = v; }
    virtual float getInitManaAmountOnCombat() const { return _initManaAmountOnCombat; }
    virtual void setInitManaAmountOnCombat(float v) { _initManaAmountOnCombat = v; }
    // Server time in seconds; 0 when no upgrade or construction runs.
    virtual uint32_t getUpgradeStart() const { return _upgradeStart; }
    virtual void setUpgradeStart(uint32_t v) { _upgradeStart = v; }
    virtual uint32_t getBoostEnd() const { return _boostEnd; }
    virtual void setBoostEnd(uint32_t v) { _boostEnd = v; }
    virtual QvPoint getCharTileCenter() const { return _charTileCenter; }
    virtual void setCharTileCenter(QvPoint v) { _charTileCenter = v; }
    virtual QvTile getCharTilePosEnd() const { return _charTilePosEnd; }
    virtual void setCharTilePosEnd(QvTile v) { _charTilePosEnd = v; }
    virtual QvTile getCharTilePosBegin() const { return _charTilePosBegin; }
    virtual void setCharTilePosBegin(QvTile v) { _charTilePosBegin = v; }
    virtual QvTile getCharTileDoorPos() const { return _charTileDoorPos; }
    virtual void setCharTileDoorPos(QvTile v) { _charTileDoorPos = v; }
    virtual int8_t getTroopCount() const { return _troopCount; }
    virtual void setTroopCount(int8_t v) { _troopCount = v; }
    virtual int8_t getNeighbourWallCount() const { return _neighbourWallCount; }
    virtual void setNeighbourWallCount(int8_t v) { _neighbourWallCount = v; }
    // The building owns its AI: a replaced AI is deleted.
    virtual QvIBuildingAI* getAI() const { return _ai; }
    virtual void setAI(QvIBuildingAI* v);
    // Counts the AIs set or replaced on any building, so that a list of the
    // buildings with an AI can tell when it is out of date.
    static uint64_t getAIChanges();
    virtual EBuildingState::e getState() const { return _state; }
    virtual void setState(EBuildingState::e v) { _state = v; }
    virtual bool getPassThrough() const { return _passThrough; }
    virtual void setPassThrough(bool v) { _passThrough = v; }

    // The rows of the building's type and level in the logic's tables; null
    // when the logic has no tables or the row is missing.
    const stBuildingTable* getBuildingTable() const;
    const stBuilding_ResTable* getBuildingResTable() const;
    // The row's "dmg_air" and "dmg_grd"; 0 without a row.
    int16_t getAirDamage() const;
    int16_t getGroundDamage() const;

    // Copies identity, tile, hit points, resources, robbable amounts, body
    // geometry, troop and wall-neighbour counts and boost end into other.
    void exportData(QvIBuilding* other) const;
    // Copies the same members from other into this building.
    void importData(const QvIBuilding* other);

    // The stored amounts (storages, town hall, producers) are plain
    // members: no virtual slot, so derived buildings cannot intercept them.
    float getGoldAmount() const { return _goldAmount; }
    void setGoldAmount(float v) { _goldAmount = v; }
    float getManaAmount() const { return _manaAmount; }
    void setManaAmount(float v) { _manaAmount = v; }

private:
    int16_t _bid;
    int16_t _type;
    int8_t _level;
    QvTile _tilePos;
    bool _destroyed;
    int16_t _hp;
    float _robbableGold;
    float _robbableMana;
    float _initGoldAmountOnCombat;
    float _initManaAmountOnCombat;
    uint32_t _upgradeStart;
    uint32_t _boostEnd;
    float _goldAmount;
    float _manaAmount;
    QvPoint _charTileCenter;
    QvTile _charTilePosEnd;
    QvTile _charTilePosBegin;
    QvTile _charTileDoorPos;
    int8_t _troopCount;
    int8_t _neighbourWallCount;
    QvIBuildingAI* _ai;  // owned
    EBuildingState::e _state;
    bool _passThrough;
    mutable QvRowMemo<stBuildingTable> _row;
};

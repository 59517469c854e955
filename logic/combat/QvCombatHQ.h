#pragma once

#include <cstdint>
#include <map>
#include <vector>

class QvIBuilding;

// The score of one combat: objectives and their destruction, stars, the loot
// left in the base and taken from it (in total and per building), the army
// still to deploy and what was deployed per type, and the destroyed buildings
// in order. It is reset before every combat, not after, so the result can be
// read once the combat has ended.
class QvCombatHQ {
public:
    struct RobbedResource {
        int16_t bid = 0;
        int16_t btype = 0;
        float gold = 0.0f;
        float mana = 0.0f;
    };

    QvCombatHQ() { clear(); }
    virtual ~QvCombatHQ() = default;

    virtual int16_t getNumBuildingCombatObjective() const { return _objectives; }
    virtual void setNumBuildingCombatObjective(int16_t v) { _objectives = v; }
    virtual int16_t getNumAccomplishCombatObjective() const { return _destroyedObjectives; }
    virtual void setNumAccomplishCombatObjective(int16_t v) { _destroyedObjectives = v; }
    virtual float getTargetRobbableMaxGold() const { return _robbableMaxGold; }
    virtual void setTargetRobbableMaxGold(float v) { _robbableMaxGold = v; }
    virtual float getTargetRobbableMaxMana() const { return _robbableMaxMana; }
    virtual void setTargetRobbableMaxMana(float v) { _robbableMaxMana = v; }
    virtual float getTargetRobbableGold() const { return _robbableGold; }
    virtual void setTargetRobbableGold(float v) { _robbableGold = v; }
    virtual float getTargetRobbableMana() const { return _robbableMana; }
    virtual void setTargetRobbableMana(float v) { _robbableMana = v; }
    virtual float getRobbedGold() const { return _robbedGold; }
    virtual void setRobbedGold(float v) { _robbedGold = v; }
    virtual float getRobbedMana() const { return _robbedMana; }
    virtual void setRobbedMana(float v) { _robbedMana = v; }
    virtual int8_t getStarPoint() const { return _stars; }
    virtual void setStarPoint(int8_t v) { _stars = v; }
    virtual int getAllArmyNum() const { return _armyCount; }
    virtual void setAllArmyNum(int v) { _armyCount = v; }
    virtual int getHaveAllied() const { return _haveAllied; }
    virtual void setHaveAllied(int v) { _haveAllied = v; }
    virtual bool getDeployAllied() const { return _deployAllied; }
    virtual void setDeployAllied(bool v) { _deployAllied = v; }

    bool isBossBase() const { return _bossBase; }
    bool isBossDestroyed() const { return _bossDestroyed; }

    // A building that counts for destruction: neither a wall nor a trap, with
    // hit points in its table row. The map system counts the base's
    // objectives and the score counts destroyed ones by this one rule.
    static bool isObjectiveBuilding(const QvIBuilding* building);
    // An objective not destroyed yet.
    static bool isCombatObjective(const QvIBuilding* building);
    // Neither a wall nor a trap.
    static bool isObjectiveType(int16_t btype);

    void clear();
    // Resets the score and takes the base's loot from the map system.
    void readyCombat(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor);
    // Counts the objectives the base has now.
    void startCombat();
    void endCombat() {}

    // One more unit of this type deployed, one less to deploy.
    void useArmy(int8_t ttype);
    void onBuildingDestroyed(const QvIBuilding* building);
    // Loot from a building that lost hit points this tick.
    void onRobResource(const QvIBuilding* building, int16_t hpBefore);

    const std::map<int8_t, int16_t>& getUseArmyCount() const { return _usedArmy; }
    const std::map<int16_t, RobbedResource>& getBuildingRobbedResource() const { return _robbedPerBuilding; }
    const std::vector<int16_t>& getDestroyBuildingVec() const { return _destroyedBuildings; }
    // The loot taken from the town hall and the storages.
    void getBuildingRobbedDepotResource(float& gold, float& mana) const;

private:
    float _percent(int destroyed) const;
    void _addStar();
    void _countObjective();

    int16_t _objectives;
    int16_t _destroyedObjectives;
    float _robbableMaxGold;
    float _robbableMaxMana;
    float _robbableGold;
    float _robbableMana;
    float _robbedGold;
    float _robbedMana;
    int8_t _stars;
    int32_t _armyCount;
    int32_t _haveAllied;
    bool _deployAllied;
    std::map<int8_t, int16_t> _usedArmy;
    std::map<int16_t, RobbedResource> _robbedPerBuilding;
    std::vector<int16_t> _destroyedBuildings;
    bool _bossBase;
    bool _bossDestroyed;
};

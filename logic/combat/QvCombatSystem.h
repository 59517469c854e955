#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"
#include "logic/combat/QvScheduler.h"

class QvCombatHQ;
class QvReplayManager;

// The combat part of every logic tick: counts combat ticks and reseeds the
// random generator, turns queued deploys into units and spells, applies the
// damage dealt during the tick, removes fallen units and ends the combat when
// its end test succeeds.
//
// Nobody changes hit points during a tick: hits are reported here, summed per
// target, and applied at the end of the tick in ascending target id.
//
// Hit flags: 1 buildings, 2 characters, 4 a delayed area hit, 0x10 together
// with 2 the characters hit are the attacker's units.
class QvCombatSystem final : public QvIScheduleHandler {
public:
    struct eHitFlag {
        enum e { eBuilding = 1, eCharacter = 2, eDelayedArea = 4, eAttackerUnits = 0x10 };
    };
    // Deploy flags: 1 the attacker's, 2 a home-village unit, 4 a clan unit.
    struct eDeployFlag {
        enum e { eAttacker = 1, eVillage = 2, eClan = 4 };
    };

    QvCombatSystem();
    ~QvCombatSystem() override;

    void _onTimer(float elapsed, int id) override;

    virtual const std::string& getAttackerClanName() const { return _attackerClanName; }
    virtual void setAttackerClanName(const std::string& v) { _attackerClanName = v; }
    virtual int getAttackerClanMark() const { return _attackerClanMark; }
    virtual void setAttackerClanMark(int v) { _attackerClanMark = v; }
    virtual const std::string& getDefenderClanName() const { return _defenderClanName; }
    virtual void setDefenderClanName(const std::string& v) { _defenderClanName = v; }
    virtual int getDefenderClanMark() const { return _defenderClanMark; }
    virtual void setDefenderClanMark(int v) { _defenderClanMark = v; }
    virtual bool getInCombat() const { return _inCombat; }
    virtual void setInCombat(bool v) { _inCombat = v; }
    virtual int getTickCount() const { return _tickCount; }
    virtual void setTickCount(int v) { _tickCount = v; }

    void onCombatReady(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor);
    void onCombatStart();
    void onCombatEnd();
    void updateOnTick(float dt);

    // Queues a deploy of the attacker (or, forced, outside a combat); the
    // unit counts as used once queued.
    void deployTroop(int8_t ttype, int8_t tlevel, int flags, QvTile tile, bool force);
    // One clan troop of the attacker; false outside a combat.
    bool addAlliedTroop(int8_t ttype, int8_t tlevel, QvTile tile);
    // A group of the defender's clan camp, released one by one in battle.
    void addTargetAlliedArmy(int8_t ttype, int8_t tlevel, int16_t count, QvTile tile);
    void genTargetAlliedTroop();
    void addTargetAlliedTroop(int8_t ttype, int8_t tlevel, QvTile tile);
    int getTargetAlliedArmySize() const { return static_cast<int>(_defenderClanArmy.size()); }
    void clearTargetAlliedTroop() { _defenderClanArmy.clear(); }
    void setAllArmyCount(int count, bool haveAllied);

    void addElapsedBackgroundTime(int seconds);
    int getElapsedBackgroundTime() const { return _elapsedBackgroundTime; }
    float getTimeAfterCombatStart() const;

    void hitTarget_Building(int16_t attackerTid, int16_t attackerBid, int16_t targetBid, int16_t damage,
                            EBuildingCategory::e category, int8_t multiplier, float delay);
    void hitTarget_Troop(int16_t attackerTid, int16_t attackerBid, int16_t targetTid, int16_t groundDamage,
                         int16_t airDamage, float knockBack, QvPoint position, float delay, float splashRadius);
    void hitPosition(int16_t attackerTid, int16_t attackerBid, int flags, QvPoint position, int16_t groundDamage,
                     int16_t airDamage, float radius, float knockBack, EBuildingCategory::e category, int8_t multiplier,
                     float delay, int housingLimit);
    // The unit leaves the battle at the end of the tick.
    void fallTroop(int16_t tid);
    void onTrapDestroyed(const class QvIBuilding* building);

    QvCombatHQ* getCombatHQ() const { return _combatHQ.get(); }
    QvReplayManager* getReplayManager() const { return _replayManager.get(); }

private:
    struct _deployTroopInfo {
        int8_t ttype;
        int8_t tlevel;
        QvTile tile;
        int32_t flags;
    };
    struct _armyInfo {
        int8_t ttype;
        int8_t tlevel;
        int16_t count;
        QvTile tile;
    };
    struct _damageTroop {
        int32_t damage;
        QvPoint position;  // of the first hit of the tick
        float knockBack;   // of the first hit of the tick
    };
    struct _hitInfo {
        int16_t attackerTid;
        int16_t attackerBid;
        int32_t flags;
        int16_t targetId;
        QvPoint position;
        int16_t groundDamage;
        int16_t airDamage;
        float radius;
        EBuildingCategory::e category;
        int8_t multiplier;
        float knockBack;
        int32_t housingLimit;
    };

    void _deploy(const _deployTroopInfo& info, bool recording);
    void _applyBuildingDamage();
    void _applyTroopDamage();
    void _removeFallen();
    bool _isOver() const;
    void _reserveHit(float delay, const _hitInfo& hit);

    std::string _attackerClanName;
    int32_t _attackerClanMark = 0;
    std::string _defenderClanName;
    int32_t _defenderClanMark = 0;
    bool _inCombat = false;
    int32_t _tickCount = 0;
    // The tick's damage by target id, ascending (a few entries a tick).
    std::vector<std::pair<int16_t, int32_t>> _buildingDamage;
    std::vector<std::pair<int16_t, _damageTroop>> _troopDamage;
    // By schedule id, ascending: ids mostly come in order, so a new one goes
    // at the end.
    std::vector<std::pair<int32_t, _hitInfo>> _delayedHits;
    std::deque<_deployTroopInfo> _ownDeployQueue;
    std::deque<_deployTroopInfo> _defenderClanQueue;
    std::deque<_deployTroopInfo> _attackerClanQueue;
    std::vector<int16_t> _fallList;
    std::unique_ptr<QvCombatHQ> _combatHQ;
    std::unique_ptr<QvReplayManager> _replayManager;
    std::deque<_armyInfo> _defenderClanArmy;
    int32_t _elapsedBackgroundTime = 0;
};

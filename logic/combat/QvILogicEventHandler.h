#pragma once

#include <cstdint>

#include "logic/QvGlobal.h"
#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"

// Everything the logic reports about a combat (and the little that happens in
// the home village). The logic owns exactly one handler; the base class
// observes nothing, except five operations that keep the logic itself
// consistent. A handler overriding one of those calls the base first.
// Events arrive synchronously from inside the logic's tick.
class QvILogicEventHandler {
public:
    QvILogicEventHandler() = default;
    QvILogicEventHandler(const QvILogicEventHandler&) = delete;
    QvILogicEventHandler& operator=(const QvILogicEventHandler&) = delete;

    // A building's hit points changed (also when destroyed). Base: the map
    // system re-weighs the building.
    virtual void onChanged_BuildingHP(int16_t bid);
    // A building reached 0 hit points, or a trap went off for good. Base:
    // the character manager and then the map system drop the building.
    virtual void onChanged_BuildingDestroy(int16_t bid);
    virtual void onChanged_CombatDestroyRate(int16_t /*destroyed*/, int16_t /*objectives*/) {}
    virtual void onChanged_CombatAccomplish(QvGlobal::ECombatAccomplishGrade /*stars*/) {}
    virtual void onEndCombat() {}
    // hpLost: the fraction of the maximum hit points lost.
    virtual void onRobBuildingResource(int16_t /*bid*/, float /*gold*/, float /*mana*/, float /*hpLost*/) {}
    virtual void onBuildingAttackBegin(int16_t /*bid*/, int16_t /*targetTid*/) {}
    // targetTid -1 for a shot at a tile; flightTime in seconds.
    virtual void onBuildingFire(int16_t /*bid*/, int16_t /*targetTid*/, float /*flightTime*/, bool /*atTile*/,
                                QvTile /*targetTile*/) {}
    virtual void onTrapDetectTarget(int16_t /*bid*/) {}
    virtual void onSetBuff(int16_t /*tid*/, EBuffID::e /*buff*/) {}
    virtual void onUnsetBuff(int16_t /*tid*/, EBuffID::e /*buff*/) {}
    virtual void onBuildingAttacked(int16_t /*bid*/) {}
    virtual void setTargetBuilidngOnDeployed(int16_t /*bid*/) {}
    virtual void onChanged_CharHP(int16_t /*tid*/) {}
    virtual void onTroopDeployed(int16_t /*tid*/, int8_t /*ttype*/) {}
    // A character reached 0 hit points or left the fall list. Base: the map
    // system and the character manager forget it, then it is removed.
    virtual void onTroopFall(int16_t tid, int8_t ttype, int8_t tlevel, bool attacker);
    virtual void onTroopAttackBegin(int16_t /*tid*/, bool /*targetIsBuilding*/, int16_t /*targetId*/) {}
    virtual void onTroopFire(int16_t /*tid*/, bool /*targetIsBuilding*/, int16_t /*targetId*/, float /*flightTime*/) {}
    virtual void onAlliedArmyDeployed(QvTile /*tile*/) {}
    virtual void onTroopPlayAttackAnimation(int16_t /*tid*/) {}
    virtual void onTargetAlliedTroopGen(int16_t /*campBid*/) {}
    virtual void debugString(const char* /*text*/) {}
    virtual void watchString(const char* /*text*/) {}
    virtual void onSpellDeployed(int16_t /*spellId*/, int16_t /*spellType*/) {}
    virtual void onSpellWorking(int16_t /*spellId*/) {}
    virtual void onSpellFinish(int16_t /*spellId*/) {}
    virtual void onSpellWork(int16_t /*tid*/, ESpellType::e /*type*/) {}
    virtual void onSpellEffect(int16_t /*spellId*/, QvTile /*tile*/) {}
    virtual void onSpellLeap(int16_t /*bid*/, bool /*flag*/) {}
    // Base: the character becomes untargetable, and buildings and characters
    // aiming at it drop it, also when the character is gone already.
    virtual void doStealthUnit(int16_t tid);
    // Base: the character becomes targetable again.
    virtual void doUnstealthUnit(int16_t tid);

    // Last, so that the operations keep their slots; the logic deletes the
    // handler it replaces through this pointer type.
    virtual ~QvILogicEventHandler() = default;
};

#pragma once

#include "logic/combat/QvILogicEventHandler.h"

// The client's side of the logic's events: turns them into views, effects,
// sounds and notifications (world/map/QvWorldNotifications.h). The five
// operations that keep the logic itself consistent run the interface's own
// work first. A missing view, record, row or effect skips that piece of
// work; the operation's notifications are posted in every case. No state.
class QvExternalLogicEventHandler : public QvILogicEventHandler {
public:
    QvExternalLogicEventHandler() = default;
    ~QvExternalLogicEventHandler() override = default;

    void onChanged_BuildingHP(int16_t bid) override;
    void onChanged_BuildingDestroy(int16_t bid) override;
    void onChanged_CombatDestroyRate(int16_t destroyed, int16_t objectives) override;
    void onChanged_CombatAccomplish(QvGlobal::ECombatAccomplishGrade stars) override;
    void onEndCombat() override;
    void onRobBuildingResource(int16_t bid, float gold, float mana, float hpLost) override;
    void onBuildingAttackBegin(int16_t bid, int16_t targetTid) override;
    void onBuildingFire(int16_t bid, int16_t targetTid, float flightTime, bool atTile, QvTile targetTile) override;
    void onTrapDetectTarget(int16_t bid) override;
    void onSetBuff(int16_t tid, EBuffID::e buff) override;
    void onUnsetBuff(int16_t tid, EBuffID::e buff) override;
    void onBuildingAttacked(int16_t bid) override;
    void setTargetBuilidngOnDeployed(int16_t bid) override;
    void onChanged_CharHP(int16_t tid) override;
    void onTroopDeployed(int16_t tid, int8_t ttype) override;
    void onTroopFall(int16_t tid, int8_t ttype, int8_t tlevel, bool attacker) override;
    void onTroopAttackBegin(int16_t tid, bool targetIsBuilding, int16_t targetId) override;
    void onTroopFire(int16_t tid, bool targetIsBuilding, int16_t targetId, float flightTime) override;
    void onAlliedArmyDeployed(QvTile tile) override;
    void onTroopPlayAttackAnimation(int16_t tid) override;
    void onTargetAlliedTroopGen(int16_t campBid) override;
    void debugString(const char* text) override;
    void watchString(const char* text) override;
    void onSpellDeployed(int16_t spellId, int16_t spellType) override;
    void onSpellWorking(int16_t spellId) override;
    void onSpellFinish(int16_t spellId) override;
    void onSpellWork(int16_t tid, ESpellType::e type) override;
    void onSpellEffect(int16_t spellId, QvTile tile) override;
    void onSpellLeap(int16_t bid, bool flag) override;
    void doStealthUnit(int16_t tid) override;
    void doUnstealthUnit(int16_t tid) override;

    // The scale of a destroy effect's tag-3004 child for a building whose
    // "size_b_x" is the given value.
    static float destroyEffectScale(int sizeX);
    // Degrees per second of a defence whose row has this "atk_hit_tick".
    static float turnSpeed(int atkHitTick);
};

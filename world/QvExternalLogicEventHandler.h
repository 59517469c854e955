#pragma once

#include "combat/QvILogicEventHandler.h"

// The client's side of the logic's events: turns them into views, effects,
// sounds and notifications. The five operations that keep the logic itself
// consistent run the interface's own work first.
class QvExternalLogicEventHandler : public QvILogicEventHandler {
public:
    QvExternalLogicEventHandler() = default;
    ~QvExternalLogicEventHandler() override = default;

    void onChanged_BuildingHP(int16_t bid) override;
    void onChanged_BuildingDestroy(int16_t bid) override;
    void onTroopFall(int16_t tid, int8_t ttype, int8_t tlevel, bool attacker) override;
    void doStealthUnit(int16_t tid) override;
    void doUnstealthUnit(int16_t tid) override;
};

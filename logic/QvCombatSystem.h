#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "QvPosition.h"

#include "QvScheduler.h"

class QvCombatHQ;
class QvReplayManager;

// The combat part of every logic tick. Skeleton: tick count and reseeding.
class QvCombatSystem : public QvIScheduleHandler {
public:
    QvCombatSystem();
    ~QvCombatSystem() override;

    void _onTimer(float elapsed, int id) override;

    virtual bool getInCombat() const { return _inCombat; }
    virtual void setInCombat(bool v) { _inCombat = v; }
    virtual int getTickCount() const { return _tickCount; }
    virtual void setTickCount(int v) { _tickCount = v; }

    void onCombatReady(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor);
    void onCombatStart();
    void onCombatEnd();
    void updateOnTick(float dt);

    // Queues a deploy; outside a combat only when forced.
    void deployTroop(int8_t ttype, int8_t tlevel, int flags, QvTile tile, bool force);

    QvCombatHQ* getCombatHQ() const { return _combatHQ.get(); }
    QvReplayManager* getReplayManager() const { return _replayManager.get(); }

private:
    struct _deployTroopInfo {
        int8_t ttype;
        int8_t tlevel;
        QvTile tile;
        int32_t flags;
    };

    bool _inCombat = false;
    int32_t _tickCount = 0;
    std::deque<_deployTroopInfo> _ownDeployQueue;
    std::unique_ptr<QvCombatHQ> _combatHQ;
    std::unique_ptr<QvReplayManager> _replayManager;
};

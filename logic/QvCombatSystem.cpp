#include "QvCombatSystem.h"

#include "QvCombatHQ.h"
#include "QvRandom.h"
#include "QvReplayManager.h"
#include "QvVelkLogic.h"

QvCombatSystem::QvCombatSystem()
    : _combatHQ(std::make_unique<QvCombatHQ>()), _replayManager(std::make_unique<QvReplayManager>()) {}

QvCombatSystem::~QvCombatSystem() = default;

void QvCombatSystem::_onTimer(float /*elapsed*/, int /*id*/) {}

void QvCombatSystem::onCombatReady(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor) {
    _combatHQ->readyCombat(attackerTownHallLevel, applyLootRatio, applyLevelFactor);
}

void QvCombatSystem::onCombatStart() {
    _inCombat = true;
    _tickCount = 0;
    _combatHQ->startCombat();
    _replayManager->clear();
}

void QvCombatSystem::onCombatEnd() {
    _ownDeployQueue.clear();
    _inCombat = false;
    _combatHQ->endCombat();
}

void QvCombatSystem::updateOnTick(float /*dt*/) {
    if (_inCombat) {
        ++_tickCount;
        QvVelkLogic::getInstance()->getRandom()->setSeed(_tickCount);
    }
    _replayManager->updateTick(_tickCount);
}

void QvCombatSystem::deployTroop(int8_t ttype, int8_t tlevel, int flags, QvTile tile, bool force) {
    if (!_inCombat && !force) {
        return;
    }
    _ownDeployQueue.push_back(_deployTroopInfo{ttype, tlevel, tile, flags});
}

/*
 * Drives the combat simulation by cutting frame time into fixed ticks and calling the services in
 * a set order within each. Units also move in the frame slices between ticks, while spells,
 * scheduled work and the combat system advance on ticks alone. The end of a combat is only marked
 * when it is reported, and the clean-up waits until the running update has finished its ticks.
 * Scheduler, spells, random numbers and the other services built in the constructor belong to this
 * object; map system, character manager and table are set from outside and not deleted here.
 */
#include "logic/combat/QvVelkLogic.h"

#include <cfloat>

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvSpellManager.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvSearchBuildingCache.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvTroopFlocker.h"

// Replays must reproduce a combat exactly: float expressions are evaluated in
// their own precision, never in a wider one.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must not use excess precision");

QvVelkLogic* QvVelkLogic::_create() { return new QvVelkLogic(); }

QvVelkLogic* QvVelkLogic::peekInstance() { return s_instance; }

void QvVelkLogic::purgeInstance() {
    QvVelkLogic* logic = s_instance;
    // s_instance is reset only after the delete, so a destructor that calls getInstance() reaches
    // this object instead of creating a new one.
    delete logic;
    s_instance = nullptr;
}

QvVelkLogic::QvVelkLogic() {
    // Set first, so that what the constructors below ask of the logic reaches
    // this object instead of creating a second one.
    s_instance = this;
    _troopFlocker = new QvTroopFlocker();
    _searchBDCache = new QvSearchBuildingCache();
    _spellManager = new QvSpellManager();
    _random = new QvRandom();
    _scheduler = new QvScheduler();
    _combatSystem = new QvCombatSystem();
    _eventHandler = new QvILogicEventHandler();
}

// Each service is forgotten as it goes, so that destructors running later
// (schedule handlers among them) see what is left.
template <typename T>
static void deleteAndClear(T*& p) {
    T* doomed = p;
    p = nullptr;
    delete doomed;
}

QvVelkLogic::~QvVelkLogic() {
    // The scheduler goes first, while the services its handlers may ask for still exist.
    deleteAndClear(_scheduler);
    deleteAndClear(_combatSystem);
    deleteAndClear(_troopFlocker);
    deleteAndClear(_searchBDCache);
    deleteAndClear(_spellManager);
    deleteAndClear(_random);
    deleteAndClear(_eventHandler);
}

void QvVelkLogic::init() {
    // Needs the map system to be set before; without one the cache keeps the path finder it had.
    if (_mapSystem && _searchBDCache) {
        _searchBDCache->setPathFinder(_mapSystem->getPathFinder());
    }
}

void QvVelkLogic::uninit() {
    if (_searchBDCache) {
        _searchBDCache->setPathFinder(nullptr);
    }
}

QvILogicEventHandler* QvVelkLogic::getLogicEventHandler() {
    if (!_eventHandler) {
        _eventHandler = new QvILogicEventHandler();
    }
    return _eventHandler;
}

void QvVelkLogic::setLogicEventHandler(QvILogicEventHandler* handler) {
    // Without this test, passing the installed handler again would delete it and then store the
    // dangling pointer.
    if (handler == _eventHandler) {
        return;
    }
    deleteAndClear(_eventHandler);
    _eventHandler = handler;
}

void QvVelkLogic::update(float dt) {
    // Example: with 0.04 s unspent and dt 0.23, s is 0.27 and n is 2. The units step 0.06 to the
    // first tick, 0.1 to the second and 0.07 after it, which adds up to dt; 0.07 is then carried
    // over.
    const float s = _unspentTime + dt;
    const int n = static_cast<int>(s / kTick);
    if (n < 1) {
        _frameStep(dt);
        _unspentTime = _unspentTime + dt;
    } else {
        _frameStep(kTick - _unspentTime);
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                _frameStep(kTick);
            }
            _tick();
        }
        const float r = s - static_cast<float>(n) * kTick;
        if (r > 0.0f) {
            _frameStep(r);
        }
        _unspentTime = r;
    }
    // Comes after the loop, so an end marked in the first of two ticks still lets the second one
    // run on intact units and spells.
    settleCombatEnd();
}

void QvVelkLogic::settleCombatEnd() {
    if (_combatEndPending) {
        _cleanUpCombat();
        _combatEndPending = false;
    }
}

void QvVelkLogic::_frameStep(float dt) {
    if (_characterManager) {
        _characterManager->update(dt);
    }
}

void QvVelkLogic::_tick() {
    // The units walk first: delayed hits, spells, units and buildings all
    // read the positions of this tick, whatever the frame slices were.
    if (_characterManager) {
        _characterManager->updateMovementOnTick(kTick);
    }
    if (_scheduler) {
        _scheduler->update(kTick);
    }
    if (_spellManager) {
        _spellManager->update();
    }
    if (_characterManager) {
        _characterManager->updateOnTick(kTick);
    }
    if (_mapSystem) {
        _mapSystem->updateOnTick(kTick);
    }
    // Runs last, so during the steps above the combat system's tick count is still that of the
    // previous tick.
    if (_combatSystem) {
        _combatSystem->updateOnTick(kTick);
    }
    setSearchCount(0);
}

void QvVelkLogic::_cleanUpCombat() {
    if (_characterManager) {
        _characterManager->clearCharacter();
        _characterManager->onCombatEnd();
    }
    if (_searchBDCache) {
        _searchBDCache->onCombatEnd();
    }
    if (_combatSystem) {
        _combatSystem->onCombatEnd();
    }
    // Scheduled work and spells left over from this combat must not run on into the next one.
    if (_scheduler) {
        _scheduler->clear();
    }
    if (_spellManager) {
        _spellManager->clear();
    }
}

void QvVelkLogic::onCombatReady(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor) {
    _combatSystem->onCombatReady(attackerTownHallLevel, applyLootRatio, applyLevelFactor);
}

void QvVelkLogic::onCombatStart() {
    _idleTick = 0;
    setSearchCount(0);
    _combatSystem->onCombatStart();
    // An end still pending from the previous combat is dropped here, or the next update would
    // clear the new combat's units; settleCombatEnd() carries it out beforehand.
    _combatEndPending = false;
    if (_characterManager) {
        _characterManager->onCombatBegin();
    }
}

void QvVelkLogic::onCombatEnd() {
    _combatEndPending = true;
    QvReplayManager* replay = _combatSystem->getReplayManager();
    // Only a recording gets its length set, as a playback must keep the imported one. A combat
    // ending at count 40 stores 43, so a reader takes 3 off again.
    if (replay->getMode() == QvReplayManager::kModeRecord) {
        replay->setTotalTick(static_cast<int16_t>(_combatSystem->getTickCount() + 3));
    }
}

void QvVelkLogic::endCombatNow() {
    onCombatEnd();
    _cleanUpCombat();
    // Cleared so that the next update does not clean up a second time.
    _combatEndPending = false;
}

float QvVelkLogic::getTimeAfterCombatStart() const {
    if (!_combatSystem || !_combatSystem->getInCombat()) {
        return 0.0f;
    }
    // Whole ticks plus the part of the next one already moved: 12 ticks and 0.04 s unspent give
    // 1.24 s.
    return _unspentTime + static_cast<float>(_combatSystem->getTickCount()) * kTick;
}

// Successive calls after a combat start return 1, 2, 3, 0, 1 and so on. The value depends on the
// number of calls before it, so a replay has to make them in the same order.
int QvVelkLogic::getIdleTick() {
    ++_idleTick;
    if (_idleTick > 3) {
        _idleTick = 0;
    }
    return _idleTick;
}

// Both values are read from global row 0 the first time it is there, and
// kept from then on.
void QvVelkLogic::_readSearchArea() {
    // -1 marks a value not read yet. While row 0 is missing the getters return -1 and the next
    // call tries again; once both are read, setting another table does not change them.
    if (_troopSearchArea != -1 && _troopSearchAreaInc != -1.0f) {
        return;
    }
    if (const stGlobalTable* global = _table->getGlobal(0)) {
        _troopSearchArea = global->path_rad_search;
        _troopSearchAreaInc = global->path_rad_search_rate;
    }
}

int QvVelkLogic::getTroopSearchArea() {
    // _readSearchArea() uses the table without a test of its own, so both getters check it first.
    if (!_table) {
        return -1;
    }
    _readSearchArea();
    return _troopSearchArea;
}

float QvVelkLogic::getTroopSearchAreaInc() {
    if (!_table) {
        return -1.0f;
    }
    _readSearchArea();
    return _troopSearchAreaInc;
}

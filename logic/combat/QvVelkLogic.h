#pragma once

#include <cstdint>

class QvMapSystem;
class QvCharacterManager;
class QvTable;
class QvTroopFlocker;
class QvSearchBuildingCache;
class QvSpellManager;
class QvRandom;
class QvScheduler;
class QvCombatSystem;
class QvILogicEventHandler;

// The single entry object of the combat simulation. Turns frame time into
// fixed ticks of 0.1 s with continuous movement in between, holds the logic's
// services and starts and ends combats.
class QvVelkLogic final {
public:
    static constexpr float kTick = 0.1f;

    static QvVelkLogic* getInstance() { return s_instance ? s_instance : _create(); }
    // The singleton when it exists, without creating one.
    static QvVelkLogic* peekInstance();
    static void purgeInstance();

    virtual ~QvVelkLogic();
    QvVelkLogic(const QvVelkLogic&) = delete;
    QvVelkLogic& operator=(const QvVelkLogic&) = delete;

    virtual QvMapSystem* getMapSystem() const { return _mapSystem; }
    virtual void setMapSystem(QvMapSystem* v) { _mapSystem = v; }
    virtual QvCharacterManager* getCharacterManager() const { return _characterManager; }
    virtual void setCharacterManager(QvCharacterManager* v) { _characterManager = v; }
    virtual QvTable* getTable() const { return _table; }
    virtual void setTable(QvTable* v) { _table = v; }
    virtual QvTroopFlocker* getTroopFlocker() const { return _troopFlocker; }
    virtual void setTroopFlocker(QvTroopFlocker* v) { _troopFlocker = v; }
    virtual QvSearchBuildingCache* getSearchBDCache() const { return _searchBDCache; }
    virtual void setSearchBDCache(QvSearchBuildingCache* v) { _searchBDCache = v; }
    virtual int getSearchCount() const { return _searchCount; }
    virtual void setSearchCount(int v) { _searchCount = v; }
    virtual QvSpellManager* getSpellManager() const { return _spellManager; }
    virtual void setSpellManager(QvSpellManager* v) { _spellManager = v; }
    virtual QvRandom* getRandom() const { return _random; }

    QvScheduler* getScheduler() const { return _scheduler; }
    QvCombatSystem* getCombatSystem() const { return _combatSystem; }

    void init();
    void uninit();

    // The installed handler (owned); installs one of the base class if none.
    QvILogicEventHandler* getLogicEventHandler();
    // Deletes the installed handler and takes ownership of the given one.
    void setLogicEventHandler(QvILogicEventHandler* handler);

    void update(float dt);

    void onCombatReady(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor);
    void onCombatStart();
    // Marks the combat ended; the clean-up runs at the end of the current
    // update, or of the next one when called between frames.
    void onCombatEnd();
    bool isCombatEndPending() const { return _combatEndPending; }
    // Carries out a pending end's clean-up now, for a battle left between
    // frames after its end was marked; nothing without one.
    void settleCombatEnd();
    // Ends the combat and cleans up now, for a battle left between frames.
    void endCombatNow();

    float getTimeAfterCombatStart() const;
    int getIdleTick();
    int getTroopSearchArea();
    float getTroopSearchAreaInc();
    float getUnspentTime() const { return _unspentTime; }

private:
    QvVelkLogic();
    static QvVelkLogic* _create();
    static inline QvVelkLogic* s_instance = nullptr;

    void _frameStep(float dt);
    void _tick();
    void _cleanUpCombat();
    void _readSearchArea();

    QvMapSystem* _mapSystem = nullptr;
    QvCharacterManager* _characterManager = nullptr;
    QvTable* _table = nullptr;
    QvTroopFlocker* _troopFlocker = nullptr;
    QvSearchBuildingCache* _searchBDCache = nullptr;
    int32_t _searchCount = 0;
    QvSpellManager* _spellManager = nullptr;
    QvRandom* _random = nullptr;
    int32_t _troopSearchArea = -1;
    float _troopSearchAreaInc = -1.0f;
    float _unspentTime = 0.0f;
    QvScheduler* _scheduler = nullptr;
    QvCombatSystem* _combatSystem = nullptr;
    QvILogicEventHandler* _eventHandler = nullptr;
    int32_t _idleTick = 0;
    bool _combatEndPending = false;
};

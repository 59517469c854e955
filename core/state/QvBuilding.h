#pragma once

// One building of the shown base on the client: the logic's building record
// plus the collection time of a producer, the working, boost and conflict
// flags, the loader of the server's building object and four timers on the
// engine's scheduler (upgrade end, upgrade recheck, boost end, repair).
//
// The player state's building map owns the buildings of the shown base;
// controllers make temporary copies to compare old and new states. A copy
// takes every value but none of the timers. Timers run only while their
// building lives: destroying a building cancels all four. Timer callbacks
// post notifications only as their last step, so an observer may delete the
// building. Main thread only.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"
#include "logic/buildings/QvIBuilding.h"

#include <rapidjson/fwd.h>

#include <cstdint>

class QvBuilding : public eng::Object, public QvIBuilding {
public:
    // Seconds between two reminders that an upgrade has run out.
    static constexpr float kUpgradeRecheckInterval = 3.0f;

    QvBuilding();
    // Copies every value, including the combat-side geometry and state of the
    // logic's record; the combat AI and the timers stay with the original.
    QvBuilding(const QvBuilding& other);
    QvBuilding& operator=(const QvBuilding&) = delete;
    ~QvBuilding() override;

    virtual int32_t getVarTime() const { return _varTime; }
    virtual bool getConflict() const { return _conflict; }
    virtual void setConflict(bool conflict) { _conflict = conflict; }
    // The logic's clear, var time 0, flags off, and the upgrade-end, recheck
    // and boost-end timers cancelled; a running repair goes on.
    void clear() override;
    // Posts "onChange_Building"; called when a producer's or storage's stock changed.
    void onChangeResourceAmount() override;

    // Reads a server building object. True when every required key ("bid",
    // "btype", "blevel", "pos_x", "pos_y", "destroy") was present with a value
    // that fits its field and every optional key present had the right type;
    // the other keys are applied all the same. Hit points become the table's
    // for the loaded type and level, 0 when destroyed or without a row.
    // Anything but an object changes nothing and gives false.
    bool loadFromJSON(const rapidjson::Value& object);

    // The logic's data, the upgrade start and the var time, into other or from other.
    void exportData(QvBuilding* other) const;
    void importData(const QvBuilding* other);

    eng::Point getTilePos() const;
    // Both coordinates are truncated to integers.
    void setTilePos(const eng::Point& pos);
    // The footprint in building tiles; (0, 0) without a table row.
    eng::Size getTileSize() const;
    // The row of the same type one level up; null at the highest level.
    const stBuildingTable* getNextBuildingTable() const;

    bool getWorking() const { return _working; }
    bool getBoost() const { return _boost; }
    // Each posts "onChange_Building" when the flag changes.
    void setWorking(bool working);
    void setBoost(bool boost);

    // (Re)arms the one-shot upgrade-end timer. When it fires it posts
    // "onEndTimeBuildingUpgrade", then again every 3 s while a building of
    // this id is on show and this one's upgrade start is set. Arming a new
    // countdown also stops the reminders of the previous one.
    void setUpgradeSchedule(float seconds);
    void clearUpgradeSchedule();
    // (Re)arms the one-shot boost-end timer and turns the boost flag on; the
    // timer turns it off.
    void setBoostEndSchedule(float seconds);

    // Starts regenerating hit points frame by frame when they are below the
    // table's; the destroyed flag goes once past half.
    void fix();
    bool isFullHP() const;

    // Whether a timer is armed (for the views and for tests).
    bool isUpgradeScheduled() const;
    bool isUpgradeRecheckScheduled() const;
    bool isBoostEndScheduled() const;
    bool isRepairScheduled() const;

private:
    const stBuildingTable* _row() const;
    int16_t _fullHP() const;
    void _onUpgradeEnd();
    void _onUpgradeRecheck();
    void _onBoostEnd();
    void _onRepairStep(float dt);
    void _postChanged();

    int32_t _varTime = 0;  // server seconds since which a producer has been producing
    bool _conflict = false;
    bool _working = false;
    bool _boost = false;
    // The scheduler's target for this building's timers, made on the first
    // timer (a copy of a building has none). The scheduler retains its
    // targets; keeping that on a helper lets the building's own lifetime
    // decide when its timers stop.
    eng::Object* _timers();
    eng::Object* _timerTarget = nullptr;
};

#pragma once

// The player's lifetime statistics, as the server sends them in "record".
// All counters are 0 until loaded. One instance lives in the player state.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>

class QvRecordInfo : public eng::Object {
public:
    virtual int32_t getRemoveObstacle() const { return _removeObstacle; }
    virtual int32_t getRobGold() const { return _robGold; }
    virtual int32_t getRobMana() const { return _robMana; }
    virtual int32_t getAttackWin() const { return _attackWin; }
    virtual int32_t getDefenseWin() const { return _defenseWin; }
    virtual int32_t getRevengeWin() const { return _revengeWin; }
    virtual int32_t getPerfectWin() const { return _perfectWin; }
    virtual int32_t getFriendWin() const { return _friendWin; }
    virtual int32_t getDonateFriend() const { return _donateFriend; }
    virtual int32_t getDonateClan() const { return _donateClan; }
    virtual int32_t getDestroyTownHall() const { return _destroyTownHall; }
    virtual int32_t getDestroyDefense() const { return _destroyDefense; }
    virtual int32_t getDestroyWorkerHouse() const { return _destroyWorkerHouse; }
    virtual int32_t getMaxCrown() const { return _maxCrown; }
    virtual int32_t getInviteCount() const { return _inviteCount; }
    virtual int32_t getSinglePlayCrown() const { return _singlePlayCrown; }

    // Takes every counter sent as an integer; posts "onChange_RecordInfo"
    // once when any changed. Anything but an object is ignored. Always true.
    bool loadFromJSON(const rapidjson::Value& record);
    // Every counter back to 0; posts nothing.
    void clear();

private:
    int32_t _removeObstacle = 0;
    int32_t _robGold = 0;
    int32_t _robMana = 0;
    int32_t _attackWin = 0;
    int32_t _defenseWin = 0;
    int32_t _revengeWin = 0;
    int32_t _perfectWin = 0;
    int32_t _friendWin = 0;
    int32_t _donateFriend = 0;
    int32_t _donateClan = 0;
    int32_t _destroyTownHall = 0;
    int32_t _destroyDefense = 0;
    int32_t _destroyWorkerHouse = 0;
    int32_t _maxCrown = 0;
    int32_t _inviteCount = 0;
    int32_t _singlePlayCrown = 0;
};

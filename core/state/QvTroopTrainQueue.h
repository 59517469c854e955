#pragma once

// The training queue of one barracks, in two copies: the server queue, as
// the last answer stated it, and the client queue, which the player changes
// at once (the training controller sends the difference) and which the
// client runs between answers. A one-shot timer on the engine's scheduler
// completes the front troop when its training time is over by the
// server-time estimate and the troop camps have room; the troop joins the
// client copy of the army. While the camps are full the finished troop waits
// and the queue looks again every kFullCampRetrySec, or at once when the
// queue changes. While another player's base is on show nothing completes;
// the player's base, when it loads again, catches up. Main thread only.
//
// The player state owns its queues through QvTroopTrainQueue::Owner, which
// stops the timer before letting go.

#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// The training queue of a barracks changed.
class MSG_onChange_TroopTrainQueue final : public QvBuildingIDPayload {};
// A troop of a barracks is about to complete.
class MSG_onTrainPreComplete final : public QvBuildingIDPayload {};
// A troop of a barracks completed and joined the army.
class MSG_onTrainComplete final : public QvBuildingIDPayload {
public:
    int32_t getctype() const { return _ctype; }
    void setctype(int32_t type) { _ctype = type; }
    // The troop's level in the army.
    int32_t getclevel() const { return _clevel; }
    void setclevel(int32_t level) { _clevel = level; }

private:
    int32_t _ctype = 0;
    int32_t _clevel = 0;
};

class QvBuilding;

class QvTroopTrainQueue : public eng::Object {
public:
    struct Troop {
        int8_t type = 0;
        int16_t count = 0;
    };
    using TroopList = std::list<Troop>;

    // One entry per troop type, at most this many.
    static constexpr size_t kMaxEntries = 5;
    // How often a finished troop looks for room while the camps are full.
    static constexpr float kFullCampRetrySec = 1.0f;

    // Stops the queue's timer, then releases it.
    struct Releaser {
        void operator()(QvTroopTrainQueue* queue) const;
    };
    using Owner = std::unique_ptr<QvTroopTrainQueue, Releaser>;

    explicit QvTroopTrainQueue(int16_t bid = 0);
    ~QvTroopTrainQueue() override;

    virtual int16_t getBID() const { return _bid; }
    virtual int16_t getBType() const { return _btype; }
    // Server time at which the front troop started; 0 while the server has
    // not confirmed a start.
    virtual uint32_t getEnqueTime() const { return _enqueTime; }
    virtual bool getDirty() const { return _dirty; }
    // A locked queue refuses pushes and pops (a request about it is under way).
    virtual bool getLock() const { return _lock; }
    virtual void setLock(bool lock) { _lock = lock; }

    // Applies a training object: bid, btype and "enque_time", and, when all of
    // "ttype1".."ttype5" and "cnt1".."cnt5" are integers, both queues (which
    // also clears the dirty and lock flags and restarts the timer). False,
    // changing nothing, without an integer "bid" and "btype".
    bool loadFromJSON(const rapidjson::Value& training);

    // One troop more of a type in the client queue. 1 when the queue was
    // empty (training then waits for the server's start), else 0, also when
    // locked or when a sixth type is refused ("MSG_R_Train_Queue" is posted).
    int32_t pushTroop(int8_t type);
    // One troop less of a type in the client queue. 0 when locked; 2 when the
    // queue is now empty; 3 when the front entry went and others remain (the
    // next troop waits for the server's start); 1 otherwise, also when the
    // type was not queued.
    int32_t popTroop(int8_t type);
    // Client minus server queue, merged in queue order: 0; 2, with the list
    // untouched, when the server has troops and the client queue none.
    int32_t getDiff(TroopList& diff) const;
    // "(type,count)" per entry, without separator; with skipZero, entries of
    // count 0 are left out.
    static std::string getQueueString(const TroopList& troops, bool skipZero);

    // Completes one troop of the front entry when the camps have room;
    // returns its type, or 0 when nothing completed.
    int8_t trainCompleteFront();
    // Completes the front troop when its end time has passed; the next one
    // starts at the moment this one really finished.
    bool tryTrainFrontTroop();
    void startTroopTimer();
    void pauseTroopTimer();
    // Posts "onChange_TroopTrainQueue" with the bid.
    void notifyChange();

    // End time of the front troop, by the barracks' boost; false when the
    // queue, its start, the troop row, the barracks or its row is missing.
    bool getFirstTroopEndTime(uint32_t& endTime) const;
    // That end time minus server now; negative once it has passed.
    bool getFirstTroopLeftTime(int32_t& leftTime) const;

    int16_t getCount(int8_t type) const;
    // Over the client queue, at the player's level of each type.
    int32_t getTotalHousingSpace() const;
    int32_t getTotalTroopTrainSec() const;
    int8_t getFirstTroopType() const;
    const TroopList& getQueue() const { return _client; }
    bool isClientQueueEmpty() const { return _client.empty(); }
    bool isServerQueueEmpty() const { return _server.empty(); }
    bool isTimerScheduled() const;

    // Removes the entries whose count is below 1.
    static void trimQueue(TroopList& troops);

private:
    void _onTrainTimer(float dt);
    // The barracks on show; null while another player's base is shown.
    const QvBuilding* _barracks() const;
    // The front troop would fit in the troop camps.
    bool _hasRoomForFront() const;

    int16_t _bid;
    int16_t _btype = 0;
    uint32_t _enqueTime = 0;
    bool _dirty = false;
    bool _lock = false;
    TroopList _client;
    TroopList _server;
};

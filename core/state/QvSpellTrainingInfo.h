#pragma once

// The spell factory's brewing queue as the last answer stated it. A one-shot
// timer on the engine's scheduler posts "onSpellTrainComplete" when the front
// spell's brewing time is over by the server-time estimate; the next answer
// removes the brewed spell. An answer that still lists a front spell already
// over its time posts it at once the first time only: while the same spell
// stays listed it is posted again every kOverdueRetrySec, so a server whose
// clock lags is not asked once per answer. Embedded in the player state;
// main thread only.

#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <list>

// The brewing queue changed.
class MSG_onChangeSpellTrainInfo final : public QvBuildingIDPayload {};
// The front spell's brewing time is over.
class MSG_onSpellTrainComplete final : public QvBuildingIDPayload {};

class QvSpellTrainingInfo : public eng::Object {
public:
    struct Spell {
        int8_t type = 0;
        int16_t count = 0;
    };
    using SpellList = std::list<Spell>;

    // Seconds between posts while an answer still lists an overdue front spell.
    static constexpr float kOverdueRetrySec = 2.0f;

    QvSpellTrainingInfo() = default;
    ~QvSpellTrainingInfo() override;

    QvSpellTrainingInfo(const QvSpellTrainingInfo&) = delete;
    QvSpellTrainingInfo& operator=(const QvSpellTrainingInfo&) = delete;

    // Server time at which the front spell started brewing.
    virtual uint32_t getEnqueTime() const { return _enqueTime; }

    // Applies a training object of the spell factory ("enque_time", "bid",
    // and the queue when all of "ttype1".."ttype5" and "cnt1".."cnt5" are
    // integers), re-arms the timer and posts "onChangeSpellTrainInfo".
    void loadFromJSON(const rapidjson::Value& training);
    void updateTimer();
    // Posts "onSpellTrainComplete" with the bid.
    void raiseCompleteSpellTraining();

    bool empty() const { return _spells.empty(); }
    int32_t getCount(int8_t type) const;
    int32_t getQueueCount() const;
    const SpellList& getQueue() const { return _spells; }
    int16_t getBID() const { return _bid; }
    bool isTimerScheduled() const;

private:
    void _onTimer(float dt);
    void _onOverdueRetry(float dt);

    uint32_t _enqueTime = 0;
    SpellList _spells;
    int16_t _bid = -1;
    // The overdue front spell last posted at once (by its start and type).
    bool _overduePosted = false;
    uint32_t _overdueEnqueTime = 0;
    int8_t _overdueType = 0;
};

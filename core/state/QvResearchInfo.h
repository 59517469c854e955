#pragma once

// The laboratory's current research, with the timer that tells the research
// controller when the research time is over: "onResearchTimer" is posted once
// the time has run out by the server-time estimate, then every 2 s until an
// answer reports the research finished (research start 0). Timers run on the
// engine's scheduler and are cancelled by the destructor. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>

class QvResearchInfo : public eng::Object {
public:
    QvResearchInfo() = default;
    ~QvResearchInfo() override;

    QvResearchInfo(const QvResearchInfo&) = delete;
    QvResearchInfo& operator=(const QvResearchInfo&) = delete;

    // Server time at which the running research started; 0 when none runs.
    virtual uint32_t getResearchStartTime() const { return _researchStart; }
    virtual int32_t getResearchType() const { return _researchType; }
    virtual int32_t getResearchTargetLevel() const { return _targetLevel; }
    // Seconds already researched while the research is off the clock.
    virtual uint32_t getResearchProceedTime() const { return _proceedTime; }

    // Applies the "research" object and re-arms the timer; posts
    // "onChangeResearchStartTime" when the start or the proceed time changed.
    // False, changing nothing, for a value that is not an object.
    bool loadFromJSON(const rapidjson::Value& research);
    bool isResearching() const { return _researchStart != 0 || _proceedTime != 0; }
    // Seconds still to research; 0 when idle or the time is unknown; may be
    // negative once the time has run out.
    int32_t getLeftTime() const;
    void updateSchedule();

    void onResearchTimer(float dt);
    void onCheckFinishTimer(float dt);

    // Research time of a troop or spell type at a level, from its table row.
    static bool getResearchTime(int32_t type, int32_t level, int32_t& seconds);

private:
    void _cancelTimers();

    uint32_t _researchStart = 0;
    int32_t _researchType = 0;
    int32_t _targetLevel = 0;
    uint32_t _proceedTime = 0;
};

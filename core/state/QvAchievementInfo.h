#pragma once

// The level reached in each achievement, its progress from the statistics
// and the player state, and the announcement of a newly reached target.
// One instance lives in the player state. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>

struct stAchievementTable;

// Payload of "onChangeAchievementInfo": the achievement whose level changed.
class MSG_onChangeAchievementInfo : public eng::Object {
public:
    ENG_CREATE_FUNC(MSG_onChangeAchievementInfo)
    bool init() { return true; }

    virtual int32_t getaid() const { return _aid; }
    virtual void setaid(int32_t aid) { _aid = aid; }

private:
    int32_t _aid = 0;
};

// A payload naming an achievement and one of its levels.
class QvAchievementLevelPayload : public eng::Object {
public:
    bool init() { return true; }

    virtual int32_t getaid() const { return _aid; }
    virtual void setaid(int32_t aid) { _aid = aid; }
    virtual int32_t getalevel() const { return _alevel; }
    virtual void setalevel(int32_t alevel) { _alevel = alevel; }

private:
    int32_t _aid = 0;
    int32_t _alevel = 0;
};

// Payload of "onAchievementComplete": the achievement and the level just reached.
class MSG_onAchievementComplete : public QvAchievementLevelPayload {
public:
    ENG_CREATE_FUNC(MSG_onAchievementComplete)
};

class QvAchievementInfo : public eng::Object {
public:
    static constexpr int kMaxLevel = 5;

    // Applies an "achievement" array (or one object) of {"aid", "alevel"}.
    // In an array, ids the achievement table lacks are skipped; a new id is
    // added silently and a changed level posts "onChangeAchievementInfo".
    // False when an array element is not an object (those before it stay).
    bool loadFromJSON(const rapidjson::Value& achievements);

    // 0 for an id without an entry.
    int32_t getLevel(int32_t aid) const;
    // The next level, or -1 when the table has no row for it.
    int32_t getObjectiveLevel(int32_t aid) const;
    // The next level's target count, or -1 without a row.
    int32_t getObjectiveCount(int32_t aid) const;
    // The kind of progress the achievement counts; -1 without a row.
    int32_t getAchievementType(int32_t aid) const;
    // The progress towards the next level.
    int32_t getCurCount(int32_t aid) const;
    bool isMaximumLevel(int32_t aid) const;
    // There is a next target and the progress has reached it.
    bool isComplete(int32_t aid) const;
    // Posts "onAchievementComplete" when the achievement has become complete
    // since its last check; the first check of an id only records its state.
    void checkComplete(int32_t aid);

    const std::map<int32_t, int32_t>& getAchievementMap() const { return _levels; }

    // Forgets every level and every completion state; posts nothing.
    void clear();

private:
    bool _apply(const rapidjson::Value& achievement, bool checked);

    std::map<int32_t, int32_t> _levels;   // aid -> reached level
    std::map<int32_t, bool> _completion;  // aid -> complete at the last check
};

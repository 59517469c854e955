#pragma once

// The player's results per campaign stage, keyed by stage id. Results
// accumulate from the user data and from stage results; stages absent from an
// answer keep theirs. Assignment copies every result. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>

class QvSinglePlayInfo : public eng::Object {
public:
    // One stage: JSON "singleplay_id", "gold", "mana", "star", "last_try".
    struct stSinglePlayInfo {
        int32_t singleplay_id = 0;
        int32_t gold = 0;  // left in the stage
        int32_t mana = 0;
        int32_t star = 0;
        int32_t last_try = 0;  // server time of the last try

        // Reads the integer keys and "last_try" as any number; absent keys keep
        // their values.
        void loadFromJSON(const rapidjson::Value& element);
        // Gold and mana of the stage's table row, when there is one.
        void initResource();
    };
    using StageMap = std::map<int32_t, stSinglePlayInfo>;

    QvSinglePlayInfo() = default;
    ~QvSinglePlayInfo() override = default;
    QvSinglePlayInfo(const QvSinglePlayInfo& other);
    QvSinglePlayInfo& operator=(const QvSinglePlayInfo& other);

    // Applies the "singleplay" array; false for any other value.
    bool loadFromJSON(const rapidjson::Value& stages);
    // The stage's result; null when it was never played.
    const stSinglePlayInfo* getSinglePlayInfo(int32_t stageID) const;
    // Stages won with at least one star.
    int getClearNum() const;
    void clear() { _stages.clear(); }

    const StageMap& getStages() const { return _stages; }

private:
    StageMap _stages;
};

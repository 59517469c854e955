#pragma once

#include <rapidjson/document.h>

#include "EngObject.h"

// Owner of the battle log's server requests and of the stored combat history
// "CombatHistory.json".
class QvCombatHistoryController : public eng::Object {
public:
    static constexpr const char* kFileName = "CombatHistory.json";

    QvCombatHistoryController() = default;
    ~QvCombatHistoryController() override;

    // Loads the stored history; an absent or unreadable file is an empty one.
    bool init();
    void uninit();

    // The stored history as read: an object, empty when there is none.
    const rapidjson::Document& getHistory() const { return _history; }

private:
    rapidjson::Document _history;
};

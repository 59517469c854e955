#pragma once

// The defences of the player's base since the newest battle of the battle
// log, with the unread count behind the badge and the invasion alert. One
// instance lives in the player state. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <string>

class QvSimpleDefenseInfo : public eng::Object {
public:
    struct stSimpleCombatRecord {
        int32_t cid = 0;
        int32_t attacker_exp = 0;
        std::string attacker_nick;
        int32_t crown_diff_defender = 0;
        uint32_t start_time = 0;  // server seconds
    };

    using RecordMap = std::map<int32_t, stSimpleCombatRecord>;

    // Marks everything read; for a "last_defence_history" array, keeps the
    // defences newer than the battle log's newest cid, counts them unread and
    // posts "onChangedCombatRecordUnreadCount". Anything but an array keeps
    // the records and posts nothing.
    void loadFromJSON(const rapidjson::Value& defences);
    // Unread count 0; posts "onChangedCombatRecordUnreadCount".
    void clearUnreadRecord();
    // Deletes the records; the unread count stays and nothing is posted.
    void clear() { _records.clear(); }

    const RecordMap& getRecordMap() const { return _records; }

    virtual int32_t getUnreadRecord() const { return _unreadCount; }

private:
    int32_t _unreadCount = 0;
    RecordMap _records;
};

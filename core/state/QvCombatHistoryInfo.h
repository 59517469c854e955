#pragma once

// The battle log: the player's recent attacks and defences by combat id, as
// the combat-history answer and its local copy list them. One instance lives
// in the player state. Main thread only.

#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QvCombatHistoryInfo : public eng::Object {
public:
    struct stCombatRecord {
        // A troop kind spent in the battle.
        struct stArmyInfo {
            int8_t ttype = 0;
            uint8_t tlevel = 0;
            uint16_t cnt = 0;
        };

        int32_t cid = 0;
        uint32_t start_time = 0;  // server seconds
        int32_t attacker_uid = 0;
        std::string attacker_nick;
        int32_t attacker_exp = 0;
        int32_t attacker_crown = 0;
        int32_t defender_uid = 0;
        std::string defender_nick;
        int32_t defender_exp = 0;
        int32_t defender_crown = 0;
        int32_t steal_gold = 0;
        int32_t steal_mana = 0;
        int32_t result_star = 0;
        int32_t crown_diff_defender = 0;
        bool mock_combat = false;
        int32_t reward_gem = 0;
        std::string message;
        int32_t revenge = 0;
        bool replay = false;  // a replay can be watched
        int32_t replay_ver = 0;
        bool expend_army_allied = false;  // clan troops were spent
        int32_t attacker_clan_mark = -1;
        int32_t defender_clan_mark = -1;
        std::string attacker_clan_name;
        std::string defender_clan_name;
        std::vector<stArmyInfo> expend_army;

        // False for anything but an object with an integer "cid"; otherwise
        // takes every member of the right type.
        bool loadFromJSON(const rapidjson::Value& record);
    };

    using RecordMap = std::map<int32_t, stCombatRecord>;

    // Replaces the log by the records of a "history" array (the first of two
    // equal cids stays, broken records are dropped); anything but an array
    // keeps the log. Always true.
    bool loadFromJSON(const rapidjson::Value& history);

    // The newest and the oldest combat id; 0 for an empty log.
    int32_t getLastCID() const;
    int32_t getFirstCID() const;
    // The cid n places below the newest; the oldest when n reaches the count.
    int32_t getLastNthID(int n) const;
    bool isExistCID(int32_t cid) const;

    const RecordMap& getRecordMap() const { return _records; }
    void clear() { _records.clear(); }

private:
    RecordMap _records;
};

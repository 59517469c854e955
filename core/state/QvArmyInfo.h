#pragma once

// The player's troops and spells, in two copies keyed by type: the server
// copy, as the last answer stated it, and the client copy, which the client
// changes at once when a troop finishes training. The two are compared before
// battles and upgrades. Embedded in the player state; main thread only.

#include "engine/base/EngObject.h"
#include "logic/QvLogicTypes.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>

class QvArmyInfo : public eng::Object {
public:
    // One entry: JSON "ttype", "tlevel", "cnt". Troops are types 1 to 10,
    // spells 51 to 53.
    struct ArmyInfo {
        int8_t type = 0;
        int8_t level = 1;
        int16_t count = 0;

        // Overwrites the fields whose keys are integers; the others stay.
        void loadFromJSON(const rapidjson::Value& entry);
    };
    using ArmyMap = std::map<int8_t, ArmyInfo>;

    QvArmyInfo() = default;
    ~QvArmyInfo() override = default;

    // An array of entries or one entry object, merged into the server copy;
    // then the client copy becomes the server copy. Posts "onChange_Army_Ex",
    // then "onChange_Army" when notify is set. False for any other value,
    // which changes and posts nothing.
    bool loadFromJSON(const rapidjson::Value& value, bool notify);
    // Type "ttype" (0 when missing or not an integer, or when the value is not
    // an object), level "tlevel" (1 when absent), count "cnt" (0 when absent).
    static ArmyInfo makeArmyInfoFromJSON(const rapidjson::Value& entry);

    void clearAll();
    // One more troop of a type in the client copy (level 1 for a new type).
    void appendArmyInfo_C(int8_t type);

    // Level of a type in the server copy; 1 when absent.
    int8_t getArmyLevel(int8_t type) const;
    int16_t getArmyCount(int8_t type) const { return getArmyCount_S(type); }
    int16_t getArmyCount_S(int8_t type) const;
    int16_t getArmyCount_C(int8_t type) const;

    // Troop entries (types 1 to 10) that have a troop row for their level.
    int32_t getTotalTroopCount_S() const { return _troopCount(_server); }
    int32_t getTotalTroopCount_C() const { return _troopCount(_client); }
    int32_t getTotalTroopHousingSpace_S() const { return _troopHousingSpace(_server); }
    int32_t getTotalTroopHousingSpace_C() const { return _troopHousingSpace(_client); }
    // Spell entries (types 51 to 53).
    int32_t getCurSpellCount_S() const { return _spellCount(_server); }
    int32_t getCurSpellCount_C() const { return _spellCount(_client); }

    // The copies hold a different number of entries, or a troop count of the
    // client copy differs from the server's. Spell counts are not compared.
    bool isDiffArmyInfo_S_with_C() const;

    const ArmyMap& getArmyInfo_Const() const { return _server; }
    const ArmyMap& getArmyInfo_C_Const() const { return _client; }

    static bool isTroopType(int type) {
        return type >= ECharacterType::FIRST_TROOP && type <= ECharacterType::LAST_TROOP;
    }
    static bool isSpellType(int type) { return type >= ESpellType::FIRST && type <= ESpellType::LAST; }

private:
    void _mergeEntry(const rapidjson::Value& entry);
    static int32_t _troopCount(const ArmyMap& army);
    static int32_t _troopHousingSpace(const ArmyMap& army);
    static int32_t _spellCount(const ArmyMap& army);

    ArmyMap _server;
    ArmyMap _client;
};

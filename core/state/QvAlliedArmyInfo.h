#pragma once

// Clan troops: those donated to the player's clan camp, and those in the clan
// camp of the base being visited or attacked, each in server order. Embedded
// in the player state; main thread only.

#include "core/state/QvArmyInfo.h"
#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <vector>

class QvAlliedArmyInfo : public eng::Object {
public:
    using ArmyList = std::vector<QvArmyInfo::ArmyInfo>;

    QvAlliedArmyInfo() = default;
    ~QvAlliedArmyInfo() override = default;

    // Replaces the player's clan troops by the well-formed elements of an
    // array and posts "onAlliedArmyHasChanged".
    void loadAlliedArmyFromJSON(const rapidjson::Value& troops);
    // The same for the target's clan troops; posts nothing.
    void loadTargetAlliedArmyFromJSON(const rapidjson::Value& troops);
    void clearAlliedArmy() { _allied.clear(); }
    void clearTargetAlliedArmy() { _targetAllied.clear(); }

    const ArmyList& getAlliedArmyInfo_Const() const { return _allied; }
    const ArmyList& getTargetAlliedArmyInfo_Const() const { return _targetAllied; }

    // Housing space of the player's clan troops (entries without a troop row
    // add nothing).
    int32_t getAlliedArmyHousingSpace() const;
    // Capacity of the player's clan camp; 0 without a camp or its row.
    int32_t getMaxAlliedArmyHousingSpace() const;

private:
    // Appends the elements whose "ttype", "tlevel" and "cnt" are all numbers.
    static void _appendEntries(const rapidjson::Value& troops, ArmyList& list);

    ArmyList _allied;
    ArmyList _targetAllied;
};

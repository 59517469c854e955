/*
 * Checks that building events given to the client's handler still reach the map system and the
 * character manager. Recording doubles stand in for both inside the logic singleton and write to
 * one shared list, so the order between the two is checked as well.
 */
#include "QvExternalLogicEventHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/QvVelkLogic.h"
#include "map/QvMapSystem.h"
#include "units/QvCharacterManager.h"

namespace {

using Calls = std::vector<std::string>;

class RecordingMap : public QvMapSystem {
public:
    explicit RecordingMap(Calls& calls) : _calls(calls) {}
    void onChangedBuildingHP(int16_t bid) override { _calls.push_back("map.hp " + std::to_string(bid)); }
    void onBuildingDestroy(int16_t bid) override { _calls.push_back("map.destroy " + std::to_string(bid)); }

private:
    Calls& _calls;
};

class RecordingCharacters : public QvCharacterManager {
public:
    explicit RecordingCharacters(Calls& calls) : _calls(calls) {}
    void onBuildingDestroy(int16_t bid) override { _calls.push_back("chars.destroy " + std::to_string(bid)); }

private:
    Calls& _calls;
};

// The client's handler keeps the logic's own work of these operations.
TEST(QvExternalLogicEventHandlerTest, BuildingEventsStillReachTheLogic) {
    Calls calls;
    RecordingMap map(calls);
    RecordingCharacters characters(calls);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // The singleton outlives this test and the doubles do not, so the old parts are kept here and
    // put back at the end.
    QvMapSystem* oldMap = logic->getMapSystem();
    QvCharacterManager* oldCharacters = logic->getCharacterManager();
    logic->setMapSystem(&map);
    logic->setCharacterManager(&characters);

    QvExternalLogicEventHandler handler;
    handler.onChanged_BuildingHP(7);
    handler.onChanged_BuildingDestroy(9);
    handler.onTroopFall(3, 1, 1, true);  // no such troop: nothing to drop
    handler.doStealthUnit(3);
    handler.doUnstealthUnit(3);
    // On a destroy the characters are told before the map. EXPECT continues after a mismatch, so
    // the restoring lines below still run.
    EXPECT_EQ(calls, (Calls{"map.hp 7", "chars.destroy 9", "map.destroy 9"}));

    logic->setMapSystem(oldMap);
    logic->setCharacterManager(oldCharacters);
}

}  // namespace

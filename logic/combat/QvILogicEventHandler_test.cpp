/*
 * Checks which calls the base handler makes into the map system and the character manager, and
 * what the recording handler writes for each event. Two fakes append their calls to one shared
 * list, so a test can compare the order across both services as well as the ids. The main fixture
 * plugs the fakes into the logic singleton before a test sends its events, either through the
 * handler the logic holds or through one built on the spot. A second fixture runs the same events
 * without the fakes.
 */
#include "logic/combat/QvILogicEventHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

using Calls = std::vector<std::string>;

// Logs the overridden calls and does nothing else, so the map's own reaction stays out of the
// tests. An entry is the method name and the id, such as "map.onTroopFall 3".
class FakeMapSystem : public QvMapSystem {
public:
    explicit FakeMapSystem(Calls& calls) : _calls(calls) {}
    void onTroopFall(int16_t tid) override { _log("map.onTroopFall", tid); }
    void onTroopUntargetable(int16_t tid) override { _log("map.onTroopUntargetable", tid); }
    void onChangedBuildingHP(int16_t bid) override { _log("map.onChangedBuildingHP", bid); }
    void onBuildingDestroy(int16_t bid) override { _log("map.onBuildingDestroy", bid); }

private:
    void _log(const char* what, int id) { _calls.push_back(std::string(what) + " " + std::to_string(id)); }
    Calls& _calls;
};

// Logs like the map fake but also owns real characters, because stealth and unstealth change a
// flag on the character itself. Lookups through getCharacter are not logged, so the expected lists
// do not show them.
class FakeCharacterManager : public QvCharacterManager {
public:
    explicit FakeCharacterManager(Calls& calls) : _calls(calls) {}

    // The returned pointer is borrowed: it dangles once removeCharacter erases the tid or another
    // add with the same tid replaces the character.
    QvCharacter* add(int16_t tid) {
        auto character = std::make_unique<QvCharacter>();
        character->setTID(tid);
        QvCharacter* raw = character.get();
        _troops[tid] = std::move(character);
        return raw;
    }

    QvCharacter* getCharacter(int16_t tid) override {
        auto it = _troops.find(tid);
        return it == _troops.end() ? nullptr : it->second.get();
    }
    // Logged also for an unknown tid, for which the erase does nothing.
    // OtherBaseOperationsDoNothing depends on that: it never adds tid 12, yet expects its removal
    // in the list.
    void removeCharacter(int16_t tid) override {
        _log("chars.removeCharacter", tid);
        _troops.erase(tid);
    }
    void onBuildingDestroy(int16_t bid) override { _log("chars.onBuildingDestroy", bid); }
    void onTroopFallen(int16_t tid) override { _log("chars.onTroopFallen", tid); }
    void onTroopUntargetable(int16_t tid) override { _log("chars.onTroopUntargetable", tid); }

private:
    void _log(const char* what, int id) { _calls.push_back(std::string(what) + " " + std::to_string(id)); }
    Calls& _calls;
    std::map<int16_t, std::unique_ptr<QvCharacter>> _troops;
};

// Calls every operation once with distinct arguments.
void sendAll(QvILogicEventHandler& h) {
    h.onChanged_BuildingHP(1);
    h.onChanged_BuildingDestroy(2);
    h.onChanged_CombatDestroyRate(3, 10);
    h.onChanged_CombatAccomplish(QvGlobal::GRADE_TWO_STARS);
    h.onEndCombat();
    h.onRobBuildingResource(4, 120.5f, 0.1f, 0.25f);
    h.onBuildingAttackBegin(5, 7);
    h.onBuildingFire(5, -1, 0.35f, true, QvTile(20, -1));
    h.onTrapDetectTarget(6);
    h.onSetBuff(7, EBuffID::BERSERK);
    h.onUnsetBuff(7, EBuffID::TRAP_POISON);
    h.onBuildingAttacked(8);
    h.setTargetBuilidngOnDeployed(9);
    h.onChanged_CharHP(10);
    h.onTroopDeployed(11, 4);
    h.onTroopFall(12, 1, 3, true);
    h.onTroopAttackBegin(13, true, 2);
    h.onTroopFire(13, false, 14, 1.5f);
    h.onAlliedArmyDeployed(QvTile(-3, 40));
    h.onTroopPlayAttackAnimation(15);
    h.onTargetAlliedTroopGen(16);
    h.debugString("hello");
    h.watchString(nullptr);
    h.onSpellDeployed(1, 51);
    h.onSpellWorking(1);
    h.onSpellFinish(1);
    h.onSpellWork(17, ESpellType::BERSERK);
    h.onSpellEffect(1, QvTile(5, 6));
    h.onSpellLeap(18, false);
    h.doStealthUnit(19);
    // Same tid as the stealth call before it, so a stored character 19 ends up targetable again.
    h.doUnstealthUnit(19);
}

class QvLogicEventHandlerTest : public QvLogicTest {
protected:
    void SetUp() override {
        QvVelkLogic* logic = QvVelkLogic::getInstance();
        logic->setMapSystem(&_map);
        logic->setCharacterManager(&_characters);
    }

    // Declared before the fakes, since members are constructed in declaration order and both fakes
    // bind a reference to this list. Destruction runs the other way, so the list also outlives
    // them.
    Calls _calls;
    FakeMapSystem _map{_calls};
    FakeCharacterManager _characters{_calls};
};

// One event and the complete service log it must cause. The lists are compared whole, so an extra
// call, a missing one or another order fails the case.
struct stWorkingCase {
    const char* name;
    std::function<void(QvILogicEventHandler&)> send;
    Calls expected;
};

}  // namespace

// Order matters within a case: a destroyed building is reported to the character manager before
// the map, while a fallen troop is reported to the map first and removed from the character
// manager last.
TEST_F(QvLogicEventHandlerTest, BaseOperationsKeepMapAndCharactersInStep) {
    const std::vector<stWorkingCase> cases = {
        {"BuildingHP", [](QvILogicEventHandler& h) { h.onChanged_BuildingHP(5); }, {"map.onChangedBuildingHP 5"}},
        {"BuildingDestroy",
         [](QvILogicEventHandler& h) { h.onChanged_BuildingDestroy(5); },
         {"chars.onBuildingDestroy 5", "map.onBuildingDestroy 5"}},
        {"TroopFall",
         [](QvILogicEventHandler& h) { h.onTroopFall(3, 1, 2, true); },
         {"map.onTroopFall 3", "chars.onTroopFallen 3", "chars.removeCharacter 3"}},
        {"Stealth",
         [](QvILogicEventHandler& h) { h.doStealthUnit(3); },
         {"map.onTroopUntargetable 3", "chars.onTroopUntargetable 3"}},
        {"StealthOfAGoneUnit",
         [](QvILogicEventHandler& h) { h.doStealthUnit(99); },
         {"map.onTroopUntargetable 99", "chars.onTroopUntargetable 99"}},
        {"Unstealth", [](QvILogicEventHandler& h) { h.doUnstealthUnit(3); }, {}},
    };
    QvILogicEventHandler* handler = QvVelkLogic::getInstance()->getLogicEventHandler();
    for (const stWorkingCase& c : cases) {
        _calls.clear();
        // Added again for each case, because the TroopFall case removes character 3 and the
        // Stealth and Unstealth cases after it need one. Tid 99 is never added, which makes it the
        // gone unit.
        _characters.add(3);
        c.send(*handler);
        EXPECT_EQ(c.expected, _calls) << c.name;
    }
}

TEST_F(QvLogicEventHandlerTest, FallenTroopIsRemovedAndAGoneOneIsHarmless) {
    QvILogicEventHandler* handler = QvVelkLogic::getInstance()->getLogicEventHandler();
    _characters.add(3);
    handler->onTroopFall(3, 1, 1, true);
    EXPECT_EQ(nullptr, _characters.getCharacter(3));
    // A unit taken off the fall list reports its fall after it is gone.
    handler->onTroopFall(3, 1, 1, true);
    EXPECT_EQ(nullptr, _characters.getCharacter(3));
}

TEST_F(QvLogicEventHandlerTest, StealthTogglesTargetable) {
    QvILogicEventHandler* handler = QvVelkLogic::getInstance()->getLogicEventHandler();
    QvCharacter* unit = _characters.add(4);
    handler->doStealthUnit(4);
    EXPECT_FALSE(unit->getTargetable());
    handler->doUnstealthUnit(4);
    EXPECT_TRUE(unit->getTargetable());
}

TEST_F(QvLogicEventHandlerTest, OtherBaseOperationsDoNothing) {
    // Not handed to the logic, yet its operations reach the fakes, because those are set on the
    // singleton.
    QvILogicEventHandler base;
    _characters.add(19);
    sendAll(base);
    // Only the five working operations (bids 1, 2; tids 12, 19) reach the services.
    const Calls expected = {
        "map.onChangedBuildingHP 1",  "chars.onBuildingDestroy 2",    "map.onBuildingDestroy 2",
        "map.onTroopFall 12",         "chars.onTroopFallen 12",       "chars.removeCharacter 12",
        "map.onTroopUntargetable 19", "chars.onTroopUntargetable 19",
    };
    // Eight entries: one for the hit points, two for the destroyed building, three for the fall
    // and two for stealth. Unstealth, the fifth working operation, logs nothing.
    EXPECT_EQ(expected, _calls);
}

using QvLogicEventHandlerAlone = QvLogicTest;

// Nothing is compared here: the test passes when the whole run of events returns without a crash.
TEST_F(QvLogicEventHandlerAlone, WorkingOperationsNeedNoServices) {
    QvILogicEventHandler* handler = QvVelkLogic::getInstance()->getLogicEventHandler();
    sendAll(*handler);
}

TEST_F(QvLogicEventHandlerTest, RecorderWritesOneLinePerEventWithTheTick) {
    // The logic owns the recorder once it is set, so the test keeps a plain pointer and must not
    // delete it.
    auto* recorder = new QvRecordingEventHandler();
    QvVelkLogic::getInstance()->setLogicEventHandler(recorder);
    QvVelkLogic::getInstance()->getCombatSystem()->setTickCount(12);
    _characters.add(12);
    _characters.add(19);
    sendAll(*QvVelkLogic::getInstance()->getLogicEventHandler());

    // Enumerators are written as numbers, so this text also pins their values: GRADE_TWO_STARS is
    // 2, the buffs BERSERK and TRAP_POISON are 3 and 2, and the spell BERSERK is 53.
    const char* expected =
        "12 onChanged_BuildingHP bid=1\n"
        "12 onChanged_BuildingDestroy bid=2\n"
        "12 onChanged_CombatDestroyRate destroyed=3 objectives=10\n"
        "12 onChanged_CombatAccomplish stars=2\n"
        "12 onEndCombat\n"
        "12 onRobBuildingResource bid=4 gold=120.5 mana=0.1 hpLost=0.25\n"
        "12 onBuildingAttackBegin bid=5 target=7\n"
        "12 onBuildingFire bid=5 target=-1 flight=0.35 atTile=true tile=(20,-1)\n"
        "12 onTrapDetectTarget bid=6\n"
        "12 onSetBuff tid=7 buff=3\n"
        "12 onUnsetBuff tid=7 buff=2\n"
        "12 onBuildingAttacked bid=8\n"
        "12 setTargetBuilidngOnDeployed bid=9\n"
        "12 onChanged_CharHP tid=10\n"
        "12 onTroopDeployed tid=11 ttype=4\n"
        "12 onTroopFall tid=12 ttype=1 tlevel=3 attacker=true\n"
        "12 onTroopAttackBegin tid=13 building=true target=2\n"
        "12 onTroopFire tid=13 building=false target=14 flight=1.5\n"
        "12 onAlliedArmyDeployed tile=(-3,40)\n"
        "12 onTroopPlayAttackAnimation tid=15\n"
        "12 onTargetAlliedTroopGen bid=16\n"
        "12 debugString text=\"hello\"\n"
        "12 watchString text=null\n"
        "12 onSpellDeployed spell=1 type=51\n"
        "12 onSpellWorking spell=1\n"
        "12 onSpellFinish spell=1\n"
        "12 onSpellWork tid=17 type=53\n"
        "12 onSpellEffect spell=1 tile=(5,6)\n"
        "12 onSpellLeap bid=18 flag=false\n"
        "12 doStealthUnit tid=19\n"
        "12 doUnstealthUnit tid=19\n";
    EXPECT_EQ(expected, recorder->text());

    // The five working operations still reached the services.
    EXPECT_EQ(8u, _calls.size());
    EXPECT_EQ(nullptr, _characters.getCharacter(12));
    EXPECT_TRUE(_characters.getCharacter(19)->getTargetable());

    EXPECT_EQ((Calls{"12 onSpellWorking spell=1"}), recorder->linesOf("onSpellWorking"));
    // linesOf compares the whole operation name, so the prefix shared by the spell events matches
    // none of them.
    EXPECT_TRUE(recorder->linesOf("onSpell").empty());
}

TEST_F(QvLogicEventHandlerTest, RecorderSinkOutlivesTheLogic) {
    // The recorder keeps a pointer to this local vector, so the purge at the end has to run before
    // the vector goes out of scope.
    std::vector<std::string> log;
    QvVelkLogic::getInstance()->setLogicEventHandler(new QvRecordingEventHandler(&log));
    // Sent before the tick count is set, hence the 0 on the first line and the 4 on the second.
    QvVelkLogic::getInstance()->getLogicEventHandler()->onTrapDetectTarget(3);
    QvVelkLogic::getInstance()->getCombatSystem()->setTickCount(4);
    QvVelkLogic::getInstance()->getLogicEventHandler()->onEndCombat();
    QvVelkLogic::purgeInstance();
    EXPECT_EQ((std::vector<std::string>{"0 onTrapDetectTarget bid=3", "4 onEndCombat"}), log);
}

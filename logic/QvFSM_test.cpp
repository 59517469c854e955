/*
 * Drives QvFSM and QvICharacterController with states that write their calls to a text log, so a
 * test compares whole call sequences instead of single values. Machine puts scripted states into a
 * bare QvFSM, while LoggingController puts one into a controller. A log line holds the state's id,
 * the call and its argument, as in "1 exit 2". Most tests add states, start the machine, clear the
 * lines the start wrote, then act and compare.
 */
#include "logic/QvFSM.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/units/QvCharacter.h"
#include "logic/units/QvICharacterController.h"

namespace {

using Log = std::vector<std::string>;

// A state that logs every call and answers onUpdate from a script of
// (result, next) pairs, staying once the script is used up.
class ScriptedState : public QvIFSMState<QvCharacter> {
public:
    ScriptedState(int id, Log& log, std::vector<std::pair<int, int>> script = {}, bool consume = true)
        : QvIFSMState<QvCharacter>(id, nullptr), _log(log), _script(std::move(script)) {
        setConsumeTick(consume);
    }

    void onEnter(int previous) override { _add("enter", previous); }
    int onUpdate(float, int& next) override {
        _add("update", -1);
        if (_step >= _script.size()) {
            return STAY;
        }
        // One script entry is used per call, in order. next is written only here, so a STAY leaves
        // the caller's value as it was.
        const auto& s = _script[_step++];
        next = s.second;
        return s.first;
    }
    void onExit(int next) override { _add("exit", next); }
    void onEvent(int event) override { _add("event", event); }

private:
    void _add(const char* what, int arg) {
        std::string line = std::to_string(getId()) + " " + what;
        // -1 stands for no argument and is left out, except on enter, where it is the previous id
        // of the first state: "1 enter -1", but plain "1 update".
        if (arg != -1 || std::string(what) == "enter") {
            line += " " + std::to_string(arg);
        }
        _log.push_back(line);
    }

    // Held by reference, so the log has to outlive the state.
    Log& _log;
    std::vector<std::pair<int, int>> _script;
    size_t _step = 0;
};

// Members are destroyed from the last to the first: the fsm, then the states it points to, then
// the log they write to. Keep this order. The fsm is given raw pointers, and ownership stays in
// owned.
struct Machine {
    Log log;
    std::vector<std::unique_ptr<ScriptedState>> owned;
    QvFSM<QvCharacter> fsm;

    ScriptedState* add(int id, std::vector<std::pair<int, int>> script = {}, bool consume = true) {
        owned.push_back(std::make_unique<ScriptedState>(id, log, std::move(script), consume));
        fsm.insertState(owned.back().get());
        return owned.back().get();
    }
};

}  // namespace

TEST(QvFSM, UpdateHandsOverByResultAndConsumeFlag) {
    struct {
        const char* name;
        int result;
        bool consume;
        Log expected;
    } cases[] = {
        {"consumingStateStopsAfterChange", 1, true, {"1 update", "1 exit 2", "2 enter 1"}},
        {"nonConsumingStateRunsNextAtOnce", 1, false, {"1 update", "1 exit 2", "2 enter 1", "2 update"}},
        {"resultTwoStopsEvenWhenNotConsuming", 2, false, {"1 update", "1 exit 2", "2 enter 1"}},
    };
    for (const auto& c : cases) {
        Machine m;
        // State 1 answers its first update with the result under test and next id 2. State 2 has
        // no script, so it stays and ends the hand-over.
        m.add(1, {{c.result, 2}}, c.consume);
        m.add(2);
        m.fsm.start(1);
        // Drops the "1 enter -1" written by start.
        m.log.clear();
        m.fsm.update(0.1f);
        EXPECT_EQ(c.expected, m.log) << c.name;
        ASSERT_NE(nullptr, m.fsm.getCurrentState()) << c.name;
        EXPECT_EQ(2, m.fsm.getCurrentState()->getId()) << c.name;
    }
}

TEST(QvFSM, ChainOfNonConsumingStatesRunsInOneUpdate) {
    Machine m;
    m.add(1, {{1, 2}}, false);
    m.add(2, {{1, 3}}, false);
    m.add(3);
    m.fsm.start(1);
    m.log.clear();
    m.fsm.update(0.1f);
    // Both changes and the update of state 3 come out of a single update call.
    EXPECT_EQ((Log{"1 update", "1 exit 2", "2 enter 1", "2 update", "2 exit 3", "3 enter 2", "3 update"}), m.log);
}

TEST(QvFSM, ChangeToUnknownIdStopsTheMachineForGood) {
    Machine m;
    m.add(1, {{1, 9}});
    m.fsm.start(1);
    m.fsm.update(0.1f);
    // The exit is logged although the id is unknown, and no enter follows it.
    EXPECT_EQ((Log{"1 enter -1", "1 update", "1 exit 9"}), m.log);
    EXPECT_EQ(nullptr, m.fsm.getCurrentState());
    m.fsm.update(0.1f);
    m.fsm.changeState(1);
    // Neither the second update nor a change to the existing id 1 adds a line.
    EXPECT_EQ(3u, m.log.size());
}

TEST(QvFSM, StartAndInsertRules) {
    Machine m;
    m.add(1);
    Log other;
    // Same id but a log of its own, so a call that reached the duplicate would show up in other.
    ScriptedState duplicate(1, other);
    m.fsm.insertState(&duplicate);
    EXPECT_EQ(m.owned[0].get(), m.fsm.getStates().at(1));

    m.fsm.start(5);
    EXPECT_EQ(nullptr, m.fsm.getCurrentState());
    // Updating after a failed start is harmless, and the start with a known id below still works.
    m.fsm.update(0.1f);
    EXPECT_TRUE(m.log.empty());

    m.fsm.start(1);
    EXPECT_EQ((Log{"1 enter -1"}), m.log);
    EXPECT_TRUE(other.empty());
}

TEST(QvFSM, ForcedChangeEntersWithoutUpdatingAndIgnoresTheCurrentId) {
    Machine m;
    m.add(1);
    m.add(7);
    m.fsm.start(1);
    m.log.clear();

    m.fsm.changeState(1);
    EXPECT_TRUE(m.log.empty());

    m.fsm.changeState(7);
    EXPECT_EQ((Log{"1 exit 7", "7 enter 1"}), m.log);
    m.fsm.changeState(4);
    EXPECT_EQ(nullptr, m.fsm.getCurrentState());
    EXPECT_EQ("7 exit 4", m.log.back());
}

namespace {

// A troop controller with one logging state, as the troop AIs build theirs.
class LoggingController : public QvICharacterController {
public:
    LoggingController(QvCharacter* character, bool withProc, Log& log) : QvICharacterController(character, withProc) {
        // Not deleted here: the base class destructor deletes the states in _fsm.
        _fsm.insertState(new ScriptedState(1, log));
        _fsm.start(1);
    }
};

}  // namespace

TEST(QvICharacterController, UntargetableTargetReachesTheStateOnlyWithProcAndMatchingTid) {
    QvCharacter unit;
    unit.setTargetTID(12);
    Log log;
    {
        LoggingController troop(&unit, true, log);
        ASSERT_NE(nullptr, troop.getProc());
        EXPECT_EQ(&unit, troop.getProc()->character);
        log.clear();
        troop.onTroopUntargetable(11);
        EXPECT_TRUE(log.empty());
        troop.onTroopUntargetable(12);
        EXPECT_EQ((Log{"1 event 4"}), log);
    }
    // Cleared again after the constructor too, since starting the machine logs an enter.
    log.clear();
    LoggingController village(&unit, false, log);
    EXPECT_EQ(nullptr, village.getProc());
    log.clear();
    village.onTroopUntargetable(12);
    EXPECT_TRUE(log.empty());
}

/*
 * Drives the logic's scheduler with a hand-made clock and checks which callbacks run, in which
 * update and in what order. Recorders register entries, run() advances the clock and counts
 * updates, and each callback appends its name, the current update number and the elapsed time to a
 * log shared through the fixture. Due times are whole clock units (0.1 s is 10000), so the
 * expected updates can be worked out by hand.
 */
#include "logic/combat/QvScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvLogicTest.h"

namespace {

struct Fired {
    std::string name;
    int update;
    float elapsed;
};

// Holds references to the fixture's log and update counter, so it must not outlive the fixture.
// Its base class unregisters what is left when it goes out of scope.
class Recorder : public QvIScheduleHandler {
public:
    Recorder(std::string name, std::vector<Fired>& log, const int& update)
        : _name(std::move(name)), _log(log), _update(update) {}

    // The log entry is written before onFire runs, so a callback that cancels itself or clears the
    // scheduler still shows up as fired.
    void _onTimer(float elapsed, int id) override {
        _log.push_back({_name, _update, elapsed});
        if (onFire) {
            onFire(id);
        }
    }

    std::function<void(int)> onFire;

private:
    std::string _name;
    std::vector<Fired>& _log;
    const int& _update;
};

class SchedulerTest : public QvLogicTest {
protected:
    QvScheduler& scheduler() { return *QvVelkLogic::getInstance()->getScheduler(); }

    // The counter goes up before the clock moves, so callbacks of the first update log 1, not 0.
    void run(int updates, float dt = 0.1f) {
        for (int i = 0; i < updates; ++i) {
            ++update;
            scheduler().update(dt);
        }
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Fired& f : log) {
            out.push_back(f.name);
        }
        return out;
    }

    std::vector<Fired> log;
    int update = 0;
};

// Due at 35000 units; the clock reads 30000 after three updates and 40000 after four, so it fires
// 5000 units late.
TEST_F(SchedulerTest, OneShotFiresInTheFirstUpdateThatReachesItsDueTime) {
    Recorder r("r", log, update);
    r.registerSchedule(0.35f, false);
    run(10);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].update, 4);
    EXPECT_NEAR(log[0].elapsed, 0.4f, 1e-5f) << "its interval plus 0.05 s late";
}

// The one-shot id leaves the list after update 1 and the 0.5 s one after update 5, while the
// repeating id stays throughout.
TEST_F(SchedulerTest, AHandlerKeepsTheIdsStillToFire) {
    Recorder r("r", log, update);
    const int once = r.registerSchedule(0.1f, false);
    const int again = r.registerSchedule(0.1f, true);
    const int later = r.registerSchedule(0.5f, false);
    EXPECT_EQ(r.getScheduleIds(), (std::vector<int32_t>{once, again, later}));
    run(2);
    EXPECT_EQ(r.getScheduleIds(), (std::vector<int32_t>{again, later}));
    run(5);
    EXPECT_EQ(r.getScheduleIds(), (std::vector<int32_t>{again}));
    // A handler that registers one-shot entries for good keeps a short list.
    for (int i = 0; i < 100; ++i) {
        r.registerSchedule(0.1f, false);
        run(1);
    }
    EXPECT_EQ(r.getScheduleIds().size(), 1u);
}

// Each new due time is counted from the old one, not from the clock: 25000, 50000, 75000 and
// 100000 are reached in updates 3, 5, 8 and 10. Counting from the clock would let the lateness add
// up.
TEST_F(SchedulerTest, RepeatingEntryKeepsItsPhase) {
    Recorder r("r", log, update);
    r.registerSchedule(0.25f, true);
    run(10);
    std::vector<int> updates;
    for (const Fired& f : log) {
        updates.push_back(f.update);
    }
    EXPECT_EQ(updates, (std::vector<int>{3, 5, 8, 10}));
}

// At clock 100000 the entry due at 25000 is 75000 units late and fires once; its due time then
// steps by 25000 until it passes the clock, ending at 125000.
TEST_F(SchedulerTest, JumpPastSeveralDueTimesFiresOnceAndRearmsAfterTheClock) {
    Recorder r("r", log, update);
    r.registerSchedule(0.25f, true);
    run(1, 1.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NEAR(log[0].elapsed, 1.0f, 1e-5f);
    run(2, 0.1f);  // clock 1.2: next due is 1.25
    EXPECT_EQ(log.size(), 1u);
    run(1, 0.1f);
    EXPECT_EQ(log.size(), 2u);
}

// After a is removed the heap holds c, b, d, and after c it holds b, d. A change to the sift rules
// shows up here as a different order.
TEST_F(SchedulerTest, EquallyDueEntriesFireInHeapOrder) {
    Recorder a("a", log, update), b("b", log, update), c("c", log, update), d("d", log, update);
    for (Recorder* r : {&a, &b, &c, &d}) {
        r->registerSchedule(0.2f, false);
    }
    run(2);
    // Removing the root walks the hole into the right child on a tie.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "b", "d"}));
}

TEST_F(SchedulerTest, EarlierEntriesFireFirstWithinOneUpdate) {
    Recorder a("a", log, update), b("b", log, update), c("c", log, update);
    a.registerSchedule(0.3f, false);
    b.registerSchedule(0.1f, false);
    c.registerSchedule(0.2f, false);
    run(1, 0.5f);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "a"}));
}

// The id is passed by reference and becomes -1 only on success, so the unknown 999 comes back
// unchanged.
TEST_F(SchedulerTest, UnregisterRemovesTheEntryAndResetsTheCallersId) {
    Recorder a("a", log, update), b("b", log, update);
    int ia = a.registerSchedule(0.1f, false);
    b.registerSchedule(0.1f, false);
    EXPECT_TRUE(a.unregisterSchedule(ia));
    EXPECT_EQ(ia, -1);
    EXPECT_TRUE(a.getScheduleIds().empty());
    run(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));

    int unknown = 999;
    EXPECT_FALSE(a.unregisterSchedule(unknown));
    EXPECT_EQ(unknown, 999);
}

// The firing entry is still at the heap root during its callback, so the cancel is only noted and
// the entry is dropped afterwards. If the removal hit another entry, b would stop firing too.
TEST_F(SchedulerTest, UnregisteringTheFiringEntryFromItsCallbackCancelsOnlyIt) {
    Recorder a("a", log, update), b("b", log, update);
    int ia = a.registerSchedule(0.1f, true);
    b.registerSchedule(0.1f, true);
    a.onFire = [&](int) { EXPECT_TRUE(a.unregisterSchedule(ia)); };
    run(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "b", "b"}));
}

// b is due in the same update but is gone before its turn, and a is not armed again although it
// repeats.
TEST_F(SchedulerTest, ClearFromInsideACallbackEndsTheUpdate) {
    Recorder a("a", log, update), b("b", log, update);
    a.registerSchedule(0.1f, true);
    b.registerSchedule(0.1f, true);
    a.onFire = [&](int) { scheduler().clear(); };
    run(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(scheduler().size(), 0u);
}

TEST_F(SchedulerTest, ClearKeepsTheClockAndTheIdCounter) {
    Recorder a("a", log, update);
    EXPECT_EQ(a.registerSchedule(1.0f, false), 1);
    run(3);
    scheduler().clear();
    EXPECT_EQ(scheduler().getCurrentTime(), 30000);
    EXPECT_EQ(a.registerSchedule(1.0f, false), 2);
    // The handler still lists the cleared id; unregistering it finds nothing.
    int cleared = 1;
    EXPECT_FALSE(a.unregisterSchedule(cleared));
}

// Three updates pass both due times of the destroyed handler; an entry left behind would call
// through a dangling pointer.
TEST_F(SchedulerTest, DestroyedHandlerTakesItsEntriesAlong) {
    Recorder keep("keep", log, update);
    {
        Recorder gone("gone", log, update);
        gone.registerSchedule(0.1f, true);
        gone.registerSchedule(0.2f, false);
    }
    keep.registerSchedule(0.1f, false);
    run(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"keep"}));
}

// The entry is armed again one unit past the clock, which ends the loop of this update and makes
// it due in the next.
TEST_F(SchedulerTest, ZeroIntervalRepeatFiresOncePerUpdate) {
    Recorder a("a", log, update);
    a.registerSchedule(0.0f, true);
    run(3);
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace

/*
 * Steps the scheduler through the director's main loop with fixed frame lengths and compares what
 * the targets logged with the expected calls. A timer callback logs the director's total time, so
 * an expected string such as "t@5" gives both the target and the moment of firing. Tests that act
 * from inside a callback hang a function on the ticker. The director is reset around each test,
 * and the tests unschedule and release their own targets.
 */
#include "engine/base/EngScheduler.h"
#include "engine/app/EngDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs "<name>@<total time>" for every call.
class Ticker : public eng::Object {
public:
    Ticker(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    void update(float) override { _log->push_back(_name + ".update"); }
    // Stores the dt before running onTick, so the hook can already read it. The total time
    // includes the step in progress: with 1 s frames the fifth step logs "@5".
    void tick(float dt) {
        lastDt = dt;
        double t = eng::Director::get()->getTotalTime();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", t);
        _log->push_back(_name + "@" + buf);
        if (onTick) onTick();
    }
    void other(float) { _log->push_back(_name + ".other"); }
    // Runs inside the timer callback, which lets a test unschedule or reschedule in the middle of
    // a step.
    std::function<void()> onTick;
    float lastDt = 0.0f;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::get()->reset(); }
    void TearDown() override { eng::Director::get()->reset(); }
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) eng::Director::get()->mainLoop(dt);
    }
    // Fetched when the fixture is constructed, before SetUp resets the director, so the tests rely
    // on reset keeping the same scheduler object.
    eng::Scheduler* s = eng::Director::get()->getScheduler();
    std::vector<std::string> log;
};

// One timer setup, the length and number of the frames to run, and the whole log expected from
// them.
struct FiringCase {
    float interval;
    unsigned repeat;
    float delay;
    float frame;
    int frames;
    std::vector<std::string> expected;
};

TEST_F(SchedulerTest, FiringRules) {
    const unsigned forever = eng::Scheduler::kRepeatForever;
    const std::vector<FiringCase> cases = {
        // interval 5, one repeat: 5 s and 10 s, then gone
        {5.0f, 1, 0.0f, 1.0f, 20, {"t@5", "t@10"}},
        // first delay, then every interval
        {2.0f, 2, 1.0f, 0.5f, 20, {"t@1", "t@3", "t@5"}},
        // forever
        {3.0f, forever, 0.0f, 1.0f, 10, {"t@3", "t@6", "t@9"}},
        // interval 0: every step
        {0.0f, 2, 0.0f, 0.25f, 5, {"t@0.25", "t@0.5", "t@0.75"}},
        // overshoot carries: 0.4 s frames against a 1 s interval fire at 1.2, 2.0, 3.2
        {1.0f, forever, 0.0f, 0.4f, 8, {"t@1.2", "t@2", "t@3.2"}},
        // a long step fires once and drops the missed firings
        {1.0f, forever, 0.0f, 3.5f, 2, {"t@3.5", "t@7"}},
    };
    for (const FiringCase& c : cases) {
        // The expected times count from 0, so the total time of the case before must not carry
        // over.
        eng::Director::get()->reset();
        log.clear();
        auto* t = new Ticker(&log, "t");
        s->schedule(eng_schedule_selector(Ticker::tick), t, c.interval, c.repeat, c.delay, false);
        // In the 0.4 s case the firing at 1.2 leaves 0.2 counted, so two more frames reach 1.0 at
        // 2.0 s; nothing is left then, and the next firing needs three frames, at 3.2 s.
        run(c.frames, c.frame);
        EXPECT_EQ(log, c.expected) << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay;
        // The endless timers are still scheduled here and hold a reference to t; for the cases
        // that ran out this does nothing.
        s->unscheduleAllForTarget(t);
        t->release();
    }
}

TEST_F(SchedulerTest, SixtyFramesASecondKeepTheFiringTimes) {
    // First delay 0.5 s, then every 0.15 s, driven by 1/60 s frames: the due
    // times fall on frames 30, 39, 48, ... without drift.
    auto* t = new Ticker(&log, "t");
    std::vector<unsigned> frames;
    // The frame counter has not yet counted the step in progress, hence the + 1 that numbers the
    // first frame 1.
    t->onTick = [&] { frames.push_back(eng::Director::get()->getTotalFrames() + 1); };
    s->schedule(eng_schedule_selector(Ticker::tick), t, 0.15f, eng::Scheduler::kRepeatForever, 0.5f, false);
    // In frames, the delay is 0.5 x 60 = 30 and the interval 0.15 x 60 = 9, so 75 frames end
    // exactly on the sixth firing.
    run(75, 1.0f / 60.0f);
    EXPECT_EQ(frames, (std::vector<unsigned>{30, 39, 48, 57, 66, 75}));
    // Every 0.07 s from here: 14 firings in the next second (0.07 x 14 = 0.98).
    s->unschedule(eng_schedule_selector(Ticker::tick), t);
    s->schedule(eng_schedule_selector(Ticker::tick), t, 0.07f, false);
    frames.clear();
    run(60, 1.0f / 60.0f);
    // 0.07 s is 4.2 frames, so the 14th firing is due at 58.8 and comes in frame 59. If the
    // overshoot were lost, each firing would take 5 whole frames and only 12 would fit.
    EXPECT_EQ(frames.size(), 14u);
    s->unscheduleAllForTarget(t);
    t->release();
}

TEST_F(SchedulerTest, OnceFiresAfterItsDelayAndPassesTheTimeSinceScheduling) {
    auto* t = new Ticker(&log, "t");
    // A second that passes before scheduling must not count: the firing is logged at 3.25 s in
    // total, but the callback gets 2.25.
    run(1, 1.0f);
    s->scheduleOnce(eng_schedule_selector(Ticker::tick), t, 2.0f);
    EXPECT_TRUE(s->isScheduled(eng_schedule_selector(Ticker::tick), t));
    run(6, 0.75f);
    EXPECT_EQ(log, std::vector<std::string>{"t@3.25"});  // third step after scheduling: 2.25 >= 2
    EXPECT_FLOAT_EQ(t->lastDt, 2.25f);
    EXPECT_FALSE(s->isScheduled(eng_schedule_selector(Ticker::tick), t));
    t->release();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationBeforeTimers) {
    Ticker* a = new Ticker(&log, "a");
    Ticker* b = new Ticker(&log, "b");
    Ticker* c = new Ticker(&log, "c");
    Ticker* d = new Ticker(&log, "d");
    // Scheduled before any update is registered, yet it must run last, as timers follow all
    // updates. a and c share priority 1 and keep their registration order.
    s->schedule(eng_schedule_selector(Ticker::other), d, 0.0f, false);
    s->scheduleUpdate(a, 1, false);
    s->scheduleUpdate(b, -5, false);
    s->scheduleUpdate(c, 1, false);
    s->scheduleUpdate(d, 0, false);
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "d.update", "a.update", "c.update", "d.other"}));
    for (Ticker* t : {a, b, c, d}) {
        s->unscheduleAllForTarget(t);
        t->release();
    }
}

TEST_F(SchedulerTest, RetainsTargetsWhileScheduled) {
    auto* t = new Ticker(&log, "t");
    s->schedule(eng_schedule_selector(Ticker::tick), t, 1.0f, false);
    s->scheduleUpdate(t, 0, false);
    // One reference from new, one for the timer and one for the update.
    EXPECT_EQ(t->getReferenceCount(), 3u);
    s->unscheduleAllForTarget(t);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->release();
}

TEST_F(SchedulerTest, UnscheduleAndRescheduleFromInsideACallback) {
    auto* a = new Ticker(&log, "a");
    auto* b = new Ticker(&log, "b");
    s->schedule(eng_schedule_selector(Ticker::tick), a, 1.0f, false);
    s->schedule(eng_schedule_selector(Ticker::tick), b, 1.0f, false);
    // At its first firing a unschedules b (due in the same step) and schedules
    // itself again, once after 2 s; the new timer starts counting next step.
    int calls = 0;
    a->onTick = [&] {
        // The second call comes from the one-shot timer and must not schedule another, or the log
        // would go on past a@3.
        if (++calls > 1) return;
        // b's timer comes after a's in the list being walked, so it is marked dead before its turn
        // and skipped.
        s->unschedule(eng_schedule_selector(Ticker::tick), b);
        // Without this, scheduleOnce would find the running timer and only set its interval to 0.
        s->unschedule(eng_schedule_selector(Ticker::tick), a);
        s->scheduleOnce(eng_schedule_selector(Ticker::tick), a, 2.0f);
    };
    run(6, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "a@3"}));
    // A target unscheduling everything of its own from its update
    auto* u = new Ticker(&log, "u");
    log.clear();
    struct SelfStop : eng::Object {
        eng::Scheduler* sch;
        int calls = 0;
        void update(float) override {
            ++calls;
            // Inside a step this only marks the entry. The scheduler's reference, the last one
            // left, is dropped after update has returned, so `this` stays valid until then.
            sch->unscheduleAllForTarget(this);
        }
    };
    auto* stop = new SelfStop();
    stop->sch = s;
    s->scheduleUpdate(stop, 0, false);
    stop->release();  // only the scheduler holds it now; it goes after the step
    run(3, 1.0f);
    EXPECT_EQ(u->getReferenceCount(), 1u);
    for (Ticker* t : {a, b, u}) {
        s->unscheduleAllForTarget(t);
        t->release();
    }
}

TEST_F(SchedulerTest, SchedulingAgainOnlySetsTheInterval) {
    auto* t = new Ticker(&log, "t");
    s->schedule(eng_schedule_selector(Ticker::tick), t, 4.0f, false);
    run(3, 1.0f);
    // The next step brings the count to 4, which is past the new interval of 2, so the timer fires
    // at 4 s and then at 6 s.
    s->schedule(eng_schedule_selector(Ticker::tick), t, 2.0f, false);  // phase kept: 3 s counted
    run(4, 1.0f);
    // Unscheduling first restarts the countdown.
    s->unschedule(eng_schedule_selector(Ticker::tick), t);
    // One second had been counted since the firing at 6 s. A kept phase would fire at 8 s, the
    // restarted one fires at 9 s.
    s->schedule(eng_schedule_selector(Ticker::tick), t, 2.0f, false);
    run(2, 1.0f);
    // 4 s counted when the 2 s interval applies: fires at once, the missed firing dropped.
    EXPECT_EQ(log, (std::vector<std::string>{"t@4", "t@6", "t@9"}));
    s->unscheduleAllForTarget(t);
    t->release();
}

TEST_F(SchedulerTest, PausedTargetNeitherRunsNorCountsTime) {
    auto* t = new Ticker(&log, "t");
    s->schedule(eng_schedule_selector(Ticker::tick), t, 2.0f, false);
    s->scheduleUpdate(t, 0, false);
    run(1, 1.0f);
    s->pauseTarget(t);
    EXPECT_TRUE(s->isTargetPaused(t));
    // These five steps add to the total time but not to the timer: 1 s before the pause and 1 s
    // after it make up the 2 s interval, at 7 s in total. update runs in the first and last steps
    // only.
    run(5, 1.0f);
    s->resumeTarget(t);
    run(1, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"t.update", "t.update", "t@7"}));
    s->unscheduleAllForTarget(t);
    t->release();
}

TEST_F(SchedulerTest, KeyedFunctionTimersAndTimeScale) {
    auto* owner = new Ticker(&log, "o");
    int fired = 0;
    s->schedule(
        "refresh", owner, [&](float) { ++fired; }, 1.0f, eng::Scheduler::kRepeatForever, 0.0f, false);
    s->setTimeScale(2.0f);
    // Each 0.5 s frame counts as 1 s for the scheduler, so the 1 s timer fires in every step.
    run(3, 0.5f);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(s->isScheduled("refresh", owner));
    s->unschedule("refresh", owner);
    run(3, 0.5f);
    EXPECT_EQ(fired, 3);
    owner->release();
}

TEST_F(SchedulerTest, DirectorPauseStopsTheScheduler) {
    auto* t = new Ticker(&log, "t");
    s->schedule(eng_schedule_selector(Ticker::tick), t, 1.0f, false);
    eng::Director::get()->pause();
    // The director's time and frame count go on while it is paused, but the scheduler is not
    // stepped. The timer counts its single second in the fourth frame, so it logs t@4.
    run(3, 1.0f);
    eng::Director::get()->resume();
    run(1, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"t@4"});
    EXPECT_EQ(eng::Director::get()->getTotalFrames(), 4u);
    s->unscheduleAllForTarget(t);
    t->release();
}

}  // namespace

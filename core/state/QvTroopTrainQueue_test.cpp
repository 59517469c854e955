/*
 * Tests how training queues change, keep time and report themselves, mostly through the game data
 * and against small fixed tables. A typical case loads a server queue with applyTraining, changes
 * the client queue or runs frames, then compares queue, start time, timer and army count.
 * Recorders are attached after the load where only later events matter, because a load posts a
 * change of its own. The clock stands still between frames, so expected times are exact sums from
 * kNow. Helpers turn queues into ordered pairs or one line of text, so a failed comparison shows
 * the whole state.
 */
#include "core/state/QvTroopTrainQueue.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/testing/QvArmyTestSupport.h"

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;
using qvtest::trainingObject;
using Pairs = std::vector<std::pair<int, int>>;

// Keeps the queue's order, so comparing two results checks the order of the entries as well as
// their counts.
Pairs pairs(const QvTroopTrainQueue::TroopList& troops) {
    Pairs list;
    for (const QvTroopTrainQueue::Troop& troop : troops) {
        list.emplace_back(troop.type, troop.count);
    }
    return list;
}

// Narrows to the field widths of a troop, so a type has to fit int8_t and a count int16_t; the
// tests pass small values, negative ones included.
QvTroopTrainQueue::TroopList troops(const Pairs& list) {
    QvTroopTrainQueue::TroopList result;
    for (const auto& pair : list) {
        QvTroopTrainQueue::Troop troop;
        troop.type = static_cast<int8_t>(pair.first);
        troop.count = static_cast<int16_t>(pair.second);
        result.push_back(troop);
    }
    return result;
}

// Records every training notification with its payload's fields.
class TrainingRecorder : public eng::Object {
public:
    // The static_casts are unchecked: each handler relies on its notification being posted with
    // exactly the message type it casts to.
    TrainingRecorder() {
        auto* center = eng::NotificationCenter::get();
        center->addObserver(this, QvCoreNotifications::kOnChange_TroopTrainQueue, [this](eng::Object* payload) {
            events.push_back("change " + std::to_string(static_cast<MSG_onChange_TroopTrainQueue*>(payload)->getbid()));
        });
        center->addObserver(this, QvCoreNotifications::kOnTrainPreComplete, [this](eng::Object* payload) {
            events.push_back("pre " + std::to_string(static_cast<MSG_onTrainPreComplete*>(payload)->getbid()));
        });
        center->addObserver(this, QvCoreNotifications::kOnTrainComplete, [this](eng::Object* payload) {
            auto* done = static_cast<MSG_onTrainComplete*>(payload);
            events.push_back("done " + std::to_string(done->getbid()) + " type " + std::to_string(done->getctype()) +
                             " lv " + std::to_string(done->getclevel()));
        });
        center->addObserver(this, QvCoreNotifications::kOnSystemMessage, [this](eng::Object* payload) {
            events.push_back("message " + static_cast<MSG_onSystemMessage*>(payload)->gettext());
        });
    }
    // The handlers capture a raw this, so they have to be removed before the recorder dies;
    // otherwise a later notification would write into a destroyed vector.
    ~TrainingRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    // Matches by prefix, so "done" counts every completion whatever its barracks, type or level.
    // An event shorter than the prefix compares unequal and is not counted.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& event : events) {
            n += event.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        }
        return n;
    }

    // Kept in posting order, which lets a test check the sequence of notifications and not only
    // their number.
    std::vector<std::string> events;
};

// One row of the push, pop and lock tables: the server queue loaded with a
// confirmed start (empty: no load), the troop type, and what follows: the
// state as "code, queue, start, timer, dirty" and the notifications.
struct QueueCase {
    const char* name;
    Pairs server;
    int type;
    const char* state;
    std::vector<std::string> events;
};

class QvTroopTrainQueueTest : public qvtest::ArmyTest {
protected:
    void SetUp() override {
        ArmyTest::SetUp();
        loadBase();
    }
    // Not a plain lookup: getTrainingQueue creates a missing queue, so calling this changes what
    // getAllTrainingQueue returns.
    QvTroopTrainQueue* queue(int16_t bid = 1) { return gameData()->getTrainingQueue(bid); }
    void train(int bid, long long enqueTime, const Pairs& list) {
        applyTraining("[" + trainingObject(bid, 80, enqueTime, list) + "]");
    }
    // Reads the client's count, which rises as soon as a troop completes; getCurArmyCount can
    // still show the older server value.
    int16_t armyCount(int8_t type) { return gameData()->getArmyInfo_Const()->getArmyCount_C(type); }

    // Runs each case on barracks 1 after loading its server queue: `op` gets
    // the queue and the case's type and returns the operation's code.
    template <class Op>
    void checkCases(const std::vector<QueueCase>& cases, Op op);
};

// The queue of barracks 1 and the code an operation returned, as one line:
// "code 1, queue 1x2 3x1, server start, timer, dirty"; the start is "server
// start" while the enqueue time is the server's, "no start" at 0.
std::string queueState(int code, QvTroopTrainQueue* q, bool dirty, uint32_t serverStart) {
    std::string text = "code " + std::to_string(code) + ", queue";
    for (const auto& pair : pairs(q->getQueue())) {
        text += " " + std::to_string(pair.first) + "x" + std::to_string(pair.second);
    }
    const uint32_t start = q->getEnqueTime();
    // The server start is tested first, which works because kNow is not 0; otherwise a cleared
    // start would read as "server start".
    text += start == serverStart ? ", server start" : start == 0 ? ", no start" : ", start " + std::to_string(start);
    text += q->isTimerScheduled() ? ", timer" : ", no timer";
    return text + (dirty ? ", dirty" : ", clean");
}

template <class Op>
void QvTroopTrainQueueTest::checkCases(const std::vector<QueueCase>& cases, Op op) {
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a queue, lock or local change left by the previous row
        // would leak into this one.
        gameData()->clearAllTrainingQueue();
        if (!c.server.empty()) {
            train(1, kNow, c.server);
        }
        // For a row without a server queue this call creates the empty one that the operation then
        // works on.
        QvTroopTrainQueue* q = queue();
        // Created after the load, so the change posted by the load stays out of the events
        // compared below.
        TrainingRecorder recorder;
        const int code = op(q, static_cast<int8_t>(c.type));
        EXPECT_EQ(queueState(code, q, gameData()->isDirtyTrainingQueue(1), kNow), c.state);
        EXPECT_EQ(recorder.events, c.events);
    }
}

TEST_F(QvTroopTrainQueueTest, PushChangesTheClientQueueWithItsCode) {
    // Code 1 appears only where the queue was empty before the push; there the start stays 0 and
    // no timer runs. Five types are the limit, so a sixth is refused with a message and leaves the
    // queue clean, while another troop of a queued type is still accepted: 5x1 becomes 5x2.
    const std::vector<QueueCase> cases = {
        {"push into an empty queue waits for the server",
         {},
         1,
         "code 1, queue 1x1, no start, no timer, dirty",
         {"change 1"}},
        {"push of a queued type",
         {{1, 2}, {3, 1}},
         3,
         "code 0, queue 1x2 3x2, server start, timer, dirty",
         {"change 1"}},
        {"push of a new type", {{1, 2}}, 2, "code 0, queue 1x2 2x1, server start, timer, dirty", {"change 1"}},
        {"a sixth type is refused",
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
         6,
         "code 0, queue 1x1 2x1 3x1 4x1 5x1, server start, timer, clean",
         {"message MSG_R_Train_Queue"}},
        {"a fifth queued type only grows",
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
         5,
         "code 0, queue 1x1 2x1 3x1 4x1 5x2, server start, timer, dirty",
         {"change 1"}},
    };
    checkCases(cases, [this](QvTroopTrainQueue*, int8_t type) { return gameData()->pushTrainingQueue(1, type); });
}

TEST_F(QvTroopTrainQueueTest, PopChangesTheClientQueueWithItsCode) {
    // Code 1 means the front entry stayed, 3 that another entry moved to the front, and 2 that the
    // queue is empty. With 1x1 3x1, popping type 1 leaves 3x1 and clears start and timer, since
    // the confirmed start belonged to the removed entry. Popping a type that is not queued still
    // posts a change but does not make the queue dirty.
    const std::vector<QueueCase> cases = {
        {"pop behind the front",
         {{1, 2}, {3, 2}},
         3,
         "code 1, queue 1x2 3x1, server start, timer, dirty",
         {"change 1"}},
        {"pop of the front's second troop",
         {{1, 2}, {3, 1}},
         1,
         "code 1, queue 1x1 3x1, server start, timer, dirty",
         {"change 1"}},
        {"pop of a type not queued", {{1, 2}}, 3, "code 1, queue 1x2, server start, timer, clean", {"change 1"}},
        {"the front entry goes", {{1, 1}, {3, 1}}, 1, "code 3, queue 3x1, no start, no timer, dirty", {"change 1"}},
        {"the last troop goes", {{1, 1}}, 1, "code 2, queue, no start, no timer, dirty", {"change 1"}},
        {"pop from an empty queue", {}, 1, "code 2, queue, no start, no timer, clean", {"change 1"}},
    };
    checkCases(cases, [this](QvTroopTrainQueue*, int8_t type) { return gameData()->popTrainingQueue(1, type); });
}

TEST_F(QvTroopTrainQueueTest, ALockedQueueRefusesPushAndPop) {
    const std::vector<QueueCase> cases = {
        {"a locked queue refuses a push", {{1, 1}}, 1, "code 0, queue 1x1, server start, timer, clean", {}},
    };
    checkCases(cases, [this](QvTroopTrainQueue* q, int8_t type) {
        // The lock is set here and not before the load, because loading a queue clears its lock.
        gameData()->setTrainingQueueLock(1, true);
        EXPECT_TRUE(gameData()->getTrainingQueueLock(1));
        const int code = q->pushTroop(type);
        // 0 is the refusal code, different from the 1, 2 and 3 of the pop table. The empty event
        // list of the case shows that neither refused call posts anything.
        EXPECT_EQ(q->popTroop(type), 0);
        return code;
    });
}

TEST_F(QvTroopTrainQueueTest, PlayerStateOperationsWithoutAQueue) {
    QvGameData* data = gameData();
    // A marker entry: getDiffQueue has to leave the list as it was when there is no queue, so 9x9
    // must still be there afterwards.
    QvTroopTrainQueue::TroopList diff = troops({{9, 9}});
    EXPECT_EQ(data->pushTrainingQueue(3, 1), 0);
    EXPECT_EQ(data->popTrainingQueue(3, 1), 0);
    EXPECT_EQ(data->getDiffQueue(3, diff), 1);
    EXPECT_EQ(pairs(diff), (Pairs{{9, 9}}));
    EXPECT_FALSE(data->getTrainingQueueLock(3));
    EXPECT_FALSE(data->isDirtyTrainingQueue(3));
    // Locking a barracks without a queue must not create one, and neither must the calls above;
    // the empty map on the next line covers them all.
    data->setTrainingQueueLock(3, true);
    EXPECT_TRUE(data->getAllTrainingQueue().empty());
    // getTrainingQueue creates and keeps one.
    QvTroopTrainQueue* created = data->getTrainingQueue(3);
    EXPECT_EQ(created->getBID(), 3);
    EXPECT_EQ(data->getTrainingQueue(3), created);
    EXPECT_EQ(data->getAllTrainingQueue().size(), 1u);
    // Reaches the queues that exist at the time of the call, here just the one created for
    // barracks 3.
    data->setAllTrainingQueueLock(true);
    EXPECT_TRUE(data->getTrainingQueueLock(3));
}

TEST_F(QvTroopTrainQueueTest, DifferenceOfClientAndServerQueues) {
    struct Case {
        const char* name;
        Pairs server;
        std::vector<std::pair<char, int>> ops;  // '+' push, '-' pop
        int code;
        Pairs diff;
    };
    // A difference is client count minus server count per type. In the merge case the server has
    // 1x5 2x3; five pops remove type 1 and two pushes leave 2x4 3x1, which gives -5, +1 and +1.
    // Types found on one side only still get an entry, in queue order.
    const Case cases[] = {
        {"no server queue: the whole client queue", {}, {{'+', 1}, {'+', 1}, {'+', 3}}, 0, {{1, 2}, {3, 1}}},
        {"client emptied: untouched", {{1, 1}}, {{'-', 1}}, 2, {{7, 7}}},
        {"unchanged queues give zeros", {{1, 2}, {3, 1}}, {}, 0, {{1, 0}, {3, 0}}},
        {"merge in queue order",
         {{1, 5}, {2, 3}},
         {{'-', 1}, {'-', 1}, {'-', 1}, {'-', 1}, {'-', 1}, {'+', 2}, {'+', 3}},
         0,
         {{1, -5}, {2, 1}, {3, 1}}},
        {"a type removed in the middle", {{1, 1}, {2, 1}, {3, 1}}, {{'-', 2}}, 0, {{1, 0}, {2, -1}, {3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData()->clearAllTrainingQueue();
        if (!c.server.empty()) {
            train(1, kNow, c.server);
        }
        QvTroopTrainQueue* q = queue();
        // The operations go straight to the queue, so the server copy keeps the loaded values and
        // only the client side moves.
        for (const auto& op : c.ops) {
            if (op.first == '+') {
                q->pushTroop(static_cast<int8_t>(op.second));
            } else {
                q->popTroop(static_cast<int8_t>(op.second));
            }
        }
        // The marker 7x7 must survive code 2, where the client queue is empty, and must vanish
        // with code 0, which shows that the list is replaced and not appended to.
        QvTroopTrainQueue::TroopList diff = troops({{7, 7}});
        EXPECT_EQ(gameData()->getDiffQueue(1, diff), c.code);
        EXPECT_EQ(pairs(diff), c.diff);
    }
}

TEST_F(QvTroopTrainQueueTest, QueueTextAndTrimming) {
    const QvTroopTrainQueue::TroopList list = troops({{1, 5}, {2, 0}, {3, -1}});
    // The flag leaves out only entries of count 0; the negative 3,-1 stays, because a difference
    // may hold removals. trimQueue below is stricter and drops both.
    EXPECT_EQ(QvTroopTrainQueue::getQueueString(list, true), "(1,5)(3,-1)");
    EXPECT_EQ(QvTroopTrainQueue::getQueueString(list, false), "(1,5)(2,0)(3,-1)");
    EXPECT_EQ(QvTroopTrainQueue::getQueueString({}, false), "");
    QvTroopTrainQueue::TroopList trimmed = list;
    QvTroopTrainQueue::trimQueue(trimmed);
    EXPECT_EQ(pairs(trimmed), (Pairs{{1, 5}}));
}

TEST_F(QvTroopTrainQueueTest, TrainingObjectLoader) {
    QvTroopTrainQueue q;
    // The loader works in stages. Without a usable bid or btype it returns false and changes
    // nothing. With them it takes bid and start time, then replaces the queues only if the troop
    // slots are complete: without ttype3 it returns true with bid 4 and start 900 but keeps the
    // old queues, the local change and the lock. A start of -5 is skipped while the queues are
    // still replaced. Type 300 does not fit int8_t and must be dropped, not wrapped to 44.
    struct Case {
        const char* name;
        std::string object;
        bool result;
        int bid;
        uint32_t enqueTime;
        Pairs client;
        bool replaced;  // the queues were replaced: dirty and lock cleared
    };
    // Each case starts from queue (1,2),(3,1) of barracks 1 started at 500,
    // locked and with a local change.
    const Case cases[] = {
        {"a full object", trainingObject(2, 80, 900, {{3, 4}, {1, 1}}), true, 2, 900, {{3, 4}, {1, 1}}, true},
        {"negative and empty pairs are dropped",
         trainingObject(1, 80, 900, {{-1, 3}, {2, -2}, {3, 0}, {1, 2}}),
         true,
         1,
         900,
         {{1, 2}},
         true},
        {"no bid", "{\"btype\":80,\"enque_time\":900}", false, 1, 500, {{1, 2}, {3, 1}, {2, 1}}, false},
        {"a string btype",
         "{\"bid\":1,\"btype\":\"80\",\"enque_time\":900}",
         false,
         1,
         500,
         {{1, 2}, {3, 1}, {2, 1}},
         false},
        {"ttype3 missing keeps both queues",
         "{\"bid\":4,\"btype\":80,\"enque_time\":900,\"ttype1\":1,\"cnt1\":1,\"ttype2\":0,\"cnt2\":0,"
         "\"cnt3\":0,\"ttype4\":0,\"cnt4\":0,\"ttype5\":0,\"cnt5\":0}",
         true,
         4,
         900,
         {{1, 2}, {3, 1}, {2, 1}},
         false},
        {"a negative enqueue time is not taken", trainingObject(1, 80, -5, {{2, 1}}), true, 1, 500, {{2, 1}}, true},
        {"a type out of range is dropped",
         trainingObject(1, 80, 900, {{300, 1}, {2, 1}}),
         true,
         1,
         900,
         {{2, 1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One queue object serves all the cases, so this load has to bring back bid, start and
        // both queues as well as clear the lock of the previous round.
        ASSERT_TRUE(q.loadFromJSON(parseJSON(trainingObject(1, 80, 500, {{1, 2}, {3, 1}}))));
        // The push comes before the lock, since a locked queue would refuse it. It makes the
        // client queue 1x2 3x1 2x1, which the cases that keep their queues expect.
        q.pushTroop(2);
        q.setLock(true);
        EXPECT_EQ(q.loadFromJSON(parseJSON(c.object)), c.result);
        EXPECT_EQ(q.getBID(), c.bid);
        EXPECT_EQ(q.getBType(), 80);
        EXPECT_EQ(q.getEnqueTime(), c.enqueTime);
        EXPECT_EQ(pairs(q.getQueue()), c.client);
        EXPECT_EQ(q.getDirty(), !c.replaced);
        EXPECT_EQ(q.getLock(), !c.replaced);
    }
}

TEST_F(QvTroopTrainQueueTest, FrontTroopEndTimeFollowsTheBoost) {
    // Troop 2 trains in 100 s; barracks level 1 boosts by 2, level 2 has a
    // factor of 0 in its row.
    // Times are offsets from a start S in the future, so nothing catches up.
    const uint32_t S = kNow + 1000;
    struct Case {
        const char* name;
        int level;
        uint32_t boostEnd;
        uint32_t start;
        bool known;
        uint32_t end;
    };
    // While the boost lasts, each second counts double. Ending at S + 25, it covers 50 of the 100
    // s, and the other 50 s run at normal speed, so the troop ends at S + 75. Ending at S + 50, it
    // covers the full 100 s. A boost that ends exactly at the start adds nothing.
    const Case cases[] = {
        {"no boost", 1, 0, S, true, S + 100},
        {"boost over at the start", 1, S, S, true, S + 100},
        {"boost lasting the whole troop", 1, S + 50, S, true, S + 50},
        {"boost ending halfway", 1, S + 25, S, true, S + 75},
        {"a factor of 0 is no boost", 2, S + 5000, S, true, S + 100},
        {"no start yet", 1, S + 50, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadBase({qvtest::armyBuilding(3, 80, c.level, "\"boost_end\":" + std::to_string(c.boostEnd))});
        gameData()->clearAllTrainingQueue();
        train(3, c.start, {{2, 1}});
        // Starts at 0 so that the case without a start also shows that a failed call leaves the
        // output at 0.
        uint32_t end = 0;
        EXPECT_EQ(queue(3)->getFirstTroopEndTime(end), c.known);
        EXPECT_EQ(end, c.end);
        int32_t left = 0;
        EXPECT_EQ(queue(3)->getFirstTroopLeftTime(left), c.known);
        if (c.known) {
            // The time left counts from now and not from the start: without a boost it is 1000 +
            // 100 = 1100 s.
            EXPECT_EQ(left, static_cast<int32_t>(c.end - kNow));
        }
    }
    // Without the barracks on show the end is unknown.
    gameData()->clearAllTrainingQueue();
    train(4, kNow, {{2, 1}});
    uint32_t end = 0;
    EXPECT_FALSE(queue(4)->getFirstTroopEndTime(end));
    EXPECT_FALSE(queue(4)->isTimerScheduled());
}

TEST_F(QvTroopTrainQueueTest, TimerCompletesTroopsOneAfterAnother) {
    train(1, kNow, {{1, 2}, {3, 1}});
    TrainingRecorder recorder;
    runSeconds(19.5);
    EXPECT_TRUE(recorder.events.empty());
    runSeconds(1);
    // The order matters to listeners: the pre-completion comes first, then the completion with
    // type and level, and the queue change last.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"pre 1", "done 1 type 1 lv 1", "change 1"}));
    EXPECT_EQ(armyCount(1), 1);
    EXPECT_EQ(gameData()->getCurArmyCount(1), 0);  // the server copy waits for an answer
    EXPECT_TRUE(gameData()->getArmyInfo_Const()->isDiffArmyInfo_S_with_C());
    EXPECT_EQ(pairs(queue()->getQueue()), (Pairs{{1, 1}, {3, 1}}));
    // The next troop starts when the previous one ended, at 20 s, and not at the frame that
    // noticed it at 20.5 s. Otherwise each troop would add a small delay.
    EXPECT_EQ(queue()->getEnqueTime(), kNow + 20);
    EXPECT_TRUE(gameData()->findBuilding(1)->getWorking());

    runSeconds(20);
    EXPECT_EQ(armyCount(1), 2);
    // Troop 3 starts at 40 s and ends at 70 s. The clock now stands at 69.5 s, and two more
    // seconds pass that end.
    runSeconds(29);
    EXPECT_EQ(armyCount(3), 0);
    runSeconds(2);
    EXPECT_EQ(armyCount(3), 1);
    EXPECT_TRUE(queue()->isClientQueueEmpty());
    EXPECT_FALSE(queue()->isTimerScheduled());
    EXPECT_EQ(recorder.count("done"), 3);
}

TEST_F(QvTroopTrainQueueTest, FullCampsHoldTheTroopAndRetryAtABoundedInterval) {
    // 19 of 20 spaces taken; troop 2 needs 5.
    loadArmy("[{\"ttype\":1,\"cnt\":19}]");
    train(1, kNow, {{2, 1}});
    TrainingRecorder recorder;
    // The troop is due after 100 s, but 19 + 5 = 24 exceeds the 20 spaces, so it stays at the
    // front with its timer running and not even the pre-completion is posted.
    runSeconds(110);
    EXPECT_EQ(recorder.count("pre"), 0);
    EXPECT_EQ(armyCount(2), 0);
    EXPECT_TRUE(queue()->isTimerScheduled());
    int32_t left = 0;
    ASSERT_TRUE(queue()->getFirstTroopLeftTime(left));
    // The time left goes below zero while the troop waits: due at 100 s and now at 110 s gives
    // -10.
    EXPECT_LE(left, -10);

    // Room appears without any change to the queue: frames of no time do not
    // retry, the next retry comes within the bounded interval.
    loadArmy("[{\"ttype\":1,\"cnt\":15}]");
    for (int i = 0; i < 5; ++i) {
        runFrame();
    }
    EXPECT_EQ(armyCount(2), 0);
    // With 15 spaces taken the troop fits exactly, 15 + 5 = 20, so the first retry has to succeed.
    runSeconds(QvTroopTrainQueue::kFullCampRetrySec);
    EXPECT_EQ(armyCount(2), 1);
    EXPECT_EQ(recorder.count("done"), 1);
    EXPECT_TRUE(queue()->isClientQueueEmpty());
}

TEST_F(QvTroopTrainQueueTest, CatchUpAfterTimeAwayCompletesSeveralEntries) {
    // Three troops of type 1 (20 s each) and one of type 3 (30 s), started
    // 65 s ago: the first three finished at -45, -25 and -5.
    train(1, kNow - 65, {{1, 3}, {3, 1}});
    // No frame has run yet: the load itself brings in the finished troops, working through the
    // entry of type 1 and on to type 3.
    EXPECT_EQ(armyCount(1), 3);
    EXPECT_EQ(pairs(queue()->getQueue()), (Pairs{{3, 1}}));
    // The start moves on by the three finished troops, -65 + 3 * 20 = -5, which leaves troop 3
    // with 30 - 5 = 25 s.
    EXPECT_EQ(queue()->getEnqueTime(), kNow - 5);
    int32_t left = 0;
    ASSERT_TRUE(queue()->getFirstTroopLeftTime(left));
    EXPECT_EQ(left, 25);
    runSeconds(24.5);
    EXPECT_EQ(armyCount(3), 0);
    runSeconds(1);
    EXPECT_EQ(armyCount(3), 1);
}

TEST_F(QvTroopTrainQueueTest, CatchUpSharesTheCampsBarracksByBarracksInIdOrder) {
    // Barracks 1: four troops of 5 spaces; barracks 2: ten of 1 space; all
    // finished long ago, 20 spaces of room.
    applyTraining("[" + trainingObject(2, 80, kNow - 5000, {{1, 10}}) + "," +
                  trainingObject(1, 80, kNow - 5000, {{2, 4}}) + "]");
    // The counts fit barracks taking turns, one troop each: 5 + 1 three times fills 18 of 20
    // spaces. The next troop 2 needs 5 and has to wait, while barracks 2 fills the last two spaces
    // with troops of 1 space. Emptying barracks 1 first would have given four troops 2 and no
    // troop 1.
    EXPECT_EQ(armyCount(2), 3);
    EXPECT_EQ(armyCount(1), 5);
    EXPECT_EQ(gameData()->getCurTroopHousingSpace_C(), 20);
    EXPECT_EQ(pairs(queue(1)->getQueue()), (Pairs{{2, 1}}));
    EXPECT_EQ(pairs(queue(2)->getQueue()), (Pairs{{1, 5}}));
    // Both wait for room, retrying at the bounded interval.
    EXPECT_TRUE(queue(1)->isTimerScheduled());
    EXPECT_TRUE(queue(2)->isTimerScheduled());
}

TEST_F(QvTroopTrainQueueTest, TheOwnBaseStartsTrainingAndAVisitedBaseHoldsIt) {
    // Training that arrives before the buildings waits for them.
    gameData()->clearAllBuilding();
    // The troops are due at -10, 10 and 30 s from kNow, so the first is already finished but
    // cannot join yet.
    train(1, kNow - 30, {{1, 3}});
    EXPECT_EQ(armyCount(1), 0);
    EXPECT_FALSE(queue()->isTimerScheduled());
    loadBase();
    // Loading the own base does the catch-up that was held back, and only the troop due at -10
    // joins.
    EXPECT_EQ(armyCount(1), 1);
    EXPECT_TRUE(queue()->isTimerScheduled());
    EXPECT_TRUE(gameData()->findBuilding(1)->getWorking());

    // Another player's base, with a large camp and a boosted building under
    // the same id: nothing trains while it is shown.
    gameData()->updateAllBuildingFromJSON(
        parseJSON("[" + qvtest::armyBuilding(1, 80, 1, "\"boost_end\":" + std::to_string(kNow + 900)) + "," +
                  qvtest::armyBuilding(5, 70, 1) + "," + qvtest::armyBuilding(8, 70, 1) + "]"),
        false);
    // Takes the clock past the ends of the other two troops at 10 and 30 s, so any training on the
    // visited base would show in the army count.
    runSeconds(60);
    EXPECT_EQ(armyCount(1), 1);
    EXPECT_FALSE(queue()->isTimerScheduled());

    // Back home, the troops that finished meanwhile join at once.
    loadBase();
    // The start time was kept during the visit, so both remaining troops are overdue and join
    // within loadBase, before any frame runs.
    EXPECT_EQ(armyCount(1), 3);
    EXPECT_TRUE(queue()->isClientQueueEmpty());
}

TEST_F(QvTroopTrainQueueTest, UpgradingBarracksPausesItsTraining) {
    loadBase({qvtest::armyBuilding(3, 80, 1, "\"upgrade_start\":" + std::to_string(kNow - 10))});
    train(3, kNow - 100, {{1, 2}});
    EXPECT_EQ(armyCount(1), 0);  // no catch-up while upgraded
    EXPECT_FALSE(queue(3)->isTimerScheduled());
    // The troops are long overdue by their start time, so only the running upgrade keeps them out
    // during these frames.
    runSeconds(30);
    EXPECT_EQ(armyCount(1), 0);

    // The finished upgrade restarts the timer; the overdue troop completes.
    ASSERT_TRUE(gameData()->updateBuildingFromJSON(parseJSON(qvtest::armyBuilding(3, 80, 2, "\"upgrade_start\":0"))));
    EXPECT_TRUE(queue(3)->isTimerScheduled());
    // A single frame of 0.5 s. By the loaded start both troops are overdue, yet exactly one joins,
    // unlike the catch-up on a load, where several can.
    runSeconds(0.5);
    EXPECT_EQ(armyCount(1), 1);

    // A new upgrade pauses it again.
    ASSERT_TRUE(gameData()->updateBuildingFromJSON(
        parseJSON(qvtest::armyBuilding(3, 80, 2, "\"upgrade_start\":" + std::to_string(serverNow())))));
    EXPECT_FALSE(queue(3)->isTimerScheduled());
}

TEST_F(QvTroopTrainQueueTest, TrainingValuesFillQueuesAndWorkingFlags) {
    QvGameData* data = gameData();
    NotificationRecorder recorder(
        {QvCoreNotifications::kOnChange_TroopTrainQueue, QvCoreNotifications::kOnChangeSpellTrainInfo});
    // Mixes the kinds an answer can hold: a filled and an empty barracks queue, a spell factory, a
    // building of type 70 that does not train, and an object whose bid is a string. The last two
    // must be skipped without stopping the rest.
    applyTraining("[" + trainingObject(1, 80, kNow, {{1, 2}}) + "," + trainingObject(2, 80, kNow, {}) + "," +
                  trainingObject(7, 100, kNow, {{51, 1}}) + "," + trainingObject(5, 70, kNow, {{1, 1}}) +
                  ",{\"bid\":\"6\",\"btype\":80}]");
    EXPECT_EQ(recorder.posted, (std::vector<std::string>{QvCoreNotifications::kOnChange_TroopTrainQueue,
                                                         QvCoreNotifications::kOnChange_TroopTrainQueue,
                                                         QvCoreNotifications::kOnChangeSpellTrainInfo}));
    // Only barracks 1 and 2 get a troop queue; the spell factory's values go to the separate spell
    // training info.
    EXPECT_EQ(data->getAllTrainingQueue().size(), 2u);
    EXPECT_TRUE(data->findBuilding(1)->getWorking());
    EXPECT_FALSE(data->findBuilding(2)->getWorking());
    EXPECT_TRUE(data->findBuilding(7)->getWorking());
    EXPECT_FALSE(data->isAllTrainingServerQueueEmpty());
    EXPECT_EQ(data->getSpellTrainingInfo()->getCount(51), 1);

    // An empty array and a single object of bid 0 are ignored.
    recorder.posted.clear();
    applyTraining("[]");
    applyTraining(trainingObject(0, 80, kNow, {{2, 1}}));
    EXPECT_TRUE(recorder.posted.empty());
    EXPECT_EQ(data->getAllTrainingQueue().count(0), 0u);

    // A single object replaces one barracks' queue.
    applyTraining(trainingObject(1, 80, kNow, {}));
    EXPECT_EQ(recorder.posted, std::vector<std::string>{QvCoreNotifications::kOnChange_TroopTrainQueue});
    EXPECT_FALSE(data->findBuilding(1)->getWorking());
    // The spell factory still holds spell 51 here, so this check covers the troop queues alone.
    EXPECT_TRUE(data->isAllTrainingServerQueueEmpty());
    applyTraining(trainingObject(7, 100, kNow, {}));
    EXPECT_FALSE(data->findBuilding(7)->getWorking());
}

TEST_F(QvTroopTrainQueueTest, QueueTotalsAtThePlayersLevels) {
    // A count of 0 still sets the player's level for type 3, so the sums below use its level 2
    // row: 40 s and 80 mana instead of 30 s and 60.
    loadArmy("[{\"ttype\":3,\"tlevel\":2,\"cnt\":0}]");
    // Enqueue time 0 means no confirmed start, so nothing trains and the totals keep the full
    // counts.
    applyTraining("[" + trainingObject(1, 80, 0, {{1, 2}, {3, 3}}) + "," + trainingObject(2, 80, 0, {{2, 1}}) + "]");
    EXPECT_EQ(queue(1)->getTotalHousingSpace(), 2 * 1 + 3 * 2);
    EXPECT_EQ(queue(1)->getTotalTroopTrainSec(), 2 * 20 + 3 * 40);
    EXPECT_EQ(queue(1)->getCount(3), 3);
    EXPECT_EQ(queue(1)->getCount(2), 0);
    EXPECT_EQ(queue(1)->getFirstTroopType(), 1);
    EXPECT_EQ(gameData()->getAllTrainingQueueHS(), 8 + 5);
    float gold = 0.0f;
    float mana = 0.0f;
    gameData()->getCurTrainingQueueCost(gold, mana);
    // The cost takes one troop per queued entry, not its count: 25 for type 1 although two are
    // queued, 250 for type 2, and 80 mana for the three of type 3. The sums are small whole
    // numbers, which float holds exactly.
    EXPECT_EQ(gold, 25.0f + 250.0f);
    EXPECT_EQ(mana, 80.0f);
}

TEST_F(QvTroopTrainQueueTest, SpellFactoryTimerReportsTheFrontSpell) {
    QvSpellTrainingInfo* spells = gameData()->getSpellTrainingInfo();
    NotificationRecorder recorder({QvCoreNotifications::kOnSpellTrainComplete});
    // Spell 51 brews in 300 s; started 100 s ago.
    applyTraining("[" + trainingObject(7, 100, kNow - 100, {{51, 2}, {52, 1}, {51, 1}}) + "]");
    EXPECT_EQ(spells->getBID(), 7);
    EXPECT_EQ(spells->getEnqueTime(), kNow - 100);
    // Spell 51 is listed twice, as 2 and 1, and the count adds both entries; the whole queue has 2
    // + 1 + 1 = 4.
    EXPECT_EQ(spells->getCount(51), 3);
    EXPECT_EQ(spells->getQueueCount(), 4);
    EXPECT_TRUE(spells->isTimerScheduled());
    // Together with the 100 s already gone this makes 299.5 of 300 s, so the report is due in the
    // next frame.
    runSeconds(199.5);
    EXPECT_TRUE(recorder.posted.empty());
    runSeconds(1);
    EXPECT_EQ(recorder.withPayload, std::vector<std::string>{QvCoreNotifications::kOnSpellTrainComplete});
    // The brewed spell stays until the next answer.
    EXPECT_EQ(spells->getQueueCount(), 4);

    struct Case {
        const char* name;
        std::string object;
        int raisedAtOnce;
        bool timer;
    };
    // The rows run in sequence and depend on each other, at a clock of 200.5 s past kNow. The
    // first reports at once, the second repeats the same spell and start and must stay silent, and
    // the third counts as new because its start differs by 1 s. A start at kNow + 50 has 150.5 of
    // 300 s behind it, so its timer runs. An empty queue or a spell without a row gives neither
    // report nor timer.
    const Case cases[] = {
        {"time already over", trainingObject(7, 100, kNow - 300, {{51, 1}}), 1, false},
        {"the same spell still listed: after a pause", trainingObject(7, 100, kNow - 300, {{51, 1}}), 0, false},
        {"the next spell over its time too", trainingObject(7, 100, kNow - 301, {{51, 1}}), 1, false},
        {"not started later than now", trainingObject(7, 100, kNow + 50, {{51, 1}}), 0, true},
        {"empty queue", trainingObject(7, 100, kNow - 900, {}), 0, false},
        {"no row for the spell", trainingObject(7, 100, kNow - 900, {{53, 1}}), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears only the recorded notifications; the spell info keeps its state, which the case
        // of the repeated spell needs.
        recorder.posted.clear();
        applyTraining("[" + c.object + "]");
        // No frame runs after the load, so a report counted here was posted by applyTraining
        // itself.
        EXPECT_EQ(static_cast<int>(recorder.posted.size()), c.raisedAtOnce);
        EXPECT_EQ(spells->isTimerScheduled(), c.timer);
    }
}

}  // namespace

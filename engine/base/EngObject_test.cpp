/*
 * Checks how long reference-counted objects live, by watching the live-object count and a log that
 * a test object's destructor writes to. Objects are handed to the frame pool or to a pool the test
 * pushes, and a main-loop step or an explicit clear then pays the owed releases. The fixture
 * resets the director around each of its tests and compares the live count with the one taken at
 * the start, so a test that leaks an object fails in TearDown.
 */
#include "engine/base/EngObject.h"
#include "engine/app/EngDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its own destruction.
class Probe : public eng::Object {
public:
    // The log is borrowed and must outlive the probe; with null the destructor writes nothing.
    explicit Probe(std::vector<std::string>* log = nullptr) : _log(log) {}
    ~Probe() override {
        if (_log) _log->push_back("deleted " + name);
    }
    // Returns its argument, so a test picks whether createObject succeeds or takes its delete
    // path.
    bool init(bool ok = true) { return ok; }
    std::string name;

private:
    std::vector<std::string>* _log;
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        _baseline = eng::Object::getLiveObjectCount();
    }
    void TearDown() override {
        // Reset comes before the comparison, so that whatever the director lets go of is not
        // counted as a leak.
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), _baseline);
    }
    int _baseline = 0;
};

TEST_F(ObjectTest, RetainAndReleaseCountOwners) {
    std::vector<std::string> log;
    auto* p = new Probe(&log);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    EXPECT_EQ(p->getReferenceCount(), 2u);
    p->release();
    EXPECT_TRUE(log.empty());
    p->release();
    // The probe was never named, so the entry ends right after the space.
    EXPECT_EQ(log, std::vector<std::string>{"deleted "});
}

TEST_F(ObjectTest, AutoreleasedObjectDiesAtTheEndOfTheFrameUnlessRetained) {
    Probe* kept = eng::createObject<Probe>(true);
    Probe* dropped = eng::createObject<Probe>(true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    // Both probes have one reference that the pool will drop. This one goes from 2 to 1 in the
    // step, the other from 1 to 0.
    kept->retain();
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    EXPECT_EQ(kept->getPendingAutoreleases(), 1u);
    int before = eng::Object::getLiveObjectCount();
    eng::Director::get()->mainLoop(0.016f);
    EXPECT_EQ(eng::Object::getLiveObjectCount(), before - 1);  // `dropped` went
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->getPendingAutoreleases(), 0u);
    kept->release();
}

TEST_F(ObjectTest, CreateDeletesOnFailedInit) {
    int before = eng::Object::getLiveObjectCount();
    EXPECT_EQ(eng::createObject<Probe>(false), nullptr);
    EXPECT_EQ(eng::Object::getLiveObjectCount(), before);
}

TEST_F(ObjectTest, EachAutoreleaseIsPaidBackOnce) {
    auto* p = new Probe();
    p->retain();
    // Autoreleasing does not lower the count: it stays at 2 with two releases owed, and the clear
    // takes it to 0.
    p->autorelease();
    p->autorelease();
    EXPECT_EQ(p->getPendingAutoreleases(), 2u);
    int before = eng::Object::getLiveObjectCount();
    eng::Director::get()->mainLoop(0.0f);
    EXPECT_EQ(eng::Object::getLiveObjectCount(), before - 1);
}

TEST_F(ObjectTest, ObjectsAutoreleasedWhileClearingAreReleasedToo) {
    // A destructor that autoreleases another object during the clear.
    struct Chain : eng::Object {
        eng::Object* next = nullptr;
        ~Chain() override {
            if (next) next->autorelease();
        }
    };
    auto* a = new Chain();
    // The raw pointer carries the reference from new, which ~Chain passes to the pool while the
    // pool is being cleared.
    a->next = new Probe();
    a->autorelease();
    int before = eng::Object::getLiveObjectCount();
    eng::AutoreleasePool::framePool()->clear();
    EXPECT_EQ(eng::Object::getLiveObjectCount(), before - 2);
}

TEST_F(ObjectTest, PushedPoolScopesTemporaries) {
    eng::AutoreleasePool pool;
    eng::AutoreleasePool::push(&pool);
    auto* p = new Probe();
    p->autorelease();
    EXPECT_TRUE(pool.contains(p));
    EXPECT_FALSE(eng::AutoreleasePool::framePool()->contains(p));
    // Popping only takes the pool off the stack; it still owes p its release until the clear
    // below.
    eng::AutoreleasePool::pop(&pool);
    int before = eng::Object::getLiveObjectCount();
    pool.clear();
    EXPECT_EQ(eng::Object::getLiveObjectCount(), before - 1);
}

// Pools one after another, as each layout read makes one: each starts
// empty and pays back only its own, whichever pool's room it got, and one
// that goes pays back what it still holds.
TEST_F(ObjectTest, EachPushedPoolStartsEmptyAndPaysBackItsOwn) {
    std::vector<std::string> log;
    for (int round = 0; round < 3; ++round) {
        eng::AutoreleasePool pool;
        EXPECT_EQ(pool.size(), 0u) << round;
        eng::AutoreleasePool::push(&pool);
        for (int i = 0; i < 5 + round * 20; ++i) {
            auto* p = new Probe(&log);
            p->name = std::to_string(round) + "." + std::to_string(i);
            p->autorelease();
        }
        EXPECT_EQ(pool.size(), static_cast<size_t>(5 + round * 20));
        eng::AutoreleasePool::pop(&pool);
        // Round 1 is left full, so its 25 releases come from the pool's destructor, after the
        // checks at the end of the loop body. The log therefore holds 5, 5 and then 5 + 25 + 45 =
        // 75 entries.
        if (round != 1) pool.clear();
        EXPECT_EQ(pool.size(), round == 1 ? 25u : 0u);
        const size_t paid[] = {5, 5, 75};  // the second pays its 25 back as it goes
        EXPECT_EQ(log.size(), paid[round]);
    }
    ASSERT_EQ(log.size(), 75u);
    EXPECT_EQ(log[5], "deleted 1.0");  // the second pool, paid back as it went
    EXPECT_EQ(log.back(), "deleted 2.44");
}

TEST_F(ObjectTest, RefPtrHoldsOneReference) {
    auto* p = new Probe();
    {
        eng::RefPtr<Probe> a(p);
        eng::RefPtr<Probe> b = a;
        EXPECT_EQ(p->getReferenceCount(), 3u);
        // The move hands b's reference to c and leaves b null, so the count stays at 3 and only a
        // and c release at the end of the block.
        eng::RefPtr<Probe> c = std::move(b);
        EXPECT_EQ(p->getReferenceCount(), 3u);
    }
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
}

// Does without the fixture, since the statement runs in a child process and leaves this process's
// live count alone. The release would take the count to 0 while the pool still owes one.
TEST(ObjectDeathTest, ReleasingAPoolsReferenceAborts) {
    EXPECT_DEATH(
        {
            auto* p = new Probe();
            p->autorelease();
            p->release();
        },
        "owned by a pool");
}

}  // namespace

/*
 * Checks delivery order, removal and nested posts by having listeners write their names to a
 * shared log. A listener can carry a hook that runs inside the delivery, which is how the tests
 * add, remove and post at that moment. The center is shared by the whole process, so each test
 * ends by emptying it.
 */
#include "engine/base/EngNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Payload : public eng::Object {
public:
    int value = 0;
};

class Listener : public eng::Object {
public:
    Listener(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    // Writes the name alone when there is no Payload, or the name and its value, as in "b:7".
    void onPing(eng::Object* payload) {
        auto* p = dynamic_cast<Payload*>(payload);
        _log->push_back(_name + (p ? ":" + std::to_string(p->value) : ""));
        // Runs after the log entry, so the entry comes before anything that the hook sets off.
        if (onCall) onCall();
    }
    std::function<void()> onCall;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

class NotificationTest : public ::testing::Test {
protected:
    // The listeners are locals of the test and already gone by now. That is fine because dropping
    // the records never touches their targets.
    void TearDown() override { eng::NotificationCenter::get()->removeEverything(); }
    eng::NotificationCenter* nc = eng::NotificationCenter::get();
    std::vector<std::string> log;
};

TEST_F(NotificationTest, DeliversInRegistrationOrderWithPayload) {
    Listener a(&log, "a"), b(&log, "b"), c(&log, "c");
    // Registered as b, then a, so the log shows order of registration and not of names or
    // construction.
    nc->addObserver(&b, eng_callfuncO_selector(Listener::onPing), "ping");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "ping");
    nc->addObserver(&c, eng_callfuncO_selector(Listener::onPing), "other");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "ping");  // duplicate, ignored
    auto* p = new Payload();
    p->value = 7;
    nc->postNotification("ping", p);
    nc->postNotification("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7", "b", "a"}));
    // The test's own reference is the only one left: the delivery gave back the one it took.
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
}

TEST_F(NotificationTest, RemovalByTargetAndNameOrAllOfATarget) {
    Listener a(&log, "a"), b(&log, "b");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "x");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "y");
    nc->addObserver(&b, eng_callfuncO_selector(Listener::onPing), "x");
    nc->removeObserver(&a, "x");
    nc->postNotification("x");
    nc->postNotification("y");
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    // Only the observer for "y" is left to count; the one for "x" went with removeObserver()
    // above.
    EXPECT_EQ(nc->removeAllObservers(&a), 1);
    EXPECT_FALSE(nc->hasObserver(&a, "y"));
    EXPECT_TRUE(nc->hasObserver(&b, "x"));
}

TEST_F(NotificationTest, ObserverRemovedDuringDeliveryIsNotCalledAgain) {
    Listener a(&log, "a"), b(&log, "b"), c(&log, "c");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "ping");
    nc->addObserver(&b, eng_callfuncO_selector(Listener::onPing), "ping");
    nc->addObserver(&c, eng_callfuncO_selector(Listener::onPing), "ping");
    // a removes b (later in this delivery) and itself.
    a.onCall = [&] {
        // Both records are only marked here, as the delivery is still running; b is then passed
        // over when its turn comes.
        nc->removeObserver(&b, "ping");
        nc->removeAllObservers(&a);
    };
    nc->postNotification("ping");
    nc->postNotification("ping");
    // The first post reaches a and c, the second only c.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationTest, AddingAndPostingDuringDeliveryIsSafe) {
    Listener a(&log, "a"), late(&log, "late"), inner(&log, "inner");
    nc->addObserver(&inner, eng_callfuncO_selector(Listener::onPing), "inner");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "ping");
    int calls = 0;
    a.onCall = [&] {
        // The nested "ping" below calls this hook again; without the stop it would post without
        // end.
        if (++calls > 1) return;
        nc->addObserver(&late, eng_callfuncO_selector(Listener::onPing), "ping");
        nc->postNotification("inner");
        nc->postNotification("ping");  // nested delivery of the same name
    };
    nc->postNotification("ping");
    // The nested post sees the new observer; the outer delivery does not.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "inner", "a", "late"}));
}

TEST_F(NotificationTest, FunctionObserversShareTheRules) {
    Listener owner(&log, "owner");
    nc->addObserver(&owner, "f", [&](eng::Object* p) {
        log.push_back(p ? "payload" : "none");
        // Marks the record of the function now running. The call goes through a copy of the
        // callback, so its captures stay valid to the end.
        nc->removeAllObservers(&owner);  // removing itself while running
    });
    nc->postNotification("f");
    nc->postNotification("f");
    EXPECT_EQ(log, std::vector<std::string>{"none"});
    // The record marked during the first post was freed when that delivery ended.
    EXPECT_EQ(nc->getObserverCount(), 0);
}

TEST_F(NotificationTest, TheObservedNamesAreTheLiveOnesSortedOnce) {
    Listener a(&log, "a");
    Listener b(&log, "b");
    nc->addObserver(&a, eng_callfuncO_selector(Listener::onPing), "ping");
    nc->addObserver(&b, eng_callfuncO_selector(Listener::onPing), "ping");
    // Function observers and selector observers appear in the same list of names.
    nc->addObserver(&b, "zed", [](eng::Object*) {});
    nc->addObserver(&a, "alpha", [](eng::Object*) {});
    nc->removeObserver(&a, "alpha");
    // "ping" has two observers but is listed once, and "alpha" went with its only observer.
    EXPECT_EQ(nc->getObservedNames(), (std::vector<std::string>{"ping", "zed"}));
    nc->removeAllObservers(&a);
    nc->removeAllObservers(&b);
    EXPECT_TRUE(nc->getObservedNames().empty());
}

}  // namespace

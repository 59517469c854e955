/*
 * Checks the queue through the director's main loop, which is what drains it. One test posts from
 * four threads and looks at the thread and order the tasks run in; the other posts from inside a
 * running task.
 */
#include "engine/base/EngMainQueue.h"
#include "engine/app/EngDirector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(MainQueueTest, TasksFromOtherThreadsRunInTheNextStepOnTheMainThread) {
    eng::Director::get()->reset();
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i) {
                // The list needs no lock, because tasks append to it only when they run, which is
                // on the main thread.
                eng::MainQueue::get()->post([&, w, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    // Packs worker and index into one number: task 37 of worker 2 is 2037, and
                    // dividing by 1000 gives both back.
                    order.push_back(w * 1000 + i);
                });
            }
        });
    }
    // After the joins all 400 tasks are queued, so a single step must run them all.
    for (auto& t : workers) t.join();
    EXPECT_TRUE(order.empty());  // nothing runs before the step
    eng::Director::get()->mainLoop(0.016f);
    ASSERT_EQ(order.size(), 400u);
    EXPECT_EQ(offMain.load(), 0);
    // Each thread's tasks keep their posting order.
    std::vector<int> last(4, -1);
    for (int v : order) {
        // Starting from -1 lets index 0 pass the strict comparison. Tasks of different workers may
        // interleave freely.
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
}

TEST(MainQueueTest, TaskPostedWhileDrainingWaitsForTheNextStep) {
    eng::Director::get()->reset();
    std::vector<int> ran;
    eng::MainQueue::get()->post([&] {
        ran.push_back(1);
        eng::MainQueue::get()->post([&] { ran.push_back(2); });
    });
    eng::Director::get()->mainLoop(0.016f);
    EXPECT_EQ(ran, std::vector<int>{1});
    eng::Director::get()->pause();  // still delivered while paused
    eng::Director::get()->mainLoop(0.016f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    eng::Director::get()->reset();
}

}  // namespace

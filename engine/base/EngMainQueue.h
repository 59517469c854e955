#pragma once

// Work handed to the main thread. post() may be called from any thread; the
// director's main-loop step runs the queued tasks on the main thread, in the
// order they were posted. A task posted while the queue drains (by a task or by
// another thread) runs in the next step, so one step always ends.

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainQueue {
public:
    using Task = std::function<void()>;

    static MainQueue* get();

    void post(Task task);
    // Runs what was queued before the call; returns how many ran. Main thread only.
    int drain();
    // Drops queued tasks without running them.
    void clear();
    size_t pending() const;

private:
    MainQueue() = default;

    mutable std::mutex _mutex;
    std::vector<Task> _tasks;
};

}  // namespace eng

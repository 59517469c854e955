/*
 * Collects tasks from any thread under a mutex and hands them over by swapping out the whole list,
 * so that tasks run with the mutex free and may post again without deadlock.
 */
#include "engine/base/EngMainQueue.h"

namespace eng {

MainQueue* MainQueue::get() {
    static MainQueue queue;
    return &queue;
}

void MainQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _tasks.push_back(std::move(task));
}

int MainQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Leaves _tasks empty; whatever is posted from here on waits for the next drain.
        batch.swap(_tasks);
    }
    for (Task& t : batch) t();
    return static_cast<int>(batch.size());
}

void MainQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dropped.swap(_tasks);
    }
    // destroyed outside the lock: a task's captures may post
}

size_t MainQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size();
}

}  // namespace eng

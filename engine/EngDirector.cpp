/*
 * Runs frames on one shared Director: the scheduler first, then queued tasks, then the frame pool.
 * Its reset returns the clock, window and pause state to their defaults.
 */
#include "EngDirector.h"

#include "EngMainQueue.h"
#include "EngScheduler.h"

namespace eng {

namespace {
const Size kDefaultWinSize(1280.0f, 800.0f);
const double kDefaultInterval = 1.0 / 60.0;
}  // namespace

Director* Director::get() {
    static Director director;
    return &director;
}

Director::Director()
    : _scheduler(new Scheduler()), _winSize(kDefaultWinSize), _animationInterval(kDefaultInterval) {}

Director::~Director() {
    delete _scheduler;
}

void Director::mainLoop() { mainLoop(static_cast<float>(_animationInterval)); }

void Director::mainLoop(float dt) {
    // Written as a negated test so that NaN becomes 0 as well, not just negative values.
    if (!(dt > 0.0f)) dt = 0.0f;
    _deltaTime = dt;
    _totalTime += dt;
    if (!_paused) _scheduler->update(dt);
    MainQueue::get()->drain();
    ++_totalFrames;
    // Cleared last, so objects autoreleased during the frame outlive its updates and tasks.
    AutoreleasePool::framePool()->clear();
}

void Director::reset() {
    _scheduler->unscheduleAll();
    _scheduler->setTimeScale(1.0f);
    MainQueue::get()->clear();
    _winSize = kDefaultWinSize;
    _animationInterval = kDefaultInterval;
    _paused = false;
    _deltaTime = 0.0f;
    _totalFrames = 0;
    _totalTime = 0.0;
    AutoreleasePool::framePool()->clear();
}

}  // namespace eng

#pragma once

// The director owns the main loop: one call of mainLoop(dt) is one frame.
//
// A step, in order:
//  1. unless paused, the scheduler runs with dt (per-frame updates, the
//     action manager, timers);
//  2. work posted to the main queue runs (also while paused);
//  3. a pending scene change takes effect;
//  4. the frame's autorelease pool is cleared.
// Drawing is a no-op. Tests drive frames by hand with chosen frame times.

#include "EngGeometry.h"
#include "EngObject.h"

#include <vector>

namespace eng {

class Scheduler;

class Director {
public:
    static Director* get();

    // One frame of dt seconds (negative counts as 0).
    void mainLoop(float dt);
    // One frame of the animation interval.
    void mainLoop();

    Scheduler* getScheduler() const { return _scheduler; }

    const Size& getWinSize() const { return _winSize; }
    void setWinSize(const Size& size) { _winSize = size; }
    // The whole window is visible in this stand-in: origin (0, 0), the window size.
    Size getVisibleSize() const { return _winSize; }
    Point getVisibleOrigin() const { return Point(); }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // While paused, steps skip the scheduler (updates, actions and timers).
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // dt of the step in progress or last finished.
    float getDeltaTime() const { return _deltaTime; }
    unsigned getTotalFrames() const { return _totalFrames; }
    // Sum of the dt of every step, paused or not.
    double getTotalTime() const { return _totalTime; }

    // Back to the starting state: scenes left and cleaned up, every timer,
    // action, touch and key delegate and queued task dropped, window size,
    // interval and counters reset, the frame pool cleared. Notification
    // observers stay (they belong to their targets).
    void reset();

private:
    Director();
    ~Director();

    Scheduler* _scheduler;
    Size _winSize;
    double _animationInterval;
    bool _paused = false;
    float _deltaTime = 0.0f;
    unsigned _totalFrames = 0;
    double _totalTime = 0.0;
};

}  // namespace eng

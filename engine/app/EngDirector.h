#pragma once

// The director owns the main loop, the scene stack and the engine services
// (scheduler, action manager, touch and keypad dispatchers).
//
// One call of mainLoop(dt) is one frame, unless the animation is stopped (the
// app is in the background): then the call does nothing. A step, in order:
//  1. unless paused, the scheduler runs with dt: the action manager first
//     (it is an update at the system priority), then the per-frame updates,
//     then the timers;
//  2. work posted to the main queue runs (also while paused);
//  3. a pending scene change takes effect (see below), or a pending end;
//  4. the running scene is visited (drawing is a no-op);
//  5. the frame's autorelease pool is cleared.
// Tests drive frames by hand with chosen frame times.
//
// Scenes: runWithScene, replaceScene, pushScene and popScene take effect in
// step 3 of the next main-loop step, as in an engine that switches scenes
// between frames: the leaving scene gets onExitTransitionDidStart() and
// onExit() (and cleanup() unless it stays on the stack under a pushed scene),
// then the arriving scene gets onEnter() and onEnterTransitionDidFinish().
// getRunningScene() is the scene that entered last (null before the first
// step). The stack retains its scenes.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

#include <functional>
#include <utility>
#include <vector>

namespace eng {

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director* get();

    // One frame of dt seconds (negative counts as 0).
    void mainLoop(float dt);
    // One frame of the animation interval.
    void mainLoop();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return _touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return _keypadDispatcher; }

    // Scenes. runWithScene is for the first scene; later ones replace or push.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // With one scene left, ends the director.
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return _runningScene; }
    // The scene the next step switches to; null when none is pending.
    Scene* getNextScene() const { return _nextScene; }
    size_t getSceneCount() const { return _scenes.size(); }
    // In step 3 of the next step the running scene exits and is cleaned up,
    // the stack is emptied and hasEnded() becomes true; later steps run no scene.
    void end() { _endPending = true; }
    bool hasEnded() const { return _ended; }
    // Told of every scene switch before the leaving scene exits (leaving may
    // be null). Empty to stop; reset() keeps it.
    using SceneSwitchObserver = std::function<void(Scene* leaving, Scene* entering)>;
    void setSceneSwitchObserver(SceneSwitchObserver observer) { _switchObserver = std::move(observer); }
    // Now: the running scene exits and is cleaned up and every scene is
    // released, as at the end; the director keeps running without a scene.
    void purgeScenes() { _purgeScenes(); }

    const Size& getWinSize() const { return _winSize; }
    void setWinSize(const Size& size) { _winSize = size; }
    // View coordinates (origin top left, y down) to world coordinates and back.
    Point convertToGL(const Point& view) const { return Point(view.x, _winSize.height - view.y); }
    Point convertToUI(const Point& world) const { return Point(world.x, _winSize.height - world.y); }
    // The whole window is visible in this stand-in: origin (0, 0), the window size.
    Size getVisibleSize() const { return _winSize; }
    Point getVisibleOrigin() const { return Point(); }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // While paused, steps skip the scheduler (updates, actions and timers).
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // The frame loop; stopped, mainLoop runs no step at all.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // The frame-statistics display (nothing is drawn; the setting is kept).
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    // dt of the step in progress or last finished.
    float getDeltaTime() const { return _deltaTime; }
    unsigned getTotalFrames() const { return _totalFrames; }
    // Sum of the dt of every step, paused or not.
    double getTotalTime() const { return _totalTime; }

    // Back to the starting state: the running scene exits and is cleaned up,
    // the scene stack is emptied, every timer, action, touch and key delegate
    // and queued task is dropped, the texture and sprite-frame caches are
    // emptied, window size, interval, animation, statistics display and
    // counters are reset, and the frame
    // pool is cleared. Notification observers stay (they
    // belong to their targets).
    void reset();

private:
    Director();
    ~Director() = delete;

    void _switchScene();
    void _purgeScenes();

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    TouchDispatcher* _touchDispatcher;
    KeypadDispatcher* _keypadDispatcher;

    SceneSwitchObserver _switchObserver;
    std::vector<Scene*> _scenes;     // retained
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // on the stack
    bool _cleanupLeavingScene = false;
    bool _endPending = false;
    bool _ended = false;

    Size _winSize;
    double _animationInterval;
    bool _paused = false;
    bool _animating = true;
    bool _displayStats = false;
    float _deltaTime = 0.0f;
    unsigned _totalFrames = 0;
    double _totalTime = 0.0;
};

}  // namespace eng

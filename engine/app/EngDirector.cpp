/*
 * Runs the frame loop and carries out scene changes in two stages. The scene calls edit the
 * retained stack at once but only note the target in _nextScene; mainLoop later hands that target
 * to _switchScene, which makes the exit and enter calls. The running scene has a reference of its
 * own besides the stack's, so taking it off the stack does not delete it before it has exited.
 * Ending, purging and resetting share _purgeScenes.
 */
#include "engine/app/EngDirector.h"

#include "engine/actions/EngActionManager.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngScheduler.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngTouch.h"

#include <algorithm>

namespace eng {

namespace {
const Size kDefaultWinSize(1280.0f, 800.0f);
const double kDefaultInterval = 1.0 / 60.0;
}  // namespace

Director* Director::get() {
    // Never destroyed: objects still alive at exit must not run their
    // destructors after the other engine services are gone.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _touchDispatcher(new TouchDispatcher()),
      _keypadDispatcher(new KeypadDispatcher()),
      _winSize(kDefaultWinSize),
      _animationInterval(kDefaultInterval) {
    _scheduler->scheduleUpdate(_actionManager, Scheduler::kPrioritySystem, false);
}

void Director::mainLoop() { mainLoop(static_cast<float>(_animationInterval)); }

void Director::mainLoop(float dt) {
    if (!_animating) return;
    // Written as a negated test so that NaN also becomes 0; with dt <= 0 a NaN would pass and
    // spoil _totalTime for good.
    if (!(dt > 0.0f)) dt = 0.0f;
    _deltaTime = dt;
    _totalTime += dt;
    if (!_paused) _scheduler->update(dt);
    // Drained before the scene change, so a replaceScene posted as a task still takes effect in
    // this step.
    MainQueue::get()->drain();
    // An end wins over a scene change pending in the same step: _purgeScenes drops _nextScene.
    if (_endPending) {
        _endPending = false;
        _purgeScenes();
        _ended = true;
    } else if (_nextScene != nullptr) {
        _switchScene();
    }
    if (_runningScene) _runningScene->visit();
    ++_totalFrames;
    AutoreleasePool::framePool()->clear();
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr || !_scenes.empty()) return;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) return;
    if (_scenes.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot delete it.
    scene->retain();
    Scene* replaced = _scenes.back();
    _scenes.back() = scene;
    replaced->release();  // a running scene is held by _runningScene until it leaves
    _nextScene = scene;
    _cleanupLeavingScene = true;
}

void Director::pushScene(Scene* scene) {
    if (scene == nullptr) return;
    scene->retain();
    _scenes.push_back(scene);
    _nextScene = scene;
    _cleanupLeavingScene = false;
}

void Director::popScene() {
    if (_scenes.empty()) return;
    if (_scenes.size() == 1) {
        // The last scene stays on the stack until the step that carries out the end.
        end();
        return;
    }
    Scene* popped = _scenes.back();
    _scenes.pop_back();
    // This may delete a scene that was pushed but never entered; _nextScene still points to it
    // until the next statement moves it to the new top.
    popped->release();
    _nextScene = _scenes.back();
    _cleanupLeavingScene = true;
}

void Director::popToRootScene() {
    while (_scenes.size() > 1) {
        Scene* popped = _scenes.back();
        _scenes.pop_back();
        popped->release();
    }
    if (!_scenes.empty() && _scenes.back() != _runningScene) {
        _nextScene = _scenes.back();
        _cleanupLeavingScene = true;
    }
}

void Director::_switchScene() {
    Scene* next = _nextScene;
    // Cleared before any callback runs, so a scene change requested by the observer or a scene's
    // exit or enter code stays pending for the next step.
    _nextScene = nullptr;
    // Happens when a scene is pushed and popped between two steps: the running scene is the target
    // again and gets no exit or enter calls.
    if (next == _runningScene) return;
    Scene* leaving = _runningScene;
    // Copied now, because a callback that requests another change overwrites the member.
    bool cleanup = _cleanupLeavingScene;
    if (_switchObserver) _switchObserver(leaving, next);
    if (leaving) {
        leaving->onExitTransitionDidStart();
        leaving->onExit();
        if (cleanup) leaving->cleanup();
    }
    next->retain();
    _runningScene = next;
    // Often the last reference: the leaving scene can be deleted here, before the next one enters.
    if (leaving) leaving->release();
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::_purgeScenes() {
    _nextScene = nullptr;
    Scene* leaving = _runningScene;
    _runningScene = nullptr;
    if (leaving) {
        leaving->onExitTransitionDidStart();
        leaving->onExit();
        leaving->cleanup();
    }
    std::vector<Scene*> scenes;
    // The stack is emptied before the loop, so callbacks see no scenes, and one that pushes a
    // scene cannot disturb the iteration.
    scenes.swap(_scenes);
    for (Scene* s : scenes) {
        if (s != leaving) s->cleanup();  // scenes pushed under others still hold timers
        s->release();
    }
    // Gives back the reference _runningScene held; the loop above gave back the stack's.
    if (leaving) leaving->release();
}

void Director::reset() {
    _purgeScenes();
    // Cleared after the purge, since a scene's exit code may have called end().
    _endPending = false;
    _ended = false;
    _touchDispatcher->cancelAllTouches();
    _touchDispatcher->removeAllDelegates();
    _touchDispatcher->setDispatchEvents(true);
    _keypadDispatcher->removeAllDelegates();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _scheduler->setTimeScale(1.0f);
    MainQueue::get()->clear();
    SpriteFrameCache::get()->removeSpriteFrames();
    TextureCache::get()->removeAllTextures();
    _winSize = kDefaultWinSize;
    _animationInterval = kDefaultInterval;
    _paused = false;
    _animating = true;
    _displayStats = false;
    _deltaTime = 0.0f;
    _totalFrames = 0;
    _totalTime = 0.0;
    // Comes last, so objects the steps above put into the pool are dropped too.
    AutoreleasePool::framePool()->clear();
}

}  // namespace eng

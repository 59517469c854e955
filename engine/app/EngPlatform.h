#pragma once

// The platform glue: what the OS side of the app calls on the main thread.
//
// onSurfaceCreated: the first time, the window size becomes the surface's
// size and the application is made by the factory and run. Every later time
// (the GL context was lost) the application is left alone: the reload steps
// run, in order of their order number (then of registration), and
// kEventComeToForeground is posted without payload.
// onPause: the application's applicationDidEnterBackground, then
// kEventComeToBackground is posted without payload.
// onResume: applicationWillEnterForeground, only once a surface was created.
// Without an application, pause and resume do nothing.
//
// The texture cache's reload is registered from the start at
// kReloadTextures; the shader cache registers its programs at kReloadShaders,
// so they are rebuilt first.

#include "engine/base/EngGeometry.h"

#include <functional>
#include <map>
#include <memory>

namespace eng {

class Application;

extern const char* const kEventComeToBackground;  // "event_come_to_background"
extern const char* const kEventComeToForeground;  // "event_come_to_foreground"

class Platform {
public:
    using ApplicationFactory = std::function<Application*()>;
    using ReloadStep = std::function<void()>;
    static constexpr int kReloadShaders = 0;
    static constexpr int kReloadTextures = 100;

    static Platform* get();

    // The platform owns what the factory makes.
    void setApplicationFactory(ApplicationFactory factory) { _factory = std::move(factory); }
    void addReloadStep(ReloadStep step, int order);

    void onSurfaceCreated(const Size& size);
    void onPause();
    void onResume();

    bool hasSurface() const { return _surfaceCreated; }
    Application* getApplication() const { return _application.get(); }

    // Deletes the application and forgets the surface, the factory and the
    // reload steps but the texture cache's.
    void reset();

private:
    Platform();

    ApplicationFactory _factory;
    std::unique_ptr<Application> _application;
    bool _surfaceCreated = false;
    std::multimap<int, ReloadStep> _reloadSteps;  // equal orders keep their order of registration
};

}  // namespace eng

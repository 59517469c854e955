#pragma once

// The app's entry into the engine's life cycle. The game derives from
// Application; the platform glue (EngPlatform.h) creates it once, on the
// first surface creation, runs it, and calls it when the app goes to the
// background and comes back. Main thread only.

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application last made, while it lives; null otherwise.
    static Application* get();

    // Launches: returns what applicationDidFinishLaunching returns.
    bool run() { return applicationDidFinishLaunching(); }

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng

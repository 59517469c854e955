#pragma once

// The game's application object: the launch configures the director and the
// HTTP client and runs the start-up loading scene; the background stops the
// frame loop and pauses, the foreground resumes and restarts it. Its
// destruction releases the scenes and then purges the service registry.
// Main thread only.

#include "engine/app/EngApplication.h"

class QvApplication : public eng::Application {
public:
    static constexpr double kAnimationInterval = 1.0 / 60;
    static constexpr int kConnectTimeoutSec = 20;
    static constexpr int kReadTimeoutSec = 40;

    QvApplication() = default;
    ~QvApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

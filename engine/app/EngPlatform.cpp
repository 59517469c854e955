/*
 * Turns surface, pause and resume calls from the system into application callbacks, reload steps
 * and notifications. The _surfaceCreated flag separates the first surface, which launches the
 * application, from later ones, which only rebuild graphics resources.
 */
#include "engine/app/EngPlatform.h"

#include "engine/app/EngApplication.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/media/EngShaderCache.h"
#include "engine/media/EngTexture.h"

namespace eng {

const char* const kEventComeToBackground = "event_come_to_background";
const char* const kEventComeToForeground = "event_come_to_foreground";

Platform* Platform::get() {
    static Platform* platform = new Platform();  // lives for the process
    return platform;
}

// Shares reset() so that a new platform also starts with the two built-in reload steps.
Platform::Platform() { reset(); }

void Platform::reset() {
    _application.reset();
    _factory = nullptr;
    _surfaceCreated = false;
    _reloadSteps.clear();
    addReloadStep([] { ShaderCache::get()->reloadAllPrograms(); }, kReloadShaders);
    addReloadStep([] { TextureCache::get()->reloadAllTextures(); }, kReloadTextures);
}

void Platform::addReloadStep(ReloadStep step, int order) {
    // An empty function is dropped here, because calling it during a reload would fail.
    if (step) _reloadSteps.emplace(order, std::move(step));
}

void Platform::onSurfaceCreated(const Size& size) {
    if (!_surfaceCreated) {
        _surfaceCreated = true;
        // Set before the application is made and run, so launch code already sees the real window
        // size.
        Director::get()->setWinSize(size);
        if (_factory) _application.reset(_factory());
        if (_application) _application->run();
        return;
    }
    // Runs before the notification, so its observers find shaders and textures already reloaded.
    for (const auto& step : _reloadSteps) step.second();
    NotificationCenter::get()->postNotification(kEventComeToForeground);
}

void Platform::onPause() {
    if (!_application) return;
    _application->applicationDidEnterBackground();
    NotificationCenter::get()->postNotification(kEventComeToBackground);
}

void Platform::onResume() {
    if (_application && _surfaceCreated) _application->applicationWillEnterForeground();
}

}  // namespace eng

/*
 * Fills three slots of the shared-instance registry, each with a pair of functions: one makes the
 * object in its registry member, the other destroys it. It also gives the user data controller a
 * hook that stops the music.
 */
#include "media/QvMediaRegistration.h"

#include "core/QvRegistrySteps.h"
#include "core/net/QvUserDataController.h"
#include "media/QvActionManager.h"
#include "media/QvShaderManager.h"
#include "media/QvSoundSystem.h"

void qvRegisterMedia() {
    using Step = QvSharedInstanceManager::Step;
    using R = QvSharedInstanceManager;
    R::install(
        Step::kSoundSystem, [](R& r) { qvregistry::make(r.soundSystem, "QvSoundSystem"); },
        [](R& r) { qvregistry::destroyEngineObject(r.soundSystem, "QvSoundSystem"); });
    R::install(
        Step::kActionManager, [](R& r) { qvregistry::make(r.actionManager, "QvActionManager"); },
        [](R& r) { qvregistry::destroy(r.actionManager, "QvActionManager"); });
    R::install(
        Step::kShaderManager, [](R& r) { qvregistry::make(r.shaderManager, "QvShaderManager"); },
        [](R& r) { qvregistry::destroyEngineObject(r.shaderManager, "QvShaderManager"); });

    // The hook looks the sound system up when it runs, not here, so it follows the registry's
    // current pointer and does nothing while that is null.
    QvUserDataController::hooks().stopMusic = [] {
        if (QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem) {
            sound->stopBGM();
        }
    };
}

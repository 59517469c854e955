/*
 * Calls nine registration functions in a fixed order behind a function-local flag, so a second
 * call returns at once.
 */
#include "app/QvClientSetup.h"

#include "base/QvBaseRegistration.h"
#include "core/QvCoreRegistration.h"
#include "media/QvMediaRegistration.h"
#include "platform/QvPlatformRegistration.h"
#include "progress/QvProgressRegistration.h"
#include "scenes/QvScenesRegistration.h"
#include "social/QvSocialRegistration.h"
#include "ui/QvUIRegistration.h"
#include "world/QvWorldRegistration.h"

void qvSetUpClient() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the registrations run, so a call made from inside one of them returns.
    done = true;
    qvRegisterCore();
    qvRegisterMedia();
    qvRegisterUI();
    qvRegisterWorld();
    qvRegisterPlatform();
    qvRegisterBase();
    qvRegisterSocial();
    qvRegisterScenes();
    qvRegisterProgress();
}

/*
 * Forwards requests to one shared callback set, built on first use, and tests each callback first
 * because calling an empty std::function throws.
 */
#include "core/state/QvTutorialHooks.h"

namespace qvtutorial {

stHooks& hooks() {
    static stHooks installed;
    return installed;
}

bool inTutorial() { return hooks().inTutorial && hooks().inTutorial(); }

void start() {
    if (hooks().start) {
        hooks().start();
    }
}

void restart() {
    if (hooks().restart) {
        hooks().restart();
    }
}

void troopDeployed(int16_t tid) {
    if (hooks().troopDeployed) {
        hooks().troopDeployed(tid);
    }
}

}  // namespace qvtutorial

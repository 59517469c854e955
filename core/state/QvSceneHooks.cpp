#include "core/state/QvSceneHooks.h"

namespace qvscene {

stHooks& hooks() {
    static stHooks installed;
    return installed;
}

bool inAFK() { return hooks().inAFK && hooks().inAFK(); }

void enterLoadingScene() {
    if (hooks().enterLoadingScene) {
        hooks().enterLoadingScene();
    }
}

}  // namespace qvscene

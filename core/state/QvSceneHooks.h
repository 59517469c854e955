#pragma once

// What the layers below the scenes ask of them: whether the player has been
// away long enough to count as idle, and a new loading scene in place of the
// running one. scenes/ installs the answers at start-up; not installed, the
// player is never idle and no scene changes.

#include <functional>

namespace qvscene {

struct stHooks {
    std::function<bool()> inAFK;
    std::function<void()> enterLoadingScene;
};
stHooks& hooks();

bool inAFK();
void enterLoadingScene();

}  // namespace qvscene

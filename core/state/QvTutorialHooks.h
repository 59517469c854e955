#pragma once

// What the layers below the tutorial ask of it: whether one runs, to start,
// restart it, a troop deployed for its current step. progress/ installs the
// answers at start-up; not installed, no tutorial runs and the asks do
// nothing.

#include <cstdint>
#include <functional>

namespace qvtutorial {

struct stHooks {
    std::function<bool()> inTutorial;
    std::function<void()> start;
    std::function<void()> restart;
    std::function<void(int16_t tid)> troopDeployed;
};
stHooks& hooks();

bool inTutorial();
void start();
void restart();
void troopDeployed(int16_t tid);

}  // namespace qvtutorial

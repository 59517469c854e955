#pragma once

// What the base's menu and dialogs share: the tutorial flag.

#include "core/state/QvTutorialHooks.h"

inline bool qvBaseInTutorial() { return qvtutorial::inTutorial(); }

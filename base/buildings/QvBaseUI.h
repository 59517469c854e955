#pragma once

#include "core/state/QvTutorialHooks.h"
// What the base's menu and dialogs share: the tutorial flag.


inline bool qvBaseInTutorial() { return qvtutorial::inTutorial(); }

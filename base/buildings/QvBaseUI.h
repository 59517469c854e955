#pragma once

// What the base's menu and dialogs share: the tutorial flag.

#include "core/QvSharedInstanceManager.h"
#include "progress/tutorial/QvTutorialController.h"

inline bool qvBaseInTutorial() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    return tutorial != nullptr && tutorial->inTutorial();
}

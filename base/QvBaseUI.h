#pragma once

// What the base's menu and dialogs share: the tutorial flag.

#include "QvSharedInstanceManager.h"
#include "QvTutorialController.h"

inline bool qvBaseInTutorial() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    return tutorial != nullptr && tutorial->inTutorial();
}

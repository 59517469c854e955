#pragma once

// What the base's menu and dialogs share: the tutorial flag. The colours of a
// price the player can or cannot pay are ui/widgets/QvPriceColor.h's.

#include "core/QvSharedInstanceManager.h"
#include "progress/tutorial/QvTutorialController.h"

inline bool qvBaseInTutorial() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    return tutorial != nullptr && tutorial->inTutorial();
}

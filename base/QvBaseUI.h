#pragma once

// What the base's menu and dialogs share: the tutorial flag and the colours
// of a price the player can or cannot pay.

#include "EngGeometry.h"
#include "QvSharedInstanceManager.h"
#include "QvTutorialController.h"

inline bool qvBaseInTutorial() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    return tutorial != nullptr && tutorial->inTutorial();
}

inline eng::Color3B qvPriceColor(bool tooDear) {
    return tooDear ? eng::Color3B(255, 65, 65) : eng::Color3B(255, 255, 255);
}

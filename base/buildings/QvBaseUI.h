#pragma once

// What the base's menu and dialogs share: the tutorial flag and the colours
// of a price the player can or cannot pay.

#include "core/QvSharedInstanceManager.h"
#include "engine/base/EngGeometry.h"
#include "progress/tutorial/QvTutorialController.h"

inline bool qvBaseInTutorial() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    return tutorial != nullptr && tutorial->inTutorial();
}

inline eng::Color3B qvPriceColor(bool tooDear) {
    return tooDear ? eng::Color3B(255, 65, 65) : eng::Color3B(255, 255, 255);
}

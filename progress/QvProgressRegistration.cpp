#include "progress/QvProgressRegistration.h"

#include "core/QvRegistrySteps.h"
#include "core/net/QvUserDataController.h"
#include "progress/achievements/QvDCAchievement.h"
#include "progress/achievements/QvDCLevelUp.h"
#include "progress/achievements/QvUIAchievementComplete.h"
#include "progress/achievements/QvUIAchievementSlot.h"
#include "progress/events/QvDCEvent.h"
#include "progress/events/QvUIEventSlot.h"
#include "progress/tutorial/QvTutorialController.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "ui/loading/QvUILoader.h"

void qvRegisterProgress() {
    // The layout classes of progress/, by the names their layouts give them.
    QvUILoader::installClass("QvDCLevelUp", &QvUILoader::loaderOf<QvDCLevelUpLoader>);
    QvUILoader::installClass("QvDCAchievement", &QvUILoader::loaderOf<QvDCAchievementLoader>);
    QvUILoader::installClass("QvDCEvent", &QvUILoader::loaderOf<QvDCEventLoader>);
    QvUILoader::installClass("QvUIAchievementSlot", &QvUILoader::loaderOf<QvUIAchievementSlotLoader>);
    QvUILoader::installClass("QvUIAchievementComplete", &QvUILoader::loaderOf<QvUIAchievementCompleteLoader>);
    QvUILoader::installClass("QvTutorialDialog", &QvUILoader::loaderOf<QvTutorialDialogLoader>);
    QvUILoader::installClass("QvUIEventSlot", &QvUILoader::loaderOf<QvUIEventSlotLoader>);

    using R = QvSharedInstanceManager;
    R::install(
        R::Step::kTutorialController,
        [](R& r) {
            // Not initialised here: the tutorial starts when the home scene asks.
            r.tutorialController = new QvTutorialController();
            r.tutorialController->autorelease();
            r.tutorialController->retain();
            R::reportStep("create QvTutorialController");
        },
        [](R& r) { qvregistry::release(r.tutorialController, "QvTutorialController"); });

    QvUserDataController::hooks().restartTutorial = [] {
        if (QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController) {
            tutorial->restart();
        }
    };
}

/*
 * Plugs progress/ into the UI loader, the instance registry, the HUD, the home scene and the hooks
 * through which other layers reach the tutorial. Layout names are paired with loader factories,
 * the tutorial controller becomes a registry step that creates and releases it, and the remaining
 * entries are lambdas stored for later. Those lambdas make or look up their object when they are
 * called, so registering does not need a scene or a running tutorial.
 */
#include "progress/QvProgressRegistration.h"

#include "core/QvRegistrySteps.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvTutorialHooks.h"
#include "progress/achievements/QvAchievementController.h"
#include "progress/achievements/QvDCAchievement.h"
#include "progress/achievements/QvDCLevelUp.h"
#include "progress/achievements/QvHUDAchievement.h"
#include "progress/achievements/QvUIAchievementComplete.h"
#include "progress/achievements/QvUIAchievementSlot.h"
#include "progress/events/QvDCEvent.h"
#include "progress/events/QvUIEventSlot.h"
#include "progress/tutorial/QvITutorialStep.h"
#include "progress/tutorial/QvMainSceneController.h"
#include "progress/tutorial/QvTutorialController.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/home/QvMainScene.h"
#include "ui/loading/QvUILoader.h"

namespace {

// Returns T::create() as an eng::Object*, so the controller entries below share one function type.
// The matching uninit lambdas cast back with static_cast, which checks nothing: both halves of an
// entry must name the same class.
template <class T>
eng::Object* makeController() {
    return T::create();
}

// The registry's tutorial controller; null without a registry.
QvTutorialController* runningTutorial() {
    QvSharedInstanceManager* registry = QvSharedInstanceManager::peekInstance();
    return registry != nullptr ? registry->tutorialController : nullptr;
}

}  // namespace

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
            // new gives a count of one, which autorelease() hands to the pool; retain() adds the
            // registry's own, which the release function below gives back.
            r.tutorialController->autorelease();
            r.tutorialController->retain();
            R::reportStep("create QvTutorialController");
        },
        [](R& r) { qvregistry::release(r.tutorialController, "QvTutorialController"); });

    // The controller is looked up on each call instead of being captured, so the one the registry
    // holds at that moment restarts; a null one is skipped.
    QvUserDataController::hooks().restartTutorial = [] {
        if (QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController) {
            tutorial->restart();
        }
    };

    // The achievement pop-up layer goes with the main HUD.
    QvHUD::setCompanion([]() -> eng::Node* { return QvHUDAchievement::create(); });

    // The home scene's controllers of progress/.
    QvMainScene::installController({"QvMainSceneController", [] { return makeController<QvMainSceneController>(); },
                                    [](eng::Object* c) { static_cast<QvMainSceneController*>(c)->uninit(); }});
    // uninit() ends the controller's observing at once, even while something else still holds a
    // reference and its destructor has not run.
    QvMainScene::installController({"QvAchievementController", [] { return makeController<QvAchievementController>(); },
                                    [](eng::Object* c) { static_cast<QvAchievementController*>(c)->uninit(); }});

    // What the layers below ask of the tutorial.
    qvtutorial::stHooks& tutorial = qvtutorial::hooks();
    // Without a registry or a controller the answer is false, as if no tutorial ran.
    tutorial.inTutorial = [] {
        const QvTutorialController* controller = runningTutorial();
        return controller != nullptr && controller->inTutorial();
    };
    tutorial.start = [] {
        if (QvTutorialController* controller = runningTutorial()) {
            controller->start();
        }
    };
    tutorial.restart = [] {
        if (QvTutorialController* controller = runningTutorial()) {
            controller->restart();
        }
    };
    tutorial.troopDeployed = [](int16_t tid) {
        const QvTutorialController* controller = runningTutorial();
        // The conditional turns a missing controller into a null step, so one test covers both
        // cases.
        if (QvITutorialStep* step = controller != nullptr ? controller->getCurStep() : nullptr) {
            step->onTroopDeployed(tid);
        }
    };
}

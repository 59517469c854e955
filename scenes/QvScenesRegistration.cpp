/*
 * Connects the scene classes to the layers that must not depend on them. Layout classes are
 * installed by name, services as steps of the shared registry with a function to make and one to
 * end each, and dialogs and scene changes as hooks for lower layers to call. Nothing is built
 * here: the functions run later, when a layout is read, a registry step is due or a hook is
 * called.
 */
#include "scenes/QvScenesRegistration.h"

#include "core/QvRegistrySteps.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvSceneHooks.h"
#include "engine/app/EngDirector.h"
#include "scenes/combat/QvDCCombatResult.h"
#include "scenes/combat/QvHUDCombat.h"
#include "scenes/combat/QvUICombat_CrownAni.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/loading/QvHUDLoading.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/loading/QvPreloader.h"
#include "scenes/menu/QvCombatHistoryController.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "scenes/menu/QvUICombatRecordSlot.h"
#include "scenes/visit/QvDCInvade_Alert.h"
#include "scenes/visit/QvDCInvade_Notification.h"
#include "scenes/visit/QvReplayControllers.h"
#include "scenes/visit/QvUIInvadeSlot.h"
#include "scenes/visit/QvVisitControllers.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"

void qvRegisterScenes() {
    // The layout classes of scenes/, by the names their layouts give them.
    QvUILoader::installClass("QvHUD", &QvUILoader::loaderOf<QvHUDLoader>);
    // These strings are matched against text in the layout files, so renaming a C++ class must
    // leave its string alone.
    QvUILoader::installClass("QvHUDFindEnemy", &QvUILoader::loaderOf<QvHUDFindEnemyLoader>);
    QvUILoader::installClass("QvHUDCombat", &QvUILoader::loaderOf<QvHUDCombatLoader>);
    QvUILoader::installClass("QvHUDLoading", &QvUILoader::loaderOf<QvHUDLoadingLoader>);
    QvUILoader::installClass("QvHUDReplay", &QvUILoader::loaderOf<QvHUDReplayLoader>);
    QvUILoader::installClass("QvHUDVisit", &QvUILoader::loaderOf<QvHUDVisitLoader>);
    QvUILoader::installClass("QvDCCombat", &QvUILoader::loaderOf<QvDCCombatLoader>);
    QvUILoader::installClass("QvDCCombatResult", &QvUILoader::loaderOf<QvDCCombatResultLoader>);
    QvUILoader::installClass("QvDCInvade_Alert", &QvUILoader::loaderOf<QvDCInvade_AlertLoader>);
    QvUILoader::installClass("QvDCInvade_Notification", &QvUILoader::loaderOf<QvDCInvade_NotificationLoader>);
    QvUILoader::installClass("QvDCSinglePlay", &QvUILoader::loaderOf<QvDCSinglePlayLoader>);
    QvUILoader::installClass("QvUICombatRecordSlot", &QvUILoader::loaderOf<QvUICombatRecordSlotLoader>);
    QvUILoader::installClass("QvUIInvadeSlot", &QvUILoader::loaderOf<QvUIInvadeSlotLoader>);
    QvUILoader::installClass("QvUISinglePlaySlot", &QvUILoader::loaderOf<QvUISinglePlaySlotLoader>);
    QvUILoader::installClass("QvUISinglePlaySlot_Boss", &QvUILoader::loaderOf<QvUISinglePlaySlot_BossLoader>);
    QvUILoader::installClass("QvUICombat_CrownAni", &QvUILoader::loaderOf<QvUICombat_CrownAniLoader>);

    using Step = QvSharedInstanceManager::Step;
    using R = QvSharedInstanceManager;
    // Each step pairs making with ending, and the two must match: what makeRetained creates is
    // given up by release.
    R::install(
        Step::kSceneManager, [](R& r) { qvregistry::makeRetained(r.sceneManager, "QvSceneManager"); },
        [](R& r) { qvregistry::release(r.sceneManager, "QvSceneManager"); });
    R::install(
        Step::kPreloader, [](R& r) { qvregistry::makeRetained(r.preloader, "QvPreloader"); },
        [](R& r) { qvregistry::release(r.preloader, "QvPreloader"); });
    // Unlike the two steps above, this one uses make and calls init itself, so its end goes
    // through destroyEngineObject.
    R::install(
        Step::kCombatHistoryController,
        [](R& r) {
            qvregistry::make(r.combatHistoryController, "QvCombatHistoryController");
            r.combatHistoryController->init();
        },
        [](R& r) { qvregistry::destroyEngineObject(r.combatHistoryController, "QvCombatHistoryController"); });

    // The hooks capture nothing and look up the registry when they are called, so they can be
    // installed before any service exists.
    QvUserDataController::hooks().showInvasionAlert = [](uint32_t lockCombatTime) {
        auto* alert =
            QvUIManager::createDialog<QvDCInvade_Alert>(QvDCInvade_Alert::kLayoutFile, "Dialog_Title_Invasion");
        // Without the dialog there is nothing to close, so the quit handler below is not attached
        // either.
        if (alert == nullptr) {
            return;
        }
        alert->setLockCombatTime(lockCombatTime);
        // The alert is the content; the back key and the closing belong to the frame around it.
        QvDialog* frame = alert->getDialog();
        if (frame == nullptr) {
            return;
        }
        // The back key closes the frame, and closing it runs the callback set below, so leaving
        // the alert by that key ends the game.
        frame->setKeyBackBehaviorType(QvDialog::eKeyBackBehavior_Close);
        QvSceneManager* sceneManager = QvSharedInstanceManager::sharedInstance()->sceneManager;
        frame->setCloseCallback(sceneManager, eng_callfuncN_selector(QvSceneManager::quitGame));
    };
    // Passing false marks a return to the base rather than a launch.
    QvUserDataController::hooks().enterLoadingScene = [] {
        // If the scene could not be made, the running one stays on stage.
        if (eng::Scene* loading = QvLoadingScene::createScene(false)) {
            eng::Director::get()->replaceScene(loading);
        }
    };

    // What the layers below ask of the scenes.
    qvscene::hooks().inAFK = [] {
        // The registry is only peeked at, and a missing registry or scene manager counts as not
        // idle.
        const QvSharedInstanceManager* registry = QvSharedInstanceManager::peekInstance();
        const QvSceneManager* scenes = registry != nullptr ? registry->sceneManager : nullptr;
        return scenes != nullptr && scenes->getInAFK();
    };
    qvscene::hooks().enterLoadingScene = [] { eng::Director::get()->replaceScene(QvLoadingScene::createScene(false)); };
}

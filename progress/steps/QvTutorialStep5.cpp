/*
 * Leads the player from a talk into a tutorial battle and back to the base. The OK button sets
 * sub-step 1, which replaces the scene, and the opening of the combat scene and then of the main
 * scene set 2 and 3. The step therefore has to outlive the scene changes, and its observers carry
 * it across them. Handlers test the sub-step first, so a repeated or early notification changes
 * nothing.
 */
#include "progress/steps/QvTutorialStep5.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/menu/QvFindEnemyScene.h"

void QvTutorialStep5::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep5::_onTutorDlgBtnClicked),
                   qvprogress::kOnTutorDlg_BtnClicked);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep5::_onCombatSceneOpen), qvprogress::kOnCombatSceneOpen);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep5::_onMainSceneOpen), qvprogress::kOnMainSceneOpne);
}

void QvTutorialStep5::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name :
         {qvprogress::kOnTutorDlg_BtnClicked, qvprogress::kOnCombatSceneOpen, qvprogress::kOnMainSceneOpne}) {
        c->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

void QvTutorialStep5::_postUpdate() {
    if (_getSubStep() == 0) {
        _closeTutorDlg(true);
    }
}

void QvTutorialStep5::_update() {
    switch (_getSubStep()) {
        case 0:
            _doTalk(Lady1, "Tuto_Talk_19", true, true, true, false);
            break;
        case 1:
            if (QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData) {
                // The mode has to be stored before the scene is created and replaced, so that it
                // is already in place when the search for the enemy begins.
                data->setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_Tutorial5);
            }
            eng::Director::get()->replaceScene(QvFindEnemyScene::createScene());
            break;
        case 2: {
            // The call needs this output, but nothing here depends on whether the dialog was new.
            bool isNew = false;
            if (QvTutorialDialog* hand = _openTutorDlg(Hand, false, isNew)) {
                hand->setInput(false);
            }
            break;
        }
        case 3:
            _closeTutorDlg(false);
            break;
        default:
            break;
    }
}

// At sub-step 0 only the button moves on; a click on the box itself reaches _onTutorDlgClicked,
// which ignores it there.
void QvTutorialStep5::_onTutorDlgBtnClicked(eng::Object*) {
    if (_getSubStep() == 0) {
        _setSubStep(1);
    }
}

void QvTutorialStep5::_onTutorDlgClicked(eng::Object*) {
    if (_getSubStep() == 2) {
        _closeTutorDlg(true);
    }
}

void QvTutorialStep5::_onCombatSceneOpen(eng::Object*) {
    if (_getSubStep() == 1) {
        _setSubStep(2);
    }
}

// A main scene that opens before the combat scene has been seen is ignored, because the sub-step
// is still below 2.
void QvTutorialStep5::_onMainSceneOpen(eng::Object*) {
    if (_getSubStep() == 2) {
        _setSubStep(3);
    }
}

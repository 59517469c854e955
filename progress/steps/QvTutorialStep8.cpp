/*
 * Introduces the campaign with two talks, then leads the player from the HUD's battle button
 * through the combat dialog to the first campaign slot. The open and close notifications keep two
 * flags up to date and run _update again, so at sub-step 2 the arrow follows the player forwards
 * and backwards. Choosing a slot sets sub-step 3, which asks for the next tutorial step.
 */
#include "progress/steps/QvTutorialStep8.h"

#include "engine/base/EngNotificationCenter.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "ui/widgets/QvButton.h"

// The flags behind the arrow change only through these notifications, so a dialog that can be
// opened or closed needs both of its observers.
void QvTutorialStep8::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep8::_onOpenCombatDialog), qvprogress::kOnOpenCombatDialog);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep8::_onCloseCombatDialog),
                   qvprogress::kOnCloseCombatDialog);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep8::_onOpenSinglePlayDialog),
                   qvprogress::kOnOpenSinglePlayDialog);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep8::_onCloseSinglePlayDialog),
                   qvprogress::kOnCloseSinglePlayDialog);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep8::_onClickSinglePlay), qvprogress::kOnClickSinglePlay);
}

void QvTutorialStep8::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name :
         {qvprogress::kOnOpenCombatDialog, qvprogress::kOnCloseCombatDialog, qvprogress::kOnOpenSinglePlayDialog,
          qvprogress::kOnCloseSinglePlayDialog, qvprogress::kOnClickSinglePlay}) {
        c->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

// Picks the target from the deepest open dialog outwards. With both flags set, the arrow goes to
// the campaign slot; once the campaign closes it falls back to the combat dialog's button, and
// with neither open to the HUD's battle button.
void QvTutorialStep8::_pointAtCampaign() {
    const eng::Point noOffset(0.0f, 0.0f);
    if (_campaignOpen) {
        QvDCSinglePlay* campaign = _getDC<QvDCSinglePlay>();
        // A dialog or widget that cannot be found leaves the current arrow unchanged.
        if (eng::Node* slot = campaign != nullptr ? campaign->getFirstSinglePlaySlot() : nullptr) {
            _setArrow(true, slot, false, Right, 1.0f, false, noOffset);
        }
    } else if (_combatOpen) {
        QvDCCombat* combat = _getDC<QvDCCombat>();
        if (eng::Node* button = combat != nullptr ? combat->getSinglePlayButton() : nullptr) {
            _setArrow(true, button, false, Top, 1.0f, false, noOffset);
        }
    } else if (eng::Node* battle = _getHUDMember("btnBattle")) {
        _setArrow(true, battle, false, Top, 1.0f, false, noOffset);
    }
}

void QvTutorialStep8::_postUpdate() {
    if (_getSubStep() == 1) {
        _closeTutorDlg(false);
        // The battle button has to be visible before sub-step 2, whose first arrow points at it
        // when no dialog is open.
        _setHUDMemberVisible("btnBattle", true);
    } else if (_getSubStep() == 2) {
        _makeArrow(false);
    }
}

void QvTutorialStep8::_update() {
    switch (_getSubStep()) {
        case 0:
            _doTalk(Invador, "Tuto_Talk_26", true, false, true, false);
            break;
        case 1:
            _doTalk(Lady2, "Tuto_Talk_27", true, false, true, false);
            break;
        case 2:
            _pointAtCampaign();
            break;
        case 3:
            eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep);
            break;
        default:
            break;
    }
}

// From sub-step 2 on clicks on the box are ignored, since progress then depends on the dialogs.
void QvTutorialStep8::_onTutorDlgClicked(eng::Object*) {
    if (_getSubStep() == 0 || _getSubStep() == 1) {
        _setSubStep(_getSubStep() + 1);
    }
}

void QvTutorialStep8::_onOpenCombatDialog(eng::Object*) {
    // The flag must change before _update, which reads it to choose the arrow's target.
    _combatOpen = true;
    _update();
}

void QvTutorialStep8::_onCloseCombatDialog(eng::Object*) {
    _combatOpen = false;
    _update();
}

void QvTutorialStep8::_onOpenSinglePlayDialog(eng::Object*) {
    _campaignOpen = true;
    _update();
}

void QvTutorialStep8::_onCloseSinglePlayDialog(eng::Object*) {
    _campaignOpen = false;
    _update();
}

void QvTutorialStep8::_onClickSinglePlay(eng::Object*) { _setSubStep(3); }

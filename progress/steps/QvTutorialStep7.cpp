/*
 * Shows one talk at sub-step 0; a click moves to 1, where the box is closed.
 */
#include "progress/steps/QvTutorialStep7.h"

void QvTutorialStep7::_update() {
    if (_getSubStep() == 0) {
        _doTalk(Lady1, "Tuto_Talk_23", true, false, true, false);
    } else if (_getSubStep() == 1) {
        _closeTutorDlg(false);
    }
}

void QvTutorialStep7::_onTutorDlgClicked(eng::Object*) {
    if (_getSubStep() == 0) {
        _setSubStep(1);
    }
}

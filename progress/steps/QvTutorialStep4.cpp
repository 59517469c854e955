/*
 * Walks the player through training troops until the army housing is full, with the sub-step as
 * the state. Notifications about the talk, the selection and the training dialog move it between 0
 * and 3, and the timer started at 3 then switches between 3 and 4 and finally sets 5. The arrow
 * kind is kept apart from the sub-step, because selecting the barracks or closing the dialog moves
 * the arrow while the sub-step stays. The timer has to stop before the step goes away, so both
 * sub-step 5 and the destructor unschedule it.
 */
#include "progress/steps/QvTutorialStep4.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "base/training/QvDCTroopCreate.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvTroopTrainQueue.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacterManager.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }

// A payload that resolves to no building, or missing game data, counts as not the barracks, so the
// selection handlers simply ignore it.
bool isBarracks(eng::Object* payload) {
    const QvBuilding* building =
        gameData() != nullptr ? gameData()->findBuildingConst(QvITutorialStep::_payloadBuildingID(payload)) : nullptr;
    return building != nullptr && building->getType() == QvTutorialStep4::kBarracksType;
}

}  // namespace

// A step dropped at sub-step 3 or 4 still has its timer running; without this the scheduler would
// call the check on a destroyed object.
QvTutorialStep4::~QvTutorialStep4() { _unscheduleCheck(); }

void QvTutorialStep4::_unscheduleCheck() {
    // The director may already be gone when the destructor runs, hence the null check.
    if (eng::Director* director = eng::Director::get()) {
        director->getScheduler()->unschedule(eng_schedule_selector(QvTutorialStep4::_updateTrainigQueue), this);
    }
}

// A start at 5 skips the talk and the arrows: _onStart runs _update, which posts the end at once.
// With 20 troops and a capacity of 20 the result is 5, with 19 it is 0, and without game data it
// is 0.
int QvTutorialStep4::_getStartSubStep() const {
    QvGameData* data = gameData();
    // A count of troops against a capacity in housing space.
    return data != nullptr && data->getCurTroopCount_S() >= data->getMaxStoreTroopHousingSpace() ? 5 : 0;
}

// Each name registered here must also be in the list in _removeNotifications, or this step stays
// registered as its observer.
void QvTutorialStep4::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep4::_onSelectBuilding), qvprogress::kOnSelectBuilding);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep4::_onUnselectBuilding), qvprogress::kOnUnselectBuilding);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep4::_onTrainDialogOpen), qvprogress::kOnTrainDialogOpen);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep4::_onTrainDialogClose), qvprogress::kOnTrainDialogClose);
}

void QvTutorialStep4::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name : {qvprogress::kOnSelectBuilding, qvprogress::kOnUnselectBuilding,
                             qvprogress::kOnTrainDialogOpen, qvprogress::kOnTrainDialogClose}) {
        c->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

// Does nothing while the training dialog is closed; the timer sets the state again on its next
// check once the dialog is open.
void QvTutorialStep4::_setTroopButtonEnabled(bool enabled) {
    QvDCTroopCreate* dialog = _getDC<QvDCTroopCreate>();
    if (QvButton* button = dialog != nullptr ? dialog->getTroopButton(kTroopType) : nullptr) {
        button->setEnabled(enabled);
    }
}

void QvTutorialStep4::_setTroopArrow(int kind) {
    // A repeated request leaves the arrow as it is. The stored kind is also what
    // _onUnselectBuilding reads to learn whether a selection had hidden the arrow.
    if (kind == _arrowKind) {
        return;
    }
    _arrowKind = kind;
    switch (kind) {
        case None:
            _makeArrow(false);
            break;
        case Barracks:
            _pointAtBuildingOfType(kBarracksType);
            break;
        case TrainButton:
            _pointAtMenuButton(&QvHUDBottomMenu::getBtnTrain, kBarracksType);
            break;
        case TroopButton:
        case FinishNow: {
            QvDCTroopCreate* dialog = _getDC<QvDCTroopCreate>();
            if (dialog == nullptr) {
                break;
            }
            QvButton* button = kind == TroopButton ? dialog->getTroopButton(kTroopType) : dialog->getFinishNowButton();
            if (button != nullptr) {
                _setArrow(true, button, false, kind == TroopButton ? Top : Left, 1.0f, false, eng::Point(0.0f, 0.0f));
            }
            break;
        }
        default:
            break;
    }
}

void QvTutorialStep4::_postUpdate() {
    const int subStep = _getSubStep();
    if (subStep == 0 || subStep == 3 || subStep == 4) {
        _closeTutorDlg(false);
    }
}

// Sub-step 2 has no branch: by then the barracks is selected, and _onShowBottomMenu puts the arrow
// on the train button once the menu is up.
void QvTutorialStep4::_update() {
    switch (_getSubStep()) {
        case 0:
            _doTalk(Lady1, "Tuto_Talk_18", true, false, true, false);
            break;
        case 1:
            _setTroopArrow(Barracks);
            break;
        case 3:
            // The check repeats until _unscheduleCheck; it has to go on through sub-step 4, since
            // troops finish there without any click in the dialog.
            eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvTutorialStep4::_updateTrainigQueue),
                                                           this, kCheckInterval, eng::Scheduler::kRepeatForever, 0.0f,
                                                           false);
            _setTroopButtonEnabled(true);
            _setTroopArrow(TroopButton);
            break;
        case 4:
            _setTroopButtonEnabled(false);
            _setTroopArrow(FinishNow);
            break;
        case 5:
            _unscheduleCheck();
            eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep_Delay);
            break;
        default:
            break;
    }
}

// Compares trained and queued troops with the housing. With a capacity of 20, 12 trained and 5
// queued make 17, so there is room and the sub-step is 3. With 8 queued the sum is 20, so the
// button is disabled and the sub-step is 4. Only 20 trained troops give 5; a full queue alone does
// not end the step.
void QvTutorialStep4::_updateTrainigQueue(float) {
    const int subStep = _getSubStep();
    QvGameData* data = gameData();
    if ((subStep != 3 && subStep != 4) || data == nullptr) {
        return;
    }
    const int32_t count = data->getCurTroopCount_S();
    const int32_t capacity = data->getMaxStoreTroopHousingSpace();
    int32_t queued = 0;
    // Without a barracks or a queue the queued number stays 0, and the decision rests on the
    // trained troops alone.
    if (const QvBuilding* barracks = _getBuilding(static_cast<EBuildingType::e>(kBarracksType))) {
        if (const QvTroopTrainQueue* queue = data->getTrainingQueue(barracks->getBID())) {
            queued = queue->getCount(kTroopType);
        }
    }
    // Tested before the queue, so that full housing ends the step and is not taken for a full
    // queue, which would give 4.
    if (count >= capacity) {
        _setSubStep(5);
        return;
    }
    const QvCharacterManager* characters = QvVelkLogic::getInstance()->getCharacterManager();
    // Reached only while the troop count in the game data is below the capacity. If the character
    // manager already holds enough type-1 characters, the two disagree, so an update of the troop
    // queue is requested.
    if (characters != nullptr && characters->getCharacterCount(kTroopType, false) >= capacity) {
        eng::NotificationCenter::get()->postNotification(qvprogress::kOnRequest_UpdateTroopQueue);
    }
    const bool room = count + queued < capacity;
    _setTroopButtonEnabled(room);
    _setSubStep(room ? 3 : 4);
}

// The click only closes the box; the move to sub-step 1 waits for the outro, so the barracks arrow
// comes after the talk has left.
void QvTutorialStep4::_onTutorDlgClicked(eng::Object*) {
    if (_getSubStep() == 0) {
        _closeTutorDlg(false);
    }
}

void QvTutorialStep4::_onTutorDlgOutroEnded(eng::Object* payload) {
    // Kept alive: the base's end check may drop this step.
    eng::RefPtr<QvTutorialStep4> self(this);
    QvITutorialStep::_onTutorDlgOutroEnded(payload);
    if (_getSubStep() == 0) {
        _setSubStep(1);
    }
}

void QvTutorialStep4::_onSelectBuilding(eng::Object* payload) {
    const int subStep = _getSubStep();
    if (!isBarracks(payload)) {
        return;
    }
    if (subStep == 1) {
        _setSubStep(2);
    } else if (subStep == 3 || subStep == 4) {
        // Hides the barracks arrow between the selection and the bottom menu's appearance, when
        // _onShowBottomMenu sets the train button arrow.
        _setTroopArrow(None);
    }
}

void QvTutorialStep4::_onUnselectBuilding(eng::Object* payload) {
    const int subStep = _getSubStep();
    if (!isBarracks(payload)) {
        return;
    }
    if (subStep == 2) {
        // Losing the selection before the dialog was opened goes back a sub-step, whose branch in
        // _update points at the barracks again.
        _setSubStep(1);
    } else if ((subStep == 3 || subStep == 4) && _arrowKind == None) {
        _setTroopArrow(Barracks);
    }
}

void QvTutorialStep4::_onShowBottomMenu(eng::Object*) {
    const int subStep = _getSubStep();
    QvWorldRender* w = world();
    // The menu also appears for other buildings, so the selected view's type is checked before
    // pointing at the train button.
    if (subStep >= 1 && subStep <= 4 && w != nullptr &&
        _isBuildingViewOfType(w->getSelectedBuilding(), kBarracksType)) {
        _setTroopArrow(TrainButton);
    }
}

void QvTutorialStep4::_onTrainDialogOpen(eng::Object*) {
    if (_getSubStep() == 2) {
        _setSubStep(3);
    }
    // The sub-step is read again, so a dialog that has just moved it from 2 to 3 gets its arrow in
    // the same call. A dialog reopened at 4 points at finish-now instead.
    if (_getSubStep() == 3) {
        _setTroopArrow(TroopButton);
    } else if (_getSubStep() == 4) {
        _setTroopArrow(FinishNow);
    }
}

void QvTutorialStep4::_onTrainDialogClose(eng::Object*) {
    if (_getSubStep() == 3 || _getSubStep() == 4) {
        _setTroopArrow(Barracks);
    }
}

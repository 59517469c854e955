/*
 * Walks the player through five building phases, driven by the kPhases table, with sub-steps 0 to
 * 21. A phase runs from talk to shop to placement and, except for the first, to a finish sub-step
 * that waits for the construction. Each change goes through _setSubStep, which asks _skipBuilt
 * whether the base already has what a phase wants, so the chain can jump over whole phases.
 * Handlers therefore request a plain next or earlier number and leave the final choice to that
 * check.
 */
#include "progress/steps/QvTutorialStep3.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

#include <iterator>
#include <utility>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }

// One phase: the building, how many the base needs, and its sub-steps
// (finish 0: no finish sub-step).
struct Phase {
    int16_t type;
    int count;
    // Also the number a phase is restarted from, and the only one at which _skipBuilt checks the
    // phase.
    int talk;
    int shop;
    int tab;
    int item;
    int placement;
    int finish;
};
// Rows must stay in rising order, and their numbers must join up, since handlers move on by adding
// 1. Shop plus 1 is the placement, and placement plus 1 is the finish (6 to 7) or, in the first
// row, the next talk (3 to 4). The last row has two talks, 16 and 17, before its shop at 18.
constexpr Phase kPhases[] = {
    {60, 2, 1, 2, 1, 51, 3, 0},     {40, 1, 4, 5, 1, 41, 6, 7},     {50, 1, 8, 9, 1, 42, 10, 11},
    {30, 1, 12, 13, 1, 32, 14, 15}, {80, 1, 16, 18, 2, 71, 19, 20},
};
constexpr int kLastSubStep = 21;

const Phase* phaseOfShop(int subStep) {
    for (const Phase& phase : kPhases) {
        if (phase.shop == subStep) return &phase;
    }
    return nullptr;
}

// The phase a sub-step belongs to; sub-step 0 and 21 belong to none.
const Phase* phaseOf(int subStep) {
    // The last row whose talk isn't above the sub-step wins. For 10 the talks 1, 4 and 8 qualify
    // and 12 doesn't, so the result is the type-50 phase.
    if (subStep < 1 || subStep >= kLastSubStep) {
        return nullptr;
    }
    const Phase* found = nullptr;
    for (const Phase& phase : kPhases) {
        if (subStep >= phase.talk) found = &phase;
    }
    return found;
}

// These are the sub-steps directly before a shop sub-step. In the last phase that is 17 and not
// its talk number 16, so the table's talk field can't be used here.
bool isShopTalk(int subStep) { return subStep == 1 || subStep == 4 || subStep == 8 || subStep == 12 || subStep == 17; }

}  // namespace

// A scheduled _onTrySelectBuilding may still be pending, and it must not be called on a destroyed
// step.
QvTutorialStep3::~QvTutorialStep3() {
    if (eng::Director* director = eng::Director::get()) {
        director->getScheduler()->unschedule(eng_schedule_selector(QvTutorialStep3::_onTrySelectBuilding), this);
    }
}

// busy is only ever raised, so the caller must set it to false first. The search stops at count
// matches: with a count of 1, a second building of the type is neither counted nor checked for
// construction. Missing game data reads as not built.
bool QvTutorialStep3::_isThereBuilding(int16_t type, int count, bool& busy) const {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return false;
    }
    int found = 0;
    for (const auto& [bid, building] : data->getBuildingMapConst()) {
        if (found >= count) {
            break;
        }
        if (building->getType() != type) {
            continue;
        }
        ++found;
        busy = busy || building->getUpgradeStart() != 0;
    }
    return found >= count;
}

// Returns the first gap: with two type-60 buildings, a finished type 40 and no type 50, the result
// is 8. If all is built and idle the result is 0, and the click that leaves 0 then takes
// _skipBuilt through every phase to 21.
int QvTutorialStep3::_getStartSubStep() const {
    bool busy = false;
    if (!_isThereBuilding(60, 2, busy)) {
        return 0;
    }
    for (const Phase& phase : kPhases) {
        if (phase.finish == 0) {
            continue;
        }
        // Reset for each phase, or a construction found in an earlier check would count for this
        // one.
        busy = false;
        if (!_isThereBuilding(phase.type, phase.count, busy)) {
            return phase.talk;
        }
        if (busy) {
            return phase.finish;
        }
    }
    return 0;
}

int16_t QvTutorialStep3::finishType(int subStep) {
    for (const Phase& phase : kPhases) {
        // The test against 0 is needed because the type-60 row has no finish; without it sub-step
        // 0 would match that row and return 60.
        if (phase.finish != 0 && phase.finish == subStep) return phase.type;
    }
    return 0;
}

// Numbers that aren't a phase's talk come back unchanged. Otherwise one pass is enough, because
// each built phase sets subStep to the talk of the row the loop visits next. From 4, a finished
// type 40 and a missing type 50 give 8, while a type 40 under construction gives 7.
int QvTutorialStep3::_skipBuilt(int subStep) const {
    for (const Phase& phase : kPhases) {
        if (phase.talk != subStep) {
            continue;
        }
        bool busy = false;
        if (!_isThereBuilding(phase.type, phase.count, busy)) {
            return subStep;
        }
        if (phase.finish != 0 && busy) {
            return phase.finish;
        }
        // The next phase's talk, or the end after the last one.
        subStep = &phase == &kPhases[std::size(kPhases) - 1] ? kLastSubStep : (&phase + 1)->talk;
    }
    return subStep;
}

// _postUpdate must run before the assignment, as it clears up by the old number. The early return
// compares the requested number, not the one _skipBuilt yields, so a rewind from 7 to 4 can land
// on 7 again and run its _update anew.
void QvTutorialStep3::_setSubStep(int subStep) {
    if (subStep == _getSubStep()) {
        return;
    }
    _postUpdate();
    // Only the resulting sub-step's _update runs, not the skipped ones' hooks.
    _assignSubStep(_skipBuilt(subStep));
    _update();
}

// Does nothing in 0 and 21. The talk number still passes through _skipBuilt, so a rewind can also
// end up further on.
void QvTutorialStep3::_rewindStep() {
    if (const Phase* phase = phaseOf(_getSubStep())) {
        _setSubStep(phase->talk);
    }
}

namespace {

// What the step watches beside the base's notifications.
const std::pair<const char*, eng::SEL_CallFuncO> kWatched[] = {
    {qvprogress::kOnDCShopOpend, eng_callfuncO_selector(QvTutorialStep3::_onDCShopOpened)},
    {qvprogress::kOnDCShopClosed, eng_callfuncO_selector(QvTutorialStep3::_onDCShopClosed)},
    {qvprogress::kOnBuyConfirm, eng_callfuncO_selector(QvTutorialStep3::_onBuyConfirm)},
    {qvprogress::kOnBuyBuildingCompleted, eng_callfuncO_selector(QvTutorialStep3::_onBuyBuilidngCompleted)},
    {qvprogress::kOnChange_Building_UpgradeStartTime,
     eng_callfuncO_selector(QvTutorialStep3::_onChangeBuildingUpgradeStartTime)},
    {qvprogress::kOnRemove_Building, eng_callfuncO_selector(QvTutorialStep3::_onRemoveBuilding)},
    {qvprogress::kOnSelectBuilding, eng_callfuncO_selector(QvTutorialStep3::_onSelectBuilding)},
    {qvprogress::kOnUnselectBuilding, eng_callfuncO_selector(QvTutorialStep3::_onUnselectBuilding)},
};

}  // namespace

void QvTutorialStep3::_addNotifications() {
    QvITutorialStep::_addNotifications();
    for (const auto& [name, handler] : kWatched) {
        eng::NotificationCenter::get()->addObserver(this, handler, name);
    }
}

void QvTutorialStep3::_removeNotifications() {
    for (const auto& [name, handler] : kWatched) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

void QvTutorialStep3::_postUpdate() {
    const int subStep = _getSubStep();
    if (isShopTalk(subStep)) {
        _makeArrow(false);
        _setHUDMemberVisible("btnShop", false);
        return;
    }
    // Leaving the first phase's placement brings the worker layer into view, ahead of the phases
    // that have a construction to wait for.
    if (subStep == 3) {
        _setHUDMemberVisible("kWorkerLayer", true);
    }
    for (const Phase& phase : kPhases) {
        if (phase.shop == subStep || phase.placement == subStep) {
            _makeArrow(false);
        }
    }
}

void QvTutorialStep3::_update() {
    const int subStep = _getSubStep();
    if (const Phase* phase = phaseOfShop(subStep)) {
        _closeTutorDlg(true);
        _limitShop(phase->tab, phase->item);
        return;
    }
    for (const Phase& phase : kPhases) {
        if (phase.placement == subStep) {
            if (QvButton* ok = _getBuyConfirmButton()) {
                _setArrow(true, ok, true, Top, 1.0f, false, eng::Point(0.0f, 0.0f));
            }
            return;
        }
    }
    // The selection goes through the scheduler instead of being made here, so _onTrySelectBuilding
    // reads the sub-step again and does nothing if the chain has left the finish sub-steps.
    if (finishType(subStep) != 0) {
        eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvTutorialStep3::_onTrySelectBuilding),
                                                       this, 0.0f, 0, 0.0f, false);
        return;
    }
    switch (subStep) {
        case 0:
            _doTalk(Lady1, "Tuto_Talk_11", true, false, true, false);
            break;
        case 1:
            _doTalk(Lady1, "Tuto_Talk_12", false, false, false, false);
            break;
        case 4:
            _doTalk(Lady1, "Tuto_Talk_13", false, false, false, false);
            break;
        case 8:
            _doTalk(Lady1, "Tuto_Talk_14", false, false, false, false);
            break;
        case 12:
            _doTalk(Lady1, "Tuto_Talk_15", false, false, false, false);
            break;
        case 16:
            _transitionTutorDlg(Invador, QvTableUtil::getString("Tuto_Talk_16"), true, false, true);
            break;
        case 17:
            _transitionTutorDlg(Lady2, QvTableUtil::getString("Tuto_Talk_17"), false, false, false);
            break;
        case kLastSubStep:
            eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep);
            break;
        default:
            break;
    }
}

void QvTutorialStep3::_onTrySelectBuilding(float) {
    if (const int16_t type = finishType(_getSubStep())) {
        _selectBuilding(static_cast<EBuildingType::e>(type));
    }
}

void QvTutorialStep3::_onTutorDlgClicked(eng::Object*) {
    const int subStep = _getSubStep();
    if (subStep == 0 || subStep == 4 || subStep == 16) {
        _setSubStep(subStep + 1);
    }
}

void QvTutorialStep3::_onTutorDlgTalkEnded(eng::Object*) {
    if (isShopTalk(_getSubStep())) {
        _pointAtHUDMember("btnShop");
    }
}

void QvTutorialStep3::_onDCShopOpened(eng::Object*) {
    if (isShopTalk(_getSubStep())) {
        _setSubStep(_getSubStep() + 1);
    }
}

// The picked type must be the phase's own: in 5, type 40 leads to 6, and another type or an empty
// choice leads back to 4.
void QvTutorialStep3::_onDCShopClosed(eng::Object*) {
    const Phase* phase = phaseOfShop(_getSubStep());
    if (phase == nullptr) {
        return;
    }
    QvGameData* data = gameData();
    const bool bought = data != nullptr && data->buyingBuilding.getType() == phase->type;
    _setSubStep(bought ? _getSubStep() + 1 : phase->talk);
}

void QvTutorialStep3::_onBuyConfirm(eng::Object* payload) {
    auto* answer = dynamic_cast<MSG_onBuyConfirm*>(payload);
    if (answer != nullptr && !answer->getconfirm()) {
        _rewindStep();
    }
}

void QvTutorialStep3::_onBuyBuilidngCompleted(eng::Object* payload) {
    const QvBuilding* building =
        gameData() != nullptr ? gameData()->findBuildingConst(_payloadBuildingID(payload)) : nullptr;
    if (building == nullptr) {
        return;
    }
    // With no construction running, the rewind works as a recount. In 3, the first of two type-60
    // buildings leads back to 1 for another purchase, while the second makes _skipBuilt move on to
    // 4 or beyond.
    if (building->getUpgradeStart() == 0) {
        _rewindStep();
        return;
    }
    for (const Phase& phase : kPhases) {
        // The sub-step is checked along with the type, so a building completed outside its own
        // placement doesn't move the chain.
        if (phase.type == building->getType() && phase.placement == _getSubStep()) {
            _setSubStep(phase.placement + 1);
            return;
        }
    }
}

void QvTutorialStep3::_onChangeBuildingUpgradeStartTime(eng::Object* payload) {
    const QvBuilding* building =
        gameData() != nullptr ? gameData()->findBuildingConst(_payloadBuildingID(payload)) : nullptr;
    if (building == nullptr || building->getUpgradeStart() != 0) {
        return;
    }
    // A finished building leads to the talk after its own row: type 40 asks for 8, and type 80,
    // the last row, ends the step with 21.
    for (size_t i = 0; i < std::size(kPhases); ++i) {
        if (kPhases[i].type == building->getType()) {
            _setSubStep(i + 1 < std::size(kPhases) ? kPhases[i + 1].talk : kLastSubStep);
            return;
        }
    }
}

// Matters only while a construction is awaited. The rewind lets _skipBuilt decide whether the
// phase has to be bought again.
void QvTutorialStep3::_onRemoveBuilding(eng::Object*) {
    if (finishType(_getSubStep()) != 0) {
        _rewindStep();
    }
}

// Corrects a wrong selection by pointing back at the wanted type. For the right building nothing
// is done here, as _onShowBottomMenu moves the arrow to quick finish.
void QvTutorialStep3::_onSelectBuilding(eng::Object* payload) {
    const int16_t type = finishType(_getSubStep());
    QvWorldRender* w = world();
    if (type == 0 || w == nullptr || _isBuildingViewOfType(w->getBuilding(_payloadBuildingID(payload)), type)) {
        return;
    }
    _pointAtBuildingOfType(type);
}

// Once the wanted building loses the selection, the arrow returns to it so that the player can
// pick it again.
void QvTutorialStep3::_onUnselectBuilding(eng::Object* payload) {
    const int16_t type = finishType(_getSubStep());
    QvWorldRender* w = world();
    eng::Node* view = w != nullptr ? w->getBuilding(_payloadBuildingID(payload)) : nullptr;
    if (type != 0 && _isBuildingViewOfType(view, type)) {
        _setBuildingArrow(view);
    }
}

void QvTutorialStep3::_onShowBottomMenu(eng::Object*) {
    if (const int16_t type = finishType(_getSubStep())) {
        _pointAtMenuButton(&QvHUDBottomMenu::getBtnQuickFinish, type);
    }
}

/*
 * Guides the player through upgrading the town hall from level 1. The talks move on by clicks, and
 * from sub-step 2 the state follows the hall itself: selecting it gives 3, a running upgrade 5 and
 * a finished one 6. Arrow requests go through _setUpgradeArrow, which drops those that do not fit
 * the menu or dialog on screen. Handlers can therefore ask freely, and the menu and dialog
 * notifications ask again when their widget appears.
 */
#include "progress/steps/QvTutorialStep6.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "base/info/QvDCInfoBuilding.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

namespace {

constexpr int16_t kTownHall = EBuildingType::TOWN_HALL;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }

const QvBuilding* payloadBuilding(eng::Object* payload) {
    return gameData() != nullptr ? gameData()->findBuildingConst(QvITutorialStep::_payloadBuildingID(payload))
                                 : nullptr;
}

bool isTownHall(const QvBuilding* building) { return building != nullptr && building->getType() == kTownHall; }

bool townHallSelected() {
    QvWorldRender* w = world();
    return w != nullptr && QvITutorialStep::_isBuildingViewOfType(w->getSelectedBuilding(), kTownHall);
}

}  // namespace

// The level is tested before the upgrade time, so a level-2 hall with another upgrade running
// still gives 7. A level-1 hall gives 5 while upgrading and 0 otherwise, and a missing hall also
// gives 0.
int QvTutorialStep6::_getStartSubStep() const {
    const QvBuilding* hall = _getBuilding(EBuildingType::TOWN_HALL);
    if (hall == nullptr) {
        return 0;
    }
    if (hall->getLevel() > 1) {
        return 7;
    }
    return hall->getUpgradeStart() != 0 ? 5 : 0;
}

// Outside the main scene nothing is shown yet; _onMainSceneOpen does the start later, and _started
// makes sure it happens only once.
void QvTutorialStep6::_onStart() {
    // Set first: the end posted from _update may drop this step.
    if (_inMainScene()) {
        _started = true;
        _update();
    }
}

void QvTutorialStep6::_onMainSceneOpen(eng::Object*) {
    if (!_started) {
        _started = true;
        // Made current in a battle, the step saw the other base's buildings:
        // its start is taken again from the player's own.
        _assignSubStep(_getStartSubStep());
        _update();
    }
}

void QvTutorialStep6::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep6::_onSelectBuilding), qvprogress::kOnSelectBuilding);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep6::_onUnselectBuilding), qvprogress::kOnUnselectBuilding);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep6::_onChangeBuildingUpgradeStartTime),
                   qvprogress::kOnChange_Building_UpgradeStartTime);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep6::_onMainSceneOpen), qvprogress::kOnMainSceneOpne);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep6::_onOpenInfoBuildingDlg),
                   qvprogress::kOnOpenInfoBuildingDlg);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep6::_onCloseInfoBuildingDlg),
                   qvprogress::kOnCloseInfoBuildingDlg);
}

void QvTutorialStep6::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name : {qvprogress::kOnSelectBuilding, qvprogress::kOnUnselectBuilding,
                             qvprogress::kOnChange_Building_UpgradeStartTime, qvprogress::kOnMainSceneOpne,
                             qvprogress::kOnOpenInfoBuildingDlg, qvprogress::kOnCloseInfoBuildingDlg}) {
        c->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

// Stores and shows an arrow only if the request passes the checks. A refused request leaves
// _arrowKind untouched, so the same kind can be asked for again later and is not mistaken for a
// repeat.
void QvTutorialStep6::_setUpgradeArrow(int kind) {
    if (kind == _arrowKind) {
        return;
    }
    // Both kinds point at buttons of the bottom menu, which can only be pointed at while it is
    // shown. _onShowBottomMenu repeats the request when it appears.
    if ((kind == UpgradeButton || kind == QuickFinish) && !_menuShown) {
        return;
    }
    // The info dialog's upgrade button keeps the arrow while it shows.
    if (_infoUpgradeMode && kind != InfoUpgradeButton) {
        return;
    }
    _arrowKind = kind;
    switch (kind) {
        case None:
            _makeArrow(false);
            break;
        case TownHall:
            _pointAtBuildingOfType(kTownHall);
            break;
        case UpgradeButton:
            _pointAtMenuButton(&QvHUDBottomMenu::getBtnUpgradeGold, kTownHall);
            break;
        case QuickFinish:
            _pointAtMenuButton(&QvHUDBottomMenu::getBtnQuickFinish, kTownHall);
            break;
        case InfoUpgradeButton: {
            QvDCInfoBuilding* info = _getDC<QvDCInfoBuilding>();
            if (QvButton* upgrade = info != nullptr ? info->getUpgradeButton() : nullptr) {
                _setArrow(true, upgrade, false, Top, 1.0f, false, eng::Point(0.0f, 0.0f));
            }
            break;
        }
        default:
            break;
    }
}

void QvTutorialStep6::_postUpdate() {
    if (_getSubStep() == 2) {
        _closeTutorDlg(false);
        // Resetting the kind to None also lets a later request for the town hall arrow through,
        // which would otherwise be dropped as a repeat.
        _setUpgradeArrow(None);
    }
}

// Sub-step 3 has no branch, as its arrows come from the menu and info dialog notifications.
void QvTutorialStep6::_update() {
    switch (_getSubStep()) {
        case 0:
            _doTalk(Lady1, "Tuto_Talk_20", true, false, true, false);
            break;
        case 1:
            _doTalk(Lady1, "Tuto_Talk_21", true, false, true, false);
            break;
        case 2:
            _setUpgradeArrow(TownHall);
            break;
        case 5:
            // Selecting the hall brings up the menu that holds the quick finish button. If the
            // menu is not shown yet, the request below is dropped and _onShowBottomMenu makes it
            // again.
            _selectBuilding(EBuildingType::TOWN_HALL);
            _setUpgradeArrow(QuickFinish);
            break;
        case 6:
            _doTalk(Lady1, "Tuto_Talk_22", true, false, true, false);
            break;
        case 7:
            _closeTutorDlg(false);
            break;
        default:
            break;
    }
}

void QvTutorialStep6::_onTutorDlgClicked(eng::Object*) {
    switch (_getSubStep()) {
        case 0:
        case 6:
            _setSubStep(_getSubStep() + 1);
            break;
        // This talk only closes here; sub-step 2 follows from the outro, so the town hall arrow
        // appears after the box has gone.
        case 1:
            _closeTutorDlg(false);
            break;
        default:
            break;
    }
}

void QvTutorialStep6::_onTutorDlgOutroEnded(eng::Object* payload) {
    // Kept alive: the base's end check may drop this step.
    eng::RefPtr<QvTutorialStep6> self(this);
    QvITutorialStep::_onTutorDlgOutroEnded(payload);
    if (_getSubStep() == 1) {
        _setSubStep(2);
    }
}

void QvTutorialStep6::_onSelectBuilding(eng::Object* payload) {
    const int subStep = _getSubStep();
    const bool hall = isTownHall(payloadBuilding(payload));
    if (subStep == 2 && hall) {
        _setSubStep(3);
    } else if ((subStep == 3 || subStep == 5) && !hall && payloadBuilding(payload) != nullptr) {
        _setUpgradeArrow(TownHall);
    }
}

void QvTutorialStep6::_onUnselectBuilding(eng::Object* payload) {
    const int subStep = _getSubStep();
    // At these sub-steps the menu's buttons go away with the selection, so the arrow returns to
    // the hall.
    if ((subStep == 2 || subStep == 3 || subStep == 5) && isTownHall(payloadBuilding(payload))) {
        _setUpgradeArrow(TownHall);
    }
}

void QvTutorialStep6::_onShowBottomMenu(eng::Object*) {
    // Set before the selection test and the requests below, because _setUpgradeArrow refuses the
    // menu's buttons while this is false.
    _menuShown = true;
    if (!townHallSelected()) {
        return;
    }
    if (_getSubStep() == 5) {
        _setUpgradeArrow(QuickFinish);
    } else if (_getSubStep() == 3) {
        _setUpgradeArrow(UpgradeButton);
    }
}

void QvTutorialStep6::_onHideBottomMenu(eng::Object*) { _menuShown = false; }

void QvTutorialStep6::_onOpenInfoBuildingDlg(eng::Object*) {
    QvDCInfoBuilding* info = _getDC<QvDCInfoBuilding>();
    // The dialog can also open as plain information; then there is no upgrade button to point at
    // and the arrow stays where it was.
    if (info != nullptr && info->getUpgradeMode()) {
        _infoUpgradeMode = true;
        _setUpgradeArrow(InfoUpgradeButton);
    }
}

void QvTutorialStep6::_onCloseInfoBuildingDlg(eng::Object*) {
    // Cleared first, or _setUpgradeArrow would refuse the town hall arrow on the next line.
    _infoUpgradeMode = false;
    _setUpgradeArrow(TownHall);
}

// Tells the three outcomes apart by start time and level. A level-1 hall with a nonzero start time
// is upgrading and gives 5. If the time returns to 0 at level 1, the upgrade was cancelled and the
// player goes back to 2. At level 2 with time 0 it has finished, which gives 6.
void QvTutorialStep6::_onChangeBuildingUpgradeStartTime(eng::Object* payload) {
    const QvBuilding* building = payloadBuilding(payload);
    if (!isTownHall(building)) {
        return;
    }
    if (building->getUpgradeStart() != 0) {
        _setSubStep(5);
    } else if (building->getLevel() == 1) {
        _setSubStep(2);
    } else {
        // The branch for sub-step 6 only starts a talk and leaves the arrow alone, so it is
        // removed here.
        _setUpgradeArrow(None);
        _setSubStep(6);
    }
}

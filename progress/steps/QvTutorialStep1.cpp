/*
 * Leads the player through buying, placing and quick-finishing one building of kBuildingType, as a
 * chain of sub-steps 0 to 9. _update puts up the talk or arrow of the current sub-step,
 * _postUpdate takes the arrows down, and clicks or notifications choose the next number through
 * _setSubStep. The chain can also run back: a shop closed without a choice, a refused placement or
 * the loss of the building returns it to 3. In 8 the selection and menu handlers share one arrow,
 * which moves between the building and the quick finish button.
 */
#include "progress/steps/QvTutorialStep1.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "base/shop/QvDCShop.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "scenes/flow/QvHUD.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }

// Gives -1 when the payload is null or of another class. Callers don't test for -1; they test the
// result of the lookup they pass it to.
int16_t payloadBID(eng::Object* payload) {
    auto* p = dynamic_cast<QvBuildingIDPayload*>(payload);
    return p != nullptr ? static_cast<int16_t>(p->getbid()) : -1;
}

// A null view gives false, because dynamic_cast passes null through, so callers can hand in a
// getBuilding result unchecked.
bool isBuildingType(eng::Node* view, int16_t type) {
    auto* building = dynamic_cast<QvBuildingRender*>(view);
    return building != nullptr && building->getType() == type;
}

}  // namespace

// Chooses the entry point from the buildings on the base. A type-120 building with a nonzero
// upgrade start skips the shopping part, while missing game data gives the full chain from 0.
int QvTutorialStep1::_getStartSubStep() const {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return 0;
    }
    for (const auto& [bid, building] : data->getBuildingMapConst()) {
        if (building->getType() == kBuildingType && building->getUpgradeStart() != 0) {
            return 7;
        }
    }
    return 0;
}

void QvTutorialStep1::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onDCShopOpened), qvprogress::kOnDCShopOpend);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onDCShopClosed), qvprogress::kOnDCShopClosed);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onBuyConfirm), qvprogress::kOnBuyConfirm);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onBuyBuilidngCompleted),
                   qvprogress::kOnBuyBuildingCompleted);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onChangeBuildingUpgradeStartTime),
                   qvprogress::kOnChange_Building_UpgradeStartTime);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onRemoveBuilding), qvprogress::kOnRemove_Building);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onSelectBuilding), qvprogress::kOnSelectBuilding);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep1::_onUnselectBuilding), qvprogress::kOnUnselectBuilding);
}

// The list must name the same notifications as _addNotifications, or this object stays registered
// for the one left out. The base's observers go last, the reverse of the order in which they were
// added.
void QvTutorialStep1::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name :
         {qvprogress::kOnDCShopOpend, qvprogress::kOnDCShopClosed, qvprogress::kOnBuyConfirm,
          qvprogress::kOnBuyBuildingCompleted, qvprogress::kOnChange_Building_UpgradeStartTime,
          qvprogress::kOnRemove_Building, qvprogress::kOnSelectBuilding, qvprogress::kOnUnselectBuilding}) {
        c->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

void QvTutorialStep1::_setShopButtonVisible(bool visible) {
    QvHUD* hud = _getHUD();
    if (eng::Node* shop = hud != nullptr ? hud->getMember("btnShop") : nullptr) {
        shop->setVisible(visible);
    }
}

// Undoes what the sub-step being left has put up, so it needs _getSubStep to still give the old
// number. In 3 the shop button is hidden too, because _onTutorDlgTalkEnded made it visible.
void QvTutorialStep1::_postUpdate() {
    switch (_getSubStep()) {
        case 3:
            _makeArrow(false);
            _setShopButtonVisible(false);
            break;
        case 4:
        case 6:
        case 8:
            _makeArrow(false);
            break;
        default:
            break;
    }
}

void QvTutorialStep1::_update() {
    switch (_getSubStep()) {
        case 0:
            _doTalk(Lady1, "Tuto_Talk_01", true, false, true, false);
            break;
        case 1:
            _doTalk(Lady1, "Tuto_Talk_02", true, false, true, false);
            break;
        case 2:
            _transitionTutorDlg(Invador, QvTableUtil::getString("Tuto_Talk_03"), true, false, true);
            break;
        case 3:
            _transitionTutorDlg(Lady2, QvTableUtil::getString("Tuto_Talk_04"), false, false, false);
            break;
        case 4:
            // Narrows the shop to item 121 on tab 3. With no shop open, or no button returned for
            // the item, there is simply no arrow.
            if (QvDCShop* shop = _getDC<QvDCShop>()) {
                shop->setCurTab(kShopTab);
                shop->disableAllTab();
                if (QvButton* buy = shop->enableOnlyItem(kShopItem)) {
                    _setShopArrow(true, buy, Top, 0.5f);
                }
            }
            break;
        case 5:
            _doTalk(Lady1, "Tuto_Talk_05", true, false, true, false);
            break;
        case 6:
            _closeTutorDlg(false);
            if (QvButton* ok = _getBuyConfirmButton()) {
                _setArrow(true, ok, true, Top, 1.0f, false, eng::Point(0.0f, 0.0f));
            }
            break;
        case 7:
            _transitionTutorDlg(Lady1, QvTableUtil::getString("Tuto_Talk_06"), true, false, true);
            break;
        case 8:
            // No arrow is set here: _onSelectBuilding and _onShowBottomMenu place it once the
            // selection or the menu reports in.
            _selectBuilding(kBuildingType);
            _closeTutorDlg(false);
            break;
        case 9:
            eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep);
            break;
        default:
            break;
    }
}

// Clicks move the chain on only from these sub-steps. 4, 6 and 8 wait for the shop, the placement
// and the construction instead.
void QvTutorialStep1::_onTutorDlgClicked(eng::Object*) {
    switch (_getSubStep()) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 5:
        case 7:
            _setSubStep(_getSubStep() + 1);
            break;
        default:
            break;
    }
}

// The shop button and its arrow appear only when the talk of 3 has ended, so they don't compete
// with running text.
void QvTutorialStep1::_onTutorDlgTalkEnded(eng::Object*) {
    if (_getSubStep() != 3) {
        return;
    }
    QvHUD* hud = _getHUD();
    if (eng::Node* shop = hud != nullptr ? hud->getMember("btnShop") : nullptr) {
        _setArrow(true, shop, false, Top, 1.0f, false, eng::Point(0.0f, 0.0f));
        shop->setVisible(true);
    }
}

void QvTutorialStep1::_onDCShopOpened(eng::Object*) {
    if (_getSubStep() == 3) {
        _setSubStep(4);
    }
}

// A close alone doesn't tell whether an item was picked, so buyingBuilding decides. Type 120 there
// leads on to 5; another type, or missing game data, leads back to 3.
void QvTutorialStep1::_onDCShopClosed(eng::Object*) {
    if (_getSubStep() != 4) {
        return;
    }
    QvGameData* data = gameData();
    const bool bought = data != nullptr && data->buyingBuilding.getType() == kBuildingType;
    _setSubStep(bought ? 5 : 3);
}

// Handles the refusal only. A confirmed placement moves the chain on through
// _onBuyBuilidngCompleted.
void QvTutorialStep1::_onBuyConfirm(eng::Object* payload) {
    auto* answer = dynamic_cast<MSG_onBuyConfirm*>(payload);
    if (answer != nullptr && !answer->getconfirm()) {
        _setSubStep(3);
    }
}

void QvTutorialStep1::_onBuyBuilidngCompleted(eng::Object* payload) {
    const QvBuilding* building = gameData() != nullptr ? gameData()->findBuildingConst(payloadBID(payload)) : nullptr;
    if (building != nullptr && building->getType() == kBuildingType) {
        _setSubStep(7);
    }
}

// A start time of 0 means no construction is running, so a change to 0 marks the finished
// building. A change to another value is passed over.
void QvTutorialStep1::_onChangeBuildingUpgradeStartTime(eng::Object* payload) {
    const QvBuilding* building = gameData() != nullptr ? gameData()->findBuildingConst(payloadBID(payload)) : nullptr;
    if (building != nullptr && building->getType() == kBuildingType && building->getUpgradeStart() == 0) {
        _setSubStep(9);
    }
}

// The payload isn't used, since what counts is whether a type-120 building is left at all. With
// one of two removed the chain stays put; with the last one gone it returns to 3.
void QvTutorialStep1::_onRemoveBuilding(eng::Object*) {
    if (_getBuilding(kBuildingType) == nullptr) {
        _setSubStep(3);
    }
}

void QvTutorialStep1::_pointAtNewBuilding() {
    if (QvWorldRender* w = world()) {
        _setBuildingArrow(w->getNextBuilding(nullptr, kBuildingType));
    }
}

// For the right building the arrow leaves the map, and goes to quick finish at once if the menu
// already shows this ID; otherwise _onShowBottomMenu does that later. Selecting something else
// sends the arrow back to the type-120 building.
void QvTutorialStep1::_onSelectBuilding(eng::Object* payload) {
    if (_getSubStep() != 8) {
        return;
    }
    QvWorldRender* w = world();
    const int16_t bid = payloadBID(payload);
    if (w != nullptr && isBuildingType(w->getBuilding(bid), kBuildingType)) {
        _makeArrow(false);
        // The action menu hears the selection first and may have slid in for it already.
        QvHUDBottomMenu* menu = _getBottomMenu();
        if (menu != nullptr && menu->getBID() == bid) {
            _pointAtQuickFinish();
        }
    } else {
        _pointAtNewBuilding();
    }
}

void QvTutorialStep1::_onUnselectBuilding(eng::Object* payload) {
    if (_getSubStep() != 8) {
        return;
    }
    QvWorldRender* w = world();
    if (w != nullptr && isBuildingType(w->getBuilding(payloadBID(payload)), kBuildingType)) {
        _setBuildingArrow(w->getBuilding(payloadBID(payload)));
    }
}

void QvTutorialStep1::_onShowBottomMenu(eng::Object*) {
    if (_getSubStep() == 8) {
        _pointAtQuickFinish();
    }
}

// Either the menu's own building or the selected view is enough to accept the menu. Without a
// type-120 match the arrow stays as it was.
void QvTutorialStep1::_pointAtQuickFinish() {
    QvWorldRender* w = world();
    QvHUDBottomMenu* menu = _getBottomMenu();
    QvButton* quick = menu != nullptr ? menu->getBtnQuickFinish() : nullptr;
    // The menu's building is the selection; the view is marked selected after the menu slides in.
    const QvBuilding* shown =
        menu != nullptr && gameData() != nullptr ? gameData()->findBuildingConst(menu->getBID()) : nullptr;
    const bool cannon = (shown != nullptr && shown->getType() == kBuildingType) ||
                        (w != nullptr && isBuildingType(w->getSelectedBuilding(), kBuildingType));
    if (quick != nullptr && cannon) {
        _setUINodeArrow(true, _getButtonWorldPosForBottomMenu(menu, quick), Top);
    }
}

/*
 * Drives one tutorial step as a numbered chain of sub-steps, with at most one talk box and one
 * arrow held at a time. start() picks the first sub-step, registers the observers and hands over
 * to _onStart; after that _setSubStep leaves the old sub-step through _postUpdate and enters the
 * new one through _update. A talk of another kind can wait in _pending until the open box has
 * played its exit. The end is announced by notification, and whoever hears it may drop the step.
 * The lookup helpers give null when a scene, HUD or dialog is not there, and the helpers that
 * point or select then do nothing.
 */
#include "progress/tutorial/QvITutorialStep.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "base/shop/QvDCShop.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngLayer.h"
#include "logic/tables/QvTableRows.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/home/QvMainScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvMainTouchController.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCCBiLoader.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

namespace {

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

// Lady1 brings the peaceful music, Lady2 and Invador the threatening one; for the hand whatever is
// playing goes on.
void playMusicOf(int kind) {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvSoundSystem* sound = services()->soundSystem;
    if (global == nullptr || sound == nullptr) {
        return;
    }
    if (kind == QvITutorialStep::Lady1) {
        sound->playBGM(global->bgm_talk_peace, true);
    } else if (kind == QvITutorialStep::Lady2 || kind == QvITutorialStep::Invador) {
        sound->playBGM(global->bgm_talk_threat, true);
    }
}

}  // namespace

// The arrow is taken off its parent, while the box just loses this step's reference and stays on
// screen if a parent still holds it.
QvITutorialStep::~QvITutorialStep() {
    qvAssignRetained(_dlg, nullptr);
    if (_arrow != nullptr) {
        _arrow->removeFromParentAndCleanup(true);
    }
    qvAssignRetained(_arrow, nullptr);
}

void QvITutorialStep::onTroopDeployed(int16_t) {}

// The sub-step is set before anything reads it, and the observers are in place before _onStart, so
// events set off there already reach the step.
void QvITutorialStep::start() {
    _subStep = _getStartSubStep();
    _setUIState();
    _addNotifications();
    _onStart();
}

void QvITutorialStep::finish() {
    _unsetUIState();
    _removeNotifications();
    _onFinish();
}

// Takes box and arrow off the screen but keeps both references; the destructor gives them up.
void QvITutorialStep::_onFinish() {
    if (_dlg != nullptr) {
        _dlg->stopAllActions();
        _dlg->removeFromParentAndCleanup(false);
    }
    if (_arrow != nullptr) {
        _arrow->stopAllActions();
        _arrow->removeFromParentAndCleanup(false);
    }
}

// The pointers name virtual members, so a step's own override, such as _onTutorDlgClicked, is what
// gets called. Each name added here also belongs in the list of _removeNotifications.
void QvITutorialStep::_addNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onTutorDlgClicked), qvprogress::kOnTutorDlg_Clicked);
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onTutorDlgOutroEnded),
                   qvprogress::kOnTutorDlg_OutroEnd);
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onTutorDlgTalkEnded),
                   qvprogress::kOnTutorDlg_TalkEnd);
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onShowBottomMenu), qvprogress::kOnShowBottomMenu);
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onHideBottomMenu), qvprogress::kOnHideBottomMenu);
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onOptionDlgOpened), qvprogress::kOnDCOptionOpend);
    c->addObserver(this, eng_callfuncO_selector(QvITutorialStep::_onOptionDlgClosed), qvprogress::kOnDCOptionClosed);
}

void QvITutorialStep::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name :
         {qvprogress::kOnTutorDlg_Clicked, qvprogress::kOnTutorDlg_OutroEnd, qvprogress::kOnTutorDlg_TalkEnd,
          qvprogress::kOnShowBottomMenu, qvprogress::kOnHideBottomMenu, qvprogress::kOnDCOptionOpend,
          qvprogress::kOnDCOptionClosed}) {
        c->removeObserver(this, name);
    }
}

// Asking for the current sub-step does nothing, so a step that wants to show it again calls
// _update itself. _postUpdate still sees the old number. Nothing may follow _update, which can end
// the step and drop it.
void QvITutorialStep::_setSubStep(int subStep) {
    if (subStep == _subStep) {
        return;
    }
    _postUpdate();
    _subStep = subStep;
    _update();
}

// The last sub-step before the end counts as done once its box is gone: with an end of 4, sub-step
// 3 ends the step and sub-step 2 does not. The post stays last because it may drop the step.
void QvITutorialStep::_checkEnd() {
    if (_subStep + 1 >= _endSubStep) {
        _subStep = _endSubStep;
        eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep);
    }
}

void QvITutorialStep::_dropTutorDlg() {
    if (_dlg == nullptr) {
        return;
    }
    _dlg->removeFromParentAndCleanup(true);
    qvAssignRetained(_dlg, nullptr);
}

// Runs when the exit animation is over, or directly from an immediate close. It drops the old box,
// opens the waiting talk if there is one and then checks for the end.
void QvITutorialStep::_onTutorDlgOutroEnded(eng::Object*) {
    int kind = None;
    if (_dlg != nullptr && QvUIManager::getUINode() != nullptr) {
        _dropTutorDlg();
        kind = _pending.kind;
        // Cleared before the new box opens, so that its own exit later does not open the same talk
        // again.
        _pending.kind = None;
    }
    if (kind != None) {
        bool isNew = false;
        if (QvTutorialDialog* dlg = _openTutorDlg(kind, false, isNew)) {
            // An empty waiting text opens the box without setting a talk.
            if (!_pending.text.empty()) {
                dlg->setTalk(_pending.text.c_str(), !isNew);
            }
            dlg->setInput(_pending.input);
            dlg->setBtnVisible(_pending.buttonVisible);
            dlg->setBGVisible(_pending.backgroundVisible);
        }
    }
    _checkEnd();
}

void QvITutorialStep::_onOptionDlgOpened(eng::Object*) {
    // The flag is needed besides hiding the arrow, as an arrow may be made while the dialog is
    // open; _makeArrow reads it.
    _optionDlgOpen = true;
    if (_arrow != nullptr) {
        _arrow->setVisible(false);
    }
}

void QvITutorialStep::_onOptionDlgClosed(eng::Object*) {
    _optionDlgOpen = false;
    if (_arrow != nullptr) {
        _arrow->setVisible(true);
    }
}

// None and unknown kinds have no layout; the null makes _openTutorDlg give up without a box.
const char* QvITutorialStep::tutorDlgLayout(int kind) {
    switch (kind) {
        case Lady1:
            return "UI/QvTutorLady1.ccbi";
        case Lady2:
            return "UI/QvTutorLady2.ccbi";
        case Invador:
            return "UI/QvTutorInvador.ccbi";
        case Hand:
            return "UI/QvTutorHand.ccbi";
        default:
            return nullptr;
    }
}

// Gives back the open box if it has the right kind and still sits under the current UI node, else
// builds a new one. isNew tells the caller which, as setTalk is called differently for the two. A
// reused box keeps its z-order and touch priority, so topmost counts just at creation.
QvTutorialDialog* QvITutorialStep::_openTutorDlg(int kind, bool topmost, bool& isNew) {
    // A box left behind in a scene no longer running is replaced.
    if (_dlg != nullptr && _dlg->getType() == kind && _dlg->getParent() == QvUIManager::getUINode()) {
        isNew = false;
        return _dlg;
    }
    isNew = true;
    // The old box goes even if the new one then cannot be loaded, which leaves the step without a
    // box.
    _dropTutorDlg();
    eng::Node* root = QvUIManager::getUINode();
    const char* layout = tutorDlgLayout(kind);
    QvTutorialDialog* dlg = layout != nullptr && root != nullptr ? QvUILoader::loadTutorialDialog(layout) : nullptr;
    if (dlg == nullptr) {
        return nullptr;
    }
    dlg->setType(kind);
    // The hand has no talk to wait for, so its talk counts as complete from the start. It sits
    // below the other UI nodes and goes away when a troop is deployed.
    if (kind == Hand) {
        dlg->setTalkCompleted(true);
        dlg->setCloseOnTroopDeployed(true);
        root->addChild(dlg, -1);
    } else if (topmost) {
        // Being drawn on top is not enough: the box also needs the touch priority to get taps
        // before what lies under it.
        dlg->setTouchPriority(kTopTouchPriority);
        root->addChild(dlg, kTopZOrder);
    } else {
        root->addChild(dlg, 1);
    }
    qvAssignRetained(_dlg, dlg);
    dlg->intro();
    playMusicOf(kind);
    return dlg;
}

// Without a box there is no exit to wait for, so the end is checked at once. An immediate close
// runs the exit's handler directly, and otherwise the notification at the end of outro() brings
// it.
void QvITutorialStep::_closeTutorDlg(bool immediate) {
    if (_dlg == nullptr) {
        _checkEnd();
    } else if (immediate) {
        _onTutorDlgOutroEnded(nullptr);
    } else {
        _dlg->outro();
    }
}

// Changes the talk with an exit in between. With Lady1 open and Lady2 asked for, the request is
// parked and Lady1 leaves; Lady2 opens when the exit has ended. A box of the same kind just takes
// the new text. The text is shown as given, whereas _openTalk looks it up by ID.
void QvITutorialStep::_transitionTutorDlg(int kind, const std::string& text, bool input, bool buttonVisible,
                                          bool backgroundVisible) {
    if (_dlg != nullptr && _dlg->getType() != kind) {
        _pending = PendingTalk{kind, text, input, buttonVisible, backgroundVisible};
        _closeTutorDlg(false);
        return;
    }
    bool isNew = false;
    QvTutorialDialog* dlg = _dlg;
    if (dlg != nullptr) {
        // The open box takes this talk: a talk waiting for its exit is void.
        _pending.kind = None;
        dlg->setTalk(text.c_str(), true);
    } else {
        dlg = _openTutorDlg(kind, false, isNew);
        if (dlg == nullptr) {
            return;
        }
        dlg->setTalk(text.c_str(), !isNew);
    }
    dlg->setInput(input);
    dlg->setBtnVisible(buttonVisible);
    dlg->setBGVisible(backgroundVisible);
}

QvTutorialDialog* QvITutorialStep::_openTalk(int kind, const std::string& talkID, bool topmost) {
    bool isNew = false;
    QvTutorialDialog* dlg = _openTutorDlg(kind, topmost, isNew);
    if (dlg != nullptr) {
        const std::string text = QvTableUtil::getString(talkID);
        dlg->setTalk(text.c_str(), !isNew);
    }
    return dlg;
}

// Unlike _transitionTutorDlg, this swaps a box of another kind at once, with no exit animation,
// and leaves _pending alone.
void QvITutorialStep::_doTalk(int kind, const std::string& talkID, bool input, bool buttonVisible,
                              bool backgroundVisible, bool topmost) {
    QvTutorialDialog* dlg = _openTalk(kind, talkID, topmost);
    if (dlg == nullptr) {
        return;
    }
    dlg->setInput(input);
    dlg->setBtnVisible(buttonVisible);
    dlg->setBGVisible(backgroundVisible);
}

// Walks from the running scene to its touch layer and on to the controller by tag. A scene without
// them gives null, and the camera and selection helpers then have no effect.
QvMainTouchController* QvITutorialStep::_getTouchController() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    eng::Node* layer = scene != nullptr ? scene->getChildByTag(kTouchLayerTag) : nullptr;
    return layer != nullptr ? dynamic_cast<QvMainTouchController*>(layer->getChildByTag(kTouchControllerTag)) : nullptr;
}

void QvITutorialStep::_setTouchEnable(bool enabled) {
    if (QvMainTouchController* touch = _getTouchController()) {
        touch->setTouchEnabled(enabled);
    }
}

void QvITutorialStep::_selectBuilding(int16_t bid) {
    if (QvMainTouchController* touch = _getTouchController()) {
        touch->selectBuilding(bid);
    }
}

void QvITutorialStep::_selectBuilding(EBuildingType::e type) {
    if (const QvBuilding* building = _getBuilding(type)) {
        _selectBuilding(building->getBID());
    }
}

void QvITutorialStep::_setCameraFollowNode(eng::Node* node) {
    if (QvMainTouchController* touch = _getTouchController()) {
        touch->followNode(node);
    }
}

// With several buildings of one type, the first in the map's order is returned; the pointer
// belongs to the game data.
QvBuilding* QvITutorialStep::_getBuilding(EBuildingType::e type) {
    QvGameData* data = services()->gameData;
    if (data == nullptr) {
        return nullptr;
    }
    for (const auto& [bid, building] : data->getBuildingMapConst()) {
        if (building != nullptr && building->getType() == type) {
            return building;
        }
    }
    return nullptr;
}

QvHUD* QvITutorialStep::_getHUD() {
    eng::Node* root = QvUIManager::getUINode();
    if (root == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : root->getChildren()) {
        if (auto* hud = dynamic_cast<QvHUD*>(child)) {
            return hud;
        }
    }
    return nullptr;
}

QvHUDBottomMenu* QvITutorialStep::_getBottomMenu() {
    QvHUD* hud = _getHUD();
    return hud != nullptr ? hud->getHUDBottomMenu() : nullptr;
}

// Dialog contents sit two levels down, UI node to QvDialog frame to content, so frames are picked
// first and isWanted then tests their children. The first match wins.
eng::Node* QvITutorialStep::_findDC(bool (*isWanted)(eng::Node*)) {
    eng::Node* root = QvUIManager::getUINode();
    if (root == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : root->getChildren()) {
        auto* frame = dynamic_cast<QvDialog*>(child);
        if (frame == nullptr) {
            continue;
        }
        for (eng::Node* inner : frame->getChildren()) {
            if (isWanted(inner)) {
                return inner;
            }
        }
    }
    return nullptr;
}

// Takes x from the button but y from the menu, half a button height above the menu's anchor. With
// that anchor at world y 0 and a button 80 high, y is 40 if nothing is scaled, wherever the button
// sits in the menu.
eng::Point QvITutorialStep::_getButtonWorldPosForBottomMenu(const QvHUDBottomMenu* menu, const eng::Node* button) {
    if (menu == nullptr || button == nullptr) {
        return eng::Point(0.0f, 0.0f);
    }
    const float x = button->convertToWorldSpaceAR(eng::Point(0.0f, 0.0f)).x;
    const float y = menu->convertToWorldSpaceAR(eng::Point(0.0f, button->getContentSize().height * 0.5f)).y;
    return eng::Point(x, y);
}

QvButton* QvITutorialStep::_getBuyConfirmButton() {
    QvSharedInstanceManager* r = services();
    if (r->gameData == nullptr || r->worldRender == nullptr) {
        return nullptr;
    }
    // The building being placed has a view under the bid of buyingBuilding, and the confirm widget
    // is a child of that view. Before either exists the result is null.
    QvBuildingRender* view = r->worldRender->getBuilding(r->gameData->buyingBuilding.getBID());
    if (view == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : view->getChildren()) {
        if (auto* widget = dynamic_cast<QvWidgetBuyConfirm*>(child)) {
            return widget->getOKButton();
        }
    }
    return nullptr;
}

float QvITutorialStep::arrowRotation(int direction) {
    switch (direction) {
        case Top:
            return 0.0f;
        case Left:
            return 275.0f;
        case Right:
            return 90.0f;
        case Bottom:
            return 180.0f;
        default:
            return 0.0f;
    }
}

// Gives the middle of the target's edge in one of two systems: from its lower left corner, or from
// its centre. For a target of 100 by 40, Top is (50, 40) in the first and (0, 20) in the second.
// The second fits the AR conversions as long as the target's anchor is its middle.
eng::Point QvITutorialStep::arrowPosition(int direction, const eng::Size& target, bool inNodeSpace) {
    const float w = target.width;
    const float h = target.height;
    switch (direction) {
        case Top:
            return inNodeSpace ? eng::Point(w / 2, h) : eng::Point(0.0f, h / 2);
        case Left:
            return inNodeSpace ? eng::Point(0.0f, h / 2) : eng::Point(-w / 2, 0.0f);
        case Right:
            return inNodeSpace ? eng::Point(w, h / 2) : eng::Point(w / 2, 0.0f);
        case Bottom:
            return inNodeSpace ? eng::Point(w / 2, 0.0f) : eng::Point(0.0f, -h / 2);
        default:
            return eng::Point(0.0f, 0.0f);
    }
}

// Showing reuses the arrow and leaves it without a parent; the caller places it and adds it. If
// the caller then finds no target, the arrow stays held but off screen.
void QvITutorialStep::_makeArrow(bool show) {
    if (!show) {
        if (_arrow != nullptr) {
            _arrow->removeFromParentAndCleanup(true);
        }
        qvAssignRetained(_arrow, nullptr);
        return;
    }
    if (_arrow != nullptr) {
        _arrow->removeFromParentAndCleanup(false);
    } else {
        qvAssignRetained(_arrow, QvCCBiLoader::loadLayer(kArrowLayout));
    }
    if (_arrow != nullptr) {
        // Undoes the scale of the last use: _setUINodeArrow sets none, so after a shop arrow of
        // 0.5 it would come out at half size.
        _arrow->setScale(1.0f);
        // No arrow over the options dialog, a new one included.
        _arrow->setVisible(!_optionDlgOpen);
    }
}

void QvITutorialStep::_setUINodeArrow(bool show, const eng::Point& world, int direction) {
    _makeArrow(show);
    eng::Node* root = QvUIManager::getUINode();
    if (!show || root == nullptr || _arrow == nullptr) {
        return;
    }
    _arrow->setPosition(root->convertToNodeSpaceAR(world));
    _arrow->setRotation(arrowRotation(direction));
    root->addChild(_arrow, kTopZOrder);
}

// Aims at the middle of the node and not at an edge as _setArrow does; the direction changes just
// the angle.
void QvITutorialStep::_setShopArrow(bool show, eng::Node* node, int direction, float scale) {
    _makeArrow(show);
    if (!show || node == nullptr || _arrow == nullptr) {
        return;
    }
    const eng::Size& size = node->getContentSize();
    _arrow->setPosition(eng::Point(size.width / 2, size.height / 2));
    _arrow->setRotation(arrowRotation(direction));
    _arrow->setScale(scale);
    node->addChild(_arrow, kTopZOrder);
}

// An offset replaces the edge position and is read in the same system, so its meaning depends on
// inNodeSpace.
void QvITutorialStep::_setArrow(bool show, eng::Node* node, bool inNodeSpace, int direction, float scale,
                                bool useOffset, const eng::Point& offset) {
    _makeArrow(show);
    if (!show || node == nullptr || _arrow == nullptr) {
        return;
    }
    const eng::Point place = useOffset ? offset : arrowPosition(direction, node->getContentSize(), inNodeSpace);
    _arrow->setRotation(arrowRotation(direction));
    _arrow->setScale(scale);
    // A child of the target moves and hides with it. An arrow on the UI node is placed once, from
    // where the target is now, and does not follow it later.
    if (inNodeSpace) {
        _arrow->setPosition(place);
        node->addChild(_arrow, kTopZOrder);
        return;
    }
    eng::Node* root = QvUIManager::getUINode();
    if (root == nullptr) {
        return;
    }
    _arrow->setPosition(root->convertToNodeSpace(node->convertToWorldSpaceAR(place)));
    root->addChild(_arrow, kTopZOrder);
}

void QvITutorialStep::_setBuildingArrow(eng::Node* buildingView) {
    auto* view = dynamic_cast<QvBuildingRender*>(buildingView);
    if (view == nullptr) {
        return;
    }
    eng::Point centre = view->getCenterPosition();
    // Doubling y lifts the point from the middle to twice its height above the view's origin: a
    // centre of (30, 20) gives (30, 40).
    centre.y *= 2.0f;
    _setArrow(true, view, true, Top, 0.3f, true, centre);
}

// A payload of another class, or none, gives -1.
int16_t QvITutorialStep::_payloadBuildingID(eng::Object* payload) {
    auto* p = dynamic_cast<QvBuildingIDPayload*>(payload);
    return p != nullptr ? static_cast<int16_t>(p->getbid()) : -1;
}

// A null view is allowed, as the cast then gives null; _pointAtMenuButton relies on this when no
// building is selected.
bool QvITutorialStep::_isBuildingViewOfType(eng::Node* view, int16_t type) {
    auto* building = dynamic_cast<QvBuildingRender*>(view);
    return building != nullptr && building->getType() == type;
}

eng::Node* QvITutorialStep::_getHUDMember(const char* member) {
    QvHUD* hud = _getHUD();
    return hud != nullptr ? hud->getMember(member) : nullptr;
}

void QvITutorialStep::_setHUDMemberVisible(const char* member, bool visible) {
    if (eng::Node* node = _getHUDMember(member)) {
        node->setVisible(visible);
    }
}

void QvITutorialStep::_pointAtHUDMember(const char* member) {
    if (eng::Node* node = _getHUDMember(member)) {
        _setArrow(true, node, false, Top, 1.0f, false, eng::Point(0.0f, 0.0f));
        // The button may have been hidden by an earlier sub-step, and an arrow to a hidden button
        // would lead nowhere.
        node->setVisible(true);
    }
}

// The tab is chosen before the tabs are locked, and then one item stays buyable. The arrow appears
// just when that item yields a buy button; with no shop open nothing happens.
void QvITutorialStep::_limitShop(int tab, int item) {
    if (QvDCShop* shop = _getDC<QvDCShop>()) {
        shop->setCurTab(tab);
        shop->disableAllTab();
        if (QvButton* buy = shop->enableOnlyItem(item)) {
            _setShopArrow(true, buy, Top, 0.5f);
        }
    }
}

// The tag alone does not prove the home scene, as other layers can carry it, so the class of the
// node is checked as well.
bool QvITutorialStep::_inMainScene() {
    eng::Scene* scene = eng::Director::get() != nullptr ? eng::Director::get()->getRunningScene() : nullptr;
    return scene != nullptr && dynamic_cast<QvMainScene*>(scene->getChildByTag(kTouchLayerTag)) != nullptr;
}

void QvITutorialStep::_pointAtBuildingOfType(int16_t type) {
    QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
    if (QvBuildingRender* view = world != nullptr ? world->getNextBuilding(nullptr, type) : nullptr) {
        _setBuildingArrow(view);
    }
}

// The button is given as a pointer to one of the menu's getters and is fetched at the moment of
// the call. The selected building must have the given type, or the arrow would point at a button
// that acts on another building.
void QvITutorialStep::_pointAtMenuButton(MenuButton button, int16_t type) {
    QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
    QvHUDBottomMenu* menu = _getBottomMenu();
    QvButton* target = menu != nullptr ? (menu->*button)() : nullptr;
    if (world != nullptr && target != nullptr && _isBuildingViewOfType(world->getSelectedBuilding(), type)) {
        _setUINodeArrow(true, _getButtonWorldPosForBottomMenu(menu, target), Top);
    }
}

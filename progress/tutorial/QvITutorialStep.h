#pragma once

// The base of the tutorial steps. The tutorial controller makes one step at a
// time, calls start() when it becomes current and finish() before it drops it.
// A step moves through its sub-steps (_setSubStep runs _postUpdate on the old
// one, then _update on the new one) and is done when the sub-step reaches
// end - 1 and a talk box closes ("onChange_TutorialStep"). It holds at most one
// talk box, with one pending talk, and at most one arrow; the utilities reach
// the HUD, the action menu, open dialogs, buildings, the camera and the base
// view's touch layer, and do nothing (or return null) when a node is missing.

#include <cstdint>
#include <string>

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"
#include "logic/QvLogicTypes.h"

namespace eng {
class Layer;
class Node;
}  // namespace eng
class QvBuilding;
class QvButton;
class QvHUD;
class QvHUDBottomMenu;
class QvMainTouchController;
class QvTutorialDialog;

class QvITutorialStep : public eng::Object {
public:
    enum eTutorDlg { None = 0, Lady1 = 1, Lady2 = 2, Invador = 3, Hand = 4 };
    enum eArrowDirection { Top = 0, Left = 1, Right = 2, Bottom = 3 };

    static constexpr const char* kArrowLayout = "UI/QvTutorArrow.ccbi";
    static constexpr int kTopZOrder = 2147483647;
    static constexpr int kTopTouchPriority = -2147483647 - 1;
    static constexpr int kTouchLayerTag = 0;
    static constexpr int kTouchControllerTag = 1;

    explicit QvITutorialStep(int endSubStep) : _endSubStep(endSubStep) {}
    ~QvITutorialStep() override = 0;

    // After each troop deployment (through QvTutorialController::getCurStep).
    virtual void onTroopDeployed(int16_t tid);

    void start();
    void finish();
    int _getSubStep() const { return _subStep; }
    int _getEndSubStep() const { return _endSubStep; }
    QvTutorialDialog* _getCurrentTutorDlg() const { return _dlg; }
    eng::Layer* _getArrow() const { return _arrow; }
    // The talk kind waiting for the open box's exit; None when none.
    int _getPendingTutorDlg() const { return _pending.kind; }

    // Layout of a talk box kind; null outside 1 to 4.
    static const char* tutorDlgLayout(int kind);
    // The arrow's rotation in degrees, and its place inside a target of that
    // size or relative to the target's anchor; (0, 0) and 0 for other values.
    static float arrowRotation(int direction);
    static eng::Point arrowPosition(int direction, const eng::Size& target, bool inNodeSpace);

    // The first building of the type in building-id order, or null.
    static QvBuilding* _getBuilding(EBuildingType::e type);
    // The "bid" of a building payload; -1 for another payload.
    static int16_t _payloadBuildingID(eng::Object* payload);
    // Whether the node is a building view of that type.
    static bool _isBuildingViewOfType(eng::Node* view, int16_t type);
    // A member of the HUD, or null.
    static eng::Node* _getHUDMember(const char* member);
    static void _setHUDMemberVisible(const char* member, bool visible);
    // Whether the running scene's base layer is the main scene.
    static bool _inMainScene();
    static QvHUD* _getHUD();
    static QvHUDBottomMenu* _getBottomMenu();
    // The first dialog contents of class T among the open dialog frames.
    template <class T>
    static T* _getDC() {
        return dynamic_cast<T*>(_findDC([](eng::Node* node) { return dynamic_cast<T*>(node) != nullptr; }));
    }

protected:
    virtual int _getStartSubStep() const { return 0; }
    virtual void _onStart() {}
    virtual void _onFinish();
    virtual void _setUIState() {}
    virtual void _unsetUIState() {}
    virtual void _postUpdate() {}
    virtual void _update() {}
    virtual void _addNotifications();
    virtual void _removeNotifications();
    virtual void _onTutorDlgClicked(eng::Object* /*payload*/) {}
    virtual void _onTutorDlgOutroEnded(eng::Object* payload);
    virtual void _onTutorDlgTalkEnded(eng::Object* /*payload*/) {}
    virtual void _onShowBottomMenu(eng::Object* /*payload*/) {}
    virtual void _onHideBottomMenu(eng::Object* /*payload*/) {}
    virtual void _setSubStep(int subStep);
    virtual void _onOptionDlgOpened(eng::Object* payload);
    virtual void _onOptionDlgClosed(eng::Object* payload);

    // Talk boxes. A box of the same kind is kept (isNew false); another kind
    // is removed at once. Null for a bad kind, a failed load or no UI root.
    QvTutorialDialog* _openTutorDlg(int kind, bool topmost, bool& isNew);
    void _closeTutorDlg(bool immediate);
    void _transitionTutorDlg(int kind, const std::string& text, bool input, bool buttonVisible, bool backgroundVisible);
    void _doTalk(int kind, const std::string& talkID, bool input, bool buttonVisible, bool backgroundVisible,
                 bool topmost);
    // _openTutorDlg, then the looked-up talk (animated unless the box is new);
    // the box, or null.
    QvTutorialDialog* _openTalk(int kind, const std::string& talkID, bool topmost);

    // The base view's touch layer.
    static QvMainTouchController* _getTouchController();
    static void _setTouchEnable(bool enabled);
    static void _selectBuilding(int16_t bid);
    static void _selectBuilding(EBuildingType::e type);
    static void _setCameraFollowNode(eng::Node* node);

    static eng::Point _getButtonWorldPosForBottomMenu(const QvHUDBottomMenu* menu, const eng::Node* button);
    static QvButton* _getBuyConfirmButton();

    void _makeArrow(bool show);
    void _setUINodeArrow(bool show, const eng::Point& world, int direction);
    void _setShopArrow(bool show, eng::Node* node, int direction, float scale);
    void _setArrow(bool show, eng::Node* node, bool inNodeSpace, int direction, float scale, bool useOffset,
                   const eng::Point& offset);
    // Over a building view: in its space, on top, scale 0.3, at its centre
    // with the y doubled.
    void _setBuildingArrow(eng::Node* buildingView);

    // Sets the sub-step without the hooks, for a step's own _setSubStep.
    void _assignSubStep(int subStep) { _subStep = subStep; }
    // The arrow over the first building view of the type, when there is one.
    void _pointAtBuildingOfType(int16_t type);
    // The arrow at a button of the action menu, when the selected building
    // view has the type.
    using MenuButton = QvButton* (QvHUDBottomMenu::*)() const;
    void _pointAtMenuButton(MenuButton button, int16_t type);
    // The arrow on top of a HUD member, which is shown.
    void _pointAtHUDMember(const char* member);
    // The open shop on one tab with one buyable item, its button under the arrow.
    void _limitShop(int tab, int item);

    // When sub-step + 1 reaches the end: the sub-step jumps to the end and
    // "onChange_TutorialStep" is posted.
    void _checkEnd();

private:
    struct PendingTalk {
        int kind = None;
        std::string text;
        bool input = false;
        bool buttonVisible = false;
        bool backgroundVisible = true;
    };

    static eng::Node* _findDC(bool (*isWanted)(eng::Node*));
    void _dropTutorDlg();

    int _subStep = 0;
    const int _endSubStep;
    QvTutorialDialog* _dlg = nullptr;  // retained
    PendingTalk _pending;
    eng::Layer* _arrow = nullptr;  // retained
    bool _optionDlgOpen = false;
};

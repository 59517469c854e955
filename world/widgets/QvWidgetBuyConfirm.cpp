/*
 * Asks the player to confirm a placement and sends the answer out as a notification, so the widget
 * needs no link to whoever handles it. init() subscribes to moves of the building, the layout
 * reader then binds the buttons, and onNodeLoaded() connects them. From there each move message
 * updates OK, and a click posts the answer.
 */
#include "world/widgets/QvWidgetBuyConfirm.h"

#include "engine/base/EngNotificationCenter.h"
#include "ui/loading/QvBindMember.h"
#include "ui/widgets/QvButton.h"
#include "world/map/QvWorldNotifications.h"

namespace {

void postAnswer(bool confirm) {
    auto* message = new MSG_onBuyConfirm();
    // Autorelease gives up the reference held from new, so the message needs no release after
    // posting.
    message->autorelease();
    message->setconfirm(confirm);
    eng::NotificationCenter::get()->postNotification(qvworld::kOnBuyConfirm, message);
}

}  // namespace

QvWidgetBuyConfirm::~QvWidgetBuyConfirm() {
    // Also covers a widget that was initialised but never left a scene, where onExit() did not
    // run.
    eng::NotificationCenter::get()->removeObserver(this, qvworld::kOnBuyBuildingMoved);
    qvAssignRetained(_btnOK, nullptr);
    qvAssignRetained(_btnCancel, nullptr);
}

bool QvWidgetBuyConfirm::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvWidgetBuyConfirm::_onBuyBuildingMoved), qvworld::kOnBuyBuildingMoved);
    return true;
}

void QvWidgetBuyConfirm::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, qvworld::kOnBuyBuildingMoved);
    eng::Layer::onExit();
}

bool QvWidgetBuyConfirm::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // Names are matched only for members of this widget itself, not for those of another target.
    if (target != this) {
        return false;
    }
    if (name == "btnOK") {
        return qvBindMember(_btnOK, node);
    }
    return name == "btnCancel" && qvBindMember(_btnCancel, node);
}

void QvWidgetBuyConfirm::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // Runs after the members are bound. A layout may lack either button, which then stays null and
    // is skipped.
    if (_btnOK != nullptr) {
        _btnOK->m_pkCallbackTarget = this;
        _btnOK->m_pfnCallback = eng_callfuncN_selector(QvWidgetBuyConfirm::onOKClicked);
    }
    if (_btnCancel != nullptr) {
        _btnCancel->m_pkCallbackTarget = this;
        _btnCancel->m_pfnCallback = eng_callfuncN_selector(QvWidgetBuyConfirm::onCancelClicked);
    }
}

void QvWidgetBuyConfirm::updateUI(bool overlapping) {
    if (_btnOK != nullptr) {
        _btnOK->setEnabled(!overlapping);
    }
}

void QvWidgetBuyConfirm::_onBuyBuildingMoved(eng::Object* payload) {
    // A payload of another type is ignored and OK keeps its state.
    if (auto* moved = dynamic_cast<MSG_onBuyBuildingMoved*>(payload)) {
        updateUI(moved->getoverlap());
    }
}

void QvWidgetBuyConfirm::onOKClicked(eng::Object*) { postAnswer(true); }

void QvWidgetBuyConfirm::onCancelClicked(eng::Object*) { postAnswer(false); }

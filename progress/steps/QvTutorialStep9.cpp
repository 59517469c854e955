/*
 * Leads the player through two talks and a name dialog, sends the chosen name to the server and
 * announces the end of the step once the answer allows it. The sub-step drives the flow: taps move
 * it from 0 to 2, the server's answer moves it to 3, and _update acts on each value. Confirm is
 * blocked from the moment a request goes out until an answer leads to another try. The end is
 * posted from inside _update, so the step may be gone when _setSubStep returns.
 */
#include "progress/steps/QvTutorialStep9.h"

#include <rapidjson/document.h>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSystemMessagePayload.h"
#include "engine/base/EngNotificationCenter.h"
#include "platform/login/QvDCNickName.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"

namespace {

// The answer that ends the step like an accepted name.
constexpr int32_t kNickTakenAnyway = -64;

}  // namespace

// Lets go of the step's own reference only; a dialog still on screen is not closed here, as
// sub-step 3 does that.
QvTutorialStep9::~QvTutorialStep9() { qvAssignRetained(_nickDialog, nullptr); }

// Starting at 3 skips both talks and the dialog: _update then finds no dialog and goes straight to
// posting the end.
int QvTutorialStep9::_getStartSubStep() const {
    QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    return data != nullptr && !data->getNick().empty() ? 3 : 0;
}

void QvTutorialStep9::_onStart() {
    // Set first: the end posted from _update may drop this step.
    if (_inMainScene()) {
        _started = true;
        _update();
    }
}

// From sub-step 2 on, a started step is left alone, so coming back to the base does not create a
// second name dialog.
void QvTutorialStep9::_onMainSceneOpen(eng::Object*) {
    // A talk shown before a battle left with the base's scene: shown again.
    if (!_started || _getSubStep() < 2) {
        _started = true;
        _update();
    }
}

void QvTutorialStep9::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep9::_onClickNickNameConfirm),
                   qvprogress::kOnClickNickNameConfirm);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep9::_onMainSceneOpen), qvprogress::kOnMainSceneOpne);
}

void QvTutorialStep9::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->removeObserver(this, qvprogress::kOnClickNickNameConfirm);
    c->removeObserver(this, qvprogress::kOnMainSceneOpne);
    QvITutorialStep::_removeNotifications();
}

// Runs while the old number is still set, so the box closes on the way from the second talk to the
// name dialog and stays open between the two talks, which share it.
void QvTutorialStep9::_postUpdate() {
    if (_getSubStep() == 1) {
        _closeTutorDlg(false);
    }
}

void QvTutorialStep9::_update() {
    switch (_getSubStep()) {
        case 0:
            _doTalk(Lady1, "Tuto_Talk_24", true, false, true, true);
            break;
        case 1:
            _doTalk(Lady1, "Tuto_Talk_25", true, false, true, true);
            break;
        case 2:
            qvAssignRetained(_nickDialog, QvUIManager::createDialog<QvDCNickName>(QvDCNickName::kLayout, ""));
            break;
        case 3:
            if (_nickDialog != nullptr) {
                if (QvDialog* frame = _nickDialog->getDialog()) {
                    frame->close();
                }
                qvAssignRetained(_nickDialog, nullptr);
            }
            // Must stay last: an observer may drop this step, and no member may be touched after
            // that.
            eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep);
            break;
        default:
            break;
    }
}

void QvTutorialStep9::_onTutorDlgClicked(eng::Object*) {
    if (_getSubStep() == 0 || _getSubStep() == 1) {
        _setSubStep(_getSubStep() + 1);
    }
}

void QvTutorialStep9::_setConfirmEnabled(bool enabled) {
    if (_nickDialog != nullptr) {
        _nickDialog->setEnabled(enabled);
    }
}

void QvTutorialStep9::_onClickNickNameConfirm(eng::Object* payload) {
    auto* chosen = dynamic_cast<MSG_onClickNickNameConfirm*>(payload);
    if (chosen == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("set_nickname.php", this);
    param->addString("nick", chosen->getnickname());
    param->setCallback(qv_remoteapi_selector(QvTutorialStep9::_onReceiveSetNickName));
    QvRemoteAPI::call(param);
    // A second tap would send the name again; _retryNickName or the refusal branch turns confirm
    // back on.
    _setConfirmEnabled(false);
}

void QvTutorialStep9::_onReceiveSetNickName(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // A failed call, an answer that is no object and one without a readable error are treated
    // alike: the player may try again.
    if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        _retryNickName();
        return;
    }
    if (error < 0) {
        // Kept alive: the end below may drop this step.
        eng::RefPtr<QvTutorialStep9> self(this);
        if (error == kNickTakenAnyway) {
            _setSubStep(3);
        }
        // After kNickTakenAnyway the dialog is already released and this does nothing; after
        // another refusal it lets the player confirm again.
        _setConfirmEnabled(true);
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        return;
    }
    if (qvApplyAnswerUser(answer)) {
        _setSubStep(3);
    } else {
        _retryNickName();
    }
}

void QvTutorialStep9::_retryNickName() {
    _setConfirmEnabled(true);
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    if (r->commonPacketController != nullptr && r->commonPacketController->isDisconnectionDialogShowing()) {
        return;  // the connection was lost: its dialog reloads the game
    }
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSystemMessage,
                                                     MSG_onSystemMessage::create("MSG_R_Nickname_Fail"));
}

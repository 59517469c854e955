/*
 * Counts down to the end of an attack and leaves through one exit. Two independent paths reach
 * that exit: the per-frame update, when the local countdown has run out, and the answer to the
 * periodic lock check. Each answer also refreshes the shared server time that the countdown reads.
 * onEnter starts both the update and the timer, and they are stopped either on exit or when the
 * alert ends.
 */
#include "scenes/visit/QvDCInvade_Alert.h"

#include <rapidjson/document.h>

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// Yields 0 without game data, so callers that act on the result ask serverTimeKnown first.
uint32_t serverNow() {
    const QvGameData* data = gameData();
    return data != nullptr ? data->getCurrentTimeSec() : 0;
}

// Without a server time the device's clock says nothing about the lock.
bool serverTimeKnown() {
    const QvGameData* data = gameData();
    return data != nullptr && data->hasServerTime();
}

}  // namespace

QvDCInvade_Alert::~QvDCInvade_Alert() { qvAssignRetained(m_pkTextTime, nullptr); }

bool QvDCInvade_Alert::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textTime" && qvBindMember(m_pkTextTime, node);
}

void QvDCInvade_Alert::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (m_pkTextTime != nullptr) {
        m_pkTextTime->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

void QvDCInvade_Alert::onEnter() {
    QvDialogContents::onEnter();
    // The frame is known only once the contents sit in a dialog, hence the setup here and the null
    // check.
    if (QvDialog* frame = getDialog()) {
        frame->setCloseButtonEnable(false);
        frame->m_bAutoCloseClose = false;
    }
    scheduleUpdate();
    schedule(eng_schedule_selector(QvDCInvade_Alert::_onCheckLock), kCheckInterval, eng::Scheduler::kRepeatForever,
             0.0f);
    if (!serverTimeKnown()) {
        _onCheckLock(0.0f);  // its answer carries the server time
    }
}

void QvDCInvade_Alert::onExit() {
    unscheduleUpdate();
    unschedule(eng_schedule_selector(QvDCInvade_Alert::_onCheckLock));
    QvDialogContents::onExit();
}

void QvDCInvade_Alert::setLockCombatTime(uint32_t serverTime) {
    m_uLockCombatTime = serverTime;
    // Refreshes the label at once instead of leaving the old time up until the next frame.
    _showTimeLeft();
}

int64_t QvDCInvade_Alert::_remaining() const {
    // Widened before subtracting: an end of 100 at time 105 gives -5, where unsigned arithmetic
    // would wrap to a huge positive number.
    return static_cast<int64_t>(m_uLockCombatTime) - static_cast<int64_t>(serverNow());
}

uint32_t QvDCInvade_Alert::getSecondsLeft() const {
    const int64_t remaining = _remaining();
    return remaining > 0 ? static_cast<uint32_t>(remaining) : 0;
}

void QvDCInvade_Alert::update(float) {
    _showTimeLeft();
    // Strictly below zero, so the second in which the countdown reaches 0 is still shown and the
    // alert ends in the following one. An unknown server time never ends it.
    if (serverTimeKnown() && _remaining() < 0) {
        _endAndReload();
    }
}

void QvDCInvade_Alert::_onCheckLock(float) {
    const QvGameData* data = gameData();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kCheckEndpoint);
    param->addString("session", data != nullptr ? data->session : std::string());
    param->setCallbackTarget(this);
    param->setCallback(qv_remoteapi_selector(QvDCInvade_Alert::_onReceiveCheckLock));
    QvRemoteAPI::call(param);
}

void QvDCInvade_Alert::_onReceiveCheckLock(int status, rapidjson::Document& answer) {
    // A failed check is dropped, and the timer asks again. The flag also stops an answer that
    // arrives after the alert has ended.
    if (status != 0 || m_bEnded) {
        return;
    }
    using J = QvJSONReadUtil;
    uint32_t now = 0;
    QvGameData* data = gameData();
    // Stored before the lock is compared, because serverNow below reads it. With current_unixtime
    // 1000, a lock_combat of 999 ends the alert, while 1000 or a missing value does not.
    if (data != nullptr && J::readUint(answer, "current_unixtime", now)) {
        data->setServerTimeSec(now);
    }
    // A later lock does not move the countdown's end: only a past one counts.
    const rapidjson::Value* user = J::member(answer, "user");
    uint32_t lock = 0;
    if (user != nullptr && J::readUint(*user, "lock_combat", lock) && serverTimeKnown() && lock < serverNow()) {
        _endAndReload();
    }
}

void QvDCInvade_Alert::_showTimeLeft() {
    if (m_pkTextTime != nullptr) {
        m_pkTextTime->setString(serverTimeKnown() ? QvTimeUtil::getDHMSTimeString(getSecondsLeft()) : std::string());
    }
}

void QvDCInvade_Alert::_endAndReload() {
    if (m_bEnded) {
        return;
    }
    // Set before closing, so a second call made from within the steps below returns at once and
    // the game reloads only once.
    m_bEnded = true;
    // Closing may drop the last other reference to this object; this one keeps it alive until the
    // function returns.
    eng::RefPtr<QvDCInvade_Alert> keep(this);
    unscheduleUpdate();
    unschedule(eng_schedule_selector(QvDCInvade_Alert::_onCheckLock));
    closeDialog();
    if (QvUserDataController* controller = QvSharedInstanceManager::sharedInstance()->userDataController) {
        controller->reloadGame(false);
    }
}

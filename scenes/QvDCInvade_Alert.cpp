/*
 * Counts down to the end of an attack and reloads the game once it has passed. The end is kept as
 * a server second and the rest is worked out anew from the game data's clock on each call, so
 * label and expiry test agree. Frame updates run only between onEnter and onExit.
 */
#include "QvDCInvade_Alert.h"

#include "QvBindMember.h"
#include "QvRetained.h"
#include "QvSharedInstanceManager.h"
#include "net/QvUserDataController.h"
#include "state/QvGameData.h"
#include "text/QvTimeUtil.h"

QvDCInvade_Alert::~QvDCInvade_Alert() { qvAssignRetained(m_pkTextTime, nullptr); }

bool QvDCInvade_Alert::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textTime" && qvBindMember(m_pkTextTime, node);
}

void QvDCInvade_Alert::onEnter() {
    QvDialogContents::onEnter();
    scheduleUpdate();
}

void QvDCInvade_Alert::onExit() {
    unscheduleUpdate();
    QvDialogContents::onExit();
}

void QvDCInvade_Alert::setLockCombatTime(uint32_t serverTime) {
    m_uLockCombatTime = serverTime;
    _showTimeLeft();
}

uint32_t QvDCInvade_Alert::getSecondsLeft() const {
    const QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    const uint32_t now = gameData != nullptr ? gameData->getCurrentTimeSec() : 0;
    // Compared before subtracting because both are unsigned: an end of 100 at second 130 gives 0,
    // not a huge wrapped number.
    return m_uLockCombatTime > now ? m_uLockCombatTime - now : 0;
}

void QvDCInvade_Alert::update(float) {
    if (getSecondsLeft() > 0) {
        _showTimeLeft();
        return;
    }
    // Closing the dialog may drop the last other reference to this object, so keep holds it until
    // the function returns.
    eng::RefPtr<QvDCInvade_Alert> keep(this);
    unscheduleUpdate();
    closeDialog();
    if (QvUserDataController* controller = QvSharedInstanceManager::sharedInstance()->userDataController) {
        controller->reloadGame(false);
    }
}

void QvDCInvade_Alert::_showTimeLeft() {
    if (m_pkTextTime != nullptr) {
        m_pkTextTime->setString(QvTimeUtil::getDHMSTimeString(getSecondsLeft()));
    }
}

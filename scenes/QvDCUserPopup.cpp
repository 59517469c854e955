/*
 * Turns the popup's visit entry into a closed dialog and a posted message that carries the user's
 * id, enemy flag and name.
 */
#include "QvDCUserPopup.h"

#include "EngNotificationCenter.h"
#include "QvCombatMessages.h"
#include "QvSceneNotifications.h"

void QvDCUserPopup::onVisit(eng::Object*) {
    eng::RefPtr<QvDCUserPopup> self(this);  // closing releases the contents
    closeDialog();
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClickVisit,
                                                     MSG_onClickVisit::create(_uid, _visitAsEnemy, _nick));
}

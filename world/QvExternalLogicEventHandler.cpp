/*
 * Each override hands its arguments unchanged to the base handler, so the logic's own work still
 * happens when this handler is in use. The qualified calls matter: an unqualified one would
 * dispatch back to the override and recurse.
 */
#include "QvExternalLogicEventHandler.h"

void QvExternalLogicEventHandler::onChanged_BuildingHP(int16_t bid) { QvILogicEventHandler::onChanged_BuildingHP(bid); }

void QvExternalLogicEventHandler::onChanged_BuildingDestroy(int16_t bid) {
    QvILogicEventHandler::onChanged_BuildingDestroy(bid);
}

void QvExternalLogicEventHandler::onTroopFall(int16_t tid, int8_t ttype, int8_t tlevel, bool attacker) {
    QvILogicEventHandler::onTroopFall(tid, ttype, tlevel, attacker);
}

void QvExternalLogicEventHandler::doStealthUnit(int16_t tid) { QvILogicEventHandler::doStealthUnit(tid); }

void QvExternalLogicEventHandler::doUnstealthUnit(int16_t tid) { QvILogicEventHandler::doUnstealthUnit(tid); }

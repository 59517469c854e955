/*
 * Builds a base request and returns it unsent; the shared game data is read only when withSession
 * is true, and the session is the one held then.
 */
#include "QvBaseRequest.h"

#include "QvSharedInstanceManager.h"
#include "net/QvServerConfig.h"
#include "state/QvGameData.h"

QvRemoteAPIParam* qvBaseRequest(const char* endpoint, eng::Object* target, bool withSession) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->setCallbackTarget(target);
    if (withSession) {
        param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    }
    return param;
}

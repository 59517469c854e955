/*
 * Connects the engine's life-cycle calls to the director, the HTTP client and the service
 * registry. Launch sets the frame rate and time-outs before it hands over the first scene, and the
 * background and foreground handlers mirror each other in reverse order. Destruction runs from the
 * scenes down to the registry.
 */
#include "scenes/flow/QvApplication.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngHttpClient.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "scenes/loading/QvLoadingScene.h"

QvApplication::~QvApplication() {
    // The scenes and what they let go of leave first, while the services
    // they save through are still there.
    eng::Director::get()->purgeScenes();
    // Objects waiting in the frame pool die here, while the registry still stands. Left until
    // later, their destructors would run with nothing to save through.
    eng::AutoreleasePool::framePool()->clear();
    QvSharedInstanceManager::sharedInstance();
    QvSharedInstanceManager::purgeSharedInstance();
}

bool QvApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::get();
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);
    eng::HttpClient* http = eng::HttpClient::getInstance();
    http->setTimeoutForConnect(kConnectTimeoutSec);
    http->setTimeoutForRead(kReadTimeoutSec);
    director->runWithScene(QvLoadingScene::createScene(true));
    QvSharedInstanceManager::sharedInstance()->gameData->setPixelDensity(QvPlatformUtil::getScreenDensity());
    return true;
}

void QvApplication::applicationDidEnterBackground() {
    eng::Director::get()->stopAnimation();
    eng::Director::get()->pause();
}

void QvApplication::applicationWillEnterForeground() {
    eng::Director::get()->resume();
    eng::Director::get()->startAnimation();
}

#include "QvSharedInstanceManager.h"

#include "QvGameData.h"
#include "QvTable.h"

namespace {

QvSharedInstanceManager* pkSharedInstanceManager = nullptr;

}  // namespace

QvSharedInstanceManager* QvSharedInstanceManager::sharedInstance() {
    if (pkSharedInstanceManager == nullptr) {
        // Stored before init() so that code run by init() finds this instance.
        pkSharedInstanceManager = new QvSharedInstanceManager();
        pkSharedInstanceManager->init();
    }
    return pkSharedInstanceManager;
}

bool QvSharedInstanceManager::isInstanciated() {
    return pkSharedInstanceManager != nullptr;
}

void QvSharedInstanceManager::purgeSharedInstance() {
    if (pkSharedInstanceManager != nullptr) {
        delete pkSharedInstanceManager;
        pkSharedInstanceManager = nullptr;
    }
}

void QvSharedInstanceManager::init() {
    gameData = new QvGameData();
    table = new QvTable();
}

QvSharedInstanceManager::~QvSharedInstanceManager() {
    delete gameData;
    gameData = nullptr;
    delete table;
    table = nullptr;
}

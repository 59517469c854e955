#include "QvEffectManager.h"

#include "EngLayer.h"
#include "QvCCBiLoader.h"
#include "QvProjectileRender.h"
#include "QvSharedInstanceManager.h"
#include "tables/QvTable.h"

eng::Node* QvEffectManager::createEffect(const std::string& file) {
    return QvCCBiLoader::loadLayer(file);
}

QvProjectileRender* QvEffectManager::createProjectile(int16_t pid) {
    const QvTable* table =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
    if (table == nullptr || table->getProjectileRes(pid) == nullptr) {
        return nullptr;
    }
    QvProjectileRender* projectile = QvProjectileRender::create();
    projectile->setPID(pid);
    return projectile;
}

#include "world/QvWorldRegistration.h"

#include <cstdint>

#include "core/QvRegistrySteps.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacterManager.h"
#include "ui/loading/QvUILoader.h"
#include "world/actions/QvGabageCollector.h"
#include "world/effects/QvEffectManager.h"
#include "world/effects/QvExternalLogicEventHandler.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvCCBiLoader.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

namespace {

// A tile count of the world view's grid as the logic's 8-bit size. A count
// that does not fit becomes 0, which the map system refuses.
int8_t tileCount(float tiles) {
    if (!(tiles > -129.0f && tiles < 128.0f)) {
        return 0;
    }
    return static_cast<int8_t>(static_cast<int>(tiles));
}

void sizeMapSystem(QvSharedInstanceManager& registry) {
    float width = 0.0f;
    float height = 0.0f;
    if (QvTiledMap* tiledMap = registry.worldRender->getTiledMap()) {
        width = tiledMap->getMapSize().width;
        height = tiledMap->getMapSize().height;
    }
    // A size the map system refuses leaves it empty; the world has no grid then.
    registry.mapSystem->init(registry.table, tileCount(width), tileCount(height));
    QvSharedInstanceManager::reportStep("size map system");
}

void wireLogic(QvSharedInstanceManager& registry) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->setTable(registry.table);
    logic->setMapSystem(registry.mapSystem);
    logic->setCharacterManager(registry.characterManager);
    logic->setLogicEventHandler(new QvExternalLogicEventHandler());  // the logic owns it
    logic->init();
    QvSharedInstanceManager::reportStep("wire logic");
}

void detachLogic(QvSharedInstanceManager& registry) {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    if (logic == nullptr) {
        return;
    }
    logic->uninit();
    logic->setTable(nullptr);
    logic->setLogicEventHandler(nullptr);
    // The map system and the character manager are deleted after this: the
    // logic must not keep pointers to them.
    if (logic->getMapSystem() == registry.mapSystem) {
        logic->setMapSystem(nullptr);
    }
    if (logic->getCharacterManager() == registry.characterManager) {
        logic->setCharacterManager(nullptr);
    }
    QvSharedInstanceManager::reportStep("detach logic");
}

}  // namespace

void qvRegisterWorld() {
    // The layout classes of world/, by the names their layouts give them.
    QvUILoader::installClass("QvWidgetBuyConfirm", &QvUILoader::loaderOf<QvWidgetBuyConfirmLoader>);

    using Step = QvSharedInstanceManager::Step;
    using R = QvSharedInstanceManager;
    R::install(
        Step::kWorldClasses,
        [](R&) {
            QvCCBiLoader::registerCustomClasses();
            R::reportStep("register world classes");
        },
        nullptr);
    R::install(
        Step::kEffectManager, [](R& r) { qvregistry::make(r.effectManager, "QvEffectManager"); },
        [](R& r) { qvregistry::destroy(r.effectManager, "QvEffectManager"); });
    R::install(
        Step::kWorldRender, [](R& r) { qvregistry::make(r.worldRender, "QvWorldRender"); },
        [](R& r) { qvregistry::destroyEngineObject(r.worldRender, "QvWorldRender"); });
    R::install(Step::kMapSize, &sizeMapSystem, nullptr);
    R::install(Step::kLogic, &wireLogic, &detachLogic);
    R::install(
        Step::kGabageCollector, [](R& r) { qvregistry::make(r.gabageCollector, "QvGabageCollector"); },
        [](R& r) { qvregistry::destroy(r.gabageCollector, "QvGabageCollector"); });
}

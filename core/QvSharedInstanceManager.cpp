/*
 * Builds the client's services in one fixed order, hands them out through a single instance and
 * frees them in another fixed order. The first sharedInstance() runs init(), which creates the
 * services, sizes the map system from the world's tile map and connects the combat logic to them.
 * The purge runs the destructor, which cuts the logic loose before it frees anything. The template
 * helpers pair each way of creation with its way to free and report every step to the observer, if
 * one is set.
 */
#include "core/QvSharedInstanceManager.h"

#include <cstdint>
#include <utility>

#include "core/content/QvNewContentsController.h"
#include "core/content/QvTableController.h"
#include "core/files/QvCCDataCache.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "engine/media/EngTexture.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/loading/QvPreloader.h"
#include "scenes/menu/QvCombatHistoryController.h"
#include "ui/lists/QvURLImageCache.h"
#include "ui/loading/QvUIConfig.h"
#include "ui/loading/QvUILoader.h"
#include "world/actions/QvActionManager.h"
#include "world/actions/QvGabageCollector.h"
#include "world/effects/QvEffectManager.h"
#include "world/effects/QvExternalLogicEventHandler.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvShaderManager.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvCCBiLoader.h"

namespace {

QvSharedInstanceManager* pkSharedInstanceManager = nullptr;

// Held in a function so that it is constructed on first use, whatever the order of static
// initialisation. It is kept apart from the instance, so an observer set before the build also
// hears the purge.
QvSharedInstanceManager::StepObserver& stepObserver() {
    static QvSharedInstanceManager::StepObserver observer;
    return observer;
}

void step(const std::string& what) {
    if (stepObserver()) {
        stepObserver()(what);
    }
}

// Stores a new service in its member before anything else is created.
template <class T>
void make(T*& member, const char* name) {
    member = new T();
    step(std::string("create ") + name);
}

// create(), then the registry's own reference.
template <class T>
void makeRetained(T*& member, const char* name) {
    member = T::create();
    // create() leaves its reference to the autorelease pool, so without this retain the service
    // would go when the pool is next cleared.
    member->retain();
    step(std::string("create ") + name);
}

// Gives up the registry's reference on an engine object.
template <class T>
void releaseService(T*& member, const char* name) {
    if (member != nullptr) {
        T* service = member;
        // The member is cleared first, so code run by the service's destructor finds null in the
        // registry, not an object half destroyed. A second call finds null and neither frees nor
        // reports again.
        member = nullptr;
        service->release();
        step(std::string("release ") + name);
    }
}

template <class T>
void deleteService(T*& member, const char* name) {
    if (member != nullptr) {
        T* service = member;
        member = nullptr;
        delete service;
        step(std::string("delete ") + name);
    }
}

// Engine objects made with new: the registry is their only owner, so its
// release deletes them; one that something else still holds is not freed
// under its holder.
template <class T>
void deleteEngineService(T*& member, const char* name) {
    if (member != nullptr) {
        T* service = member;
        member = nullptr;
        service->release();
        step(std::string("delete ") + name);
    }
}

// A tile count of the world view's grid as the logic's 8-bit size. A count
// that does not fit becomes 0, which the map system refuses.
int8_t tileCount(float tiles) {
    // Truncation drops the fraction, so 127.9 passes as 127 and -128.9 as -128, while 128 gives 0.
    // The test is negated so that NaN, which fails both comparisons, gives 0 as well.
    if (!(tiles > -129.0f && tiles < 128.0f)) {
        return 0;
    }
    return static_cast<int8_t>(static_cast<int>(tiles));
}

}  // namespace

QvSharedInstanceManager* QvSharedInstanceManager::sharedInstance() {
    if (pkSharedInstanceManager == nullptr) {
        // Stored before init() so that code run by init() finds this instance.
        pkSharedInstanceManager = new QvSharedInstanceManager();
        pkSharedInstanceManager->init();
    }
    return pkSharedInstanceManager;
}

bool QvSharedInstanceManager::isInstanciated() { return pkSharedInstanceManager != nullptr; }

QvSharedInstanceManager* QvSharedInstanceManager::peekInstance() { return pkSharedInstanceManager; }

void QvSharedInstanceManager::purgeSharedInstance() {
    if (pkSharedInstanceManager != nullptr) {
        QvSharedInstanceManager* instance = pkSharedInstanceManager;
        // The pointer is cleared only after the delete: a sharedInstance() call from a service
        // being freed gets the dying instance, with the members freed so far null, and does not
        // start building a new one.
        delete instance;
        pkSharedInstanceManager = nullptr;
    }
}

void QvSharedInstanceManager::setStepObserver(StepObserver observer) { stepObserver() = std::move(observer); }

void QvSharedInstanceManager::init() {
    QvCCBiLoader::registerCustomClasses();
    step("register world classes");
    QvUILoader::registerCustomClasses();
    eng::SpriteFrameCache::get()->addSpriteFramesWithFile(QvUILoader::kFrameSheet);
    step("register UI classes");

    make(effectManager, "QvEffectManager");
    make(soundSystem, "QvSoundSystem");
    make(dataCache, "QvCCDataCache");
    make(gameData, "QvGameData");
    make(table, "QvTable");
    make(actionManager, "QvActionManager");
    make(worldRender, "QvWorldRender");
    make(userDataController, "QvUserDataController");
    make(tableController, "QvTableController");
    make(commonPacketController, "QvCommonPacketController");
    make(mapSystem, "QvMapSystem");
    make(characterManager, "QvCharacterManager");
    make(shaderManager, "QvShaderManager");

    makeRetained(sceneManager, "QvSceneManager");
    makeRetained(urlImageCache, "QvURLImageCache");
    makeRetained(preloader, "QvPreloader");
    makeRetained(newContentsController, "QvNewContentsController");

    make(combatHistoryController, "QvCombatHistoryController");
    combatHistoryController->init();
    make(uiConfig, "QvUIConfig");

    // These two need the table, world render, map system and character manager made above. Sizing
    // comes first, so the logic's init() runs with a map system that already has its tile counts.
    _sizeMapSystem();
    _wireLogic();

    make(gabageCollector, "QvGabageCollector");
    // Not initialised here: the tutorial starts when the home scene asks.
    tutorialController = new QvTutorialController();
    // new gives one reference, which the pool will drop, and the retain adds the registry's own:
    // two now, one after the pool is cleared.
    tutorialController->autorelease();
    tutorialController->retain();
    step("create QvTutorialController");
}

void QvSharedInstanceManager::_sizeMapSystem() {
    float width = 0.0f;
    float height = 0.0f;
    if (QvTiledMap* tiledMap = worldRender->getTiledMap()) {
        width = tiledMap->getMapSize().width;
        height = tiledMap->getMapSize().height;
    }
    // A size the map system refuses leaves it empty; the world has no grid then.
    mapSystem->init(table, tileCount(width), tileCount(height));
    step("size map system");
}

// The pointers are set before the logic's init() runs. The logic is a separate singleton that
// borrows the table, map system and character manager, which is why the destructor has to take
// them back.
void QvSharedInstanceManager::_wireLogic() {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->setTable(table);
    logic->setMapSystem(mapSystem);
    logic->setCharacterManager(characterManager);
    logic->setLogicEventHandler(new QvExternalLogicEventHandler());  // the logic owns it
    logic->init();
    step("wire logic");
}

void QvSharedInstanceManager::_detachLogic() {
    // peekInstance() keeps a purge from creating a logic just to detach it. Without a logic no
    // step is reported.
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    if (logic == nullptr) {
        return;
    }
    // Comes before the pointers are taken away, so the logic shuts down with its table, map and
    // units still in place.
    logic->uninit();
    logic->setTable(nullptr);
    logic->setLogicEventHandler(nullptr);
    // The map system and the character manager are deleted below: the logic
    // must not keep pointers to them.
    if (logic->getMapSystem() == mapSystem) {
        // Cleared only while it is still the registry's own; a map system that other code has set
        // since stays in place.
        logic->setMapSystem(nullptr);
    }
    if (logic->getCharacterManager() == characterManager) {
        logic->setCharacterManager(nullptr);
    }
    step("detach logic");
}

// The order is not creation reversed: the player state and the table go early, the map system and
// the data cache later. The purge test lists it step by step, so a change here needs the same
// change there.
QvSharedInstanceManager::~QvSharedInstanceManager() {
    _detachLogic();

    releaseService(preloader, "QvPreloader");
    releaseService(urlImageCache, "QvURLImageCache");
    releaseService(tutorialController, "QvTutorialController");
    releaseService(sceneManager, "QvSceneManager");
    releaseService(newContentsController, "QvNewContentsController");

    deleteService(characterManager, "QvCharacterManager");
    deleteService(gameData, "QvGameData");
    deleteService(table, "QvTable");
    deleteService(actionManager, "QvActionManager");
    deleteEngineService(worldRender, "QvWorldRender");
    deleteEngineService(tableController, "QvTableController");
    deleteEngineService(userDataController, "QvUserDataController");
    deleteEngineService(commonPacketController, "QvCommonPacketController");
    deleteService(mapSystem, "QvMapSystem");
    deleteService(dataCache, "QvCCDataCache");
    deleteEngineService(soundSystem, "QvSoundSystem");
    deleteService(effectManager, "QvEffectManager");
    deleteEngineService(shaderManager, "QvShaderManager");
    deleteEngineService(combatHistoryController, "QvCombatHistoryController");
    deleteService(gabageCollector, "QvGabageCollector");
    deleteService(uiConfig, "QvUIConfig");
}

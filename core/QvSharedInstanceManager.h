#pragma once

// The ownership root of the client: one instance per process, created on
// first use. Its initialisation creates every process-wide service in a fixed
// order and wires the combat logic to the client; the purge detaches the
// logic and then releases or deletes every service in a second fixed order.
// Every part of the client reaches a service as a member of the instance.
// Main thread only.
//
// The registry knows the order, not the services: each folder installs the
// steps it owns (install()) from its registration function, and the app's
// start-up calls them all before the first use. A step not installed is
// passed over. After a purge the accessor refuses to build a new registry
// until reopen() says a new start of the client may.

#include <functional>
#include <string>

class QvActionManager;
class QvCCDataCache;
class QvCharacterManager;
class QvCombatHistoryController;
class QvCommonPacketController;
class QvEffectManager;
class QvGabageCollector;
class QvGameData;
class QvMapSystem;
class QvNewContentsController;
class QvPreloader;
class QvSceneManager;
class QvShaderManager;
class QvSoundSystem;
class QvTable;
class QvTableController;
class QvTutorialController;
class QvUIConfig;
class QvURLImageCache;
class QvUserDataController;
class QvWorldRender;

class QvSharedInstanceManager {
public:
    // The instance; the first call builds it. It is stored before its init()
    // runs, so code run by init() gets the half-built instance (services
    // created so far are set, the others still null).
    static QvSharedInstanceManager* sharedInstance();
    static bool isInstanciated();
    // The instance if one exists, else null; never builds one.
    static QvSharedInstanceManager* peekInstance();
    // Deletes the instance and its services; nothing happens without one.
    // Afterwards sharedInstance() refuses (an assertion, a logged refusal and
    // null where assertions are off) until reopen().
    static void purgeSharedInstance();
    // Lets the next sharedInstance() build a new registry after a purge.
    static void reopen();
    // Purges, then reopens: a new start of the client (tests).
    static void reset();

    // The creation sequence, in its order. The purge frees in an order of its
    // own, the logic detached first.
    enum class Step {
        kWorldClasses,
        kUIClasses,
        kEffectManager,
        kSoundSystem,
        kDataCache,
        kGameData,
        kTable,
        kActionManager,
        kWorldRender,
        kUserDataController,
        kTableController,
        kCommonPacketController,
        kMapSystem,
        kCharacterManager,
        kShaderManager,
        kSceneManager,
        kURLImageCache,
        kPreloader,
        kNewContentsController,
        kCombatHistoryController,
        kUIConfig,
        kMapSize,
        kLogic,
        kGabageCollector,
        kTutorialController,
        kCount
    };
    using Hook = void (*)(QvSharedInstanceManager& registry);
    // What a step does at the creation and at the purge (either may be null).
    // Installing a step again replaces it.
    static void install(Step step, Hook create, Hook purge);
    // Tells the step observer of a step done.
    static void reportStep(const std::string& step);

    // Told of every step of the creation and the purge right after it is
    // done ("create QvTable", "wire logic", "delete QvTable", ...), for
    // start-up diagnostics. Empty to stop.
    using StepObserver = std::function<void(const std::string& step)>;
    static void setStepObserver(StepObserver observer);

    ~QvSharedInstanceManager();

    QvGameData* gameData = nullptr;
    QvTable* table = nullptr;
    QvActionManager* actionManager = nullptr;
    QvWorldRender* worldRender = nullptr;
    QvTableController* tableController = nullptr;
    QvUserDataController* userDataController = nullptr;
    QvCommonPacketController* commonPacketController = nullptr;
    QvMapSystem* mapSystem = nullptr;
    QvCharacterManager* characterManager = nullptr;
    QvGabageCollector* gabageCollector = nullptr;
    QvCCDataCache* dataCache = nullptr;
    QvSoundSystem* soundSystem = nullptr;
    QvEffectManager* effectManager = nullptr;
    QvShaderManager* shaderManager = nullptr;
    QvTutorialController* tutorialController = nullptr;
    QvSceneManager* sceneManager = nullptr;
    QvURLImageCache* urlImageCache = nullptr;
    QvCombatHistoryController* combatHistoryController = nullptr;
    QvPreloader* preloader = nullptr;
    QvNewContentsController* newContentsController = nullptr;
    QvUIConfig* uiConfig = nullptr;

private:
    QvSharedInstanceManager() = default;
    QvSharedInstanceManager(const QvSharedInstanceManager&) = delete;
    QvSharedInstanceManager& operator=(const QvSharedInstanceManager&) = delete;

    void init();
};

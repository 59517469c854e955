#include "core/QvSharedInstanceManager.h"

#include <cassert>
#include <cstdio>
#include <utility>

namespace {

using Step = QvSharedInstanceManager::Step;

QvSharedInstanceManager* pkSharedInstanceManager = nullptr;
// Set by a purge: the accessor builds no registry until reopened.
bool purged = false;

struct stStepHooks {
    QvSharedInstanceManager::Hook create = nullptr;
    QvSharedInstanceManager::Hook purge = nullptr;
};

stStepHooks* hooks() {
    static stStepHooks installed[static_cast<int>(Step::kCount)];
    return installed;
}

QvSharedInstanceManager::StepObserver& stepObserver() {
    static QvSharedInstanceManager::StepObserver observer;
    return observer;
}

// The purge's order: the logic first, then the engine objects shared by
// reference, then the rest.
constexpr Step kPurgeOrder[] = {
    Step::kLogic,
    Step::kPreloader,
    Step::kURLImageCache,
    Step::kTutorialController,
    Step::kSceneManager,
    Step::kNewContentsController,
    Step::kCharacterManager,
    Step::kGameData,
    Step::kTable,
    Step::kActionManager,
    Step::kWorldRender,
    Step::kTableController,
    Step::kUserDataController,
    Step::kCommonPacketController,
    Step::kMapSystem,
    Step::kDataCache,
    Step::kSoundSystem,
    Step::kEffectManager,
    Step::kShaderManager,
    Step::kCombatHistoryController,
    Step::kGabageCollector,
    Step::kUIConfig,
};

}  // namespace

QvSharedInstanceManager* QvSharedInstanceManager::sharedInstance() {
    if (pkSharedInstanceManager == nullptr) {
        if (purged) {
            std::fprintf(stderr, "QvSharedInstanceManager: refused, the registry was purged\n");
            assert(!"QvSharedInstanceManager::sharedInstance() after the purge");
            return nullptr;
        }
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
        delete instance;
        pkSharedInstanceManager = nullptr;
        purged = true;
    }
}

void QvSharedInstanceManager::reopen() { purged = false; }

void QvSharedInstanceManager::reset() {
    purgeSharedInstance();
    reopen();
}

void QvSharedInstanceManager::install(Step step, Hook create, Hook purge) {
    const int index = static_cast<int>(step);
    assert(index >= 0 && index < static_cast<int>(Step::kCount));
    hooks()[index] = {create, purge};
}

void QvSharedInstanceManager::reportStep(const std::string& step) {
    if (stepObserver()) {
        stepObserver()(step);
    }
}

void QvSharedInstanceManager::setStepObserver(StepObserver observer) { stepObserver() = std::move(observer); }

void QvSharedInstanceManager::init() {
    for (int i = 0; i < static_cast<int>(Step::kCount); ++i) {
        if (hooks()[i].create != nullptr) {
            hooks()[i].create(*this);
        }
    }
}

QvSharedInstanceManager::~QvSharedInstanceManager() {
    for (Step step : kPurgeOrder) {
        if (Hook purge = hooks()[static_cast<int>(step)].purge) {
            purge(*this);
        }
    }
}

/*
 * Turns touches, the back key and scene or engine notifications into dialogs, server requests and
 * scene changes. Opening the home scene arms two timers, idle and refresh; a touch restarts only
 * the idle one. When the idle timer runs out, _inAFK is set and a dialog opens, and its answer
 * clears the flag, refreshes the session and arms the countdown again. While the flag is set,
 * timed and foreground refreshes are left out. init has to run first, since arming does nothing
 * until it has created the timers' target.
 */
#include "scenes/flow/QvSceneManager.h"

#include <limits>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "engine/nodes/EngLayer.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/combat/QvCombatScene.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvMainScene.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"

namespace {

// Both timers hang on the same target, so these keys are what tells them apart when one is
// scheduled, looked up or removed.
const char* const kAFKTimer = "afk";
const char* const kRefreshTimer = "refresh";

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }
eng::Scheduler* scheduler() { return eng::Director::get()->getScheduler(); }

// Without a tutorial controller the answer is false, so the idle dialog and the combat exit work
// as in normal play.
bool inTutorial() {
    const QvTutorialController* tutorial = services()->tutorialController;
    return tutorial != nullptr && tutorial->inTutorial();
}

// Empty when there is no game data; _doRefreshSession then sends nothing, while the logout sends
// the value as it is.
std::string session() {
    const QvGameData* data = services()->gameData;
    return data != nullptr ? data->session : std::string();
}

// The AFK time as the timer and the dialog take it: whole seconds, 16 bits.
int afkSeconds(float afkTime) { return static_cast<int16_t>(static_cast<int>(afkTime)); }

// Fills in what both requests share. The caller still has to add the session and the callback
// before handing the request to QvRemoteAPI::call.
QvRemoteAPIParam* newRequest(const char* endpoint, QvSceneManager* target) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->setCallbackTarget(target);
    return param;
}

}  // namespace

QvSceneManager::~QvSceneManager() {
    // The timer callbacks capture this, so they have to go before the manager does. The pointer is
    // null when init never ran.
    if (_timers) {
        scheduler()->unscheduleAllForTarget(_timers.get());
    }
    // The dispatchers were given the address of the member _input, so its entries must be removed
    // while it still exists.
    if (_registered) {
        eng::Director::get()->getKeypadDispatcher()->removeDelegate(&_input);
        eng::Director::get()->getTouchDispatcher()->removeDelegate(&_input);
        eng::NotificationCenter::get()->removeAllObservers(this);
    }
}

bool QvSceneManager::init() {
    _timers.reset(new eng::Object());
    _timers->release();  // the RefPtr holds the only reference
    eng::Director::get()->getKeypadDispatcher()->addDelegate(&_input);
    // The smallest int as priority puts the manager first, so a touch that a later handler claims
    // still restarts the idle countdown.
    eng::Director::get()->getTouchDispatcher()->addTargetedDelegate(&_input, std::numeric_limits<int>::min(), false);
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvSceneManager::_onMainSceneOpen),
                        QvSceneNotifications::kOnMainSceneOpne);
    center->addObserver(this, eng_callfuncO_selector(QvSceneManager::_onBackToForeground), eng::kEventComeToForeground);
    center->addObserver(this, eng_callfuncO_selector(QvSceneManager::_onForeToBackground), eng::kEventComeToBackground);
    center->addObserver(this, eng_callfuncO_selector(QvSceneManager::quitGameWithLogout),
                        QvSceneNotifications::kOnExitGame);
    center->addObserver(this, eng_callfuncO_selector(QvSceneManager::quitGameKillProcess),
                        QvSceneNotifications::kOnExitGameWithSendingLogoutAPI);
    _registered = true;
    return true;
}

// Runs once the logout request has ended, hence false; quitGameWithLogout sends no request itself
// and passes true.
void QvSceneManager::quitGame(eng::Object*) { QvPlatformUtil::onGameExit(false); }

void QvSceneManager::quitGameWithLogout(eng::Object*) { QvPlatformUtil::onGameExit(true); }

void QvSceneManager::quitGameKillProcess(eng::Object*) { eng::Director::get()->end(); }

bool QvSceneManager::ccTouchBegan(eng::Touch*, eng::Event*) {
    // A touch while the idle dialog is open restarts the countdown but leaves _inAFK set; only
    // answering the dialog clears it.
    _armAFKTimer();
    return false;
}

// ---- back key

void QvSceneManager::keyBackClicked() {
    // Dialogs come before the screen, so back on a home scene with a dialog open goes to the
    // dialog and does not ask about quitting.
    if (passBackKeyToDialog()) {
        return;
    }
    eng::Scene* running = eng::Director::get()->getRunningScene();
    // The screen's layer is found by tag 0; a scene without such a child ignores the key.
    eng::Node* layer = running != nullptr ? running->getChildByTag(0) : nullptr;
    if (layer == nullptr) {
        return;
    }
    if (dynamic_cast<QvMainScene*>(layer) != nullptr) {
        QvUIManager::ShowTextDialogYesNoConfirm(
            QvTableUtil::getString("Dialog_Text_Quit_Game"), QvTableUtil::getString("Dialog_Title_Quit_Game"), this,
            eng_callfuncN_selector(QvSceneManager::_onConfirmQuitGame), nullptr, nullptr);
    } else if (dynamic_cast<QvCombatScene*>(layer) != nullptr) {
        // In the tutorial the key is dropped here, so a scripted battle cannot be left with it.
        if (!inTutorial()) {
            eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClick_ExitCombat);
        }
    } else if (auto* generic = dynamic_cast<QvScene*>(layer)) {
        const ESceneType kind = generic->getSceneType();
        // Only these two kinds go back through the loading scene. Their loading kinds, such as
        // eSceneType_ReplayLoading, match neither and ignore the key.
        if (kind == eSceneType_Replay || kind == eSceneType_Visit) {
            if (eng::Scene* loading = QvLoadingScene::createScene(false)) {
                eng::Director::get()->replaceScene(loading);
            }
        }
    }
}

bool QvSceneManager::passBackKeyToDialog() {
    eng::Scene* scene = eng::Director::get()->getRunningScene();
    eng::Node* root = scene != nullptr ? scene->getChildByTag(QvUIManager::kUIRootTag) : nullptr;
    if (root == nullptr) {
        return false;
    }
    const std::vector<eng::Node*>& children = root->getChildren();
    // Searches from the last child back, so of two open dialogs the one added later gets the key.
    // Children that are not dialogs are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* dialog = dynamic_cast<QvDialog*>(*it)) {
            eng::RefPtr<QvDialog> keep(dialog);  // the key may close it
            dialog->onKeyBackClicked();
            return true;
        }
    }
    return false;
}

void QvSceneManager::_onConfirmQuitGame(eng::Object*) {
    QvRemoteAPIParam* param = newRequest(kLogoutEndpoint, this);
    param->addString("session", session());
    // With no retry and no reload on error, a failed logout also ends in the callback, so a player
    // who said yes can leave while the server is down.
    param->setRetryCount(0);
    param->setReloadOnError(false);
    param->setCallback(qv_remoteapi_selector(QvSceneManager::_onQuitGameReceived));
    QvRemoteAPI::call(param);
}

void QvSceneManager::_onQuitGameReceived(int, rapidjson::Document&) { quitGame(nullptr); }

// ---- idle time-out

void QvSceneManager::_armAFKTimer() {
    if (!_timers) {
        return;
    }
    // Scheduling a key that is already running would keep its phase, so the old entry is removed
    // to start the countdown from zero.
    scheduler()->unschedule(kAFKTimer, _timers.get());
    // A repeat count of 0 makes it fire once, so whoever handles the time-out must arm it again.
    // The time is read here: a new setAFKTime value counts from the next arming.
    scheduler()->schedule(
        kAFKTimer, _timers.get(), [this](float dt) { _onAFK(dt); }, static_cast<float>(afkSeconds(_afkTime)), 0, 0.0f,
        false);
}

bool QvSceneManager::isAFKTimerArmed() const { return _timers && scheduler()->isScheduled(kAFKTimer, _timers.get()); }

void QvSceneManager::_onAFK(float) {
    if (inTutorial()) {
        // The timer is spent once it has fired; without this the idle time-out would be dead after
        // the tutorial until the next touch or home opening.
        _armAFKTimer();
        return;
    }
    QvPlatformUtil::wakeLockOff();
    _inAFK = true;
    std::string text = QvTableUtil::getString("Error_AFK_Text");
    // Whole minutes by integer division: 300 s gives 5, 90 s gives 1. Only the first {mm} is
    // replaced.
    QvStringUtil::findAndReplace(text, "{mm}", std::to_string(afkSeconds(_afkTime) / 60), true);
    // Closing the dialog counts as confirming it: otherwise the player would
    // stay idle for good, without refreshes or wake lock.
    QvUIManager::ShowTextDialogConfirm(text, QvTableUtil::getString("Error_AFK_Title"), this,
                                       eng_callfuncN_selector(QvSceneManager::_onAFKConfirmed), this,
                                       eng_callfuncN_selector(QvSceneManager::_onAFKConfirmed));
}

void QvSceneManager::_onAFKConfirmed(eng::Object*) {
    QvPlatformUtil::wakeLockOn();
    _inAFK = false;
    // Refreshes were skipped while idle, so one is sent now and not at the next tick, up to 120 s
    // later.
    _doRefreshSession();
    _armAFKTimer();
}

// ---- session refresh

void QvSceneManager::_onMainSceneOpen(eng::Object*) {
    _armAFKTimer();
    _armRefreshTimer();
}

void QvSceneManager::_armRefreshTimer() {
    if (_timers) {
        // Already scheduled: only the interval is set again, the phase stays.
        scheduler()->schedule(
            kRefreshTimer, _timers.get(), [this](float dt) { _onRefreshSession(dt); }, kRefreshInterval,
            eng::Scheduler::kRepeatForever, 0.0f, false);
    }
}

bool QvSceneManager::isRefreshTimerArmed() const {
    return _timers && scheduler()->isScheduled(kRefreshTimer, _timers.get());
}

void QvSceneManager::_onRefreshSession(float) {
    // The timer keeps ticking while idle and just sends nothing, so its phase is kept for
    // afterwards.
    if (!_inAFK) {
        _doRefreshSession();
    }
}

void QvSceneManager::_doRefreshSession() {
    const std::string id = session();
    // Nothing is sent without a session, so no answer comes either. _inAFK is not looked at here;
    // that is left to the callers.
    if (id.empty()) {
        return;
    }
    QvRemoteAPIParam* param = newRequest(kRefreshEndpoint, this);
    // This endpoint takes the session as "session_id", the logout as "session".
    param->addString("session_id", id);
    param->setCallback(qv_remoteapi_selector(QvSceneManager::_onRefreshSessionReceived));
    QvRemoteAPI::call(param);
}

void QvSceneManager::_onRefreshSessionReceived(int status, rapidjson::Document& answer) {
    // Comes before the early returns, so the timer is armed after a failed refresh too.
    _armRefreshTimer();
    if (status != 0) {
        if (QvUserDataController* userData = services()->userDataController) {
            userData->reloadGame(true);
        }
        return;
    }
    int32_t error = 0;
    // Only a negative error, such as -1, goes on from here; an answer without the field counts as
    // success.
    if (!QvJSONReadUtil::readInt(answer, "error", error) || error >= 0) {
        return;
    }
    if (QvCommonPacketController* errors = services()->commonPacketController) {
        errors->HandleError(error);
    }
    if (eng::Scene* loading = QvLoadingScene::createScene(false)) {
        eng::Director::get()->replaceScene(loading);
    }
}

// ---- background and foreground

void QvSceneManager::_onForeToBackground(eng::Object*) {
    QvPlatformUtil::wakeLockOff();
    const QvGameData* data = services()->gameData;
    _backgroundTime = data != nullptr ? data->getCurrentTimeSec() : 0;
}

void QvSceneManager::_onBackToForeground(eng::Object*) {
    // While idle, the refresh waits for the dialog's answer, which sends one.
    if (!_inAFK) {
        _doRefreshSession();
    }
    QvPlatformUtil::wakeLockOn();
    const QvGameData* data = services()->gameData;
    const uint32_t now = data != nullptr ? data->getCurrentTimeSec() : 0;
    // Both times are unsigned, so a clock set back 30 s would wrap to 4294967266; it counts as 0
    // instead.
    const uint32_t elapsed = now > _backgroundTime ? now - _backgroundTime : 0;
    if (QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem()) {
        combat->addElapsedBackgroundTime(static_cast<int>(elapsed));
    }
}

/*
 * Takes the game from the loading screen to the main scene through a chain of requests, each
 * started by the answer to the one before: server status, tables, login unless a session is held,
 * user data, world data. Preloading and a minimum display time run beside the chain. The ends of
 * these strands set flags, and _tryNextScene() changes the scene once all four are set. Callbacks
 * ask _isLeaving() before acting, so late answers do nothing. Failures stop the chain with a
 * dialog that either quits the game or starts over with a new loading scene.
 */
#include "scenes/loading/QvLoadingScene.h"

#include "core/QvSharedInstanceManager.h"
#include "core/content/QvTableController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/text/QvFixedStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngLabel.h"
#include "logic/tables/QvTableRows.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "platform/login/QvLoginController_cn_brx.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvMainScene.h"
#include "scenes/loading/QvHUDLoading.h"
#include "scenes/loading/QvPreloader.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"

#include <rapidjson/document.h>

#include <climits>

namespace {

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

// Whether the UI root of the running scene holds a dialog frame.
bool dialogIsOpen() {
    // Only direct children of the root are looked at; no root counts as no dialog.
    eng::Node* root = QvUIManager::getUINode();
    if (root == nullptr) {
        return false;
    }
    for (eng::Node* child : root->getChildren()) {
        if (dynamic_cast<QvDialog*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

eng::Scene* QvLoadingScene::createScene(bool startUp) {
    eng::Scene* scene = eng::Scene::create();
    QvLoadingScene* layer = QvLoadingScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    // The retry passes false, so there this call does not enable quitting by the back key.
    if (startUp) {
        layer->setBackButtonEnable(true);
    }
    scene->addChild(layer);
    QvUIManager::attachUINode(scene);
    return scene;
}

QvLoadingScene::~QvLoadingScene() {
    if (_loginController != nullptr) {
        _loginController->release();
    }
    if (_loadingHUD != nullptr) {
        _loadingHUD->release();
    }
}

bool QvLoadingScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    _loginController = QvLoginController_cn_brx::create();
    if (_loginController != nullptr) {
        // Kept until the destructor, because the login answer arrives after init() has ended.
        _loginController->retain();
    }
    const std::string language = QvPlatformUtil::getLocalLanguage();
    services()->gameData->setLanguage(language);
    eng::LabelBMFont::setChineseFontScale(kChineseFontScale);
    eng::LabelBMFont::setLanguageCode(language);
    return true;
}

void QvLoadingScene::onEnter() {
    eng::Layer::onEnter();
    eng::Node* root = QvUIManager::getUINode();
    if (eng::Node* messages = QvUILoader::loadSystemMessage(QvSystemMessage::kLayoutFile);
        messages != nullptr && root != nullptr) {
        // The highest z-order puts the messages in front of the root's other children.
        root->addChild(messages, INT_MAX);
    }
    _loadingHUD = QvUIManager::ShowLoadingUI("Returning_Text");
    if (_loadingHUD != nullptr) {
        _loadingHUD->retain();
        _loadingHUD->setLoadingText("");
        _loadingHUD->setStateText("");
        // Draws only if the tables are already there, as on a return to this screen; otherwise
        // onTableLoadCallback() asks again.
        _loadingHUD->setTipText();
    }
    _timerDone = false;
    // Even when everything else is ready at once, the screen stays until this timer sets the flag.
    scheduleOnce(eng_schedule_selector(QvLoadingScene::onTimerEnd), kMinimumTime);
    // Comes after the screen is built, since it writes the state line.
    _checkServerStatus();
    services()->gameData->clearTargetHistory();
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnRequestLoadCombatHistoryCache);
    setKeypadEnabled(true);
}

void QvLoadingScene::onExit() {
    // The registry may be gone already when the program ends.
    if (QvSharedInstanceManager::isInstanciated() && services()->tableController != nullptr) {
        // A table answer that arrives later must not reach a scene that has left.
        services()->tableController->clearCallback();
    }
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void QvLoadingScene::keyBackClicked() {
    // A dialog takes the key (the scene manager hands it over); a dialog it
    // closed may have sent the game elsewhere already.
    eng::Director* director = eng::Director::get();
    if (!_backButtonEnable || director->getNextScene() != nullptr) {
        return;
    }
    eng::Scene* running = director->getRunningScene();
    eng::Node* root = running != nullptr ? running->getChildByTag(QvUIManager::kUIRootTag) : nullptr;
    if (root != nullptr) {
        for (eng::Node* child : root->getChildren()) {
            if (dynamic_cast<QvDialog*>(child) != nullptr) {
                return;
            }
        }
    }
    director->end();
}

void QvLoadingScene::_setStateText(const char* fixedStringKey) {
    if (_loadingHUD != nullptr) {
        // A null key empties the line, which the callbacks use when a step has ended.
        _loadingHUD->setStateText(fixedStringKey != nullptr ? QvFixedStringUtil::getString(fixedStringKey) : "");
    }
}

void QvLoadingScene::_checkServerStatus() {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getStatusServerURL());
    param->setAPIName(kStatusEndpoint);
    param->setReloadOnError(false);
    param->setCallback(qv_remoteapi_selector(QvLoadingScene::onServerStatusReceived));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
    _setStateText("Scene_Loading_CheckServer");
}

void QvLoadingScene::_showStopDialog(const char* textKey, const char* titleKey, eng::Object* target,
                                     eng::SEL_CallFuncN handler) {
    QvDialog* dialog =
        QvUIManager::ShowTextDialogConfirm(QvFixedStringUtil::getString(textKey),
                                           QvFixedStringUtil::getString(titleKey), target, handler, nullptr, nullptr);
    if (dialog != nullptr) {
        // Closing it would leave the loading screen stalled: the back key presses the button.
        dialog->setCloseButtonEnable(false);
        dialog->setKeyBackBehaviorType(QvDialog::eKeyBackBehavior_OK);
    }
}

void QvLoadingScene::_showEndOfGameDialog(const char* textKey, const char* titleKey) {
    _showStopDialog(textKey, titleKey, services()->sceneManager, eng_callfuncN_selector(QvSceneManager::quitGame));
}

bool QvLoadingScene::_isLeaving() const {
    eng::Director* director = eng::Director::get();
    // A pending replacement counts before the running scene. After _tryNextScene() has asked for
    // the main scene, the parent of this layer differs from the next scene, so the result is true
    // although this scene still runs, and a second replacement is not requested.
    const eng::Scene* shown =
        director->getNextScene() != nullptr ? director->getNextScene() : director->getRunningScene();
    return getParent() != shown;
}

void QvLoadingScene::onServerStatusReceived(int status, rapidjson::Document& answer) {
    if (_isLeaving()) {
        return;
    }
    _setStateText(nullptr);
    if (status < 0) {
        _showEndOfGameDialog("Error_Login_Text", "Error_Login_Title");
        return;
    }
    // FindMember() may only be called on an object, hence this test. A nonzero integer stops the
    // game here: 1 does, while 0, a missing member or a non-integer value lets the loading go on.
    if (answer.IsObject()) {
        const auto maintenance = answer.FindMember("maintenance");
        if (maintenance != answer.MemberEnd() && maintenance->value.IsInt64() && maintenance->value.GetInt64() != 0) {
            _showEndOfGameDialog("Error_Maintenance_Text", "Error_Maintenance_Title");
            return;
        }
    }
    // False is treated as a step that will give no answer, so the failure has to be handled here
    // instead of in the callback. The user data and world data requests follow the same rule.
    if (!services()->tableController->loadTable(this, eng_callfuncO_selector(QvLoadingScene::onTableLoadCallback))) {
        _onStepFailed();
        return;
    }
    _setStateText("Scene_Loading_GetTable");
}

void QvLoadingScene::onTableLoadCallback(eng::Object* payload) {
    if (_isLeaving()) {
        return;
    }
    _setStateText(nullptr);
    auto* result = dynamic_cast<MSG_onTableLoaded*>(payload);
    // A payload of another type casts to null and counts as a failure, like a null one.
    if (result == nullptr || result->geterror() != 0) {
        _onStepFailed();
        return;
    }
    // The preloader belongs to the shared services, so its work may already be done when this
    // scene starts. Setting the flag needs no _tryNextScene() here, as the world data is still to
    // come.
    _preloadDone = services()->preloader->isLoaded();
    if (_loadingHUD != nullptr) {
        _loadingHUD->setLoadingText(QvTableUtil::getString("Returning_Text"));
        _loadingHUD->setTipText();
    }
    _tablesLoaded = true;
    if (!services()->gameData->session.empty()) {
        _requestUserData();
        if (!_preloadDone) {
            // A session held from the first scene on: nothing preloaded yet.
            _startPreloader();
        }
    } else {
        _setStateText("Scene_Loading_Login");
        if (_loginController == nullptr ||
            !_loginController->login(this, eng_callfuncO_selector(QvLoadingScene::onLoginResultCallback))) {
            // Nothing was sent: the store channel gave no login (no token).
            _storeLoginMissing = true;
            _onStepFailed();
        }
    }
    if (const stGlobalTable* global = QvTableUtil::getGlobal()) {
        services()->sceneManager->setAFKTime(global->time_afk);
    }
}

void QvLoadingScene::_requestUserData() {
    _setStateText("Scene_Loading_GetUserData");
    if (!services()->userDataController->requestUserData(
            this, qv_callfuncI_selector(QvLoadingScene::onUserDataReceivedCallback))) {
        _onStepFailed();
    }
}

void QvLoadingScene::onLoginResultCallback(eng::Object* payload) {
    if (_isLeaving()) {
        return;
    }
    _setStateText(nullptr);
    auto* result = dynamic_cast<MSG_onLoginResult*>(payload);
    if (result == nullptr || !result->getsuccess()) {
        _onStepFailed();
        return;
    }
    // Set before the request, because onUserDataReceivedCallback() reads it to decide on
    // restarting the tutorial.
    _newLogin = true;
    _requestUserData();
    if (_loadingHUD != nullptr) {
        _loadingHUD->showLoadingBar();
    }
    _startPreloader();
}

void QvLoadingScene::_startPreloader() {
    // load() takes no callback, so update() polls the preloader's counts on each frame.
    services()->preloader->load();
    scheduleUpdate();
}

void QvLoadingScene::onUserDataReceivedCallback(int status) {
    if (_isLeaving()) {
        return;
    }
    _setStateText(nullptr);
    if (status < 0) {
        _onStepFailed();
        return;
    }
    // Must be set before the world data is requested: that answer can run inside the call and
    // reach _tryNextScene(), which would find this flag unset and, with the rest ready, might not
    // be called again.
    _userData = true;
    _setStateText("Scene_Loading_GetWorldData");
    if (_newLogin && services()->tutorialController != nullptr) {
        services()->tutorialController->restart();
    }
    // A kept base answers before this returns.
    if (!services()->userDataController->requestWorldData(
            this, qv_callfuncI_selector(QvLoadingScene::onWorldDataReceivedCallback))) {
        _onStepFailed();
    }
}

void QvLoadingScene::onWorldDataReceivedCallback(int status) {
    if (_isLeaving()) {
        return;
    }
    _setStateText(nullptr);
    if (status < 0) {
        _onStepFailed();
        return;
    }
    _worldData = true;
    _tryNextScene();
}

void QvLoadingScene::update(float) {
    if (_loadingHUD == nullptr || _isLeaving()) {
        return;
    }
    const int current = services()->preloader->getCurrentCount();
    const int total = services()->preloader->getTotalCount();
    // With a total of 0 the division is skipped, and 0 == 0 below counts as finished. The casts
    // keep the fraction: 30 of 120 gives 0.25 and so 25 percent, where integer division would give
    // 0.
    if (total > 0) {
        _loadingHUD->setLoadingPercent(static_cast<float>(current) / static_cast<float>(total) * 100.0f);
    }
    if (current == total) {
        _preloadDone = true;
        _tryNextScene();
    }
}

void QvLoadingScene::onTimerEnd(float) {
    if (_isLeaving()) {
        return;
    }
    _timerDone = true;
    _tryNextScene();
}

void QvLoadingScene::_tryNextScene() {
    // The flags may be set in any order; whichever comes last makes this pass.
    if (_timerDone && _worldData && _userData && _preloadDone) {
        eng::Director::get()->replaceScene(QvMainScene::createScene());
    }
}

void QvLoadingScene::_onStepFailed() {
    if (dialogIsOpen()) {
        // Another part's dialog explains the failure first.
        schedule(eng_schedule_selector(QvLoadingScene::_onWaitForDialogs));
        return;
    }
    // The flag is set only when the login could not be sent, so other failures show the general
    // login text.
    if (_storeLoginMissing) {
        _showStopDialog("Error_Store_Login_Text", "Error_Store_Login_Title", this,
                        eng_callfuncN_selector(QvLoadingScene::_onRetry));
        return;
    }
    _showStopDialog("Error_Login_Text", "Error_Login_Title", this, eng_callfuncN_selector(QvLoadingScene::_onRetry));
}

void QvLoadingScene::_onWaitForDialogs(float) {
    if (_isLeaving()) {
        return;
    }
    if (!dialogIsOpen()) {
        // Stopped before reporting, so that the failure is shown once.
        unschedule(eng_schedule_selector(QvLoadingScene::_onWaitForDialogs));
        _onStepFailed();
    }
}

// The new scene has its own flags and begins with the server status again, so no flag of this
// attempt carries over.
void QvLoadingScene::_onRetry(eng::Object*) { eng::Director::get()->replaceScene(QvLoadingScene::createScene(false)); }

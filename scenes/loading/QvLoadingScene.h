#pragma once

// The loading scene: at launch (start-up mode) and on every way back to the
// base (return mode). It asks the status server whether the game is in
// maintenance, has the game tables loaded, logs in unless a session is held,
// requests the user data and then the world data, and replaces itself by the
// home scene once all of that is in and at least 2 s have passed.
//
// A session held from the start (no login in this process) preloads as a
// login does, so that the first scene can finish without one.
//
// A failed step (tables, login, user or world data) shows the
// connection-failure dialog, whose button starts a new return-mode loading
// scene; while another dialog tells of the failure (a refusal, a lost
// connection) it waits until that one has closed. The status dialogs end the game; their close button is
// hidden and the back key acts as their button.
//
// Once another scene is to replace it (a reload, a retry), the scene drops
// the answers and timers still coming to it, even in the frame of the switch:
// its successor starts over, and nothing of the old one reaches its screen.
// Main thread only.

#include "engine/nodes/EngLayer.h"

#include <rapidjson/fwd.h>

class QvHUDLoading;
class QvILoginController;

class QvLoadingScene : public eng::Layer {
public:
    static constexpr float kMinimumTime = 2.0f;
    static constexpr const char* kStatusEndpoint = "get_server_stat.php";
    static constexpr float kChineseFontScale = 1.28f;

    // startUp: true only from the launch; false on every way back to the base.
    static eng::Scene* createScene(bool startUp);

    ENG_CREATE_FUNC(QvLoadingScene)
    ~QvLoadingScene() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;
    // In start-up mode the back key ends the program.
    void keyBackClicked() override;
    virtual bool getBackButtonEnable() const { return _backButtonEnable; }
    virtual void setBackButtonEnable(bool enable) { _backButtonEnable = enable; }
    bool isStartUpMode() const { return _backButtonEnable; }

    void onServerStatusReceived(int status, rapidjson::Document& answer);
    void onTableLoadCallback(eng::Object* payload);
    void onLoginResultCallback(eng::Object* payload);
    void onUserDataReceivedCallback(int status);
    void onWorldDataReceivedCallback(int status);
    void onTimerEnd(float dt);
    // Only after a login in this scene: follows the preloader.
    void update(float dt) override;

    QvHUDLoading* getLoadingHUD() const { return _loadingHUD; }

private:
    void _checkServerStatus();
    // The director is to show another scene than this one's.
    bool _isLeaving() const;
    void _setStateText(const char* fixedStringKey);
    void _requestUserData();
    void _startPreloader();
    void _tryNextScene();
    // A step failed: the retry dialog, once no other dialog is open.
    void _onStepFailed();
    void _onWaitForDialogs(float dt);
    void _onRetry(eng::Object* sender);
    // A one-button dialog of fixed strings that cannot be closed otherwise.
    void _showStopDialog(const char* textKey, const char* titleKey, eng::Object* target, eng::SEL_CallFuncN handler);
    void _showEndOfGameDialog(const char* textKey, const char* titleKey);

    bool _backButtonEnable = false;
    bool _timerDone = false;
    bool _tablesLoaded = false;
    bool _worldData = false;
    bool _userData = false;
    bool _preloadDone = false;
    bool _newLogin = false;
    bool _storeLoginMissing = false;                 // the login could not start: the failure dialog says so
    QvILoginController* _loginController = nullptr;  // retained
    QvHUDLoading* _loadingHUD = nullptr;             // retained
};

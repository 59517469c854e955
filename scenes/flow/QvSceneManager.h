#pragma once

#include <cstdint>

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"
#include "engine/nodes/EngTouch.h"

// Supervises the running scene: routes the back key, ends the game (with or
// without a logout first), runs the idle time-out that every touch restarts,
// keeps the session alive with a refresh every 120 s, and handles the app
// going to the background and coming back. One per process, owned by the
// registry. Main thread only.
class QvSceneManager : public eng::Object {
public:
    static constexpr float kDefaultAFKTime = 300.0f;
    static constexpr float kRefreshInterval = 120.0f;
    static constexpr const char* kRefreshEndpoint = "session_refresh.php";
    static constexpr const char* kLogoutEndpoint = "logout.php";

    ENG_CREATE_FUNC(QvSceneManager)
    ~QvSceneManager() override;
    // Registers for the back key, for every touch (ahead of all other
    // handlers, never claiming one) and for its notifications.
    bool init();

    virtual void keyBackClicked();
    // The topmost dialog frame of the UI root gets the key; true when there
    // was one.
    bool passBackKeyToDialog();
    virtual float getAFKTime() const { return _afkTime; }
    virtual void setAFKTime(float seconds) { _afkTime = seconds; }
    // From the idle time-out until its dialog is answered.
    virtual bool getInAFK() const { return _inAFK; }
    // Re-arms the idle time-out; never claims the touch.
    virtual bool ccTouchBegan(eng::Touch* touch, eng::Event* event);

    // Ends the game without a logout; the sender is not used, so that dialogs
    // can take it as their handler.
    void quitGame(eng::Object* sender);
    // The options' logout.
    void quitGameWithLogout(eng::Object* payload);
    // The Java side's exit: ends the director.
    void quitGameKillProcess(eng::Object* payload);

    // The handlers, reachable for dialogs and answers.
    void _onConfirmQuitGame(eng::Object* sender);
    void _onQuitGameReceived(int status, rapidjson::Document& answer);
    void _onAFK(float dt);
    void _onAFKConfirmed(eng::Object* sender);
    void _onRefreshSession(float dt);
    void _doRefreshSession();
    void _onRefreshSessionReceived(int status, rapidjson::Document& answer);
    void _onMainSceneOpen(eng::Object* payload);
    void _onForeToBackground(eng::Object* payload);
    void _onBackToForeground(eng::Object* payload);

    bool isAFKTimerArmed() const;
    bool isRefreshTimerArmed() const;
    uint32_t getBackgroundTime() const { return _backgroundTime; }

private:
    // Dispatcher entries that are not engine objects, so that the
    // dispatchers hold no reference that would keep the manager alive.
    struct Input : public eng::KeypadDelegate, public eng::TouchDelegate {
        explicit Input(QvSceneManager* manager) : manager(manager) {}
        void keyBackClicked() override { manager->keyBackClicked(); }
        bool touchBegan(eng::Touch* touch, eng::Event* event) override { return manager->ccTouchBegan(touch, event); }
        QvSceneManager* manager;
    };

    void _armAFKTimer();
    void _armRefreshTimer();

    float _afkTime = kDefaultAFKTime;
    bool _inAFK = false;
    uint32_t _backgroundTime = 0;
    bool _registered = false;
    Input _input{this};
    // The timers' target: the scheduler retains it, not the manager.
    eng::RefPtr<eng::Object> _timers;
};

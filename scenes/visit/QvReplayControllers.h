#pragma once

// Watching a recorded battle again: the loading step that fetches it
// ("show_combat_replay.php") behind the loading screen for at least 2 s, the
// scene that rebuilds the defender's base and plays the record back through
// the logic at 1x, 2x or 4x, and the replay HUD. Main thread only.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "scenes/flow/QvISceneController.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
class QvHUDReplay;
class QvProgressBar;

// Payload of "onHUDReplaySpeedChanged": 1, 2 or 4.
class MSG_onHUDReplaySpeedChanged : public eng::Object {
public:
    virtual int getspeed() const { return _speed; }
    virtual void setspeed(int speed) { _speed = speed; }

private:
    int _speed = 1;
};

class QvReplayLoadingController : public QvISceneController {
public:
    static constexpr float kMinLoadingTime = 2.0f;

    ENG_CREATE_FUNC(QvReplayLoadingController)
    QvReplayLoadingController() : QvISceneController(false, eSceneType_ReplayLoading) {}
    ~QvReplayLoadingController() override;
    bool init() { return true; }

    void onInit() override;
    // An answer after the scene has left is not used.
    void onUninit() override;

    virtual int32_t getCID() const { return _cid; }
    virtual void setCID(int32_t cid) { _cid = cid; }

    void _onReplayDataReceived(int status, rapidjson::Document& answer);
    void _onTimerEnd(float dt);
    void _tryNextScene();

private:
    int32_t _cid = 0;
    rapidjson::Document _answer;
    bool _answerReceived = false;
    bool _timerDone = false;
    bool _left = false;
};

class QvReplayController : public QvISceneController {
public:
    static constexpr float kStartDelay = 3.0f;

    ENG_CREATE_FUNC(QvReplayController)
    QvReplayController() : QvISceneController(true, eSceneType_Replay) {}
    ~QvReplayController() override;
    bool init() { return true; }

    void onInit() override;
    void onUninit() override;
    // The logic, then the world view, by dt x speed; the frame time is not
    // clamped.
    void update(float dt) override;

    virtual const std::string& getReplayData() const { return _replayData; }
    virtual void setReplayData(const std::string& data) { _replayData = data; }

    // Keeps a copy of the server's answer, for every retry.
    void setData(const rapidjson::Value& document);

    void _play(float dt);
    void _onReplaySpeedChanged(eng::Object* payload);
    void _onRetryButtonClicked(eng::Object* sender);
    void _onExitButtonClicked(eng::Object* sender);
    void _onReplayFailed(eng::Object* sender);

    float getElapsed() const { return _elapsed; }
    int getSpeed() const { return _speed; }
    bool isPlaying() const { return _playing; }
    QvHUDReplay* getHUD() const { return _hud; }

private:
    void _fail(const char* textSID, const char* titleSID);

    std::string _replayData;
    float _elapsed = 0.0f;
    int _speed = 1;
    bool _playing = false;
    rapidjson::Document _document;
    QvHUDReplay* _hud = nullptr;     // retained
    eng::Node* _messages = nullptr;  // the scene's system-message layer, not retained
};

// Remaining time, destruction, crowns, the speed button and, after the end,
// the retry button over a backdrop.
class QvHUDReplay : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUDReplay.ccbi";

    ENG_CREATE_FUNC(QvHUDReplay)
    QvHUDReplay();
    ~QvHUDReplay() override;

    bool init() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void update(float dt) override;

    void _onChangeCombatAccomplish(eng::Object* payload);
    void _onReplayFinish(eng::Object* sender);
    void _onClickRetryButton(eng::Object* sender);
    void _onClickExitButton(eng::Object* sender);
    void _onClickSpeedButton(eng::Object* sender);

    int getSpeed() const { return _speed; }
    eng::Node* getMember(const std::string& name) const;

private:
    eng::LabelBMFont* _textTime = nullptr;                // retained
    QvProgressBar* _destroyRate = nullptr;                // retained
    eng::LabelBMFont* _textDestroyRate = nullptr;         // retained
    eng::Node* _crowns[3] = {nullptr, nullptr, nullptr};  // retained
    QvButton* _btnExit = nullptr;                         // retained
    QvButton* _btnRetry = nullptr;                        // retained
    QvButton* _btnSpeed = nullptr;                        // retained
    eng::LabelBMFont* _textSpeed = nullptr;               // retained
    eng::Layer* _bg = nullptr;                            // retained
    int _speed = 1;
    float _lastPercent = 0.0f;
};

using QvHUDReplayLoader = QvNodeLoader<QvHUDReplay, eng::LayerLoader>;

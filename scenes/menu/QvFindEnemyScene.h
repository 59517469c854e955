#pragma once

// The search for the coming battle's opponent. The scene's layer (tag 0)
// holds the search controller while on screen and plays "bgm_find_match";
// the controller shows the searching HUD, sends the request of the player
// state's find-enemy mode, applies the answer and switches to the combat
// scene 2 s after a target base arrived. Main thread only.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "rapidjson/document.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
class QvFindEnemyController;

class QvFindEnemyScene : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvFindEnemyScene)
    ~QvFindEnemyScene() override;

    // Null when the scene or its layer cannot be made.
    static eng::Scene* createScene();

    void onEnter() override;
    void onExit() override;

    QvFindEnemyController* getController() const { return _controller; }

private:
    QvFindEnemyController* _controller = nullptr;  // retained while on screen
};

class QvFindEnemyController : public eng::Object {
public:
    static constexpr float kSwitchDelay = 2.0f;

    ENG_CREATE_FUNC(QvFindEnemyController)
    ~QvFindEnemyController() override;

    // Shows the HUD and sends the mode's request.
    bool init();
    // Unschedules the switch: leaving the search cancels it.
    void uninit();

    void onReceiveFindTarget(int status, rapidjson::Document& answer);
    void onTimer(float dt);
    void onReloadGame(eng::Object* sender = nullptr);

    bool isSwitchScheduled() const { return _switchScheduled; }

private:
    void _sendRequest();
    // Whether the target carried a base.
    bool _applyTarget(const rapidjson::Value& target);

    bool _switchScheduled = false;
};

// "UI/QvHUDFindEnemy.ccbi": the exit button "btnExit" (hidden in the
// tutorial) and the searching text "textLoading".
class QvHUDFindEnemy : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUDFindEnemy.ccbi";

    ENG_CREATE_FUNC(QvHUDFindEnemy)
    ~QvHUDFindEnemy() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setLoadingTextSID(const std::string& sid);
    void onExitClicked(eng::Object* sender);

    QvButton* getExitButton() const { return _btnExit; }
    eng::LabelBMFont* getLoadingLabel() const { return _textLoading; }

private:
    QvButton* _btnExit = nullptr;              // retained
    eng::LabelBMFont* _textLoading = nullptr;  // retained
};

using QvHUDFindEnemyLoader = QvNodeLoader<QvHUDFindEnemy, eng::LayerLoader>;

#pragma once

// A visit of another player's base: the loading step that fetches it
// ("visit_enemy.php" or "visit_friend.php") behind the loading screen for at
// least 2 s, the scene that shows it with its troops, clan troops, workers
// and citizens walking about, and the visit HUD. Main thread only.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "scenes/flow/QvISceneController.h"
#include "ui/loading/QvNodeLoader.h"

class QvAlliedTroopController;
class QvButton;
class QvWorkerController;

class QvVisitLoadingController : public QvISceneController {
public:
    // 0: an enemy's base ("visit_enemy.php"), 1: a friend's ("visit_friend.php").
    enum eVisitTargetType { eVisitTarget_Enemy = 0, eVisitTarget_Friend = 1 };
    static constexpr float kMinLoadingTime = 2.0f;

    ENG_CREATE_FUNC(QvVisitLoadingController)
    QvVisitLoadingController() : QvISceneController(false, eSceneType_VisitLoading) {}
    ~QvVisitLoadingController() override;
    bool init() { return true; }

    void onInit() override;
    // An answer after the scene has left is not used.
    void onUninit() override;

    virtual int getVisitTargetType() const { return _visitTargetType; }
    virtual void setVisitTargetType(int type) { _visitTargetType = type; }
    virtual int32_t getUID() const { return _uid; }
    virtual void setUID(int32_t uid) { _uid = uid; }

    void _onVisitResponse(int status, rapidjson::Document& answer);
    void _onTimerEnd(float dt);
    void _tryNextScene();

private:
    int _visitTargetType = eVisitTarget_Enemy;
    int32_t _uid = 0;
    rapidjson::Document _army;
    bool _answerKept = false;
    bool _timerDone = false;
    bool _left = false;
};

class QvVisitController : public QvISceneController {
public:
    ENG_CREATE_FUNC(QvVisitController)
    QvVisitController() : QvISceneController(true, eSceneType_Visit) {}
    ~QvVisitController() override;
    bool init() { return true; }

    // Keeps a copy of an array; anything else is ignored.
    void setArmyData(const rapidjson::Value& army);

    void onInit() override;
    void onUninit() override;
    // The world view, then the logic; the frame time is not clamped.
    void update(float dt) override;
    void _onExitVisitClicked(eng::Object* sender);

    QvAlliedTroopController* getAlliedTroopController() const { return _alliedTroops; }
    QvWorkerController* getWorkerController() const { return _workers; }

private:
    void _addTroops();
    void _addCitizens();

    rapidjson::Document _army;
    QvAlliedTroopController* _alliedTroops = nullptr;  // retained
    QvWorkerController* _workers = nullptr;            // retained
};

// The visited player's nickname, level and crowns, and the exit button.
class QvHUDVisit : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUDVisit.ccbi";

    ENG_CREATE_FUNC(QvHUDVisit)
    ~QvHUDVisit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // Fills the labels from the target player once.
    void onEnter() override;
    void onExitClicked(eng::Object* sender);

    eng::LabelBMFont* getLevelLabel() const { return _textLevel; }
    eng::LabelTTF* getNickLabel() const { return _textNick; }
    eng::LabelTTF* getNickBGLabel() const { return _textNickBG; }
    eng::LabelBMFont* getCrownLabel() const { return _textCrown; }
    QvButton* getExitButton() const { return _btnExit; }

private:
    QvButton* _btnExit = nullptr;            // retained
    eng::LabelBMFont* _textLevel = nullptr;  // retained
    eng::LabelTTF* _textNick = nullptr;      // retained
    eng::LabelTTF* _textNickBG = nullptr;    // retained
    eng::LabelBMFont* _textCrown = nullptr;  // retained
};

using QvHUDVisitLoader = QvNodeLoader<QvHUDVisit, eng::LayerLoader>;

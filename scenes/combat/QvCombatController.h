#pragma once

// One battle on the client: the scouting time, the start (at the first
// deploy or when "time_battle_ready" runs out), the start request, deploys
// where the player touches the battlefield and the report of the spent army.
// The combat scene creates it on entering the screen and ends it with uninit
// on leaving. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"
#include "engine/nodes/EngNode.h"
#include "scenes/combat/QvCombatResultReport.h"

class QvDCCombatResult;
class QvRemoteAPIParam;
#include "rapidjson/document.h"

// The point of a deploy, in scene coordinates.
class MSG_onClickGenTroopOnCombat : public eng::Object {
public:
    static MSG_onClickGenTroopOnCombat* create(const eng::Point& point) {
        auto* message = eng::createObject<MSG_onClickGenTroopOnCombat>();
        message->setPoint(point);
        return message;
    }
    bool init() { return true; }
    virtual eng::Point getPoint() const { return _point; }
    virtual void setPoint(const eng::Point& point) { _point = point; }

private:
    eng::Point _point;
};

// The tutorial's battle end: the spent-army text it continues with.
class MSG_onChangeTutorialStepEX : public eng::Object {
public:
    static MSG_onChangeTutorialStepEX* create(const std::string& text) {
        auto* message = eng::createObject<MSG_onChangeTutorialStepEX>();
        message->_text = text;
        return message;
    }
    bool init() { return true; }
    const std::string& getstrEx() const { return _text; }

private:
    std::string _text;
};

class QvCombatController : public eng::Object {
public:
    static constexpr float kFirstReport = 5.0f;
    static constexpr float kReportInterval = 30.0f;
    static constexpr int kPlaceRings = 10;

    static constexpr float kEndPause = 3.0f;
    using _armyInfo = QvCombatResultReport::KilledTroop;

    static QvCombatController* create();
    QvCombatController();
    ~QvCombatController() override;

    bool init();
    void uninit();

    void StartCombat();
    void onStartCombatTimer(float dt);
    void onClickGenTroopOnCombat(eng::Object* payload);
    void onReceiveCombatStart(int status, rapidjson::Document& answer);
    // The start's answer: without a usable "cid" the battle ends at once.
    void _onReceiveStart(int status, rapidjson::Document& answer);
    void _onCheckExpendArmyInCombat(float dt);
    // "(type,count)" per spent type, ascending, joined by ","; empty without any.
    std::string _getCurExpendArmy() const;

    // The end of the battle (QvCombatControllerEnd.cpp).
    void onEndCombat(eng::Object* object);
    void onEndCombatTimer(float dt);
    void sendCombatResult();
    void sendQuillCombatResult();
    void sendSinglePlayCombatResult();
    void sendFakeCombatResult();
    void onReceiveCombatResult(int status, rapidjson::Document& answer);
    void _onReturnTown(eng::Object* object);
    void onClickExitCombat(eng::Object* object);
    void onExitCombat(eng::Object* object);
    void onClickFindNext(eng::Object* object);
    void onTargetAlliedTroopKilled(eng::Object* payload);
    bool isResultSent() const { return _resultSent; }

    bool isWaitingForStart() const { return _waitingForStart; }
    int32_t getCombatID() const { return _combatID; }

private:
    bool _deployCheckFailed(int mode, int8_t type) const;
    void _refuse(const char* sid) const;
    void _observeEnd();
    void _sendCancel(bool withCID);
    // A battle left without its end (a reload, a refresh error, the app's end):
    // the logic's combat ends and the server hears the result of what was
    // spent, or the cancel.
    void _settleLeftBattle();
    void _sendResult(QvRemoteAPIParam* param);
    void _applyResult(rapidjson::Document& answer, int mode, QvDCCombatResult* dialog);

    bool _waitingForStart = true;
    int32_t _combatID = 0;
    bool _resultSent = false;  // for the end of battle
    bool _cancelSent = false;
    std::string _session;         // the one the battle started with
    std::string _resultEndpoint;  // the result request, kept when its delivery fails
    std::string _resultParams;
    QvCombatResultReport::KilledTroops _killedTargetAllied;
    std::string _lastReportedArmy;
    bool _lastReportedAllied = false;
    bool _uninited = false;
};

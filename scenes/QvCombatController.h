#pragma once

// One battle on the client: the scouting time, the start (at the first
// deploy or when "time_battle_ready" runs out), the start request, deploys
// where the player touches the battlefield and the report of the spent army.
// The combat scene creates it on entering the screen and ends it with uninit
// on leaving. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "EngGeometry.h"
#include "EngObject.h"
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

class QvCombatController : public eng::Object {
public:
    static constexpr float kFirstReport = 5.0f;
    static constexpr float kReportInterval = 30.0f;
    static constexpr int kPlaceRings = 10;

    struct _armyInfo {
        int8_t type = 0;
        int8_t level = 0;
        int16_t count = 0;
    };

    static QvCombatController* create();
    QvCombatController();
    ~QvCombatController() override;

    bool init();
    void uninit();

    void StartCombat();
    void onStartCombatTimer(float dt);
    void onClickGenTroopOnCombat(eng::Object* payload);
    void onReceiveCombatStart(int status, rapidjson::Document& answer);
    void _onCheckExpendArmyInCombat(float dt);
    // "(type,count)" per spent type, ascending, joined by ","; empty without any.
    std::string _getCurExpendArmy() const;

    bool isWaitingForStart() const { return _waitingForStart; }
    int32_t getCombatID() const { return _combatID; }

private:
    bool _deployCheckFailed(int mode, int8_t type) const;
    void _refuse(const char* sid) const;

    bool _waitingForStart = true;
    int32_t _combatID = 0;
    bool _resultSent = false;  // for the end of battle
    std::map<int8_t, _armyInfo> _killedTargetAllied;
    std::string _lastReportedArmy;
    bool _lastReportedAllied = false;
    bool _uninited = false;
};

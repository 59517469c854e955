#pragma once

#include <cstdint>

#include "logic/combat/QvScheduler.h"
#include "logic/units/QvICharacterController.h"
#include "logic/units/QvTickGate.h"

class QvIBuilding;

// The AI of a citizen, who goes through its day: hidden at home, out of the
// house, walking to other buildings, working and idling there, and home
// again; when a combat begins it runs home and stays hidden. Runs on frame
// updates (once per logic tick) and on its timer; draws from the logic's
// generator.
class QvCitizenAI : public QvICharacterController, public QvIScheduleHandler {
public:
    // The citizen's own states; each shows a character state.
    enum EState : int32_t {
        STATE_AT_HOME = 0,    // hidden, 5 to 59 s
        STATE_IDLE = 1,       // 1 s
        STATE_WALK_OUT = 3,   // to another building's door
        STATE_WALK_HOME = 4,  // to the house's door
        STATE_WORK = 5,       // 1.0 to 1.99 s
        STATE_REST = 6,       // idle 2.0 to 2.99 s
        STATE_HIDDEN = 8,     // during a combat, for good
    };
    static constexpr int kBuildingDraws = 11;
    static constexpr float kCombatSpeed = 8.0f;

    // Starts either working at the door of another building or hidden at
    // home (bid), by a draw.
    QvCitizenAI(QvCharacter* character, int16_t homeBid);
    ~QvCitizenAI() override;

    void update(float dt) override;
    void onBuildingPosChanged(int16_t bid) override;
    void onBeginCombat() override;

    void _onTimer(float elapsed, int id) override;

    int16_t getHomeBid() const { return _homeBid; }
    int32_t getCitizenState() const { return _state; }
    int getTimerId() const { return _timerId; }
    bool getCombat() const { return _combat; }

protected:
    // The action of a state and the character state it shows.
    virtual void _onBeginState(int32_t state);

private:
    // Draws one number on every call.
    int32_t _getNextState(int32_t from);
    // Seconds the state lasts; 0 for states that end otherwise. States 0, 5
    // and 6 draw.
    float _getStateTime(int32_t state);
    void _onEndState(int32_t /*state*/) {}
    // Ends a walk once the citizen has arrived.
    void _onUpdateState();
    // Begins the state with its timer; a timer still pending is dropped
    // first, so that only one ever runs.
    void _beginState(int32_t state);
    // The next state after the current one, remembered.
    void _advance();
    // A random building other than the house; null after the draws found none.
    QvIBuilding* _otherBuilding() const;

    int16_t _homeBid;
    int32_t _state = STATE_AT_HOME;
    int _timerId = -1;
    bool _combat = false;
    QvTickGate _gate;
};

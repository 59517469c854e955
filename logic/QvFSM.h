#pragma once

#include <cstdint>
#include <map>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"

class QvCharacter;
class QvIBuilding;

// The working record of one character's troop states, shared by all states
// of its machine and owned by its controller.
struct stTroopFSMProc {
    QvCharacter* character = nullptr;  // not owned
    QvPoint stunOrigin;                // where the push comes from, character-tile units
    float stunStrength = 0.0f;         // how far the push carries, in tiles
    // The bomb carrier's last direction towards its attack tile; 0 before the first.
    EDirection::e searchDirection = static_cast<EDirection::e>(0);
};

// The working record of one building's states, shared by its AI and the
// states of its machine.
struct stBuildingFSMProc {
    QvIBuilding* building = nullptr;  // not owned
    int16_t targetTid = -1;           // -1: none
};

// The working record a machine over T uses unless told otherwise.
template <typename T>
struct QvFSMProc;
template <>
struct QvFSMProc<QvCharacter> {
    using type = stTroopFSMProc;
};
template <>
struct QvFSMProc<QvIBuilding> {
    using type = stBuildingFSMProc;
};

// Events a state receives through onEvent.
namespace EFSMEvent {
enum e : int {
    TARGET_BUILDING_DESTROYED = 0,
    BUILDING_DESTROYED_NEAR_WALL_TARGET = 1,
    TARGET_TROOP_FALLEN = 2,
    TARGET_TROOP_UNTARGETABLE = 4,
};
}

// One state of a machine over T. The id is fixed by the state class; the
// working record is shared with the other states and owned elsewhere.
template <typename T, typename P = typename QvFSMProc<T>::type>
class QvIFSMState {
public:
    // What onUpdate asks of the machine.
    enum EResult : int {
        STAY = 0,
        CHANGE = 1,           // change to next and go on
        CHANGE_AND_STOP = 2,  // change to next and stop this update
    };

    QvIFSMState(int id, P* proc) : _proc(proc), _id(id) {}
    QvIFSMState(const QvIFSMState&) = delete;
    QvIFSMState& operator=(const QvIFSMState&) = delete;

    // previous is -1 when the machine starts in this state.
    virtual void onEnter(int /*previous*/) {}
    virtual int onUpdate(float dt, int& next) = 0;
    virtual void onExit(int /*next*/) {}
    virtual void onEvent(int /*event*/) {}
    // True: after handing over to another state the machine stops for this
    // update. False: the new state runs at once.
    virtual bool getConsumeTick() const { return _consumeTick; }
    virtual void setConsumeTick(bool v) { _consumeTick = v; }

    // Last, so that the operations keep their slots. States are deleted
    // through this base by their owner.
    virtual ~QvIFSMState() = default;

    int getId() const { return _id; }
    P* getProc() const { return _proc; }

protected:
    bool _consumeTick = true;
    P* _proc;  // not owned
    int _id;
};

// A finite state machine over T with its states keyed by id. It does not own
// its states.
template <typename T, typename P = typename QvFSMProc<T>::type>
class QvFSM {
public:
    using State = QvIFSMState<T, P>;

    // A second state with an id already present is ignored.
    void insertState(State* state) {
        if (state) {
            _states.emplace(state->getId(), state);
        }
    }

    // Enters the state of this id with previous -1; an unknown id changes nothing.
    void start(int id) {
        State* state = _find(id);
        if (state) {
            state->onEnter(-1);
            _current = state;
        }
    }

    // Runs the current state; states that do not consume the tick hand over
    // to the next one within the same update.
    void update(float dt) {
        while (_current) {
            int next = -1;
            const int r = _current->onUpdate(dt, next);
            if (r == State::STAY) {
                return;
            }
            State* old = _current;
            old->onExit(next);
            State* state = _find(next);
            if (!state) {
                _current = nullptr;
                return;
            }
            state->onEnter(old->getId());
            _current = state;
            if (old->getConsumeTick() || r == State::CHANGE_AND_STOP) {
                return;
            }
        }
    }

    // Forced transition; the new state's first onUpdate waits for the next
    // update. Nothing happens without a current state or when it has this id.
    void changeState(int id) {
        if (!_current || _current->getId() == id) {
            return;
        }
        State* old = _current;
        old->onExit(id);
        State* state = _find(id);
        if (state) {
            state->onEnter(old->getId());
        }
        _current = state;
    }

    State* getCurrentState() const { return _current; }
    const std::map<int, State*>& getStates() const { return _states; }

    // Forgets every state (the caller deletes them) and the current one.
    void clear() {
        _states.clear();
        _current = nullptr;
    }

private:
    State* _find(int id) const {
        auto it = _states.find(id);
        return it == _states.end() ? nullptr : it->second;
    }

    std::map<int, State*> _states;
    State* _current = nullptr;
};

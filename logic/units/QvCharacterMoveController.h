#pragma once

#include <cstdint>

#include "logic/QvPosition.h"
#include "logic/map/QvAStar.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvICharacterController.h"

// The movement of one character: its route, the walk along it, and the
// re-planning once a second while it follows another character.
//
// The walk advances in whole logic ticks only (stepOnTick, run by the
// character manager for every unit at the top of each tick), so the tiles,
// the route and the moving flag at a tick depend on the ticks alone, never on
// how the frame time was cut into slices. Between ticks, update() shows the
// character ahead of its tick position by the frame time since the tick
// (at most one tick) along the same route, without consuming it: a smooth
// position for the view that the next tick replaces by the tick position.
class QvCharacterMoveController final : public QvICharacterController {
public:
    static constexpr float kStraightStep = 1.0f;
    static constexpr float kDiagonalStep = 1.414f;
    static constexpr float kReplanInterval = 1.0f;

    explicit QvCharacterMoveController(QvCharacter* character);
    ~QvCharacterMoveController() override;

    // The view position between ticks, in the moving state only.
    void update(float dt) override {
        if (_character && _character->getState() == ECharacterState::MOVING) {
            _frame(dt);
        }
    }
    // Re-plans toward the followed character, in the moving state only.
    void updateOnTick(float dt) override {
        if (_character && _character->getState() == ECharacterState::MOVING && _followTid != -1) {
            _follow(dt);
        }
    }

    virtual float getMoveSpeed() const { return _moveSpeed; }
    virtual void setMoveSpeed(float v) { _moveSpeed = v; }

    void setInitialPos(QvTile tile);

    // Plans a route to the goal tile from the tile the character steps to.
    // Defending characters always count walls flat (10); otherwise wallsBlock
    // makes walls impassable, else they cost what the map stores. Returns the
    // number of route tiles left after the current step; outWallBid gets the
    // wall the route stops at (-1 none), outEndTile the route's end tile or
    // the from tile when no route remains. Both may be null.
    int findPath(QvTile goal, bool stopAtWall, bool wallsBlock, int16_t* outWallBid, QvTile* outEndTile,
                 bool flatWalls);

    // A different tid re-plans at the next tick; -1 stops following.
    void setFollowTarget(int16_t tid);
    int16_t getFollowTarget() const { return _followTid; }

    // Drops route tiles from the end while the tile before the last one is
    // in attack range of the building; at least one tile stays.
    void refinePath(int16_t bid);

    // One tick of walking; see the class comment.
    void stepOnTick(float dt);

    const stPath& getRoute() const { return _route; }
    // The position at the last tick.
    const QvCharacterPos& getTickPos() const {
        _settle();
        return _pos;
    }
    float getReplanTimer() const { return _replanTimer; }

private:
    friend class QvCharacter;

    // Shows a view the last frame slice left to be shown (see update).
    void _settle() const {
        if (_character) {
            _character->_settleView();
        }
    }
    // The bodies of update and updateOnTick in the moving state.
    void _frame(float dt);
    void _follow(float dt);
    // Walks a view the distance ahead of the tick position and shows it.
    void _showView(float distance);
    // Takes over a position someone else gave the character since it was
    // last written here; returns the character's position. Inline: each
    // tick's step begins with it.
    QvCharacterPos _adopt() {
        const QvCharacterPos current = _character->getCharacterPos();
        if (!_shown || current != _shownPos) {
            _pos = current;
            _shownPos = current;
            _shown = true;
        }
        return current;
    }
    // Walks pos forward by distance along the route from route tile index
    // next on; returns the index of the first tile not yet stepped to.
    size_t _walk(QvCharacterPos& pos, float distance, size_t next) const;
    void _show(const QvCharacterPos& pos);
    void _replan();
    float _speed() const { return _moveSpeed + _character->getModBuff(EBuffType::MOVE_SPEED); }

    float _moveSpeed;
    stPath _route;
    QvCharacterPos _pos;
    float _replanTimer;
    int16_t _followTid;
    // What was last handed to the character, and the frame time since the tick.
    QvCharacterPos _shownPos;
    bool _shown;
    float _sinceTick;
    float _pendingDistance = 0.0f;  // of the view left to be shown
    // Bumped whenever the route changes.
    uint32_t _routeVersion = 0;
    // The last view's walk: from _viewFrom by _viewDistance along the route
    // of version _viewRoute to _viewPos, using _viewUsed route tiles. Kept
    // until the next tick.
    bool _viewKept = false;
    uint32_t _viewRoute = 0;
    float _viewDistance = 0.0f;
    size_t _viewUsed = 0;
    QvCharacterPos _viewFrom;
    QvCharacterPos _viewPos;
};

#pragma once

// The view of a projectile in flight, read from its "proj_res" row's layout.
// Its shooter sets the flight; the effect manager steps it with updateEffect
// until it arrives, then the hit effect and sound play. Reference counted;
// main thread only.

#include <cstdint>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "logic/QvPosition.h"
#include "world/map/QvWorldNode.h"

class QvProjectileRender : public eng::Layer, public QvWorldNode, public eng::LayoutMemberAssigner {
public:
    // What the flight follows.
    enum ETargetType { kTargetTracked = 1, kTargetPoint = 2, kTargetTile = 3, kTargetBuilding = 4 };
    enum EFlight { kFlightStraight = 1, kFlightArc = 2 };

    ENG_CREATE_FUNC(QvProjectileRender)
    ~QvProjectileRender() override;

    // The layout's "pathfollow": turned along the flight.
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    eng::Node* getPathNode() const { return _path; }

    int16_t getPID() const { return _pid; }
    void setPID(int16_t pid) { _pid = pid; }
    void setLifeTime(float seconds) { _lifeTime = seconds; }
    float getLifeTime() const { return _lifeTime; }
    void setTargetBuilding(int16_t bid) { _targetBuilding = bid; }
    int16_t getTargetBuilding() const { return _targetBuilding; }
    void setTargetCharacter(int16_t tid) { _targetCharacter = tid; }
    int16_t getTargetCharacter() const { return _targetCharacter; }
    void setTargetType(int type) { _targetType = type; }
    int getTargetType() const { return _targetType; }
    void setHeight(float height) { _height = height; }
    float getHeight() const { return _height; }
    void setGravity(float gravity) { _gravity = gravity; }
    float getGravity() const { return _gravity; }
    void setProjectileType(int type) { _projectileType = type; }
    int getProjectileType() const { return _projectileType; }
    void setTargetTilePos(QvTile tile) { _targetTile = tile; }
    QvTile getTargetTilePos() const { return _targetTile; }
    void setShakeCamera(bool shake) { _shakeCamera = shake; }
    bool getShakeCamera() const { return _shakeCamera; }
    int getDepth() const { return _depth; }
    float getElapsed() const { return _elapsed; }

    // One step of the flight; false when it is over (arrived, or the target
    // was gone before the start).
    bool updateEffect(float dt);
    // The spot of a building's body a shot lands on, around the character
    // tile centre (cx, cy) of a building sizeX x sizeY, from two draws.
    static QvTile buildingSpot(float cx, float cy, int sizeX, int sizeY, long r1, long r2);

private:
    int16_t _pid = -1;
    float _lifeTime = 0.0f;
    int16_t _targetBuilding = -1;
    int16_t _targetCharacter = -1;
    int _targetType = 0;
    float _height = 0.0f;
    float _gravity = -100.0f;
    int _projectileType = 0;
    QvTile _targetTile;
    bool _shakeCamera = false;
    float _elapsed = 0.0f;
    eng::Point _start;
    eng::Point _target;
    int16_t _targetLift = 0;
    eng::Node* _path = nullptr;  // retained
    int _depth = 0;

    bool _begin();
    void _updateDepth(int depth);
    void _arrive(int depth);
};

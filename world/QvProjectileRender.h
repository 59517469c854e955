#pragma once

// The view of a projectile in flight, read from its "proj_res" row's layout.
// This form keeps its projectile id and what its shooter sets; the flight
// comes with the projectile views. Reference counted; main thread only.

#include <cstdint>

#include "EngLayer.h"
#include "QvWorldNode.h"

class QvProjectileRender : public eng::Layer, public QvWorldNode {
public:
    // What the flight follows.
    enum ETargetType { kTargetTracked = 1, kTargetPoint = 2, kTargetBuilding = 4 };
    enum EFlight { kFlightStraight = 1, kFlightArc = 2 };

    ENG_CREATE_FUNC(QvProjectileRender)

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

private:
    int16_t _pid = 0;
    float _lifeTime = 0.0f;
    int16_t _targetBuilding = -1;
    int16_t _targetCharacter = -1;
    int _targetType = 0;
    float _height = 0.0f;
    float _gravity = 0.0f;
    int _projectileType = kFlightStraight;
};

#pragma once

// Turns a building view's turret by a signed number of degrees from its
// direction at the start; the direction stays in 0 to 360. On other nodes it
// only takes its time.

#include "engine/actions/EngAction.h"

class QvActionTurretMove : public eng::ActionInterval {
public:
    // Autoreleased.
    static QvActionTurretMove* create(float duration, float turn);
    bool initWithDuration(float duration, float turn);

    eng::Action* copyWithZone() const override;
    ~QvActionTurretMove() override = default;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;

private:
    float _startAngle = 0.0f;  // degrees, read at the start
    float _turn = 0.0f;        // degrees, signed
};

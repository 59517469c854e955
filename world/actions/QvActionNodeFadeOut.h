#pragma once

// Fades out the direct children of a node after a delay: at the start the
// node is shown and every child with an opacity is set to 255; after `delay`
// seconds those children fall linearly to 0 over `fade` seconds, and the node
// is hidden at the end. The territory overlay and the widgets over world
// objects use it.

#include "engine/actions/EngAction.h"

class QvActionNodeFadeOut : public eng::ActionInterval {
public:
    // Autoreleased; null for a negative delay or fade.
    static QvActionNodeFadeOut* create(float delay, float fade);
    bool initWithDelay(float delay, float fade);

    eng::Action* copyWithZone() const override;
    ~QvActionNodeFadeOut() override = default;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;

protected:
    // The fade's share of the time at x, 0 before it begins.
    float _fadeProgress(float x) const;

    float _delay = 0.0f;
    float _delayShare = 0.0f;  // delay / (delay + fade); 0 when both are 0
};

// The same the other way: the children start at 0 and rise to 255 after the
// delay; the node is shown at the start and at the end.
class QvActionNodeFadeIn : public QvActionNodeFadeOut {
public:
    // Autoreleased; null for a negative delay or fade.
    static QvActionNodeFadeIn* create(float delay, float fade);

    eng::Action* copyWithZone() const override;
    ~QvActionNodeFadeIn() override = default;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;
};

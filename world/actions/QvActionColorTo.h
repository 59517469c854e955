#pragma once

// Tints a node with a colour from its colour at the start to a target, each
// channel linearly, truncated. Nodes without a colour only take the time.

#include "engine/actions/EngAction.h"

class QvActionColorTo : public eng::ActionInterval {
public:
    // Autoreleased.
    static QvActionColorTo* create(float duration, const eng::Color3B& color);
    bool initWithDuration(float duration, const eng::Color3B& color);

    eng::Action* copyWithZone() const override;
    ~QvActionColorTo() override = default;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;

private:
    eng::Color3B _to;
    eng::Color3B _from;  // read at the start
};

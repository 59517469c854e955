#pragma once

// Particle systems and clipping, as data: nothing is emitted or drawn, but the
// life cycle a caller sees is kept.
//
// A particle system is active from creation (or resetSystem()) until its
// duration has passed while it runs (duration -1: until stopSystem()). With
// auto-remove on finish, it removes itself from its parent (with clean-up)
// once it has been inactive for its particles' life.

#include "engine/nodes/EngNode.h"

#include <string>

namespace eng {

class ParticleSystem : public Node {
public:
    enum PositionType {
        kPositionTypeFree = 0,      // particles stay where they were emitted in the world
        kPositionTypeRelative = 1,  // particles keep their place relative to the emitter's parent
        kPositionTypeGrouped = 2,   // particles move with the emitter
    };
    static constexpr float kDurationInfinity = -1.0f;

    // The file is remembered, not read.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(unsigned count);
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void resetSystem();
    void stopSystem();
    bool isActive() const { return _active; }
    // Time since the last reset, counted while running.
    float getElapsed() const { return _elapsed; }

    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    void setLife(float seconds) { _life = seconds; }
    float getLife() const { return _life; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setTotalParticles(unsigned count) { _totalParticles = count; }
    unsigned getTotalParticles() const { return _totalParticles; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    const std::string& getFile() const { return _file; }

private:
    std::string _file;
    PositionType _positionType = kPositionTypeFree;
    float _duration = kDurationInfinity;
    float _life = 1.0f;
    float _elapsed = 0.0f;
    float _inactiveTime = 0.0f;
    float _emissionRate = 10.0f;
    unsigned _totalParticles = 100;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
};

// Shows its children only where the stencil node covers (or, inverted, does
// not cover). The stencil is not a child; it enters and leaves with the node.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);  // retained
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }

private:
    Node* _stencil = nullptr;
    bool _inverted = false;
    float _alphaThreshold = 1.0f;
};

}  // namespace eng

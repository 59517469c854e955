/*
 * Gives particle systems a clock instead of particles, and gives a clipping node's stencil the
 * life cycle of a child it is not. The clock runs from update(), which is scheduled between
 * onEnter and onExit: first the active time up to the duration, then the inactive time up to the
 * particle life. ClippingNode passes its hooks on, and setStencil brings a stencil set late into
 * step with the node.
 */
#include "engine/nodes/EngParticle.h"

namespace eng {

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* p = createObject<ParticleSystem>();
    if (p) p->_file = plistFile;
    return p;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    ParticleSystem* p = createObject<ParticleSystem>();
    if (p) p->_totalParticles = count;
    return p;
}

bool ParticleSystem::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    if (_active) {
        _elapsed += dt;
        // The frame that stops the system counts none of its excess as inactive time: duration 1
        // with a step of 1.5 still waits the full life.
        if (_duration >= 0.0f && _elapsed >= _duration) stopSystem();
        return;
    }
    _inactiveTime += dt;
    if (_autoRemoveOnFinish && _inactiveTime >= _life && getParent() != nullptr) {
        // Must stay the last step: the parent may hold the last reference, so the object can be
        // gone on return.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.0f;
    _inactiveTime = 0.0f;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _inactiveTime = 0.0f;
}

ClippingNode* ClippingNode::create() { return createObject<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = createObject<ClippingNode>();
    if (c) c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

bool ClippingNode::init() { return true; }

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (_stencil) _stencil->cleanup();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // Retained before the old one goes, as the old stencil may be all that keeps the new one
    // alive.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (isRunning()) _stencil->onExit();
        _stencil->cleanup();
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

}  // namespace eng

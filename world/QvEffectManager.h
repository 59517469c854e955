#pragma once

#include <string>

#include <cstdint>

namespace eng {
class Node;
}
class QvProjectileRender;

// The owner of the running effects and projectiles of the world view. This
// form holds none yet: the world view's frame update and clear call it all
// the same, and effects and projectiles are their layouts as read.
class QvEffectManager {
public:
    QvEffectManager() = default;
    ~QvEffectManager() = default;
    QvEffectManager(const QvEffectManager&) = delete;
    QvEffectManager& operator=(const QvEffectManager&) = delete;

    // Advances the running effects by dt seconds.
    void update(float /*dt*/) {}
    // The effect layout's root (autoreleased), or null.
    eng::Node* createEffect(const std::string& file);
    // The view of the projectile row's id (autoreleased), or null without the
    // row or its layout.
    QvProjectileRender* createProjectile(int16_t pid);
    // Ends every running effect.
    void clear() {}
};

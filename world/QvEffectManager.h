#pragma once

// The owner of the running effects and projectiles of the world view. This
// form holds none yet: the world view's frame update and clear call it all
// the same.
class QvEffectManager {
public:
    QvEffectManager() = default;
    ~QvEffectManager() = default;
    QvEffectManager(const QvEffectManager&) = delete;
    QvEffectManager& operator=(const QvEffectManager&) = delete;

    // Advances the running effects by dt seconds.
    void update(float /*dt*/) {}
    // Ends every running effect.
    void clear() {}
};

#pragma once

// The owner of the running effects and projectiles of the world view.
class QvEffectManager {
public:
    QvEffectManager() = default;
    ~QvEffectManager() = default;
    QvEffectManager(const QvEffectManager&) = delete;
    QvEffectManager& operator=(const QvEffectManager&) = delete;
};

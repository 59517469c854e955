#pragma once

#include <string>
#include <vector>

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

    // Spells, least form for now: each call is noted in the log.
    void createSpellDeployEffect(int16_t spellId) { _log.push_back("spell deploy " + std::to_string(spellId)); }
    void createSpellRender(int16_t spellId) { _log.push_back("spell render " + std::to_string(spellId)); }
    void stopSpellRender(int16_t spellId) { _log.push_back("spell stop " + std::to_string(spellId)); }
    void createSpellActiveEffect(int16_t spellId, int tileX, int tileY) {
        _log.push_back("spell active " + std::to_string(spellId) + " " + std::to_string(tileX) + "," +
                       std::to_string(tileY));
    }
    const std::vector<std::string>& getLog() const { return _log; }

private:
    std::vector<std::string> _log;
};

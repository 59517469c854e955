#pragma once

// The factory of the world's effects and the owner of what lasts: the
// projectiles in flight (held in creation order, stepped every frame, trashed
// when they arrive) and the spell views (by spell id, until the spell ends).
// One-shot and targeted effects are not held: the caller adds them to the
// scene and they go by themselves or with the world's layers. One-shot
// effects come from its effect pool, to which the world's garbage collector
// gives the finished ones back. Missing files, rows, spells or layers give
// null or do nothing, silently. Main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "logic/QvPosition.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectPool.h"

class QvProjectileRender;
class QvSpellRender;
class QvTargetedEffect;

class QvEffectManager {
public:
    static constexpr const char* kTargetingFile = "scene/effect/targeting_00.ccbi";

    QvEffectManager() = default;
    // Lets go of what it holds, without trashing.
    virtual ~QvEffectManager();
    QvEffectManager(const QvEffectManager&) = delete;
    QvEffectManager& operator=(const QvEffectManager&) = delete;

    // Autoreleased and not held; null for "", "None" or a layout that is not
    // an effect.
    QvEffect* createEffect(const std::string& file);
    // Held until its flight ends; null without the row or its layout.
    QvProjectileRender* createProjectile(int16_t pid);
    // The mark over the building; autoreleased and not held.
    QvTargetedEffect* createTargetedEffect(int16_t bid);

    // Spells, by the logic's spell id (nothing, or null, without the spell):
    // the delay effect and "snd_shoot" when it is placed; the "ani_active"
    // effect, a camera shake and "snd_hit" for each hit at a tile; its lasting
    // view in the spell layer while it works, then its "finish".
    virtual QvEffect* createSpellDeployEffect(int16_t spellId);
    virtual QvEffect* createSpellActiveEffect(int16_t spellId, QvTile tile);
    virtual QvSpellRender* createSpellRender(int16_t spellId);
    virtual void stopSpellRender(int16_t spellId);

    // Steps the projectiles in creation order.
    void update(float dt);
    // Trashes and lets go every projectile and spell view held, and empties
    // the effect pool.
    void clear();

    QvEffectPool& getEffectPool() { return _effectPool; }

    size_t getProjectileCount() const { return _projectiles.size(); }
    // The view of a working spell, or null.
    QvSpellRender* getSpellRender(int spellId) const;

private:
    std::list<QvProjectileRender*> _projectiles;  // retained
    std::map<int, QvSpellRender*> _spells;        // retained
    QvEffectPool _effectPool;
};

/*
 * Turns ids from the combat logic into scene nodes, and keeps a reference to those that must be
 * stepped or stopped later. A spell id leads to the logic's spell, then to its resource row, which
 * names the layouts and sounds to use. Projectiles and spell views are retained on the way into
 * their container and released on the way out: in update(), stopSpellRender(), clear() or the
 * destructor, or when a second start of a spell replaces its view.
 */
#include "world/effects/QvEffectManager.h"

#include "engine/nodes/EngLayer.h"
#include "logic/combat/QvSpell.h"
#include "logic/combat/QvSpellManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTableRows.h"
#include "media/QvSoundSystem.h"
#include "world/effects/QvEffect.h"
#include "world/map/QvTiledMap.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvProjectileRender.h"
#include "world/render/QvSpellRender.h"
#include "world/render/QvViewSupport.h"

namespace {

// The largest 32-bit signed int, so no sibling under the map node can have a higher z-order.
constexpr int kOnTop = 2147483647;

// Null at the first missing link: no logic, no spell manager or no such spell.
const QvISpell* findSpell(int16_t spellId) {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    QvSpellManager* spells = logic != nullptr ? logic->getSpellManager() : nullptr;
    return spells != nullptr ? spells->getSpell(spellId) : nullptr;
}

void playSound(const std::string& name) {
    QvSharedInstanceManager* r = qvview::registry();
    if (r != nullptr && r->soundSystem != nullptr) {
        r->soundSystem->playSound(name);
    }
}

// Adds the effect on top of the tile map node at the tile; false without
// the map or its node.
bool placeOnMap(eng::Node* effect, QvTile tile) {
    QvTiledMap* map = qvview::tiledMap();
    QvWorldRender* world = qvview::worldRender();
    eng::Node* mapNode = world != nullptr ? world->getTiledMapLayer() : nullptr;
    if (map == nullptr || mapNode == nullptr) {
        return false;
    }
    effect->setPosition(map->getModelCoordinateFromCharTile(tile));
    mapNode->addChild(effect, kOnTop);
    return true;
}

}  // namespace

// The registry is going: its collector may be gone already.
QvEffectManager::~QvEffectManager() {
    for (QvProjectileRender* projectile : _projectiles) {
        projectile->release();
    }
    for (auto& entry : _spells) {
        entry.second->release();
    }
}

QvEffect* QvEffectManager::createEffect(const std::string& file) {
    return qvview::isAsset(file) ? _effectPool.acquire(file) : nullptr;
}

QvProjectileRender* QvEffectManager::createProjectile(int16_t pid) {
    QvProjectileRender* projectile = QvCCBiLoader::loadProjectile(pid);
    if (projectile != nullptr) {
        // The list's own reference: the caller puts the node in the scene, and without this the
        // pointer would dangle once the scene let it go.
        projectile->retain();
        _projectiles.push_back(projectile);
    }
    return projectile;
}

QvTargetedEffect* QvEffectManager::createTargetedEffect(int16_t bid) {
    return QvCCBiLoader::loadTargetedEffect(kTargetingFile, bid);
}

QvEffect* QvEffectManager::createSpellDeployEffect(int16_t spellId) {
    const QvISpell* spell = findSpell(spellId);
    const stSpell_ResTable* row = spell != nullptr ? spell->getSpellResTable() : nullptr;
    if (row == nullptr) {
        return nullptr;
    }
    QvEffect* effect = createEffect(row->ani_delay);
    if (effect != nullptr && !placeOnMap(effect, spell->getTile())) {
        effect = nullptr;
    }
    // Outside the check above: a row whose layout is "None" still sounds when the spell is placed.
    playSound(row->snd_shoot);
    return effect;
}

QvEffect* QvEffectManager::createSpellActiveEffect(int16_t spellId, QvTile tile) {
    const QvISpell* spell = findSpell(spellId);
    const stSpell_ResTable* row = spell != nullptr ? spell->getSpellResTable() : nullptr;
    if (row == nullptr) {
        return nullptr;
    }
    QvEffect* effect = createEffect(row->ani_active);
    if (effect != nullptr && placeOnMap(effect, tile)) {
        // worldRender() cannot be null here, since placeOnMap() gives true only after finding the
        // map node through it. A hit without a placed effect does not shake the camera.
        qvview::worldRender()->shakeCamera();
    } else {
        effect = nullptr;
    }
    playSound(row->snd_hit);
    return effect;
}

QvSpellRender* QvEffectManager::createSpellRender(int16_t spellId) {
    const QvISpell* spell = findSpell(spellId);
    const stSpell_ResTable* row = spell != nullptr ? spell->getSpellResTable() : nullptr;
    // A row implies a spell, so once the view is known to be set, the uses of the spell below need
    // no check of their own.
    QvSpellRender* view = row != nullptr ? QvCCBiLoader::loadSpell(spell->getID(), row->ccbi) : nullptr;
    QvTiledMap* map = qvview::tiledMap();
    QvWorldRender* world = qvview::worldRender();
    eng::Layer* layer = world != nullptr ? world->getLayer(QvWorldRender::kLayerSpell) : nullptr;
    if (view == nullptr || map == nullptr || layer == nullptr) {
        return nullptr;
    }
    view->setPosition(map->getModelCoordinateFromCharTile(spell->getTile()));
    layer->addChild(view);
    const int id = spell->getID();
    auto found = _spells.find(id);
    if (found != _spells.end()) {
        // A second start of the same spell: the older view finishes.
        found->second->finish();
        // Only the map's reference goes; the layer still has the older view as its child while
        // "finish" plays.
        found->second->release();
        _spells.erase(found);
    }
    view->retain();
    _spells[id] = view;
    return view;
}

void QvEffectManager::stopSpellRender(int16_t spellId) {
    auto found = _spells.find(spellId);
    if (found == _spells.end()) {
        return;
    }
    QvSpellRender* view = found->second;
    // Out of the map before finish() runs, so a second stop finds nothing. The release comes last,
    // to keep the view alive through the call.
    _spells.erase(found);
    view->finish();
    view->release();
}

QvSpellRender* QvEffectManager::getSpellRender(int spellId) const {
    auto found = _spells.find(spellId);
    return found != _spells.end() ? found->second : nullptr;
}

void QvEffectManager::update(float dt) {
    for (auto it = _projectiles.begin(); it != _projectiles.end();) {
        QvProjectileRender* projectile = *it;
        if (projectile->updateEffect(dt)) {
            ++it;
            continue;
        }
        // erase() gives the next position, which keeps the loop valid. Trashing comes before the
        // release, which may drop the last reference.
        it = _projectiles.erase(it);
        qvview::trash(projectile);
        projectile->release();
    }
}

void QvEffectManager::clear() {
    std::list<QvProjectileRender*> projectiles;
    // The member is emptied first, so whatever trashing sets off finds no projectile held and
    // cannot disturb the loop.
    projectiles.swap(_projectiles);
    for (QvProjectileRender* projectile : projectiles) {
        qvview::trash(projectile);
        projectile->release();
    }
    std::map<int, QvSpellRender*> spells;
    spells.swap(_spells);
    for (auto& entry : spells) {
        qvview::trash(entry.second);
        entry.second->release();
    }
    // Effects still out in the world keep their pool entry alive, but it no longer points to the
    // pool, so recycle() turns them down later.
    _effectPool.clear();
}

/*
 * Turns layout files into typed world views. Each load function takes a file name from a resource
 * row or from its caller, has _read build the node graph out of cached bytes, and casts the root
 * to the wanted class; the typed views then go through _wire for particles and animation. The
 * reader builds the custom classes through the loaders held in the shared library, so
 * registerCustomClasses has to run before the first read. Failure travels as null, and each step
 * accepts the null of the one before it.
 */
#include "world/render/QvCCBiLoader.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvCCDataCache.h"
#include "core/state/QvBuilding.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLayer.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"
#include "ui/loading/QvNodeLoader.h"
#include "world/effects/QvEffect.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCharacterRender.h"
#include "world/render/QvProjectileRender.h"
#include "world/render/QvRenderUtil.h"
#include "world/render/QvSpellRender.h"
#include "world/render/QvSpriteBatchNode.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// The match is exact: "None" means no layout, while "none" would count as a file name.
bool isAsset(const std::string& name) { return !name.empty() && name != "None"; }

// The manager is asked for only once it exists, so a load without it gives no cache, and through
// _read no view.
QvCCDataCache* dataCache() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->dataCache : nullptr;
}

}  // namespace

// The registry's loaders; the first two read custom properties of their views.
class QvBuildingRenderLoader : public QvNodeLoader<QvBuildingRender, eng::LayerLoader> {
public:
    ENG_NODE_LOADER_CREATE(QvBuildingRenderLoader)
    // "dir_gap", truncated, is the view's direction gap.
    void onHandlePropTypeFloat(eng::Node* node, eng::Node* parent, const std::string& name, float value,
                               eng::LayoutReader* reader) override;
};

class QvCharacterRenderLoader : public QvNodeLoader<QvCharacterRender, eng::LayerLoader> {
public:
    ENG_NODE_LOADER_CREATE(QvCharacterRenderLoader)
    // "count_attack" is the view's attack count.
    void onHandlePropTypeInt(eng::Node* node, eng::Node* parent, const std::string& name, int value,
                             eng::LayoutReader* reader) override;
};

using QvProjectileRenderLoader = QvNodeLoader<QvProjectileRender, eng::LayerLoader>;
using QvEffectLoader = QvNodeLoader<QvEffect, eng::LayerLoader>;
using QvTargetedEffectLoader = QvNodeLoader<QvTargetedEffect, eng::LayerLoader>;
using QvSpriteBatchNodeLoader = QvNodeLoader<QvSpriteBatchNode, eng::NodeLoader>;
using QvSpellRenderLoader = QvNodeLoader<QvSpellRender, eng::LayerLoader>;

void QvBuildingRenderLoader::onHandlePropTypeFloat(eng::Node* node, eng::Node* parent, const std::string& name,
                                                   float value, eng::LayoutReader* reader) {
    // Both the class and the name must match; a node of another class carrying "dir_gap" falls
    // through to the engine's loader.
    auto* view = dynamic_cast<QvBuildingRender*>(node);
    if (view != nullptr && name == "dir_gap") {
        // The cast drops the fraction toward zero: 12.7 gives 12, and -12.7 would give -12.
        view->setDirGap(static_cast<int>(value));
        return;
    }
    // Without this call the other float properties of the view would never reach the engine's
    // loader.
    eng::LayerLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

void QvCharacterRenderLoader::onHandlePropTypeInt(eng::Node* node, eng::Node* parent, const std::string& name,
                                                  int value, eng::LayoutReader* reader) {
    // Works like the building loader's float handler, but the value is stored unchanged since it
    // is already an int.
    auto* view = dynamic_cast<QvCharacterRender*>(node);
    if (view != nullptr && name == "count_attack") {
        view->setAttackCount(value);
        return;
    }
    eng::LayerLoader::onHandlePropTypeInt(node, parent, name, value, reader);
}

// The strings are the "class" names written in the layout files, so renaming one here cuts off the
// layouts that use it.
void QvCCBiLoader::registerCustomClasses() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    library->registerNodeLoader("QvBuildingRender", QvBuildingRenderLoader::loader());
    library->registerNodeLoader("QvCharacterRender", QvCharacterRenderLoader::loader());
    library->registerNodeLoader("QvProjectileRender", QvProjectileRenderLoader::loader());
    library->registerNodeLoader("QvEffect", QvEffectLoader::loader());
    library->registerNodeLoader("QvTargetedEffect", QvTargetedEffectLoader::loader());
    library->registerNodeLoader("QvSpriteBatchNode", QvSpriteBatchNodeLoader::loader());
    library->registerNodeLoader("QvSpellRender", QvSpellRenderLoader::loader());
    qvRegisterWorldWidgets();
}

// Gives the root as a plain node; the callers decide by cast whether its class fits. A name that
// is no asset never reaches the cache.
eng::Node* QvCCBiLoader::_read(const std::string& file) {
    QvCCDataCache* cache = isAsset(file) ? dataCache() : nullptr;
    eng::Data* data = cache != nullptr ? cache->getCCData(file) : nullptr;
    // Two kinds of nothing end here: no pointer, from a bad name or an absent cache, and a data
    // object that holds no bytes.
    if (data == nullptr || data->isNull()) {
        return nullptr;
    }
    eng::RefPtr<eng::LayoutReader> reader(eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
    // Data the reader asks for by name comes from the same cache. The captured pointer cannot be
    // null here, because the data above came through it.
    reader->setDataSource([cache](const std::string& name) { return cache->getCCData(name); });
    return reader->readNodeGraphFromData(data, eng::Director::get()->getWinSize(), file);
}

// A null root passes straight through, since dynamic_cast of null is null; this lets callers nest
// _read inside the call unchecked. T must be usable as the manager's delegate and offer
// setAnimation.
template <class T>
T* QvCCBiLoader::_wire(eng::Node* root, bool refineParticles) {
    T* view = dynamic_cast<T*>(root);
    if (view == nullptr) {
        return nullptr;
    }
    if (refineParticles) {
        QvRenderUtil::refineParticlePositionType(view);
    }
    // A layout without a manager still gives a view, only unwired. The delegate is set first, so
    // the manager already reports to the view when setAnimation runs.
    if (eng::AnimationManager* animation = eng::AnimationManager::forRoot(view)) {
        animation->setDelegate(view);
        view->setAnimation(animation);
    }
    return view;
}

QvBuildingRender* QvCCBiLoader::loadBuilding(int16_t btype, int8_t blevel) {
    const QvTable* table =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
    // The signed level is reread as unsigned before the lookup, so a level of 200, held in int8_t
    // as -56, is looked up as 200.
    const stBuilding_ResTable* row =
        table != nullptr ? table->getBuildingRes(btype, static_cast<uint8_t>(blevel)) : nullptr;
    return row != nullptr ? _wire<QvBuildingRender>(_read(row->ccbi), true) : nullptr;
}

QvBuildingRender* QvCCBiLoader::loadBuilding(const QvBuilding* building) {
    if (building == nullptr) {
        return nullptr;
    }
    QvBuildingRender* view = loadBuilding(building->getType(), building->getLevel());
    if (view != nullptr) {
        // The building is bound last, after _wire has handed over the animation.
        view->setBuilding(building);
    }
    return view;
}

// The row comes from the character itself, so no table is looked up here. Particle position types
// are left as the layout has them, unlike for buildings.
QvCharacterRender* QvCCBiLoader::loadCharacter(const QvCharacter* character) {
    const stTroop_ResTable* row = character != nullptr ? character->getResTable() : nullptr;
    QvCharacterRender* view = row != nullptr ? _wire<QvCharacterRender>(_read(row->ccbi), false) : nullptr;
    if (view == nullptr) {
        return nullptr;
    }
    view->updateCharacter(0.0f, character);
    if (eng::Node* place = view->getChildByTag(QvCharacterRender::kCharacterPosTag)) {
        // Set after updateCharacter, so the tagged child's position is the one that stands.
        // Without such a child the view keeps the position it had.
        view->setCharacterPos(place->getPosition());
    }
    return view;
}

// Rows come from the combat logic's table, not the shared manager's, so without a logic instance
// there is no projectile view.
QvProjectileRender* QvCCBiLoader::loadProjectile(int16_t pid) {
    const QvVelkLogic* logic = QvVelkLogic::peekInstance();
    const QvTable* table = logic != nullptr ? logic->getTable() : nullptr;
    const stProj_ResTable* row = table != nullptr ? table->getProjectileRes(pid) : nullptr;
    QvProjectileRender* view = row != nullptr ? _wire<QvProjectileRender>(_read(row->ccbi), true) : nullptr;
    if (view != nullptr) {
        view->setPID(pid);
    }
    return view;
}

QvEffect* QvCCBiLoader::loadEffect(const std::string& file) { return _wire<QvEffect>(_read(file), true); }

QvTargetedEffect* QvCCBiLoader::loadTargetedEffect(const std::string& file, int16_t bid) {
    QvTargetedEffect* view = _wire<QvTargetedEffect>(_read(file), true);
    if (view != nullptr) {
        view->setBID(bid);
    }
    return view;
}

// Casts the root itself instead of leaving that to _wire, because the id has to be set between the
// two steps. The cast inside _wire then succeeds, as the class is already known.
QvSpellRender* QvCCBiLoader::loadSpell(int id, const std::string& file) {
    auto* view = dynamic_cast<QvSpellRender*>(_read(file));
    if (view == nullptr) {
        return nullptr;
    }
    view->setID(id);  // before the animation is wired, as the view expects
    return _wire<QvSpellRender>(view, false);
}

eng::Layer* QvCCBiLoader::loadLayer(const std::string& file) { return dynamic_cast<eng::Layer*>(_read(file)); }

// The nodes built are dropped; what stays is the bytes that _read pulled through getCCData,
// including those of files the reader asked for along the way.
void QvCCBiLoader::preload(const std::string& file) {
    QvCCDataCache* cache = isAsset(file) ? dataCache() : nullptr;
    if (cache != nullptr && !cache->isCCData(file)) {
        _read(file);
    }
}

/*
 * Turns layout files into world views. The loaders for buildings and characters take a layout name
 * from a resource row and hand it to _read, which gets the file's data from the registry's cache
 * and lets the engine's layout reader build the node tree. The root is cast to the wanted view
 * class, given its animation manager and then filled from the building or character. The view
 * classes must be registered before the first read, because the reader works from the shared
 * loader library that registerCustomClasses fills.
 */
#include "QvCCBiLoader.h"

#include "EngAnimationManager.h"
#include "EngDirector.h"
#include "EngLayer.h"
#include "EngLayoutReader.h"
#include "QvBuildingRender.h"
#include "QvCharacterRender.h"
#include "QvNodeLoader.h"
#include "QvSharedInstanceManager.h"
#include "QvWorldWidgets.h"
#include "files/QvCCDataCache.h"
#include "state/QvBuilding.h"
#include "tables/QvTable.h"
#include "units/QvCharacter.h"

namespace {

// The comparison is exact: "none" in lower case would count as a file name.
bool isAsset(const std::string& name) {
    return !name.empty() && name != "None";
}

// The building view's loader: "dir_gap" is a whole number of degrees.
class BuildingLoader : public QvNodeLoader<QvBuildingRender, eng::LayerLoader> {
public:
    ENG_NODE_LOADER_CREATE(BuildingLoader)
    void onHandlePropTypeFloat(eng::Node* node, eng::Node* parent, const std::string& name, float value,
                               eng::LayoutReader* reader) override {
        auto* view = dynamic_cast<QvBuildingRender*>(node);
        // Another property, or a node of another class, goes on to the base loader, so inherited
        // properties keep working.
        if (view != nullptr && name == "dir_gap") {
            // The cast cuts the fraction off: 22.9 is kept as 22.
            view->setDirGap(static_cast<int>(value));
            return;
        }
        QvNodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
    }
};

// The unit view's loader: "count_attack" is the number of attack variants.
class CharacterLoader : public QvNodeLoader<QvCharacterRender, eng::LayerLoader> {
public:
    ENG_NODE_LOADER_CREATE(CharacterLoader)
    void onHandlePropTypeInt(eng::Node* node, eng::Node* parent, const std::string& name, int value,
                             eng::LayoutReader* reader) override {
        auto* view = dynamic_cast<QvCharacterRender*>(node);
        if (view != nullptr && name == "count_attack") {
            view->setAttackCount(value);
            return;
        }
        QvNodeLoader::onHandlePropTypeInt(node, parent, name, value, reader);
    }
};

}  // namespace

void QvCCBiLoader::registerCustomClasses() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    library->registerNodeLoader("QvBuildingRender", BuildingLoader::loader());
    library->registerNodeLoader("QvCharacterRender", CharacterLoader::loader());
    qvRegisterWorldWidgets();
}

eng::Node* QvCCBiLoader::_read(const std::string& file) {
    // The registry is asked for before sharedInstance() is used, so a load without one ends in
    // null.
    if (!isAsset(file) || !QvSharedInstanceManager::isInstanciated()) {
        return nullptr;
    }
    QvCCDataCache* cache = QvSharedInstanceManager::sharedInstance()->dataCache;
    eng::Data* data = cache != nullptr ? cache->getCCData(file) : nullptr;
    if (data == nullptr || data->isNull()) {
        return nullptr;
    }
    eng::RefPtr<eng::LayoutReader> reader(eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
    // Files the reader asks for by name come from the same cache. The lambda holds the raw cache
    // pointer, so the cache has to outlive the read.
    reader->setDataSource([cache](const std::string& name) { return cache->getCCData(name); });
    return reader->readNodeGraphFromData(data, eng::Director::get()->getWinSize(), file);
}

QvBuildingRender* QvCCBiLoader::loadBuilding(int16_t btype, int8_t blevel) {
    const QvTable* table =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
    // The level is looked up as an unsigned byte: -1 would ask for level 255.
    const stBuilding_ResTable* row = table != nullptr ? table->getBuildingRes(btype, static_cast<uint8_t>(blevel)) : nullptr;
    return row != nullptr ? dynamic_cast<QvBuildingRender*>(_read(row->ccbi)) : nullptr;
}

QvBuildingRender* QvCCBiLoader::loadBuilding(const QvBuilding* building) {
    if (building == nullptr) {
        return nullptr;
    }
    QvBuildingRender* view = loadBuilding(building->getType(), building->getLevel());
    if (view != nullptr) {
        // The animation manager is attached first, so it is already in place when the view is
        // bound.
        view->setAnimation(eng::AnimationManager::forRoot(view));
        view->setBuilding(building);
    }
    return view;
}

QvCharacterRender* QvCCBiLoader::loadCharacter(const QvCharacter* character) {
    const stTroop_ResTable* row = character != nullptr ? character->getResTable() : nullptr;
    QvCharacterRender* view = row != nullptr ? dynamic_cast<QvCharacterRender*>(_read(row->ccbi)) : nullptr;
    if (view != nullptr) {
        view->setAnimation(eng::AnimationManager::forRoot(view));
        // The art's rest place, when the layout marks it.
        if (eng::Node* rest = view->getChildByTag(QvCharacterRender::kTagRestPlace)) {
            view->setCharacterPos(rest->getPosition());
        }
        // With a frame time of zero this fills in id and level, and also place and depth if the
        // world has a map, so the view is usable before its first frame.
        view->updateCharacter(0.0f, character);
    }
    return view;
}

eng::Layer* QvCCBiLoader::loadLayer(const std::string& file) {
    return dynamic_cast<eng::Layer*>(_read(file));
}

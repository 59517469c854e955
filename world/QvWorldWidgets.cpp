/*
 * Registers a layout loader for eleven widget classes in the shared loader library, under the name
 * of the class.
 */
#include "QvWorldWidgets.h"

#include "EngLayoutReader.h"
#include "QvNodeLoader.h"

namespace {

template <class T>
void add(eng::NodeLoaderLibrary* library, const char* name) {
    // A name that already has a loader keeps it, so a repeated call registers nothing new and an
    // earlier registration wins.
    if (library->getNodeLoader(name) == nullptr) {
        library->registerNodeLoader(name, QvNodeLoader<T, eng::LayerLoader>::loader());
    }
}

}  // namespace

void qvRegisterWorldWidgets() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    // The name is a plain string: the compiler does not check that it fits the class beside it.
    add<QvWidgetBuildingName>(library, "QvWidgetBuildingName");
    add<QvWidgetBuildingUpgrade>(library, "QvWidgetBuildingUpgrade");
    add<QvWidgetBuildingCollect>(library, "QvWidgetBuildingCollect");
    add<QvWidgetBuildingBubble>(library, "QvWidgetBuildingBubble");
    add<QvWidgetTroopTrain>(library, "QvWidgetTroopTrain");
    add<QvWidgetTroopResearch>(library, "QvWidgetTroopResearch");
    add<QvWidgetSpellTrain>(library, "QvWidgetSpellTrain");
    add<QvWidgetClanName>(library, "QvWidgetClanName");
    add<QvWidgetBuildingHP>(library, "QvWidgetBuildingHP");
    add<QvWidgetCharHP>(library, "QvWidgetCharHP");
    add<QvWidgetCharAllied>(library, "QvWidgetCharAllied");
}

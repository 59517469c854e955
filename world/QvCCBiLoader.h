#pragma once

// Reads the layout files of the world: building and unit views, backgrounds
// and rings. Layouts come through the registry's file-data cache; a missing
// row, an empty or "None" layout name, a file the reader refuses or a root of
// another class gives null. Roots come back autoreleased. Main thread only.

#include <cstdint>
#include <string>

namespace eng {
class Layer;
class Node;
}  // namespace eng
class QvBuilding;
class QvBuildingRender;
class QvCharacter;
class QvCharacterRender;

class QvCCBiLoader {
public:
    QvCCBiLoader() = delete;

    // Puts the world's view classes into the layout reader's registry; called
    // once at start-up, before any layout is read.
    static void registerCustomClasses();

    // The view named by the building resource row's "ccbi".
    static QvBuildingRender* loadBuilding(int16_t btype, int8_t blevel);
    // The same for the building's type and level, bound to the building.
    static QvBuildingRender* loadBuilding(const QvBuilding* building);
    // The view named by the character's troop resource row, updated once from it.
    static QvCharacterRender* loadCharacter(const QvCharacter* character);
    // A layout whose root is any engine layer.
    static eng::Layer* loadLayer(const std::string& file);

private:
    static eng::Node* _read(const std::string& file);
};

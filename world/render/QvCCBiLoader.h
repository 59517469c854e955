#pragma once

// Reads the layout files of the world: building, unit and projectile views,
// effects, targeted effects, spells, backgrounds and rings. The world's node
// classes are registered with the engine's shared loader library once at
// start-up; layouts come through the registry's file-data cache. A missing
// row, an empty or "None" name, a file the reader refuses or a root of
// another class gives null, silently. A view's particle systems get their
// position types, and its layout's animation manager reports to it. Roots
// come back autoreleased. Main thread only.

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
class QvEffect;
class QvProjectileRender;
class QvSpellRender;
class QvTargetedEffect;

class QvCCBiLoader {
public:
    QvCCBiLoader() = delete;

    // Puts the world's seven node classes into the layout reader's registry;
    // called once at start-up, before any layout is read.
    static void registerCustomClasses();

    // The view named by the building resource row's "ccbi".
    static QvBuildingRender* loadBuilding(int16_t btype, int8_t blevel);
    // The same for the building's type and level, bound to the building.
    static QvBuildingRender* loadBuilding(const QvBuilding* building);
    // The view named by the character's troop resource row, updated once from
    // it; a child tagged 2000 gives the unit's place in the view.
    static QvCharacterRender* loadCharacter(const QvCharacter* character);
    // The view of the logic's "proj_res" row of the id, given the id.
    static QvProjectileRender* loadProjectile(int16_t pid);
    static QvEffect* loadEffect(const std::string& file);
    // The mark over a building, given the building's id.
    static QvTargetedEffect* loadTargetedEffect(const std::string& file, int16_t bid);
    // A spell view, given its id.
    static QvSpellRender* loadSpell(int id, const std::string& file);
    // A layout whose root is any engine layer; no animation wiring.
    static eng::Layer* loadLayer(const std::string& file);
    // Reads a file not yet in the file-data cache once, so its bytes are
    // there when needed; a cached file is not read again.
    static void preload(const std::string& file);

private:
    static eng::Node* _read(const std::string& file);
    // Particle position types, then the animation manager to the view.
    template <class T>
    static T* _wire(eng::Node* root, bool refineParticles);
};

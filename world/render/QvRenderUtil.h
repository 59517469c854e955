#pragma once

// Shared operations of the world's views: tree-wide operations on the node
// graphs that layouts give (on every node of a subtree with a given tag, or
// on every sprite), particle fixes after loading, tile and distance queries
// against the world view, the camera's zoom step, small vector functions,
// and the search for a tile near a touch where troops may be dropped.
//
// Tree operations walk the root and its descendants in pre-order (the node,
// then each child in child order, depth first); an object that is no node
// (or null) ends its branch. The queries give neutral answers (the zero
// point, the input tile, -1, 0 or false) without a world view, a tile map or
// a grid. Stateless; main thread only.

#include <cstdint>
#include <functional>

#include "engine/base/EngGeometry.h"
#include "logic/QvPosition.h"

namespace eng {
class AnimationManager;
class FiniteTimeAction;
class Node;
class Object;
}  // namespace eng

class QvRenderUtil {
public:
    // Particle systems with these tags emit relative to their parent and
    // grouped with the emitter; the layout format cannot say so.
    static constexpr int kParticleRelativeTag = 3001;
    static constexpr int kParticleGroupedTag = 3002;

    QvRenderUtil() = delete;

    // On every node of the subtree whose tag equals `tag`, the root included.
    // Copies of the action run, carrying its tag.
    static void runActionWithTag(eng::Object* root, int tag, eng::FiniteTimeAction* action);
    // The same nodes, in the same order.
    static void visitWithTag(eng::Object* root, int tag, const std::function<void(eng::Node*)>& visit);
    static void stopActionWithTag(eng::Object* root, int nodeTag, int actionTag);
    // Sprites only; other matching nodes keep theirs.
    static void setColorWithTag(eng::Object* root, int tag, const eng::Color3B& color);
    static void setScaleWithTag(eng::Object* root, int tag, float scale);
    // Sprites only.
    static void setFlipWithTag(eng::Object* root, int tag, bool flipX, bool flipY);
    static void setVisibleWithTag(eng::Object* root, int tag, bool visible);

    // On every sprite of the subtree: a copy of the action (with its tag),
    // and the stop of the action with that tag.
    static void runActionWithType(eng::Object* root, eng::FiniteTimeAction* action);
    static void stopActionWithType(eng::Object* root, int actionTag);
    static void setColor(eng::Object* root, const eng::Color3B& color);
    // The opacity alpha & 0xff.
    static void setAlpha(eng::Object* root, int alpha);
    // Every particle system starts again.
    static void resetParticle(eng::Object* root);
    // Position types by tag: kParticleRelativeTag and kParticleGroupedTag.
    static void refineParticlePositionType(eng::Object* root);

    // The building tile under the window's centre.
    static eng::Point getScreenCenterTile();
    // The grid's nearest free anchor for the footprint; *found says whether
    // the grid found one (false, with the tile itself, without a grid).
    static eng::Point getNearestFreeAreaOnTile(const eng::Point& tile, const eng::Size& size, bool* found = nullptr);
    // The building in the tile or on the nearest of `rings` rings; -1 for none.
    static int16_t getNearestBuildingOnTile(const eng::Point& tile, int rings);
    // The cell of the footprint anchored at `anchor` (its corner of greatest
    // x and y) nearest to the tile.
    static eng::Point getNearestAreaTileFromTile(const eng::Point& tile, const eng::Point& anchor,
                                                 const eng::Size& size);
    // Distances in world points between building tiles' world positions.
    static float getPixelDistanceBetTilePos(const eng::Point& a, const eng::Point& b);
    static float getPixelDistanceBetTileAndWorld(const eng::Point& tile, const eng::Point& world);

    // One zoom step of a node whose position is its lower-left corner on
    // screen: the scale goes to from + (to - from) * t around the pivot (a
    // screen point that keeps its place), then the position is clamped so
    // that the content (contentSize, at the new scale) covers the view: x
    // above 0 becomes 0, otherwise x is not below view width - scale *
    // content width; y likewise. Actions running on the node are left alone.
    static void doPinchZoom(float t, float fromScale, float toScale, const eng::Point& pivot,
                            const eng::Size& contentSize, const eng::Size& viewSize, eng::Node* node);

    // The vector turned by `degrees`, clockwise and counter-clockwise.
    static eng::Point rotateCW(const eng::Point& v, float degrees);
    static eng::Point rotateCCW(const eng::Point& v, float degrees);
    // The angle between two vectors, 0 to 180 degrees; 0 when either is zero.
    static float getDegree(const eng::Point& a, const eng::Point& b);
    // True when the manager has a sequence of exactly that name.
    static bool checkAnimation(const eng::AnimationManager* manager, const char* name);

    // The first half-size tile on rings 1..rings around `charTile` whose
    // building tile takes troops and whose world position lies within the
    // select tolerance (global row, times the pixel density) of the touched
    // tile's; false when none does or every side left the grid.
    static bool getTroopPlacablePos(QvTile charTile, int rings, QvTile* found);
};

#pragma once

// The isometric grid under every base and battlefield, read from the packaged
// tile map "scene/tilemap.tmx" (which must hold a tile layer "Ground"). Its
// map size is the size of the logic's map.
//
// Four coordinate systems meet here: building tiles (the logic's grid),
// half-size tiles (the character grid, twice as fine), model points (the
// tile-map node's own space, where the world view places its sprites) and
// world points (where touches arrive). Tile (0, 0) is the map's top corner.
//
// It also draws the grid's overlays: the green and red placement tiles under
// a building being placed (25 of each, so footprints up to 5 x 5 show whole;
// cells past the 25th are not shown), the range rings of a defence, and the
// territory on which troops may not be dropped. The world view creates one,
// hands it the territory node and the area node, and deletes it. Main thread
// only.

#include <cstdint>
#include <string>

#include "engine/base/EngGeometry.h"
#include "logic/QvPosition.h"

namespace eng {
class Layer;
class Node;
class Sprite;
class TMXTiledMap;
}  // namespace eng

class QvTiledMap {
public:
    static constexpr const char* kTiledMapFile = "scene/tilemap.tmx";
    static constexpr const char* kGroundLayer = "Ground";
    static constexpr const char* kArrowSheet = "scene/arrow.plist";
    static constexpr const char* kSafeFrame = "Ground_1x1_Safe.png";
    static constexpr const char* kNoSafeFrame = "Ground_1x1_NoSafe.png";
    static constexpr const char* kLargeRingFile = "scene/effect/area_guide_00.ccbi";
    static constexpr const char* kMinimumRingFile = "scene/effect/area_guide_01.ccbi";
    static constexpr const char* kSmallRingFile = "scene/effect/area_guide_02.ccbi";
    static constexpr int kTemplateTiles = 25;
    static constexpr int kTemplateDepth = 102400;
    static constexpr int kTerritoryFadeTag = 2;
    // Map sides: the character grid is twice as fine and its coordinates are 8-bit.
    static constexpr int kMaxSide = 63;

    enum ERing { kLargeRing = 0, kSmallRing = 1, kMinimumRing = 2 };

    QvTiledMap() = default;
    virtual ~QvTiledMap();  // calls uninit()
    QvTiledMap(const QvTiledMap&) = delete;
    QvTiledMap& operator=(const QvTiledMap&) = delete;

    // Reads the tile map, keeps it, takes tile size and map size from it and
    // adds the move-guide arrows "scene/arrow.plist" to the frame cache; once
    // only (a later call returns true at once). False, with no map, when the
    // file is missing or unreadable or a map side is not a whole number from
    // 1 to 63.
    bool init();
    // Releases the map, the overlay nodes, the rings and the template tiles.
    void uninit();

    // The engine's tile map; null until init succeeds.
    virtual eng::TMXTiledMap* getTiledMap() const { return _tiledMap; }
    // Width and height of one tile, in the tile map's units.
    virtual eng::Size getTileSize() const { return _tileSize; }
    // Tiles across and down.
    virtual eng::Size getMapSize() const { return _mapSize; }

    // World point to the building tile or half-size tile under it (whole
    // numbers, truncated toward zero); the zero point without a map.
    eng::Point getTileCoordinate(const eng::Point& world) const;
    eng::Point getHalfSizeTileCoordinate(const eng::Point& world) const;
    // The model point at the centre of a building tile's diamond.
    eng::Point getModelCoordinate(const eng::Point& tile) const;
    eng::Point getModelCoordinate(QvTile tile) const;
    // The model point of a half-size tile.
    eng::Point getModelCoordinateFromCharTile(QvTile charTile) const;
    // The same in world space; the zero point without a map or "Ground" layer.
    eng::Point getWorldCoordinate(const eng::Point& tile) const;
    eng::Point getWorldCoordinateFromCharTile(QvTile charTile) const;
    // Where a building view's image goes: the anchor tile's model point minus
    // (tile width / 2 x footprint width, tile height / 2).
    eng::Point getBuildingImagePos(const eng::Point& tile, const eng::Size& size) const;

    // The overlay parents (null allowed); retained here.
    void setTerritoryNode(eng::Node* node);
    void setAreaNode(eng::Node* node);

    // Sets the GID of every footprint cell of the named tile layer that lies
    // in the map; nothing without the map or the layer.
    void setTileAt(const eng::Point& tile, const eng::Size& size, const std::string& layerName, uint32_t gid);
    void unsetTileAt(const eng::Point& tile, const eng::Size& size, const std::string& layerName);

    // Makes the template tiles once; each world build puts them, hidden, into
    // the layer at depth 102400 and reloads the three rings. True.
    bool loadTemplateTile(eng::Node* layer);
    // Shows the placement tiles of one colour over a footprint; tiles of a
    // higher index keep their state, so hide the colour first.
    void setGreenTileAt(const eng::Point& tile, const eng::Size& size);
    void setRedTileAt(const eng::Point& tile, const eng::Size& size);
    void unsetGreenTile();
    void unsetRedTile();
    eng::Sprite* getTemplateTile(bool green, int index) const;

    // The range rings at a world point: the large ring above range 5, else
    // the small one above 0, and the minimum-range ring above 0; each scaled
    // to its range. setAreaGuidePos moves all three, shown or not.
    void setAreaGuide(const eng::Point& world, float minRange, float maxRange);
    void unsetAreaGuide();
    void setAreaGuidePos(const eng::Point& world);
    eng::Layer* getRing(ERing ring) const { return _rings[ring]; }

    // Rebuilds the territory overlay from the logic's map: the W frames with
    // the flag set, else the R frames. time 0 fades it out at once, time > 0
    // keeps it time seconds and then fades it over 1 s, time < 0 keeps it.
    void renderTerritory(bool wFrames, float time);
    // Fades the overlay out over 1 s.
    void hideTerritory(float time);

    // Empties the map for the next world: the "Ground" layer, the template
    // tiles, the territory and every child of the tile-map layers tagged 0..9.
    void clear();

private:
    eng::Sprite* _getTerritorySprite(int type, bool wFrames, int x, int y) const;
    void _setTilesAt(eng::Sprite* const* tiles, const eng::Point& tile, const eng::Size& size);

    eng::TMXTiledMap* _tiledMap = nullptr;  // retained
    eng::Size _tileSize;
    eng::Size _mapSize;
    eng::Sprite* _greenTiles[kTemplateTiles] = {};  // retained
    eng::Sprite* _redTiles[kTemplateTiles] = {};    // retained
    eng::Node* _territoryNode = nullptr;            // retained; the world view's territory batch
    eng::Node* _areaNode = nullptr;                 // retained; the world view's area layer
    eng::Layer* _rings[3] = {};                     // retained; by ERing
};

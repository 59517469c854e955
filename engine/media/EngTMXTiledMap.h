#pragma once

// Tile maps in the TMX format (XML), orthogonal or isometric.
//
// The map node holds one TMXLayer child per tile layer, in file order, with
// z order and tag its index. A layer keeps one GID per tile, row by row from
// the top; 0 is no tile, the top bits are the flip flags. Tile coordinates
// are whole numbers, (0, 0) the top left tile (the top corner on isometric
// maps).
//
// Sizes are read as whole numbers: map width and height 1 to kMaxSide tiles,
// tile width and height 1 to kMaxSide units. Layer data may be CSV, base64
// (plain, zlib or gzip) or <tile> elements and must hold exactly one GID per
// tile of the layer, whose size is the map's; a layer without data is empty. Tilesets may sit in the map or
// in a .tsx file beside it. A document that breaks any of this gives no map
// (create returns null).

#include "engine/nodes/EngNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum TMXOrientation {
    kTMXOrientationOrtho = 0,
    kTMXOrientationHex = 1,  // not read
    kTMXOrientationIso = 2,
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 0;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string imageSource;  // as written, relative to the map
    Size imageSize;
};

class TMXLayer : public Node {
public:
    static constexpr uint32_t kFlipFlags = 0xE0000000u;  // horizontal, vertical, diagonal

    const std::string& getLayerName() const { return _name; }
    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _tileSize; }
    int getLayerOrientation() const { return _orientation; }
    const std::vector<uint32_t>& getTiles() const { return _tiles; }

    // The GID at a tile without its flip flags, which go to *flags; 0 for a
    // position that is not a tile of the layer.
    uint32_t tileGIDAt(const Point& tile, uint32_t* flags = nullptr) const;
    // Sets the GID (flags included) of a tile; false outside the layer.
    bool setTileGID(uint32_t gid, const Point& tile);
    void removeTileAt(const Point& tile) { setTileGID(0, tile); }
    // The lower-left corner of the tile's bounding box in the map's space.
    Point positionAt(const Point& tile) const;

private:
    friend class TMXTiledMap;
    TMXLayer() = default;
    // The index of a whole-number position inside the layer, or -1.
    long _index(const Point& tile) const;

    std::string _name;
    Size _layerSize;
    Size _tileSize;
    int _orientation = kTMXOrientationOrtho;
    std::vector<uint32_t> _tiles;
};

class TMXTiledMap : public Node {
public:
    static constexpr int kMaxSide = 10000;

    // The file through FileUtils::fullPathForFilename; null when it cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    // A map from text; external tilesets are looked for in resourcePath.
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& resourcePath);

    int getMapOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return _tilesets; }
    // Null when no layer has the name.
    TMXLayer* layerNamed(const std::string& name) const;

private:
    TMXTiledMap() = default;
    bool _initWithXML(const std::string& xml, const std::string& resourcePath);

    int _orientation = kTMXOrientationOrtho;
    Size _mapSize;
    Size _tileSize;
    std::vector<TMXTilesetInfo> _tilesets;
};

}  // namespace eng

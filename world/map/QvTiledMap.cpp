/*
 * Converts between tile, model and world coordinates of an isometric map and manages the overlays
 * drawn on it. init supplies the tile and map sizes that the conversions depend on. A world point
 * becomes a tile through the tile map's node space, and a tile becomes a world point through its
 * model point. loadTemplateTile prepares the placement sprites and the range rings; the show and
 * hide methods then reuse them, while the territory sprites are built anew on each render. A
 * footprint is named by its cell with the highest x and y and extends towards lower coordinates.
 */
#include "world/map/QvTiledMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/QvSharedInstanceManager.h"
#include "engine/media/EngTMXTiledMap.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "logic/map/QvMapSystem.h"
#include "ui/loading/QvRetained.h"
#include "world/actions/QvActionNodeFadeOut.h"
#include "world/actions/QvGabageCollector.h"
#include "world/effects/QvEffect.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvProjectileRender.h"

namespace {

// A raw tile coordinate as a whole number, truncated toward zero (-0.5 gives
// 0); far-off or undefined values are held to a range every caller can cast.
float truncated(float raw) {
    // std::clamp would pass NaN through, so undefined values are caught here; infinities also give
    // 0 and not the limit.
    if (!std::isfinite(raw)) {
        return 0.0f;
    }
    // trunc(-0.5) is negative zero; adding 0.0f turns it into plain zero.
    return std::trunc(std::clamp(raw, -1.0e6f, 1.0e6f)) + 0.0f;
}

// NaN fails the comparisons, so an undefined side is rejected as well.
bool isWholeSide(float side) {
    return side >= 1.0f && side <= static_cast<float>(QvTiledMap::kMaxSide) && std::floor(side) == side;
}

// A footprint side as a loop bound: no footprint is wider than the map.
int footprintSide(float side) {
    // A fraction is cut off, and a negative side becomes 0, which makes the callers' loops empty.
    return static_cast<int>(std::clamp(side, 0.0f, static_cast<float>(QvTiledMap::kMaxSide)));
}

// Holds large values to a range where the cast to int is defined and the footprint arithmetic of
// setTileAt cannot overflow.
int tileIndex(float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); }

// The territory piece of the four neighbour flags (up 0x4, +x 0x10, +y 0x40,
// -x 0x100) and how it is flipped; piece 0 inside, 1 edge, 2 and 3 outer
// corners, 4 strip end, 5 lone tile, 6 one-tile strip.
struct stTerritoryPiece {
    int piece;
    bool flipX;
    bool flipY;
};

// On screen +x runs down to the right and +y down to the left. flipX therefore swaps the x and y
// axes, and flipY turns +x into -y and +y into -x. One drawing serves several cases: piece 1 is
// open towards -x, its flipX form towards -y, its flipY form towards +y and the double flip
// towards +x. A new piece or flip has to follow the same mirroring.
stTerritoryPiece territoryPiece(int type) {
    const bool up = (type & 0x4) != 0, right = (type & 0x10) != 0;
    const bool down = (type & 0x40) != 0, left = (type & 0x100) != 0;
    const int count = up + right + down + left;
    // Reached with other bits set in type, because _getTerritorySprite drops type 0 before
    // calling.
    if (count == 0) return {5, false, false};
    if (count == 4) return {0, false, false};
    if (count == 3) {
        if (!left) return {1, false, false};
        if (!up) return {1, true, false};
        if (!down) return {1, false, true};
        return {1, true, true};  // all but +x
    }
    // The strip end is chosen by its single neighbour: type flags 0x10 give piece 4 unflipped,
    // 0x40 give it with flipX.
    if (count == 1) {
        if (right) return {4, false, false};
        if (left) return {4, true, true};
        if (down) return {4, true, false};
        return {4, false, true};  // up only
    }
    // Two neighbours: opposite ones make a strip, adjacent ones an outer corner. Flags 0x10 and
    // 0x40 together, for example, give piece 2 unflipped.
    if (right && left) return {6, false, false};
    if (down && up) return {6, true, false};
    if (right && down) return {2, false, false};
    if (right && up) return {3, false, false};
    if (left && down) return {3, true, false};
    return {2, false, true};  // -x and up
}

// Asks isInstanciated first, so that sharedInstance is not called without a registry; the caller
// has to handle null.
QvMapSystem* mapSystem() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->mapSystem : nullptr;
}

}  // namespace

QvTiledMap::~QvTiledMap() { uninit(); }

bool QvTiledMap::init() {
    if (_tiledMap != nullptr) {
        return true;
    }
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(kTiledMapFile);
    // Both sides are checked before anything is stored, so a failed init leaves the map null and
    // the sizes untouched, and init can be called again.
    if (map == nullptr || !isWholeSide(map->getMapSize().width) || !isWholeSide(map->getMapSize().height)) {
        return false;
    }
    // Keeps the created map alive as long as this object holds it; uninit gives the reference
    // back.
    map->retain();
    _tiledMap = map;
    _mapSize = map->getMapSize();
    _tileSize = map->getTileSize();
    eng::SpriteFrameCache::get()->addSpriteFramesWithFile(kArrowSheet);
    return true;
}

// Sets the pointers to null as it releases them, so the destructor can run it again after an
// explicit call. The tile and map sizes keep their values.
void QvTiledMap::uninit() {
    qvAssignRetained(_tiledMap, nullptr);
    qvAssignRetained(_territoryNode, nullptr);
    qvAssignRetained(_areaNode, nullptr);
    for (eng::Layer*& ring : _rings) {
        qvAssignRetained(ring, nullptr);
    }
    for (int i = 0; i < kTemplateTiles; ++i) {
        qvAssignRetained(_greenTiles[i], nullptr);
        qvAssignRetained(_redTiles[i], nullptr);
    }
}

eng::Point QvTiledMap::getTileCoordinate(const eng::Point& world) const {
    if (_tiledMap == nullptr) {
        return eng::Point();
    }
    const eng::Point p = _tiledMap->convertToNodeSpace(world);
    const float w = _tileSize.width, h = _tileSize.height, rows = _mapSize.height;
    // a is the height above the map's bottom in tiles, c the distance right of the top corner in
    // tile widths. With 44 rows of 64 x 32 tiles the point (1568, 1152) gives a = 36 and c = 2.5,
    // so the raw tile is (10.5, 5.5) and the result (10, 5). A tile's centre gives halves, which
    // leaves room for truncation on both sides.
    const float a = p.y / h;
    const float c = (p.x - rows * w * 0.5f) / w;
    return eng::Point(truncated(rows - a + c), truncated(rows - a - c));
}

eng::Point QvTiledMap::getHalfSizeTileCoordinate(const eng::Point& world) const {
    if (_tiledMap == nullptr) {
        return eng::Point();
    }
    const eng::Point p = _tiledMap->convertToNodeSpace(world);
    // The same formula on a grid with half the tile size and twice the rows. For (1568, 1144) on
    // the 44-row map a = 71.5 and c = 5, so the raw value (21.5, 11.5) becomes (21, 11).
    const float halfW = _tileSize.width * 0.5f, halfH = _tileSize.height * 0.5f, rows = 2.0f * _mapSize.height;
    const float a = p.y / halfH;
    const float c = (p.x - rows * halfW * 0.5f) / halfW;
    return eng::Point(truncated(rows - a + c), truncated(rows - a - c));
}

eng::Point QvTiledMap::getModelCoordinate(const eng::Point& tile) const {
    const float w = _tileSize.width, h = _tileSize.height, rows = _mapSize.height;
    // Inverse of getTileCoordinate. On the 44-row map with 64 x 32 tiles, tile (10, 5) gives x =
    // 32 x 49 = 1568 and y = 1408 - 16 x 16 = 1152. The + 1 in the next line moves from the
    // diamond's upper corner to its centre.
    const float x = static_cast<float>(static_cast<double>(w) * 0.5 * static_cast<double>(tile.x + rows - tile.y));
    const float y = rows * h - h * 0.5f * (tile.x + tile.y + 1.0f);
    return eng::Point(x, y);
}

eng::Point QvTiledMap::getModelCoordinate(QvTile tile) const { return getModelCoordinate(eng::Point(tile.x, tile.y)); }

eng::Point QvTiledMap::getModelCoordinateFromCharTile(QvTile charTile) const {
    const float w = _tileSize.width, h = _tileSize.height, rows = _mapSize.height;
    const float cx = charTile.x, cy = charTile.y;
    // Quarter tile sizes replace the halves and the row count doubles: half-size tile (21, 11)
    // gives x = 16 x 98 = 1568 and y = 1408 - 8 x 33 = 1144.
    const float x = static_cast<float>(static_cast<double>(w) * 0.25 * static_cast<double>(cx + 2.0f * rows - cy));
    const float y = 2.0f * rows * (h * 0.5f) - h * 0.25f * (cx + cy + 1.0f);
    return eng::Point(x, y);
}

eng::Point QvTiledMap::getWorldCoordinate(const eng::Point& tile) const {
    if (_tiledMap == nullptr || _tiledMap->layerNamed(kGroundLayer) == nullptr) {
        return eng::Point();
    }
    return _tiledMap->convertToWorldSpace(getModelCoordinate(tile));
}

eng::Point QvTiledMap::getWorldCoordinateFromCharTile(QvTile charTile) const {
    if (_tiledMap == nullptr || _tiledMap->layerNamed(kGroundLayer) == nullptr) {
        return eng::Point();
    }
    return _tiledMap->convertToWorldSpace(getModelCoordinateFromCharTile(charTile));
}

// The result is the lower left corner of the box around the footprint's diamond. The anchor tile
// touches the diamond's lowest corner, and the left corner lies half a tile width further left for
// each tile of footprint width, so size.height plays no part.
eng::Point QvTiledMap::getBuildingImagePos(const eng::Point& tile, const eng::Size& size) const {
    return getModelCoordinate(tile) - eng::Point(_tileSize.width * 0.5f * size.width, _tileSize.height * 0.5f);
}

void QvTiledMap::setTerritoryNode(eng::Node* node) { qvAssignRetained(_territoryNode, node); }

void QvTiledMap::setAreaNode(eng::Node* node) { qvAssignRetained(_areaNode, node); }

void QvTiledMap::setTileAt(const eng::Point& tile, const eng::Size& size, const std::string& layerName, uint32_t gid) {
    eng::TMXLayer* layer = _tiledMap != nullptr ? _tiledMap->layerNamed(layerName) : nullptr;
    if (layer == nullptr) {
        return;
    }
    const int x0 = tileIndex(tile.x), y0 = tileIndex(tile.y);
    const int columns = static_cast<int>(_mapSize.width), rows = static_cast<int>(_mapSize.height);
    // Both ends are clipped to the map, so a footprint hanging over the border sets its inner
    // cells alone. Tile (10, 10) with size 2 x 3 covers x 9 to 10 and y 8 to 10; tile (0, 0) with
    // the same size covers just (0, 0).
    for (int x = std::max(0, x0 - footprintSide(size.width) + 1); x <= std::min(x0, columns - 1); ++x) {
        for (int y = std::max(0, y0 - footprintSide(size.height) + 1); y <= std::min(y0, rows - 1); ++y) {
            layer->setTileGID(gid, eng::Point(static_cast<float>(x), static_cast<float>(y)));
        }
    }
}

void QvTiledMap::unsetTileAt(const eng::Point& tile, const eng::Size& size, const std::string& layerName) {
    // GID 0 is the empty cell of the TMX format.
    setTileAt(tile, size, layerName, 0);
}

bool QvTiledMap::loadTemplateTile(eng::Node* layer) {
    for (int i = 0; i < kTemplateTiles; ++i) {
        // Sprites from an earlier call are reused; a slot whose sprite could not be created stays
        // null and is tried again on the next call.
        if (_greenTiles[i] == nullptr) {
            qvAssignRetained(_greenTiles[i], eng::Sprite::createWithSpriteFrameName(kSafeFrame));
        }
        if (_redTiles[i] == nullptr) {
            qvAssignRetained(_redTiles[i], eng::Sprite::createWithSpriteFrameName(kNoSafeFrame));
        }
        for (eng::Sprite* sprite : {_greenTiles[i], _redTiles[i]}) {
            if (sprite == nullptr) {
                continue;
            }
            sprite->setScale(0.25f);
            sprite->setAnchorPoint(eng::Point(0.5f, 0.5f));
            sprite->setVisible(false);
            // A node can have one parent at a time, so a sprite still in the previous world's
            // layer is taken out first. It survives the removal because the arrays retain it.
            if (sprite->getParent() != nullptr) {
                sprite->removeFromParentAndCleanup(true);
            }
            if (layer != nullptr) {
                layer->addChild(sprite, kTemplateDepth);
            }
        }
    }
    // Indexed by ERing, so the order must stay large, small, minimum.
    const char* const files[] = {kLargeRingFile, kSmallRingFile, kMinimumRingFile};
    for (int ring = kLargeRing; ring <= kMinimumRing; ++ring) {
        qvAssignRetained(_rings[ring], QvCCBiLoader::loadLayer(files[ring]));
    }
    return true;
}

void QvTiledMap::_setTilesAt(eng::Sprite* const* tiles, const eng::Point& tile, const eng::Size& size) {
    const int columns = footprintSide(size.width), rows = footprintSide(size.height);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Numbers the cells column by column. A 2 x 3 footprint at (10, 10) gives i = 1, j = 1
            // the index 4 and the cell (10, 9).
            const int index = i * rows + j;
            if (index >= kTemplateTiles || tiles[index] == nullptr) {
                continue;
            }
            // Cells are not clipped to the map here, unlike in setTileAt, so placement tiles also
            // show beyond its border.
            const eng::Point cell(tile.x - static_cast<float>(columns) + 1.0f + static_cast<float>(i),
                                  tile.y - static_cast<float>(rows) + 1.0f + static_cast<float>(j));
            tiles[index]->setPosition(getModelCoordinate(cell));
            tiles[index]->setVisible(true);
        }
    }
}

void QvTiledMap::setGreenTileAt(const eng::Point& tile, const eng::Size& size) { _setTilesAt(_greenTiles, tile, size); }

void QvTiledMap::setRedTileAt(const eng::Point& tile, const eng::Size& size) { _setTilesAt(_redTiles, tile, size); }

void QvTiledMap::unsetGreenTile() {
    for (eng::Sprite* sprite : _greenTiles) {
        if (sprite != nullptr) sprite->setVisible(false);
    }
}

void QvTiledMap::unsetRedTile() {
    for (eng::Sprite* sprite : _redTiles) {
        if (sprite != nullptr) sprite->setVisible(false);
    }
}

// Null for an index outside 0 to 24 and for a slot that holds no sprite.
eng::Sprite* QvTiledMap::getTemplateTile(bool green, int index) const {
    if (index < 0 || index >= kTemplateTiles) {
        return nullptr;
    }
    return green ? _greenTiles[index] : _redTiles[index];
}

void QvTiledMap::setAreaGuide(const eng::Point& world, float minRange, float maxRange) {
    if (_areaNode == nullptr) {
        return;
    }
    // Takes out the rings of the previous guide so that they can be added again; they stay alive
    // through _rings.
    _areaNode->removeAllChildrenWithCleanup(true);
    const eng::Point at = _areaNode->convertToNodeSpace(world);
    auto show = [this, &at](eng::Layer* ring, float range) {
        ring->setPosition(at);
        ring->setScale(range);
        _areaNode->addChild(ring);
    };
    // A maximum range above 5 falls back to the small ring when the large one did not load. The
    // minimum ring is decided separately, so two rings can show together.
    if (maxRange > 5.0f && _rings[kLargeRing] != nullptr) {
        show(_rings[kLargeRing], maxRange);
    } else if (maxRange > 0.0f && _rings[kSmallRing] != nullptr) {
        show(_rings[kSmallRing], maxRange);
    }
    if (minRange > 0.0f && _rings[kMinimumRing] != nullptr) {
        show(_rings[kMinimumRing], minRange);
    }
}

void QvTiledMap::unsetAreaGuide() {
    if (_areaNode != nullptr) {
        _areaNode->removeAllChildrenWithCleanup(true);
    }
}

void QvTiledMap::setAreaGuidePos(const eng::Point& world) {
    if (_areaNode == nullptr) {
        return;
    }
    // Detached rings move too, but setAreaGuide places a ring afresh when it shows it.
    const eng::Point at = _areaNode->convertToNodeSpace(world);
    for (eng::Layer* ring : _rings) {
        if (ring != nullptr) ring->setPosition(at);
    }
}

// Gives null for a tile without territory and for a frame that is not found. The caller has to add
// the sprite to a parent to keep it.
eng::Sprite* QvTiledMap::_getTerritorySprite(int type, bool wFrames, int x, int y) const {
    if (type == 0) {
        return nullptr;
    }
    // The flag chooses between two frame sets with the same numbering, so piece and flip do not
    // depend on it.
    const stTerritoryPiece piece = territoryPiece(type);
    char frame[32];
    std::snprintf(frame, sizeof frame, wFrames ? "Tile_Area(W%d).png" : "Tile_Area(R%d).png", piece.piece);
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (sprite != nullptr) {
        sprite->setFlipX(piece.flipX);
        sprite->setFlipY(piece.flipY);
        sprite->setPosition(getModelCoordinate(eng::Point(static_cast<float>(x), static_cast<float>(y))));
    }
    return sprite;
}

void QvTiledMap::renderTerritory(bool wFrames, float time) {
    QvMapSystem* map = mapSystem();
    // Returns before the old overlay is removed, so without the logic's map the previous picture
    // stays.
    if (map == nullptr || _territoryNode == nullptr) {
        return;
    }
    _territoryNode->removeAllChildrenWithCleanup(true);
    const int columns = static_cast<int>(_mapSize.width), rows = static_cast<int>(_mapSize.height);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (eng::Sprite* sprite = _getTerritorySprite(map->getTerritoryType(x, y), wFrames, x, y)) {
                sprite->setScale(0.5f);
                _territoryNode->addChild(sprite);
            }
        }
    }
    // An earlier fade may have left the node hidden.
    _territoryNode->setVisible(true);
    for (eng::Node* child : _territoryNode->getChildren()) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) {
            sprite->setColor(eng::Color3B::white());
        }
    }
    if (time == 0.0f) {
        // hideTerritory stops a running fade itself and starts the new one, hence the return.
        hideTerritory(time);
        return;
    }
    // A fade still running from an earlier call would hide the new overlay.
    _territoryNode->stopActionByTag(kTerritoryFadeTag);
    // A negative time gets past this too, with the old fade stopped and no new one started, so the
    // overlay stays.
    if (time > 0.0f) {
        eng::Action* fade = QvActionNodeFadeOut::create(time, 1.0f);
        fade->setTag(kTerritoryFadeTag);
        _territoryNode->runAction(fade);
    }
}

// The argument is ignored: the fade starts at once. The tag lets a later render or hide stop this
// action without touching others on the node.
void QvTiledMap::hideTerritory(float /*time*/) {
    if (_territoryNode == nullptr) {
        return;
    }
    _territoryNode->stopActionByTag(kTerritoryFadeTag);
    eng::Action* fade = QvActionNodeFadeOut::create(0.0f, 1.0f);
    fade->setTag(kTerritoryFadeTag);
    _territoryNode->runAction(fade);
}

void QvTiledMap::clear() {
    // The last cell as anchor with the whole map as footprint reaches every cell: on 44 columns x
    // runs from 43 - 44 + 1 = 0 to 43.
    unsetTileAt(eng::Point(_mapSize.width - 1.0f, _mapSize.height - 1.0f), _mapSize, kGroundLayer);
    unsetGreenTile();
    unsetRedTile();
    if (_territoryNode != nullptr) {
        _territoryNode->stopAllActions();
        _territoryNode->removeAllChildrenWithCleanup(true);
    }
    if (_tiledMap == nullptr) {
        return;
    }
    // The map's own tile layers are tagged by their index too; every child
    // tagged 0..9 is emptied.
    const std::vector<eng::Node*> children = _tiledMap->getChildren();
    // Runs over a copy, so the loop stays valid even if the cleanup changes the map's own list of
    // children.
    for (eng::Node* child : children) {
        if (child->getTag() >= 0 && child->getTag() <= 9) {
            child->removeAllChildrenWithCleanup(true);
        }
    }
    // Effects and projectiles placed on the map itself go at the frame's end.
    QvSharedInstanceManager* registry =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance() : nullptr;
    // Without a collector the effects and projectiles stay on the map.
    if (registry == nullptr || registry->gabageCollector == nullptr) {
        return;
    }
    for (eng::Node* child : _tiledMap->getChildren()) {
        if (dynamic_cast<QvEffect*>(child) != nullptr || dynamic_cast<QvProjectileRender*>(child) != nullptr) {
            registry->gabageCollector->trash(child);
        }
    }
}

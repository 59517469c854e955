#pragma once

#include "logic/QvLogicTypes.h"

// The view of one base or battlefield: one engine layer, owned by the service
// registry, that scenes add to their scene graph. Its anchor is (0, 0), so its
// position is the on-screen offset of the world's lower-left corner and its
// scale is the zoom.
//
// It holds the two background layouts, the isometric tile map with its child
// layers (ETiledMapLayer), the occupancy grid, the building views by building
// id and the unit views by unit id (both ordered maps, each view retained).
// Scenes build a world from the player state with initWorld, advance it with
// update every frame and empty it with clearWorld; it keeps its tile map and
// grid all the time. Buildings without a view (no row, no layout) still count
// in the grid; every hook skips them. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/nodes/EngLayer.h"

class QvBuilding;
class QvBuildingRender;
class QvBuildingRenderInfo;
class QvCharacter;
class QvCharacterRender;
class QvTiledMap;

class QvWorldRender : public eng::Layer {
public:
    enum GameMode {
        kGameModeOwnBase = 0,  // overlapping buildings are reported
        kGameModeBattle = 1,
        kGameModeReplay = 2,
        kGameModeVisit = 3,
    };
    // Tags (and z orders) of the tile-map node's children.
    enum ETiledMapLayer {
        kLayerBaseTile = 1,   // sprite batch
        kLayerTerritory = 2,  // sprite batch
        kLayerSpell = 3,
        kLayerArea = 4,
        kLayerObject = 6,  // building and unit views, projectiles, placement tiles
        kLayerDebug = 9,   // marks over everything
    };
    // Tags (and z orders) of the world view's own children.
    enum EChildTag { kTagBackground = 0, kTagSinglePlayBackground = 1, kTagTiledMap = 2 };

    static constexpr const char* kBackgroundFile = "scene/bg/bg.ccbi";
    static constexpr const char* kSinglePlayBackgroundFile = "scene/bg/bg_01.ccbi";
    static constexpr const char* kBaseTileTexture = "scene/building/common/basetile.png";
    static constexpr const char* kBaseTileSheet = "scene/building/common/basetile.plist";
    static constexpr const char* kTerritoryTexture = "Image/tile_area.png";
    static constexpr const char* kTerritorySheet = "Image/tile_area.plist";
    static constexpr unsigned kBatchCapacity = 29;
    static constexpr int kProjectileZ = 1000;
    static constexpr int kProjectileTag = 3003;
    static constexpr int16_t kWallType = EBuildingType::WALL;
    // Obstacles the view treats as such: strictly inside the obstacle range.
    static constexpr int16_t kFirstObstacleType = EBuildingType::FIRST_OBSTACLE + 1;
    static constexpr int16_t kLastObstacleType = EBuildingType::LAST_OBSTACLE - 1;
    static bool isObstacleType(int16_t btype) { return btype >= kFirstObstacleType && btype <= kLastObstacleType; }

    // An empty world; runs init().
    QvWorldRender();
    ~QvWorldRender() override;  // calls uninit()

    virtual GameMode getGameMode() const { return _gameMode; }
    virtual QvTiledMap* getTiledMap() const { return _tiledMap; }
    virtual void setTiledMap(QvTiledMap* tiledMap) { _tiledMap = tiledMap; }
    virtual QvBuildingRenderInfo* getBuildingRenderInfo() const { return _buildingRenderInfo; }
    virtual void setBuildingRenderInfo(QvBuildingRenderInfo* info) { _buildingRenderInfo = info; }

    // Builds the scene graph, the tile map and the grid, and adds the
    // observers; once only. False when there is no grid (no tile map, or map
    // sides the grid refuses): the world then shows no tiles or overlays.
    bool init() override;
    // clearWorld, then frees the tile map and the grid, releases the
    // backgrounds, empties the logic's map and removes the observers.
    void uninit();

    // Lays out every building of the player state, in id order, and loads its
    // view. With `overlaps`, a building that cannot stand where it is (on
    // another or in the edge band) stays out of the grid and its id is
    // appended; obstacles are always marked.
    void initWorld(GameMode mode, std::vector<int16_t>* overlaps = nullptr);
    // Empties the tile map, the grid, the views, the effects and the camera's
    // actions.
    void clearWorld();
    // Units from their characters, then effects, then the trashed nodes.
    void update(float dt) override;

    void setBackground();
    // The single-player background for the tutorial targets and campaign stages.
    void setSIGBackground();
    // The background layout's content size; zero without it.
    eng::Size getWorldSize() const;

    eng::Node* getTiledMapLayer() const;
    // The tile-map node's layer with the tag; null for the batches, unknown
    // tags and without a tile map.
    eng::Layer* getLayer(ETiledMapLayer tag) const;

    QvBuildingRender* getBuilding(int16_t bid) const;
    QvBuildingRender* getSelectedBuilding() const;
    // The next view of the type after `after` in id order (from the first
    // when null); null after the last.
    QvBuildingRender* getNextBuilding(const QvBuildingRender* after, int16_t btype) const;
    const std::map<int16_t, QvBuildingRender*>& getBuildings() const { return _buildings; }
    void selectBuilding(int16_t bid);
    void unselectBuilding(int16_t bid);
    void setOnBattle(bool onBattle);

    // Buying: the view of the new building, on the object layer but not in
    // the grid until the purchase completes.
    QvBuildingRender* onBuyStart(const QvBuilding* building);
    void onBuyCancel(int16_t bid);
    void onBuyComplete(int16_t bid);
    // Moving: by a tile delta (nothing for zero), back, or done. A completed
    // move frees the old footprint (unless the building was reported as
    // overlapping and so never marked) and marks the new one.
    void onMove(int16_t bid, const eng::Point& delta);
    void onMoveCancel(int16_t bid);
    void onMoveComplete(int16_t bid, const eng::Point& oldTile, bool renderTerritory);
    // The "onRemove_Building" handler's work; unmark frees the footprint.
    void _removeBuilding(int16_t bid, bool unmark);
    void removeBuilding(eng::Object* payload);

    // A wall draws its joins toward smaller x and y only: to walls at
    // (x - 1, y) and (x, y - 1). With neighbours, the walls at (x + 1, y) and
    // (x, y + 1) are redrawn as well.
    void updateWall(QvBuildingRender* view, bool neighbours);
    void updateNeighbourWall(const eng::Point& tile);

    // Loads the unit's view on first sight, else updates it.
    QvCharacterRender* updateCharacter(const QvCharacter* character);
    QvCharacterRender* getCharacter(int16_t tid) const;
    void removeCharacter(int16_t tid);
    // Puts a projectile (given at a point of `from`'s space) on the object layer.
    void addProjectile(eng::Node* projectile, eng::Node* from, const eng::Point& point);

    // Shakes the camera once (the mortar's shake preset, run on this layer).
    void shakeCamera();
    int getShakeCount() const { return _shakeCount; }

    // The camera when a base is first shown: from zoom_init, eased out to
    // zoom_default (both times the UI scale) around the buildings' centre.
    void doIntroCameraEffect();
    // The middle of the box around the centres of every building view but the
    // obstacles, in world space; false (out untouched) when none counts.
    bool getBuildingsWorldCenter(eng::Point& out) const;

private:
    void _addObservers();
    void _removeObservers();
    void _enterBuilding(QvBuildingRender* view);
    void _leaveBuilding(int16_t bid, bool cleanup);
    // The footprint of a building of the player state; zero without its row.
    eng::Size _footprint(const QvBuilding* building) const;
    void _updateCharacters(float dt);

    void _onChangeBuilding(eng::Object* payload);
    void _onChangeBuildingHP(eng::Object* payload);
    void _onChangeCharHP(eng::Object* payload);
    void _onTargetedEffectFinish(eng::Object* payload);
    void _onClickBuildingCancel(eng::Object* payload);
    void _onClickBuildingUpgrade(eng::Object* payload);
    void _onArmyLevelHasChanged(eng::Object* payload);
    void _onObstacleRemoveGainGem(eng::Object* payload);
    void _onChangeEgoClanMark(eng::Object* payload);

    GameMode _gameMode = kGameModeOwnBase;
    QvTiledMap* _tiledMap = nullptr;                      // owned
    QvBuildingRenderInfo* _buildingRenderInfo = nullptr;  // owned
    std::map<int16_t, QvBuildingRender*> _buildings;      // retained
    std::map<int16_t, QvCharacterRender*> _characters;    // retained
    eng::Layer* _background = nullptr;                    // retained
    eng::Layer* _singlePlayBackground = nullptr;          // retained
    bool _initialised = false;
    int _shakeCount = 0;
};

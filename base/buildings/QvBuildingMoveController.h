#pragma once

// The base-grid side of touching buildings in the home base: picks the
// building under a touch (within a pixel tolerance), selects and deselects
// it, drags it tile by tile and drops it, and tells the server of moved
// buildings in batches ("move_building.php": every 15 s, when the app goes
// to the background, on the fifth building moved, and from uninit). It also
// drags the building being bought and, when the base is built, moves
// overlapping buildings to free ground.
//
// Owned by the base view's touch layer, which makes it with create and ends
// it with uninit; its calls are virtual so the touch layer's tests can record
// them. A failed batch is not sent again: the moves stay on the
// client until the next world data. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

class QvBuilding;

class QvBuildingMoveController : public eng::Object {
public:
    static constexpr float kSendInterval = 15.0f;
    // More pending buildings than this send at once.
    static constexpr size_t kMaxPending = 4;
    static constexpr int kSelectRings = 5;

    ENG_CREATE_FUNC(QvBuildingMoveController)
    QvBuildingMoveController() = default;
    ~QvBuildingMoveController() override;

    virtual bool init();
    virtual void uninit();

    // The id of the building selected under the touch, or -1. Buildings that
    // cannot move are selected only with force.
    virtual int16_t selectBuilding(const eng::Point& touch, bool force);
    virtual bool pick(int16_t bid, const eng::Point& touch);
    // False when the building or its view is gone.
    virtual bool moveBuilding(int16_t bid, const eng::Point& delta);
    virtual void unpick(int16_t bid, const eng::Point& delta);
    virtual bool checkOverlap(int16_t bid);
    static bool checkOverlap(const QvBuilding* building, const eng::Point& tile);
    virtual void unselectBuilding(int16_t bid);
    virtual void moveBuildingsToEmptyArea(const std::vector<int16_t>& bids);

    static void updateBuildingTilePos(QvBuilding* building, const eng::Point& tile, bool renderTerritory);
    static eng::Point getTilePosFromDelta(const eng::Point& tile, const eng::Point& delta);
    static QvBuilding* getTargetBuilding(int16_t bid);
    // "(bid,x,y)" items joined by ",".
    static std::string moveItem(int16_t bid, const eng::Point& tile);

    void _sendMoveBuildingInfo(eng::Object* sender);
    void _onSendMoveBuildingTick(float dt);
    void onMoveBuildingRespond(int status, rapidjson::Document& answer);
    void onMoveBuildingsRespond(int status, rapidjson::Document& answer);

    const std::map<int16_t, eng::Point>& getPendingTiles() const { return _pendingTiles; }

private:
    void _sendMoves(const std::string& list, bool afterLoad);

    std::map<int16_t, eng::Point> _pendingTiles;
    std::map<int16_t, eng::Point> _netMoves;
};

#pragma once

// The view of one building of the shown base on the isometric grid, read
// from the layout named by the building's resource row and bound to the
// building with setBuilding. This form keeps what the world view relies on:
// the building's id, type, level, anchor tile, footprint and depth, the
// selected, moving and buying states, the wall joins, and a log of the
// effects and sounds it was asked to play (its look and effects come with
// the building views). Reference counted; main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "EngLayer.h"
#include "QvWorldNode.h"

class QvBuilding;
class QvWidgetHP;

class QvBuildingRender : public eng::Layer, public QvWorldNode {
public:
    // The sounds of a building's resource row, in column order.
    enum EBSound { kSoundSelect = 0, kSoundPlace = 1 };
    static constexpr int kBaseDepth = 102400;
    static constexpr int kWidgetHPTag = 1015;

    ENG_CREATE_FUNC(QvBuildingRender)
    ~QvBuildingRender() override;

    // Binds the view to the building: id, type, level, tile, footprint, place
    // and depth; a wall joins its neighbours. Returns the depth.
    int setBuilding(const QvBuilding* building);
    // Set when the view was built: the player state's building may be gone.
    int16_t getBID() const { return _bid; }
    int16_t getType() const { return _btype; }
    int8_t getLevel() const { return _level; }
    const eng::Point& getTilePos() const { return _tile; }
    const eng::Size& getSize() const { return _size; }
    int getDepth() const { return _depth; }

    bool getBuying() const { return _buying; }
    void setBuying(bool buying);
    bool isSelected() const { return _selected; }
    void select() { _selected = true; }
    void unselect() { _selected = false; }
    bool getMoving() const { return _moving; }
    // Moves the view by a tile delta and enters the moving state.
    void move(const eng::Point& delta);
    // Back to the tile the move started from.
    void moveCancel();
    // Takes the player state's tile and leaves the moving state.
    void moveComplete();
    // The footprint's centre relative to the view's place.
    eng::Point getCenterPosition() const;

    // Joined to a wall at (x - 1, y) and at (x, y - 1).
    void setWall(bool left, bool up);
    bool getWallLeft() const { return _wallLeft; }
    bool getWallUp() const { return _wallUp; }

    // Production looks when off, battle behaviour when on.
    void setOperation(bool on) { _operation = on; }
    bool getOperation() const { return _operation; }

    void updateState() { ++_stateUpdates; }
    int getStateUpdateCount() const { return _stateUpdates; }
    void onEnterWorld() { _log.push_back("enter world"); }
    void playSound(EBSound sound);
    void playPlaceEffect() { _log.push_back("place"); }
    void playCompletionEffect() { _log.push_back("completion"); }
    void playCancelEffect() { _log.push_back("cancel"); }
    void playWorkingEffect() { _log.push_back("working"); }
    void playObstacleEffect(int gems) { _log.push_back("obstacle " + std::to_string(gems)); }
    void onTargetedEffectFinish() { _log.push_back("targeted finish"); }
    // What the view was asked to play, in order.
    const std::vector<std::string>& getPlayLog() const { return _log; }

    // The hit-point bar (a child tagged kWidgetHPTag), or null.
    QvWidgetHP* getWidgetHP() const;
    void setWidgetHP(QvWidgetHP* widget);

    // The turret's direction in degrees, 0 to 360 (the look of the turret
    // comes with the defence views); the layout's direction gap.
    float getCurTurretDir() const { return _turretDir; }
    void lookTurretAtDegree(float degree) { _turretDir = degree; }
    int getDirGap() const { return _dirGap; }
    void setDirGap(int gap) { _dirGap = gap; }

private:
    void _place();

    int _depth = 0;
    eng::Point _tile;
    eng::Point _moveStart;
    eng::Size _size;
    bool _buying = false;
    bool _selected = false;
    bool _moving = false;
    bool _wallLeft = false;
    bool _wallUp = false;
    bool _operation = false;
    int16_t _bid = -1;
    int16_t _btype = 0;
    int8_t _level = 0;
    int _stateUpdates = 0;
    std::vector<std::string> _log;
    float _turretDir = 0.0f;
    int _dirGap = 0;
};

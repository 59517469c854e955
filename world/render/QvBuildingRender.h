#pragma once

// The view of one building of the shown base on the isometric grid, read
// from the layout named by the building's resource row and bound to the
// building with setBuilding. It reads the building from the player state by
// id and the rows from the tables; it never changes either.
//
// Its look is a set of bits (ELook) derived from the building's data and the
// view's own selected, moving and buying flags on every refresh; a bit's
// operation runs only when the bit changed, in the order of ELook. Missing
// rows, layout members, widgets and effects skip their step. The world view
// owns the views and drives them. Reference counted; main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/EngAnimationManager.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "logic/QvPosition.h"

namespace eng {
class Action;
class Sprite;
}  // namespace eng
class QvActionTurretMove;
class QvBuilding;
class QvTargetedEffect;
class QvWidgetHP;
class QvWidgetBuildingHP;

class QvBuildingRender : public eng::Layer,
                         public eng::AnimationManagerDelegate,
                         public eng::LayoutMemberAssigner,
                         public eng::NodeLoadedListener {
public:
    // The sound columns of the building resource row.
    enum EBSound {
        kSoundSelect = 0,
        kSoundPlace = 1,
        kSoundAppear = 2,
        kSoundShoot = 3,
        kSoundMove = 4,
        kSoundDestroy = 5,
        kSoundWorkBegin = 6,
        kSoundWorkFinish = 7,
        kSoundBoostBegin = 8,
        kSoundBoostFinish = 9,
        kSoundRelease = 10,
        kSoundSteal = 11,
    };
    enum EResourceType { kResourceGold = 0, kResourceMana = 1 };
    // Look bits, in the order their operations run.
    enum ELook {
        kLookGrassTile = 0x1,
        kLookGreenTile = 0x2,
        kLookRedTile = 0x4,
        kLookMoveGuide = 0x8,
        kLookUpgrade = 0x10,
        kLookShadow = 0x20,
        kLookBlink = 0x40,
        kLookDestroy = 0x80,
        kLookAreaGuide = 0x100,
        kLookWorking = 0x200,
        kLookBoost = 0x400,
    };
    // Child tags.
    enum ETag {
        kTagArt = 100,
        kTagSurvivor = 2,
        kTagWidgetName = 1011,
        kTagWidgetUpgrade = 1012,
        kTagWidgetCollect = 1013,
        kTagWidgetHP = 1015,
        kTagWidgetProduction = 1017,
        kTagWidgetBubble = 1019,
        kTagWidgetClanName = 1021,
        kTagBoost = 3005,
    };
    // Parts of the art hidden with it when destroyed.
    static constexpr int kTagArtPart = 3001;
    static constexpr int kTagArtPartSecond = 3002;
    static constexpr int16_t kBossType = 14000;
    static constexpr int kBaseDepth = 102400;
    static constexpr int kWidgetHPTag = kTagWidgetHP;
    static constexpr int kWidgetZ = 3;
    static constexpr float kWidgetScale = 0.25f;

    ENG_CREATE_FUNC(QvBuildingRender)
    ~QvBuildingRender() override;

    // Layout reading.
    void completedAnimationSequenceNamed(const char* name) override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    virtual eng::AnimationManager* getAnimation() const { return _animationManager; }
    // Retains the new manager and becomes its delegate.
    virtual void setAnimation(eng::AnimationManager* manager);

    virtual bool getBuying() const { return _buying; }
    virtual void setBuying(bool buying) { _buying = buying; }
    virtual int getDepth() const { return _depth; }
    virtual const eng::Point& getTilePos() const { return _tile; }
    virtual const eng::Size& getSize() const { return _size; }
    virtual bool getSelect() const { return _selected; }
    virtual bool getMoving() const { return _moving; }
    // Set when the view was bound: the player state's building may be gone.
    virtual int16_t getBID() const { return _bid; }
    virtual int16_t getType() const { return _btype; }
    virtual int8_t getLevel() const { return _level; }
    virtual float getCurTurretDir() const { return _turretAngle; }
    // Shows the turret image of the sector holding the angle and takes the angle.
    void lookTurretAtDegree(float degree);
    // The sector index of an angle among `images` turret images dir_gap apart
    // (0 without images or with a gap of 0); a half-way angle takes the lower.
    static unsigned turretSector(float degrees, int dirGap, size_t images);
    // The aim angle toward a unit dx, dy character tiles from the centre;
    // false for a unit on the centre.
    static bool turretDegreeToward(float dx, float dy, float& degrees);
    // A turn from one angle to another, brought into -180..180.
    static float turnDelta(float from, float to);
    unsigned getShownTurret() const { return _shownTurret; }
    virtual int getDirGap() const { return _dirGap; }
    virtual void setDirGap(int degrees) { _dirGap = degrees; }
    virtual QvWidgetBuildingHP* getWidgetBuildingHP() const { return _widgetHP; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Binds the view to the building and builds its look; returns the depth.
    int setBuilding(const QvBuilding* building);
    // The widgets over the building and the projectile origins.
    void onEnterWorld();
    // The look from the building's current data; nothing without the building.
    void updateState();
    void _update(const QvBuilding* building);
    // While buying the pending purchase, else the player state's building.
    QvBuilding* _getBuilding() const;

    void select();
    void unselect();
    bool isSelected() const { return _selected; }

    // By a tile delta; the footprint shows whether it fits.
    void move(const eng::Point& delta);
    void moveComplete();
    // Back to the building's stored tile.
    void moveCancel();
    void setTilePosition(const eng::Point& tile);

    // Joined to a wall at (x - 1, y) and at (x, y - 1).
    void setWall(bool joinedFirst, bool joinedSecond);
    bool getWallLeft() const { return _wallLeft; }
    bool getWallUp() const { return _wallUp; }
    void setClanMark(int mark);
    // Production looks when on, battle behaviour when off.
    void setOperation(bool operating);
    bool getOperation() const { return _operation; }

    void playSound(EBSound sound);
    void playPlaceEffect();
    void playCompletionEffect();
    void playWorkingEffect();
    void playCancelEffect();
    void playObstacleEffect(int count);
    void playRobResEffect(EResourceType kind, int amount, bool harvested);
    // The mark's "finish" ended: the view lets it go and trashes it.
    void onTargetedEffectFinish();
    QvTargetedEffect* getTargetedEffect() const { return _targeting; }

    // Battle side, least form for now: each call is noted in the play log.
    void turnToTarget(int16_t tid, float speed);
    bool _getTurretDegreeToTarget(int16_t tid, float& degrees) const;
    void setToTarget(int16_t tid);
    void fire(int16_t bid, int16_t tid, float flightTime, bool atTile, QvTile tile);
    // The projectile target type of a shot of a defence of btype.
    static int shotTargetType(int16_t btype, int16_t target, float radSplash, bool atTile);
    // Turns by that many degrees at 180 degrees per second.
    void turnTurretAtDegree(float degrees);
    // The flinch of the art (tag 100).
    void playAttackedEffect();
    // The targeting mark over the building in the top layer, or its loop again.
    void setTargeted();
    void setPassThrough(bool on);
    // What the view was asked to play (sounds and effects), in order.
    const std::vector<std::string>& getPlayLog() const { return _log; }
    // The look operations run, as "name on" or "name off", in order.
    const std::vector<std::string>& getLookLog() const { return _lookLog; }
    void clearLookLog() { _lookLog.clear(); }
    // Refreshes asked for (updateState calls), found building or not.
    int getStateUpdateCount() const { return _stateUpdates; }

    // Starts a layout sequence unless it is the last one started (or forced).
    void runAnimation(const char* name, bool force);
    const std::string& getAnimationName() const { return _animationName; }

    // The footprint's centre relative to the view; out gets "size_b_x".
    eng::Point getCenterPosition(char& out) const;
    eng::Point getCenterPosition() const;
    eng::Point _getImagePos() const;
    eng::Point _getBuildingWidgetTopOffset() const;
    int getLook() const { return _look; }
    // The layout member of that name ("shadow", "resource2", "wall_left"), or null.
    eng::Node* getLayoutMember(const std::string& name) const;

    // The hit-point bar (a child tagged kWidgetHPTag), or null.
    QvWidgetHP* getWidgetHP() const;
    void setWidgetHP(QvWidgetHP* widget);

private:
    void _noteLook(const char* operation, bool on);
    void _setGrassTile(bool on);
    void _setGreenTile(bool on);
    void _setRedTile(bool on);
    void _setMoveGuide(bool on);
    void _setUpgrade(bool on);
    void _setUpgradeWidget(bool on);
    void _setShadow(bool on);
    void _setBlink(bool on);
    void _setDestroy(bool destroyed, bool animate);
    void _setAreaGuide(bool on);
    void _setWorking(bool on);
    void _setBoost(bool on);
    void _setResource(int index);
    bool _checkOverlap() const;
    void _updateDepth();
    void _updateWidgetHeight();
    void _addWidget(eng::Node* widget, int tag);
    void _playEffect(bool onMap, const char* file, int z);
    void _onTurretIdle(float dt);
    void _onTurretIdleBridge(float dt);
    void _playFireEffect();
    void _dropTargeting();
    void _moveLootToMap();
    void _unscheduleTurretIdle();
    void _clearMarks();
    int _storeFill(const QvBuilding* building, int step, int most) const;
    // A flinch nothing runs any more, or a new one.
    eng::Action* _idleFlinch();

    eng::AnimationManager* _animationManager = nullptr;  // retained
    QvActionTurretMove* _turretMove = nullptr;           // retained, run again at every turn
    std::vector<eng::Action*> _flinches;                 // retained, each run again once it ended
    bool _buying = false;
    int _depth = 0;
    eng::Point _tile;
    eng::Size _size;
    bool _selected = false;
    bool _moving = false;
    int16_t _bid = -1;
    int16_t _btype = 0;
    int8_t _level = 0;
    float _turretAngle = 0.0f;
    int _dirGap = 0;
    QvWidgetBuildingHP* _widgetHP = nullptr;  // a child
    eng::Size _tileSize;
    eng::Size _imageSize;
    int _previousLook = 0;
    int _look = 0;
    int8_t _clanMark = 0;
    // Layout members, retained.
    eng::Sprite* _shadow = nullptr;
    eng::Sprite* _resources[5] = {};
    eng::Node* _wall = nullptr;
    eng::Node* _wallLeftImage = nullptr;
    eng::Node* _wallRightImage = nullptr;
    eng::Node* _wallBoth = nullptr;
    eng::Sprite* _scaffold = nullptr;
    eng::Sprite* _ruin = nullptr;
    eng::Node* _emblem = nullptr;
    eng::Node* _fire = nullptr;
    eng::Node* _projectile = nullptr;
    eng::Node* _working = nullptr;
    eng::Node* _worker = nullptr;
    eng::Node* _villageFx = nullptr;
    eng::Node* _projectileGroup = nullptr;
    eng::Node* _burn = nullptr;
    eng::Sprite* _arrows[4] = {};        // retained, made on first use
    eng::Sprite* _baseTile = nullptr;    // retained
    std::vector<eng::Sprite*> _turrets;  // retained
    uint32_t _shownTurret = 0;
    std::string _animationName;
    float _charTileCenterX = 0.0f;
    float _charTileCenterY = 0.0f;
    std::vector<eng::Node*> _projectileOrigins;  // retained
    int _barrel = 0;
    bool _areaGuidePending = false;
    eng::Point _fireRest;
    QvTargetedEffect* _targeting = nullptr;  // retained

    bool _wallLeft = false;
    bool _wallUp = false;
    bool _operation = false;
    int _stateUpdates = 0;
    std::vector<std::string> _log;
    std::vector<std::string> _lookLog;
};

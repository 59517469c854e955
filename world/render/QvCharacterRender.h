#pragma once

// The view of one unit of the logic (troop, clan troop, citizen or worker),
// read from the layout named by its troop resource row. Each frame the world
// view hands it the logic character: it plays one layout sequence per state
// and animation direction (front, side, back; screen directions 7 to 9 are
// the mirror of 3 to 5), walks between tile centres, hops over walls, bounces
// when jumping, keeps its depth, and carries the hit-point bar and the clan
// badge. Work is done only when the state, direction or position changed.
// Missing rows, members and effects skip their step. Reference counted; main
// thread only; draws from the process-wide lrand48.

#include <cstdint>
#include <string>

#include "engine/actions/EngAnimationManager.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "logic/units/QvCharacter.h"

class QvWidgetHP;
class QvWidgetCharHP;

class QvCharacterRender : public eng::Layer,
                          public eng::LayoutMemberAssigner,
                          public eng::AnimationManagerDelegate,
                          public eng::NodeLoadedListener {
public:
    // The sound columns of the troop resource row; 4 and 5 play nothing.
    enum ECSound {
        kSoundSelect = 0,
        kSoundDeploy = 1,
        kSoundAttack1 = 2,
        kSoundAttack2 = 3,
        kSoundDie = 6,
        kSoundJump = 7,
        kSoundEmotion = 8,
    };
    // Animation directions.
    enum EAnimDir { kAnimNone = 0, kAnimFront = 1, kAnimSide = 2, kAnimBack = 3 };
    static constexpr int kBaseDepth = 102400;
    static constexpr int kTagMirrored = 2000;
    static constexpr int kCharacterPosTag = 2000;  // the art's rest place
    static constexpr int kWidgetHPTag = 1018;
    static constexpr int kTagBadge = 1020;
    static constexpr float kJumpTime = 0.7f;

    ENG_CREATE_FUNC(QvCharacterRender)
    ~QvCharacterRender() override;
    // Draws the unit's fixed offset on its tile.
    bool init() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void completedAnimationSequenceNamed(const char*) override {}
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    virtual eng::AnimationManager* getAnimation() const { return _animationManager; }
    virtual void setAnimation(eng::AnimationManager* manager);
    virtual int getAttackCount() const { return _attackCount; }
    // Below 1 counts as one variant.
    virtual void setAttackCount(int count) { _attackCount = count < 1 ? 1 : count; }
    virtual int getDepth() const { return _depth; }
    virtual const eng::Point& getCharacterPos() const { return _restPosition; }
    virtual void setCharacterPos(const eng::Point& rest) { _restPosition = rest; }
    virtual QvWidgetCharHP* getWidgetCharHP() const { return _widgetHP; }
    virtual bool getPlayAttackAnimation() const { return _playAttackAnimation; }
    virtual void setPlayAttackAnimation(bool play) { _playAttackAnimation = play; }
    virtual int8_t getType() const { return _ttype; }
    virtual int8_t getLevel() const { return _tlevel; }

    void onExit() override;
    void cleanup() override;

    // The per-frame step.
    int updateCharacter(float dt, const QvCharacter* character);
    void playAnimation(const char* name, bool force);
    const std::string& getAnimationName() const { return _animationName; }
    void playSound(ECSound sound);
    void playDeployEffect();
    void fire(short tid, bool targetIsBuilding, short targetId, float flightTime);
    void doStealthEffect(bool hidden);
    void playBuffEffect(EBuffID::e buff);
    void stopBuffEffect(EBuffID::e buff);
    void playSpellEffect(ESpellType::e) {}
    QvCharacter* _getCharacter() const;

    int16_t getTID() const { return _tid; }
    uint32_t getDirection() const { return _direction; }
    bool getFlipped() const { return _flipped; }
    float getHopHeight() const { return _hopHeight; }
    eng::Point getOffset() const { return eng::Point(_offsetX, _offsetY); }
    eng::Node* getBody() const { return _body; }
    // Of a screen direction.
    static int animationDirection(uint32_t direction);

    // The hit-point bar (a child tagged kWidgetHPTag), or null.
    QvWidgetHP* getWidgetHP() const;
    void setWidgetHP(QvWidgetHP* widget);

private:
    void _makeWidgets();
    void _setDirection(uint32_t direction);
    eng::Point _getCenterTilePos(QvTile tile) const;
    void _hop(const QvCharacterPos& pos, float f);
    void _updateDepth();
    void _detach();

    eng::AnimationManager* _animationManager = nullptr;  // retained
    int _attackCount = 1;
    int _depth = 0;
    eng::Point _restPosition;
    QvWidgetCharHP* _widgetHP = nullptr;  // a child
    bool _playAttackAnimation = false;
    int8_t _ttype = 0;
    int8_t _tlevel = 0;
    uint32_t _direction = 0;
    std::string _animationName = "None";
    uint32_t _previousState = 0;
    QvCharacterPos _previousPos;
    float _hopHeight = 0.0f;
    eng::Node* _body = nullptr;  // retained
    uint32_t _hopPhase = 0;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
    bool _airUnit = false;
    bool _widgetHPMade = false;
    bool _badgeMade = false;
    int16_t _tid = -1;
    float _jumpElapsed = 0.0f;
    eng::Point _jumpStart;
    eng::Point _jumpEnd;
    bool _flipped = false;
    eng::Node* _muzzles[6] = {};  // retained
};

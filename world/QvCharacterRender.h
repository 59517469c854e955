#pragma once

// The view of one unit of the logic (troop, clan troop, citizen or worker),
// read from the layout named by its troop resource row. This form keeps what
// the world view relies on: the unit's id and level, its place on the tile it
// stands on and its depth, updated from the character every frame (the
// animations come with the character views). Reference counted; main thread
// only.

#include <cstdint>

#include "EngLayer.h"
#include "QvWorldNode.h"

class QvCharacter;
class QvWidgetHP;

class QvCharacterRender : public eng::Layer, public QvWorldNode {
public:
    static constexpr int kBaseDepth = 102400;
    static constexpr int kWidgetHPTag = 1018;

    ENG_CREATE_FUNC(QvCharacterRender)

    // Takes the character's id, level and tile; dt is the frame time.
    void updateCharacter(float dt, const QvCharacter* character);
    int16_t getTID() const { return _tid; }
    int8_t getLevel() const { return _level; }
    int getDepth() const { return _depth; }
    int getUpdateCount() const { return _updates; }

    // The hit-point bar (a child tagged kWidgetHPTag), or null.
    QvWidgetHP* getWidgetHP() const;
    void setWidgetHP(QvWidgetHP* widget);

    // Where the unit stands in its layout (a child tagged kCharacterPosTag
    // gives it); attacks per attack sequence (the layout's "count_attack").
    static constexpr int kCharacterPosTag = 2000;
    const eng::Point& getCharacterPos() const { return _characterPos; }
    void setCharacterPos(const eng::Point& position) { _characterPos = position; }
    int getAttackCount() const { return _attackCount; }
    void setAttackCount(int count) { _attackCount = count; }

private:
    int16_t _tid = -1;
    int8_t _level = 0;
    int _depth = 0;
    int _updates = 0;
    eng::Point _characterPos;
    int _attackCount = 1;
};

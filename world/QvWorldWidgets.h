#pragma once

// The widgets the building and unit views float over themselves, each read
// from its own layout. These forms keep only what the views hand them: the
// building or unit they show, a building id, a maximum of hit points.

#include <cstdint>

#include "EngLayer.h"
#include "QvWidgetHP.h"

class QvBuilding;
class QvCharacter;

// What every widget over a building is given.
class QvWidgetBuilding : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvWidgetBuilding)
    void setBuildingGameData(const QvBuilding* building) { _building = building; }
    const QvBuilding* getBuildingGameData() const { return _building; }
    void setBID(int16_t bid) { _bid = bid; }
    int16_t getBID() const { return _bid; }

private:
    const QvBuilding* _building = nullptr;  // the player state's
    int16_t _bid = -1;
};

#define QV_WORLD_WIDGET(NAME, BASE) \
    class NAME : public BASE {      \
    public:                         \
        ENG_CREATE_FUNC(NAME)       \
    };

QV_WORLD_WIDGET(QvWidgetBuildingName, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetBuildingUpgrade, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetBuildingCollect, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetBuildingBubble, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetTroopTrain, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetTroopResearch, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetSpellTrain, QvWidgetBuilding)
QV_WORLD_WIDGET(QvWidgetClanName, QvWidgetBuilding)

#undef QV_WORLD_WIDGET

// The hit-point bar over a building.
class QvWidgetBuildingHP : public QvWidgetHP {
public:
    ENG_CREATE_FUNC(QvWidgetBuildingHP)
    void setBuildingGameData(const QvBuilding* building) { _building = building; }
    const QvBuilding* getBuildingGameData() const { return _building; }
    void setMaxHP(int hp) { _maxHP = hp; }
    int getMaxHP() const { return _maxHP; }

private:
    const QvBuilding* _building = nullptr;
    int _maxHP = 0;
};

// The hit-point bar over a unit.
class QvWidgetCharHP : public QvWidgetHP {
public:
    ENG_CREATE_FUNC(QvWidgetCharHP)
    void setCharGameData(const QvCharacter* character) { _character = character; }
    const QvCharacter* getCharGameData() const { return _character; }
    void setMaxHP(int hp) { _maxHP = hp; }
    int getMaxHP() const { return _maxHP; }

private:
    const QvCharacter* _character = nullptr;  // the logic's
    int _maxHP = 0;
};

// The badge of a clan troop fighting for another base.
class QvWidgetCharAllied : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvWidgetCharAllied)
    void setCharGameData(const QvCharacter* character) { _character = character; }
    const QvCharacter* getCharGameData() const { return _character; }

private:
    const QvCharacter* _character = nullptr;
};

// Puts the widget classes into the layout reader's registry.
void qvRegisterWorldWidgets();

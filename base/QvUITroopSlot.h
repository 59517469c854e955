#pragma once

// A troop or spell icon ("UI/QvUITroopSlot.ccbi"), in its least form: it
// keeps the type, count, level, and for the clan troops the allied flag and
// clan mark it is given; the pictures come with the troop dialogs.

#include "QvButton.h"
#include "QvNodeLoader.h"

class QvUITroopSlot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvUITroopSlot.ccbi";

    ENG_CREATE_FUNC(QvUITroopSlot)

    void setTroopType(int type) { _type = type; }
    int getTroopType() const { return _type; }
    void setCount(int count) { _count = count; }
    int getCount() const { return _count; }
    // Below 1 the level badge is hidden.
    void setLevel(int level) { _level = level; }
    int getLevel() const { return _level; }
    // Shows the clan mark instead of the troop.
    void setAllied(bool allied) { _allied = allied; }
    bool getAllied() const { return _allied; }
    void setClanMark(int mark) { _clanMark = mark; }
    int getClanMark() const { return _clanMark; }

private:
    int _type = 0;
    int _count = 0;
    int _level = 0;
    bool _allied = false;
    int _clanMark = 0;
};

using QvUITroopSlotLoader = QvNodeLoader<QvUITroopSlot, eng::LayerLoader>;

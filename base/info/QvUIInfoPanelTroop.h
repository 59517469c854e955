#pragma once

// The stat panel of a troop ("UI/QvUIInfoPanelTroop.ccbi"): seven lines of
// how it fights and four bars (damage or healing, hit points, training cost
// and time) against the highest level, with the next level's gains in
// upgrade mode. Troop type 8 heals. Filled once by updateUI.

#include <cstdint>

#include "base/info/QvUIInfoPanelStats.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIInfoPanelTroop : public QvUIInfoPanelStats {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanelTroop.ccbi";
    static constexpr int8_t kHealer = 8;

    ENG_CREATE_FUNC(QvUIInfoPanelTroop)

    virtual int8_t getTroopType() const { return _troopType; }
    virtual void setTroopType(char type) { _troopType = static_cast<int8_t>(type); }

    void updateUI();

private:
    int8_t _troopType = 0;
};

using QvUIInfoPanelTroopLoader = QvNodeLoader<QvUIInfoPanelTroop, eng::LayerLoader>;

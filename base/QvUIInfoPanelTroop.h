#pragma once

// The stat panel of a troop ("UI/QvUIInfoPanelTroop.ccbi"): seven lines of
// how it fights and four bars (damage or healing, hit points, training cost
// and time) against the highest level, with the next level's gains in
// upgrade mode. Troop type 8 heals. Filled once by updateUI.

#include <array>
#include <cstdint>
#include <string>

#include "EngLayer.h"
#include "EngLayoutReader.h"
#include "QvNodeLoader.h"

class QvUIIconBar;
class QvUIPairLines;

class QvUIInfoPanelTroop : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIInfoPanelTroop.ccbi";
    static constexpr int kBarCount = 4;
    static constexpr int8_t kHealer = 8;

    ENG_CREATE_FUNC(QvUIInfoPanelTroop)
    ~QvUIInfoPanelTroop() override;
    void onExit() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual bool getUpgradeMode() const { return _upgradeMode; }
    virtual void setUpgradeMode(bool upgrade) { _upgradeMode = upgrade; }
    virtual int8_t getTroopType() const { return _troopType; }
    virtual void setTroopType(char type) { _troopType = static_cast<int8_t>(type); }

    void updateUI();

    QvUIPairLines* getPairLines() const { return _pairLines; }
    QvUIIconBar* getIconBar(int index) const;

private:
    QvUIPairLines* _pairLines = nullptr;              // retained
    std::array<QvUIIconBar*, kBarCount> _iconBars{};  // retained
    bool _upgradeMode = false;
    int8_t _troopType = 0;
};

using QvUIInfoPanelTroopLoader = QvNodeLoader<QvUIInfoPanelTroop, eng::LayerLoader>;

#pragma once

// What the troop and spell stat panels share: the stat lines ("kPairLines"),
// four bars ("kIconBar1" to "kIconBar4") and the upgrade mode.

#include <array>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"

class QvUIIconBar;
class QvUIPairLines;

class QvUIInfoPanelStats : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr int kBarCount = 4;

    ~QvUIInfoPanelStats() override;
    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual bool getUpgradeMode() const { return _upgradeMode; }
    virtual void setUpgradeMode(bool upgrade) { _upgradeMode = upgrade; }

    QvUIPairLines* getPairLines() const { return _pairLines; }
    QvUIIconBar* getIconBar(int index) const;

protected:
    QvUIPairLines* _pairLines = nullptr;              // retained
    std::array<QvUIIconBar*, kBarCount> _iconBars{};  // retained
    bool _upgradeMode = false;
};

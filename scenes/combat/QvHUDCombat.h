#pragma once

// The battle screen's HUD ("UI/QvHUDCombat.ccbi"): the opponent, the loot
// still to take and the own resources growing with it, the scouting and then
// the battle countdown, the destruction with its shield notices, the stars
// with their banner, the slot bar that chooses what the next deploy uses, and
// the exit and next-match buttons. It follows the battle through the combat
// controller's and the logic's notifications while on screen. Main thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvUITroopSlot;

class QvHUDCombat : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUDCombat.ccbi";
    static constexpr float kTimerInterval = 0.5f;
    static constexpr float kSlotAdvance = 118.0f;
    static constexpr int kSlotTouchPriority = -80;
    static constexpr int kBarTouchPriority = -100;
    static constexpr int kBarActionTag = 1022;

    ENG_CREATE_FUNC(QvHUDCombat)
    ~QvHUDCombat() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void onStartCombat(eng::Object* object);
    void onChangeRobbableResource(eng::Object* object);
    void onChangeCombatDestroyRate(eng::Object* object);
    void onChangeCombatAccomplish(eng::Object* payload);
    void onChangeDeployArmy(eng::Object* payload);
    void onEndCombat(eng::Object* object);
    void onExitClicked(eng::Object* sender);
    void onNextMatchClicked(eng::Object* sender);
    void onSelectTroop(eng::Object* sender);
    void onUpdateTimerUI(float dt);

    void updateBaseUI();
    void updateRobbableResourceUI();
    void updateCombatDestroyRateUI();

    // Destroyed objectives in percent; 0 for a base without objectives.
    static float destroyRate();
    // The shield notices of a destruction that went from `before` to `now`
    // percent: the large shield first, then the small one.
    static void postShieldNotices(float before, float now);

    // The layout member of the name, or null.
    eng::Node* getMember(const std::string& name) const;
    const std::vector<QvUITroopSlot*>& getSlots() const { return _slots; }
    bool isStarted() const { return _started; }

private:
    void _applyModeLook(int mode);
    void _buildSlotBar();
    void _select(QvUITroopSlot* slot);

    static constexpr int kMemberCount = 39;
    eng::Node* _members[kMemberCount] = {};  // retained
    std::vector<QvUITroopSlot*> _slots;      // retained, in bar order
    bool _started = false;
    uint32_t _enteredAt = 0;  // server time, whole seconds
    float _lastRate = 0.0f;
};

using QvHUDCombatLoader = QvNodeLoader<QvHUDCombat, eng::LayerLoader>;

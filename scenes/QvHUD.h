#pragma once

// The main HUD of the home scene, read from "UI/QvHUD.ccbi": the player's gold
// and mana with their limits, gems, free workers and the shield time, and the
// buttons that post notifications or open the shop. It changes nothing itself.
// Set up when its enter transition has finished; stopped on leaving.

#include <string>

#include "EngLabel.h"
#include "EngLayer.h"
#include "EngLayoutReader.h"
#include "EngSprite.h"
#include "QvNodeLoader.h"

class QvButton;
class QvProgressBar;

class QvHUD : public eng::Layer, public eng::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUD.ccbi";
    static constexpr int kBarActionTag = 1022;
    static constexpr float kCountTime = 0.7f;
    static constexpr float kBarTime = 1.0f;
    static constexpr float kTimeRefreshInterval = 0.4f;

    // One button of the HUD: the notification it posts, or (tab >= 0) the
    // shop tab it opens.
    struct ButtonAction {
        const char* member;
        const char* notification;
        int shopTab;
    };
    static constexpr int kButtonCount = 11;
    static const ButtonAction kButtons[kButtonCount];

    ENG_CREATE_FUNC(QvHUD)
    ~QvHUD() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    QvButton* getButton(const std::string& member) const;
    eng::Node* getMember(const std::string& member) const;

    void refreshResources();
    void refreshShield();
    void refreshWorkers();
    void refreshGem();
    // Widens the bottom bar over the extra width of a screen wider than 16:10.
    void widenBottomBar();

private:
    enum Slot {
        kTextGold,
        kTextMana,
        kTextMaxGold,
        kTextMaxMana,
        kGoldIcon,
        kManaIcon,
        kGoldBar,
        kManaBar,
        kTextShield,
        kTextWorker,
        kTextGem,
        kBottomBar,
        kSlotCount
    };
    static const char* const kSlotNames[kSlotCount];

    void _onButton(eng::Object* sender);
    void _onTimeRefresh(float dt);
    void _refreshResource(const std::string& limitSID, double amount, float limit, Slot text, Slot maxText, Slot icon,
                          Slot bar);
    eng::LabelBMFont* _label(Slot slot) const;

    eng::Node* _slots[kSlotCount] = {};     // retained
    QvButton* _buttons[kButtonCount] = {};  // retained
    bool _shieldShown = false;
};

using QvHUDLoader = QvNodeLoader<QvHUD, eng::LayerLoader>;

#pragma once

// The main HUD of the home scene, read from "UI/QvHUD.ccbi": the player's gold
// and mana with their limits, gems, free workers, the shield time, nickname,
// level and experience, crowns, the counters and "new" marks of the buttons,
// the event line and tags, the clan-board badge, and the buttons that post
// notifications or open dialogs. It changes nothing itself. Set up when its
// enter transition has finished; stopped on leaving. Main thread only.

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
class QvHUDBottomMenu;
class QvProgressBar;

class QvHUD : public eng::Layer,
              public eng::LayoutMemberAssigner,
              public eng::LayoutSelectorResolver,
              public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvHUD.ccbi";
    static constexpr int kBarActionTag = 1022;
    static constexpr float kCountTime = 0.7f;
    static constexpr float kBarTime = 1.0f;
    static constexpr float kTimeRefreshInterval = 0.4f;
    static constexpr float kZoomStep = 0.3f;

    // One button of the HUD: the notification it posts, or the dialog it
    // opens (the shop on tab `shopTab` when that is 0 or above).
    struct ButtonAction {
        const char* member;
        const char* notification;
        int shopTab;
        const char* dialog = nullptr;
        const char* dialogTitle = nullptr;
    };
    static constexpr int kButtonCount = 12;
    static const ButtonAction kButtons[kButtonCount];

    ENG_CREATE_FUNC(QvHUD)
    ~QvHUD() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // The "new" marks, the event line narrowed, "btnFriend" hidden and
    // "btnClan" shown.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // Only the two developer zoom buttons.
    eng::SEL_ControlHandler onResolveControlSelector(eng::Object* target, const std::string& name) override;
    eng::SEL_MenuHandler onResolveMenuItemSelector(eng::Object* target, const std::string& name) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    QvButton* getButton(const std::string& member) const;
    eng::Node* getMember(const std::string& member) const;

    // The building action menu; null when the layout lacks it.
    QvHUDBottomMenu* getHUDBottomMenu() const;
    eng::Node* getUserRankingNew() const { return _userRankingNew; }
    void setUserRankingNew(eng::Node* node) { _userRankingNew = node; }
    eng::Node* getAchievementNew() const { return _achievementNew; }
    void setAchievementNew(eng::Node* node) { _achievementNew = node; }
    eng::Node* getShopNew() const { return _shopNew; }
    void setShopNew(eng::Node* node) { _shopNew = node; }
    eng::Node* getCombatNew() const { return _combatNew; }
    void setCombatNew(eng::Node* node) { _combatNew = node; }

    void refreshResources();
    void refreshShield();
    void refreshWorkers();
    void refreshGem();
    void refreshNick();
    // The nickname first, then the level, the in-level experience and its bar.
    void refreshExp();
    void refreshCrown();
    void refreshPresentBox();
    void refreshCombatRecords();
    void refreshAchievements();
    void refreshEventLine();
    void refreshClanBoard();
    void refreshNewMarks();
    // Widens the bottom bar over the extra width of a screen wider than 16:10.
    void widenBottomBar();

    // The developer buttons: the world view zoomed by +-0.3 around the
    // screen centre.
    void onZoomInTest(eng::Object* sender, unsigned event);
    void onZoomOutTest(eng::Object* sender, unsigned event);

private:
    enum Slot {
        kTextGold,
        kTextMana,
        kTextMaxGold,
        kTextMaxMana,
        kMaxGoldBG,
        kMaxManaBG,
        kGoldIcon,
        kManaIcon,
        kGoldBar,
        kManaBar,
        kTextShield,
        kTextWorker,
        kTextGem,
        kBottomBar,
        kDiamondLayer,
        kShieldLayer,
        kWorkerLayer,
        kTLLayer,
        kTRLayer,
        kTCLayer,
        kTextNick,
        kTextNickBG,
        kTextExp,
        kTextLevel,
        kTextCrown,
        kExpBar,
        kLevelIcon,
        kTextLog,
        kTextWatch,
        kTextPresentCount,
        kNotiPresent,
        kTextCombatRecordCount,
        kNotiCombatRecord,
        kTextAchievementCount,
        kNotiAchievement,
        kNotiClanBoard,
        kTextEventCount,
        kNotiEvent,
        kEventTagCombat,
        kTextEvent,
        kEventTagBuyGemBonus,
        kEventTagShopGemSale,
        kHudBottomMenu,
        kBtnCnEjk,
        kSlotCount
    };
    struct SlotSpec {
        const char* name;
        bool (*accepts)(eng::Node* node);
    };
    static const SlotSpec kSlots[kSlotCount];

    void _onButton(eng::Object* sender);
    void _onTimeRefresh(float dt);
    void _refreshResource(const std::string& limitSID, double amount, float limit, Slot text, Slot maxText, Slot maxBG,
                          Slot icon, Slot bar);
    void _zoom(float step);
    eng::LabelBMFont* _label(Slot slot) const;
    void _setVisible(Slot slot, bool visible) const;

    eng::Node* _slots[kSlotCount] = {};     // retained
    QvButton* _buttons[kButtonCount] = {};  // retained
    // The "new" marks: bound from the layout (retained by the layout's
    // tree), or replaced by a setter without retaining.
    eng::Node* _userRankingNew = nullptr;
    eng::Node* _achievementNew = nullptr;
    eng::Node* _shopNew = nullptr;
    eng::Node* _combatNew = nullptr;
    bool _shieldShown = false;
    std::string _eventText;  // the event line, its room kept from second to second
};

using QvHUDLoader = QvNodeLoader<QvHUD, eng::LayerLoader>;

#pragma once

// The action menu of the selected building, along the bottom of the base
// HUD (bound there as "kHudBottomMenu"). It shows the building's name and
// level and the action buttons its type and state allow, left to right in
// layout order, 157 apart and centred; a tap posts the action for the
// controllers, asks a confirmation or opens the matching dialog, then posts
// "UnselectBuilding". While shown, a 1 s timer keeps the quick-finish price
// and the boost time in step with the clock.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvBuilding;

class QvHUDBottomMenu : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    // Button ids, stored as each button's user data.
    enum EButton {
        kBoost = 1,
        kRemoveGold,
        kRemoveMana,
        kUpgradeGold,
        kUpgradeMana,
        kCancel,
        kGuildInfo,
        kHarvestGold,
        kHarvestMana,
        kQuickFinish,
        kInfo,
        kTroopRequest,
        kResearch,
        kSell,
        kSpell,
        kTrain,
        kButtonCount = kTrain
    };
    static constexpr float kButtonSpacing = 157.0f;
    static constexpr int kTagMove = 1020;
    static constexpr int kTagFade = 1021;

    ENG_CREATE_FUNC(QvHUDBottomMenu)
    ~QvHUDBottomMenu() override;

    virtual QvButton* getBtnBoost() const { return _button(kBoost); }
    virtual QvButton* getBtnRemoveGold() const { return _button(kRemoveGold); }
    virtual QvButton* getBtnRemoveMana() const { return _button(kRemoveMana); }
    virtual QvButton* getBtnUpgradeGold() const { return _button(kUpgradeGold); }
    virtual QvButton* getBtnUpgradeMana() const { return _button(kUpgradeMana); }
    virtual QvButton* getBtnCancel() const { return _button(kCancel); }
    virtual QvButton* getBtnGuildInfo() const { return _button(kGuildInfo); }
    virtual QvButton* getBtnHarvestGold() const { return _button(kHarvestGold); }
    virtual QvButton* getBtnHarvestMana() const { return _button(kHarvestMana); }
    virtual QvButton* getBtnQuickFinish() const { return _button(kQuickFinish); }
    virtual QvButton* getBtnInfo() const { return _button(kInfo); }
    virtual QvButton* getBtnTroopRequest() const { return _button(kTroopRequest); }
    virtual QvButton* getBtnResearch() const { return _button(kResearch); }
    virtual QvButton* getBtnSell() const { return _button(kSell); }
    virtual QvButton* getBtnSpell() const { return _button(kSpell); }
    virtual QvButton* getBtnTrain() const { return _button(kTrain); }
    virtual int16_t getBID() const { return _bid; }
    virtual void setBID(int16_t bid) { _bid = bid; }

    void onEnter() override;
    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setBuildingGameData(int16_t bid);
    void updateUI();
    bool updateButton(QvButton* button);
    void updateButton_QUICK_FINISH(QvButton* button);
    void updateButton_BOOST(QvButton* button);
    void setTitleText();
    void startAnimation();
    void endAnimation();
    void onUpdateTimer(float dt);
    void onButtonClicked(eng::Object* sender);

    void onClickCancel(eng::Object* sender);
    void _onClickSellConfirm(eng::Object* sender);
    void _onClickBoostConfirm(eng::Object* sender);
    void onClickBuildingQuickFinish(eng::Object* sender);

    eng::LabelBMFont* getTitleLabel() const { return _textTitle; }
    // The buttons made visible by the last updateUI, in layout order.
    const std::vector<QvButton*>& getShownButtons() const { return _shown; }
    // The prices shown and tapped.
    int upgradePrice(const QvBuilding& building, bool gold) const;
    int quickFinishPrice(const QvBuilding& building) const;
    int boostPrice(const QvBuilding& building) const;

private:
    QvButton* _button(int id) const { return id >= 1 && id <= kButtonCount ? _buttons[id - 1] : nullptr; }
    void _onSelect(eng::Object* payload);
    void _onUnselect(eng::Object* payload);
    void _onChangeBuilding(eng::Object* payload);
    void _act(int id, QvBuilding& building);

    QvButton* _buttons[kButtonCount] = {};   // retained, by id
    eng::LabelBMFont* _textTitle = nullptr;  // retained
    std::vector<QvButton*> _layout;          // layout order
    std::vector<QvButton*> _shown;
    int16_t _bid = -1;
};

using QvHUDBottomMenuLoader = QvNodeLoader<QvHUDBottomMenu, eng::LayerLoader>;

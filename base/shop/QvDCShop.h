#pragma once

// The shop dialog's contents ("UI/QvDCShop.ccbi"): six tabs of shop items,
// one slot per row of the tab's category, and a header with the player's
// gold, mana, gems and free builders. A tapped buy button checks the price
// and hands the purchase on: packs to the store billing ("inAppBilling" or
// the payment dialog), buildings to the placement ("onStartBuyBuilding"),
// resources and shields after a confirmation ("onRequestBuyItem"). Leaving a
// tab marks its items read ("onReadShopItemList"); the next opening starts
// on the tab shown last.

#include <string>

#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
class QvProgressBar;
class QvUIShopSlot;

class QvDCShop : public QvDCTabContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCShop.ccbi";
    static constexpr int kTabCount = 6;
    static constexpr int16_t kCountedDecoType = 18111;

    static int ms_eLastTabType;

    ENG_CREATE_FUNC(QvDCShop)
    ~QvDCShop() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void onTabSelected(int tab) override;

    void updateBottom();
    void updateItemList();
    void setOnBuyItem(eng::Object* sender);
    void onBuyItemConfirm(eng::Object* sender);
    // Enables only the buy button of that item; the enabled button or null.
    QvButton* enableOnlyItem(int gid);

    eng::ScrollView* getView() const { return _view; }
    QvUIShopSlot* getSlot(int gid) const;
    eng::LabelBMFont* getLabel(const std::string& name) const;

private:
    void _onChangeGem(eng::Object* payload);
    void _updateReadItemList(int tab);
    void _updateTabNew();

    eng::ScrollView* _view = nullptr;   // retained, like every bound member
    eng::LabelBMFont* _labels[4] = {};  // gold, mana, gems, builders
    QvProgressBar* _goldBar = nullptr;
    QvProgressBar* _manaBar = nullptr;
    int _shownTab = -1;  // the tab whose items are listed
    int _decoCount = 0;
    int _confirmGID = 0;  // the item of the open confirmation
    bool _arrangeTouches = false;
};

using QvDCShopLoader = QvNodeLoader<QvDCShop, eng::LayerLoader>;

#pragma once

// One item of the shop ("UI/QvDCShop_Slot.ccbi"): its name, what the player
// gets (an amount, or a building's count and build time), the price with its
// currency icon, whether it can be bought now (the buy button) and whether
// the player can pay (getBuyablePrice). The shop dialog and the gift page
// read the result when the buy button is tapped. A gid without a shop row
// leaves the slot empty; a building item whose type has no level-1 row gets
// no price, no count and a disabled buy button.

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
struct stShopTable;

class QvUIShopSlot : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCShop_Slot.ccbi";
    static constexpr float kPictureScale = 2.5f;

    enum ePriceType { PRICE_MONEY = 0, PRICE_GEM = 1, PRICE_GOLD = 2, PRICE_MANA = 3 };

    ENG_CREATE_FUNC(QvUIShopSlot)
    ~QvUIShopSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    // Shields: the cool-down left, shown while it runs.
    void update(float dt) override;

    virtual bool getGiftSlot() const { return _giftSlot; }
    virtual void setGiftSlot(bool gift) { _giftSlot = gift; }
    virtual int getGID() const { return _gid; }
    virtual bool getBuyablePrice() const { return _buyable; }
    virtual int getCachedDecoCharCurNum() const { return _cachedCount; }
    virtual void setCachedDecoCharCurNum(int count) { _cachedCount = count; }

    void setShopItem(int gid);
    void setPrice(int priceType, float amount, const std::string& textSID, bool asFloat);
    // The item's picture: a building item's view at level 1, else a sprite
    // of the row's icon; null without one.
    eng::Node* getImageNode(int gid) const;
    // An information dialog with the item's name and description: a
    // building's from its level-1 resource row, a shield's from the shop row.
    void onClickInfoButton(eng::Object* sender);
    std::string getAmountText() const;
    std::string getPriceText() const;
    int getPriceType() const { return _priceType; }
    QvButton* getBuyButton() const { return _btnItem; }
    eng::Node* getMember(const std::string& name) const;

    // The slot of that item among the scroll view's slots, or null.
    static QvUIShopSlot* findSlot(const eng::ScrollView* view, int gid);
    // The slot that holds the button (found through its parents), or null.
    static QvUIShopSlot* slotOfButton(eng::Object* sender);
    // A pack is paid through the payment dialog: not the wop store, the
    // global row's pay_var set and the language "KO".
    static bool usesPaymentDialog();
    // The end of the cool-down of a shield kind (8, 9, 10); 0 for another kind.
    static int32_t shieldCoolEnd(int kind);

private:
    void _updateGemAmount();
    void _onChangedFirstPayment(eng::Object* payload);
    void _setBuildingItem(const stShopTable& row);
    void _setResourceItem(const stShopTable& row);
    void _addEventTag(int kind);
    void _enableBuy(bool enabled);
    void _centreAmount();

    enum { kMemberCount = 25 };
    eng::Node* _members[kMemberCount] = {};  // retained, by the order of the layout's names
    QvButton* _btnItem = nullptr;            // retained; also among the members
    bool _giftSlot = false;
    int _gid = 0;
    bool _buyable = true;
    int _cachedCount = 0;
    int _priceType = PRICE_MONEY;
};

using QvUIShopSlotLoader = QvNodeLoader<QvUIShopSlot, eng::LayerLoader>;

#pragma once

// The gift page ("UI/QvDCShopGift.ccbi"): up to five gem packs as shop slots
// in gift mode, three on the upper row and two below. A tapped pack is
// confirmed with a text naming the friend and the amount (a warning when the
// friend blocks messages), then bought for the friend: "inAppBillingGift",
// or the payment dialog, which closes the page.

#include <cstdint>
#include <string>

#include "engine/nodes/EngControl.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIShopSlot;

class QvDCShopGift : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCShopGift.ccbi";
    static constexpr const char* kTitleSID = "Dialog_Title_Gift_Cash";
    static constexpr int kMaxPacks = 5;

    ENG_CREATE_FUNC(QvDCShopGift)
    ~QvDCShopGift() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    int getUID() const { return _uid; }
    void setUID(int uid) { _uid = uid; }
    const std::string& getQuillNick() const { return _quillNick; }
    void setQuillNick(const std::string& nick) { _quillNick = nick; }
    int getGID() const { return _gid; }

    void _updateItemList();
    void _onBuyItem(eng::Object* sender);
    void _onBuyItemConfirm(eng::Object* sender);

    eng::ScrollView* getView() const { return _view; }
    QvUIShopSlot* getSlot(int gid) const;

private:
    eng::ScrollView* _view = nullptr;  // retained
    int _uid = 0;
    std::string _quillNick;
    int _gid = 0;
};

using QvDCShopGiftLoader = QvNodeLoader<QvDCShopGift, eng::LayerLoader>;

#pragma once

// The friends dialog ("UI/QvDCSocial_Friend.ccbi"): the platform friends who
// play the game, the friend ranking and the invite page, each page loaded the
// first time its tab is selected. A friend row offers a gem gift, a troop
// gift and an attack (each with its cool-down), a paid gift from the shop,
// and the user pop-up on a tap.

#include <string>

#include "core/state/QvSocialFriendInfo.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "social/friends/QvSocialUI.h"
#include "social/friends/QvUIFriendListPage.h"
#include "ui/dialogs/QvDCTabContents.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUISocial_Friend_Mine_Slot : public QvButton {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSocial_Friend_Mine_Slot.ccbi";

    ENG_CREATE_FUNC(QvUISocial_Friend_Mine_Slot)
    ~QvUISocial_Friend_Mine_Slot() override;
    bool init() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void update(float dt) override;

    virtual std::string getID() const { return _quillID; }

    void updateInfo(const QvSocialFriendInfo::_stQuillFriendInfo* record);
    void updateQuillFriendsInfo(const QvSocialFriendInfo::_stQuillFriendInfo* record);
    void _updateSentTroopTime();
    void _updateInvadeTime();

    void _onGiveGemButtonClicked(eng::Object* sender);
    void _onGiveGem(eng::Object* sender);
    void _onSendTroopButtonClicked(eng::Object* sender);
    void _onQuillCombatButtonClicked(eng::Object* sender);
    void _onQuillCombat(eng::Object* sender);
    void _onGiveGiftButtonClicked(eng::Object* sender);
    void _onClick(eng::Object* sender);
    void _onTextureLoaded(eng::Texture2D* texture);
    void _onSendTroopResponse(eng::Object* payload);
    void _onQuilCombatResponse(eng::Object* payload);

    QvButton* getDiamondButton() const { return _btnDiamond; }
    QvButton* getSendTroopButton() const { return _btnSendTroop; }
    QvButton* getQuillCombatButton() const { return _btnQuillCombat; }
    eng::LabelBMFont* getSendTroopText() const { return _textSendTroop; }
    eng::LabelBMFont* getDiamondText() const { return _textDiamond; }

private:
    // A cool-down caption and its button, every frame.
    void _updateCoolDown(QvButton* button, eng::LabelBMFont* label, int coolTime, int32_t last, const char* caption,
                         bool pending);
    static int _remaining(int coolTime, int32_t last);

    qvsocial::stPlayerLabels _player;
    QvButton* _btnDiamond = nullptr;               // retained
    eng::LabelBMFont* _textDiamond = nullptr;      // retained
    QvButton* _btnGift = nullptr;                  // retained
    eng::Node* _textMsgBlocked = nullptr;          // retained
    QvButton* _btnSendTroop = nullptr;             // retained
    eng::LabelBMFont* _textSendTroop = nullptr;    // retained
    QvButton* _btnQuillCombat = nullptr;           // retained
    eng::LabelBMFont* _textQuillCombat = nullptr;  // retained

    std::string _quillID;
    std::string _nick;       // in-game
    std::string _quillNick;  // as shown
    int _uid = -1;
    int32_t _lastSentTroop = 0;
    int32_t _lastInvade = 0;
    bool _sendPending = false;
    bool _attackPending = false;
    bool _canReceiveTroops = false;
};

// The playing friends, ten a page in platform-id order, and the gem gifts
// the player may still give.
class QvUISocial_Friend_Mine : public QvUIFriendListPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSocial_Friend_Mine.ccbi";

    ENG_CREATE_FUNC(QvUISocial_Friend_Mine)
    QvUISocial_Friend_Mine();
    ~QvUISocial_Friend_Mine() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateFriends();
    void _updateNavigationBar();
    void _onPageChanged(eng::Object* sender) override;
    void _onGiveGiftGemInfoChanged(eng::Object* payload);
    void _onLimitGiftGemInfoChanged(eng::Object* payload);
    void _onQuillFriendsHasChanged(eng::Object* payload);

    eng::LabelBMFont* getGemCountText() const { return _textGemCount; }

private:
    void _showGemCount();

    eng::LabelBMFont* _textGemCount = nullptr;  // retained
};

class QvDCSocial_Friend : public QvDCTabContents {
public:
    static constexpr int kTabCount = 3;

    ENG_CREATE_FUNC(QvDCSocial_Friend)
    QvDCSocial_Friend();
    ~QvDCSocial_Friend() override;

    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onTabSelected(int tab) override;
    void _updateTabContents(int tab);
    void update(float dt) override;
    void _onInviteFriendListChanged(eng::Object* payload);

    int getShownPage() const { return _shownPage; }
    // Null until the tab was first selected.
    eng::Layer* getPage(int tab) const { return tab >= 0 && tab < kTabCount ? _pages[tab] : nullptr; }

private:
    eng::Layer* _pages[kTabCount] = {};  // retained
    int _shownPage = 0;
    bool _rearrange = false;
};

using QvDCSocial_FriendLoader = QvNodeLoader<QvDCSocial_Friend, eng::LayerLoader>;
using QvUISocial_Friend_MineLoader = QvNodeLoader<QvUISocial_Friend_Mine, eng::LayerLoader>;
using QvUISocial_Friend_Mine_SlotLoader = QvNodeLoader<QvUISocial_Friend_Mine_Slot, eng::LayerLoader>;

#pragma once

// The invite tab ("UI/QvDCSocial_Friend_Invite.ccbi"): every platform friend,
// those on a supported device first, ten a page. A row shows why a friend
// cannot be invited (device not supported, messages blocked, not invitable,
// in that order) or offers the invitation with its gem reward.

#include <string>

#include "core/state/QvSocialFriendInfo.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "social/friends/QvUIFriendListPage.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvButton.h"

class QvUISocial_Friend_Invite_Slot : public eng::Layer,
                                      public eng::LayoutMemberAssigner,
                                      public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSocial_Friend_Invite_Slot.ccbi";

    ENG_CREATE_FUNC(QvUISocial_Friend_Invite_Slot)
    ~QvUISocial_Friend_Invite_Slot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    virtual std::string getID() const { return _quillID; }

    void updateInfo(const QvSocialFriendInfo::_stQuillFriendInfo* record);
    void updateInvitable(const QvSocialFriendInfo::_stQuillFriendInfo* record);
    void _onInviteButtonClicked(eng::Object* sender);
    void _onInvite(eng::Object* sender);
    void _onTextureLoaded(eng::Texture2D* texture);

    QvButton* getInviteButton() const { return _btnInvite; }
    eng::LabelBMFont* getGemCountText() const { return _textGemCount; }
    eng::Layer* getGemIcon() const { return _GemIcon; }
    // The mark shown: "textMsgOSSupported", "textMsgBlocked", "textInvited" or "".
    std::string getShownMark() const;

private:
    eng::LabelTTF* _textQuillNick = nullptr;    // retained
    eng::Layer* _imgQuillPortrait = nullptr;    // retained
    QvButton* _btnInvite = nullptr;             // retained
    eng::LabelBMFont* _textGemCount = nullptr;  // retained
    eng::Layer* _GemIcon = nullptr;             // retained
    eng::LabelTTF* _textInvite = nullptr;       // retained
    eng::Node* _textMsgBlocked = nullptr;       // retained
    eng::Node* _textInvited = nullptr;          // retained
    eng::Node* _textMsgOSSupported = nullptr;   // retained
    std::string _quillID;
};

class QvUISocial_Friend_Invite : public QvUIFriendListPage {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCSocial_Friend_Invite.ccbi";

    ENG_CREATE_FUNC(QvUISocial_Friend_Invite)
    QvUISocial_Friend_Invite();
    ~QvUISocial_Friend_Invite() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateFriends();
    void _updateNavigationBar();
    void _onPageChanged(eng::Object* sender) override;
    void _onUninvitableFriendsListReceived(eng::Object* payload);
    void _onQuillMemberHasChanged(eng::Object* payload);

private:
    eng::LabelBMFont* _textInvitedFriendTitle = nullptr;  // retained
};

using QvUISocial_Friend_InviteLoader = QvNodeLoader<QvUISocial_Friend_Invite, eng::LayerLoader>;
using QvUISocial_Friend_Invite_SlotLoader = QvNodeLoader<QvUISocial_Friend_Invite_Slot, eng::LayerLoader>;

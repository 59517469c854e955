#pragma once

// The friends on the social platform and the present box: opens the friends
// dialog and the present box from the HUD, keeps the platform friend lists
// and the friends' game state fresh (a friends check and a mailbox fetch at
// most every 300 s; a failed or refused one gives its time back), and turns
// the rows' requests into server requests: invitations, gem gifts, troop
// gifts and opening presents. Successful invitations and gem gifts are told
// to the Java side so that it can message the friend.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "engine/base/EngObject.h"

class QvDCPresentBoxTab;
class QvDCSocial_Friend;

class QvSocialFriendController : public eng::Object {
public:
    static constexpr uint32_t kCacheSeconds = 300;

    ENG_CREATE_FUNC(QvSocialFriendController)
    ~QvSocialFriendController() override;
    bool init();
    void uninit();

    // 'a1','b2': the playing friends' ids in ascending byte order, each
    // quoted; ids holding a quote, a backslash, a comma or a control
    // character are left out.
    static std::string makeFriendsList();

    QvDCSocial_Friend* getFriendDialog() const { return _friendDialog; }
    QvDCPresentBoxTab* getPresentBoxDialog() const { return _presentBoxDialog; }
    const std::string& getTargetQuillID() const { return _targetQuillID; }
    const std::string& getTargetNickname() const { return _targetNickname; }
    int getTargetHousingSpace() const { return _targetHousingSpace; }

    void _onFriendButtonClicked(eng::Object* payload);
    void _onPresentBoxButtonClicked(eng::Object* payload);
    void _onInviteRequest(eng::Object* payload);
    void _onGiveGemToQuillFriend(eng::Object* payload);
    void _requestQuillOpenInboxItem(eng::Object* payload);
    void _onClickSendTroop(eng::Object* payload);
    void _onSendTroopConfirm(eng::Object* payload);
    void _onFriendDialogClosed(eng::Object* sender);
    void _onPresentBoxDialogClosed(eng::Object* sender);

    void _updateQuillFriendList();
    void _requestUninvitableList();
    void _requestQuillCheckFriendsInfo();
    void _requestQuillMailBox();
    void _openSendTroopDialog();

    void _onReceiveUninvitableList(int status, rapidjson::Document& answer);
    void _onReceivequillCheckFriendsInfo(int status, rapidjson::Document& answer);
    void _onReceiveQuillMailBox(int status, rapidjson::Document& answer);
    void _onReceiveQuillOpenInboxItemResult(int status, rapidjson::Document& answer);
    void _onReceiveInviteResult(int status, rapidjson::Document& answer);
    void _onReceiveGiveGemToQuillFriendResult(int status, rapidjson::Document& answer);
    void _onUpdateTroopResponseForSendTroop(int status, rapidjson::Document& answer);
    void _onReceiveSendTroop(int status, rapidjson::Document& answer);

private:
    QvDCSocial_Friend* _friendDialog = nullptr;      // retained
    QvDCPresentBoxTab* _presentBoxDialog = nullptr;  // retained
    int _friendTab = 0;
    int _presentTab = 0;
    std::string _targetQuillID;
    std::string _targetNickname;
    int _targetHousingSpace = 0;
    // The check and mailbox times before the request in flight, given back
    // when it fails or is refused.
    int32_t _checkTimeBefore = 0;
    int32_t _mailBoxTimeBefore = 0;
};

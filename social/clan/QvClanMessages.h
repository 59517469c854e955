#pragma once

// The notifications the clan controller observes and posts, and the payloads
// they carry, in one place for the controller and the clan pages. Names that
// another header defines are aliased; a payload is MSG_ plus the name.

#include <string>

#include "base/buildings/QvBaseNotifications.h"
#include "core/QvCoreNotifications.h"
#include "core/state/QvSystemMessagePayload.h"
#include "engine/base/EngObject.h"
#include "social/friends/QvSocialMessages.h"
#include "social/friends/QvSocialNotifications.h"

namespace QvClanNotifications {

// Observed by the clan controller, in its order of registration.
constexpr const char* kOnClanButtonClicked = qvbase::kOnClanButtonClicked;  // no payload
// MSG_onRequestJoinClan: clan_uid.
constexpr const char* kOnRequestJoinClan = QvSocialNotifications::kOnRequestJoinClan;
// MSG_onCancelRequestJoinClan: clan_uid (not sent).
constexpr const char* kOnCancelRequestJoinClan = "onCancelRequestJoinClan";
// MSG_onRequestJoinClanConfirm: sn of the join request, confirm.
constexpr const char* kOnRequestJoinClanConfirm = "onRequestJoinClanConfirm";
// MSG_onInviteJoinClan: uid.
constexpr const char* kOnInviteJoinClan = QvSocialNotifications::kOnInviteJoinClan;
// MSG_onInviteJoinClanConfirm: clan_uid (not sent), confirm.
constexpr const char* kOnInviteJoinClanConfirm = "onInviteJoinClanConfirm";
// MSG_onCreateClan: name, join_method, join_crown, clan_mark, use_gem.
constexpr const char* kOnCreateClan = "onCreateClan";
// MSG_onModifyClan: join_method, join_crown, clan_mark.
constexpr const char* kOnModifyClan = "onModifyClan";
constexpr const char* kOnDefectionClan = "OnDefectionClan";  // no payload
// MSG_onWriteBoard: message.
constexpr const char* kOnWriteBoard = "onWriteBoard";
// MSG_onRequestUpdateClanBoard: refresh.
constexpr const char* kOnRequestUpdateClanBoard = "onRequestUpdateClanBoard";
constexpr const char* kRequestUpdateEgoClanInfo = QvSocialNotifications::kRequestUpdateEgoClanInfo;  // no payload
// MSG_onAppointGrade: uid, grade.
constexpr const char* kOnAppointGrade = QvSocialNotifications::kOnAppointGrade;
// MSG_onBanClanMember: uid.
constexpr const char* kOnBanClanMember = QvSocialNotifications::kOnBanClanMember;
constexpr const char* kRequestTroopOnClan = "RequestTroopOnClan";  // no payload
// MSG_onSendTroopOnClanConfirm: sn of the troop request, trooplist.
constexpr const char* kOnSendTroopOnClanConfirm = "onSendTroopOnClanConfirm";

// Posted by the controller (MSG_onSystemMessage).
constexpr const char* kOnSystemMessage = QvCoreNotifications::kOnSystemMessage;

// Posted by the player state when a clan answer is applied (no payload).
constexpr const char* kOnChange_ClanInfo = QvCoreNotifications::kOnChange_ClanInfo;
constexpr const char* kOnChange_ClanLastRequestTroopTime = QvCoreNotifications::kOnChange_ClanLastRequestTroopTime;
constexpr const char* kOnChange_EgoClanMark = QvCoreNotifications::kOnChange_EgoClanMark;
constexpr const char* kOnChangeClanBoard = QvCoreNotifications::kOnChangeClanBoard;
constexpr const char* kOnUpdateEgoClanInfo = QvCoreNotifications::kOnUpdateEgoClanInfo;
constexpr const char* kOnRefreshClanBoardUnreadCount = QvCoreNotifications::kOnRefreshClanBoardUnreadCount;
constexpr const char* kOnChange_Army = QvCoreNotifications::kOnChange_Army;

// What the clan pages post to other controllers (payloads in QvBaseNotifications.h).
constexpr const char* kOnStartBuyBuilding = qvbase::kOnStartBuyBuilding;
constexpr const char* kOnClickBuildingQuickFinish = qvbase::kOnClickBuildingQuickFinish;
constexpr const char* kOnChange_Building_Level = qvbase::kOnChange_Building_Level;

}  // namespace QvClanNotifications

class MSG_onCancelRequestJoinClan : public eng::Object {
    QV_SOCIAL_FIELD(int, clan_uid)
public:
    static MSG_onCancelRequestJoinClan* create() { return eng::createObject<MSG_onCancelRequestJoinClan>(); }
    bool init() { return true; }
};

class MSG_onRequestJoinClanConfirm : public eng::Object {
    QV_SOCIAL_FIELD(int, sn)
    QV_SOCIAL_FIELD(bool, confirm)
public:
    static MSG_onRequestJoinClanConfirm* create() { return eng::createObject<MSG_onRequestJoinClanConfirm>(); }
    bool init() { return true; }
};

class MSG_onInviteJoinClanConfirm : public eng::Object {
    QV_SOCIAL_FIELD(int, clan_uid)
    QV_SOCIAL_FIELD(bool, confirm)
public:
    static MSG_onInviteJoinClanConfirm* create() { return eng::createObject<MSG_onInviteJoinClanConfirm>(); }
    bool init() { return true; }
};

class MSG_onCreateClan : public eng::Object {
    QV_SOCIAL_FIELD(std::string, name)
    QV_SOCIAL_FIELD(int, join_method)
    QV_SOCIAL_FIELD(int, join_crown)
    QV_SOCIAL_FIELD(int, clan_mark)
    QV_SOCIAL_FIELD(bool, use_gem)
public:
    static MSG_onCreateClan* create() { return eng::createObject<MSG_onCreateClan>(); }
    bool init() { return true; }
};

class MSG_onModifyClan : public eng::Object {
    QV_SOCIAL_FIELD(int, join_method)
    QV_SOCIAL_FIELD(int, join_crown)
    QV_SOCIAL_FIELD(int, clan_mark)
public:
    static MSG_onModifyClan* create() { return eng::createObject<MSG_onModifyClan>(); }
    bool init() { return true; }
};

class MSG_onWriteBoard : public eng::Object {
    QV_SOCIAL_FIELD(std::string, message)
public:
    static MSG_onWriteBoard* create() { return eng::createObject<MSG_onWriteBoard>(); }
    bool init() { return true; }
};

class MSG_onRequestUpdateClanBoard : public eng::Object {
    QV_SOCIAL_FIELD(bool, refresh)
public:
    static MSG_onRequestUpdateClanBoard* create() { return eng::createObject<MSG_onRequestUpdateClanBoard>(); }
    bool init() { return true; }
};

class MSG_onSendTroopOnClanConfirm : public eng::Object {
    QV_SOCIAL_FIELD(int, sn)
    QV_SOCIAL_FIELD(std::string, trooplist)
public:
    static MSG_onSendTroopOnClanConfirm* create() { return eng::createObject<MSG_onSendTroopOnClanConfirm>(); }
    bool init() { return true; }
};

#pragma once

// Names of the notifications of the clan pages, the user pop-up and the world
// rankings, in one place. A payload class is MSG_ plus the name. Names that
// another header defines are aliased, not spelt again.

#include "core/QvCoreNotifications.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "social/clan/QvSendTroopMessages.h"
#include "ui/dialogs/QvUINotifications.h"

namespace QvSocialNotifications {

// Clans.
constexpr const char* kRequestUpdateEgoClanInfo = "RequestUpdateEgoClanInfo";
constexpr const char* kOnUpdateEgoClanInfo = QvCoreNotifications::kOnUpdateEgoClanInfo;
// MSG_onRequestJoinClan: clan_uid.
constexpr const char* kOnRequestJoinClan = "onRequestJoinClan";
// MSG_onBanClanMember: uid.
constexpr const char* kOnBanClanMember = "onBanClanMember";
// MSG_onAppointGrade: uid, grade.
constexpr const char* kOnAppointGrade = "onAppointGrade";
// MSG_onInviteJoinClan: uid.
constexpr const char* kOnInviteJoinClan = "onInviteJoinClan";
// MSG_onClickVisit: uid, enemy, nick.
constexpr const char* kOnClickVisit = QvSceneNotifications::kOnClickVisit;

// World rankings.
constexpr const char* kOnCrownButtonClicked = QvCoreNotifications::kOnCrownButtonClicked;
constexpr const char* kOnRequestUserGlobalRankingUpdate = "onRequestUserGlobalRankingUpdate";
constexpr const char* kOnRequestClanGlobalRankingUpdate = "onRequestClanGlobalRankingUpdate";
// MSG_onReqUserGlobalRankingInfo / MSG_onReqClanGlobalRankingInfo: page.
constexpr const char* kOnReqUserGlobalRankingInfo = "onReqUserGlobalRankingInfo";
constexpr const char* kOnReqClanGlobalRankingInfo = "onReqClanGlobalRankingInfo";
constexpr const char* kOnUserGlobalRankingUpdated = "onUserGlobalRankingUpdated";
constexpr const char* kOnClanGlobalRankingUpdated = "onClanGlobalRankingUpdated";
// A ranking answer that failed or was refused; the pages ask again then.
constexpr const char* kOnUserGlobalRankingFailed = "onUserGlobalRankingFailed";
constexpr const char* kOnClanGlobalRankingFailed = "onClanGlobalRankingFailed";

// Friends on the social platform and the present box.
constexpr const char* kOnFriendButtonClicked = "onFriendButtonClicked";
constexpr const char* kOnPresentBoxButtonClicked = "onPresentBoxButtonClicked";
// MSG_onInviteQuillFriend: quillID.
constexpr const char* kOnInviteQuillFriend = "onInviteQuillFriend";
// MSG_onGiveGemToQuillFriend: quillID.
constexpr const char* kOnGiveGemToQuillFriend = "onGiveGemToQuillFriend";
// MSG_onClickSendTroop: quillid, nickname, housingspace.
constexpr const char* kOnClickSendTroop = "onClickSendTroop";
// MSG_onSendTroopConfirm: quillid, trooplist.
constexpr const char* kOnSendTroopConfirm = QvSendTroopNotifications::kOnSendTroopConfirm;
// MSG_onSendTroopResponse: quilid.
constexpr const char* kOnSendTroopResponse = QvSendTroopNotifications::kOnSendTroopResponse;
// MSG_onOpenInboxItem: sn.
constexpr const char* kOnOpenInboxItem = "onOpenInboxItem";
// MSG_onSuccessOpenInBoxItem: sn.
constexpr const char* kOnSuccessOpenInBoxItem = "onSuccessOpenInBoxItem";
constexpr const char* kOnUninvitableFriendsReceived = "onUninvitableFriendsReceived";
constexpr const char* kOnGiveGiftGemInfoChanged = "onGiveGiftGemInfoChanged";
constexpr const char* kOnInviteFriendListChanged = "onInviteFriendListChanged";
constexpr const char* kOnPresentBoxListChangeds = "onPresentBoxListChangeds";
constexpr const char* kOnFriendRankingMyslotClicked = "onFriendRankingMyslotClicked";
constexpr const char* kOnQuillFriendsHasChanged = QvCoreNotifications::kOnQuillFriendsHasChanged;
constexpr const char* kOnLimitGiftGemInfoChanged = QvCoreNotifications::kOnLimitGiftGemInfoChanged;
// MSG_onClickFindMatchByQuillID: quillid.
constexpr const char* kOnClickFindMatchByQuillID = QvSceneNotifications::kOnClickFindMatchByQuillID;
constexpr const char* kOnQuilCombatResponse = QvSceneNotifications::kOnQuilCombatResponse;

constexpr const char* kOnSystemMessage = QvCoreNotifications::kOnSystemMessage;
constexpr const char* kOnStringSystemMessage = QvUINotifications::kOnStringSystemMessage;

}  // namespace QvSocialNotifications

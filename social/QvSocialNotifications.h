#pragma once

// Names of the notifications of the clan pages, the user pop-up and the world
// rankings, in one place. A payload class is MSG_ plus the name. Names that
// another header defines are aliased, not spelt again.

#include "QvCoreNotifications.h"
#include "QvSceneNotifications.h"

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

constexpr const char* kOnSystemMessage = QvCoreNotifications::kOnSystemMessage;

}  // namespace QvSocialNotifications

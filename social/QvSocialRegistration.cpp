/*
 * Tells the UI loader which loader class belongs to each class name used in the social layouts:
 * clans, friends, gifts, the user pop-up and the world rankings. Each call hands over a name and
 * the address of a loaderOf instance, so no dialog or slot is built here. It has to run before a
 * layout that uses one of these names is loaded.
 */
#include "social/QvSocialRegistration.h"

#include "social/clan/QvDCClan.h"
#include "social/clan/QvDCClan_Chat.h"
#include "social/clan/QvDCClan_Create.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/clan/QvDCClan_Noti.h"
#include "social/clan/QvDCClan_Search.h"
#include "social/clan/QvDCSendTroop.h"
#include "social/friends/QvDCSocial_Friend.h"
#include "social/friends/QvDCUserPopup.h"
#include "social/friends/QvUIFriendRanking.h"
#include "social/friends/QvUISocial_Friend_Invite.h"
#include "social/gifts/QvDCPresentBoxTab.h"
#include "social/ranking/QvDCGlobalRanking.h"
#include "ui/loading/QvUILoader.h"

// The strings are the link between layouts and C++ types, and the compiler does not check them: a
// name changed on one side only still builds. In each entry the loader type is the string plus
// "Loader", so "QvDCClan_Info" goes with QvDCClan_InfoLoader. A new entry also needs the header
// that declares its loader.
void qvRegisterSocial() {
    // The layout classes of social/, by the names their layouts give them.
    QvUILoader::installClass("QvDCSocial_Friend", &QvUILoader::loaderOf<QvDCSocial_FriendLoader>);
    // The dialog class that QvGlobalRankingController opens. Its user and clan parts have entries
    // of their own, as do their slots further down.
    QvUILoader::installClass("QvDCGlobalRanking", &QvUILoader::loaderOf<QvDCGlobalRankingLoader>);
    QvUILoader::installClass("QvDCGlobalRanking_User", &QvUILoader::loaderOf<QvDCGlobalRanking_UserLoader>);
    QvUILoader::installClass("QvDCGlobalRanking_Clan", &QvUILoader::loaderOf<QvDCGlobalRanking_ClanLoader>);
    QvUILoader::installClass("QvDCSendTroop", &QvUILoader::loaderOf<QvDCSendTroopLoader>);
    QvUILoader::installClass("QvDCPresentBoxTab", &QvUILoader::loaderOf<QvDCPresentBoxTabLoader>);
    QvUILoader::installClass("QvDCClan", &QvUILoader::loaderOf<QvDCClanLoader>);
    QvUILoader::installClass("QvDCClan_Create", &QvUILoader::loaderOf<QvDCClan_CreateLoader>);
    QvUILoader::installClass("QvDCClan_Info", &QvUILoader::loaderOf<QvDCClan_InfoLoader>);
    // No include above bears this name; the loader comes in through one of the other headers.
    QvUILoader::installClass("QvDCClan_Join", &QvUILoader::loaderOf<QvDCClan_JoinLoader>);
    QvUILoader::installClass("QvDCClan_Search", &QvUILoader::loaderOf<QvDCClan_SearchLoader>);
    QvUILoader::installClass("QvDCClan_Chat", &QvUILoader::loaderOf<QvDCClan_ChatLoader>);
    // The four names from here on are separate loader types. Plain "QvDCClan_Noti" is not
    // registered, so a layout has to give the full name.
    QvUILoader::installClass("QvDCClan_Noti_Building", &QvUILoader::loaderOf<QvDCClan_Noti_BuildingLoader>);
    QvUILoader::installClass("QvDCClan_Noti_Manage", &QvUILoader::loaderOf<QvDCClan_Noti_ManageLoader>);
    QvUILoader::installClass("QvDCClan_Noti_JoinInvitation", &QvUILoader::loaderOf<QvDCClan_Noti_JoinInvitationLoader>);
    QvUILoader::installClass("QvDCClan_Noti_JoinRequest", &QvUILoader::loaderOf<QvDCClan_Noti_JoinRequestLoader>);
    QvUILoader::installClass("QvDCUserPopup", &QvUILoader::loaderOf<QvDCUserPopupLoader>);
    // The word order differs from the entries above: "Tournament" stands before "Noti", and the
    // string must keep it that way.
    QvUILoader::installClass("QvDCClan_Tournament_Noti", &QvUILoader::loaderOf<QvDCClan_Tournament_NotiLoader>);
    QvUILoader::installClass("QvUISocial_Friend_Mine", &QvUILoader::loaderOf<QvUISocial_Friend_MineLoader>);
    QvUILoader::installClass("QvUISocial_Friend_Mine_Slot", &QvUILoader::loaderOf<QvUISocial_Friend_Mine_SlotLoader>);
    QvUILoader::installClass("QvUISocial_Friend_Invite", &QvUILoader::loaderOf<QvUISocial_Friend_InviteLoader>);
    // A list and its slot are registered separately; the entry for one does not cover the other.
    QvUILoader::installClass("QvUISocial_Friend_Invite_Slot",
                             &QvUILoader::loaderOf<QvUISocial_Friend_Invite_SlotLoader>);
    QvUILoader::installClass("QvUIPresentBox_Slot", &QvUILoader::loaderOf<QvUIPresentBox_SlotLoader>);
    QvUILoader::installClass("QvUIGlobalRanking_User_Slot", &QvUILoader::loaderOf<QvUIGlobalRanking_User_SlotLoader>);
    QvUILoader::installClass("QvUIGlobalRanking_Clan_Slot", &QvUILoader::loaderOf<QvUIGlobalRanking_Clan_SlotLoader>);
    QvUILoader::installClass("QvUIPresentBox", &QvUILoader::loaderOf<QvUIPresentBoxLoader>);
    QvUILoader::installClass("QvUIPresentBoxArmy", &QvUILoader::loaderOf<QvUIPresentBoxArmyLoader>);
    // Spelt without an underscore before "Slot", unlike QvUIPresentBox_Slot.
    QvUILoader::installClass("QvUIPresentBoxArmySlot", &QvUILoader::loaderOf<QvUIPresentBoxArmySlotLoader>);
    QvUILoader::installClass("QvUIFriendRanking", &QvUILoader::loaderOf<QvUIFriendRankingLoader>);
    QvUILoader::installClass("QvUIFriendRankingSlot", &QvUILoader::loaderOf<QvUIFriendRankingSlotLoader>);
    QvUILoader::installClass("QvUIClanSlot", &QvUILoader::loaderOf<QvUIClanSlotLoader>);
    QvUILoader::installClass("QvUIClanUserSlot", &QvUILoader::loaderOf<QvUIClanUserSlotLoader>);
    QvUILoader::installClass("QvUIClanMarkSlot", &QvUILoader::loaderOf<QvUIClanMarkSlotLoader>);
    QvUILoader::installClass("QvUIClanSlot_Message", &QvUILoader::loaderOf<QvUIClanSlot_MessageLoader>);
    QvUILoader::installClass("QvUIClanInfoPanel", &QvUILoader::loaderOf<QvUIClanInfoPanelLoader>);
    QvUILoader::installClass("QvUIClanChatSlot", &QvUILoader::loaderOf<QvUIClanChatSlotLoader>);
    // Each kind of chat row has its own loader, so a new kind needs its own entry beside the plain
    // QvUIClanChatSlot.
    QvUILoader::installClass("QvUIClanChatSlot_More", &QvUILoader::loaderOf<QvUIClanChatSlot_MoreLoader>);
    QvUILoader::installClass("QvUIClanChatSlot_RequestJoin", &QvUILoader::loaderOf<QvUIClanChatSlot_RequestJoinLoader>);
    QvUILoader::installClass("QvUIClanChatSlot_RequestTroop",
                             &QvUILoader::loaderOf<QvUIClanChatSlot_RequestTroopLoader>);
    // This loader also arrives through a header with another name, so check for it before removing
    // an include that seems unused.
    QvUILoader::installClass("QvUIUpDown", &QvUILoader::loaderOf<QvUIUpDownLoader>);
}

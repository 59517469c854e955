#pragma once

// Names of the notifications the client core posts and observes, in one place:
// poster and observer use the same constant. A payload class is MSG_ plus
// the name. Some names are spelt as the rest of the game spells them.

namespace QvCoreNotifications {

// The player's profile, resources and progress.
constexpr const char* kOnChange_EgoNick = "onChange_EgoNick";
constexpr const char* kOnChange_EgoExp = "onChange_EgoExp";
constexpr const char* kOnChange_EgoCrown = "onChange_EgoCrown";
constexpr const char* kOnChange_EgoResource = "onChange_EgoResource";
constexpr const char* kOnChange_MaxResource = "onChange_MaxResource";
constexpr const char* kOnChange_ShieldEndTime = "onChange_ShieldEndTime";
constexpr const char* kOnChange_Gem = "onChange_Gem";
constexpr const char* kOnChange_TutorialStep_Server = "onChange_TutorialStep_Server";
constexpr const char* kOnChange_FirstPayment = "onChange_FirstPayment";
constexpr const char* kOnChange_Worker = "onChange_Worker";

// The shown base's buildings (payloads MSG_ plus the name, with the bid).
constexpr const char* kOnChange_Building = "onChange_Building";
constexpr const char* kOnChange_Building_HP = "onChange_Building_HP";
constexpr const char* kOnChange_Building_Level = "onChange_Building_Level";
constexpr const char* kOnChange_Building_VarTime = "onChange_Building_VarTime";
constexpr const char* kOnChange_Building_BoostTime = "onChange_Building_BoostTime";
constexpr const char* kOnChange_Building_UpgradeStartTime = "onChange_Building_UpgradeStartTime";
constexpr const char* kOnRemove_Building = "onRemove_Building";
constexpr const char* kOnEndTimeBuildingUpgrade = "onEndTimeBuildingUpgrade";

// Army, training queues, spells and research.
constexpr const char* kOnChange_Army = "onChange_Army";
constexpr const char* kOnChange_Army_Ex = "onChange_Army_Ex";
constexpr const char* kOnAlliedArmyHasChanged = "onAlliedArmyHasChanged";
constexpr const char* kOnChange_TroopTrainQueue = "onChange_TroopTrainQueue";
constexpr const char* kOnTrainPreComplete = "onTrainPreComplete";
constexpr const char* kOnTrainComplete = "onTrainComplete";
constexpr const char* kOnChangeSpellTrainInfo = "onChangeSpellTrainInfo";
constexpr const char* kOnSpellTrainComplete = "onSpellTrainComplete";
constexpr const char* kOnChangeResearchStartTime = "onChangeResearchStartTime";
constexpr const char* kOnResearchTimer = "onResearchTimer";

// Clan, friends and records.
constexpr const char* kOnChange_ClanInfo = "onChange_ClanInfo";
constexpr const char* kOnChange_ClanLastRequestTroopTime = "onChange_ClanLastRequestTroopTime";
constexpr const char* kOnChange_EgoClanMark = "onChange_EgoClanMark";
constexpr const char* kOnChangeClanBoard = "OnChangeClanBoard";
constexpr const char* kOnUpdateEgoClanInfo = "OnUpdateEgoClanInfo";
constexpr const char* kOnRefreshClanBoardUnreadCount = "onRefreshClanBoardUnreadCount";
constexpr const char* kOnQuillFriendsHasChanged = "onQuillFriendsHasChanged";
constexpr const char* kOnLimitGiftGemInfoChanged = "onLimitGiftGemInfoChanged";
constexpr const char* kOnGiftCountChanged = "onGiftCountChanged";
constexpr const char* kOnChange_RecordInfo = "onChange_RecordInfo";
constexpr const char* kOnChangedCombatRecordUnreadCount = "onChangedCombatRecordUnreadCount";
constexpr const char* kOnChangeAchievementInfo = "onChangeAchievementInfo";
constexpr const char* kOnAchievementComplete = "onAchievementComplete";

// Game tables and new-content marks; the buttons whose taps read a mark.
constexpr const char* kOnReadOldTable = "onReadOldTable";
constexpr const char* kOnReadNewTable = "onReadNewTable";
constexpr const char* kOnNewContentsChanged = "onNewContentsChanged";
constexpr const char* kOnReadShopItemList = "onReadShopItemList";
constexpr const char* kOnCrownButtonClicked = "onCrownButtonClicked";
constexpr const char* kOnClick_Achievement = "onClick_Achievement";
constexpr const char* kOnCombatButtonClicked = "onCombatButtonClicked";
constexpr const char* kOnOpenSinglePlayDialog = "onOpenSinglePlayDialog";
// The battle menu's friend battle, visit and a refused friend battle, asked
// for from the social dialogs.
constexpr const char* kOnClickFindMatchByQuillID = "onClickFindMatchByQuillID";
constexpr const char* kOnClickVisit = "onClickVisit";
constexpr const char* kOnQuilCombatResponse = "onQuilCombatResponse";
// The options' logout, and the Java side's exit.
constexpr const char* kOnExitGame = "onExitGame";

// Requests and messages.
constexpr const char* kOnServerDisconnected = "onServerDisconnected";
// Shown by the UI framework's message layer (payload MSG_onSystemMessage).
constexpr const char* kOnSystemMessage = "onSystemMessage";

}  // namespace QvCoreNotifications

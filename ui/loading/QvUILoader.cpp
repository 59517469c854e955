/*
 * Maps the class names used in layouts to loader factories, and turns layouts into UI objects
 * through them. One constant table feeds registration, the name list and the built check, so the
 * three cannot disagree. Every load function ends in _read, which takes its bytes from the shared
 * data cache and looks classes up in the shared loader library, so registration has to come before
 * the first read. Failure travels upward as null. The callers cast the root to the class they need
 * and add what the layout alone does not, such as a delegate or a dialog's contents.
 */
#include "ui/loading/QvUILoader.h"

#include "base/buildings/QvHUDBottomMenu.h"
#include "base/info/QvDCInfoBuilding.h"
#include "base/info/QvDCInfoTroop.h"
#include "base/info/QvUIBuildingInfoPanels.h"
#include "base/info/QvUIIconBar.h"
#include "base/info/QvUIInfoPanelSpell.h"
#include "base/info/QvUIInfoPanelTroop.h"
#include "base/shop/QvDCInviteShop.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/shop/QvDCShop.h"
#include "base/shop/QvDCShopGift.h"
#include "base/shop/QvUIShopSlot.h"
#include "base/training/QvDCResearch.h"
#include "base/training/QvDCSpellCreate.h"
#include "base/training/QvDCTroopCreate.h"
#include "base/training/QvUISpellCreateSlot.h"
#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvCCDataCache.h"
#include "engine/actions/EngAnimationManager.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngLayoutReader.h"
#include "platform/billing/QvDCBilling.h"
#include "platform/login/QvDCBlockLogin.h"
#include "platform/login/QvDCLogin.h"
#include "platform/login/QvDCNickName.h"
#include "platform/options/QvOptionController.h"
#include "progress/achievements/QvDCAchievement.h"
#include "progress/achievements/QvDCLevelUp.h"
#include "progress/achievements/QvUIAchievementComplete.h"
#include "progress/achievements/QvUIAchievementSlot.h"
#include "progress/events/QvDCEvent.h"
#include "progress/events/QvUIEventSlot.h"
#include "progress/events/QvUIEventTag.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/combat/QvDCCombatResult.h"
#include "scenes/combat/QvHUDCombat.h"
#include "scenes/combat/QvUICombat_CrownAni.h"
#include "scenes/flow/QvHUD.h"
#include "scenes/loading/QvHUDLoading.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "scenes/menu/QvUICombatRecordSlot.h"
#include "scenes/visit/QvDCInvade_Alert.h"
#include "scenes/visit/QvDCInvade_Notification.h"
#include "scenes/visit/QvReplayControllers.h"
#include "scenes/visit/QvUIInvadeSlot.h"
#include "scenes/visit/QvVisitControllers.h"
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
#include "ui/dialogs/QvDCText.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/loading/QvUIAutoAlign.h"
#include "ui/widgets/QvBlockInputLayer.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIBadge_Count.h"
#include "ui/widgets/QvUIInfoPanel.h"
#include "ui/widgets/QvUIPairLines.h"
#include "ui/widgets/QvUITimeGemButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

namespace {

// Gives every table entry the same function type, whatever pointer type L::loader() itself
// returns, because the result converts to the base NodeLoader here. Naming a class in the table
// creates nothing; its loader is made when the function is called.
template <class L>
eng::NodeLoader* makeLoader() {
    return L::loader();
}

// One row of the class table. A row with a null loader still counts as a known name: getClassNames
// lists it, but registerCustomClasses passes over it and isClassBuilt answers false for it.
struct stUIClass {
    // Has to match the "class" value in the layouts letter for letter, since this is the key the
    // loader is registered under.
    const char* name;
    eng::NodeLoader* (*loader)();  // null: not built yet
};

// Every UI class of the layouts, in registration order. A class gets its
// loader here when it is built.
const stUIClass kUIClasses[] = {
    {"QvStaticLabelBMFont", &makeLoader<QvStaticLabelBMFontLoader>},
    {"QvProgressBar", &makeLoader<QvProgressBarLoader>},
    {"QvButton", &makeLoader<QvButtonLoader>},
    {"QvEditBox", &makeLoader<QvEditBoxLoader>},
    {"QvHUD", &makeLoader<QvHUDLoader>},
    {"QvHUDBottomMenu", &makeLoader<QvHUDBottomMenuLoader>},
    {"QvHUDFindEnemy", &makeLoader<QvHUDFindEnemyLoader>},
    {"QvHUDCombat", &makeLoader<QvHUDCombatLoader>},
    {"QvHUDLoading", &makeLoader<QvHUDLoadingLoader>},
    {"QvHUDReplay", &makeLoader<QvHUDReplayLoader>},
    {"QvHUDVisit", &makeLoader<QvHUDVisitLoader>},
    {"QvSystemMessage", &makeLoader<QvSystemMessageLoader>},
    {"QvBlockInputLayer", &makeLoader<QvBlockInputLayerLoader>},
    {"QvDialog", &makeLoader<QvDialogLoader>},
    {"QvDialogContents", &makeLoader<QvDialogContentsLoader>},
    {"QvDCText", &makeLoader<QvDCTextLoader>},
    {"QvDCTextTTF", &makeLoader<QvDCTextTTFLoader>},
    {"QvDCShop", &makeLoader<QvDCShopLoader>},
    {"QvDCTroopCreate", &makeLoader<QvDCTroopCreateLoader>},
    {"QvDCCombat", &makeLoader<QvDCCombatLoader>},
    {"QvDCCombatResult", &makeLoader<QvDCCombatResultLoader>},
    {"QvDCNickName", &makeLoader<QvDCNickNameLoader>},
    {"QvDCNickNameConfirm", &makeLoader<QvDCNickNameConfirmLoader>},
    {"QvDCResearch", &makeLoader<QvDCResearchLoader>},
    {"QvDCInfoTroop", &makeLoader<QvDCInfoTroopLoader>},
    {"QvDCInfoBuilding", &makeLoader<QvDCInfoBuildingLoader>},
    {"QvDCInviteShop", &makeLoader<QvDCInviteShopLoader>},
    {"QvDCRequireGem", &makeLoader<QvDCRequireGemLoader>},
    {"QvDCSocial_Friend", &makeLoader<QvDCSocial_FriendLoader>},
    {"QvDCInvade_Alert", &makeLoader<QvDCInvade_AlertLoader>},
    {"QvDCInvade_Notification", &makeLoader<QvDCInvade_NotificationLoader>},
    {"QvDCLevelUp", &makeLoader<QvDCLevelUpLoader>},
    {"QvDCAchievement", &makeLoader<QvDCAchievementLoader>},
    {"QvDCGlobalRanking", &makeLoader<QvDCGlobalRankingLoader>},
    {"QvDCGlobalRanking_User", &makeLoader<QvDCGlobalRanking_UserLoader>},
    {"QvDCGlobalRanking_Clan", &makeLoader<QvDCGlobalRanking_ClanLoader>},
    {"QvDCShopGift", &makeLoader<QvDCShopGiftLoader>},
    {"QvDCSinglePlay", &makeLoader<QvDCSinglePlayLoader>},
    {"QvDCSendTroop", &makeLoader<QvDCSendTroopLoader>},
    {"QvDCOption", &makeLoader<QvDCOptionLoader>},
    {"QvDCOption_Language", &makeLoader<QvDCOption_LanguageLoader>},
    {"QvDCPresentBoxTab", &makeLoader<QvDCPresentBoxTabLoader>},
    {"QvDCEvent", &makeLoader<QvDCEventLoader>},
    {"QvDCBilling", &makeLoader<QvDCBillingLoader>},
    {"QvDCSpellCreate", &makeLoader<QvDCSpellCreateLoader>},
    {"QvDCClan", &makeLoader<QvDCClanLoader>},
    {"QvDCClan_Create", &makeLoader<QvDCClan_CreateLoader>},
    {"QvDCClan_Info", &makeLoader<QvDCClan_InfoLoader>},
    {"QvDCClan_Join", &makeLoader<QvDCClan_JoinLoader>},
    {"QvDCClan_Search", &makeLoader<QvDCClan_SearchLoader>},
    {"QvDCClan_Chat", &makeLoader<QvDCClan_ChatLoader>},
    {"QvDCClan_Noti_Building", &makeLoader<QvDCClan_Noti_BuildingLoader>},
    {"QvDCClan_Noti_Manage", &makeLoader<QvDCClan_Noti_ManageLoader>},
    {"QvDCClan_Noti_JoinInvitation", &makeLoader<QvDCClan_Noti_JoinInvitationLoader>},
    {"QvDCClan_Noti_JoinRequest", &makeLoader<QvDCClan_Noti_JoinRequestLoader>},
    {"QvDCUserPopup", &makeLoader<QvDCUserPopupLoader>},
    {"QvDCLogin_StartGame", &makeLoader<QvDCLogin_StartGameLoader>},
    {"QvDCLogin_Recovery", &makeLoader<QvDCLogin_RecoveryLoader>},
    {"QvDCLogin_Register", &makeLoader<QvDCLogin_RegisterLoader>},
    {"QvDCClan_Tournament_Noti", &makeLoader<QvDCClan_Tournament_NotiLoader>},
    {"QvDCBlockLogin", &makeLoader<QvDCBlockLoginLoader>},
    {"QvUIAutoAlign", &makeLoader<QvUIAutoAlignLoader>},
    {"QvUIShopSlot", &makeLoader<QvUIShopSlotLoader>},
    {"QvUITroopSlot", &makeLoader<QvUITroopSlotLoader>},
    {"QvUIBuildingInfoSlot", &makeLoader<QvUIBuildingInfoSlotLoader>},
    {"QvUITimeGemButton", &makeLoader<QvUITimeGemButtonLoader>},
    {"QvUITimeResourceButton", &makeLoader<QvUITimeResourceButtonLoader>},
    {"QvUIIconBar", &makeLoader<QvUIIconBarLoader>},
    {"QvUIInfoPanel", &makeLoader<QvUIInfoPanelLoader>},
    {"QvUIInfoPanelTroop", &makeLoader<QvUIInfoPanelTroopLoader>},
    {"QvUIInfoPanelSpell", &makeLoader<QvUIInfoPanelSpellLoader>},
    {"QvUIInfoPanel_1Stage", &makeLoader<QvUIInfoPanel_1StageLoader>},
    {"QvUIInfoPanel_2Stage", &makeLoader<QvUIInfoPanel_2StageLoader>},
    {"QvUIInfoPanel_TroopTentUpgrade", &makeLoader<QvUIInfoPanel_TroopTentUpgradeLoader>},
    {"QvUIInfoPanel_TroopCampInfo", &makeLoader<QvUIInfoPanel_TroopCampInfoLoader>},
    {"QvUIInfoPanel_TownHallUpgrade", &makeLoader<QvUIInfoPanel_TownHallUpgradeLoader>},
    {"QvUIPairLines", &makeLoader<QvUIPairLinesLoader>},
    {"QvUICombatRecordSlot", &makeLoader<QvUICombatRecordSlotLoader>},
    {"QvUISocial_Friend_Mine", &makeLoader<QvUISocial_Friend_MineLoader>},
    {"QvUISocial_Friend_Mine_Slot", &makeLoader<QvUISocial_Friend_Mine_SlotLoader>},
    {"QvUISocial_Friend_Invite", &makeLoader<QvUISocial_Friend_InviteLoader>},
    {"QvUISocial_Friend_Invite_Slot", &makeLoader<QvUISocial_Friend_Invite_SlotLoader>},
    {"QvUIPresentBox_Slot", &makeLoader<QvUIPresentBox_SlotLoader>},
    {"QvUIInvadeSlot", &makeLoader<QvUIInvadeSlotLoader>},
    {"QvUIGlobalRanking_User_Slot", &makeLoader<QvUIGlobalRanking_User_SlotLoader>},
    {"QvUIGlobalRanking_Clan_Slot", &makeLoader<QvUIGlobalRanking_Clan_SlotLoader>},
    {"QvUIAchievementSlot", &makeLoader<QvUIAchievementSlotLoader>},
    {"QvUIAchievementComplete", &makeLoader<QvUIAchievementCompleteLoader>},
    {"QvUISinglePlaySlot", &makeLoader<QvUISinglePlaySlotLoader>},
    {"QvUISinglePlaySlot_Boss", &makeLoader<QvUISinglePlaySlot_BossLoader>},
    {"QvUINavigationBar", &makeLoader<QvUINavigationBarLoader>},
    {"QvTutorialDialog", &makeLoader<QvTutorialDialogLoader>},
    {"QvUIPresentBox", &makeLoader<QvUIPresentBoxLoader>},
    {"QvUIPresentBoxArmy", &makeLoader<QvUIPresentBoxArmyLoader>},
    {"QvUIEventSlot", &makeLoader<QvUIEventSlotLoader>},
    {"QvUIEventTag", &makeLoader<QvUIEventTagLoader>},
    {"QvUICombat_CrownAni", &makeLoader<QvUICombat_CrownAniLoader>},
    {"QvUIPresentBoxArmySlot", &makeLoader<QvUIPresentBoxArmySlotLoader>},
    {"QvUIBadge_Count", &makeLoader<QvUIBadge_CountLoader>},
    {"QvUIFriendRanking", &makeLoader<QvUIFriendRankingLoader>},
    {"QvUIFriendRankingSlot", &makeLoader<QvUIFriendRankingSlotLoader>},
    {"QvUISpellCreateSlot", &makeLoader<QvUISpellCreateSlotLoader>},
    {"QvUISpellCreateQueueSlot", &makeLoader<QvUISpellCreateQueueSlotLoader>},
    {"QvUIClanSlot", &makeLoader<QvUIClanSlotLoader>},
    {"QvUIClanUserSlot", &makeLoader<QvUIClanUserSlotLoader>},
    {"QvUIClanMarkSlot", &makeLoader<QvUIClanMarkSlotLoader>},
    {"QvUIClanSlot_Message", &makeLoader<QvUIClanSlot_MessageLoader>},
    {"QvUIClanInfoPanel", &makeLoader<QvUIClanInfoPanelLoader>},
    {"QvUIClanChatSlot", &makeLoader<QvUIClanChatSlotLoader>},
    {"QvUIClanChatSlot_More", &makeLoader<QvUIClanChatSlot_MoreLoader>},
    {"QvUIClanChatSlot_RequestJoin", &makeLoader<QvUIClanChatSlot_RequestJoinLoader>},
    {"QvUIClanChatSlot_RequestTroop", &makeLoader<QvUIClanChatSlot_RequestTroopLoader>},
    {"QvUIUpDown", &makeLoader<QvUIUpDownLoader>},
    {"QvWidgetBuildingBubble", nullptr},
    {"QvWidgetBuyConfirm", &makeLoader<QvWidgetBuyConfirmLoader>},
    {"QvWidgetBuildingName", nullptr},
    {"QvWidgetBuildingUpgrade", nullptr},
    {"QvWidgetBuildingHP", nullptr},
    {"QvWidgetCharHP", nullptr},
    {"QvWidgetCharAllied", nullptr},
    {"QvWidgetTroopTrain", nullptr},
    {"QvWidgetTroopResearch", nullptr},
    {"QvWidgetSpellTrain", nullptr},
    {"QvWidgetClanName", nullptr},
};

}  // namespace

// Walks the table in order and adds the loaders the library does not have yet. A second call finds
// each built name already present and changes nothing, so repeating it is harmless. Rows without a
// loader stay out of the library, and a layout that names one of them is then treated like one
// naming an unknown class.
void QvUILoader::registerCustomClasses() {
    // The same shared library that _read hands to each reader; loaders registered in another one
    // would not be found there.
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    for (const stUIClass& c : kUIClasses) {
        // The null test comes first because the pointer is called below. The lookup keeps a loader
        // registered earlier under the same name, and it also means that no loader object is
        // created just to be dropped.
        if (c.loader != nullptr && library->getNodeLoader(c.name) == nullptr) {
            library->registerNodeLoader(c.name, c.loader());
        }
    }
}

// Builds the list on the first call and hands out the same vector afterwards, so the reference
// stays valid for the rest of the program and callers need not copy it. The table is constant, so
// the list never goes stale.
const std::vector<std::string>& QvUILoader::getClassNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        // Takes every row without looking at its loader. "QvWidgetCharHP" is therefore in the list
        // although its loader is null; ask isClassBuilt to tell the two kinds apart.
        for (const stUIClass& c : kUIClasses) {
            all.emplace_back(c.name);
        }
        return all;
    }();
    return names;
}

// Answers from the table, not from the library, so the result does not depend on whether
// registerCustomClasses has run. The scan is linear, which suits occasional questions better than
// a call per node.
bool QvUILoader::isClassBuilt(const std::string& name) {
    for (const stUIClass& c : kUIClasses) {
        // Compares the text, not the pointers, because the left side is a std::string. The case of
        // the letters counts.
        if (name == c.name) {
            // The first match decides, which is enough as long as names are unique in the table.
            // "QvButton" gives true here, while "QvWidgetClanName" is found with a null loader and
            // gives false.
            return c.loader != nullptr;
        }
    }
    // A name outside the table gets the same answer as one whose loader is null, so false alone
    // does not show that the name is unknown.
    return false;
}

// Shared by all load functions: fetches the bytes, runs a reader over them and returns the root
// untyped, leaving the cast to the caller. `manager` may be null when the caller has no use for
// the animations. It is written only on success, so a caller that passes a pointer must set it to
// null beforehand, as loadTutorialDialog does.
eng::Node* QvUILoader::_read(const std::string& path, eng::AnimationManager** manager) {
    QvCCDataCache* cache = QvSharedInstanceManager::sharedInstance()->dataCache;
    // Without a cache there is no source of bytes, and the caller sees the same null as for a
    // missing layout.
    if (cache == nullptr) {
        return nullptr;
    }
    eng::Data* data = cache->getCCData(path);
    // Two kinds of miss end here: no data object at all, and an object that reports itself null.
    // An empty file is one example that must not reach the caller as a layout.
    if (data == nullptr || data->isNull()) {
        return nullptr;
    }
    // The smart pointer holds the reader until this function returns, so it outlives the parsing
    // and the question for its animation manager below.
    eng::RefPtr<eng::LayoutReader> reader(eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
    // Included layouts come through the cache as well.
    reader->setDataSource([cache](const std::string& name) { return cache->getCCData(name); });
    // The window size is taken at the moment of the read. A layout read before the window size is
    // set, or before it changes, has been given the earlier value.
    eng::Node* root = reader->readNodeGraphFromData(data, eng::Director::get()->getWinSize(), path);
    // A failed read leaves *manager untouched, so a caller never gets a manager without a root to
    // go with it.
    if (root != nullptr && manager != nullptr) {
        *manager = reader->getAnimationManager();
    }
    return root;
}

// Works like load, but also asks _read for the animation manager and ties it to the dialog in both
// directions: the manager reports to the dialog, and the dialog can start sequences through the
// manager.
QvTutorialDialog* QvUILoader::loadTutorialDialog(const std::string& path) {
    eng::AnimationManager* manager = nullptr;
    // The cast of a null root is null, so a failed read and a root of another class are both
    // handled by the one test below.
    auto* dialog = dynamic_cast<QvTutorialDialog*>(_read(path, &manager));
    // Both parts are checked because they can differ: with a root of another class the manager is
    // set while the dialog is null, and calling the dialog would crash.
    if (dialog != nullptr && manager != nullptr) {
        manager->setDelegate(dialog);
        dialog->setAnimation(manager);
    }
    // A dialog whose layout came without a manager is still returned, just without an animation.
    // Callers that need one should check for it.
    return dialog;
}

// Makes two separate reads, first the common frame and then the contents, and joins them only when
// both have succeeded. Each part is cast to its own class, so a contents layout with some other
// root fails just like a missing one.
QvDialog* QvUILoader::loadDialog(const std::string& contentsPath) {
    QvDialog* frame = load<QvDialog>(QvDialog::kLayoutFile);
    QvDialogContents* contents = load<QvDialogContents>(contentsPath);
    // When only one part was read, it is not deleted here: it is autoreleased and goes away with
    // the frame of the main loop. Deleting it by hand would free it twice.
    if (frame == nullptr || contents == nullptr) {
        return nullptr;
    }
    // The frame is returned with its contents already set, so callers must not read or attach the
    // contents a second time.
    frame->setDialogContents(contents);
    return frame;
}

// Adds a check to the plain load: a layer of the right class that reports itself incomplete is
// refused, so callers can use its parts without testing them one by one.
QvSystemMessage* QvUILoader::loadSystemMessage(const std::string& path) {
    QvSystemMessage* layer = load<QvSystemMessage>(path);
    // The null test has to stand before isComplete, which is called on the layer itself. A refused
    // layer needs no clean-up, since it is autoreleased.
    return layer != nullptr && layer->isComplete() ? layer : nullptr;
}

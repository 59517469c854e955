/*
 * Turns layout paths into typed node trees and keeps the table that pairs the layouts' class names
 * with the functions giving their loaders. registerCustomClasses copies the table into the
 * engine's shared node-loader library, and _read hands that same library to each reader, so
 * registration has to run before the first layout that uses one of these classes. The load
 * functions go through _read, then check the root's class and join, wire or test the result.
 * Failure travels as a null pointer without a message, so callers must test what they get.
 */
#include "QvUILoader.h"

#include "EngAnimationManager.h"
#include "EngDirector.h"
#include "EngLayoutReader.h"
#include "QvBlockInputLayer.h"
#include "QvButton.h"
#include "QvDCAchievement.h"
#include "QvDCBilling.h"
#include "QvDCBlockLogin.h"
#include "QvDCClan.h"
#include "QvDCClan_Chat.h"
#include "QvDCClan_Create.h"
#include "QvDCClan_Info.h"
#include "QvDCClan_Noti.h"
#include "QvDCClan_Search.h"
#include "QvDCCombat.h"
#include "QvDCCombatResult.h"
#include "QvDCEvent.h"
#include "QvDCGlobalRanking.h"
#include "QvDCInfoBuilding.h"
#include "QvDCInfoTroop.h"
#include "QvDCInvade_Alert.h"
#include "QvDCInvade_Notification.h"
#include "QvDCInviteShop.h"
#include "QvDCLevelUp.h"
#include "QvDCLogin.h"
#include "QvDCNickName.h"
#include "QvDCPresentBoxTab.h"
#include "QvDCRequireGem.h"
#include "QvDCResearch.h"
#include "QvDCSendTroop.h"
#include "QvDCShop.h"
#include "QvDCShopGift.h"
#include "QvDCSinglePlay.h"
#include "QvDCSocial_Friend.h"
#include "QvDCSpellCreate.h"
#include "QvDCText.h"
#include "QvDCTroopCreate.h"
#include "QvDCUserPopup.h"
#include "QvDialog.h"
#include "QvDialogContents.h"
#include "QvEditBox.h"
#include "QvFindEnemyScene.h"
#include "QvHUD.h"
#include "QvHUDBottomMenu.h"
#include "QvHUDCombat.h"
#include "QvHUDLoading.h"
#include "QvOptionController.h"
#include "QvProgressBar.h"
#include "QvReplayControllers.h"
#include "QvSharedInstanceManager.h"
#include "QvStaticLabelBMFont.h"
#include "QvSystemMessage.h"
#include "QvTutorialDialog.h"
#include "QvUIAchievementComplete.h"
#include "QvUIAchievementSlot.h"
#include "QvUIAutoAlign.h"
#include "QvUIBadge_Count.h"
#include "QvUIBuildingInfoPanels.h"
#include "QvUICombatRecordSlot.h"
#include "QvUICombat_CrownAni.h"
#include "QvUIEventSlot.h"
#include "QvUIEventTag.h"
#include "QvUIFriendRanking.h"
#include "QvUIIconBar.h"
#include "QvUIInfoPanel.h"
#include "QvUIInfoPanelSpell.h"
#include "QvUIInfoPanelTroop.h"
#include "QvUIInvadeSlot.h"
#include "QvUINavigationBar.h"
#include "QvUIPairLines.h"
#include "QvUIShopSlot.h"
#include "QvUISocial_Friend_Invite.h"
#include "QvUISpellCreateSlot.h"
#include "QvUITimeGemButton.h"
#include "QvUITimeResourceButton.h"
#include "QvUITroopSlot.h"
#include "QvVisitControllers.h"
#include "QvWidgetBuyConfirm.h"
#include "files/QvCCDataCache.h"

namespace {

// Gives every loader class the one function type that a table row can hold. Each L needs a static
// loader() callable without arguments, whose result converts to eng::NodeLoader*; a class that
// lacks it stops the build at its row instead of failing when a layout is read.
template <class L>
eng::NodeLoader* makeLoader() {
    return L::loader();
}

// One row of the table below. It holds only a literal and a function address, so the table creates
// no loader by itself; that happens when registerCustomClasses calls the function.
struct stUIClass {
    // The exact, case-sensitive name under which the loader is registered. Keep names unique:
    // isClassBuilt stops at the first row that matches, and registration passes over a name the
    // library already knows.
    const char* name;
    // A row with null still counts as a known name: getClassNames lists it, registerCustomClasses
    // skips it and isClassBuilt answers false for it.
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

// Walks the table in order and fills only the gaps in the shared library. Names already present
// are left alone, so a loader registered earlier under the same name stays in place, and a
// repeated call does not replace it.
void QvUILoader::registerCustomClasses() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    for (const stUIClass& c : kUIClasses) {
        // A null function must be ruled out before the call in the next line. That call is made
        // only when both tests pass, so no loader is created just to be dropped.
        // "QvWidgetBuildingHP" fails the first test; "QvButton" passes it and is registered if the
        // library has no entry for it yet.
        if (c.loader != nullptr && library->getNodeLoader(c.name) == nullptr) {
            library->registerNodeLoader(c.name, c.loader());
        }
    }
}

// The list is built on the first call and shared by later ones, in table order. The reference
// points to a static object, so callers may keep it without copying.
const std::vector<std::string>& QvUILoader::getClassNames() {
    // The lambda is called on the spot, which lets a loop fill the list while the result stays
    // const. The language runs the initialiser of a local static once, even if two threads arrive
    // together.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        // There is no test of c.loader here, so classes without a loader are listed too;
        // isClassBuilt tells them apart.
        for (const stUIClass& c : kUIClasses) {
            all.emplace_back(c.name);
        }
        return all;
    }();
    return names;
}

// Answers from the table and not from the shared library, so the result is the same before and
// after registration. "QvButton" gives true and "QvWidgetBuildingHP" false. A name missing from
// the table also gives false, so false alone does not separate an unknown class from one not built
// yet.
bool QvUILoader::isClassBuilt(const std::string& name) {
    for (const stUIClass& c : kUIClasses) {
        // Comparing a std::string with a char pointer compares the characters, not the addresses,
        // so any equal text matches.
        if (name == c.name) {
            return c.loader != nullptr;
        }
    }
    return false;
}

// The common path of the reads: it fetches the bytes, gives them to a new reader and returns the
// root, or null when there is no cache, no data or no root. The manager is an optional
// out-parameter, written only when there is a root, so a caller has to set its variable to null
// first to tell whether it was filled.
eng::Node* QvUILoader::_read(const std::string& path, eng::AnimationManager** manager) {
    QvCCDataCache* cache = QvSharedInstanceManager::sharedInstance()->dataCache;
    // As long as the shared manager has no cache, a read ends here with null, before the pointer
    // is used or captured by the lambda below.
    if (cache == nullptr) {
        return nullptr;
    }
    eng::Data* data = cache->getCCData(path);
    // Covers two kinds of absence: no data object at all, and an object that holds nothing. The
    // order matters, as isNull may only be called on a real object.
    if (data == nullptr || data->isNull()) {
        return nullptr;
    }
    // A fresh reader for each read keeps one layout's reading apart from the next. The RefPtr
    // holds it until this function returns, which covers both the read and the request for its
    // animation manager.
    eng::RefPtr<eng::LayoutReader> reader(eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
    // Included layouts come through the cache as well.
    reader->setDataSource([cache](const std::string& name) { return cache->getCCData(name); });
    eng::Node* root = reader->readNodeGraphFromData(data, eng::Director::get()->getWinSize(), path);
    // The animation manager is asked from this reader, so it has to be fetched before the return
    // lets the reader go.
    if (root != nullptr && manager != nullptr) {
        *manager = reader->getAnimationManager();
    }
    return root;
}

// Unlike load, this needs the animation manager as well as the root: the dialog becomes the
// manager's delegate and is also given the manager itself.
QvTutorialDialog* QvUILoader::loadTutorialDialog(const std::string& path) {
    eng::AnimationManager* manager = nullptr;
    // A dynamic_cast of null gives null, so a failed read and a root of another class come out the
    // same way, and in both cases the manager is ignored.
    auto* dialog = dynamic_cast<QvTutorialDialog*>(_read(path, &manager));
    // A dialog without a manager is still returned, only without the wiring; null is kept for a
    // failed read or a wrong class.
    if (dialog != nullptr && manager != nullptr) {
        manager->setDelegate(dialog);
        dialog->setAnimation(manager);
    }
    return dialog;
}

// Reads two layouts and joins them into one frame. Both are read before either is tested; if just
// one succeeds, it is dropped without a release, because the results are autoreleased.
QvDialog* QvUILoader::loadDialog(const std::string& contentsPath) {
    QvDialog* frame = load<QvDialog>(QvDialog::kLayoutFile);
    QvDialogContents* contents = load<QvDialogContents>(contentsPath);
    if (frame == nullptr || contents == nullptr) {
        return nullptr;
    }
    // Reached only when both parts exist, so no frame leaves this function without contents having
    // been set.
    frame->setDialogContents(contents);
    return frame;
}

// Asks more than load does: a root of the right class is not enough, the layer must also report
// itself complete.
QvSystemMessage* QvUILoader::loadSystemMessage(const std::string& path) {
    QvSystemMessage* layer = load<QvSystemMessage>(path);
    // Groups as (layer && complete) ? layer : nullptr, and the short circuit keeps isComplete off
    // a null layer. A layer that loads but is incomplete becomes null too, so callers have a
    // single test to make.
    return layer != nullptr && layer->isComplete() ? layer : nullptr;
}

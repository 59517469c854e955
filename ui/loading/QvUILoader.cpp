#include "ui/loading/QvUILoader.h"

#include <map>

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvCCDataCache.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngLayoutReader.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/dialogs/QvSystemMessage.h"

namespace {

// Every UI class name of the layouts, in registration order. The folder that
// owns a class installs its loader at start-up.
const char* const kUIClassNames[] = {
    "QvStaticLabelBMFont",
    "QvProgressBar",
    "QvButton",
    "QvEditBox",
    "QvHUD",
    "QvHUDBottomMenu",
    "QvHUDFindEnemy",
    "QvHUDCombat",
    "QvHUDLoading",
    "QvHUDReplay",
    "QvHUDVisit",
    "QvSystemMessage",
    "QvBlockInputLayer",
    "QvDialog",
    "QvDialogContents",
    "QvDCText",
    "QvDCTextTTF",
    "QvDCShop",
    "QvDCTroopCreate",
    "QvDCCombat",
    "QvDCCombatResult",
    "QvDCNickName",
    "QvDCNickNameConfirm",
    "QvDCResearch",
    "QvDCInfoTroop",
    "QvDCInfoBuilding",
    "QvDCInviteShop",
    "QvDCRequireGem",
    "QvDCSocial_Friend",
    "QvDCInvade_Alert",
    "QvDCInvade_Notification",
    "QvDCLevelUp",
    "QvDCAchievement",
    "QvDCGlobalRanking",
    "QvDCGlobalRanking_User",
    "QvDCGlobalRanking_Clan",
    "QvDCShopGift",
    "QvDCSinglePlay",
    "QvDCSendTroop",
    "QvDCOption",
    "QvDCOption_Language",
    "QvDCPresentBoxTab",
    "QvDCEvent",
    "QvDCBilling",
    "QvDCSpellCreate",
    "QvDCClan",
    "QvDCClan_Create",
    "QvDCClan_Info",
    "QvDCClan_Join",
    "QvDCClan_Search",
    "QvDCClan_Chat",
    "QvDCClan_Noti_Building",
    "QvDCClan_Noti_Manage",
    "QvDCClan_Noti_JoinInvitation",
    "QvDCClan_Noti_JoinRequest",
    "QvDCUserPopup",
    "QvDCLogin_StartGame",
    "QvDCLogin_Recovery",
    "QvDCLogin_Register",
    "QvDCClan_Tournament_Noti",
    "QvDCBlockLogin",
    "QvUIAutoAlign",
    "QvUIShopSlot",
    "QvUITroopSlot",
    "QvUIBuildingInfoSlot",
    "QvUITimeGemButton",
    "QvUITimeResourceButton",
    "QvUIIconBar",
    "QvUIInfoPanel",
    "QvUIInfoPanelTroop",
    "QvUIInfoPanelSpell",
    "QvUIInfoPanel_1Stage",
    "QvUIInfoPanel_2Stage",
    "QvUIInfoPanel_TroopTentUpgrade",
    "QvUIInfoPanel_TroopCampInfo",
    "QvUIInfoPanel_TownHallUpgrade",
    "QvUIPairLines",
    "QvUICombatRecordSlot",
    "QvUISocial_Friend_Mine",
    "QvUISocial_Friend_Mine_Slot",
    "QvUISocial_Friend_Invite",
    "QvUISocial_Friend_Invite_Slot",
    "QvUIPresentBox_Slot",
    "QvUIInvadeSlot",
    "QvUIGlobalRanking_User_Slot",
    "QvUIGlobalRanking_Clan_Slot",
    "QvUIAchievementSlot",
    "QvUIAchievementComplete",
    "QvUISinglePlaySlot",
    "QvUISinglePlaySlot_Boss",
    "QvUINavigationBar",
    "QvTutorialDialog",
    "QvUIPresentBox",
    "QvUIPresentBoxArmy",
    "QvUIEventSlot",
    "QvUIEventTag",
    "QvUICombat_CrownAni",
    "QvUIPresentBoxArmySlot",
    "QvUIBadge_Count",
    "QvUIFriendRanking",
    "QvUIFriendRankingSlot",
    "QvUISpellCreateSlot",
    "QvUISpellCreateQueueSlot",
    "QvUIClanSlot",
    "QvUIClanUserSlot",
    "QvUIClanMarkSlot",
    "QvUIClanSlot_Message",
    "QvUIClanInfoPanel",
    "QvUIClanChatSlot",
    "QvUIClanChatSlot_More",
    "QvUIClanChatSlot_RequestJoin",
    "QvUIClanChatSlot_RequestTroop",
    "QvUIUpDown",
    "QvWidgetBuildingBubble",
    "QvWidgetBuyConfirm",
    "QvWidgetBuildingName",
    "QvWidgetBuildingUpgrade",
    "QvWidgetBuildingHP",
    "QvWidgetCharHP",
    "QvWidgetCharAllied",
    "QvWidgetTroopTrain",
    "QvWidgetTroopResearch",
    "QvWidgetSpellTrain",
    "QvWidgetClanName",
};

std::map<std::string, QvUILoader::LoaderFactory>& installedLoaders() {
    static std::map<std::string, QvUILoader::LoaderFactory> loaders;
    return loaders;
}

}  // namespace

bool QvUILoader::installClass(const std::string& name, LoaderFactory loader) {
    for (const char* known : kUIClassNames) {
        if (name == known) {
            installedLoaders()[name] = loader;
            return true;
        }
    }
    return false;
}

void QvUILoader::registerCustomClasses() {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    for (const char* name : kUIClassNames) {
        auto installed = installedLoaders().find(name);
        if (installed != installedLoaders().end() && installed->second != nullptr &&
            library->getNodeLoader(name) == nullptr) {
            library->registerNodeLoader(name, installed->second());
        }
    }
}

const std::vector<std::string>& QvUILoader::getClassNames() {
    static const std::vector<std::string> names(std::begin(kUIClassNames), std::end(kUIClassNames));
    return names;
}

bool QvUILoader::isClassBuilt(const std::string& name) {
    auto installed = installedLoaders().find(name);
    return installed != installedLoaders().end() && installed->second != nullptr;
}

eng::Node* QvUILoader::_read(const std::string& path, eng::AnimationManager** manager) {
    QvCCDataCache* cache = QvSharedInstanceManager::sharedInstance()->dataCache;
    if (cache == nullptr) {
        return nullptr;
    }
    eng::Data* data = cache->getCCData(path);
    if (data == nullptr || data->isNull()) {
        return nullptr;
    }
    eng::RefPtr<eng::LayoutReader> reader(eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
    // Included layouts come through the cache as well.
    reader->setDataSource([cache](const std::string& name) { return cache->getCCData(name); });
    eng::Node* root = reader->readNodeGraphFromData(data, eng::Director::get()->getWinSize(), path);
    if (root != nullptr && manager != nullptr) {
        *manager = reader->getAnimationManager();
    }
    return root;
}

QvDialog* QvUILoader::loadDialog(const std::string& contentsPath) {
    QvDialog* frame = load<QvDialog>(QvDialog::kLayoutFile);
    QvDialogContents* contents = load<QvDialogContents>(contentsPath);
    if (frame == nullptr || contents == nullptr) {
        return nullptr;
    }
    frame->setDialogContents(contents);
    return frame;
}

QvSystemMessage* QvUILoader::loadSystemMessage(const std::string& path) {
    QvSystemMessage* layer = load<QvSystemMessage>(path);
    return layer != nullptr && layer->isComplete() ? layer : nullptr;
}

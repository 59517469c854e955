/*
 * Connects the base screens to the parts of the client that open them without naming their
 * classes. The first part fills the UI loader's table, pairing a class name with the function that
 * supplies its loader. The second part fills two hooks: the packet controller's showNoWorker,
 * which opens a shop invitation, and the maker that gives callers a QvBuildingMoveController
 * behind the QvIBuildingMover interface. The hooks run later, when their owners call them; here
 * they are only stored.
 */
#include "base/QvBaseRegistration.h"

#include "base/buildings/QvBuildingMoveController.h"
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
#include "core/net/QvCommonPacketController.h"
#include "core/text/QvTableUtil.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "world/map/QvIBuildingMover.h"

// The names are plain strings, so the compiler can't check them against the layouts: renaming a
// class in C++ must leave its string as the layouts have it. What is stored is the address of a
// loaderOf instance, made for the Loader alias and not for the class itself.
void qvRegisterBase() {
    // The layout classes of base/, by the names their layouts give them.
    QvUILoader::installClass("QvHUDBottomMenu", &QvUILoader::loaderOf<QvHUDBottomMenuLoader>);
    QvUILoader::installClass("QvDCShop", &QvUILoader::loaderOf<QvDCShopLoader>);
    QvUILoader::installClass("QvDCTroopCreate", &QvUILoader::loaderOf<QvDCTroopCreateLoader>);
    QvUILoader::installClass("QvDCResearch", &QvUILoader::loaderOf<QvDCResearchLoader>);
    QvUILoader::installClass("QvDCInfoTroop", &QvUILoader::loaderOf<QvDCInfoTroopLoader>);
    QvUILoader::installClass("QvDCInfoBuilding", &QvUILoader::loaderOf<QvDCInfoBuildingLoader>);
    QvUILoader::installClass("QvDCInviteShop", &QvUILoader::loaderOf<QvDCInviteShopLoader>);
    QvUILoader::installClass("QvDCRequireGem", &QvUILoader::loaderOf<QvDCRequireGemLoader>);
    QvUILoader::installClass("QvDCShopGift", &QvUILoader::loaderOf<QvDCShopGiftLoader>);
    QvUILoader::installClass("QvDCSpellCreate", &QvUILoader::loaderOf<QvDCSpellCreateLoader>);
    QvUILoader::installClass("QvUIShopSlot", &QvUILoader::loaderOf<QvUIShopSlotLoader>);
    QvUILoader::installClass("QvUITroopSlot", &QvUILoader::loaderOf<QvUITroopSlotLoader>);
    QvUILoader::installClass("QvUIBuildingInfoSlot", &QvUILoader::loaderOf<QvUIBuildingInfoSlotLoader>);
    QvUILoader::installClass("QvUIIconBar", &QvUILoader::loaderOf<QvUIIconBarLoader>);
    QvUILoader::installClass("QvUIInfoPanelTroop", &QvUILoader::loaderOf<QvUIInfoPanelTroopLoader>);
    QvUILoader::installClass("QvUIInfoPanelSpell", &QvUILoader::loaderOf<QvUIInfoPanelSpellLoader>);
    QvUILoader::installClass("QvUIInfoPanel_1Stage", &QvUILoader::loaderOf<QvUIInfoPanel_1StageLoader>);
    QvUILoader::installClass("QvUIInfoPanel_2Stage", &QvUILoader::loaderOf<QvUIInfoPanel_2StageLoader>);
    QvUILoader::installClass("QvUIInfoPanel_TroopTentUpgrade",
                             &QvUILoader::loaderOf<QvUIInfoPanel_TroopTentUpgradeLoader>);
    QvUILoader::installClass("QvUIInfoPanel_TroopCampInfo", &QvUILoader::loaderOf<QvUIInfoPanel_TroopCampInfoLoader>);
    QvUILoader::installClass("QvUIInfoPanel_TownHallUpgrade",
                             &QvUILoader::loaderOf<QvUIInfoPanel_TownHallUpgradeLoader>);
    QvUILoader::installClass("QvUISpellCreateSlot", &QvUILoader::loaderOf<QvUISpellCreateSlotLoader>);
    QvUILoader::installClass("QvUISpellCreateQueueSlot", &QvUILoader::loaderOf<QvUISpellCreateQueueSlotLoader>);

    // The invitation to the shop when no builder is free.
    QvCommonPacketController::hooks().showNoWorker = [] {
        // The lambda captures nothing, so it can outlive this function and builds a new invitation
        // on each call.
        auto* invitation =
            QvUIManager::createDialog<QvDCInviteShop>(QvDCInviteShop::kLayoutFile, "Temp_Error_Title_NoWorker");
        // No dialog means there is nothing to fill in, and the call ends without a message.
        if (invitation == nullptr) {
            return;
        }
        invitation->setText(QvTableUtil::getString("Temp_Error_Text_NoWorker"));
        // Tells the invitation which shop it is about; the text alone does not carry that.
        invitation->m_iShopKind = QvDCInviteShop::kShopKindResource;
    };

    // The base view's touch layer moves buildings with the base's mover.
    QvIBuildingMover::setMaker([]() -> QvIBuildingMover* { return QvBuildingMoveController::create(); });
}

#pragma once

// The notifications the building, move and training controllers observe and
// post, with the payloads that no other header declares (the touch layer's
// ones are in QvWorldNotifications.h). Names that another
// header defines are aliased here; a payload is the class MSG_ plus the name.

#include <cstdint>
#include <string>

#include "core/QvCoreNotifications.h"
#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngObject.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "ui/dialogs/QvUINotifications.h"
#include "world/map/QvWorldNotifications.h"

namespace qvbase {

// Building actions asked for by the menus (payloads carry the bid).
constexpr const char* kOnClickBuildingUpgrade = qvworld::kOnClickBuildingUpgrade;
constexpr const char* kOnClickBuildingCancel = qvworld::kOnClickBuildingCancel;
constexpr const char* kOnClickBuildingQuickFinish = "onClickBuildingQuickFinish";
constexpr const char* kOnClickBuildingSell = "onClickBuildingSell";
constexpr const char* kOnClickBuildingBoost = "onClickBuildingBoost";
constexpr const char* kOnClickBuildingRemove = "onClickBuildingRemove";
constexpr const char* kOnClickBuildingCollect = qvworld::kOnClickBuildingCollect;
constexpr const char* kOnUpdateTickResourceMine = qvworld::kOnUpdateTickResourceMine;
constexpr const char* kOnRequestForceUpdateBuilding = "onRequestForceUpdateBuilding";
constexpr const char* kOnObstacleRemoveGainGem = qvworld::kOnObstacleRemoveGainGem;
constexpr const char* kOnStringSystemMessage = QvUINotifications::kOnStringSystemMessage;

// State changes the building controller follows.
constexpr const char* kOnChange_Building_UpgradeStartTime = QvCoreNotifications::kOnChange_Building_UpgradeStartTime;
constexpr const char* kOnChange_Building_Level = QvCoreNotifications::kOnChange_Building_Level;
constexpr const char* kOnChange_Building_BoostTime = QvCoreNotifications::kOnChange_Building_BoostTime;
constexpr const char* kOnEndTimeBuildingUpgrade = QvCoreNotifications::kOnEndTimeBuildingUpgrade;
constexpr const char* kOnChange_EgoResource = QvCoreNotifications::kOnChange_EgoResource;

// Training.
constexpr const char* kOnTrainPreComplete = QvCoreNotifications::kOnTrainPreComplete;
constexpr const char* kOnTrainComplete = QvCoreNotifications::kOnTrainComplete;
constexpr const char* kOnClickTroopTrain = "onClickTroopTrain";
constexpr const char* kOnClickCancelTroopTrain = "onClickCancelTroopTrain";
constexpr const char* kOnClickTroopTrainFinishNow = "onClickTroopTrainFinishNow";
constexpr const char* kOnTrainDialogOpen = "onTrainDialogOpen";
constexpr const char* kOnTrainDialogClose = "onTrainDialogClose";
constexpr const char* kOnChange_Army = QvCoreNotifications::kOnChange_Army;
constexpr const char* kOnRequest_UpdateTroopQueue = "onRequest_UpdateTroopQueue";
constexpr const char* kOnArmyLevelHasChanged = qvworld::kOnArmyLevelHasChanged;
constexpr const char* kOnTroopTrainingFinishNowResponse = "onTroopTrainingFinishNowResponse";

// Moving buildings.
constexpr const char* kOnSelectBuilding = qvworld::kOnSelectBuilding;
constexpr const char* kOnUnselectBuilding = "onUnselectBuilding";
constexpr const char* kOnBuyBuildingMoved = qvworld::kOnBuyBuildingMoved;

// Spell brewing and research.
constexpr const char* kOnSpellTrainComplete = QvCoreNotifications::kOnSpellTrainComplete;
constexpr const char* kOnChangeSpellTrainInfo = QvCoreNotifications::kOnChangeSpellTrainInfo;
constexpr const char* kOnClickSpellTrain = "onClickSpellTrain";
constexpr const char* kOnClickCancelSpellTrain = "onClickCancelSpellTrain";
constexpr const char* kOnClickSpellFinishNow = "onClickSpellFinishNow";
constexpr const char* kOnResearchTimer = QvCoreNotifications::kOnResearchTimer;
constexpr const char* kOnChangeResearchStartTime = QvCoreNotifications::kOnChangeResearchStartTime;
constexpr const char* kOnClickResearchFinishByGem = "onClickResearchFinishByGem";

// The building action menu.
constexpr const char* kOnShowBottomMenu = "onShowBottomMenu";
constexpr const char* kOnHideBottomMenu = "onHideBottomMenu";
constexpr const char* kOnChange_Building = QvCoreNotifications::kOnChange_Building;
constexpr const char* kOnClickMenuBuildingCollect = qvworld::kOnClickMenuBuildingCollect;
constexpr const char* kOnClanButtonClicked = "onClanButtonClicked";

// Info dialogs of buildings, troops and spells.
constexpr const char* kOnClickResearchStart = "onClickResearchStart";
constexpr const char* kOnClickResearchStartByGem = "onClickResearchStartByGem";
constexpr const char* kOnOpenInfoBuildingDlg = "onOpenInfoBuildingDlg";
constexpr const char* kOnCloseInfoBuildingDlg = "onCloseInfoBuildingDlg";
constexpr const char* kOnDCShopOpend = "onDCShopOpend";

// The shop pages the gem prompts lead to.
constexpr const char* kGotoGemShop = QvUINotifications::kGotoGemShop;
constexpr const char* kGotoResourceShop = QvUINotifications::kGotoResourceShop;

// The shop and buying buildings.
constexpr const char* kOnShopButtonClicked = "onShopButtonClicked";  // no payload
constexpr const char* kOnStartBuyBuilding = "onStartBuyBuilding";
constexpr const char* kOnRequestBuyItem = "onRequestBuyItem";
constexpr const char* kOnBuyConfirm = qvworld::kOnBuyConfirm;
constexpr const char* kOnDCShopClosed = qvnotify::kDCShopClosed;  // no payload
constexpr const char* kOnBuyBuildingCompleted = "onBuyBuildingCompleted";
constexpr const char* kUnselectBuilding = qvworld::kUnselectBuilding;
constexpr const char* kOnSystemMessage = QvCoreNotifications::kOnSystemMessage;

}  // namespace qvbase

class MSG_onClickBuildingQuickFinish final : public QvBuildingIDPayload {};
class MSG_onClickBuildingSell final : public QvBuildingIDPayload {};
class MSG_onClickBuildingBoost final : public QvBuildingIDPayload {};
class MSG_onClickBuildingRemove final : public QvBuildingIDPayload {};
class MSG_onUnselectBuilding final : public QvBuildingIDPayload {};
class MSG_onTrainDialogClose final : public QvBuildingIDPayload {};
class MSG_onClickTroopTrainFinishNow final : public QvBuildingIDPayload {};

// A troop type asked for at a barracks.
class QvTroopClickPayload : public QvBuildingIDPayload {
public:
    int32_t getctype() const { return _ctype; }
    void setctype(int32_t type) { _ctype = type; }

private:
    int32_t _ctype = 0;
};
class MSG_onClickTroopTrain final : public QvTroopClickPayload {};
class MSG_onClickCancelTroopTrain final : public QvTroopClickPayload {};

class MSG_onBuyBuildingCompleted final : public QvBuildingIDPayload {};

// A building type to buy and place.
class MSG_onStartBuyBuilding final : public eng::Object {
public:
    static MSG_onStartBuyBuilding* create(int32_t btype);
    int32_t getbtype() const { return _btype; }

private:
    int32_t _btype = 0;
};

// A shop item to buy with gems.
class MSG_onRequestBuyItem final : public eng::Object {
public:
    static MSG_onRequestBuyItem* create(int32_t gid);
    int32_t getgid() const { return _gid; }

private:
    int32_t _gid = 0;
};

// The troop or spell type whose next level is to be researched, paid in gold
// or mana, or the missing amount in premium currency.
class QvResearchTypePayload : public eng::Object {
public:
    int32_t getttype() const { return _ttype; }
    void setttype(int32_t type) { _ttype = type; }

private:
    int32_t _ttype = 0;
};
class MSG_onClickResearchStart final : public QvResearchTypePayload {};
class MSG_onClickResearchStartByGem final : public QvResearchTypePayload {};
class MSG_onClickResearchFinishByGem final : public QvResearchTypePayload {};

// A spell type asked for at the spell factory.
class QvSpellClickPayload : public QvBuildingIDPayload {
public:
    int32_t getcType() const { return _cType; }
    void setcType(int32_t type) { _cType = type; }

private:
    int32_t _cType = 0;
};
class MSG_onClickSpellTrain final : public QvSpellClickPayload {};
class MSG_onClickCancelSpellTrain final : public QvSpellClickPayload {};
class MSG_onClickSpellFinishNow final : public QvBuildingIDPayload {};

// A callback's flag and its sender (not retained; may be null).
class MSG_bool_Object final : public eng::Object {
public:
    bool get_bValue() const { return _bValue; }
    void set_bValue(bool value) { _bValue = value; }
    eng::Object* get_pkObject() const { return _pkObject; }
    void set_pkObject(eng::Object* object) { _pkObject = object; }

private:
    bool _bValue = false;
    eng::Object* _pkObject = nullptr;
};

// A new autoreleased payload of the building action `name` ("onClickBuilding…",
// or the selection "onSelectBuilding")
// carrying bid; null for a name that is no building action.
eng::Object* qvCreateBuildingActionPayload(const std::string& name, int32_t bid);

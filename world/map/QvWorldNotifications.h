#pragma once

// The notifications the world view observes, and the payloads of those that
// no other header declares yet. Each payload is the class of the
// notification of the same name: created, autoreleased, filled and posted;
// observers read the fields through get<field>.

#include <cstdint>
#include <string>

#include "core/QvCoreNotifications.h"
#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngObject.h"
#include "ui/dialogs/QvUINotifications.h"

namespace qvworld {

// Payload MSG_onChange_Building, MSG_onRemove_Building, MSG_onChange_Building_HP
// (state/QvBuildingMessages.h): the building id.
constexpr const char* kOnChangeBuilding = QvCoreNotifications::kOnChange_Building;
constexpr const char* kOnRemoveBuilding = QvCoreNotifications::kOnRemove_Building;
constexpr const char* kOnChangeBuildingHP = QvCoreNotifications::kOnChange_Building_HP;
// MSG_onChange_Char_HP: the unit id.
constexpr const char* kOnChangeCharHP = "onChange_Char_HP";
// MSG_onTargetedEffectFinish: the building under the finished mark.
constexpr const char* kOnTargetedEffectFinish = "onTargetedEffectFinish";
// MSG_onClickBuildingCancel, MSG_onClickBuildingUpgrade.
constexpr const char* kOnClickBuildingCancel = "onClickBuildingCancel";
constexpr const char* kOnClickBuildingUpgrade = "onClickBuildingUpgrade";
// No payload: troop levels of the army changed.
constexpr const char* kOnArmyLevelHasChanged = "onArmyLevelHasChanged";
// MSG_onObstacleRemoveGainGem.
constexpr const char* kOnObstacleRemoveGainGem = "onObstacleRemoveGainGem";
// No payload: the player's clan mark changed.
constexpr const char* kOnChangeEgoClanMark = QvCoreNotifications::kOnChange_EgoClanMark;

// Posted with the text of a found-gems notice (MSG_onStringSystemMessage).
constexpr const char* kOnStringSystemMessage = QvUINotifications::kOnStringSystemMessage;

// No payload: a battle started; the sound system plays the battle music. A
// payload makes it do nothing.
constexpr const char* kOnStartCombat = "onStart_Combat";

// Posted by the logic event handler during a battle. Payloads below, or
// none where noted.
constexpr const char* kOnChangeCombatAccomplish = "onChange_CombatAccomplish";
constexpr const char* kOnChangeCombatDestroyRate = "onChange_CombatDestroyRate";  // no payload
constexpr const char* kOnEndTimeCombat = "onEndTime_Combat";                      // no payload
constexpr const char* kOnChangeRobbableResource = "onChange_RobbableResource";    // no payload
constexpr const char* kOnDeployArmy = "onDeployArmy";
constexpr const char* kOnTutorTroopFall = "onTutorTroopFall";  // no payload
constexpr const char* kOnTargetAlliedTroopKilled = "onTargetAlliedTroopKilled";
constexpr const char* kPrintLog = "printLog";
constexpr const char* kPrintWatch = "printWatch";

// The base touch layer and the widgets of the own base. MSG_onSelectBuilding,
// MSG_onClickBuildingCollect, MSG_onUpdateTickResourceMine and
// MSG_onClickMenuBuildingCollect carry the building id; MSG_onBuyBuildingMoved
// the overlap flag; MSG_onBuyConfirm the player's answer.
constexpr const char* kUnselectBuilding = "UnselectBuilding";  // no payload
constexpr const char* kOnSelectBuilding = "onSelectBuilding";
constexpr const char* kOnBuyBuildingMoved = "onBuyBuildingMoved";
constexpr const char* kOnBuyConfirm = "onBuyConfirm";
constexpr const char* kOnClickBuildingCollect = "onClickBuildingCollect";
constexpr const char* kOnUpdateTickResourceMine = "onUpdateTickResourceMine";
constexpr const char* kOnClickMenuBuildingCollect = "onClickMenuBuildingCollect";

// Every name above but the last, in the order the world view adds them.
constexpr const char* kObserved[] = {
    kOnChangeBuilding,        kOnRemoveBuilding,      kOnChangeBuildingHP,     kOnChangeCharHP,
    kOnTargetedEffectFinish,  kOnClickBuildingCancel, kOnClickBuildingUpgrade, kOnArmyLevelHasChanged,
    kOnObstacleRemoveGainGem, kOnChangeEgoClanMark,
};

}  // namespace qvworld

class MSG_onChange_Char_HP final : public eng::Object {
public:
    int32_t gettid() const { return _tid; }
    void settid(int32_t tid) { _tid = tid; }

private:
    int32_t _tid = -1;
};

class MSG_onTargetedEffectFinish final : public eng::Object {
public:
    int16_t getbid() const { return _bid; }
    void setbid(int16_t bid) { _bid = bid; }

private:
    int16_t _bid = -1;
};

class MSG_onClickBuildingCancel final : public eng::Object {
public:
    int32_t getbid() const { return _bid; }
    void setbid(int32_t bid) { _bid = bid; }

private:
    int32_t _bid = -1;
};

class MSG_onClickBuildingUpgrade final : public eng::Object {
public:
    int32_t getbid() const { return _bid; }
    void setbid(int32_t bid) { _bid = bid; }
    // Paid with premium currency: finished at once, no working effect.
    bool getusegem() const { return _usegem; }
    void setusegem(bool usegem) { _usegem = usegem; }

private:
    int32_t _bid = -1;
    bool _usegem = false;
};

class MSG_onObstacleRemoveGainGem final : public eng::Object {
public:
    int32_t getbid() const { return _bid; }
    void setbid(int32_t bid) { _bid = bid; }
    int32_t getgemCount() const { return _gemCount; }
    void setgemCount(int32_t count) { _gemCount = count; }

private:
    int32_t _bid = -1;
    int32_t _gemCount = 0;
};

class MSG_onChange_CombatAccomplish final : public eng::Object {
public:
    int getgrade() const { return _grade; }
    void setgrade(int grade) { _grade = grade; }

private:
    int _grade = 0;
};

// The troop type, or the spell type for a spell.
class MSG_onDeployArmy final : public eng::Object {
public:
    int getttype() const { return _ttype; }
    void setttype(int ttype) { _ttype = ttype; }

private:
    int _ttype = 0;
};

class MSG_onTargetAlliedTroopKilled final : public eng::Object {
public:
    char getttype() const { return _ttype; }
    void setttype(char ttype) { _ttype = ttype; }
    char gettlevel() const { return _tlevel; }
    void settlevel(char tlevel) { _tlevel = tlevel; }

private:
    char _ttype = 0;
    char _tlevel = 0;
};

class MSG_printLog final : public eng::Object {
public:
    const std::string& gettext() const { return _text; }
    void settext(const std::string& text) { _text = text; }

private:
    std::string _text;
};

class MSG_printWatch final : public eng::Object {
public:
    const std::string& gettext() const { return _text; }
    void settext(const std::string& text) { _text = text; }

private:
    std::string _text;
};

class MSG_onSelectBuilding final : public QvBuildingIDPayload {};
class MSG_onClickBuildingCollect final : public QvBuildingIDPayload {};
class MSG_onUpdateTickResourceMine final : public QvBuildingIDPayload {};
class MSG_onClickMenuBuildingCollect final : public QvBuildingIDPayload {};

class MSG_onBuyBuildingMoved final : public eng::Object {
public:
    bool getoverlap() const { return _overlap; }
    void setoverlap(bool overlap) { _overlap = overlap; }

private:
    bool _overlap = false;
};

class MSG_onBuyConfirm final : public eng::Object {
public:
    bool getconfirm() const { return _confirm; }
    void setconfirm(bool confirm) { _confirm = confirm; }

private:
    bool _confirm = false;
};

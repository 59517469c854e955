#pragma once

// The local player's state and the state of the base on show: profile and
// currencies, session, the opponent of the current visit or battle,
// match-making records, the troop selected for deployment, tutorial step,
// language, screen density and the server-time estimate.
//
// One instance, owned by the service registry. Server answers are applied by
// the loaders below, which post change notifications (no payload) after every
// key of an answer is applied, each at most once, in a fixed order.
// Main thread only.

#include "core/state/QvEventType.h"
#include "core/state/QvFindEnemyInfo.h"

// Clan, friend, statistics, achievement, battle-log and ranking records
#include "core/state/QvAchievementInfo.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvCombatHistoryInfo.h"
#include "core/state/QvGlobalRankingInfo.h"
#include "core/state/QvNoticeInfo.h"
#include "core/state/QvRecordInfo.h"
#include "core/state/QvSimpleDefenseInfo.h"
#include "core/state/QvSocialFriendInfo.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// The shown base
#include "core/state/QvBuilding.h"

#include <map>
#include <vector>

struct stEventTable;

// ---- Army, training, research and campaign records
#include "core/state/QvAlliedArmyInfo.h"
#include "core/state/QvArmyInfo.h"
#include "core/state/QvResearchInfo.h"
#include "core/state/QvSinglePlayInfo.h"
#include "core/state/QvSpellTrainingInfo.h"
#include "core/state/QvTroopTrainQueue.h"
// ---- end of the army records

class QvGameData final {
public:
    QvGameData();
    ~QvGameData();

    QvGameData(const QvGameData&) = delete;
    QvGameData& operator=(const QvGameData&) = delete;

    virtual double getEgoGold() const { return _egoGold; }
    virtual double getEgoMana() const { return _egoMana; }
    virtual int32_t getShieldEndTime() const { return _shieldEndTime; }
    virtual int32_t getGem() const { return _gem; }
    virtual std::string getNick() const { return _nick; }
    virtual void setNick(const std::string& nick) { _nick = nick; }
    virtual int32_t getExp() const { return _exp; }
    virtual int32_t getEgoCrown() const { return _egoCrown; }
    virtual float getEgoMaxGold() const { return _egoMaxGold; }
    virtual float getEgoMaxMana() const { return _egoMaxMana; }
    virtual int8_t getEgoWorkingWorkerNum() const { return _egoWorkingWorkerNum; }
    virtual int8_t getEgoTotalWorkerNum() const { return _egoTotalWorkerNum; }
    virtual int32_t getEgoUID() const { return _egoUID; }
    virtual int32_t getEgoReviewFlag() const { return _egoReviewFlag; }
    virtual int32_t getEgoLevelFlag() const { return _egoLevelFlag; }
    virtual int32_t getCoolTime1() const { return _coolTime1; }
    virtual int32_t getCoolTime2() const { return _coolTime2; }
    virtual int32_t getCoolTime3() const { return _coolTime3; }
    virtual bool getFirstPayment() const { return _firstPayment; }
    virtual int32_t getMaxStoreTroopHousingSpace() const { return _maxStoreTroopHousingSpace; }
    virtual int32_t getMaxStoreSpellCount() const { return _maxStoreSpellCount; }
    virtual bool getWorldDataIsEgoData() const { return _worldDataIsEgoData; }
    virtual double getMaxGold() const { return _maxGold; }
    virtual double getMaxMana() const { return _maxMana; }
    virtual int8_t getWorkingWorkerNum() const { return _workingWorkerNum; }
    virtual int8_t getTotalWorkerNum() const { return _totalWorkerNum; }
    virtual int32_t getFindMatchCost() const { return _findMatchCost; }
    virtual int32_t getEgoTownHouseLevel() const { return _egoTownHouseLevel; }
    virtual int16_t getPrevBuyBuilding() const { return _prevBuyBuilding; }
    virtual int16_t getPrevPrevBuyBuilding() const { return _prevPrevBuyBuilding; }
    virtual void setPrevBuyBuilding(int16_t bid) { _prevBuyBuilding = bid; }
    virtual void setPrevPrevBuyBuilding(int16_t bid) { _prevPrevBuyBuilding = bid; }
    virtual int32_t getTargetUserID() const { return _targetUserID; }
    virtual std::string getTargetUserNickName() const { return _targetUserNickName; }
    virtual int32_t getTargetUserExp() const { return _targetUserExp; }
    virtual int32_t getTargetUserCrown() const { return _targetUserCrown; }
    virtual int32_t getTargetClanMark() const { return _targetClanMark; }
    virtual std::string getTargetClanName() const { return _targetClanName; }
    virtual int32_t getSelectTroopMode() const { return _selectTroopMode; }
    virtual int8_t getSelectTroopType() const { return _selectTroopType; }
    void setSelectTroop(int32_t mode, int8_t type) {
        _selectTroopMode = mode;
        _selectTroopType = type;
    }
    virtual QvFindEnemyInfo* getFindEnemyInfo() { return &_findEnemyInfo; }
    virtual void setFindEnemyInfo(const QvFindEnemyInfo& info) { _findEnemyInfo = info; }
    virtual QvFindEnemyInfo* getLastFindEnemyInfo() { return &_lastFindEnemyInfo; }
    virtual void setLastFindEnemyInfo(const QvFindEnemyInfo& info) { _lastFindEnemyInfo = info; }
    virtual int32_t getTutorialStep() const { return _tutorialStep; }
    virtual void setTutorialStep(int32_t step) { _tutorialStep = step; }
    virtual std::string getLanguage() const { return _language; }
    virtual void setLanguage(const std::string& language) { _language = language; }
    virtual float getPixelDensity() const { return _pixelDensity; }
    virtual void setPixelDensity(float density) { _pixelDensity = density; }

    // Profile
    // Applies the player's "user" object; anything but an object is ignored.
    void updateUserInfoFromJSON(const rapidjson::Value& user);
    // Applies the opponent's user object; posts nothing.
    void updateTargetUserInfoFromJSON(const rapidjson::Value& user);
    // Resets the per-login state before a reload; currencies, session and
    // language stay.
    void clearData();

    // Server time
    // Records the server's "current_unixtime" and the local clock at receipt.
    void setServerTimeSec(uint32_t serverTime);
    // The server clock now, in whole seconds; the local clock until a server
    // time has been received.
    uint32_t getCurrentTimeSec() const;
    // The server clock now, with fractions of a second; the local clock until
    // a server time has been received.
    double getCurrentTimeMSec() const;
    // Whether a server time has been received: the two clocks above follow the server.
    bool hasServerTime() const { return _serverTime != 0 && _localTimeOfReceipt != 0; }

    // Deployment selection
    void setSelectedTroopModeNormalOnCombat(int8_t type);
    void setSelectedTroopModeAlliedOnCombat();

    // Match-making. Each mode setter writes the current record, then copies it
    // whole into the last record.
    void setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode mode);
    void setFindEnemyMode_Revenge(int32_t combatID);
    void setFindEnemyMode_QuillCombat(const std::string& platformID);
    void setFindEnemyMode_SinglePlay(int32_t stageID);
    void clearFindEnemyInfo();
    void clearLastFindEnemyInfo();
    // Puts an opponent in front of the history, which keeps at most 11 ids.
    void insertCurTarget(int32_t userID);
    void clearTargetHistory();

    // ---- Army, training, research and campaign records
    virtual QvSpellTrainingInfo* getSpellTrainingInfo() { return &_spellTrainingInfo; }
    virtual QvAlliedArmyInfo* getAlliedArmyInfo() { return &_alliedArmyInfo; }
    virtual QvResearchInfo* getResearchInfo() { return &_researchInfo; }
    virtual QvSinglePlayInfo* getSinglePlayInfo() { return &_singlePlayInfo; }
    virtual void setSinglePlayInfo(const QvSinglePlayInfo& info) { _singlePlayInfo = info; }
    const QvArmyInfo* getArmyInfo_Const() const { return &_armyInfo; }

    // The player's army: server and client copies.
    void clearAllArmyInfo() { _armyInfo.clearAll(); }
    bool updateArmyInfoFromJSON(const rapidjson::Value& army, bool notify) {
        return _armyInfo.loadFromJSON(army, notify);
    }
    int32_t getCurTroopHousingSpace_S() const { return _armyInfo.getTotalTroopHousingSpace_S(); }
    int32_t getCurTroopHousingSpace_C() const { return _armyInfo.getTotalTroopHousingSpace_C(); }
    int32_t getCurSpellCount_S() const { return _armyInfo.getCurSpellCount_S(); }
    int32_t getCurSpellCount_C() const { return _armyInfo.getCurSpellCount_C(); }
    int32_t getCurTroopCount_S() const { return _armyInfo.getTotalTroopCount_S(); }
    int32_t getCurTroopCount_C() const { return _armyInfo.getTotalTroopCount_C(); }
    void appendArmyInfo_C(int8_t type) { _armyInfo.appendArmyInfo_C(type); }
    int8_t getCurArmyLevel(int8_t type) const { return _armyInfo.getArmyLevel(type); }
    int16_t getCurArmyCount(int8_t type) const { return _armyInfo.getArmyCount(type); }

    // Clan troops of the player and of the base on show.
    void updateAlliedArmyInfoFromJSON(const rapidjson::Value& troops) {
        _alliedArmyInfo.loadAlliedArmyFromJSON(troops);
    }
    void clearAlliedArmyInfo() { _alliedArmyInfo.clearAlliedArmy(); }
    void updateTargetAlliedArmyInfoFromJSON(const rapidjson::Value& troops) {
        _alliedArmyInfo.loadTargetAlliedArmyFromJSON(troops);
    }
    void clearTargetAlliedArmyInfo() { _alliedArmyInfo.clearTargetAlliedArmy(); }
    bool isExistAlliedArmy() const { return !_alliedArmyInfo.getAlliedArmyInfo_Const().empty(); }
    bool isExistTargetAlliedArmy() const { return !_alliedArmyInfo.getTargetAlliedArmyInfo_Const().empty(); }
    // Troops or spells in the client copy, or clan troops.
    bool isExistArmyOrAlliedArmy() const;

    // Barracks queues, by barracks id; owned.
    using TrainingQueueMap = std::map<int16_t, QvTroopTrainQueue::Owner>;
    // The barracks' queue; a new empty one is stored when there is none.
    QvTroopTrainQueue* getTrainingQueue(int16_t bid);
    // Codes of QvTroopTrainQueue::pushTroop and popTroop; 0 without a queue.
    int32_t pushTrainingQueue(int16_t bid, int8_t type);
    int32_t popTrainingQueue(int16_t bid, int8_t type);
    void setTrainingQueueLock(int16_t bid, bool lock);
    bool getTrainingQueueLock(int16_t bid) const;
    bool isDirtyTrainingQueue(int16_t bid) const;
    void setAllTrainingQueueLock(bool lock);
    // Code of QvTroopTrainQueue::getDiff; 1 without a queue.
    int32_t getDiffQueue(int16_t bid, QvTroopTrainQueue::TroopList& diff) const;
    const TrainingQueueMap& getAllTrainingQueue() const { return _trainingQueueMap; }
    int32_t getAllTrainingQueueHS() const;
    bool isAllTrainingServerQueueEmpty() const;
    // Completes every troop that finished while nobody watched, barracks by
    // barracks in id order and pass after pass while the camps have room,
    // then arms every queue's timer.
    void startTrainingQueueTimer();
    // Stops a barracks' training while it is upgraded, restarts it after.
    void checkTentUpgradeAndUpdateQueueTimer(int16_t bid);
    void clearAllTrainingQueue();
    // Applies a "training" value: an array of training objects or one object.
    void updateTrainingInfoFromJSON(const rapidjson::Value& training);
    // Gold and mana of one unit of every queued entry, over all queues.
    void getCurTrainingQueueCost(float& gold, float& mana) const;

    // Working flags of the barracks, laboratory and spell factory on show.
    void updateTroopTentWorkingState();
    void updateResearchBuildingWorkingState();
    void updateSpellBuildingWorkingState();

    // Research and campaign results.
    void updateResearchInfoFromJSON(const rapidjson::Value& research);
    void updateSinglePlayInfoFromJSON(const rapidjson::Value& stages) { _singlePlayInfo.loadFromJSON(stages); }
    // ---- end of the army records

    // Timed events, against getCurrentTimeSec()
    // Listed: from show-begin until 60 s before the end, with a banner.
    bool isEventShowTime(const stEventTable& event) const;
    // Running: from 60 s after the start until 60 s before the end.
    bool isActivatedEvent(const stEventTable& event) const;
    // Holds for this build's billing channel.
    bool isAcceptablePlatformEvent(const stEventTable& event) const;
    int getEventShowNum() const;
    int getEventActivatedNum() const;
    // Sum of the bonus values of the running events of a kind.
    float getEventValue(int kind) const;
    // Loot bonus of the running loot events: gold, mana, or the larger.
    float getEventRobValue(int subKind) const;
    // The label of the running events of a kind; empty when none applies.
    std::string getEventTagString(int kind, int subKind) const;

    // ---- Clan, friend, statistics, achievement, battle-log and ranking records
    virtual QvCombatHistoryInfo* getCombatHistoryInfo() { return &_combatHistoryInfo; }
    virtual QvSimpleDefenseInfo* getSimpleDefenseInfo() { return &_simpleDefenseInfo; }
    // Null after setSocialFriendInfo(nullptr).
    virtual QvSocialFriendInfo* getSocialFriendInfo() { return _socialFriendInfo.get(); }
    // Takes ownership of the object given; the one held before is deleted.
    virtual void setSocialFriendInfo(QvSocialFriendInfo* info);
    virtual QvGlobalRankingInfo* getGlobalRankingInfo() { return &_globalRankingInfo; }
    virtual void setGlobalRankingInfo(const QvGlobalRankingInfo& info) { _globalRankingInfo = info; }
    virtual QvClanInfo* getClanInfo() { return &_clanInfo; }
    virtual void setClanInfo(const QvClanInfo& info) { _clanInfo = info; }
    virtual QvNoticeInfo* getNoticeInfo() { return &_noticeInfo; }
    virtual void setNoticeInfo(const QvNoticeInfo& info) { _noticeInfo = info; }
    virtual QvAchievementInfo* getAchievementInfo() { return &_achievementInfo; }
    virtual QvRecordInfo* getRecordInfo() { return &_recordInfo; }

    void updateCombatHistoryFromJSON(const rapidjson::Value& history);
    void updateSimpleDefenseInfo(const rapidjson::Value& defences);
    void clearSimpleDefenseInfo();
    void clearUnreadDefenseInfo();
    void updateUserGlobalRankingInfoFromJson(const rapidjson::Value& page);
    void updateClanGlobalRankingInfoFromJson(const rapidjson::Value& page);
    void clearUserGlobalRankingInfo();
    void clearClanGlobalRankingInfo();
    void updateClanInfoFromJSON(const rapidjson::Value& clan);
    void updateClanBoardFromJSON(const rapidjson::Value& board);
    void updateEgoClanDataFromJSON(const rapidjson::Value& data);
    void updateNoticeInfoFromJSON(const rapidjson::Value& notices);
    void clearNoticeInfo();
    void updateAchievementInfoFromJSON(const rapidjson::Value& achievements);
    void checkAchievementComplete(int32_t aid);
    void updateRecordInfoFromJSON(const rapidjson::Value& record);
    // ---- end of the records

    // Read and written directly by the login, request and match-making code.
    std::string loginID;
    std::string session;
    int32_t worldBuildingVersion = -1;
    int32_t userBuildingVersion = -1;
    // Opponents found by match-making since the last return to the base, newest first.
    std::list<int32_t> targetHistory;

    // ---- Shown base -------------------------------------------------------
    // The buildings of the base on show, by id, and what is derived from
    // them. Every walk goes in ascending id order; "the first building of a
    // type" is the one with the smallest id. Each building is also registered
    // with the logic's map system, which only refers to it.
    using BuildingMap = std::map<int16_t, QvBuilding*>;  // owned

    // The building the player is buying and placing; the shop and the
    // building views preview it.
    QvBuilding buyingBuilding;

    QvBuilding* findBuilding(int16_t bid);
    const QvBuilding* findBuildingConst(int16_t bid) const;
    BuildingMap& getBuildingMap() { return _buildingMap; }
    const BuildingMap& getBuildingMapConst() const { return _buildingMap; }
    // The largest id + 1; 0 on an empty base.
    int16_t getNextBID() const;

    // Replaces the whole shown base by an array of building objects. An
    // element that is not a complete building object, or whose id an earlier
    // element already took, is refused. Returns how many were refused; -1,
    // with the base left as it was, when the value is not an array. Posts no
    // building notification; the derived values follow (and with isEgo the
    // player's own figures, which may post "onChange_MaxResource" and
    // "onChange_Worker").
    int updateAllBuildingFromJSON(const rapidjson::Value& buildings, bool isEgo);
    // Applies one building object to the building of its id and posts what
    // changed. False, with nothing changed, when there is no such building
    // or the object is not complete.
    bool updateBuildingFromJSON(const rapidjson::Value& building);
    // Inserts a copy of a building under its id, or copies its data into the
    // building of that id; posts what changed. False for an id below 0.
    bool updateBuilding(const QvBuilding& building);
    // Posts "onRemove_Building" when the id was on show.
    void removeBuilding(int16_t bid);
    void clearAllBuilding();
    // Posts, in this order and each when its value differs: upgrade start,
    // collection time, level, boost end, then "onChange_Building" for any
    // change the views show; a moved building is re-placed on the map.
    void onCheckBuildingChanged(const QvBuilding& oldBuilding, const QvBuilding& newBuilding);

    // Derived values
    void updateMaxResourceAmount();
    void updateWorkerNum();
    void updateMaxStoreTroopHousingSpace();
    void updateMaxStoreSpellCount();
    void updateFindMatchCost();
    void updateEgoTownHouseLevel();
    void setEgoInfoFromCurWorld();
    // First town hall of either kind: its level (0 when none) and id (-1).
    int getTownHouseLevel() const;
    int16_t getTownHouseBID() const;
    int8_t getMaxTroopTentLevel() const;
    int8_t getMaxBuildingLevel(int16_t btype) const;
    int16_t getResearchBuildingID() const;
    int16_t getSpellLabBuildingID() const;
    QvBuilding* findClanCamp();
    QvBuilding* findQuillCamp();
    // The decorative types 18111..18149 are counted together.
    int getBuildingNum(int16_t btype) const;
    int32_t getMaxGoldDepotResource() const;
    int32_t getMaxManaDepotResource() const;
    // The production factor of a building while its boost lasts, else 1.
    float getBuildingBoostMod(int16_t bid) const;
    // The stock of every mine and collector not under upgrade, from its
    // production since its collection time; never below 0.
    void updateMineResourceStorageAmount();
    // Spreads amounts over the storages by the logic's shared rule.
    void updateResourceStorageAmount(float gold, float mana, bool robbable);
    // Turns on the working flag of every listed building on show.
    void updateWorkingStateFromJSON(const rapidjson::Value& bids);

private:
    // ---- Shown base -------------------------------------------------------
    // Unregisters and deletes every building, leaving the map empty.
    void _deleteAllBuildings();
    const QvBuilding* _firstOfType(int16_t btype, int16_t otherType) const;

    BuildingMap _buildingMap;

    // -----------------------------------------------------------------------
    struct stLootSums {
        float gold = 0.0f;
        float mana = 0.0f;
    };
    stLootSums _lootSums() const;
    float _eventSum(int kind) const;
    bool _hasActiveEventOfKinds(int firstKind, int lastKind, int otherKind) const;

    double _egoGold = 0.0;  // always integral
    double _egoMana = 0.0;  // always integral
    int32_t _shieldEndTime = 0;
    int32_t _gem = 0;
    std::string _nick;
    int32_t _exp = 0;
    int32_t _egoCrown = 0;
    float _egoMaxGold = 0.0f;
    float _egoMaxMana = 0.0f;
    int8_t _egoWorkingWorkerNum = 0;
    int8_t _egoTotalWorkerNum = 0;
    int32_t _egoUID = 0;
    int32_t _egoReviewFlag = -1;
    int32_t _egoLevelFlag = -1;
    int32_t _coolTime1 = 0;
    int32_t _coolTime2 = 0;
    int32_t _coolTime3 = 0;
    bool _firstPayment = false;
    int32_t _maxStoreTroopHousingSpace = 0;
    int32_t _maxStoreSpellCount = 0;
    bool _worldDataIsEgoData = true;
    double _maxGold = 0.0;
    double _maxMana = 0.0;
    int8_t _workingWorkerNum = 0;
    int8_t _totalWorkerNum = 0;
    int32_t _findMatchCost = 0;
    int32_t _egoTownHouseLevel = 0;
    int16_t _prevBuyBuilding = -1;
    int16_t _prevPrevBuyBuilding = -1;
    int32_t _targetUserID = 0;
    std::string _targetUserNickName;
    int32_t _targetUserExp = 0;
    int32_t _targetUserCrown = 0;
    int32_t _targetClanMark = 0;  // 0: no clan
    std::string _targetClanName;
    int32_t _selectTroopMode = 0;  // 0 the selected type, 1 the clan troops
    int8_t _selectTroopType = 0;
    QvFindEnemyInfo _findEnemyInfo;
    QvFindEnemyInfo _lastFindEnemyInfo;

    // ---- Army, training, research and campaign records
    // Forgets the army, clan troops, training queues and campaign results.
    void _clearArmyRecords();
    void _applyTraining(const rapidjson::Value& training);

    QvSpellTrainingInfo _spellTrainingInfo;
    QvAlliedArmyInfo _alliedArmyInfo;
    QvResearchInfo _researchInfo;
    QvSinglePlayInfo _singlePlayInfo;
    TrainingQueueMap _trainingQueueMap;
    QvArmyInfo _armyInfo;
    // ---- end of the army records

    int32_t _tutorialStep = -1;  // -1: unknown
    std::string _language = "EN";
    uint32_t _serverTime = 0;           // last "current_unixtime"
    int32_t _localTimeOfReceipt = 0;    // local clock, whole seconds
    int64_t _preciseTimeOfReceipt = 0;  // local clock, microseconds
    float _pixelDensity = 1.0f;

    // ---- Clan, friend, statistics, achievement, battle-log and ranking records
    // Forgets the records of the account on a reset (the battle log and the
    // recent defences stay: their own loaders replace them whole).
    void _clearAccountRecords();

    QvCombatHistoryInfo _combatHistoryInfo;
    QvSimpleDefenseInfo _simpleDefenseInfo;
    std::unique_ptr<QvSocialFriendInfo> _socialFriendInfo{new QvSocialFriendInfo()};
    QvGlobalRankingInfo _globalRankingInfo;
    QvClanInfo _clanInfo;
    QvNoticeInfo _noticeInfo;
    QvAchievementInfo _achievementInfo;
    QvRecordInfo _recordInfo;
    // ---- end of the records
};

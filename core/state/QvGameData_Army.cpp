// The player state's army, training, research and campaign operations.

#include "core/state/QvGameData.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvJSONReadUtil.h"
#include "logic/QvLogicTypes.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

#include <limits>
#include <vector>

namespace {

// A training object's "bid" and "btype", when both are integers and the id
// fits a building id.
bool trainingKeys(const rapidjson::Value& training, int16_t& bid, int32_t& btype) {
    // Read as 32 bits and range-checked before narrowing: an id of 65537 is refused here, while a
    // bare cast would turn it into building 1. On a failed range check btype may already be
    // filled, so callers use the outputs only after true.
    int32_t id = 0;
    if (!QvJSONReadUtil::readInt(training, "bid", id) || !QvJSONReadUtil::readInt(training, "btype", btype) ||
        id < std::numeric_limits<int16_t>::min() || id > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    bid = static_cast<int16_t>(id);
    return true;
}

}  // namespace

bool QvGameData::isExistArmyOrAlliedArmy() const {
    if (getCurTroopHousingSpace_C() > 0 || getCurSpellCount_C() > 0) {
        return true;
    }
    return isExistAlliedArmy();
}

void QvGameData::_clearArmyRecords() {
    clearAllArmyInfo();
    clearAlliedArmyInfo();
    clearAllTrainingQueue();
    _singlePlayInfo.clear();
}

// Creates the queue on first use; the other look-ups here leave an unknown id without one. The map
// owns the queue, so a caller that may trigger observers has to retain it first, as
// _applyTraining() does.
QvTroopTrainQueue* QvGameData::getTrainingQueue(int16_t bid) {
    auto it = _trainingQueueMap.find(bid);
    if (it == _trainingQueueMap.end()) {
        it = _trainingQueueMap.emplace(bid, QvTroopTrainQueue::Owner(new QvTroopTrainQueue(bid))).first;
    }
    return it->second.get();
}

// Without a queue for that id the call returns 0 and changes nothing.
int32_t QvGameData::pushTrainingQueue(int16_t bid, int8_t type) {
    auto it = _trainingQueueMap.find(bid);
    return it == _trainingQueueMap.end() ? 0 : it->second->pushTroop(type);
}

int32_t QvGameData::popTrainingQueue(int16_t bid, int8_t type) {
    auto it = _trainingQueueMap.find(bid);
    return it == _trainingQueueMap.end() ? 0 : it->second->popTroop(type);
}

void QvGameData::setTrainingQueueLock(int16_t bid, bool lock) {
    auto it = _trainingQueueMap.find(bid);
    if (it != _trainingQueueMap.end()) {
        it->second->setLock(lock);
    }
}

bool QvGameData::getTrainingQueueLock(int16_t bid) const {
    auto it = _trainingQueueMap.find(bid);
    return it != _trainingQueueMap.end() && it->second->getLock();
}

bool QvGameData::isDirtyTrainingQueue(int16_t bid) const {
    auto it = _trainingQueueMap.find(bid);
    return it != _trainingQueueMap.end() && it->second->getDirty();
}

void QvGameData::setAllTrainingQueueLock(bool lock) {
    for (const auto& entry : _trainingQueueMap) {
        entry.second->setLock(lock);
    }
}

// With no queue the result is 1 and diff is left as the caller passed it.
int32_t QvGameData::getDiffQueue(int16_t bid, QvTroopTrainQueue::TroopList& diff) const {
    auto it = _trainingQueueMap.find(bid);
    return it == _trainingQueueMap.end() ? 1 : it->second->getDiff(diff);
}

int32_t QvGameData::getAllTrainingQueueHS() const {
    int32_t total = 0;
    for (const auto& entry : _trainingQueueMap) {
        total += entry.second->getTotalHousingSpace();
    }
    return total;
}

// Also true when there are no queues at all.
bool QvGameData::isAllTrainingServerQueueEmpty() const {
    for (const auto& entry : _trainingQueueMap) {
        if (!entry.second->isServerQueueEmpty()) {
            return false;
        }
    }
    return true;
}

// Works in two phases. Passes over all queues are repeated until one full pass completes no front
// troop, and only then are the timers started for what remains. If the first pass completes a
// troop in one queue and the second completes none, the loop ends after two passes. Queues that an
// observer adds meanwhile are not in the list and are not visited.
void QvGameData::startTrainingQueueTimer() {
    // By id: observers of the completions may add or drop queues.
    std::vector<int16_t> bids;
    for (const auto& entry : _trainingQueueMap) {
        bids.push_back(entry.first);
    }
    bool completed = true;
    while (completed) {
        completed = false;
        for (int16_t bid : bids) {
            auto it = _trainingQueueMap.find(bid);
            if (it != _trainingQueueMap.end() && it->second->tryTrainFrontTroop()) {
                completed = true;
            }
        }
    }
    for (int16_t bid : bids) {
        auto it = _trainingQueueMap.find(bid);
        if (it != _trainingQueueMap.end()) {
            it->second->startTroopTimer();
        }
    }
}

// Training stands still while its barracks is being upgraded: a non-zero upgrade start pauses the
// timer, zero starts it. onCheckBuildingChanged() calls this when the upgrade start changes. Other
// building types, and barracks without a queue, are left alone.
void QvGameData::checkTentUpgradeAndUpdateQueueTimer(int16_t bid) {
    const QvBuilding* barracks = findBuildingConst(bid);
    auto it = _trainingQueueMap.find(bid);
    if (barracks == nullptr || barracks->getType() != EBuildingType::BARRACKS || it == _trainingQueueMap.end()) {
        return;
    }
    if (barracks->getUpgradeStart() != 0) {
        it->second->pauseTroopTimer();
    } else {
        it->second->startTroopTimer();
    }
}

// The member map is already empty when the queues are let go at the end of the scope, so code
// reached from there finds no half-cleared map.
void QvGameData::clearAllTrainingQueue() {
    TrainingQueueMap queues;
    queues.swap(_trainingQueueMap);
}

void QvGameData::_applyTraining(const rapidjson::Value& training) {
    int16_t bid = 0;
    int32_t btype = 0;
    if (!trainingKeys(training, bid, btype)) {
        return;
    }
    if (btype == EBuildingType::BARRACKS) {
        QvTroopTrainQueue* queue = getTrainingQueue(bid);
        queue->retain();  // an observer of the change may drop the queue
        // Loaded before the notification, so that observers read the new contents. After release()
        // the queue may be gone, which is why the flags are then updated through the map and not
        // through this pointer.
        queue->loadFromJSON(training);
        queue->notifyChange();
        queue->release();
        updateTroopTentWorkingState();
    } else if (btype == EBuildingType::SPELL_FACTORY) {
        _spellTrainingInfo.loadFromJSON(training);
        updateSpellBuildingWorkingState();
    }
}

// An array loads all its elements first and starts the timers once at the end; an empty one does
// nothing. A single object must also have a non-zero bid and btype, and only one for a barracks
// starts the timers.
void QvGameData::updateTrainingInfoFromJSON(const rapidjson::Value& training) {
    if (training.IsArray()) {
        if (training.Empty()) {
            return;
        }
        for (const rapidjson::Value& element : training.GetArray()) {
            _applyTraining(element);
        }
        startTrainingQueueTimer();
        return;
    }
    int16_t bid = 0;
    int32_t btype = 0;
    if (!training.IsObject() || !trainingKeys(training, bid, btype) || bid == 0 || btype == 0) {
        return;
    }
    _applyTraining(training);
    if (btype == EBuildingType::BARRACKS) {
        startTrainingQueueTimer();
        // Starting the timers can complete troops and empty a queue, so the flags set by
        // _applyTraining() are worked out again.
        updateTroopTentWorkingState();
    }
}

void QvGameData::getCurTrainingQueueCost(float& gold, float& mana) const {
    // Zeroed before the table is looked up, so without a table the caller gets 0 and 0, not its
    // own old values.
    gold = 0.0f;
    mana = 0.0f;
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    if (table == nullptr) {
        return;
    }
    for (const auto& entry : _trainingQueueMap) {
        for (const QvTroopTrainQueue::Troop& troop : entry.second->getQueue()) {
            if (troop.count <= 0) {
                continue;
            }
            // The price depends on the army's current level of that troop type; a type without a
            // row adds nothing.
            const stTroopTable* row = table->getTroop(troop.type, static_cast<uint8_t>(getCurArmyLevel(troop.type)));
            if (row != nullptr) {
                gold += static_cast<float>(row->train_gold);
                mana += static_cast<float>(row->train_mana);
            }
        }
    }
}

void QvGameData::updateTroopTentWorkingState() {
    // By id: observers of the flags may add or drop queues.
    std::vector<int16_t> bids;
    for (const auto& entry : _trainingQueueMap) {
        bids.push_back(entry.first);
    }
    for (int16_t bid : bids) {
        auto it = _trainingQueueMap.find(bid);
        QvBuilding* barracks = findBuilding(bid);
        // A queue can exist without its building in the map; then there is no flag to set.
        // Barracks without a queue keep the flag they have.
        if (it != _trainingQueueMap.end() && barracks != nullptr) {
            barracks->setWorking(!it->second->isClientQueueEmpty());
        }
    }
}

void QvGameData::updateResearchBuildingWorkingState() {
    // Without a laboratory the id is -1, which updateBuilding() refuses to store, so the look-up
    // ends in null and nothing is set.
    if (QvBuilding* laboratory = findBuilding(getResearchBuildingID())) {
        laboratory->setWorking(_researchInfo.isResearching());
    }
}

void QvGameData::updateSpellBuildingWorkingState() {
    if (QvBuilding* factory = findBuilding(getSpellLabBuildingID())) {
        factory->setWorking(!_spellTrainingInfo.empty());
    }
}

void QvGameData::updateResearchInfoFromJSON(const rapidjson::Value& research) {
    // Loaded first, because the flag below is read from _researchInfo.
    _researchInfo.loadFromJSON(research);
    updateResearchBuildingWorkingState();
}

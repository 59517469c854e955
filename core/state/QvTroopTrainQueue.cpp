/*
 * Keeps the server and client queues of one barracks and completes front troops as their time runs
 * out. loadFromJSON overwrites both queues, pushes and pops touch only the client one, and getDiff
 * compares the two. startTroopTimer arms a single shot; _onTrainTimer completes a troop through
 * trainCompleteFront, moves the start time and arms the next shot. tryTrainFrontTroop reaches the
 * same completion without the timer. While _enqueTime is 0 there is no end time, so
 * startTroopTimer leaves the timer stopped.
 */
#include "core/state/QvTroopTrainQueue.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSystemMessagePayload.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <limits>

namespace {

const char* const kTypeKeys[] = {"ttype1", "ttype2", "ttype3", "ttype4", "ttype5"};
const char* const kCountKeys[] = {"cnt1", "cnt2", "cnt3", "cnt4", "cnt5"};

eng::Scheduler* scheduler() { return eng::Director::get()->getScheduler(); }

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// The troop row at the player's level of that type.
const stTroopTable* troopRow(int8_t type) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    if (table == nullptr) {
        return nullptr;
    }
    return table->getTroop(type, static_cast<uint8_t>(gameData()->getCurArmyLevel(type)));
}

// Whole seconds of a non-negative float product, held to the 32-bit range.
int64_t wholeSeconds(float value) {
    // Written as a negated comparison so that NaN also ends up as 0 instead of reaching the
    // integer cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    // As a float this constant rounds up to 4294967296, so anything that reaches the cast below
    // fits 32 bits.
    if (value >= 4294967295.0f) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<int64_t>(value);
}

}  // namespace

void QvTroopTrainQueue::Releaser::operator()(QvTroopTrainQueue* queue) const {
    if (queue != nullptr) {
        // An armed scheduler holds its own reference, so releasing alone would leave the queue
        // alive and still completing troops.
        queue->pauseTroopTimer();
        queue->release();
    }
}

QvTroopTrainQueue::QvTroopTrainQueue(int16_t bid) : _bid(bid) {}

QvTroopTrainQueue::~QvTroopTrainQueue() {
    // The scheduler retains a queue whose timer is armed, so none is left here.
    pauseTroopTimer();
}

bool QvTroopTrainQueue::loadFromJSON(const rapidjson::Value& training) {
    int32_t bid = 0;
    int32_t btype = 0;
    // Both ids go into locals first, so a failure leaves the members untouched.
    if (!QvJSONReadUtil::readInt(training, "bid", bid) || !QvJSONReadUtil::readInt(training, "btype", btype)) {
        return false;
    }
    _bid = static_cast<int16_t>(bid);
    _btype = static_cast<int16_t>(btype);
    QvJSONReadUtil::readUint(training, "enque_time", _enqueTime);

    int32_t types[kMaxEntries];
    int32_t counts[kMaxEntries];
    for (size_t i = 0; i < kMaxEntries; ++i) {
        if (!QvJSONReadUtil::readInt(training, kTypeKeys[i], types[i]) ||
            !QvJSONReadUtil::readInt(training, kCountKeys[i], counts[i])) {
            // The ids and start time are already processed here, but the queues, flags and timer
            // stay as they were.
            return true;
        }
    }
    _server.clear();
    for (size_t i = 0; i < kMaxEntries; ++i) {
        // A pair that does not fit the entry is left out like a negative one.
        if (types[i] < 0 || counts[i] < 0 || types[i] > std::numeric_limits<int8_t>::max() ||
            counts[i] > std::numeric_limits<int16_t>::max()) {
            continue;
        }
        Troop troop;
        troop.type = static_cast<int8_t>(types[i]);
        troop.count = static_cast<int16_t>(counts[i]);
        _server.push_back(troop);
    }
    // Zero counts pass the filter above and are dropped here, before the copy, so both queues
    // begin with the same entries in the same order.
    trimQueue(_server);
    _client = _server;
    _dirty = false;
    _lock = false;
    // Reads _client and _enqueTime, so it has to follow both assignments. Unlike a push or pop, a
    // load posts no change notification.
    startTroopTimer();
    return true;
}

int32_t QvTroopTrainQueue::pushTroop(int8_t type) {
    if (_lock) {
        return 0;
    }
    // A type has one entry: pushing a type already queued raises its count in place and does not
    // move it to the back.
    auto it = _client.begin();
    while (it != _client.end() && it->type != type) {
        ++it;
    }
    if (it != _client.end()) {
        // One more would overflow the 16-bit count, so the push is dropped without marking the
        // queue dirty or notifying.
        if (it->count == std::numeric_limits<int16_t>::max()) {
            return 0;
        }
        ++it->count;
    } else if (_client.size() >= kMaxEntries) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSystemMessage,
                                                         MSG_onSystemMessage::create("MSG_R_Train_Queue"));
        return 0;
    } else {
        Troop troop;
        troop.type = type;
        troop.count = 1;
        _client.push_back(troop);
    }
    _dirty = true;
    // Only a push into an empty queue gives one entry of count 1, as raising an existing entry
    // gives at least 2.
    if (_client.size() == 1 && _client.front().count == 1) {
        // Training waits for the server's start.
        _enqueTime = 0;
        pauseTroopTimer();
        notifyChange();
        return 1;
    }
    // The start time is unchanged, so the front troop keeps the progress it has made.
    startTroopTimer();
    notifyChange();
    return 0;
}

int32_t QvTroopTrainQueue::popTroop(int8_t type) {
    if (_lock) {
        return 0;
    }
    bool frontGone = false;
    // For a type of 0 or less nothing is removed, but the result below still reports whether the
    // queue is empty.
    if (type > 0) {
        auto it = _client.begin();
        while (it != _client.end() && it->type != type) {
            ++it;
        }
        if (it != _client.end()) {
            _dirty = true;
            if (--it->count <= 0) {
                // Has to be determined before the erase, which invalidates the iterator.
                frontGone = it == _client.begin();
                _client.erase(it);
            }
        }
    }
    // With (1,1),(3,2) queued, popping 3 gives 1 and leaves (3,1) behind the running front;
    // popping 1 instead gives 3. Emptiness is tested first, so removing the last troop gives 2,
    // not 3.
    int32_t result = 1;
    if (_client.empty()) {
        result = 2;
    } else if (frontGone) {
        result = 3;  // the next troop waits for the server's start
    }
    // Only result 1 keeps the start time, because the front entry is then still the one it was set
    // for.
    if (result == 1) {
        startTroopTimer();
    } else {
        _enqueTime = 0;
        pauseTroopTimer();
    }
    notifyChange();
    return result;
}

int32_t QvTroopTrainQueue::getDiff(TroopList& diff) const {
    // With no server entries the whole client queue is the difference, even if it is empty too.
    if (_server.empty()) {
        diff = _client;
        return 0;
    }
    if (_client.empty()) {
        return 2;
    }
    diff.clear();
    auto client = _client.begin();
    // The client position advances only on a matching type; a server entry without a match counts
    // as removed. Server (1,5),(2,3) against client (2,4),(4,1) gives (1,-5),(2,1),(4,1). A type
    // popped completely and pushed again sits at the back of the client queue, so it can appear
    // twice: first negative, then positive.
    for (const Troop& server : _server) {
        Troop entry;
        entry.type = server.type;
        if (client == _client.end() || client->type != server.type) {
            entry.count = static_cast<int16_t>(-server.count);
        } else {
            entry.count = static_cast<int16_t>(client->count - server.count);
            ++client;
        }
        diff.push_back(entry);
    }
    // What is left was queued behind the last match and goes in with its full count.
    for (; client != _client.end(); ++client) {
        diff.push_back(*client);
    }
    return 0;
}

std::string QvTroopTrainQueue::getQueueString(const TroopList& troops, bool skipZero) {
    std::string text;
    for (const Troop& troop : troops) {
        if (skipZero && troop.count == 0) {
            continue;
        }
        char pair[32];
        std::snprintf(pair, sizeof(pair), "(%d,%d)", troop.type, troop.count);
        text += pair;
    }
    return text;
}

const QvBuilding* QvTroopTrainQueue::_barracks() const {
    const QvGameData* data = gameData();
    // Another player's base on show has other buildings under the same ids
    // and other camps: training waits for the player's own base.
    return data->getWorldDataIsEgoData() ? data->findBuildingConst(_bid) : nullptr;
}

bool QvTroopTrainQueue::_hasRoomForFront() const {
    if (_client.empty()) {
        return false;
    }
    const stTroopTable* row = troopRow(_client.front().type);
    if (row == nullptr) {
        return false;
    }
    const QvGameData* data = gameData();
    // An exact fit is enough: with 200 places and 195 used, a troop of 5 completes and one of 6
    // waits.
    return data->getMaxStoreTroopHousingSpace() >= data->getCurTroopHousingSpace_C() + row->space_housing;
}

// Does not look at the training time and leaves _enqueTime alone; the callers check the first and
// set the second.
int8_t QvTroopTrainQueue::trainCompleteFront() {
    if (!_hasRoomForFront()) {
        return 0;  // empty, no row, or the troop waits for room
    }
    // Copied before the notification, so the front can be compared with it afterwards.
    const int8_t type = _client.front().type;
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnTrainPreComplete,
                                                     qvCreateBuildingPayload<MSG_onTrainPreComplete>(_bid));
    // An observer may have changed the queue.
    if (_client.empty() || _client.front().type != type) {
        return 0;
    }
    if (--_client.front().count <= 0) {
        _client.pop_front();
    }
    QvGameData* data = gameData();
    // The troop leaves the queue and is handed to the player data before kOnTrainComplete goes
    // out, so observers meet the finished state.
    data->appendArmyInfo_C(type);
    MSG_onTrainComplete* payload = qvCreateBuildingPayload<MSG_onTrainComplete>(_bid);
    payload->setctype(type);
    payload->setclevel(data->getCurArmyLevel(type));
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnTrainComplete, payload);
    return type;
}

// Completes at most one troop per call. Calling it until it returns false works through all troops
// that finished in the meantime, as long as the camps have room.
bool QvTroopTrainQueue::tryTrainFrontTroop() {
    if (_client.empty() || _enqueTime == 0 || _client.front().count <= 0 || troopRow(_client.front().type) == nullptr) {
        return false;
    }
    // An upgraded barracks does not train: its timer is paused too.
    const QvBuilding* barracks = _barracks();
    int32_t left = 0;
    if (barracks == nullptr || barracks->getUpgradeStart() != 0 || !getFirstTroopLeftTime(left) || left > 0) {
        return false;
    }
    // left is zero or negative here, so now + left is the real end time. With now 1000 and left
    // -40 the next troop starts at 960; if it needs 30 seconds, it is already 10 over and the next
    // call can complete it.
    const uint32_t now = gameData()->getCurrentTimeSec();
    if (trainCompleteFront() == 0) {
        return false;
    }
    // The moment the troop really finished: the next one's time runs from there.
    _enqueTime = static_cast<uint32_t>(static_cast<int64_t>(now) + left);
    notifyChange();
    return true;
}

void QvTroopTrainQueue::startTroopTimer() {
    const QvBuilding* barracks = _barracks();
    int32_t left = 0;
    if (_client.empty() || barracks == nullptr || barracks->getUpgradeStart() != 0 || !getFirstTroopLeftTime(left)) {
        // Nothing can finish now; a later change or answer starts the timer.
        pauseTroopTimer();
        return;
    }
    float delay = left > 0 ? static_cast<float>(left) : 0.0f;
    // Room matters only once the time is up. Without the longer delay, a finished troop facing
    // full camps would be tried again with delay 0 over and over, since _onTrainTimer re-arms
    // after each attempt.
    if (left <= 0 && !_hasRoomForFront()) {
        delay = kFullCampRetrySec;
    }
    // Clearing the old shot first means a restart always takes the newly computed delay.
    pauseTroopTimer();
    scheduler()->scheduleOnce(eng_schedule_selector(QvTroopTrainQueue::_onTrainTimer), this, delay);
}

void QvTroopTrainQueue::pauseTroopTimer() {
    scheduler()->unschedule(eng_schedule_selector(QvTroopTrainQueue::_onTrainTimer), this);
}

bool QvTroopTrainQueue::isTimerScheduled() const {
    return scheduler()->isScheduled(eng_schedule_selector(QvTroopTrainQueue::_onTrainTimer),
                                    const_cast<QvTroopTrainQueue*>(this));
}

void QvTroopTrainQueue::_onTrainTimer(float) {
    pauseTroopTimer();
    if (_barracks() == nullptr) {
        return;  // the player's base loads again with a catch-up
    }
    // The end time is not checked again; the delay set by startTroopTimer stands for it. When
    // there is no room the start time stays, so the restart below finds the troop still overdue
    // and picks the retry delay.
    if (trainCompleteFront() != 0) {
        // The next troop starts now, so a late shot is not credited to it, unlike in
        // tryTrainFrontTroop.
        _enqueTime = gameData()->getCurrentTimeSec();
        notifyChange();
    }
    startTroopTimer();
}

void QvTroopTrainQueue::notifyChange() {
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChange_TroopTrainQueue,
                                                     qvCreateBuildingPayload<MSG_onChange_TroopTrainQueue>(_bid));
}

bool QvTroopTrainQueue::getFirstTroopEndTime(uint32_t& endTime) const {
    if (_client.empty() || _enqueTime == 0 || _client.front().count <= 0) {
        return false;
    }
    const stTroopTable* troop = troopRow(_client.front().type);
    const QvBuilding* barracks = _barracks();
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    if (troop == nullptr || barracks == nullptr || table == nullptr) {
        return false;
    }
    const stBuildingTable* row = table->getBuilding(barracks->getType(), static_cast<uint8_t>(barracks->getLevel()));
    if (row == nullptr) {
        return false;
    }
    // Signed 64-bit values keep the sums and differences below from wrapping at the 32-bit limit.
    const int64_t t = troop->train_time_sec_;
    const int64_t start = _enqueTime;
    const int64_t boostEnd = barracks->getBoostEnd();
    const float mod = row->boost_mod;
    int64_t end = start + t;
    // A factor of 0 (or less) in a row is no boost at all.
    if (start < boostEnd && mod > 0.0f) {
        // The factor divides the training time: 100 seconds at a factor of 4 take 25. Started at
        // 1000 with the boost ending at 2000, the troop ends at 1025.
        const int64_t boosted = wholeSeconds(static_cast<float>(t) * (1.0f / mod));
        // If the boost ends at 1010 instead, its 10 seconds do 40 seconds of training and the
        // other 60 follow at normal pace: 1010 + 100 - 40 = 1070.
        if (start + boosted > boostEnd) {
            // The boost ends first: the rest trains at the normal pace.
            end = boostEnd + t - wholeSeconds(static_cast<float>(boostEnd - start) * mod);
        } else {
            end = start + boosted;
        }
    }
    if (end < 0) {
        end = 0;
    } else if (end > std::numeric_limits<uint32_t>::max()) {
        end = std::numeric_limits<uint32_t>::max();
    }
    endTime = static_cast<uint32_t>(end);
    return true;
}

bool QvTroopTrainQueue::getFirstTroopLeftTime(int32_t& leftTime) const {
    uint32_t endTime = 0;
    if (!getFirstTroopEndTime(endTime)) {
        return false;
    }
    // Subtracted in 64 bits so that a passed end time comes out negative: end 960 at now 1000
    // gives -40. The limits below keep the narrowing from changing the sign.
    int64_t left = static_cast<int64_t>(endTime) - static_cast<int64_t>(gameData()->getCurrentTimeSec());
    if (left > std::numeric_limits<int32_t>::max()) {
        left = std::numeric_limits<int32_t>::max();
    } else if (left < std::numeric_limits<int32_t>::min()) {
        left = std::numeric_limits<int32_t>::min();
    }
    leftTime = static_cast<int32_t>(left);
    return true;
}

// The first match is enough because pushTroop keeps one entry per type.
int16_t QvTroopTrainQueue::getCount(int8_t type) const {
    for (const Troop& troop : _client) {
        if (troop.type == type) {
            return troop.count;
        }
    }
    return 0;
}

int32_t QvTroopTrainQueue::getTotalHousingSpace() const {
    int32_t total = 0;
    for (const Troop& troop : _client) {
        // Types without a table row add nothing to the total.
        if (const stTroopTable* row = troopRow(troop.type)) {
            total += troop.count * row->space_housing;
        }
    }
    return total;
}

// Full training times at normal pace: neither the boost nor the front troop's progress is
// deducted. Ten troops of 20 seconds give 200, even if the first is nearly done.
int32_t QvTroopTrainQueue::getTotalTroopTrainSec() const {
    int64_t total = 0;
    for (const Troop& troop : _client) {
        if (const stTroopTable* row = troopRow(troop.type)) {
            total += static_cast<int64_t>(troop.count) * row->train_time_sec_;
        }
    }
    return total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(total);
}

int8_t QvTroopTrainQueue::getFirstTroopType() const { return _client.empty() ? int8_t(0) : _client.front().type; }

void QvTroopTrainQueue::trimQueue(TroopList& troops) {
    for (auto it = troops.begin(); it != troops.end();) {
        if (it->count < 1) {
            // erase returns the following entry, so the loop steps forward itself only when it
            // keeps one.
            it = troops.erase(it);
        } else {
            ++it;
        }
    }
}

/*
 * Holds the state of one building and announces changes of it with notifications that carry the
 * building's id. loadFromJSON fills the state from a server object and takes the hit points from
 * the table row of the type and level just read; it arms no timer. Callers start countdowns
 * through the schedule setters and fix, and the private handlers run when those fire. Every timer
 * is keyed by a name plus the helper object _timerTarget, which stays null until _timers is first
 * called. State changes come before posts, because an observer may delete the building during one.
 */
#include "core/state/QvBuilding.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A name identifies a timer only together with its target. Each building has its own _timerTarget,
// so two buildings can use the same names without touching each other's timers.
const char* const kUpgradeEndTimer = "upgradeEnd";
const char* const kUpgradeRecheckTimer = "upgradeRecheck";
const char* const kBoostEndTimer = "boostEnd";
const char* const kRepairTimer = "repair";

eng::Scheduler* scheduler() { return eng::Director::get()->getScheduler(); }

// Reading the registry never creates one: buildings also die while it is purged.
const QvTable* clientTable() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// An integer key whose value lies in [low, high].
bool readInt(const rapidjson::Value& object, const char* key, int low, int high, int& out) {
    // IsInt turns down strings and fractions such as 4.5, and the range test turns down 70000 for
    // a 16-bit field. On failure out keeps its old contents, so callers use it only after a true
    // result.
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsInt() || value->GetInt() < low || value->GetInt() > high) {
        return false;
    }
    out = value->GetInt();
    return true;
}

}  // namespace

QvBuilding::QvBuilding() = default;

// Starts from fresh bases, lets exportData fill the logic's record, then carries over the flags
// and combat values that need their own copy. _timerTarget is absent from the list and keeps its
// null default, so the copy neither shares nor cancels the original's timers.
QvBuilding::QvBuilding(const QvBuilding& other)
    : eng::Object(),
      QvIBuilding(),
      _varTime(other._varTime),
      _conflict(other._conflict),
      _working(other._working),
      _boost(other._boost) {
    other.exportData(this);
    setInitGoldAmountOnCombat(other.getInitGoldAmountOnCombat());
    setInitManaAmountOnCombat(other.getInitManaAmountOnCombat());
    setCharTileDoorPos(other.getCharTileDoorPos());
    setState(other.getState());
    setPassThrough(other.getPassThrough());
}

// The timer callbacks capture this, so they have to be unscheduled before the object goes. The
// release afterwards gives up the reference that _timers obtained with new. A null target means
// that no timer was ever armed.
QvBuilding::~QvBuilding() {
    if (_timerTarget != nullptr) {
        scheduler()->unscheduleAllForTarget(_timerTarget);
        _timerTarget->release();
    }
}

eng::Object* QvBuilding::_timers() {
    if (_timerTarget == nullptr) {
        _timerTarget = new eng::Object();
    }
    return _timerTarget;
}

void QvBuilding::clear() {
    QvIBuilding::clear();
    // The flags are written directly, not through setWorking and setBoost, so resetting them posts
    // nothing.
    _varTime = 0;
    _working = false;
    _boost = false;
    scheduler()->unschedule(kUpgradeEndTimer, _timerTarget);
    scheduler()->unschedule(kUpgradeRecheckTimer, _timerTarget);
    scheduler()->unschedule(kBoostEndTimer, _timerTarget);
    _conflict = false;
}

void QvBuilding::onChangeResourceAmount() { _postChanged(); }

bool QvBuilding::loadFromJSON(const rapidjson::Value& object) {
    if (!object.IsObject()) {
        return false;
    }
    // Only a usable "bid" turns this to true, and later keys can only turn it back to false. A
    // missing id therefore makes the result false however good the other keys are.
    bool complete = false;
    int value = 0;
    if (readInt(object, "bid", 0, std::numeric_limits<int16_t>::max(), value)) {
        setBID(static_cast<int16_t>(value));
        complete = true;
    }
    if (readInt(object, "btype", 0, std::numeric_limits<int16_t>::max(), value)) {
        setType(static_cast<int16_t>(value));
    } else {
        complete = false;
    }
    if (readInt(object, "blevel", 0, std::numeric_limits<int8_t>::max(), value)) {
        setLevel(static_cast<int8_t>(value));
    } else {
        complete = false;
    }
    // Starting from the held position lets a missing or unfitting coordinate keep its old value
    // while the other one is still taken.
    QvTile tile = getQvTilePos();
    const int tileLow = std::numeric_limits<int8_t>::min();
    const int tileHigh = std::numeric_limits<int8_t>::max();
    if (readInt(object, "pos_x", tileLow, tileHigh, value)) {
        tile.x = static_cast<int8_t>(value);
    } else {
        complete = false;
    }
    if (readInt(object, "pos_y", tileLow, tileHigh, value)) {
        tile.y = static_cast<int8_t>(value);
    } else {
        complete = false;
    }
    setQvTilePos(tile);

    // Absent or null keeps the held start without spoiling the result; another type, such as the
    // string "5", keeps it too but makes the result false. "var_time" follows the same rule.
    if (const rapidjson::Value* start = member(object, "upgrade_start")) {
        if (start->IsUint()) {
            setUpgradeStart(start->GetUint());
        } else if (start->IsInt()) {
            setUpgradeStart(static_cast<uint32_t>(start->GetInt()));
        } else if (!start->IsNull()) {
            complete = false;
        }
    }
    if (const rapidjson::Value* varTime = member(object, "var_time")) {
        if (varTime->IsInt()) {
            _varTime = varTime->GetInt();
        } else if (!varTime->IsNull()) {
            complete = false;
        }
    }
    // Unlike the two keys above, a value of the wrong type here is skipped without making the
    // result false: -5 or "9" keeps the held boost end.
    if (const rapidjson::Value* boostEnd = member(object, "boost_end")) {
        if (boostEnd->IsUint()) {
            setBoostEnd(boostEnd->GetUint());
        }
    }
    const rapidjson::Value* destroy = member(object, "destroy");
    if (destroy != nullptr && destroy->IsInt()) {
        setDestroy(destroy->GetInt() != 0);
    } else {
        setDestroy(false);
        complete = false;
    }

    // Has to come after type, level and destroy are set, since _fullHP looks up the row for the
    // type and level now held.
    setHP(getDestroy() ? int16_t{0} : _fullHP());
    return complete;
}

// The working, boost and conflict flags and the timers of other stay as they are. A null or
// identical target is ignored.
void QvBuilding::exportData(QvBuilding* other) const {
    if (other == nullptr || other == this) {
        return;
    }
    QvIBuilding::exportData(other);
    other->setUpgradeStart(getUpgradeStart());
    other->_varTime = _varTime;
}

void QvBuilding::importData(const QvBuilding* other) {
    if (other != nullptr) {
        other->exportData(this);
    }
}

eng::Point QvBuilding::getTilePos() const {
    const QvTile tile = getQvTilePos();
    return eng::Point(tile.x, tile.y);
}

void QvBuilding::setTilePos(const eng::Point& pos) {
    // Truncated like a plain conversion, but clamped first so that a point
    // off the 8-bit grid cannot overflow it.
    const auto coordinate = [](float v) {
        // NaN is the one value unequal to itself. It would pass through max and min unchanged, and
        // converting it to an integer is undefined, so it becomes 0.
        if (!(v == v)) {
            return int8_t{0};
        }
        const float low = std::numeric_limits<int8_t>::min();
        const float high = std::numeric_limits<int8_t>::max();
        return static_cast<int8_t>(std::trunc(std::min(std::max(v, low), high)));
    };
    setQvTilePos(QvTile(coordinate(pos.x), coordinate(pos.y)));
}

eng::Size QvBuilding::getTileSize() const {
    const stBuildingTable* row = _row();
    // A building under construction (level 0) covers the ground of its first level.
    const QvTable* table = clientTable();
    if (row == nullptr && getLevel() == 0 && table != nullptr) {
        row = table->getBuilding(getType(), 1);
    }
    return row ? eng::Size(row->size_t_x, row->size_t_y) : eng::Size();
}

const stBuildingTable* QvBuilding::getNextBuildingTable() const {
    const QvTable* table = clientTable();
    // 127 is the top of the signed 8-bit level, so no row is looked up for a level 128 that a
    // building could not hold.
    if (table == nullptr || getLevel() == std::numeric_limits<int8_t>::max()) {
        return nullptr;
    }
    return table->getBuilding(getType(), static_cast<uint8_t>(getLevel() + 1));
}

void QvBuilding::setWorking(bool working) {
    if (working != _working) {
        // Stored before the post so that observers already read the new value. Nothing of this
        // object is touched afterwards; setBoost keeps the same order.
        _working = working;
        _postChanged();
    }
}

void QvBuilding::setBoost(bool boost) {
    if (boost != _boost) {
        _boost = boost;
        _postChanged();
    }
}

void QvBuilding::setUpgradeSchedule(float seconds) {
    // Both the pending end and the reminders of an earlier countdown go first, so a re-armed
    // countdown runs its full time from now.
    clearUpgradeSchedule();
    scheduler()->unschedule(kUpgradeRecheckTimer, _timerTarget);
    scheduler()->scheduleOnce(
        kUpgradeEndTimer, _timers(), [this](float) { _onUpgradeEnd(); }, seconds);
}

void QvBuilding::clearUpgradeSchedule() { scheduler()->unschedule(kUpgradeEndTimer, _timerTarget); }

void QvBuilding::setBoostEndSchedule(float seconds) {
    scheduler()->unschedule(kBoostEndTimer, _timerTarget);
    scheduler()->scheduleOnce(
        kBoostEndTimer, _timers(), [this](float) { _onBoostEnd(); }, seconds);
    // Comes last because it may post. When the boost is already on, extending it posts nothing.
    setBoost(true);
}

void QvBuilding::fix() {
    if (getHP() < _fullHP()) {
        // Interval 0: every frame, with that frame's time.
        scheduler()->schedule(
            kRepairTimer, _timers(), [this](float dt) { _onRepairStep(dt); }, 0.0f, eng::Scheduler::kRepeatForever,
            0.0f, false);
    }
}

// Without a table row the full value is 0, so a building with 0 hit points then counts as full and
// fix arms nothing.
bool QvBuilding::isFullHP() const { return getHP() >= _fullHP(); }

bool QvBuilding::isUpgradeScheduled() const { return scheduler()->isScheduled(kUpgradeEndTimer, _timerTarget); }

bool QvBuilding::isUpgradeRecheckScheduled() const {
    return scheduler()->isScheduled(kUpgradeRecheckTimer, _timerTarget);
}

bool QvBuilding::isBoostEndScheduled() const { return scheduler()->isScheduled(kBoostEndTimer, _timerTarget); }

bool QvBuilding::isRepairScheduled() const { return scheduler()->isScheduled(kRepairTimer, _timerTarget); }

const stBuildingTable* QvBuilding::_row() const {
    const QvTable* table = clientTable();
    return table ? table->getBuilding(getType(), static_cast<uint8_t>(getLevel())) : nullptr;
}

int16_t QvBuilding::_fullHP() const {
    const stBuildingTable* row = _row();
    return row ? row->hp : int16_t{0};
}

void QvBuilding::_onUpgradeEnd() {
    // The reminders are armed before the post, while this object surely still exists. The first
    // one follows kUpgradeRecheckInterval after this post.
    scheduler()->schedule(
        kUpgradeRecheckTimer, _timers(), [this](float) { _onUpgradeRecheck(); }, kUpgradeRecheckInterval,
        eng::Scheduler::kRepeatForever, 0.0f, false);
    qvPostBuildingNotification<MSG_onEndTimeBuildingUpgrade>(QvCoreNotifications::kOnEndTimeBuildingUpgrade, getBID());
}

void QvBuilding::_onUpgradeRecheck() {
    const QvGameData* gameData =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
    // Reminders end when the registry or game data is gone, when no shown building has this id, or
    // when the upgrade start is back to 0. The search goes by id, while the start is read from
    // this object.
    if (gameData == nullptr || gameData->findBuildingConst(getBID()) == nullptr || getUpgradeStart() == 0) {
        scheduler()->unschedule(kUpgradeRecheckTimer, _timerTarget);
        return;
    }
    qvPostBuildingNotification<MSG_onEndTimeBuildingUpgrade>(QvCoreNotifications::kOnEndTimeBuildingUpgrade, getBID());
}

void QvBuilding::_onBoostEnd() { setBoost(false); }

void QvBuilding::_onRepairStep(float dt) {
    const stBuildingTable* row = _row();
    const int16_t full = row ? row->hp : int16_t{0};
    // Without a row full is 0, so hit points of 0 or more end the repair here, before row is
    // dereferenced below.
    if (getHP() >= full) {
        scheduler()->unschedule(kRepairTimer, _timerTarget);
        setDestroy(false);
        return;
    }
    // Keeps a zero out of the division below. The hit points stay as they are and the timer
    // remains armed.
    if (row->regen_time == 0) {
        return;
    }
    // With hp 1000 and regen_time 30, a frame of 1 s gives 33 points. A frame of 0.016 s gives
    // about 0.5, which is raised to 1 so that short frames still make progress.
    const float perFrame = static_cast<float>(full / row->regen_time) * dt;
    const int regeneration = perFrame > 1.0f ? static_cast<int>(perFrame) : 1;
    const int16_t hp = static_cast<int16_t>(std::min<int>(full, getHP() + regeneration));
    const bool reachedFull = hp >= full;
    if (reachedFull) {
        // Stopped before the posts: an observer may delete this building.
        scheduler()->unschedule(kRepairTimer, _timerTarget);
    }
    // Strictly more than half is needed: of 1000, 500 is not enough and 501 is. The flag is read
    // before it is cleared so that the revival is posted once.
    const bool revived = getDestroy() && 2 * hp > full;
    if (revived) {
        setDestroy(false);
    }
    setHP(hp);
    if (reachedFull) {
        setDestroy(false);
    }
    // Taken into a local because the first post may delete this building, and the second post
    // still needs the id.
    const int32_t bid = getBID();
    if (revived) {
        qvPostBuildingNotification<MSG_onChange_Building>(QvCoreNotifications::kOnChange_Building, bid);
    }
    qvPostBuildingNotification<MSG_onChange_Building_HP>(QvCoreNotifications::kOnChange_Building_HP, bid);
}

void QvBuilding::_postChanged() {
    qvPostBuildingNotification<MSG_onChange_Building>(QvCoreNotifications::kOnChange_Building, getBID());
}

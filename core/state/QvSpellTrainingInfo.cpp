/*
 * Takes over the queue from a training object and turns it into timed completion posts.
 * loadFromJSON replaces the stored values and calls updateTimer, which does one of three things
 * with the front spell: it waits for it, posts its completion at once, or arms a retry for a
 * completion it has already posted. At most one of the two timers is left armed by updateTimer.
 * Nothing here takes a finished spell out of the list; that only happens when a later training
 * object replaces it.
 */
#include "core/state/QvSpellTrainingInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

#include <limits>

namespace {

const char* const kTypeKeys[] = {"ttype1", "ttype2", "ttype3", "ttype4", "ttype5"};
const char* const kCountKeys[] = {"cnt1", "cnt2", "cnt3", "cnt4", "cnt5"};
const size_t kPairs = 5;

eng::Scheduler* scheduler() { return eng::Director::get()->getScheduler(); }

}  // namespace

QvSpellTrainingInfo::~QvSpellTrainingInfo() {
    // Both timers call back into this object, so neither may outlive it.
    scheduler()->unschedule(eng_schedule_selector(QvSpellTrainingInfo::_onTimer), this);
    scheduler()->unschedule(eng_schedule_selector(QvSpellTrainingInfo::_onOverdueRetry), this);
}

void QvSpellTrainingInfo::loadFromJSON(const rapidjson::Value& training) {
    if (!training.IsObject()) {
        return;
    }
    QvJSONReadUtil::readUint(training, "enque_time", _enqueTime);
    int32_t bid = 0;
    if (QvJSONReadUtil::readInt(training, "bid", bid)) {
        _bid = static_cast<int16_t>(bid);
    }
    int32_t types[kPairs];
    int32_t counts[kPairs];
    bool complete = true;
    // The loop stops at the first unreadable key, and the arrays are read only when all ten values
    // arrived. Otherwise the old queue stays, although the start time and bid above have already
    // been processed.
    for (size_t i = 0; i < kPairs && complete; ++i) {
        complete = QvJSONReadUtil::readInt(training, kTypeKeys[i], types[i]) &&
                   QvJSONReadUtil::readInt(training, kCountKeys[i], counts[i]);
    }
    if (complete) {
        _spells.clear();
        for (size_t i = 0; i < kPairs; ++i) {
            // The range test comes before the narrowing casts, since a type of 128 would not fit
            // int8_t. A slot with count 0 is skipped too, and the remaining spells keep their
            // order, so the first valid slot becomes the front.
            if (types[i] < 0 || counts[i] < 1 || types[i] > std::numeric_limits<int8_t>::max() ||
                counts[i] > std::numeric_limits<int16_t>::max()) {
                continue;
            }
            Spell spell;
            spell.type = static_cast<int8_t>(types[i]);
            spell.count = static_cast<int16_t>(counts[i]);
            _spells.push_back(spell);
        }
    }
    // If the front spell is already over its time, this can post the completion before the change
    // notification below goes out.
    updateTimer();
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChangeSpellTrainInfo,
                                                     qvCreateBuildingPayload<MSG_onChangeSpellTrainInfo>(_bid));
}

void QvSpellTrainingInfo::updateTimer() {
    QvSharedInstanceManager* services = QvSharedInstanceManager::sharedInstance();
    const uint32_t now = services->gameData->getCurrentTimeSec();
    // The times are unsigned, so a start ahead of the local estimate must not be subtracted: now
    // 100 and start 103 would wrap to about four billion seconds and look overdue. It counts as 0
    // elapsed instead.
    const int64_t elapsed = now > _enqueTime ? static_cast<int64_t>(now - _enqueTime) : 0;
    scheduler()->unschedule(eng_schedule_selector(QvSpellTrainingInfo::_onTimer), this);
    // Forgetting the mark lets the next overdue spell be posted at once.
    if (_spells.empty()) {
        _overduePosted = false;
    }
    // The row stays null for an empty queue, a missing table or an unknown type and level; each
    // case ends below with both timers stopped.
    const stSpellTable* row = nullptr;
    if (!_spells.empty() && services->table != nullptr) {
        const int8_t type = _spells.front().type;
        row = services->table->getSpellTable(type, services->gameData->getCurArmyLevel(type));
    }
    if (row == nullptr || elapsed < row->train_time_sec_) {
        scheduler()->unschedule(eng_schedule_selector(QvSpellTrainingInfo::_onOverdueRetry), this);
        // With a training time of 300 and 120 seconds elapsed, the timer gets 180. At exactly 300
        // the spell already counts as overdue and does not come here.
        if (row != nullptr) {
            scheduler()->scheduleOnce(eng_schedule_selector(QvSpellTrainingInfo::_onTimer), this,
                                      static_cast<float>(row->train_time_sec_ - elapsed));
        }
        return;
    }
    const int8_t type = _spells.front().type;
    if (_overduePosted && _overdueEnqueTime == _enqueTime && _overdueType == type) {
        // Posted already and still listed: again after a pause, however many
        // answers come in between.
        if (!scheduler()->isScheduled(eng_schedule_selector(QvSpellTrainingInfo::_onOverdueRetry), this)) {
            // A pending retry is left alone; re-arming it on each call would keep pushing it back.
            // It fires once, and only another updateTimer call arms the next one.
            scheduler()->scheduleOnce(eng_schedule_selector(QvSpellTrainingInfo::_onOverdueRetry), this,
                                      kOverdueRetrySec);
        }
        return;
    }
    scheduler()->unschedule(eng_schedule_selector(QvSpellTrainingInfo::_onOverdueRetry), this);
    // The marks are set before the post, so an observer that leads back into updateTimer finds
    // this spell already recorded.
    _overduePosted = true;
    _overdueEnqueTime = _enqueTime;
    _overdueType = type;
    raiseCompleteSpellTraining();
}

void QvSpellTrainingInfo::_onTimer(float) { raiseCompleteSpellTraining(); }

void QvSpellTrainingInfo::_onOverdueRetry(float) { raiseCompleteSpellTraining(); }

void QvSpellTrainingInfo::raiseCompleteSpellTraining() {
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnSpellTrainComplete,
                                                     qvCreateBuildingPayload<MSG_onSpellTrainComplete>(_bid));
}

bool QvSpellTrainingInfo::isTimerScheduled() const {
    return scheduler()->isScheduled(eng_schedule_selector(QvSpellTrainingInfo::_onTimer),
                                    const_cast<QvSpellTrainingInfo*>(this));
}

// Sums over the list, because the same type may fill more than one slot.
int32_t QvSpellTrainingInfo::getCount(int8_t type) const {
    int32_t count = 0;
    for (const Spell& spell : _spells) {
        if (spell.type == type) {
            count += spell.count;
        }
    }
    return count;
}

int32_t QvSpellTrainingInfo::getQueueCount() const {
    int32_t count = 0;
    for (const Spell& spell : _spells) {
        count += spell.count;
    }
    return count;
}

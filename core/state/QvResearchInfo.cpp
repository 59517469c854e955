#include "core/state/QvResearchInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvArmyInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

namespace {

const float kCheckInterval = 2.0f;

eng::Scheduler* scheduler() { return eng::Director::get()->getScheduler(); }

// Seconds since a server time, 0 when it is not in the past.
int64_t elapsedSince(uint32_t start) {
    const uint32_t now = QvSharedInstanceManager::sharedInstance()->gameData->getCurrentTimeSec();
    return now > start ? static_cast<int64_t>(now - start) : 0;
}

}  // namespace

QvResearchInfo::~QvResearchInfo() { _cancelTimers(); }

void QvResearchInfo::_cancelTimers() {
    scheduler()->unschedule(eng_schedule_selector(QvResearchInfo::onResearchTimer), this);
    scheduler()->unschedule(eng_schedule_selector(QvResearchInfo::onCheckFinishTimer), this);
}

bool QvResearchInfo::getResearchTime(int32_t type, int32_t level, int32_t& seconds) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    if (table == nullptr) {
        return false;
    }
    if (QvArmyInfo::isTroopType(type)) {
        const stTroopTable* row = table->getTroop(static_cast<int8_t>(type), static_cast<uint8_t>(level));
        if (row != nullptr) {
            seconds = row->research_time;
            return true;
        }
    } else if (QvArmyInfo::isSpellType(type)) {
        const stSpellTable* row = table->getSpellTable(static_cast<int8_t>(type), static_cast<int8_t>(level));
        if (row != nullptr) {
            seconds = row->research_time;
            return true;
        }
    }
    return false;
}

bool QvResearchInfo::loadFromJSON(const rapidjson::Value& research) {
    if (!research.IsObject()) {
        return false;
    }
    const uint32_t oldStart = _researchStart;
    const uint32_t oldProceed = _proceedTime;
    QvJSONReadUtil::readUint(research, "research_start", _researchStart);
    QvJSONReadUtil::readInt(research, "ttype", _researchType);
    QvJSONReadUtil::readInt(research, "target_tlevel", _targetLevel);
    QvJSONReadUtil::readUint(research, "proceed_time", _proceedTime);
    updateSchedule();
    if (_researchStart != oldStart || _proceedTime != oldProceed) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChangeResearchStartTime);
    }
    return true;
}

int32_t QvResearchInfo::getLeftTime() const {
    int32_t researchTime = 0;
    if (!isResearching() || !getResearchTime(_researchType, _targetLevel, researchTime)) {
        return 0;
    }
    const int64_t done = _proceedTime != 0 ? static_cast<int64_t>(_proceedTime) : elapsedSince(_researchStart);
    const int64_t left = static_cast<int64_t>(researchTime) - done;
    return left < INT32_MIN ? INT32_MIN : static_cast<int32_t>(left);
}

void QvResearchInfo::updateSchedule() {
    // A research that ended or changed must not report the old end time.
    scheduler()->unschedule(eng_schedule_selector(QvResearchInfo::onResearchTimer), this);
    if (_researchStart == 0) {
        scheduler()->unschedule(eng_schedule_selector(QvResearchInfo::onCheckFinishTimer), this);
        return;
    }
    int32_t researchTime = 0;
    if (!getResearchTime(_researchType, _targetLevel, researchTime)) {
        return;
    }
    const int64_t left = static_cast<int64_t>(researchTime) - elapsedSince(_researchStart);
    if (left > 0) {
        scheduler()->unschedule(eng_schedule_selector(QvResearchInfo::onCheckFinishTimer), this);
        scheduler()->scheduleOnce(eng_schedule_selector(QvResearchInfo::onResearchTimer), this,
                                  static_cast<float>(left));
        return;
    }
    // Over: the 2 s checks, once running, keep their pace; otherwise the end
    // is reported on the next frame and they start.
    if (!scheduler()->isScheduled(eng_schedule_selector(QvResearchInfo::onCheckFinishTimer), this)) {
        scheduler()->scheduleOnce(eng_schedule_selector(QvResearchInfo::onResearchTimer), this, 0.0f);
    }
}

void QvResearchInfo::onResearchTimer(float) {
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnResearchTimer);
    scheduler()->schedule(eng_schedule_selector(QvResearchInfo::onCheckFinishTimer), this, kCheckInterval, false);
}

void QvResearchInfo::onCheckFinishTimer(float) {
    if (_researchStart == 0) {
        scheduler()->unschedule(eng_schedule_selector(QvResearchInfo::onCheckFinishTimer), this);
        return;
    }
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnResearchTimer);
}

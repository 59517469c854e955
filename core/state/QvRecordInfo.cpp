#include "core/state/QvRecordInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"

#include <rapidjson/document.h>

bool QvRecordInfo::loadFromJSON(const rapidjson::Value& record) {
    if (!record.IsObject()) {
        return true;
    }
    const struct {
        const char* key;
        int32_t* counter;
    } counters[] = {
        {"remove_obstacles", &_removeObstacle},
        {"steal_gold", &_robGold},
        {"steal_mana", &_robMana},
        {"win_multi", &_attackWin},
        {"win_defend", &_defenseWin},
        {"win_revenge", &_revengeWin},
        {"win_perfect", &_perfectWin},
        {"win_friend", &_friendWin},
        {"donate_friends", &_donateFriend},
        {"destroy_townhall", &_destroyTownHall},
        {"destroy_defense", &_destroyDefense},
        {"destroy_workerhouse", &_destroyWorkerHouse},
        {"max_crown", &_maxCrown},
        {"invite_cnt", &_inviteCount},
        {"get_star_single", &_singlePlayCrown},
        {"donate_clan", &_donateClan},
    };
    bool changed = false;
    for (const auto& counter : counters) {
        int32_t value = 0;
        if (QvJSONReadUtil::readInt(record, counter.key, value) && value != *counter.counter) {
            *counter.counter = value;
            changed = true;
        }
    }
    if (changed) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChange_RecordInfo);
    }
    return true;
}

void QvRecordInfo::clear() {
    _removeObstacle = 0;
    _robGold = 0;
    _robMana = 0;
    _attackWin = 0;
    _defenseWin = 0;
    _revengeWin = 0;
    _perfectWin = 0;
    _friendWin = 0;
    _donateFriend = 0;
    _donateClan = 0;
    _destroyTownHall = 0;
    _destroyDefense = 0;
    _destroyWorkerHouse = 0;
    _maxCrown = 0;
    _inviteCount = 0;
    _singlePlayCrown = 0;
}

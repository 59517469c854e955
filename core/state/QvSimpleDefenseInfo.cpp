#include "core/state/QvSimpleDefenseInfo.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvCombatHistoryInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"

#include <rapidjson/document.h>

using J = QvJSONReadUtil;

void QvSimpleDefenseInfo::loadFromJSON(const rapidjson::Value& defences) {
    _unreadCount = 0;
    if (!defences.IsArray()) {
        return;
    }
    _records.clear();
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    const int32_t last = gameData ? gameData->getCombatHistoryInfo()->getLastCID() : 0;
    for (const rapidjson::Value& element : defences.GetArray()) {
        stSimpleCombatRecord record;
        if (!J::readInt(element, "cid", record.cid) || record.cid <= last) {
            continue;
        }
        J::readInt(element, "attacker_exp", record.attacker_exp);
        J::readString(element, "attacker_nick", record.attacker_nick);
        J::readInt(element, "crown_diff_defender", record.crown_diff_defender);
        J::readUint(element, "start_time", record.start_time);
        if (_records.emplace(record.cid, record).second) {
            ++_unreadCount;
        }
    }
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChangedCombatRecordUnreadCount);
}

void QvSimpleDefenseInfo::clearUnreadRecord() {
    _unreadCount = 0;
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnChangedCombatRecordUnreadCount);
}

#pragma once

// Payloads of the notifications about the buildings of the shown base. Each
// is the class of the notification of the same name, created, autoreleased,
// filled and posted; observers read the fields through get<field>.

#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngObject.h"

#include <cstdint>

// The id of the building a notification is about.
class QvBuildingIDPayload : public eng::Object {
public:
    int32_t getbid() const { return _bid; }
    void setbid(int32_t bid) { _bid = bid; }

private:
    int32_t _bid = -1;
};

// The upgrade or construction time of a building has run out.
class MSG_onEndTimeBuildingUpgrade final : public QvBuildingIDPayload {};
// Something the views show of a building changed.
class MSG_onChange_Building final : public QvBuildingIDPayload {};
class MSG_onChange_Building_HP final : public QvBuildingIDPayload {};
class MSG_onChange_Building_VarTime final : public QvBuildingIDPayload {};
class MSG_onChange_Building_Level final : public QvBuildingIDPayload {};
class MSG_onChange_Building_BoostTime final : public QvBuildingIDPayload {};
class MSG_onRemove_Building final : public QvBuildingIDPayload {};

// An upgrade started, finished or was cancelled.
class MSG_onChange_Building_UpgradeStartTime final : public QvBuildingIDPayload {
public:
    // True when the new level is above the old one: an upgrade finished.
    bool getupgrade() const { return _upgrade; }
    void setupgrade(bool upgrade) { _upgrade = upgrade; }

private:
    bool _upgrade = false;
};

// A new autoreleased payload of class T carrying bid.
template <class T>
T* qvCreateBuildingPayload(int32_t bid) {
    T* payload = new T();
    payload->autorelease();
    payload->setbid(bid);
    return payload;
}

// Posts `name` with a new payload of class T carrying bid.
template <class T>
void qvPostBuildingNotification(const char* name, int32_t bid) {
    eng::NotificationCenter::get()->postNotification(name, qvCreateBuildingPayload<T>(bid));
}

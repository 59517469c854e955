/*
 * Makes the payload objects that go with the building and shop notifications. A payload is
 * autoreleased as it is made, so a receiver that wants to keep it must retain it. Building actions
 * are looked up by notification name, while the two shop payloads have their own create functions.
 */
#include "base/buildings/QvBaseNotifications.h"

#include <functional>
#include <map>

eng::Object* qvCreateBuildingActionPayload(const std::string& name, int32_t bid) {
    // Built once, on the first call, and shared by later ones. A new building action needs an
    // entry here, or its name yields null.
    static const std::map<std::string, std::function<eng::Object*(int32_t)>> makers = {
        {qvbase::kOnClickBuildingUpgrade,
         [](int32_t id) -> eng::Object* {
             auto* message = new MSG_onClickBuildingUpgrade();
             message->autorelease();
             message->setbid(id);
             return message;
         }},
        {qvbase::kOnClickBuildingCancel,
         [](int32_t id) -> eng::Object* {
             auto* message = new MSG_onClickBuildingCancel();
             message->autorelease();
             message->setbid(id);
             return message;
         }},
        {qvbase::kOnClickBuildingQuickFinish, qvCreateBuildingPayload<MSG_onClickBuildingQuickFinish>},
        {qvbase::kOnClickBuildingSell, qvCreateBuildingPayload<MSG_onClickBuildingSell>},
        {qvbase::kOnClickBuildingBoost, qvCreateBuildingPayload<MSG_onClickBuildingBoost>},
        {qvbase::kOnClickBuildingRemove, qvCreateBuildingPayload<MSG_onClickBuildingRemove>},
        {qvbase::kOnClickBuildingCollect, qvCreateBuildingPayload<MSG_onClickBuildingCollect>},
        {qvbase::kOnSelectBuilding, qvCreateBuildingPayload<MSG_onSelectBuilding>},
    };
    const auto maker = makers.find(name);
    return maker != makers.end() ? maker->second(bid) : nullptr;
}

MSG_onStartBuyBuilding* MSG_onStartBuyBuilding::create(int32_t btype) {
    auto* message = new MSG_onStartBuyBuilding();
    message->autorelease();
    // The class has no setter, so the type is fixed from here on.
    message->_btype = btype;
    return message;
}

MSG_onRequestBuyItem* MSG_onRequestBuyItem::create(int32_t gid) {
    auto* message = new MSG_onRequestBuyItem();
    message->autorelease();
    message->_gid = gid;
    return message;
}

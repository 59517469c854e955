/*
 * Merges stage results from JSON into a map keyed by stage id, and answers lookups and the clear
 * count from that map. A stage met for the first time starts from the gold and mana of its table
 * row, and the JSON is then laid over those values. A stage already held takes the JSON alone, so
 * repeated loads update results in place.
 */
#include "core/state/QvSinglePlayInfo.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvJSONReadUtil.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

void QvSinglePlayInfo::stSinglePlayInfo::loadFromJSON(const rapidjson::Value& element) {
    QvJSONReadUtil::readInt(element, "singleplay_id", singleplay_id);
    QvJSONReadUtil::readInt(element, "gold", gold);
    QvJSONReadUtil::readInt(element, "mana", mana);
    QvJSONReadUtil::readInt(element, "star", star);
    QvJSONReadUtil::readNumber(element, "last_try", last_try);
}

void QvSinglePlayInfo::stSinglePlayInfo::initResource() {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    // Stage rows are keyed by 8-bit ids; a larger id has no row.
    if (table == nullptr || singleplay_id < INT8_MIN || singleplay_id > INT8_MAX) {
        return;
    }
    if (const stSinglePlayTable* row = table->getSinglePlay(singleplay_id)) {
        gold = row->gold;
        mana = row->mana;
    }
}

QvSinglePlayInfo::QvSinglePlayInfo(const QvSinglePlayInfo& other) : eng::Object(), _stages(other._stages) {}

QvSinglePlayInfo& QvSinglePlayInfo::operator=(const QvSinglePlayInfo& other) {
    _stages = other._stages;
    return *this;
}

bool QvSinglePlayInfo::loadFromJSON(const rapidjson::Value& stages) {
    if (!stages.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& element : stages.GetArray()) {
        int32_t stageID = 0;
        if (!QvJSONReadUtil::readInt(element, "singleplay_id", stageID)) {
            continue;
        }
        auto it = _stages.find(stageID);
        if (it != _stages.end()) {
            it->second.loadFromJSON(element);
            continue;
        }
        stSinglePlayInfo info;
        // The id has to be set before initResource, which finds the table row by it, and the JSON
        // has to come last so that its values win. With a row of 500 gold, an element holding just
        // star 2 is stored with gold 500 and star 2.
        info.singleplay_id = stageID;
        info.initResource();
        info.loadFromJSON(element);
        _stages.emplace(stageID, info);
    }
    return true;
}

// The pointer refers to the map's own entry. Later loads keep it valid, because std::map does not
// move its nodes; clear() and assignment do not.
const QvSinglePlayInfo::stSinglePlayInfo* QvSinglePlayInfo::getSinglePlayInfo(int32_t stageID) const {
    auto it = _stages.find(stageID);
    return it == _stages.end() ? nullptr : &it->second;
}

int QvSinglePlayInfo::getClearNum() const {
    int count = 0;
    for (const auto& entry : _stages) {
        if (entry.second.star >= 1) {
            ++count;
        }
    }
    return count;
}

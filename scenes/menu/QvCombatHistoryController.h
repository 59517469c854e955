#pragma once

// The battle log's keeper: the local copy "CombatHistory.json" (the newest 51
// records, scrambled), its refresh from "show_combat_history.php" merged by
// combat id, and the player state's history record filled from the copy.
// Created and initialised once by the registry. Main thread only.

#include <cstdint>

#include <rapidjson/document.h>

#include "engine/base/EngObject.h"

class QvCombatHistoryController : public eng::Object {
public:
    static constexpr const char* kFileName = "CombatHistory.json";
    static constexpr const char* kEndpoint = "show_combat_history.php";
    // The file keeps the newest record and this many before it.
    static constexpr int kKeptBeforeNewest = 50;

    QvCombatHistoryController() = default;
    ~QvCombatHistoryController() override;

    // Loads the file and observes "onRequestUpdateCombatHistory" and
    // "onRequestLoadCombatHistoryCache".
    bool init();
    void uninit();

    // The server has accepted a revenge on `cid`: its record in the file gets
    // "revenge" 1. The file is written only when a record changed; the cache
    // and the player state keep their value until the next load.
    void setRevengedOnDiskCache(int32_t cid);

    // The local copy: null before the first file read or merge, then an array.
    const rapidjson::Document& getCacheDocument() const { return _cache; }
    bool isFirstRequest() const { return _firstRequest; }

    // Reads the file into the cache and hands it to the player state; a
    // missing, unreadable or non-array file changes nothing.
    void _loadFromDiskCache(eng::Object* payload = nullptr);
    // Sends "show_combat_history.php" for what is newer and older than the
    // player state's records.
    void _requestCombatHistoryData(eng::Object* payload = nullptr);
    void _onCombatHistoryReceived(int status, rapidjson::Document& answer);
    // Appends the records of `records` with an unknown integer "cid" to the
    // cache (a null cache becomes an empty array); for a known one only
    // "revenge" and "replay" are taken. Elements that are not objects with an
    // integer "cid" are skipped.
    static void _mergeCombatHistoryData(rapidjson::Document& cache, rapidjson::Value& records);

private:
    rapidjson::Document _cache;
    bool _firstRequest = true;
    bool _observing = false;
};

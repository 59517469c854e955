#pragma once

// The game tables: one table per table name, all filled from one table
// document (a JSON array of {"name", "version", "data"} elements), each holding
// read-only rows by key.
//
// Pointer lifetime: every row pointer and row map handed out stays valid only
// until the next loadFromJSON/loadFromJSONText that gets past its checks, or
// the next clear(). A load replaces every row, so a caller never keeps a
// row pointer across a reload; it looks the row up again. getLoadCount()
// changes with every such replacement, to a count no table of the process
// has had before, for holders that want to check.
//
// Main thread only; no lookup may run during a load.

#include "logic/tables/QvTableRows.h"

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// One table of the registry.
class QvITableData {
public:
    virtual ~QvITableData() = default;

    // Removes every row; the version becomes -1.
    virtual void clear() = 0;
    // Loads one document element. False, with nothing changed, unless it is
    // an object with an integer "version" and, when present, an array "data";
    // false too at the first row that is not an object (the rows before it
    // and the version stay).
    virtual bool loadFromJSON(const rapidjson::Value& element) = 0;

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int32_t getVersion() const { return _version; }
    void setVersion(int32_t version) { _version = version; }

protected:
    std::string _name;
    int32_t _version = -1;
};

// One table of a given row type: rows ascending by key.
template <class Row>
class QvTableData final : public QvITableData {
public:
    using Key = typename Row::Key;
    using RowMap = std::map<Key, Row, std::less<>>;

    void clear() override;
    bool loadFromJSON(const rapidjson::Value& element) override;

    // Parses one row object and enters it under its key; a key already present
    // keeps its first row. False only when the row is not a JSON object.
    bool addData(const rapidjson::Value& row);

    template <class K>
    const Row* find(const K& key) const {
        auto it = _rows.find(key);
        return it == _rows.end() ? nullptr : &it->second;
    }
    const RowMap& getRows() const { return _rows; }
    // Puts a row in under its own key, replacing any row there.
    void setRow(const Row& row) { _rows.insert_or_assign(row.getKey(), row); }

private:
    RowMap _rows;
};

using QvAchievementTableData = QvTableData<stAchievementTable>;
using QvBuildingTableData = QvTableData<stBuildingTable>;
using QvBuildingResTableData = QvTableData<stBuilding_ResTable>;
using QvExpTableData = QvTableData<stExpTable>;
using QvGlobalTableData = QvTableData<stGlobalTable>;
using QvShopTableData = QvTableData<stShopTable>;
using QvSpellResTableData = QvTableData<stSpell_ResTable>;
using QvSpellTableData = QvTableData<stSpellTable>;
using QvStringTableData = QvTableData<stStringTable>;
using QvTownHouseTableData = QvTableData<stTownHouseTable>;
using QvTroopResTableData = QvTableData<stTroop_ResTable>;
using QvTroopTableData = QvTableData<stTroopTable>;
using QvGuildSymbolTableData = QvTableData<stGuildSymbolTable>;
using QvProjResTableData = QvTableData<stProj_ResTable>;
using QvSinglePlayTableData = QvTableData<stSinglePlayTable>;
using QvEventTableData = QvTableData<stEventTable>;

// The registry of the game tables. Owns its tables; lookups return a pointer
// to a read-only row, or null when the table or the row is missing.
class QvTable {
public:
    QvTable();
    virtual ~QvTable();

    QvTable(const QvTable&) = delete;
    QvTable& operator=(const QvTable&) = delete;

    // Enters a table under a name; a null table or a name already registered
    // is ignored (the table given is then destroyed).
    void registerTableData(const std::string& name, std::unique_ptr<QvITableData> table);

    // Replaces every table from a parsed document. False, with every table left
    // as it was, when the top level is not an array. Elements without a string
    // "name" or with an unknown name are skipped; a broken element leaves its
    // table empty and the rest still loads.
    bool loadFromJSON(const rapidjson::Value& document);
    // Parses the document text first; text that does not parse is refused the
    // same way, with every table left as it was.
    bool loadFromJSONText(const char* text, size_t length);
    bool loadFromJSONText(const std::string& text) { return loadFromJSONText(text.data(), text.size()); }

    void clear();
    bool isLoaded() const { return _loaded; }
    // Changes at every load that replaces the rows and at every clear().
    uint32_t getLoadCount() const { return _loadCount; }

    // Row lookups
    const stBuildingTable* getBuilding(int16_t btype, uint8_t blevel) const;
    const stBuilding_ResTable* getBuildingRes(int16_t btype, uint8_t blevel) const;
    const stTroopTable* getTroop(int8_t ttype, uint8_t tlevel) const;
    const stTroop_ResTable* getTroopRes(int8_t ttype, uint8_t tlevel) const;
    const stSpellTable* getSpellTable(int8_t ttype, int8_t tlevel) const;
    const stSpell_ResTable* getSpellResTable(int8_t ttype, int8_t tlevel) const;
    const stAchievementTable* getAchievement(int aid, int alevel) const;
    const stExpTable* getExp(int16_t level) const;
    const stGlobalTable* getGlobal(int type) const;
    // Puts a global row in by hand (tools and tests), replacing the row of its type.
    void addGlobal(const stGlobalTable& row);
    const stShopTable* getShopItem(int16_t gid) const;
    const stEventTable* getEvent(int16_t event_id) const;
    const stSinglePlayTable* getSinglePlay(int id) const;
    const stGuildSymbolTable* getGuildSymbol(int8_t id) const;
    const stProj_ResTable* getProjectileRes(int16_t pid) const;

    // Derived lookups
    // The row at the highest level of a type, named by "tlevel_max" of its
    // level-1 row; null without either row.
    const stTroopTable* getMaxLevelTroop(int8_t ttype) const;
    const stSpellTable* getMaxLevelSpell(int8_t ttype) const;
    // How many buildings of a type the town hall at this level allows; the
    // types 18111..18149 share the limit of 18111. 0 without a row.
    int getMaxBuildingNum(int8_t townHallLevel, int16_t btype) const;
    // The player level of an experience total: the level whose "exp" is the
    // greatest not above it; 0 below the first level or without levels.
    int16_t getLevelFromExp(int exp) const;

    // Whole tables in key order; null when missing or of another row type.
    const QvShopTableData::RowMap* getShopTable() const;
    const QvEventTableData::RowMap* getEventTable() const;
    const QvSinglePlayTableData::RowMap* getSinglePlayTable() const;
    const QvGuildSymbolTableData::RowMap* getGuildSymbolTable() const;
    int getTotalSinglePlayNum() const;
    // The version of the "event" table; -1 when it is missing or not loaded.
    int32_t getEventVersion() const;

    // Texts. The language code is one of "KO", "EN", "TC", "SC", "JA", exactly;
    // a missing table, sid or unknown code gives the sid followed by "__".
    std::string getString(const std::string& sid, const std::string& language) const;
    // The text itself, without a copy; null where getString gives the sid
    // followed by "__".
    const std::string* findString(const std::string& sid, const std::string& language) const;
    bool isExistString(const std::string& sid) const;

    // The table registered under a name, or null.
    const QvITableData* getTableData(const std::string& name) const;

private:
    template <class Row>
    const QvTableData<Row>* _table(const char* name) const;

    bool _loaded = false;
    uint32_t _loadCount = 0;
    std::map<std::string, std::unique_ptr<QvITableData>, std::less<>> _tables;
    // The tables read on every tick, found once when they are registered.
    const QvTableData<stBuildingTable>* _buildingRows = nullptr;
    const QvTableData<stTroopTable>* _troopRows = nullptr;
    const QvTableData<stGlobalTable>* _globalRows = nullptr;
    // Experience total -> level, built from the "exp" table on first use and
    // dropped at every load and clear.
    mutable std::map<int32_t, int16_t> _levelMap;
};

// A row looked up once and kept while the table, its load and the key stay
// the same (every load draws a count no table has had before, so a table
// made where another stood cannot pass for it).
template <class Row>
class QvRowMemo {
public:
    template <class Lookup>
    const Row* get(const QvTable* table, int32_t key, Lookup lookup) {
        if (table != _table || key != _key || (table != nullptr && table->getLoadCount() != _loads)) {
            _table = table;
            _key = key;
            _loads = table != nullptr ? table->getLoadCount() : 0;
            _row = table != nullptr ? lookup(*table) : nullptr;
        }
        return _row;
    }

private:
    const QvTable* _table = nullptr;
    uint32_t _loads = 0;
    int32_t _key = 0;
    const Row* _row = nullptr;
};

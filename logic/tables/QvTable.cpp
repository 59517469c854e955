/*
 * Fills typed tables from one JSON document and answers lookups of rows by key. The constructor
 * registers an empty table per name; a load clears them all, then hands each named element to its
 * table, which parses the rows into a map ordered by key. Lookups find the table, by name or
 * through one of three pointers kept since construction, and give null when table or row is
 * missing. Rows are dropped only through clear(), which also draws the new load count and discards
 * the experience map built on demand from the "exp" rows.
 */
#include "logic/tables/QvTable.h"

#include <rapidjson/document.h>

#include <atomic>
#include <iterator>
#include <vector>

// ---- one table ------------------------------------------------------------

template <class Row>
void QvTableData<Row>::clear() {
    _rows.clear();
    _version = -1;
}

template <class Row>
bool QvTableData<Row>::addData(const rapidjson::Value& row) {
    if (!row.IsObject()) {
        return false;
    }
    Row parsed;
    // Value-initialised, so a numeric key that the row's parser leaves unset is 0 and not
    // indeterminate.
    Key key{};
    parsed.loadFromJSON(row, key);
    // Rows mostly come in key order, so the end is the usual place; a key
    // already present keeps its row either way.
    _rows.emplace_hint(_rows.end(), std::move(key), std::move(parsed));
    // Also true when the key was already there and the new row was dropped: a duplicate does not
    // end the load of the table.
    return true;
}

// All checks on the element come before the first write, which is why a refused element changes
// nothing. Rows are added to those already present; emptying the table first is the registry's
// part. Two elements with the same name in one document therefore merge: the first row of each key
// stays, while the version is that of the later element.
template <class Row>
bool QvTableData<Row>::loadFromJSON(const rapidjson::Value& element) {
    if (!element.IsObject()) {
        return false;
    }
    auto version = element.FindMember("version");
    // IsInt accepts only whole numbers that fit 32 bits: 7 passes, while 7.0, "7" and 3000000000
    // are refused.
    if (version == element.MemberEnd() || !version->value.IsInt()) {
        return false;
    }
    auto data = element.FindMember("data");
    if (data != element.MemberEnd() && !data->value.IsArray()) {
        return false;
    }
    _version = version->value.GetInt();
    // An element with only a version is valid and adds no rows. The return has to come before the
    // loop, since the end iterator must not be dereferenced.
    if (data == element.MemberEnd()) {
        return true;
    }
    for (const rapidjson::Value& row : data->value.GetArray()) {
        if (!addData(row)) {
            return false;
        }
    }
    return true;
}

// The member bodies above are visible only in this source file, so these instantiations are what
// other files link against. A new row type needs its own line here.
template class QvTableData<stAchievementTable>;
template class QvTableData<stBuildingTable>;
template class QvTableData<stBuilding_ResTable>;
template class QvTableData<stExpTable>;
template class QvTableData<stGlobalTable>;
template class QvTableData<stShopTable>;
template class QvTableData<stSpell_ResTable>;
template class QvTableData<stSpellTable>;
template class QvTableData<stStringTable>;
template class QvTableData<stTownHouseTable>;
template class QvTableData<stTroop_ResTable>;
template class QvTableData<stTroopTable>;
template class QvTableData<stGuildSymbolTable>;
template class QvTableData<stProj_ResTable>;
template class QvTableData<stSinglePlayTable>;
template class QvTableData<stEventTable>;

// ---- the registry ---------------------------------------------------------

namespace {

// Both ends belong to the range that getMaxBuildingNum maps onto the first type.
constexpr int16_t kSharedLimitFirst = 18111;
constexpr int16_t kSharedLimitLast = 18149;

}  // namespace

// These names are matched exactly against the "name" of the document's elements. Each name and row
// type must also agree with the _table calls below: a different spelling or row type makes those
// lookups return null.
QvTable::QvTable() {
    registerTableData("achievement", std::make_unique<QvAchievementTableData>());
    registerTableData("building", std::make_unique<QvBuildingTableData>());
    registerTableData("building_res", std::make_unique<QvBuildingResTableData>());
    registerTableData("exp", std::make_unique<QvExpTableData>());
    registerTableData("global", std::make_unique<QvGlobalTableData>());
    registerTableData("shop", std::make_unique<QvShopTableData>());
    registerTableData("spell_res", std::make_unique<QvSpellResTableData>());
    registerTableData("spell", std::make_unique<QvSpellTableData>());
    registerTableData("string", std::make_unique<QvStringTableData>());
    registerTableData("townhouse", std::make_unique<QvTownHouseTableData>());
    registerTableData("troop_res", std::make_unique<QvTroopResTableData>());
    registerTableData("troop", std::make_unique<QvTroopTableData>());
    registerTableData("guildsymbol", std::make_unique<QvGuildSymbolTableData>());
    registerTableData("proj_res", std::make_unique<QvProjResTableData>());
    registerTableData("singleplay", std::make_unique<QvSinglePlayTableData>());
    registerTableData("event", std::make_unique<QvEventTableData>());
    // Taken after the registration above, or they would be null. They stay valid for the
    // registry's lifetime, because a registered table is never replaced or removed and clear()
    // only empties it.
    _buildingRows = _table<stBuildingTable>("building");
    _troopRows = _table<stTroopTable>("troop");
    _globalRows = _table<stGlobalTable>("global");
}

QvTable::~QvTable() = default;

void QvTable::registerTableData(const std::string& name, std::unique_ptr<QvITableData> table) {
    if (!table || _tables.count(name) != 0) {
        return;
    }
    table->setName(name);
    table->setVersion(-1);
    _tables.emplace(name, std::move(table));
}

// True means that the document was an array, not that every table was filled: the result of each
// table's own load is ignored so that one refused element does not stop the others. An empty array
// thus empties every table and still counts as loaded.
bool QvTable::loadFromJSON(const rapidjson::Value& document) {
    if (!document.IsArray()) {
        return false;
    }
    // Comes after the array check, so a refused document keeps the old rows. From here on, row
    // pointers handed out earlier are invalid.
    clear();
    for (const rapidjson::Value& element : document.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        auto name = element.FindMember("name");
        if (name == element.MemberEnd() || !name->value.IsString()) {
            continue;
        }
        // The explicit length keeps a name with an embedded null character from being cut short
        // and matching a shorter one. The map's transparent comparison takes the view without
        // building a string.
        auto table = _tables.find(std::string_view(name->value.GetString(), name->value.GetStringLength()));
        if (table != _tables.end()) {
            table->second->loadFromJSON(element);
        }
    }
    _loaded = true;
    return true;
}

bool QvTable::loadFromJSONText(const char* text, size_t length) {
    if (!text) {
        return false;
    }
    // Parsed in place in a copy (strings are not copied twice), and
    // iteratively, so that a deeply nested document cannot exhaust the stack.
    std::vector<char> buffer(text, text + length);
    // In-place parsing reads up to a terminator, which the caller's text need not have. The
    // document's strings point into this buffer, so it is declared first and outlives the
    // document.
    buffer.push_back('\0');
    rapidjson::Document document;
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(buffer.data());
    if (document.HasParseError()) {
        return false;
    }
    return loadFromJSON(document);
}

void QvTable::clear() {
    // One counter for all registries of the process, starting at 1, while a registry never cleared
    // reports 0. Two registries cleared in turn get 1 and 2, so a holder can tell them apart even
    // if one is created at the other's old address.
    static std::atomic<uint32_t> loads{0};
    _loaded = false;
    _loadCount = ++loads;
    _levelMap.clear();
    for (auto& entry : _tables) {
        entry.second->clear();
    }
}

const QvITableData* QvTable::getTableData(const std::string& name) const {
    auto it = _tables.find(name);
    return it == _tables.end() ? nullptr : it->second.get();
}

// Gives null both for an unknown name and for a table of another row type. Each call costs a map
// search and a dynamic cast, which the three stored pointers avoid.
template <class Row>
const QvTableData<Row>* QvTable::_table(const char* name) const {
    auto it = _tables.find(std::string_view(name));
    if (it == _tables.end()) {
        return nullptr;
    }
    return dynamic_cast<const QvTableData<Row>*>(it->second.get());
}

// ---- row lookups ----------------------------------------------------------

namespace {

template <class Row, class Key>
const Row* findRow(const QvTableData<Row>* table, const Key& key) {
    return table ? table->find(key) : nullptr;
}

}  // namespace

// The key holds the level as int8_t, so 0 to 127 pass unchanged and 200 is looked up as -56. The
// other lookups with a uint8_t level do the same.
const stBuildingTable* QvTable::getBuilding(int16_t btype, uint8_t blevel) const {
    return findRow(_buildingRows, stBuildingTable::Key(btype, static_cast<int8_t>(blevel)));
}

const stBuilding_ResTable* QvTable::getBuildingRes(int16_t btype, uint8_t blevel) const {
    return findRow(_table<stBuilding_ResTable>("building_res"),
                   stBuilding_ResTable::Key(btype, static_cast<int8_t>(blevel)));
}

const stTroopTable* QvTable::getTroop(int8_t ttype, uint8_t tlevel) const {
    return findRow(_troopRows, stTroopTable::Key(ttype, static_cast<int8_t>(tlevel)));
}

const stTroop_ResTable* QvTable::getTroopRes(int8_t ttype, uint8_t tlevel) const {
    return findRow(_table<stTroop_ResTable>("troop_res"), stTroop_ResTable::Key(ttype, static_cast<int8_t>(tlevel)));
}

const stSpellTable* QvTable::getSpellTable(int8_t ttype, int8_t tlevel) const {
    return findRow(_table<stSpellTable>("spell"), stSpellTable::Key(ttype, tlevel));
}

const stSpell_ResTable* QvTable::getSpellResTable(int8_t ttype, int8_t tlevel) const {
    return findRow(_table<stSpell_ResTable>("spell_res"), stSpell_ResTable::Key(ttype, tlevel));
}

// Both numbers are narrowed to int8_t for the key; only -128 to 127 arrive unchanged, and 300
// would look up 44.
const stAchievementTable* QvTable::getAchievement(int aid, int alevel) const {
    return findRow(_table<stAchievementTable>("achievement"),
                   stAchievementTable::Key(static_cast<int8_t>(aid), static_cast<int8_t>(alevel)));
}

const stExpTable* QvTable::getExp(int16_t level) const { return findRow(_table<stExpTable>("exp"), level); }

const stGlobalTable* QvTable::getGlobal(int type) const { return findRow(_globalRows, static_cast<int8_t>(type)); }

// Writes into the registered table, so getGlobal sees the row at once. The load count stays the
// same: pointers to a replaced row remain valid and show the new values, but a QvRowMemo that
// already holds null for this type keeps it until its table, key or load count changes. The next
// load or clear() drops the row.
void QvTable::addGlobal(const stGlobalTable& row) {
    auto it = _tables.find(std::string_view("global"));
    if (it == _tables.end()) {
        return;
    }
    if (auto* global = dynamic_cast<QvGlobalTableData*>(it->second.get())) {
        global->setRow(row);
    }
}

const stShopTable* QvTable::getShopItem(int16_t gid) const { return findRow(_table<stShopTable>("shop"), gid); }

const stEventTable* QvTable::getEvent(int16_t event_id) const {
    return findRow(_table<stEventTable>("event"), event_id);
}

const stSinglePlayTable* QvTable::getSinglePlay(int id) const {
    return findRow(_table<stSinglePlayTable>("singleplay"), static_cast<int8_t>(id));
}

const stGuildSymbolTable* QvTable::getGuildSymbol(int8_t id) const {
    return findRow(_table<stGuildSymbolTable>("guildsymbol"), id);
}

const stProj_ResTable* QvTable::getProjectileRes(int16_t pid) const {
    return findRow(_table<stProj_ResTable>("proj_res"), pid);
}

// ---- derived lookups ------------------------------------------------------

const stTroopTable* QvTable::getMaxLevelTroop(int8_t ttype) const {
    const stTroopTable* first = getTroop(ttype, 1);
    // The cast only fits getTroop's parameter, which is turned back into int8_t for the key.
    return first ? getTroop(ttype, static_cast<uint8_t>(first->tlevel_max)) : nullptr;
}

const stSpellTable* QvTable::getMaxLevelSpell(int8_t ttype) const {
    const stSpellTable* first = getSpellTable(ttype, 1);
    return first ? getSpellTable(ttype, first->tlevel_max) : nullptr;
}

int QvTable::getMaxBuildingNum(int8_t townHallLevel, int16_t btype) const {
    // Type 18125 reads the row of 18111, while 18150 reads its own. Rows for 18112 to 18149 are
    // never consulted here.
    if (btype >= kSharedLimitFirst && btype <= kSharedLimitLast) {
        btype = kSharedLimitFirst;
    }
    const stTownHouseTable* row =
        findRow(_table<stTownHouseTable>("townhouse"), stTownHouseTable::Key(townHallLevel, btype));
    return row ? row->count : 0;
}

// Works on a map from experience to level, filled on the first call. With levels 1, 2 and 3 at 0,
// 100 and 250, a total of 180 finds 250 as the first greater entry and steps back to 100, level 2;
// exactly 100 gives level 2 as well, and -1 gives 0.
int16_t QvTable::getLevelFromExp(int exp) const {
    if (_levelMap.empty()) {
        if (const QvExpTableData* table = _table<stExpTable>("exp")) {
            for (const auto& entry : table->getRows()) {
                _levelMap.emplace(entry.second.exp, entry.second.level);  // ascending level: lower stays
            }
        }
    }
    auto it = _levelMap.upper_bound(exp);
    // Also holds for an empty map, where begin and end are equal, so the step back below always
    // has an entry to land on.
    if (it == _levelMap.begin()) {
        return 0;
    }
    return std::prev(it)->second;
}

// ---- whole tables ---------------------------------------------------------

const QvShopTableData::RowMap* QvTable::getShopTable() const {
    // Before any load this leads to an empty map, not null, because the tables exist from
    // construction on.
    const QvShopTableData* table = _table<stShopTable>("shop");
    return table ? &table->getRows() : nullptr;
}

const QvEventTableData::RowMap* QvTable::getEventTable() const {
    const QvEventTableData* table = _table<stEventTable>("event");
    return table ? &table->getRows() : nullptr;
}

const QvSinglePlayTableData::RowMap* QvTable::getSinglePlayTable() const {
    const QvSinglePlayTableData* table = _table<stSinglePlayTable>("singleplay");
    return table ? &table->getRows() : nullptr;
}

const QvGuildSymbolTableData::RowMap* QvTable::getGuildSymbolTable() const {
    const QvGuildSymbolTableData* table = _table<stGuildSymbolTable>("guildsymbol");
    return table ? &table->getRows() : nullptr;
}

int QvTable::getTotalSinglePlayNum() const {
    const QvSinglePlayTableData::RowMap* rows = getSinglePlayTable();
    return rows ? static_cast<int>(rows->size()) : 0;
}

// Needs only the base class, so the row type is not checked. A registered table reports -1 itself
// until an element with a valid version is loaded.
int32_t QvTable::getEventVersion() const {
    auto it = _tables.find(std::string_view("event"));
    return it == _tables.end() ? -1 : it->second->getVersion();
}

// ---- texts ----------------------------------------------------------------

const std::string* QvTable::findString(const std::string& sid, const std::string& language) const {
    // The result points into the row, so it lives only as long as the row does. An unknown
    // language code falls through to the same null as a missing row.
    const stStringTable* row = findRow(_table<stStringTable>("string"), sid);
    if (row) {
        if (language == "KO") {
            return &row->ko;
        }
        if (language == "EN") {
            return &row->en;
        }
        if (language == "TC") {
            return &row->tc;
        }
        if (language == "SC") {
            return &row->sc;
        }
        if (language == "JA") {
            return &row->ja;
        }
    }
    return nullptr;
}

std::string QvTable::getString(const std::string& sid, const std::string& language) const {
    const std::string* text = findString(sid, language);
    // A missing "TITLE" shows up as "TITLE__". A row whose text is empty counts as found and gives
    // the empty text.
    return text ? *text : sid + "__";
}

// Checks the row alone; findString can still return null for this sid when the language code is
// unknown.
bool QvTable::isExistString(const std::string& sid) const {
    return findRow(_table<stStringTable>("string"), sid) != nullptr;
}

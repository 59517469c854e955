/*
 * Checks QvTable by loading small JSON documents written in each test and looking rows up
 * afterwards. A document is an array of elements with a name, a version and data rows, and the
 * checks cover what is accepted, what is skipped and what is refused as a whole. Each test builds
 * its own QvTable, so no state passes between tests and they can run in any order. The main rule
 * pinned here is that an accepted document replaces every table, while a refused one changes
 * nothing. Most lookups return a pointer that is null when the key is absent, so tests assert it
 * before reading through it where a miss is likely.
 */
#include "logic/tables/QvTable.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

// Passes on the loader's result, so a test can tell a refused document (false) from an accepted
// one that merely had broken elements (true).
bool load(QvTable& table, const std::string& text) { return table.loadFromJSONText(text); }

// Several tests share this document and depend on its irregular rows: building 10 level 1 appears
// twice, troop 2 names a top level it has no row for, troop 3 has no level 1 row, and "unknown"
// matches no table. Changing a row means checking every test that loads it.
const char* const kSmallDocument = R"([
  {"name": "global", "version": 3, "data": [{"type": 0, "path_rad_search": 8, "time_battle": 180}]},
  {"name": "building", "version": 7, "data": [
    {"btype": 10, "blevel": 1, "hp": 1500},
    {"btype": 10, "blevel": 2, "hp": 1600},
    {"btype": 10, "blevel": 1, "hp": 9999}]},
  {"name": "troop", "version": 2, "data": [
    {"ttype": 1, "tlevel": 1, "tlevel_max": 3, "hp": 45},
    {"ttype": 1, "tlevel": 3, "hp": 60},
    {"ttype": 2, "tlevel": 1, "tlevel_max": 5, "hp": 20},
    {"ttype": 3, "tlevel": 2, "tlevel_max": 2, "hp": 20}]},
  {"name": "spell", "version": 2, "data": [
    {"ttype": 51, "tlevel": 1, "tlevel_max": 2}, {"ttype": 51, "tlevel": 2, "dmg_grd": 300}]},
  {"name": "unknown", "version": 1, "data": [{"btype": 1}]},
  {"name": "event", "version": 12, "data": [{"event_id": 4, "event_type": 1}, {"event_id": 2}]},
  {"name": "string", "version": 5, "data": [
    {"sid": "Battle_Damage", "ko": "파괴율", "en": "Damage", "tc": "", "ja": "破壊率"}]}
])";

// A table that has never loaded still answers every query: version -1, null rows, a count of 0 and
// level 0. Callers therefore need no separate check before their first lookup.
TEST(QvTableTest, FreshTablesAreEmptyWithVersionMinusOne) {
    QvTable table;
    EXPECT_FALSE(table.isLoaded());
    EXPECT_EQ(table.getEventVersion(), -1);
    EXPECT_EQ(table.getGlobal(0), nullptr);
    EXPECT_EQ(table.getTotalSinglePlayNum(), 0);
    EXPECT_EQ(table.getLevelFromExp(100), 0);
    // The built-in names that must exist before any load. A document element is matched by this
    // name, so a renamed table would silently stop receiving its rows.
    const char* names[] = {"achievement", "building", "building_res", "exp",       "global",    "shop",
                           "spell_res",   "spell",    "string",       "townhouse", "troop_res", "troop",
                           "guildsymbol", "proj_res", "singleplay",   "event"};
    for (const char* name : names) {
        const QvITableData* data = table.getTableData(name);
        // Stops the test here, since the next two checks read through the pointer.
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(data->getName(), name);
        EXPECT_EQ(data->getVersion(), -1);
    }
    EXPECT_EQ(table.getTableData("exbuilding"), nullptr);
}

TEST(QvTableTest, LoadsNamedTablesAndSkipsUnknownOnes) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    EXPECT_TRUE(table.isLoaded());
    ASSERT_NE(table.getGlobal(0), nullptr);
    EXPECT_EQ(table.getGlobal(0)->path_rad_search, 8);
    EXPECT_EQ(table.getGlobal(0)->time_battle, 180);
    EXPECT_EQ(table.getGlobal(256), table.getGlobal(0));  // narrowed to 8 bits
    EXPECT_EQ(table.getGlobal(1), nullptr);
    EXPECT_EQ(table.getTableData("building")->getVersion(), 7);
    // A table the document does not mention keeps -1, which tells it apart from one that was
    // loaded with no rows.
    EXPECT_EQ(table.getTableData("shop")->getVersion(), -1);
    EXPECT_EQ(table.getEventVersion(), 12);
    EXPECT_EQ(table.getBuilding(10, 3), nullptr);
    // Building 10 level 1 exists in "building" but not in "building_res": the two tables are
    // looked up separately, and neither stands in for the other.
    EXPECT_EQ(table.getBuildingRes(10, 1), nullptr);
}

// The key is the pair of type and level. The document gives 10/1 first with hp 1500 and later with
// 9999; the later row is dropped, not written over the first.
TEST(QvTableTest, TheFirstRowOfAKeyStays) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    ASSERT_NE(table.getBuilding(10, 1), nullptr);
    EXPECT_EQ(table.getBuilding(10, 1)->hp, 1500);
    EXPECT_EQ(table.getBuilding(10, 2)->hp, 1600);
}

// Within one document a repeated name adds to the same table. The version comes from the last
// element (4), but the rows follow the first-row rule: level 2 keeps 30 rather than 99, and level
// 3 is added.
TEST(QvTableTest, ATableNamedTwiceMergesWithEarlierRowsWinning) {
    QvTable table;
    ASSERT_TRUE(load(table, R"([
      {"name": "exp", "version": 1, "data": [{"level": 1, "exp": 0}, {"level": 2, "exp": 30}]},
      {"name": "exp", "version": 4, "data": [{"level": 2, "exp": 99}, {"level": 3, "exp": 100}]}
    ])"));
    EXPECT_EQ(table.getTableData("exp")->getVersion(), 4);
    EXPECT_EQ(table.getExp(2)->exp, 30);
    EXPECT_EQ(table.getExp(3)->exp, 100);
}

// Keys are narrower than the lookup arguments, so arguments wrap modulo 256: achievement 300/257
// finds 44/1, and single play 258 finds 2. Row and argument must be narrowed the same way, or
// levels above 127, such as 130, would never be found.
TEST(QvTableTest, LookupArgumentsAreNarrowedToTheKeyWidths) {
    QvTable table;
    ASSERT_TRUE(load(table, R"([
      {"name": "building", "version": 1, "data": [{"btype": 20, "blevel": 200, "hp": 5}]},
      {"name": "achievement", "version": 1, "data": [{"aid": 44, "alevel": 1, "count": 9}]},
      {"name": "singleplay", "version": 1, "data": [{"singleplay_id": 2, "gold": 500}]},
      {"name": "troop_res", "version": 1, "data": [{"ttype": 3, "tlevel": 130, "icon": "i.png"}]}
    ])"));
    ASSERT_NE(table.getBuilding(20, 200), nullptr);  // "blevel" 200 is stored as -56
    EXPECT_EQ(table.getBuilding(20, 200)->blevel, -56);
    EXPECT_EQ(table.getAchievement(300, 257)->count, 9);
    EXPECT_EQ(table.getSinglePlay(258)->gold, 500);
    EXPECT_EQ(table.getTroopRes(3, 130)->icon, "i.png");
}

// The top level is found in two steps: read tlevel_max from the level 1 row, then look up that
// level. Troop 1 says 3, so the level 3 row with hp 60 is returned. If either step misses, the
// result is null, not the highest row present.
TEST(QvTableTest, MaxLevelRowsFollowTheLevelOneRow) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    ASSERT_NE(table.getMaxLevelTroop(1), nullptr);
    EXPECT_EQ(table.getMaxLevelTroop(1)->hp, 60);
    EXPECT_EQ(table.getMaxLevelTroop(2), nullptr);  // says 5, no level-5 row
    EXPECT_EQ(table.getMaxLevelTroop(3), nullptr);  // no level-1 row
    EXPECT_EQ(table.getMaxLevelTroop(4), nullptr);
    ASSERT_NE(table.getMaxLevelSpell(51), nullptr);
    EXPECT_EQ(table.getMaxLevelSpell(51)->dmg_grd, 300);
    EXPECT_EQ(table.getMaxLevelSpell(52), nullptr);
}

// Types 18111 to 18149 all use the limit stored under 18111, so 18130 gives 4 without a row of its
// own. A missing level or type gives 0, meaning none may be built.
TEST(QvTableTest, DecorationTypesShareOneBuildingLimit) {
    QvTable table;
    ASSERT_TRUE(load(table, R"([{"name": "townhouse", "version": 1, "data": [
      {"blevel": 5, "btype": 18111, "count": 4}, {"blevel": 5, "btype": 18150, "count": 2},
      {"blevel": 5, "btype": 18110, "count": 1}, {"blevel": 5, "btype": 120, "count": 3}]}])"));
    struct Case {
        int8_t level;
        int16_t btype;
        int count;
    };
    // Both edges of the shared range are covered from each side: 18110 and 18150 keep their own
    // counts of 1 and 2.
    const Case cases[] = {{5, 18130, 4}, {5, 18111, 4}, {5, 18149, 4}, {5, 18150, 2},
                          {5, 18110, 1}, {5, 120, 3},   {4, 120, 0},   {5, 130, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.getMaxBuildingNum(c.level, c.btype), c.count) << c.btype;
    }
}

// The result is the highest level whose total does not exceed the given experience: 99 is still
// level 2, and 100 reaches level 3. Totals above the last row stay at the last level, and a total
// below the first row gives 0.
TEST(QvTableTest, LevelFromExperienceTotal) {
    QvTable table;
    ASSERT_TRUE(load(table, R"([{"name": "exp", "version": 1, "data": [
      {"level": 1, "exp": 0}, {"level": 2, "exp": 30}, {"level": 4, "exp": 100},
      {"level": 3, "exp": 100}]}])"));
    struct Case {
        int exp;
        int level;
    };
    // Two levels at 100: the lower one stays.
    const Case cases[] = {{29, 1}, {30, 2}, {99, 2}, {100, 3}, {5000, 3}, {0, 1}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.getLevelFromExp(c.exp), c.level) << c.exp;
    }
    // A new document brings new levels.
    ASSERT_TRUE(load(table, R"([{"name": "exp", "version": 2, "data": [
      {"level": 1, "exp": 10}, {"level": 2, "exp": 20}]}])"));
    // Under the earlier document 5 would give level 1, as that level started at 0. Getting 0 shows
    // that nothing derived from the old rows survives the reload.
    EXPECT_EQ(table.getLevelFromExp(5), 0);
    EXPECT_EQ(table.getLevelFromExp(30), 2);
    // An empty array is a valid document. It is accepted and empties the tables, unlike a refused
    // text.
    ASSERT_TRUE(load(table, "[]"));
    EXPECT_EQ(table.getLevelFromExp(30), 0);
}

TEST(QvTableTest, TextsByLanguageCode) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    struct Case {
        const char* sid;
        const char* language;
        std::string text;
    };
    // Language codes must match exactly, in capitals and full length, so "ko" and "KOR" are both
    // unknown. An unknown sid or code gives the sid followed by "__", which makes the gap visible
    // on screen. A known sid and code without a text, such as SC here, gives an empty string
    // instead.
    const Case cases[] = {
        {"Battle_Damage", "KO", "파괴율"},
        {"Battle_Damage", "EN", "Damage"},
        {"Battle_Damage", "JA", "破壊率"},
        {"Battle_Damage", "TC", ""},
        {"Battle_Damage", "SC", ""},
        {"Battle_Damage", "ko", "Battle_Damage__"},
        {"Battle_Damage", "", "Battle_Damage__"},
        {"Battle_Damage", "KOR", "Battle_Damage__"},
        {"Battle_Loot", "EN", "Battle_Loot__"},
        {"", "EN", "__"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.getString(c.sid, c.language), c.text) << c.sid << " " << c.language;
    }
    EXPECT_TRUE(table.isExistString("Battle_Damage"));
    // The sid is case sensitive too.
    EXPECT_FALSE(table.isExistString("battle_damage"));
}

// Rows are written out of order on purpose. Walking a table must follow the key, not the document,
// so the first shop entry is 20 although 300 was written before it.
TEST(QvTableTest, WholeTablesWalkInKeyOrder) {
    QvTable table;
    ASSERT_TRUE(load(table, R"([
      {"name": "singleplay", "version": 1, "data": [{"singleplay_id": 3}, {"singleplay_id": -1}, {"singleplay_id": 1}]},
      {"name": "shop", "version": 1, "data": [{"gid": 300, "gem": 1}, {"gid": 20, "gem": 2}]},
      {"name": "guildsymbol", "version": 1, "data": [{"id": 2, "image": "b.png"}, {"id": 1, "image": "a.png"}]},
      {"name": "event", "version": 1, "data": [{"event_id": 9}, {"event_id": 4}]}
    ])"));
    EXPECT_EQ(table.getTotalSinglePlayNum(), 3);
    std::vector<int> ids;
    for (const auto& entry : *table.getSinglePlayTable()) {
        ids.push_back(entry.first);
    }
    // Keys compare as signed numbers, so -1 comes first.
    EXPECT_EQ(ids, (std::vector<int>{-1, 1, 3}));
    EXPECT_EQ(table.getShopTable()->begin()->second.gid, 20);
    EXPECT_EQ(table.getShopItem(300)->gem, 1);
    EXPECT_EQ(table.getGuildSymbolTable()->begin()->second.image, "a.png");
    EXPECT_EQ(table.getGuildSymbol(2)->image, "b.png");
    EXPECT_EQ(table.getEventTable()->begin()->first, 4);
    EXPECT_NE(table.getEvent(9), nullptr);
}

// Documents that must be refused as a whole: the tables loaded before stay,
// row pointers included.
TEST(QvTableTest, ARefusedDocumentLeavesThePreviousTables) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    // Kept to compare addresses as well as values: a refused document must not even rebuild equal
    // rows, because callers may still hold this pointer.
    const stBuildingTable* before = table.getBuilding(10, 1);
    const uint32_t loads = table.getLoadCount();
    // Covers text that parses but is not an array, text that is cut off, and a valid array
    // followed by extra characters.
    const char* refused[] = {
        R"({"name": "building", "version": 1, "data": []})",
        "12",
        "\"text\"",
        "null",
        "",
        "[{\"name\": \"building\", \"version\": 1, \"data\": [",
        "[1, 2] trailing",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(load(table, text)) << text;
        EXPECT_TRUE(table.isLoaded());
        EXPECT_EQ(table.getLoadCount(), loads);
        EXPECT_EQ(table.getBuilding(10, 1), before);
        EXPECT_EQ(before->hp, 1500);
        EXPECT_EQ(table.getEventVersion(), 12);
    }
    EXPECT_FALSE(table.loadFromJSONText(nullptr, 0));

    // Goes in through the already parsed form, so the check for an array at the root must hold
    // there as well and not only in the text loader.
    rapidjson::Document object;
    object.Parse(R"({"a": 1})");
    EXPECT_FALSE(table.loadFromJSON(object));
    EXPECT_EQ(table.getBuilding(10, 1), before);
}

// A parser that recurses would use a stack frame for each of the 200000 brackets and could
// overflow the stack. Depth has to be handled wherever a document may nest, including inside a
// row's field.
TEST(QvTableTest, DeepNestingNeitherCrashesNorLoadsAnything) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    const std::string open(200000, '[');
    const std::string close(200000, ']');
    EXPECT_FALSE(load(table, open));
    EXPECT_EQ(table.getBuilding(10, 1)->hp, 1500);

    ASSERT_TRUE(load(table, R"([{"name": "building", "version": 1, "data": [{"btype": 1, "blevel": 1, "hp": )" + open +
                                close + "}]}]"));
    ASSERT_NE(table.getBuilding(1, 1), nullptr);
    // The nested array is well formed but is not a number, so the field stays 0 while the row
    // itself is still stored.
    EXPECT_EQ(table.getBuilding(1, 1)->hp, 0);
    EXPECT_TRUE(load(table, open + close));
    // The outer array holds one element that is not a table. The document is accepted, loads no
    // rows and still replaces the previous tables.
    EXPECT_EQ(table.getBuilding(1, 1), nullptr);
}

// Broken elements: their table stays empty or keeps what loaded before the
// fault; the other tables load and the document counts as loaded.
TEST(QvTableTest, BrokenElementsLeaveOnlyTheirTableShort) {
    struct Case {
        const char* element;
        int version;  // of "building" afterwards
        int rows;     // building rows afterwards
    };
    // A wrong or absent version, or data that is present but not an array, leaves the table
    // untouched at -1. Absent data still sets the version. Rows are read until the first one that
    // is not an object: with 5 in the middle, one row stays and the later good row is not read.
    const Case cases[] = {
        {R"({"name": "building", "data": [{"btype": 1, "blevel": 1}]})", -1, 0},
        {R"({"name": "building", "version": "3", "data": [{"btype": 1, "blevel": 1}]})", -1, 0},
        {R"({"name": "building", "version": 1.5, "data": [{"btype": 1, "blevel": 1}]})", -1, 0},
        {R"({"name": "building", "version": 4294967296, "data": []})", -1, 0},
        {R"({"name": "building", "version": 3, "data": {"btype": 1}})", -1, 0},
        {R"({"name": "building", "version": 3, "data": "rows"})", -1, 0},
        {R"({"name": "building", "version": 3})", 3, 0},
        {R"({"name": "building", "version": 3, "data": []})", 3, 0},
        {R"({"name": "building", "version": 3, "data": [{"btype": 1}, 5, {"btype": 2}]})", 3, 1},
        {R"({"name": "building", "version": 3, "data": [[], {"btype": 2}]})", 3, 0},
        {R"({"name": "building", "version": 3, "data": [null]})", 3, 0},
        {R"({"name": 7, "version": 3, "data": [{"btype": 1}]})", -1, 0},
        {R"({"version": 3, "data": [{"btype": 1}]})", -1, 0},
        {R"({"name": "building\u0000x", "version": 3, "data": [{"btype": 1}]})", -1, 0},
        {R"(["building", 3])", -1, 0},
        {R"("building")", -1, 0},
        {R"(null)", -1, 0},
    };
    for (const Case& c : cases) {
        QvTable table;
        // The sound "event" element comes after the broken one, so its rows prove that loading
        // went on past the fault.
        const std::string text =
            std::string("[") + c.element + R"(, {"name": "event", "version": 8, "data": [{"event_id": 1}]}])";
        ASSERT_TRUE(load(table, text)) << c.element;
        const QvITableData* building = table.getTableData("building");
        EXPECT_EQ(building->getVersion(), c.version) << c.element;
        // The cast holds only while "building" is registered as a QvBuildingTableData.
        EXPECT_EQ(static_cast<const QvBuildingTableData*>(building)->getRows().size(), static_cast<size_t>(c.rows))
            << c.element;
        EXPECT_EQ(table.getEventVersion(), 8) << c.element;
        EXPECT_NE(table.getEvent(1), nullptr) << c.element;
    }
}

// The row is well formed, yet it is not stored: without a version the whole element is passed
// over.
TEST(QvTableTest, EventVersionIsMinusOneWithoutAVersion) {
    QvTable table;
    EXPECT_EQ(table.getEventVersion(), -1);
    ASSERT_TRUE(load(table, R"([{"name": "event", "data": [{"event_id": 1}]}])"));
    EXPECT_EQ(table.getEventVersion(), -1);
    EXPECT_EQ(table.getEvent(1), nullptr);
}

// Every load replaces all rows: a row pointer from before is not to be used,
// the lookups give the new rows, and the load count tells a reload happened.
TEST(QvTableTest, ReloadReplacesEveryTable) {
    QvTable table;
    ASSERT_TRUE(load(table, kSmallDocument));
    const uint32_t first = table.getLoadCount();
    ASSERT_TRUE(
        load(table, R"([{"name": "building", "version": 8, "data": [{"btype": 10, "blevel": 1, "hp": 2000}]}])"));
    // Only a difference is checked, so code that holds row pointers should compare counts for
    // inequality and fetch its rows again.
    EXPECT_NE(table.getLoadCount(), first);
    EXPECT_EQ(table.getBuilding(10, 1)->hp, 2000);
    // Merging happens only inside one document. Across loads, a row absent from the new document
    // is gone.
    EXPECT_EQ(table.getBuilding(10, 2), nullptr);
    EXPECT_EQ(table.getGlobal(0), nullptr);
    EXPECT_EQ(table.getEventVersion(), -1);
    EXPECT_EQ(table.getString("Battle_Damage", "EN"), "Battle_Damage__");

    const uint32_t second = table.getLoadCount();
    // Clearing also changes the load count, since it invalidates row pointers just as a reload
    // does.
    table.clear();
    EXPECT_NE(table.getLoadCount(), second);
    EXPECT_FALSE(table.isLoaded());
    EXPECT_EQ(table.getBuilding(10, 1), nullptr);
    EXPECT_EQ(table.getTableData("building")->getVersion(), -1);
}

// A name that is already taken keeps its table, and a null table is not registered at all. A new
// name takes part in loading like the built-in ones, and the table reports the name it was
// registered under, not one fixed by its class.
TEST(QvTableTest, RegisteringKeepsTheFirstTableOfAName) {
    QvTable table;
    const QvITableData* building = table.getTableData("building");
    table.registerTableData("building", std::make_unique<QvShopTableData>());
    table.registerTableData("extra", nullptr);
    EXPECT_EQ(table.getTableData("building"), building);
    EXPECT_EQ(table.getTableData("extra"), nullptr);

    table.registerTableData("extra_exp", std::make_unique<QvExpTableData>());
    ASSERT_TRUE(load(table, R"([{"name": "extra_exp", "version": 6, "data": [{"level": 1}]}])"));
    const QvITableData* extra = table.getTableData("extra_exp");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getName(), "extra_exp");
    EXPECT_EQ(extra->getVersion(), 6);
}

TEST(QvTableTest, AGlobalRowCanBePutInByHand) {
    QvTable table;
    stGlobalTable row;
    row.path_rad_search = 9;
    table.addGlobal(row);
    row.path_rad_search = 10;
    // Adding a global row again overwrites the earlier one, the opposite of repeated building rows
    // in a document, where the first stays.
    table.addGlobal(row);
    ASSERT_NE(table.getGlobal(0), nullptr);
    EXPECT_EQ(table.getGlobal(0)->path_rad_search, 10);
}

}  // namespace

// The sample game-table document in assets/ is the data every later part of
// the system runs on: these tests hold it to the rows the logic needs.
#include "logic/QvLogicTypes.h"
#include "logic/tables/QvTable.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Reads the whole file in binary mode, so its bytes arrive unchanged on every platform. If the
// file cannot be opened the result is an empty string, which SetUp reports. QV_ASSETS_DIR must be
// a string literal, since it is joined to the file name at compile time.
std::string readSample() {
    std::ifstream in(QV_ASSETS_DIR "/Table.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the sample once and shares the text and the table among all tests of the suite. The tests
// only read them, so they can run in any order or alone; a test that changed the table would
// affect the ones after it.
class SampleTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The text is kept next to the table because one test parses it again to look at the raw
        // keys.
        _text = new std::string(readSample());
        _table = new QvTable();
        _loaded = _table->loadFromJSONText(*_text);
    }
    static void TearDownTestSuite() {
        delete _table;
        delete _text;
        _table = nullptr;
        _text = nullptr;
    }
    void SetUp() override {
        // Checked before the load result, so that a missing file is named as the cause. A failed
        // ASSERT in SetUp also keeps the test body from running, so the bodies can rely on a
        // loaded table.
        ASSERT_FALSE(_text->empty()) << QV_ASSETS_DIR "/Table.json not found";
        ASSERT_TRUE(_loaded);
    }

    // Both texts of a string id are there.
    static void expectText(const std::string& sid) {
        // Asked separately from the texts, so a missing id can be told apart from an id whose text
        // is empty.
        EXPECT_TRUE(_table->isExistString(sid)) << sid;
        EXPECT_FALSE(_table->getString(sid, "KO").empty()) << sid;
        EXPECT_FALSE(_table->getString(sid, "EN").empty()) << sid;
    }

    static std::string* _text;
    static QvTable* _table;
    static bool _loaded;
};

std::string* SampleTableTest::_text = nullptr;
QvTable* SampleTableTest::_table = nullptr;
bool SampleTableTest::_loaded = false;

// The building types the logic and the client give rules of their own.
const int16_t kBuildingTypes[] = {10,  11,  20,  30,  40,  50,  60,  70,  80,    90,    100,   110,   120,  130,
                                  140, 150, 160, 170, 180, 190, 200, 201, 14000, 15010, 15020, 15030, 15040};
// Each of these is also in kBuildingTypes, and has to be: DefencesShootAndOtherBuildingsDoNot
// walks that list and only looks types up here.
const int16_t kDefences[] = {120, 130, 140, 150, 160, 170, 180, 14000};
const int8_t kTroopTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 101, 102};
const int8_t kSpellTypes[] = {51, 52, 53};

// Both ends of the range belong to it, here and in the two helpers below.
bool isTrap(int btype) { return btype >= EBuildingType::FIRST_TRAP && btype <= EBuildingType::LAST_TRAP; }
bool isObstacle(int btype) { return btype >= EBuildingType::FIRST_OBSTACLE && btype <= EBuildingType::LAST_OBSTACLE; }
bool isDecoration(int btype) {
    return btype >= EBuildingType::FIRST_NON_OBJECTIVE && btype <= EBuildingType::LAST_NON_OBJECTIVE;
}

// The price shown for a level: the first positive of gold, mana and gems.
int price(const stBuildingTable& row) {
    // With gold 0, mana 300 and gems 5 the price is 300. A row with none of the three gives
    // build_gem, which is then not positive.
    return row.build_gold > 0 ? row.build_gold : row.build_mana > 0 ? row.build_mana : row.build_gem;
}

TEST_F(SampleTableTest, EveryTableIsThereWithAVersion) {
    const char* names[] = {"achievement", "building", "building_res", "exp",       "global",    "shop",
                           "spell_res",   "spell",    "string",       "townhouse", "troop_res", "troop",
                           "guildsymbol", "proj_res", "singleplay",   "event"};
    for (const char* name : names) {
        // An ASSERT, because the next line uses the pointer. The first missing table therefore
        // ends the test.
        ASSERT_NE(_table->getTableData(name), nullptr) << name;
        EXPECT_GE(_table->getTableData(name)->getVersion(), 0) << name;
    }
    EXPECT_GT(_table->getTotalSinglePlayNum(), 0);
    EXPECT_FALSE(_table->getShopTable()->empty());
    EXPECT_FALSE(_table->getEventTable()->empty());
    EXPECT_FALSE(_table->getGuildSymbolTable()->empty());
    EXPECT_GE(_table->getEventVersion(), 0);
}

TEST_F(SampleTableTest, EveryBuildingTypeHasRowsForAllItsLevels) {
    // Starts with the types that must exist and then adds each type found in the rows. A listed
    // type without rows is still in the set and fails in the loop below, and extra types in the
    // sample are held to the same rules.
    std::set<int16_t> types(std::begin(kBuildingTypes), std::end(kBuildingTypes));
    bool obstacle = false;
    bool decoration = false;
    bool sharedLimit = false;
    // The row map is keyed by type and level, so entry.first.first is the type. The cast is not
    // checked at run time: the table name and the data class must belong together.
    for (const auto& entry : static_cast<const QvBuildingTableData*>(_table->getTableData("building"))->getRows()) {
        const int16_t btype = entry.first.first;
        // The bounds themselves do not count here, so the sample needs an obstacle type strictly
        // between them.
        obstacle |= btype > EBuildingType::FIRST_OBSTACLE && btype < EBuildingType::LAST_OBSTACLE;
        decoration |= isDecoration(btype) && btype < EBuildingType::FIRST_DECORATION;
        sharedLimit |= btype >= EBuildingType::FIRST_DECORATION && btype <= EBuildingType::LAST_NON_OBJECTIVE;
        types.insert(btype);
    }
    EXPECT_TRUE(obstacle);
    EXPECT_TRUE(decoration);
    EXPECT_TRUE(sharedLimit);

    for (int16_t btype : types) {
        SCOPED_TRACE(btype);
        const stBuildingTable* first = _table->getBuilding(btype, 1);
        // A fatal check inside the loop ends the whole test, so the types after the first missing
        // one are not looked at in that run.
        ASSERT_NE(first, nullptr);
        ASSERT_GE(first->blevel_max, 2);
        for (int level = 1; level <= first->blevel_max; ++level) {
            SCOPED_TRACE(level);
            const stBuildingTable* row = _table->getBuilding(btype, static_cast<uint8_t>(level));
            const stBuilding_ResTable* res = _table->getBuildingRes(btype, static_cast<uint8_t>(level));
            ASSERT_NE(row, nullptr);
            ASSERT_NE(res, nullptr);
            // The loop bound comes from the level 1 row, so the other rows must agree with it or
            // the levels checked would depend on which row was asked.
            EXPECT_EQ(row->blevel_max, first->blevel_max);
            EXPECT_EQ(row->size_t_x, first->size_t_x);
            EXPECT_GE(row->size_t_x, row->size_b_x);
            EXPECT_GT(row->size_b_x, 0);
            // Tests both directions. With blevel_max 3, levels 1 and 2 must be upgradable and
            // level 3 must not; an obstacle or the boss must not be upgradable at any level.
            EXPECT_EQ(row->upgradable > 0,
                      level < first->blevel_max && !isObstacle(btype) && btype != EBuildingType::BOSS);
            expectText(res->sid_name);
            expectText(res->sid_info);
            EXPECT_FALSE(res->ccbi.empty());
            // A pid of 0 stands for no projectile. Any other value has to lead to a projectile
            // row.
            if (res->pid != 0) {
                EXPECT_NE(_table->getProjectileRes(res->pid), nullptr) << res->pid;
            }
            if (level > 1) {
                // Cannot be null: the previous pass of this loop asserted the row of level - 1.
                // The values compared below may stay the same from one level to the next but may
                // not fall.
                const stBuildingTable* before = _table->getBuilding(btype, static_cast<uint8_t>(level - 1));
                EXPECT_GE(row->hp, before->hp);
                EXPECT_GE(row->build_time_sec_, before->build_time_sec_);
                EXPECT_GE(row->limit_blevel, before->limit_blevel);
                EXPECT_GE(row->dmg_grd, before->dmg_grd);
                EXPECT_GE(row->dmg_air, before->dmg_air);
                EXPECT_GE(row->store_gold, before->store_gold);
                EXPECT_GE(row->store_mana, before->store_mana);
                // Prices are compared from level 3 on, so level 2 may cost less than level 1.
                if (level > 2) {
                    EXPECT_GE(price(*row), price(*before));
                }
            }
            // Objectives stand in battle, traps and decorations do not.
            const bool objective =
                btype != EBuildingType::WALL && !isTrap(btype) && !isDecoration(btype) && !isObstacle(btype);
            // An equality of two conditions, so a trap, decoration or obstacle with hit points
            // fails just as a battle building without them does. Walls are no objectives but still
            // need hit points, hence the second half.
            EXPECT_EQ(row->hp > 0, objective || btype == EBuildingType::WALL);
        }
    }
}

TEST_F(SampleTableTest, DefencesShootAndOtherBuildingsDoNot) {
    std::set<int16_t> defences(std::begin(kDefences), std::end(kDefences));
    for (int16_t btype : kBuildingTypes) {
        SCOPED_TRACE(btype);
        const stBuildingTable* row = _table->getBuilding(btype, 1);
        ASSERT_NE(row, nullptr);
        // Compared with zero and not tested for a positive value, so negative damage counts as an
        // effect too.
        const bool shoots = row->dmg_air != 0 || row->dmg_grd != 0;
        if (defences.count(btype)) {
            EXPECT_TRUE(shoots);
            EXPECT_GT(row->rng_max, row->rng_min);
            EXPECT_GT(row->spd_atk_tick, 0);
            // The hit has to fall within the attack cycle: with a cycle of 20 ticks, a hit at tick
            // 20 is accepted and one at tick 21 is not.
            EXPECT_LE(row->atk_hit_tick, row->spd_atk_tick);
            EXPECT_NE(_table->getBuildingRes(btype, 1)->pid, 0);
        } else if (isTrap(btype)) {
            EXPECT_GT(row->rad_detect, 0.0f);
            EXPECT_GT(row->rad_splash, 0.0f);
            EXPECT_GT(row->atk_hit_tick, 0);
            // The damage values also name the units that set a trap off, so
            // a trap that puts a timed effect on the troops has them too.
            EXPECT_TRUE(shoots);
            if (_table->getBuildingRes(btype, 1)->rtype != 0) {
                EXPECT_GT(row->total_tick, 0);
                EXPECT_GT(row->spd_atk_tick, 0);
            }
        } else {
            EXPECT_FALSE(shoots);
        }
    }
    // The type numbers used from here on are all in kBuildingTypes, so the loop above has already
    // asserted their level 1 rows. Each line demands a value its type depends on; for example, 20
    // and 40 must produce gold and mana, and 30 and 50 must store them.
    EXPECT_GT(_table->getBuilding(70, 1)->store_troop, 0);
    EXPECT_GT(_table->getBuilding(200, 1)->store_troop, 0);
    EXPECT_GT(_table->getBuilding(200, 1)->rng_max, 0.0f) << "a clan camp without a range never opens";
    EXPECT_GT(_table->getBuilding(14000, 1)->rng_min, 0.0f) << "the boss tells near from far units";
    EXPECT_GT(_table->getBuilding(100, 1)->store_spell, 0);
    EXPECT_GT(_table->getBuilding(80, 1)->cap_troop, 0);
    EXPECT_GT(_table->getBuilding(20, 1)->produce_gold_h, 0);
    EXPECT_GT(_table->getBuilding(40, 1)->produce_mana_h, 0);
    EXPECT_GT(_table->getBuilding(30, 1)->store_gold, 0);
    EXPECT_GT(_table->getBuilding(50, 1)->store_mana, 0);
    EXPECT_GT(_table->getBuilding(10, 1)->cost_findmatch, 0);
}

TEST_F(SampleTableTest, EveryTroopAndSpellTypeHasRowsForAllItsLevels) {
    for (int8_t ttype : kTroopTypes) {
        // Cast to int because an int8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(ttype));
        const stTroopTable* first = _table->getTroop(ttype, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_GE(first->tlevel_max, 2);
        ASSERT_NE(_table->getMaxLevelTroop(ttype), nullptr);
        EXPECT_EQ(_table->getMaxLevelTroop(ttype)->tlevel, first->tlevel_max);
        for (int level = 1; level <= first->tlevel_max; ++level) {
            const stTroopTable* row = _table->getTroop(ttype, static_cast<uint8_t>(level));
            const stTroop_ResTable* res = _table->getTroopRes(ttype, static_cast<uint8_t>(level));
            ASSERT_NE(row, nullptr) << level;
            ASSERT_NE(res, nullptr) << level;
            EXPECT_GT(row->hp, 0);
            EXPECT_GT(row->move_dist, 0.0f);
            expectText(res->sid_name);
            if (res->pid != 0) {
                EXPECT_NE(_table->getProjectileRes(res->pid), nullptr) << res->pid;
            }
            // Housing, training and attack values are required only up to LAST_TROOP. Types above
            // it still need the hit points, movement and names checked before this.
            if (ttype <= ECharacterType::LAST_TROOP) {
                EXPECT_GT(row->space_housing, 0);
                // The sum lets a troop cost mana or gold; one of the two may be zero.
                EXPECT_GT(row->train_mana + row->train_gold, 0);
                EXPECT_GT(row->train_time_sec_, 0);
                EXPECT_TRUE(row->dmg_grd != 0 || row->dmg_air != 0);
                EXPECT_GT(row->spd_atk_tick, 0);
            }
            if (level > 1) {
                const stTroopTable* before = _table->getTroop(ttype, static_cast<uint8_t>(level - 1));
                EXPECT_GE(row->hp, before->hp);
                // Compares sizes without the sign, since the damage may be negative. A change from
                // -10 to -15 counts as growth, while a plain comparison would reject it.
                EXPECT_GE(std::abs(row->dmg_grd), std::abs(before->dmg_grd));
                EXPECT_GE(row->research_mana, before->research_mana);
            }
        }
    }
    EXPECT_EQ(_table->getTroop(6, 1)->isflying, 1);
    EXPECT_EQ(_table->getTroop(9, 1)->isflying, 1);
    EXPECT_EQ(_table->getTroop(1, 1)->isflying, 0);

    for (int8_t ttype : kSpellTypes) {
        SCOPED_TRACE(static_cast<int>(ttype));
        const stSpellTable* first = _table->getSpellTable(ttype, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_GE(first->tlevel_max, 2);
        // Asks only that a top row exists; unlike for troops, its level is not compared with
        // tlevel_max.
        ASSERT_NE(_table->getMaxLevelSpell(ttype), nullptr);
        for (int8_t level = 1; level <= first->tlevel_max; ++level) {
            const stSpellTable* row = _table->getSpellTable(ttype, level);
            const stSpell_ResTable* res = _table->getSpellResTable(ttype, level);
            ASSERT_NE(row, nullptr) << static_cast<int>(level);
            ASSERT_NE(res, nullptr) << static_cast<int>(level);
            EXPECT_GT(row->rng_max, 0.0f);
            EXPECT_GT(row->total_tick, 0);
            EXPECT_GT(row->hit_tick, 0);
            expectText(res->sid_name);
            expectText(res->sid_info);
        }
    }
    EXPECT_LT(_table->getSpellTable(52, 1)->dmg_grd, 0);  // heals
    EXPECT_GT(_table->getSpellTable(53, 1)->mod_spd_move, 1.0f);
}

// Goes back to the raw JSON because a loaded row cannot show this: a key missing from the text
// leaves its field at 0, just as a written 0 does.
TEST_F(SampleTableTest, TheGlobalRowHasEveryKey) {
    rapidjson::Document document;
    document.Parse(_text->c_str(), _text->size());
    const rapidjson::Value* row = nullptr;
    ASSERT_TRUE(document.IsArray());
    for (const rapidjson::Value& element : document.GetArray()) {
        auto name = element.FindMember("name");
        auto data = element.FindMember("data");
        // The order of the conditions matters: the MemberEnd checks come before the iterators are
        // used, and the array is known to be non-empty before its first element is taken. The
        // pointer stored in row points into document, which must stay alive while it is used.
        if (name != element.MemberEnd() && name->value == "global" && data != element.MemberEnd() &&
            data->value.IsArray() && !data->value.Empty()) {
            row = &data->value[0];
        }
    }
    ASSERT_NE(row, nullptr);
    // The keys come from the row type itself, so a field added to stGlobalTable is required in the
    // sample without a change here.
    for (const stRowField<stGlobalTable>& field : stGlobalTable::fields()) {
        EXPECT_TRUE(row->HasMember(field.key)) << field.key;
    }

    const stGlobalTable* global = _table->getGlobal(0);
    ASSERT_NE(global, nullptr);
    EXPECT_GT(global->time_battle, 0);
    EXPECT_GT(global->time_battle_ready, 0);
    EXPECT_GT(global->path_cost_wall, 0);
    EXPECT_GT(global->path_rad_search, 0);
    EXPECT_GT(global->path_rad_search_rate, 1.0f);
    // Each ratio is a share above 0 and at most 1, with 1 itself allowed.
    for (float ratio : {global->loot_ratio_mine, global->loot_ratio_depot, global->loot_ratio_townhouse}) {
        EXPECT_GT(ratio, 0.0f);
        EXPECT_LE(ratio, 1.0f);
    }
    EXPECT_LT(global->gem_cost_1m, global->gem_cost_1h);
    EXPECT_LT(global->gem_cost_1d, global->gem_cost_1w);
    EXPECT_LT(global->shield_small_percentage, global->shield_large_percentage);
    EXPECT_GT(global->tip_max, 0);
    // Tips are numbered from 1 with at least three digits, so tip 7 is LoadingTip_007. The prefix
    // has 11 characters, so even a five-digit number fits the buffer of 32.
    for (int i = 1; i <= global->tip_max; ++i) {
        char sid[32];
        std::snprintf(sid, sizeof sid, "LoadingTip_%03d", i);
        expectText(sid);
    }
}

TEST_F(SampleTableTest, ExperienceCoversEveryPlayerLevel) {
    const auto& rows = static_cast<const QvExpTableData*>(_table->getTableData("exp"))->getRows();
    ASSERT_GE(rows.size(), 2u);
    // Levels must run 1, 2, 3 without a gap in the order of the rows: with 1, 2, 4 the third row
    // fails against 3.
    int16_t expected = 1;
    // Starts below zero so that the first row may ask for 0 experience and still pass the strict
    // comparison.
    int32_t last = -1;
    for (const auto& entry : rows) {
        EXPECT_EQ(entry.first, expected);
        EXPECT_GT(entry.second.exp, last);
        last = entry.second.exp;
        ++expected;
    }
    EXPECT_EQ(_table->getExp(1)->exp, 0);
    EXPECT_EQ(_table->getLevelFromExp(0), 1);
    // Experience far up the range must give the last level. As the levels have no gaps, that level
    // equals the number of rows. The value still fits an int32_t.
    EXPECT_EQ(_table->getLevelFromExp(2000000000), static_cast<int16_t>(rows.size()));
}

TEST_F(SampleTableTest, TownHallLevelsGateEveryBuildableType) {
    const stBuildingTable* townHall = _table->getBuilding(10, 1);
    ASSERT_NE(townHall, nullptr);
    EXPECT_EQ(_table->getMaxBuildingNum(1, 10), 1);
    std::set<int16_t> buildable;
    for (const auto& entry : static_cast<const QvBuildingTableData*>(_table->getTableData("building"))->getRows()) {
        const int16_t btype = entry.first.first;
        // FIRST_DECORATION itself stays in the set, as the comparison is strict, and stands for
        // the decoration types after it.
        if (!isObstacle(btype) && btype != EBuildingType::BOSS && btype != EBuildingType::TOWN_HALL_2 &&
            !(btype > EBuildingType::FIRST_DECORATION && btype <= EBuildingType::LAST_NON_OBJECTIVE)) {
            buildable.insert(btype);
        }
    }
    for (int16_t btype : buildable) {
        SCOPED_TRACE(btype);
        int before = 0;
        bool allowed = false;
        for (int level = 1; level <= townHall->blevel_max; ++level) {
            ASSERT_NE(_table->getTableData("townhouse"), nullptr);
            const int count = _table->getMaxBuildingNum(static_cast<int8_t>(level), btype);
            // The allowed number may stay the same or grow with the town-hall level but never
            // fall, so an upgrade cannot leave a player with more buildings than allowed.
            EXPECT_GE(count, before) << level;
            before = count;
            allowed |= count > 0;
        }
        EXPECT_TRUE(allowed);
        // A type is allowed from the town-hall level its first row asks for.
        const stBuildingTable* first = _table->getBuilding(btype, 1);
        // With limit_blevel 3 the count at town-hall level 3 must be above 0, and the check above
        // extends this to the higher levels. Rows with 0 ask for no level and are skipped, as is
        // the town hall itself.
        if (first->limit_blevel > 0 && btype != EBuildingType::TOWN_HALL) {
            EXPECT_GT(_table->getMaxBuildingNum(first->limit_blevel, btype), 0);
        }
    }
    // Two different types must get the same count at town-hall level 5.
    EXPECT_EQ(_table->getMaxBuildingNum(5, 18130), _table->getMaxBuildingNum(5, 18111));
}

TEST_F(SampleTableTest, EveryStringIdTheRowsNameHasItsTexts) {
    for (const auto& entry : *_table->getShopTable()) {
        expectText(entry.second.sid_name);
        // Only entries with gtype 1 are held to a building row; for the others btype is not looked
        // at.
        if (entry.second.gtype == 1) {
            EXPECT_NE(_table->getBuilding(entry.second.btype, 1), nullptr) << entry.first;
        }
    }
    const auto& achievements =
        static_cast<const QvAchievementTableData*>(_table->getTableData("achievement"))->getRows();
    ASSERT_FALSE(achievements.empty());
    for (const auto& entry : achievements) {
        expectText(entry.second.sid_name);
        expectText(entry.second.sid_desc);
    }
    const auto& strings = static_cast<const QvStringTableData*>(_table->getTableData("string"))->getRows();
    // Reads the rows directly and not through getString, so each stored text is checked itself.
    // Korean and English are required; the other languages may be empty.
    for (const auto& entry : strings) {
        EXPECT_FALSE(entry.second.ko.empty()) << entry.first;
        EXPECT_FALSE(entry.second.en.empty()) << entry.first;
    }
    // These ids are checked by name, so they are covered whether or not a row refers to them.
    for (const char* sid :
         {"Battle_Damage", "Time_DH", "Time_D", "Time_HM", "Time_H", "Time_MS", "Time_M", "Time_S", "Level_Num",
          "MSG_W_Battle_Shield", "Dialog_Text_Shop_Limit_TownHouse", "MSG_R_BattleFail_Level"}) {
        expectText(sid);
    }
    // The text must keep its {num} placeholder, or there would be no place in it to put the
    // number.
    EXPECT_NE(_table->getString("Battle_Damage", "EN").find("{num}"), std::string::npos);
}

}  // namespace

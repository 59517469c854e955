/*
 * Checks the map system against small bases drawn in text, and against bad sizes given straight to
 * init(). A typical test fills the rows of a QvTestTables first, lets a QvAsciiBase build and
 * register the buildings from the drawing and its legend, then calls the map and compares the
 * result with values worked out by hand. Where the map draws random numbers, the test seeds the
 * logic's generator and replays the same sequence with directDraws(), so the number and order of
 * draws are checked too. The loot tests share one base through makeBase() and run it for a table
 * of attacker levels. Several tests put local objects into the map or the logic and have to take
 * them out before those objects die.
 */
#include "logic/map/QvMapSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvBossBDAI.h"
#include "logic/buildings/QvDefaultBDAI.h"
#include "logic/buildings/QvDefaultTrapAI.h"
#include "logic/buildings/QvGuildCampAI.h"
#include "logic/combat/QvRand48.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvSearchBuildingCache.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvAsciiBase.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvCharacterManager.h"

namespace {

// A defence of the test tables.
constexpr int16_t kCannon = 100;

QvTile tile(int x, int y) { return QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)); }

// Adds nothing to its base; it gives these tests their suite name and the loot fixture further
// down something to derive from.
class QvMapSystemTest : public QvLogicTest {};

// The draws the logic's generator gives after setSeed(seed): the pool takes
// the first 20 numbers, the direct draws continue from there.
std::vector<int32_t> directDraws(int seed, int count) {
    // A generator of its own, so working out the expected draws takes nothing from the logic's
    // sequence.
    QvRand48 generator;
    generator.seed(seed);
    // Without this loop the expected picks would lag: draws[0] has to be the 21st number after the
    // seed.
    for (int i = 0; i < QvRandom::kPoolSize; ++i) {
        generator.next();
    }
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(generator.next());
    }
    return draws;
}

}  // namespace

// The upper limit follows from the finer grid: 63 building tiles make 126 character tiles, which
// fits the 8-bit maximum of 127, while 64 would make 128.
TEST_F(QvMapSystemTest, InitRefusesSizesTheCharacterGridCannotHold) {
    QvTable table;
    // Each pair breaks the rule on one axis and keeps a valid 10 on the other, so a check that
    // looks at just one of the sizes fails here.
    for (const auto& size : {std::pair<int, int>{0, 10}, {10, -1}, {64, 10}, {10, 64}}) {
        QvMapSystem map;
        EXPECT_FALSE(map.init(&table, static_cast<int8_t>(size.first), static_cast<int8_t>(size.second)));
        EXPECT_EQ(nullptr, map.getWalkableMap());
        EXPECT_EQ(nullptr, map.getTerritory());
    }
    QvMapSystem largest;
    ASSERT_TRUE(largest.init(&table, 63, 63));
    EXPECT_EQ(126, largest.getWalkableMap()->getWidth());
    EXPECT_EQ(126, largest.getWalkableMap()->getHeight());
    EXPECT_NE(nullptr, largest.getPathFinder());
    EXPECT_NE(nullptr, largest.getBDAnalyzer());
}

TEST_F(QvMapSystemTest, BodyGeometryOnTheCharacterGrid) {
    QvTestTables tables;
    // The body is 2 by 2 building tiles inside a footprint of 3 by 3, so the two differ and a
    // mix-up of footprint and body shows in the numbers below.
    tables.building(kCannon, 1, 3).size_b_x = 2;
    tables.building(kCannon, 1).size_b_y = 2;
    tables.building(EBuildingType::CLAN_CAMP, 1, 3).size_b_x = 2;
    tables.building(EBuildingType::CLAN_CAMP, 1).size_b_y = 2;
    std::vector<std::string> rows(12, std::string(16, '.'));
    for (int y = 8; y <= 10; ++y) {
        rows[y].replace(8, 3, "CCC");
        rows[y].replace(12, 3, "GGG");
    }
    QvAsciiBase base(rows, {{'C', kCannon, 1}, {'G', EBuildingType::CLAN_CAMP, 1}}, tables);

    const QvIBuilding* cannon = base.building('C');
    // A building's position is the far corner of its footprint: the C block covers 8 to 10 on both
    // axes and stands at (10, 10), not at (8, 8).
    ASSERT_EQ(tile(10, 10), cannon->getQvTilePos());
    // The body ends at twice the position, 2 x 10 = 20, and is 2 x 2 = 4 character tiles long, so
    // it begins at 17. Its centre is (17 + 20) / 2 = 18.5. The footprint covers character tiles 16
    // to 21, which leaves one tile free on either side.
    EXPECT_EQ(tile(20, 20), cannon->getCharTilePosEnd());
    EXPECT_EQ(tile(17, 17), cannon->getCharTilePosBegin());
    EXPECT_FLOAT_EQ(18.5f, cannon->getCharTileCenter().x);
    EXPECT_FLOAT_EQ(18.5f, cannon->getCharTileCenter().y);
    // The door lies outside the body, one step past its last column: 20 + 1 = 21.
    EXPECT_EQ(tile(21, 19), cannon->getCharTileDoorPos());
    // Clan camps open at the first body tile.
    const QvIBuilding* camp = base.building('G');
    EXPECT_EQ(camp->getCharTilePosBegin(), camp->getCharTileDoorPos());

    // Moving recomputes the body and tells the characters.
    struct Recorder : QvCharacterManager {
        std::vector<int16_t> moved;
        void onBuildingPosChanged(int16_t bid) override { moved.push_back(bid); }
    } characters;
    logic().setCharacterManager(&characters);
    // Setting the position is the first of two steps; the map has to be told with
    // onChangedBuildingPos() as well.
    base.building('C')->setQvTilePos(tile(4, 4));
    base.map().onChangedBuildingPos(cannon->getBID());
    // An unknown bid must pass without a crash and without a message to the characters: the list
    // checked below holds the cannon's bid alone.
    base.map().onChangedBuildingPos(999);
    EXPECT_EQ(tile(8, 8), cannon->getCharTilePosEnd());
    EXPECT_EQ(std::vector<int16_t>{cannon->getBID()}, characters.moved);
    // The recorder is a local of this test, while logic() belongs to the fixture and lives on.
    // Without this line it would keep a pointer to a dead object.
    logic().setCharacterManager(nullptr);
}

TEST_F(QvMapSystemTest, TerritoryAndDropRules) {
    QvTestTables tables;
    tables.building(kCannon, 1, 2).border_tile = 1;
    // The trap gets the same border as the cannon, so its empty corner in the picture below comes
    // from its type and not from a missing border.
    tables.building(EBuildingType::FIRST_TRAP, 1, 1).border_tile = 1;
    tables.building(EBuildingType::TOWN_HALL, 1, 1);
    QvAsciiBase base({"T.......", "........", "...CC...", "...CC...", "........", ".......X"},
                     {{'T', EBuildingType::TOWN_HALL, 1}, {'C', kCannon, 1}, {'X', EBuildingType::FIRST_TRAP, 1}},
                     tables);
    QvMapSystem& map = base.map();
    std::string burnt;
    for (int y = 0; y < 6; ++y) {
        // The cannon covers x 3 to 4 and y 2 to 3; a border of 1 widens that to x 2 to 5 and y 1
        // to 4. The town hall row sets no border, so it takes just its own tile.
        for (int x = 0; x < 8; ++x) {
            burnt += map.getTerritory()[x + y * 8] ? 'x' : '.';
        }
        burnt += '\n';
    }
    EXPECT_EQ(
        "x.......\n"
        "..xxxx..\n"
        "..xxxx..\n"
        "..xxxx..\n"
        "..xxxx..\n"
        "........\n",
        burnt);  // the trap leaves none

    EXPECT_FALSE(map.isTroopPlacable(tile(-1, 0)));
    EXPECT_FALSE(map.isTroopPlacable(tile(8, 0)));
    EXPECT_FALSE(map.isTroopPlacable(tile(0, 6)));
    EXPECT_FALSE(map.isTroopPlacable(tile(2, 1)));  // the cannon's border
    EXPECT_TRUE(map.isTroopPlacable(tile(1, 1)));
    EXPECT_TRUE(map.isTroopPlacable(tile(7, 5)));  // on the trap
    EXPECT_TRUE(map.isSpellPlacable(tile(3, 3)));
    EXPECT_FALSE(map.isSpellPlacable(tile(8, 3)));

    // 0x106 is 2 + 4 + 0x100: above and to the left lies the edge of the grid, which counts like
    // territory, while the neighbours at (1, 0) and (0, 1) are free and add no flag.
    EXPECT_EQ(0x106, map.getTerritoryType(0, 0));  // corner, no territory neighbours
    EXPECT_EQ(0, map.getTerritoryType(1, 1));
    // The corner of the cannon's block: (3, 1) and (2, 2) are territory and give 0x10 and 0x40,
    // while (2, 0) and (1, 1) are free.
    EXPECT_EQ(2 | 0x10 | 0x40, map.getTerritoryType(2, 1));
    EXPECT_EQ(2 | 0x4 | 0x10 | 0x40 | 0x100, map.getTerritoryType(3, 2));
    // Coordinates off the grid must give 0 before the territory is indexed with them.
    EXPECT_EQ(0, map.getTerritoryType(-1, 0));
    EXPECT_EQ(0, map.getTerritoryType(8, 0));

    map.clear();
    EXPECT_EQ(0, map.getTerritoryType(0, 0));
    EXPECT_EQ(nullptr, map.getBuilding(1));
    // This (7, 5) is a character tile, not the trap's building tile of the same numbers above. It
    // lies in building tile (3, 2), which was the cannon's.
    EXPECT_EQ(-1, map.getWalkableMap()->getBID(tile(7, 5)));
}

TEST_F(QvMapSystemTest, RegistrationAndQueries) {
    QvTestTables tables;
    tables.building(EBuildingType::TOWN_HALL_2, 2);
    tables.building(EBuildingType::TOWN_HALL, 4);
    tables.building(EBuildingType::TROOP_CAMP, 1);
    tables.building(EBuildingType::CLAN_CAMP, 1);
    tables.building(EBuildingType::BOSS, 1);
    QvAsciiBase base({"a.T.c.g.h.B"},
                     {{'a', EBuildingType::TOWN_HALL_2, 2},
                      {'T', EBuildingType::TOWN_HALL, 4},
                      {'c', EBuildingType::TROOP_CAMP, 1},
                      {'g', EBuildingType::CLAN_CAMP, 1},
                      {'h', EBuildingType::CLAN_CAMP, 1},
                      {'B', EBuildingType::BOSS, 1}},
                     tables);
    QvMapSystem& map = base.map();
    EXPECT_EQ(base.building('a'), map.getTownHouse());  // first of 10 or 11
    EXPECT_EQ(4, map.getTownHouseLevel());              // first of 10 only
    EXPECT_EQ(base.building('g'), map.getGuildCamp());
    EXPECT_TRUE(map.isExistBoss());
    EXPECT_EQ(1u, map.getTroopCamps().size());
    EXPECT_EQ(2u, map.getGuildCamps().size());

    // A second building under a bid already registered is refused.
    QvTestBuilding intruder;
    // The intruder is a troop camp under the town hall's bid, so a refusal that comes too late,
    // after the camp lists have been filled, would raise the troop camp count to 2. As it is never
    // registered, it need not be removed again.
    intruder.setBID(base.building('T')->getBID());
    intruder.setType(EBuildingType::TROOP_CAMP);
    map.addBuilding(&intruder);
    EXPECT_EQ(base.building('T'), map.getBuilding(intruder.getBID()));
    EXPECT_EQ(1u, map.getTroopCamps().size());

    map.removeBuilding(999);
    EXPECT_EQ(6u, map.getBuildings().size());
    // Taking out the first clan camp moves getGuildCamp() on to the next one, which shows that
    // removal cleans the camp lists as well as the bid lookup.
    map.removeBuilding(base.building('g')->getBID());
    map.removeBuilding(base.building('c')->getBID());
    map.removeBuilding(base.building('B')->getBID());
    EXPECT_EQ(base.building('h'), map.getGuildCamp());
    EXPECT_TRUE(map.getTroopCamps().empty());
    EXPECT_FALSE(map.isExistBoss());
    // The walkable map keeps removed buildings until the next update.
    const QvTile campBody = base.building('c')->getCharTilePosBegin();
    // The camp object can still be asked for its position after removal, since the map neither
    // owns nor deletes it. Its tiles stay blocked, at cost 127, until updateMapInfo() builds the
    // walkable map again.
    EXPECT_EQ(127, map.getWalkableMap()->getCost(campBody, EWallCost::STORED));
    map.updateMapInfo();
    EXPECT_EQ(0, map.getWalkableMap()->getCost(campBody, EWallCost::STORED));
}

TEST_F(QvMapSystemTest, CombatObjectivesCountBuildingsWithHitPoints) {
    QvTestTables tables;
    tables.building(EBuildingType::TOWN_HALL, 1);
    tables.building(kCannon, 1);
    tables.building(EBuildingType::WALL, 1);
    tables.building(EBuildingType::FIRST_TRAP, 1);
    tables.building(EBuildingType::FIRST_NON_OBJECTIVE, 1);
    tables.building(EBuildingType::GOLD_MINE, 1).hp = 0;
    QvAsciiBase base({"T.C.W.X.F.M"},
                     {{'T', EBuildingType::TOWN_HALL, 1},
                      {'C', kCannon, 1},
                      {'W', EBuildingType::WALL, 1},
                      {'X', EBuildingType::FIRST_TRAP, 1},
                      {'F', EBuildingType::FIRST_NON_OBJECTIVE, 1},
                      {'M', EBuildingType::GOLD_MINE, 1}},
                     tables);
    // Two of six count, the town hall and the cannon. The wall, the trap and the non-objective
    // building drop out by type, the gold mine because its row has 0 hit points.
    EXPECT_EQ(2, base.map().getBuildingNumCombatObjective());
    // A building without a row is not counted (and does not stop the count).
    QvTestBuilding unknown;
    unknown.setBID(50);
    unknown.setType(kCannon);
    unknown.setLevel(9);
    base.map().addBuilding(&unknown);
    EXPECT_EQ(2, base.map().getBuildingNumCombatObjective());
    // The building was declared after the base and so dies before it. It must leave the map first,
    // or the map would hold a dangling pointer while the base is torn down.
    base.map().removeBuilding(50);
}

TEST_F(QvMapSystemTest, BattleAIByBuildingKind) {
    QvTestTables tables;
    // Ground damage alone makes level 1 a defence and air damage alone makes level 2 one; either
    // is enough for the default AI. The trap below has no ground damage and still has to get its
    // own AI.
    tables.building(kCannon, 1).dmg_grd = 25;
    tables.building(kCannon, 2).dmg_air = 10;
    tables.building(EBuildingType::FIRST_TRAP, 1).dmg_grd = 0;
    tables.building(EBuildingType::BOSS, 1);
    tables.building(EBuildingType::CLAN_CAMP, 1);
    tables.building(EBuildingType::GOLD_STORAGE, 1);
    QvAsciiBase base({"a.b.u.x.y.B.g.s"},
                     {{'a', kCannon, 1},
                      {'b', kCannon, 2},
                      {'u', kCannon, 1},
                      {'x', EBuildingType::FIRST_TRAP, 1},
                      {'y', EBuildingType::FIRST_TRAP, 1},
                      {'B', EBuildingType::BOSS, 1},
                      {'g', EBuildingType::CLAN_CAMP, 1},
                      {'s', EBuildingType::GOLD_STORAGE, 1}},
                     tables);
    base.building('u')->setUpgradeStart(1000);
    base.building('y')->setUpgradeStart(1000);
    // The gold storage needs no AI in battle, so prepareForBattle() has to take this one away;
    // leaving buildings without a battle role untouched would let it act in the next fight.
    base.building('s')->setAI(new QvDefaultBDAI(base.building('s')));  // left from an earlier battle
    QvTestBuilding unknown;
    unknown.setBID(60);
    unknown.setType(kCannon);
    unknown.setLevel(7);
    base.map().addBuilding(&unknown);

    base.map().prepareForBattle();
    // The second argument is a null pointer that carries nothing but its type, from which the
    // lambda takes the AI class to look for. A building without an AI gives false, since
    // dynamic_cast of null is null. A class derived from the one asked for would pass as well.
    const auto is = [&](char letter, auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return dynamic_cast<Kind*>(base.building(letter)->getAI()) != nullptr;
    };
    EXPECT_TRUE(is('a', static_cast<QvDefaultBDAI*>(nullptr)));
    EXPECT_TRUE(is('b', static_cast<QvDefaultBDAI*>(nullptr)));
    EXPECT_EQ(nullptr, base.building('u')->getAI());  // upgrading defence
    EXPECT_TRUE(is('x', static_cast<QvDefaultTrapAI*>(nullptr)));
    EXPECT_TRUE(is('y', static_cast<QvDefaultTrapAI*>(nullptr)));  // traps arm while upgrading
    EXPECT_TRUE(is('B', static_cast<QvBossBDAI*>(nullptr)));
    EXPECT_TRUE(is('g', static_cast<QvGuildCampAI*>(nullptr)));
    EXPECT_EQ(nullptr, base.building('s')->getAI());
    EXPECT_EQ(nullptr, unknown.getAI());
    // The AI has to be tied to the very building it was made for, not just be of the right class.
    EXPECT_EQ(base.building('a'), base.building('a')->getAI()->getBuilding());
    base.map().removeBuilding(60);
}

TEST_F(QvMapSystemTest, TicksAndTroopEventsReachTheAIsInBidOrder) {
    std::vector<std::string> calls;
    struct Recorder : QvIBuildingAI {
        // A local class cannot use the test's variables, so each recorder gets the shared list by
        // reference and they all write into one sequence. That is what makes the order between
        // buildings visible.
        Recorder(QvIBuilding* b, std::vector<std::string>& c) : QvIBuildingAI(b), calls(c) {}
        void updateOnTick(float) override { calls.push_back("tick " + std::to_string(_building->getBID())); }
        void onTroopFall(int16_t tid) override {
            calls.push_back("fall " + std::to_string(_building->getBID()) + " " + std::to_string(tid));
        }
        void onTroopUntargetable(int16_t tid) override {
            calls.push_back("hide " + std::to_string(_building->getBID()) + " " + std::to_string(tid));
        }
        std::vector<std::string>& calls;
    };
    QvTestTables tables;
    tables.building(kCannon, 1);
    // The cannons get bids 1, 2 and 3 from left to right; the strings expected below rely on it.
    QvAsciiBase base({"a.b.c"}, {{'a', kCannon, 1}, {'b', kCannon, 1}, {'c', kCannon, 1}}, tables);
    // The AI of bid 3 is set before that of bid 1, so calls in the order of setAI() would come out
    // reversed. Bid 2 stays without one and must be passed over.
    base.building('c')->setAI(new Recorder(base.building('c'), calls));
    base.building('a')->setAI(new Recorder(base.building('a'), calls));
    base.map().updateOnTick(0.1f);
    base.map().onTroopFall(7);
    base.map().onTroopUntargetable(8);
    // The extra parentheses keep the commas of the initializer list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"tick 1", "tick 3", "fall 1 7", "fall 3 7", "hide 1 8", "hide 3 8"}), calls);

    // Between ticks an AI comes, one goes and a building leaves the map.
    calls.clear();
    // Each of the three changes must make the map renew its list of buildings with an AI. The
    // first tick then reaches 2 and 3 but no longer 1; after bid 3 has left, the second tick and
    // the fall event reach 2 alone. A stale list would tick bid 1, whose AI is gone.
    base.building('b')->setAI(new Recorder(base.building('b'), calls));
    base.building('a')->setAI(nullptr);
    base.map().updateOnTick(0.1f);
    base.map().removeBuilding(3);
    base.map().updateOnTick(0.1f);
    base.map().onTroopFall(9);
    EXPECT_EQ((std::vector<std::string>{"tick 2", "tick 3", "tick 2", "fall 2 9"}), calls);
    EXPECT_EQ(nullptr, base.map().getBuilding(3));
    EXPECT_EQ(base.building('b'), base.map().getBuilding(2));
}

TEST_F(QvMapSystemTest, DestroyedBuildingsFreeTheirTilesWhenTheirRowSaysSo) {
    struct Cache : QvSearchBuildingCache {
        int invalidated = 0;
        void invalidateAll() override { ++invalidated; }
    };
    Cache* cache = new Cache();
    // The old cache is deleted before its successor is set, so nothing may use the logic's cache
    // between these two lines. The local pointer is kept to read the counter at the end.
    delete logic().getSearchBDCache();
    logic().setSearchBDCache(cache);

    QvTestTables tables;
    tables.building(kCannon, 1).passable_destroy = 1;
    tables.building(EBuildingType::GOLD_MINE, 1).passable_destroy = 0;
    QvAsciiBase base({"C.M"}, {{'C', kCannon, 1}, {'M', EBuildingType::GOLD_MINE, 1}}, tables);
    const QvWalkableMap& walkable = *base.map().getWalkableMap();
    for (char letter : {'C', 'M'}) {
        // The flag is set before the map is told, so the map sees a building that is already
        // destroyed.
        base.building(letter)->setDestroy(true);
        base.map().onBuildingDestroy(base.building(letter)->getBID());
    }
    EXPECT_EQ(0, walkable.getCost(base.building('C')->getCharTilePosBegin(), EWallCost::STORED));
    // Freeing the tile means both values: cost 0 and no bid, which reads as -1.
    EXPECT_EQ(-1, walkable.getBID(base.building('C')->getCharTilePosBegin()));
    EXPECT_EQ(127, walkable.getCost(base.building('M')->getCharTilePosBegin(), EWallCost::STORED));
    // One call for each destroyed building: the cache is emptied for the mine too, although its
    // tiles stay blocked.
    EXPECT_EQ(2, cache->invalidated);
}

namespace {

struct stLootCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters
    // and digits.
    const char* name;
    bool applyRatio;
    bool applyLevelFactor;
    int attackerLevel;
    float gold;  // the attacker's lootable totals
    float mana;
};

// Town hall level 8 with 10000 gold and 4000 mana, a gold mine with 1000, a
// mana collector with 3000 mana, two gold storages with 150000 each and a
// mana storage with 5000; ratios: town hall 0.1, producers 0.5, storages 0.2.
class QvLootTest : public QvMapSystemTest, public ::testing::WithParamInterface<stLootCase> {
protected:
    static QvTestTables tables(bool withGlobal = true) {
        QvTestTables t;
        // The test without a global row relies on global() not being called at all in that case,
        // rather than on ratios of 0.
        if (withGlobal) {
            t.global().loot_ratio_townhouse = 0.1f;
            t.global().loot_ratio_mine = 0.5f;
            t.global().loot_ratio_depot = 0.2f;
        }
        // The capacities lie above the largest amount the loot tests put in, 900000, so no
        // building ever holds more than its row allows.
        t.building(EBuildingType::TOWN_HALL, 8).store_gold = 1000000;
        t.building(EBuildingType::TOWN_HALL, 8).store_mana = 1000000;
        t.building(EBuildingType::GOLD_MINE, 1);
        t.building(EBuildingType::MANA_COLLECTOR, 1);
        t.building(EBuildingType::GOLD_STORAGE, 1).store_gold = 1000000;
        t.building(EBuildingType::GOLD_STORAGE, 2).store_gold = 1000000;
        t.building(EBuildingType::MANA_STORAGE, 1).store_mana = 1000000;
        t.building(kCannon, 1);
        return t;
    }
    static std::unique_ptr<QvAsciiBase> makeBase(bool withGlobal = true) {
        // The level 2 storage S stands before the level 1 storage s in the drawing and in the
        // legend. A split that follows level and one that follows registration therefore give
        // different shares.
        auto base =
            std::make_unique<QvAsciiBase>(std::vector<std::string>{"T.g.m.S.s.M.C"},
                                          std::vector<QvAsciiBase::stLegend>{{'T', EBuildingType::TOWN_HALL, 8},
                                                                             {'g', EBuildingType::GOLD_MINE, 1},
                                                                             {'m', EBuildingType::MANA_COLLECTOR, 1},
                                                                             {'S', EBuildingType::GOLD_STORAGE, 2},
                                                                             {'s', EBuildingType::GOLD_STORAGE, 1},
                                                                             {'M', EBuildingType::MANA_STORAGE, 1},
                                                                             {'C', kCannon, 1}},
                                          tables(withGlobal));
        base->building('T')->setGoldAmount(10000.0f);
        base->building('T')->setManaAmount(4000.0f);
        base->building('g')->setGoldAmount(1000.0f);
        base->building('m')->setManaAmount(3000.0f);
        base->building('S')->setGoldAmount(150000.0f);
        base->building('s')->setGoldAmount(150000.0f);
        base->building('M')->setManaAmount(5000.0f);
        base->building('C')->setGoldAmount(777.0f);  // not a resource building: ignored
        return base;
    }
};

}  // namespace

TEST_P(QvLootTest, LootableTotals) {
    const stLootCase& c = GetParam();
    auto base = makeBase();
    // Starts at a value no case expects, so a total that is never written is noticed.
    float gold = -1.0f;
    float mana = -1.0f;
    // The factor f depends on the hall's level 8 against the attacker's: 2 for an attacker three
    // levels lower, then 1.5, 1.1, 1 when equal, and 0.9, 0.5, 0.25, 0.05 for one to four levels
    // higher; attacker level 0 counts as 1. It does not touch the town hall's own share: level 6
    // gives 1000 + 0.2 x 1.5 x 300000 = 91000 gold.
    base->map().updateRobbableResource(gold, mana, c.attackerLevel, c.applyRatio, c.applyLevelFactor);
    // The cut to whole numbers happens per building, not on the sum. In OneBelow each gold storage
    // gives 26999 instead of 27000, so the total is 1000 + 2 x 26999 = 54998; the single mana
    // storage loses just 1, giving 400 + 899 = 1299.
    EXPECT_FLOAT_EQ(c.gold, gold);
    EXPECT_FLOAT_EQ(c.mana, mana);
}

// Storages and town hall: gold 0.1 x 10000 + 0.2 f x 300000, mana 0.1 x 4000
// + 0.2 f x 5000; producers 0.5 f x 1000 gold and 0.5 f x 3000 mana on top.
INSTANTIATE_TEST_SUITE_P(Cases, QvLootTest,
                         ::testing::Values(
                             // Without ratios every amount is lootable, uncapped.
                             stLootCase{"NoRatios", false, true, 5, 311000.0f, 12000.0f},
                             stLootCase{"Ratios", true, false, 5, 61000.0f + 500.0f, 1400.0f + 1500.0f},
                             stLootCase{"AttackerLevelZero", true, true, 0, 61000.0f + 500.0f, 1400.0f + 1500.0f},
                             stLootCase{"ThreeLevelsAbove", true, true, 5, 121000.0f + 1000.0f, 2400.0f + 3000.0f},
                             stLootCase{"TwoAbove", true, true, 6, 91000.0f + 750.0f, 1900.0f + 2250.0f},
                             stLootCase{"OneAbove", true, true, 7, 67000.0f + 550.0f, 1500.0f + 1650.0f},
                             stLootCase{"Equal", true, true, 8, 61000.0f + 500.0f, 1400.0f + 1500.0f},
                             // 0.9 x 0.2 in single precision lies just below 0.18, and int() cuts.
                             stLootCase{"OneBelow", true, true, 9, 54998.0f + 450.0f, 1299.0f + 1350.0f},
                             stLootCase{"TwoBelow", true, true, 10, 31000.0f + 250.0f, 900.0f + 750.0f},
                             stLootCase{"ThreeBelow", true, true, 11, 16000.0f + 125.0f, 650.0f + 375.0f},
                             stLootCase{"FourBelow", true, true, 12, 4000.0f + 25.0f, 450.0f + 75.0f}),
                         [](const ::testing::TestParamInfo<stLootCase>& info) { return std::string(info.param.name); });

// With ratios the town hall and the storages give at most 200000 of each;
// producers come on top, uncapped.
TEST_F(QvLootTest, StorageLootIsCappedWithRatios) {
    auto base = makeBase();
    // Attacker level 5 has factor 2, so uncapped the storages would give 2 x 900000 x 0.2 x 2 =
    // 720000 and the hall 1000 more. The cap brings that to 200000, and the mine's 0.5 x 2 x 1000
    // = 1000 is added afterwards.
    base->building('S')->setGoldAmount(900000.0f);
    base->building('s')->setGoldAmount(900000.0f);
    float gold = 0.0f;
    float mana = 0.0f;
    base->map().updateRobbableResource(gold, mana, 5, true, true);
    EXPECT_FLOAT_EQ(200000.0f + 1000.0f, gold);
}

TEST_F(QvLootTest, RobbableAmountsAndAmountsOnCombat) {
    auto base = makeBase();
    float gold = 0.0f;
    float mana = 0.0f;
    // The total is split evenly and rounded up: 61000 / 3 gives 20334 for the first two, and the
    // last takes what is left, 61000 - 2 x 20334 = 20332. What each building holds plays no part:
    // the hall has 10000 gold and still gets a full share.
    base->map().updateRobbableResource(gold, mana, 8, true, true);
    // 61000 gold over town hall, then the storages by level: shares of 20334.
    EXPECT_FLOAT_EQ(20334.0f, base->building('T')->getRobbableGold());
    EXPECT_FLOAT_EQ(20334.0f, base->building('s')->getRobbableGold());  // level 1 first
    EXPECT_FLOAT_EQ(20332.0f, base->building('S')->getRobbableGold());
    // Mana is split among the hall and the one mana storage, 1400 / 2. Producers stay out of the
    // split and keep their own loot, as the next lines show.
    EXPECT_FLOAT_EQ(700.0f, base->building('T')->getRobbableMana());
    EXPECT_FLOAT_EQ(700.0f, base->building('M')->getRobbableMana());
    EXPECT_FLOAT_EQ(500.0f, base->building('g')->getRobbableGold());
    EXPECT_FLOAT_EQ(1500.0f, base->building('m')->getRobbableMana());
    EXPECT_FLOAT_EQ(0.0f, base->building('C')->getRobbableGold());
    // The same call also records what each resource building held when it was made, in full and
    // before any ratio. The cannon's 777 gold is not recorded.
    EXPECT_FLOAT_EQ(10000.0f, base->building('T')->getInitGoldAmountOnCombat());
    EXPECT_FLOAT_EQ(4000.0f, base->building('T')->getInitManaAmountOnCombat());
    EXPECT_FLOAT_EQ(150000.0f, base->building('S')->getInitGoldAmountOnCombat());
    EXPECT_FLOAT_EQ(3000.0f, base->building('m')->getInitManaAmountOnCombat());
    EXPECT_FLOAT_EQ(0.0f, base->building('C')->getInitGoldAmountOnCombat());
}

// Without the global row the loot rules are unknown: nothing is lootable
// (instead of reading a row that is not there).
TEST_F(QvLootTest, NoGlobalRowNoLoot) {
    auto base = makeBase(false);
    float gold = -1.0f;
    float mana = -1.0f;
    // Both totals must be overwritten with 0 here, not left at the -1 they start with.
    base->map().updateRobbableResource(gold, mana, 8, true, true);
    EXPECT_EQ(0.0f, gold);
    EXPECT_EQ(0.0f, mana);
    EXPECT_EQ(0.0f, base->building('S')->getRobbableGold());
    // Without ratios the global row is not needed, so the full sum comes back: 10000 + 1000 + 2 x
    // 150000 = 311000.
    base->map().updateRobbableResource(gold, mana, 8, false, false);
    EXPECT_FLOAT_EQ(311000.0f, gold);
}

TEST_F(QvMapSystemTest, RandomBuildingIsNeverAWall) {
    QvTestTables tables;
    tables.building(EBuildingType::WALL, 1);
    tables.building(kCannon, 1);
    {
        QvAsciiBase walls({"WWW.WW"}, {{'W', EBuildingType::WALL, 1}}, tables);
        EXPECT_EQ(nullptr, walls.map().getRandomBuilding());  // only walls: no endless draw
    }
    QvAsciiBase base({"WWCWWDW"}, {{'W', EBuildingType::WALL, 1}, {'C', kCannon, 1}, {'D', kCannon, 1}}, tables);
    const int seed = 17;
    // Seeded after the base is built and directly before the picks, so the first pick starts at
    // the first direct draw.
    logic().getRandom()->setSeed(seed);
    // Two of the seven buildings are not walls, so a pick takes 3.5 draws on average and 20 picks
    // about 70. The 200 leave ample room, which matters because the loop below reads the list
    // without a bounds check.
    const std::vector<int32_t> draws = directDraws(seed, 200);
    size_t used = 0;
    for (int pick = 0; pick < 20; ++pick) {
        const QvIBuilding* chosen = base.map().getRandomBuilding();
        ASSERT_NE(nullptr, chosen);
        EXPECT_NE(EBuildingType::WALL, chosen->getType());
        // Each draw indexes the buildings in bid order; walls are drawn again.
        const QvIBuilding* expected = nullptr;
        while (!expected) {
            // The 7 is the number of buildings in the drawing and has to change with it. The draw
            // is taken modulo all buildings, walls included; leaving the walls out beforehand
            // would use fewer draws and shift every later pick.
            const QvIBuilding* b = base.buildings()[static_cast<size_t>(draws[used++]) % 7].get();
            expected = b->getType() == EBuildingType::WALL ? nullptr : b;
        }
        EXPECT_EQ(expected, chosen) << "pick " << pick;
    }
    base.map().clear();
    EXPECT_EQ(nullptr, base.map().getRandomBuilding());
}

namespace {

// Troop camps of capacity 20, level 1 unless the legend says 0.
QvTestTables campTables() {
    QvTestTables tables;
    tables.building(EBuildingType::TROOP_CAMP, 1).store_troop = 20;
    // Level 0 has a row with full capacity, so when such a camp is skipped it is because of its
    // level and not for want of a row or of room.
    tables.building(EBuildingType::TROOP_CAMP, 0).store_troop = 20;
    tables.building(EBuildingType::CLAN_CAMP, 1);
    return tables;
}

}  // namespace

TEST_F(QvMapSystemTest, RandomTroopCampWithRoom) {
    QvAsciiBase base({"a.b.c.d"},
                     {{'a', EBuildingType::TROOP_CAMP, 1},
                      {'b', EBuildingType::TROOP_CAMP, 1},
                      {'c', EBuildingType::TROOP_CAMP, 1},
                      {'d', EBuildingType::TROOP_CAMP, 1}},
                     campTables());
    QvMapSystem& map = base.map();
    // The result may have less room than asked for: in the third row the free places are 1 and 2,
    // and b is returned for a space of 5. A caller must not take a camp from here as proof that
    // the troop fits.
    const struct {
        int counts[4];
        int space;
        char expected;  // 0: none
    } cases[] = {
        {{15, 14, 20, 20}, 5, 'b'},                        // needs 6 free: only b
        {{15, 16, 20, 20}, 5, 'a'},                        // no camp with 6 free; a has exactly 5
        {{19, 18, 20, 20}, 5, 'b'},                        // later passes ask for less
        {{20, 20, 20, 20}, 1, 0},   {{0, 0, 0, 0}, 0, 0},  // no pass at all
    };
    for (const auto& c : cases) {
        const char letters[] = {'a', 'b', 'c', 'd'};
        for (int i = 0; i < 4; ++i) {
            base.building(letters[i])->setTroopCount(static_cast<int8_t>(c.counts[i]));
        }
        const QvIBuilding* camp = map.getRandomAvailTroopCamp(c.space);
        EXPECT_EQ(c.expected ? base.building(c.expected) : nullptr, camp) << "space " << c.space;
    }

    // Several candidates: shuffled with the logic's generator.
    for (char letter : {'a', 'b', 'c', 'd'}) {
        // With 20 places free in each, all four camps qualify at once, so the result depends on
        // the shuffle alone.
        base.building(letter)->setTroopCount(0);
    }
    const int seed = 3;
    logic().getRandom()->setSeed(seed);
    const std::vector<int32_t> draws = directDraws(seed, 3);
    std::vector<char> order = {'a', 'b', 'c', 'd'};
    // The shuffle runs upward from the second entry and swaps entry i with one of the entries 0 to
    // i, so four camps take three draws. The camp that ends up first is the answer; another
    // direction or range would use the same draws and give another camp.
    for (size_t i = 1; i < order.size(); ++i) {
        std::swap(order[i], order[static_cast<size_t>(draws[i - 1]) % (i + 1)]);
    }
    EXPECT_EQ(base.building(order[0]), map.getRandomAvailTroopCamp(2));

    // A camp without a row has no known room: never chosen, never read.
    for (char letter : {'a', 'b', 'c', 'd'}) {
        // The known camps are filled up, so the one without a row is the sole camp that could
        // still be returned.
        base.building(letter)->setTroopCount(20);
    }
    QvTestBuilding unknown;
    unknown.setBID(70);
    unknown.setType(EBuildingType::TROOP_CAMP);
    unknown.setLevel(9);
    map.addBuilding(&unknown);
    EXPECT_EQ(nullptr, map.getRandomAvailTroopCamp(1));
    // Every camp without room: the last one looked at, row or not.
    EXPECT_EQ(&unknown, map.getCloseBuilding(tile(100, 1), 1, EBuildingType::TROOP_CAMP, true));
    map.removeBuilding(70);
}

TEST_F(QvMapSystemTest, CloseTroopCamp) {
    QvAsciiBase base({"a...b...c...z...g.h"},
                     {{'a', EBuildingType::TROOP_CAMP, 1},
                      {'b', EBuildingType::TROOP_CAMP, 1},
                      {'c', EBuildingType::TROOP_CAMP, 1},
                      {'z', EBuildingType::TROOP_CAMP, 0},
                      {'g', EBuildingType::CLAN_CAMP, 1},
                      {'h', EBuildingType::CLAN_CAMP, 1}},
                     campTables());
    QvMapSystem& map = base.map();
    // Character tiles are twice the column: b stands in column 4, tiles 8 to 9, and z in column
    // 12, tiles 24 to 25. Both points thus lie right at their camp.
    const QvTile nearB(9, 1);
    const QvTile nearZ(25, 1);
    EXPECT_EQ(base.building('b'), map.getCloseBuilding(nearB, 5, EBuildingType::TROOP_CAMP, false));
    EXPECT_EQ(base.building('c'), map.getCloseBuilding(nearZ, 5, EBuildingType::TROOP_CAMP, false));  // level 0 skipped

    // Leaves 4 places free. That is enough for a space of 3 but not for 4, so a camp needs at
    // least one place more than the troop takes. With b ruled out, c is next: its tiles start 7
    // columns away, while a ends 8 columns away.
    base.building('b')->setTroopCount(16);
    EXPECT_EQ(base.building('b'), map.getCloseBuilding(nearB, 3, EBuildingType::TROOP_CAMP, true));
    EXPECT_EQ(base.building('c'), map.getCloseBuilding(nearB, 4, EBuildingType::TROOP_CAMP, true));  // b has no room
    for (char letter : {'a', 'b', 'c'}) {
        base.building(letter)->setTroopCount(20);
    }
    // Every camp full: the last camp looked at of level above 0.
    EXPECT_EQ(base.building('c'), map.getCloseBuilding(nearB, 1, EBuildingType::TROOP_CAMP, true));

    // For clan camps neither the distance nor the room counts: h, the last registered, is returned
    // although g is nearer. getGuildCamp() by contrast returns the first.
    EXPECT_EQ(base.building('h'), map.getCloseBuilding(nearB, 1, EBuildingType::CLAN_CAMP, true));
    EXPECT_EQ(base.building('h'), map.getCloseBuilding(nearB, 1, 201, false));
    EXPECT_EQ(nullptr, map.getCloseBuilding(nearB, 1, kCannon, false));
    // With the camp lists empty, both searches must give null instead of reaching for a last
    // entry.
    map.clear();
    EXPECT_EQ(nullptr, map.getCloseBuilding(nearB, 1, EBuildingType::TROOP_CAMP, false));
    EXPECT_EQ(nullptr, map.getCloseBuilding(nearB, 1, EBuildingType::CLAN_CAMP, false));
}

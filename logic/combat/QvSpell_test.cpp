#include "logic/combat/QvSpell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvSpellManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

constexpr int8_t kWalker = 1;

constexpr int kAttacker = QvCharacterManager::DEPLOY_ATTACKER;
constexpr int kAttackerClan = QvCharacterManager::DEPLOY_ATTACKER | QvCharacterManager::DEPLOY_ALLIED;
constexpr int kDefenderClan = QvCharacterManager::DEPLOY_ALLIED;

// Spell levels of the fixture.
constexpr int8_t kTimeline = 1;  // delay 0, 10 ticks, a hit every 5
constexpr int8_t kHeal = 2;
constexpr int8_t kTinyArea = 3;  // a random area below one tile

// Troop, building and spell rows of the fixture.
void addRows(QvCharacterWorld& world) {
    stTroopTable& walker = world.troop(kWalker, 1, 2.0f);
    walker.dmg_grd = 20;
    stTroopTable& flyer = world.troop(ECharacterType::BOMBER, 1, 2.0f);
    flyer.isflying = 1;
    flyer.dmg_air = 10;
    stBuildingTable& storage = world.buildingRow(EBuildingType::GOLD_STORAGE, 1, 4);
    storage.attackable = 1;
    storage.hp = 1000;

    stSpellTable& damage = world.spell(ESpellType::DAMAGE, kTimeline);
    damage.dmg_grd = 10;
    damage.rng_max = 5.0f;
    damage.total_tick = 10;
    damage.hit_tick = 5;
    stSpellTable& heal = world.spell(ESpellType::DAMAGE, kHeal);
    heal.dmg_grd = -30;
    heal.dmg_air = -30;
    heal.rng_max = 5.0f;
    heal.total_tick = 4;
    heal.hit_tick = 2;

    stSpellTable& area = world.spell(ESpellType::RANDOM_AREA_DAMAGE, 1);
    area.dmg_grd = 25;
    area.dmg_air = 25;
    area.rng_max = 6.0f;
    area.rad_splash = 3.0f;
    area.total_tick = 6;
    area.hit_tick = 2;
    world.spell(ESpellType::RANDOM_AREA_DAMAGE, kTinyArea).rng_max = 0.9f;

    stSpellTable& berserk = world.spell(ESpellType::BERSERK, 1);
    berserk.rng_max = 5.0f;
    berserk.total_tick = 9;
    berserk.hit_tick = 3;
    berserk.mod_spd_move = 0.5f;
    berserk.mod_dmg = 1.0f;
}

class SpellTest : public ::testing::Test {
protected:
    void SetUp() override {
        addRows(world);
        ASSERT_TRUE(world.load(20, 20));  // 40 x 40 character tiles
        stGlobalTable global;
        global.time_battle = 100;
        world.table().addGlobal(global);

        logic = QvVelkLogic::getInstance();
        logic->setLogicEventHandler(new QvRecordingEventHandler(&events));
        combat = logic->getCombatSystem();
        spells = logic->getSpellManager();
    }

    void startCombat() {
        logic->onCombatReady(0, true, true);
        combat->setAllArmyCount(100, false);
        logic->onCombatStart();
        events.clear();
        tickOfLine.clear();
        tickNo = 0;
    }

    // Runs logic ticks, numbered from 1 at the combat start. The recorded
    // lines carry the combat system's count, which a tick raises only after
    // the spells and units have run; the fixture notes the tick of each line
    // itself.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tickOfLine.resize(events.size(), tickNo);
            ++tickNo;
            logic->update(0.1f);
            tickOfLine.resize(events.size(), tickNo);
        }
    }

    // A unit standing still on a tile: no AI of its own.
    QvCharacter* unit(int8_t ttype, QvTile tile, int flags = kAttacker) {
        QvCharacter* c = world.manager().addCharacter(ttype, 1, tile.x, tile.y, flags);
        if (c) {
            c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
        }
        return c;
    }

    // The combat ticks at which an operation was sent, of the lines that
    // contain the text.
    std::vector<int> ticksOf(const std::string& op, const std::string& text = "") const {
        std::vector<int> out;
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string& line = events[i];
            const size_t begin = line.find(' ') + 1;
            const size_t end = line.find(' ', begin);
            if (line.compare(begin, end - begin, op) == 0 && line.find(text) != std::string::npos) {
                out.push_back(i < tickOfLine.size() ? tickOfLine[i] : tickNo);
            }
        }
        return out;
    }
    std::string log() const { return QvRecordingEventHandler::join(events); }

    static std::string tidIs(const QvCharacter* c) { return "tid=" + std::to_string(c->getTID()) + " "; }

    QvCharacterWorld world;
    std::vector<std::string> events;
    std::vector<int> tickOfLine;
    int tickNo = 0;
    QvVelkLogic* logic = nullptr;
    QvCombatSystem* combat = nullptr;
    QvSpellManager* spells = nullptr;
};

using Ticks = std::vector<int>;

TEST_F(SpellTest, DamageSpellWaitsWorksHitsAndEndsOnItsTicks) {
    startCombat();
    QvCharacter* near = unit(kWalker, {12, 10});
    QvCharacter* far = unit(kWalker, {16, 10});                   // distance 6, out of range
    QvCharacter* flyer = unit(ECharacterType::BOMBER, {10, 12});  // no air damage: not looked for
    QvCharacter* defender = unit(kWalker, {10, 11}, kDefenderClan);
    combat->deployTroop(ESpellType::DAMAGE, kTimeline, kAttacker, {10, 10}, false);  // put down in tick 1

    std::vector<bool> empty;
    for (int k = 1; k <= 18; ++k) {
        tick();
        empty.push_back(spells->isEmpty());
    }
    EXPECT_EQ(ticksOf("onSpellDeployed"), Ticks{2}) << log();
    EXPECT_EQ(ticksOf("onSpellWorking"), Ticks{3});
    EXPECT_EQ(ticksOf("onSpellWork"), (Ticks{3, 7, 12}));
    EXPECT_EQ(ticksOf("onSpellWork", tidIs(near)), (Ticks{3, 7, 12}));
    EXPECT_EQ(ticksOf("onSpellFinish"), Ticks{14});
    for (int k = 1; k <= 18; ++k) {
        EXPECT_EQ(empty[static_cast<size_t>(k - 1)], k >= 15) << "tick " << k;
    }
    EXPECT_EQ(near->getHP(), 70);
    EXPECT_EQ(far->getHP(), 100);
    EXPECT_EQ(flyer->getHP(), 100);
    EXPECT_EQ(defender->getHP(), 100);
    // The mark lasts one tick past each hit interval, so it never drops
    // between hits; it ends six ticks after the last hit.
    EXPECT_EQ(ticksOf("onSetBuff", tidIs(near) + "buff=1"), Ticks{3});
    EXPECT_EQ(ticksOf("onUnsetBuff", tidIs(near) + "buff=1"), Ticks{17});
    EXPECT_EQ(ticksOf("onSetBuff").size(), 1u);
    EXPECT_EQ(near->getModBuff(EBuffType::MARK), 0.0f);
}

TEST_F(SpellTest, HealingSpellRestoresTheAttackersUnitsUpToTheirRow) {
    startCombat();
    QvCharacter* walker = unit(kWalker, {10, 10});
    QvCharacter* flyer = unit(ECharacterType::BOMBER, {11, 11});
    QvCharacter* defender = unit(kWalker, {10, 11}, kDefenderClan);
    walker->setHP(20);
    flyer->setHP(60);
    defender->setHP(20);
    spells->addSpell(ESpellType::DAMAGE, kHeal, {10, 10});
    tick(2);  // announced in tick 1, working from tick 2 with the first heal
    EXPECT_EQ(walker->getHP(), 50);
    EXPECT_EQ(flyer->getHP(), 90);
    tick();
    EXPECT_EQ(walker->getHP(), 80);
    EXPECT_EQ(flyer->getHP(), 100);
    tick(10);  // one more heal in tick 5
    EXPECT_EQ(walker->getHP(), 100);
    EXPECT_EQ(defender->getHP(), 20);
    EXPECT_TRUE(spells->isEmpty());
}

TEST_F(SpellTest, RandomAreaStrikesTilesDrawnAfterTheTickReseed) {
    startCombat();
    // Character tiles 0 to 7 on both axes: every strike from (2, 2) reaches it.
    QvIBuilding* storage = world.addBuilding(1, EBuildingType::GOLD_STORAGE, 1, {3, 3});
    world.map().prepareForBattle();
    combat->deployTroop(ESpellType::RANDOM_AREA_DAMAGE, 1, kAttacker, {2, 2}, false);  // put down in tick 1
    // Works from tick 3 and strikes in ticks 4, 6 and 8. A strike of tick k
    // uses the first two values of the pool seeded with k - 1: nothing draws
    // after the reseed of a tick, nor before the spell in the next one.
    const int strikeTicks[] = {4, 6, 8};
    std::vector<QvTile> expected;
    for (int k : strikeTicks) {
        QvRandom pool;
        pool.setSeed(k - 1);
        const int x = pool.getRandomNumber(0, 8);
        const int y = pool.getRandomNumber(0, 8);
        expected.emplace_back(static_cast<int8_t>(x), static_cast<int8_t>(y));
    }
    tick(3);
    std::vector<QvCharacter*> defenders;
    std::vector<QvCharacter*> attackers;
    for (QvTile t : expected) {
        defenders.push_back(unit(ECharacterType::BOMBER, t, kDefenderClan));
        attackers.push_back(unit(kWalker, t, kAttacker));
    }
    QvCharacter* away = unit(kWalker, {30, 30}, kDefenderClan);
    tick(10);
    EXPECT_EQ(ticksOf("onSpellEffect"), (Ticks{4, 6, 8})) << log();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QvTile t = expected[i];
        const std::string tile = "tile=(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
        EXPECT_EQ(ticksOf("onSpellEffect", "spell=1 " + tile), Ticks{strikeTicks[i]}) << log();
        EXPECT_LE(defenders[i]->getHP(), 75) << "strike " << i;
        EXPECT_EQ(attackers[i]->getHP(), 100) << "the attacker's own units are spared";
    }
    EXPECT_EQ(away->getHP(), 100);
    EXPECT_EQ(storage->getHP(), 1000 - 3 * 25) << log();
}

TEST_F(SpellTest, StrikeAreaStaysOnTheMapAndRefusesWhatCannotBeDrawn) {
    const stSpellTable* area = world.table().getSpellTable(ESpellType::RANDOM_AREA_DAMAGE, 1);  // radius 6
    const stSpellTable* tiny = world.table().getSpellTable(ESpellType::RANDOM_AREA_DAMAGE, kTinyArea);
    ASSERT_TRUE(area && tiny);
    struct {
        const stSpellTable* row;
        QvTile tile;
        bool ok;
        int minX, maxX, minY, maxY;
    } cases[] = {
        {area, {2, 2}, true, 0, 8, 0, 8},      {area, {20, 37}, true, 14, 26, 31, 40},
        {area, {-5, 10}, true, 0, 1, 4, 16},   {area, {-6, 10}, false, 0, 0, 0, 0},
        {area, {40, 10}, true, 34, 40, 4, 16}, {area, {46, 10}, false, 0, 0, 0, 0},
        {tiny, {10, 10}, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        QvRandomSpaceDamageSpell::stStrikeArea got;
        const bool ok = QvRandomSpaceDamageSpell::getStrikeArea(*c.row, c.tile, got);
        EXPECT_EQ(ok, c.ok) << int(c.tile.x) << "," << int(c.tile.y);
        if (ok && c.ok) {
            EXPECT_EQ(got.minX, c.minX);
            EXPECT_EQ(got.maxX, c.maxX);
            EXPECT_EQ(got.minY, c.minY);
            EXPECT_EQ(got.maxY, c.maxY);
        }
    }
    stSpellTable huge = *area;
    huge.rng_max = 1e30f;
    QvRandomSpaceDamageSpell::stStrikeArea got;
    ASSERT_TRUE(QvRandomSpaceDamageSpell::getStrikeArea(huge, {10, 10}, got));
    EXPECT_EQ(got.minX, 0);
    EXPECT_EQ(got.maxX, 40);
}

TEST_F(SpellTest, SpellsThatCouldNotRunAreRefusedWithoutUsingAnId) {
    EXPECT_EQ(spells->addSpell(static_cast<ESpellType::e>(54), 1, {10, 10}), nullptr);
    EXPECT_EQ(spells->addSpell(ESpellType::DAMAGE, 9, {10, 10}), nullptr) << "no row";
    EXPECT_EQ(spells->addSpell(ESpellType::DAMAGE, 300, {10, 10}), nullptr) << "no row";
    EXPECT_EQ(spells->addSpell(ESpellType::RANDOM_AREA_DAMAGE, kTinyArea, {10, 10}), nullptr);
    EXPECT_EQ(spells->addSpell(ESpellType::RANDOM_AREA_DAMAGE, 1, {-6, 10}), nullptr) << "off the map";
    EXPECT_TRUE(spells->isEmpty());
    QvISpell* first = spells->addSpell(ESpellType::BERSERK, 1, {10, 10});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getID(), 1);
    EXPECT_EQ(spells->getSpell(1), first);
    spells->clear();
    EXPECT_TRUE(spells->isEmpty());
    EXPECT_EQ(spells->addSpell(ESpellType::DAMAGE, kTimeline, {10, 10})->getID(), 2) << "ids are not reused";

    // A refused spell keeps no battle going: with the army spent, nothing
    // left on the field and no spell running, the battle ends at once.
    spells->clear();
    logic->onCombatReady(0, true, true);
    combat->setAllArmyCount(1, false);
    logic->onCombatStart();
    combat->deployTroop(ESpellType::DAMAGE, 9, kAttacker, {10, 10}, false);
    tick();
    EXPECT_EQ(ticksOf("onEndCombat"), Ticks{1});
}

TEST_F(SpellTest, SpellWhoseRowIsGoneEnds) {
    QvDamageSpell rowless(7, ESpellType::DAMAGE, 9, {10, 10});
    rowless.updateOnTick();
    EXPECT_EQ(rowless.getState(), QvISpell::eState::eEnded);
    EXPECT_TRUE(events.empty()) << "never announced";

    // Announced, then the tables are replaced by a document without spells:
    // the spell ends instead of waiting for its row.
    startCombat();
    ASSERT_NE(spells->addSpell(ESpellType::BERSERK, 1, {10, 10}), nullptr);
    tick();
    ASSERT_EQ(ticksOf("onSpellDeployed"), Ticks{1});
    ASSERT_TRUE(world.table().loadFromJSONText("[]"));
    tick();
    EXPECT_EQ(ticksOf("onSpellFinish"), Ticks{2});
    EXPECT_TRUE(ticksOf("onSpellWorking").empty());
    tick();
    EXPECT_TRUE(spells->isEmpty());
}

TEST_F(SpellTest, BerserkBuffsTheAttackersGroundAndAirUnitsInRange) {
    startCombat();
    QvCharacter* walker = unit(kWalker, {10, 10});
    QvCharacter* flyer = unit(ECharacterType::BOMBER, {12, 12});
    QvCharacter* clan = unit(kWalker, {8, 10}, kAttackerClan);
    QvCharacter* leaver = unit(kWalker, {10, 8});
    QvCharacter* defender = unit(kWalker, {11, 10}, kDefenderClan);
    QvCharacter* far = unit(kWalker, {15, 10});
    combat->deployTroop(ESpellType::BERSERK, 1, kAttacker, {10, 10}, false);  // put down in tick 1
    // Works from tick 3 with a hit at once, then hits in ticks 5, 8 and 11,
    // ends in tick 13. Each hit lasts four ticks.
    tick(3);
    for (QvCharacter* c : {walker, flyer, clan, leaver}) {
        EXPECT_EQ(c->getModBuff(EBuffType::MOVE_SPEED), 0.5f) << c->getTID();
        EXPECT_EQ(c->getModBuff(EBuffType::DAMAGE), 1.0f) << c->getTID();
    }
    EXPECT_EQ(walker->getGroundDamage(), 40);
    EXPECT_EQ(flyer->getAirDamage(), 20);
    for (QvCharacter* c : {defender, far}) {
        EXPECT_EQ(c->getModBuff(EBuffType::MOVE_SPEED), 0.0f) << c->getTID();
        EXPECT_EQ(c->getModBuff(EBuffType::DAMAGE), 0.0f) << c->getTID();
    }
    leaver->setTilePos({10, 2});

    std::vector<float> stayer;
    std::vector<float> left;
    for (int k = 4; k <= 15; ++k) {
        tick();
        stayer.push_back(walker->getModBuff(EBuffType::DAMAGE));
        left.push_back(leaver->getModBuff(EBuffType::MOVE_SPEED));
    }
    // Ticks 4 to 15: the stayer keeps the buff through tick 13 (the last hit
    // in tick 11 plus four updates ends it in tick 14); the one that left
    // loses it in tick 6, four updates after its only hit.
    EXPECT_EQ(stayer, (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(left, (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ticksOf("onSpellWork", tidIs(walker)), (Ticks{3, 5, 8, 11}));
    EXPECT_EQ(ticksOf("onSpellWork", tidIs(leaver)), Ticks{3});
    EXPECT_EQ(ticksOf("onSpellFinish"), Ticks{13});
    // Two buffs of one list each start and end once: restarts do not stack.
    EXPECT_EQ(ticksOf("onSetBuff", tidIs(walker)), (Ticks{3, 3}));
    EXPECT_EQ(ticksOf("onUnsetBuff", tidIs(walker)), (Ticks{14, 14}));
    EXPECT_EQ(walker->getBuffs(EBuffID::BERSERK).size(), 0u);
}

}  // namespace

namespace {

// A battle of attacking walkers and a flyer, the defender's clan troops and
// two storages, with spells of every kind; run live it is recorded, and the
// record is played back on a fresh logic.
class ScriptedBattle {
public:
    ScriptedBattle() {
        addRows(world);
        EXPECT_TRUE(world.load(20, 20));
        stGlobalTable global;
        global.time_battle = 4;  // 40 ticks
        world.table().addGlobal(global);
        logic = QvVelkLogic::getInstance();
        logic->setLogicEventHandler(new QvRecordingEventHandler(&events));
        world.addBuilding(1, EBuildingType::GOLD_STORAGE, 1, {3, 3});
        world.addBuilding(2, EBuildingType::GOLD_STORAGE, 1, {8, 8});
        world.map().prepareForBattle();
        logic->onCombatReady(0, true, true);
        logic->getCombatSystem()->setAllArmyCount(8, false);
        logic->onCombatStart();
    }

    // The live battle until it ends; returns its record.
    std::string record() {
        QvCombatSystem* combat = logic->getCombatSystem();
        for (int k = 1; k <= 100 && combat->getInCombat(); ++k) {
            _script(combat, k);
            logic->update(0.1f);
        }
        return combat->getReplayManager()->exportReplayData();
    }

    // Plays a record back for as many ticks as the battle lasted.
    bool replay(const std::string& record) {
        QvReplayManager* replay = logic->getCombatSystem()->getReplayManager();
        if (!replay->importReplayData(record)) {
            return false;
        }
        replay->setMode(QvReplayManager::kModePlayback);
        const int ticks = replay->getTotalTick() - 3;
        for (int k = 1; k <= ticks; ++k) {
            logic->update(0.1f);
        }
        return true;
    }

    QvCharacterWorld world;
    std::vector<std::string> events;
    QvVelkLogic* logic = nullptr;

private:
    static void _script(QvCombatSystem* combat, int k) {
        auto deploy = [combat](int8_t ttype, int8_t tlevel, QvTile tile) {
            combat->deployTroop(ttype, tlevel, kAttacker, tile, false);
        };
        switch (k) {
            case 1:
                deploy(kWalker, 1, {10, 10});
                deploy(ECharacterType::BOMBER, 1, {12, 12});
                deploy(kWalker, 1, {30, 30});
                combat->addTargetAlliedTroop(kWalker, 1, {4, 4});
                combat->addTargetAlliedTroop(ECharacterType::BOMBER, 1, {6, 3});
                break;
            case 4:
                deploy(ESpellType::RANDOM_AREA_DAMAGE, 1, {4, 4});
                deploy(ESpellType::DAMAGE, kTimeline, {10, 10});
                break;
            case 9:
                deploy(ESpellType::BERSERK, 1, {11, 11});
                deploy(ESpellType::RANDOM_AREA_DAMAGE, 1, {5, 5});
                break;
            case 15:
                deploy(ESpellType::DAMAGE, kHeal, {11, 11});
                break;
            default:
                break;
        }
    }
};

}  // namespace

TEST(SpellReplay, BattleWithSpellsReplaysFromItsRecordWithTheSameEvents) {
    std::string record;
    std::vector<std::string> live;
    {
        ScriptedBattle battle;
        record = battle.record();
        live = battle.events;
    }
    ASSERT_FALSE(live.empty());
    ASSERT_EQ(live.back().substr(live.back().find(' ')), " onEndCombat");
    live.pop_back();  // a replay does not test for the end
    for (const char* expected : {" onSpellEffect ", " onSpellWork ", " onSetBuff ", " onUnsetBuff ",
                                 " onChanged_BuildingHP ", " onChanged_CharHP ", " onSpellFinish "}) {
        EXPECT_NE(QvRecordingEventHandler::join(live).find(expected), std::string::npos) << expected;
    }
    EXPECT_NE(record.find(";D,4,51,1,4,4,1;"), std::string::npos) << record;

    ScriptedBattle again;
    ASSERT_TRUE(again.replay(record));
    EXPECT_EQ(QvRecordingEventHandler::join(again.events), QvRecordingEventHandler::join(live));
}

/*
 * Checks the strolling of village troops tick by tick on a small world of camps. The fixture loads
 * a soldier and two camp types, a test places buildings and a troop, and QvTickDriver then
 * advances the logic. Building the driver already runs a first update, so anything to be seen
 * before the AI acts is checked ahead of it. Exact rest lengths are foretold by a second generator
 * with the same seed, which holds as long as the AI draws its numbers in the expected order.
 */
#include "logic/units/QvVillageTroopAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvTickDriver.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

constexpr int8_t kSoldier = 1;
constexpr int kVillage = QvCharacterManager::DEPLOY_VILLAGE;
constexpr int kAllied = QvCharacterManager::DEPLOY_ALLIED;

std::string str(QvTile t) { return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")"; }

// The character tiles a camp's troops may stand on.
struct Area {
    int x0, y0, x1, y1;
    bool holds(QvTile t) const { return t.x >= x0 && t.x <= x1 && t.y >= y0 && t.y <= y1; }
};

// A map tile is 2 x 2 character tiles, and a building's position is its tile with the highest x
// and y, so the area reaches back from there. Size 3 at (10, 10) covers map tiles 8 to 10: x0 = 2
// * 11 - 6 = 16 and x1 = 16 + 6 - 1 = 21.
Area footprint(const QvIBuilding* b, int size) {
    const QvTile t = b->getQvTilePos();
    const int x0 = 2 * (t.x + 1) - 2 * size;
    const int y0 = 2 * (t.y + 1) - 2 * size;
    return {x0, y0, x0 + 2 * size - 1, y0 + 2 * size - 1};
}

// Open ground: camps of 3 x 3 tiles without a blocking body.
class VillageTroopTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.troop(kSoldier, 1, 2.0f).space_housing = 2;
        for (int16_t type : {EBuildingType::TROOP_CAMP, EBuildingType::CLAN_CAMP}) {
            stBuildingTable& row = world.buildingRow(type, 1, 3);
            row.size_b_x = row.size_b_y = 0;
            // Room for ten soldiers of housing space 2; a camp at 19 is full for them, as 19 + 2
            // exceeds 20.
            row.store_troop = 20;
        }
        ASSERT_TRUE(world.load());
    }

    QvVillageTroopAI* ai(QvCharacter* c) { return dynamic_cast<QvVillageTroopAI*>(c->getAIController()); }

    QvCharacterWorld world;
};

// Ticks the rest of the draw lasts: at least 3.0 s, at most 9.9 s.
int restTicks(int draw) {
    // Remainders 0 to 30 end at the 3.0 s minimum, 31 gives 3.1 s and 99 gives 9.9 s, so about
    // three rests in ten are the shortest.
    const float rest = std::max(3.0f, static_cast<float>(draw % 100) * 0.1f);
    // A tick is 10000 scheduler units, and a rest that ends within a tick lasts until that tick
    // has run, hence the rounding up; 3.0 s makes 30 ticks.
    return static_cast<int>(std::ceil(static_cast<double>(QvScheduler::toUnits(rest)) / 10000.0));
}

}  // namespace

TEST_F(VillageTroopTest, StrollsInsideItsCampAndRestsAsTheGeneratorSays) {
    const QvIBuilding* camp = world.addBuilding(1, EBuildingType::TROOP_CAMP, 1, {10, 10});
    const Area area = footprint(camp, 3);
    // The troop draws a spot when it is placed and for every walk, and one
    // number for every rest: spot, spot, rest, spot, rest, ... A seed whose
    // rests include the shortest one and longer ones.
    const int kRests = 10;
    std::vector<int> expectedRests;
    int seed = 0;
    for (int candidate = 1; candidate < 100 && seed == 0; ++candidate) {
        QvRandom twin;
        twin.setSeed(candidate);
        std::vector<int> pool;
        for (int i = 0; i < 2 * kRests + 2; ++i) {
            pool.push_back(twin.getRandomNumber());
        }
        expectedRests.clear();
        for (int k = 0; k < kRests; ++k) {
            // Number 0 is the placing, 1 the first walk, 2 the first rest and 4 the second, so
            // rest k reads index 2 * k + 2.
            expectedRests.push_back(restTicks(pool[static_cast<size_t>(2 * k + 2)]));
        }
        // 30 ticks are the 3.0 s minimum. Without such a rest the lower limit would go unchecked,
        // and without a longer one a constant rest would pass.
        const bool shortest = std::count(expectedRests.begin(), expectedRests.end(), 30) > 0;
        const bool longer = std::count_if(expectedRests.begin(), expectedRests.end(), [](int t) { return t > 30; }) > 0;
        if (shortest && longer) {
            seed = candidate;
        }
    }
    ASSERT_NE(0, seed);
    QvVelkLogic::getInstance()->getRandom()->setSeed(seed);

    QvCharacter* troop = QvUtil::genRandomPosOnTroopTent(kSoldier, 1);
    ASSERT_NE(nullptr, troop);
    QvVillageTroopAI* village = ai(troop);
    ASSERT_NE(nullptr, village);
    EXPECT_EQ(1, village->getHomeBid());
    EXPECT_EQ(2, camp->getTroopCount());
    // Placed but set to walk, so a walk comes before the first rest; this is why the first rest
    // takes number 2, not number 1.
    EXPECT_TRUE(village->getGo());

    QvTickDriver drive;
    std::vector<int> rests;
    std::set<std::pair<int, int>> spots;
    int timer = -1;
    int timerSince = 0;
    for (int tick = 0; tick < 2000 && static_cast<int>(rests.size()) < kRests; ++tick) {
        const QvTile at = troop->getTilePos();
        ASSERT_TRUE(area.holds(at)) << str(at) << " at tick " << drive.ticks();
        ASSERT_TRUE(area.holds(village->getDestination()));
        if (troop->getState() == ECharacterState::IDLE) {
            EXPECT_EQ(village->getDestination(), at);
            EXPECT_EQ(at, troop->getPossessionTile());
            spots.insert({at.x, at.y});
        } else {
            EXPECT_EQ(ECharacterState::MOVING, troop->getState());
        }
        // The id changes when a rest begins (-1 to an id) and when it ends (back to -1); a length
        // is recorded at the change away from an id.
        if (village->getTimerId() != timer) {
            if (timer != -1) {
                rests.push_back(drive.ticks() - timerSince);
            }
            timer = village->getTimerId();
            timerSince = drive.ticks();
            if (timer != -1) {
                EXPECT_EQ(ECharacterState::IDLE, troop->getState());
            }
        }
        drive.step();
    }
    EXPECT_EQ(expectedRests, rests);
    EXPECT_GE(spots.size(), 5u);
    EXPECT_EQ(2, camp->getTroopCount());  // counted in once
}

TEST_F(VillageTroopTest, AHomelessTroopFindsItsCamp) {
    // Far camp with room, near camp full, and the clan camp.
    QvIBuilding* far = world.addBuilding(1, EBuildingType::TROOP_CAMP, 1, {16, 16});
    // Covers character tiles 6 to 11, so a troop at (8, 8) stands right on it, yet there is no
    // room for 2 more.
    QvIBuilding* nearFull = world.addBuilding(2, EBuildingType::TROOP_CAMP, 1, {5, 5});
    // Covers x 28 to 33 and y 4 to 9, nearer to (8, 8) than the far camp at 28 to 33 on both axes,
    // so the plain troop has to pass it over.
    QvIBuilding* clan = world.addBuilding(3, EBuildingType::CLAN_CAMP, 1, {16, 4});
    nearFull->setTroopCount(19);

    struct {
        const char* name;
        int flags;
        QvIBuilding* home;
        int8_t count;
    } cases[] = {
        {"troop: nearest camp with room", kVillage, far, 2},
        {"clan troop: the clan camp", kVillage | kAllied, clan, 2},
    };
    for (const auto& c : cases) {
        QvCharacter* troop = world.manager().addCharacter(kSoldier, 1, 8, 8, c.flags);
        ASSERT_NE(nullptr, troop) << c.name;
        QvVillageTroopAI* village = ai(troop);
        ASSERT_NE(nullptr, village) << c.name;
        // Still unknown here; building the driver runs the first update, which finds the camp,
        // counts the troop in and starts the walk.
        EXPECT_EQ(-1, village->getHomeBid());
        QvTickDriver drive;
        EXPECT_EQ(c.home->getBID(), village->getHomeBid()) << c.name;
        EXPECT_EQ(c.count, c.home->getTroopCount()) << c.name;
        EXPECT_EQ(ECharacterState::MOVING, troop->getState()) << c.name;
        const Area area = footprint(c.home, 3);
        EXPECT_TRUE(area.holds(village->getDestination())) << c.name;
        EXPECT_GE(drive.stepUntil([&] { return troop->getState() == ECharacterState::IDLE; }, 300), 1) << c.name;
        EXPECT_TRUE(area.holds(troop->getTilePos())) << c.name;
        EXPECT_NE(-1, village->getTimerId()) << c.name;
    }
    EXPECT_EQ(19, nearFull->getTroopCount());
}

TEST_F(VillageTroopTest, WithoutACampItRestsWhereItStands) {
    QvCharacter* troop = world.manager().addCharacter(kSoldier, 1, 8, 8, kVillage);
    ASSERT_NE(nullptr, troop);
    QvVillageTroopAI* village = ai(troop);
    QvTickDriver drive;
    EXPECT_EQ(-1, village->getHomeBid());
    EXPECT_FALSE(village->getGo());
    EXPECT_NE(-1, village->getTimerId());
    // 120 ticks are 12 s, longer than the longest rest of 9.9 s, so at least one rest has ended
    // and another timer has followed.
    drive.step(120);
    EXPECT_EQ(QvTile(8, 8), troop->getTilePos());
    EXPECT_NE(ECharacterState::MOVING, troop->getState());
    EXPECT_NE(-1, village->getTimerId());  // the rests go on
}

TEST_F(VillageTroopTest, AMovedCampSendsItWalkingAtOnce) {
    QvIBuilding* camp = world.addBuilding(1, EBuildingType::TROOP_CAMP, 1, {5, 5});
    QvCharacter* troop = QvUtil::genRandomPosOnTroopTent(kSoldier, 1);
    ASSERT_NE(nullptr, troop);
    QvVillageTroopAI* village = ai(troop);
    QvTickDriver drive;
    ASSERT_GE(drive.stepUntil([&] { return village->getTimerId() != -1; }, 300), 0);
    const size_t pending = QvVelkLogic::getInstance()->getScheduler()->size();

    // The camp goes from character tiles 6 to 11 to tiles 26 to 31; the two places share no tile,
    // so an old spot cannot pass for a new one.
    camp->setQvTilePos({15, 15});
    world.map().onChangedBuildingPos(1);
    world.map().updateMapInfo();
    EXPECT_EQ(-1, village->getTimerId());
    EXPECT_TRUE(village->getGo());
    // One entry fewer shows that the timer left the scheduler and was not merely forgotten by the
    // troop.
    EXPECT_EQ(pending - 1, QvVelkLogic::getInstance()->getScheduler()->size());

    drive.step();
    const Area area = footprint(camp, 3);
    EXPECT_EQ(ECharacterState::MOVING, troop->getState());
    EXPECT_TRUE(area.holds(village->getDestination()));
    EXPECT_GE(drive.stepUntil([&] { return troop->getState() == ECharacterState::IDLE; }, 400), 1);
    EXPECT_TRUE(area.holds(troop->getTilePos())) << str(troop->getTilePos());
    EXPECT_EQ(2, camp->getTroopCount());

    // Another building's move leaves it resting.
    world.addBuilding(2, EBuildingType::TROOP_CAMP, 1, {2, 15});
    const int timer = village->getTimerId();
    world.map().onChangedBuildingPos(2);
    EXPECT_EQ(timer, village->getTimerId());
    EXPECT_FALSE(village->getGo());
}

TEST_F(VillageTroopTest, SetOnBuildingPutsItOnASpotAtRest) {
    const QvIBuilding* camp = world.addBuilding(1, EBuildingType::TROOP_CAMP, 1, {10, 10});
    QvCharacter* troop = world.manager().addCharacter(kSoldier, 1, 2, 2, kVillage);
    ASSERT_NE(nullptr, troop);
    QvVillageTroopAI* village = ai(troop);

    EXPECT_FALSE(troop->setOnBuilding(9));
    EXPECT_EQ(-1, village->getHomeBid());
    EXPECT_TRUE(village->getGo());

    ASSERT_TRUE(troop->setOnBuilding(1));
    const QvTile spot = village->getDestination();
    EXPECT_TRUE(footprint(camp, 3).holds(spot)) << str(spot);
    EXPECT_EQ(QvCharacterPos(spot, spot, 0.0f), troop->getCharacterPos());
    EXPECT_EQ(spot, troop->getPossessionTile());
    EXPECT_EQ(ECharacterState::IDLE, troop->getState());
    EXPECT_EQ(1, village->getHomeBid());
    EXPECT_FALSE(village->getGo());
    EXPECT_EQ(0, camp->getTroopCount());  // the caller counts it in

    QvTickDriver drive;
    // With the go flag off, the first update starts a rest on the same spot instead of drawing a
    // new one and setting off.
    EXPECT_EQ(spot, troop->getTilePos());
    EXPECT_NE(-1, village->getTimerId());
}

// Without a camp the first update registers a rest timer at once, so the scheduler holds exactly
// that entry. Deleting the troop must remove it, or the scheduler would later call a handler that
// is gone.
TEST(QvVillageTroopAI, TimersGoWithTheTroop) {
    QvCharacterWorld world;
    world.troop(kSoldier, 1);
    ASSERT_TRUE(world.load());
    QvCharacter* troop = world.manager().addCharacter(kSoldier, 1, 3, 3, kVillage);
    ASSERT_NE(nullptr, troop);
    QvTickDriver drive;
    QvScheduler* scheduler = QvVelkLogic::getInstance()->getScheduler();
    EXPECT_EQ(1u, scheduler->size());
    world.manager().clearCharacter();
    EXPECT_EQ(0u, scheduler->size());
    drive.step(200);  // nothing fires into the deleted troop
}

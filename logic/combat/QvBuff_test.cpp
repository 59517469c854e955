/*
 * Puts a walker and a flyer under the same poison trap and records the ticks at which their hit
 * points drop. The flyer's poison runs undisturbed, while the walker is poisoned a second time
 * after tick 15, so the two lists show the plain course and the restarted one side by side.
 */
#include "logic/combat/QvBuff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

namespace {

constexpr int16_t kPoisonTrap = 14005;

QvCharacter* standingUnit(QvCharacterWorld& world, int8_t ttype, QvTile tile) {
    QvCharacter* c = world.manager().addCharacter(ttype, 1, tile.x, tile.y, QvCharacterManager::DEPLOY_ATTACKER);
    c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
    return c;
}

}  // namespace

TEST(QvBuff, PoisonHurtsThroughTheCombatEveryPeriodAndRestartsItsCount) {
    QvCharacterWorld world;
    world.troop(1, 1);
    world.troop(6, 1).isflying = 1;
    stBuildingTable& trapRow = world.buildingRow(kPoisonTrap, 1);
    trapRow.total_tick = 30;
    trapRow.spd_atk_tick = 10;
    // Different damage for ground and air shows which of the two values a unit was hit with.
    trapRow.dmg_grd = 5;
    trapRow.dmg_air = 7;
    ASSERT_TRUE(world.load());
    std::vector<std::string> events;
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->setLogicEventHandler(new QvRecordingEventHandler(&events));
    QvIBuilding* trap = world.addBuilding(4, kPoisonTrap, 1, {15, 15});
    logic->getCombatSystem()->setAllArmyCount(1, false);
    logic->onCombatStart();

    QvCharacter* walker = standingUnit(world, 1, {10, 10});
    QvCharacter* flyer = standingUnit(world, 6, {12, 10});
    walker->setBuff(EBuffID::TRAP_POISON, trap);
    flyer->setBuff(EBuffID::TRAP_POISON, trap);
    std::vector<int> walkerHits;
    std::vector<int> flyerHits;
    int walkerEnd = 0;
    for (int k = 1; k <= 50; ++k) {
        // Read before the update, so that a difference belongs to tick k.
        const int16_t walkerHP = walker->getHP();
        const int16_t flyerHP = flyer->getHP();
        logic->update(0.1f);
        if (walker->getHP() != walkerHP) {
            EXPECT_EQ(walkerHP - walker->getHP(), 5) << k;
            walkerHits.push_back(k);
        }
        if (flyer->getHP() != flyerHP) {
            EXPECT_EQ(flyerHP - flyer->getHP(), 7) << k;
            flyerHits.push_back(k);
        }
        // The check for 0 keeps the first tick without the buff.
        if (walkerEnd == 0 && walker->getBuffs(EBuffID::TRAP_POISON).empty()) {
            walkerEnd = k;
        }
        if (k == 15) {
            walker->setBuff(EBuffID::TRAP_POISON, trap);  // poisoned again: a full length and period anew
        }
    }
    EXPECT_EQ(flyerHits, (std::vector<int>{10, 20, 30}));
    // By tick 15 five ticks of the second period have passed; they are dropped, so the next hit
    // comes at 25 and not at 20. The 30 ticks counted from 15 end at 45, together with the last
    // hit.
    EXPECT_EQ(walkerHits, (std::vector<int>{10, 25, 35, 45}));
    EXPECT_EQ(walkerEnd, 45);
    EXPECT_TRUE(flyer->getBuffs(EBuffID::TRAP_POISON).empty());
}

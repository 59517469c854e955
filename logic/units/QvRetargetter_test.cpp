#include "logic/units/QvRetargetter.h"

#include <gtest/gtest.h>

#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/testing/QvSampleBase.h"
#include "logic/units/QvCharacter.h"

namespace {

class QvRetargetterTest : public QvLogicTest {
protected:
    // A clan troop of the defender standing on the character tile.
    static QvCharacter* defender(QvSampleBase& sample, int x, int y) {
        return sample.characters().addCharacter(QvSampleBase::kMelee, 1, static_cast<int8_t>(x), static_cast<int8_t>(y),
                                                0);
    }
};

}  // namespace

TEST_F(QvRetargetterTest, CollectsEachAttackerOnce) {
    QvRetargetter r;
    for (int16_t tid : {4, 7, 4, 2, 7}) {
        r.addAttacker(tid);
    }
    EXPECT_EQ((std::vector<int16_t>{4, 7, 2}), r.getAttackers());
}

TEST_F(QvRetargetterTest, InRangeTurnsOnlyOnACloserAttacker) {
    // Beside the mine, 3 tiles from its centre: an attacker must be less
    // than 3 to walk to.
    const struct {
        int x, y;
        bool turn;
    } cases[] = {{9, 4, true}, {10, 4, false}, {11, 4, false}, {8, 6, true}};
    for (const auto& c : cases) {
        {
            QvSampleBase sample;
            QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 7, 4);
            ASSERT_NE(nullptr, troop->getRetargetter());
            troop->setRealTargetBID(sample.building('G')->getBID());
            troop->getRetargetter()->addAttacker(defender(sample, c.x, c.y)->getTID());
            EXPECT_EQ(c.turn, troop->getRetargetter()->update(troop)) << c.x << "," << c.y;
            EXPECT_TRUE(troop->getRetargetter()->getAttackers().empty());
        }
        QvVelkLogic::purgeInstance();
    }
}

TEST_F(QvRetargetterTest, WalkingTroopComparesRoutes) {
    QvTestTables tables = QvSampleBase::tables();
    tables.global().path_cost_wall = 2;  // a wall tile costs 3
    QvSampleBase sample(tables);
    // Above the ring, heading for the town hall inside it: a route of about
    // 12 across two wall tiles.
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 20, 6);
    troop->setRealTargetBID(sample.building('T')->getBID());
    QvRetargetter& r = *troop->getRetargetter();

    QvCharacter* near = defender(sample, 22, 6);
    QvCharacter* far = defender(sample, 39, 31);
    r.addAttacker(far->getTID());
    EXPECT_FALSE(r.update(troop)) << "the far attacker costs more than the town hall";
    r.addAttacker(far->getTID());
    r.addAttacker(near->getTID());
    EXPECT_TRUE(r.update(troop));
    // Every answer forgets the attackers: the next one needs a new hit.
    EXPECT_FALSE(r.update(troop));

    // An attacker that is gone is passed over.
    r.addAttacker(near->getTID());
    sample.characters().removeCharacter(near->getTID());
    EXPECT_FALSE(r.update(troop));
}

TEST_F(QvRetargetterTest, NoDecisionWithoutTargetOrPathFinder) {
    QvSampleBase sample;
    QvCharacter* troop = sample.addTroop(QvSampleBase::kMelee, 7, 4);
    QvRetargetter& r = *troop->getRetargetter();
    const int16_t attacker = defender(sample, 8, 4)->getTID();

    // No real target: the attackers are dropped.
    r.addAttacker(attacker);
    EXPECT_FALSE(r.update(troop));
    EXPECT_TRUE(r.getAttackers().empty());

    // A wall never becomes the real target.
    troop->setRealTargetBID(sample.building('w')->getBID());
    r.addAttacker(attacker);
    EXPECT_FALSE(r.update(troop));

    // No path finder: no answer, and the attackers wait.
    troop->setRealTargetBID(sample.building('G')->getBID());
    r.addAttacker(attacker);
    QvVelkLogic::getInstance()->setMapSystem(nullptr);
    EXPECT_FALSE(r.update(troop));
    EXPECT_EQ(1u, r.getAttackers().size());
    QvVelkLogic::getInstance()->setMapSystem(&sample.map());
    EXPECT_TRUE(r.update(troop));

    // The target building is gone: dropped.
    r.addAttacker(attacker);
    sample.map().removeBuilding(sample.building('G')->getBID());
    EXPECT_FALSE(r.update(troop));
    EXPECT_TRUE(r.getAttackers().empty());
}

namespace {

// Stands in for a troop's AI and notes the states it is forced into.
class ForcedLog : public QvICharacterController {
public:
    ForcedLog(QvCharacter* c, std::vector<int>& log) : QvICharacterController(c, false), _log(log) {}
    void forceFSMState(ECharacterState::e state) override { _log.push_back(state); }

private:
    std::vector<int>& _log;
};

}  // namespace

// A troop's retargetter answers on every tenth tick. When it turns on an
// attacker, the attacker's troops that fight defences or any building within
// 10 tiles drop their building and search again; farther ones and those after
// resources keep theirs.
TEST_F(QvRetargetterTest, EveryTenthTickATurnSendsNearbyTroopsSearchingAgain) {
    QvTestTables tables = QvSampleBase::tables();
    tables.troop(QvSampleBase::kArcher, 1).priority_type = 1;
    QvSampleBase sample(tables);
    const int16_t mine = sample.building('G')->getBID();
    struct stTroop {
        int8_t ttype;
        int x;
        bool swept;
        QvCharacter* c = nullptr;
        std::vector<int> forced;
    } troops[] = {{QvSampleBase::kMelee, 7, true, nullptr, {}},     // the one attacked
                  {QvSampleBase::kMelee, 16, true, nullptr, {}},    // 9 tiles away
                  {QvSampleBase::kMelee, 17, false, nullptr, {}},   // 10 tiles away
                  {QvSampleBase::kArcher, 8, false, nullptr, {}}};  // after resources
    for (stTroop& t : troops) {
        t.c = sample.addTroop(t.ttype, t.x, 4);
        ASSERT_NE(nullptr, t.c);
        t.c->setController(QvICharacterController::CONTROLLER_AI, new ForcedLog(t.c, t.forced));
    }
    QvCharacter* attacked = troops[0].c;
    const int16_t attacker = defender(sample, 9, 4)->getTID();

    for (int round = 1; round <= 2; ++round) {
        for (stTroop& t : troops) {
            t.c->setTargetBID(mine);
            t.forced.clear();
        }
        attacked->setRealTargetBID(mine);
        attacked->getRetargetter()->addAttacker(attacker);
        for (int k = 1; k <= 9; ++k) {
            sample.characters().updateOnTick(0.1f);
        }
        for (const stTroop& t : troops) {
            EXPECT_TRUE(t.forced.empty()) << "round " << round << ": no answer before the tenth tick";
        }
        sample.characters().updateOnTick(0.1f);
        for (const stTroop& t : troops) {
            SCOPED_TRACE("round " + std::to_string(round) + " troop at x " + std::to_string(t.x));
            EXPECT_EQ(t.swept ? std::vector<int>{ECharacterState::IDLE} : std::vector<int>{}, t.forced);
            EXPECT_EQ(t.swept ? -1 : mine, t.c->getTargetBID());
        }
    }
}

/*
 * Runs citizens on a small loaded world and checks their start, their day, a combat and moved
 * buildings. A seed set just before a citizen is added fixes its first draw, and with it whether
 * it starts at work or hidden at home. QvTickDriver then steps the logic, so state times are read
 * as tick counts, ten to a second. The generator, the scheduler and the recorded events are shared
 * by the citizens of a test, so timer counts cover the whole world and not one citizen.
 */
#include "logic/units/QvCitizenAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvRecordingEventHandler.h"
#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvTickDriver.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvCharacterMoveController.h"

namespace {

constexpr int16_t kMine = 20;
// Differs from kCombatSpeed, so the combat test can see the change from 4 to 8.
constexpr float kSpeed = 4.0f;

std::string str(QvTile t) { return "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")"; }

// A seed whose first raw draw, modulo 100, passes the test: it decides
// where a new citizen starts.
int seedWhere(const std::function<bool(int)>& test) {
    // A fresh generator with the same seed repeats the draws the logic's own will make, so the
    // first one is known before the citizen exists. Seeds start at 1, and 0 stands for none found.
    for (int seed = 1; seed < 1000; ++seed) {
        QvRandom twin;
        twin.setSeed(seed);
        if (test(twin.nextRaw() % 100)) {
            return seed;
        }
    }
    return 0;
}
int seedAtWork() {
    return seedWhere([](int r) { return r < 50; });
}
int seedAtHome() {
    return seedWhere([](int r) { return r >= 50; });
}

// The character state each citizen state shows.
ECharacterState::e shown(int32_t state) {
    switch (state) {
        case QvCitizenAI::STATE_IDLE:
        case QvCitizenAI::STATE_REST:
            return ECharacterState::IDLE;
        case QvCitizenAI::STATE_WALK_OUT:
        case QvCitizenAI::STATE_WALK_HOME:
            return ECharacterState::MOVING;
        case QvCitizenAI::STATE_WORK:
            return ECharacterState::ATTACKING;
        default:
            return ECharacterState::HIDDEN;
    }
}

// A house, two other buildings and a wall on open ground; events recorded.
class CitizenTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.troop(ECharacterType::CITIZEN, 1, kSpeed);
        world.buildingRow(EBuildingType::BARRACKS, 1, 2);
        world.buildingRow(kMine, 1, 2);
        world.buildingRow(EBuildingType::GOLD_STORAGE, 1, 2);
        world.buildingRow(EBuildingType::WALL, 1, 1);
        ASSERT_TRUE(world.load());
        QvVelkLogic::getInstance()->setLogicEventHandler(new QvRecordingEventHandler(&events));
    }

    void addOthers() {
        mine = world.addBuilding(2, kMine, 1, {12, 4});
        store = world.addBuilding(3, EBuildingType::GOLD_STORAGE, 1, {6, 14});
        world.addBuilding(4, EBuildingType::WALL, 1, {15, 15});
    }
    QvIBuilding* addHouse() { return house = world.addBuilding(1, EBuildingType::BARRACKS, 1, {3, 3}); }

    QvCharacter* citizen(int seed) {
        QvVelkLogic::getInstance()->getRandom()->setSeed(seed);
        QvCharacter* c = world.manager().addCitizen(1);
        EXPECT_NE(nullptr, c);
        return c;
    }
    static QvCitizenAI* ai(QvCharacter* c) { return dynamic_cast<QvCitizenAI*>(c->getAIController()); }

    int workAnimations() const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& line) {
            return line.find("onTroopPlayAttackAnimation") != std::string::npos;
        }));
    }
    size_t timers() const { return QvVelkLogic::getInstance()->getScheduler()->size(); }
    bool isOtherDoor(QvTile t) const { return t == mine->getCharTileDoorPos() || t == store->getCharTileDoorPos(); }

    QvCharacterWorld world;
    std::vector<std::string> events;
    QvIBuilding* house = nullptr;
    QvIBuilding* mine = nullptr;
    QvIBuilding* store = nullptr;
};

// Notes every state as it begins, with the logic's clock, the tile, the
// character state shown and the speed.
class TracedCitizen : public QvCitizenAI {
public:
    struct Begun {
        int32_t state;
        int64_t clock;
        QvTile tile;
        ECharacterState::e shown;
        float speed;
    };
    using QvCitizenAI::QvCitizenAI;

    std::vector<Begun> begun;

protected:
    // The tile is read before the base acts, so it shows where the previous state left the
    // citizen; the shown state is read after, once the base has set it. The base constructor's own
    // call does not come here, since virtual calls during construction stay in the class being
    // built, so the starting state is not in the list.
    void _onBeginState(int32_t state) override {
        const QvTile tile = _character->getTilePos();
        QvCitizenAI::_onBeginState(state);
        begun.push_back({state, QvVelkLogic::getInstance()->getScheduler()->getCurrentTime(), tile,
                         _character->getState(), _character->getMoveSpeed()});
    }
};

}  // namespace

TEST_F(CitizenTest, ANewCitizenStartsAtWorkElsewhereOrHiddenAtHome) {
    addHouse();
    addOthers();
    QvTickDriver drive;
    {
        QvCharacter* c = citizen(seedAtWork());
        QvCitizenAI* a = ai(c);
        EXPECT_TRUE(isOtherDoor(c->getTilePos())) << str(c->getTilePos());
        EXPECT_EQ(c->getTilePos(), c->getPossessionTile());
        EXPECT_EQ(ECharacterState::ATTACKING, c->getState());
        // The constructor shows the work without recording it as the current state, so the state
        // stays at home and idle follows.
        EXPECT_EQ(QvCitizenAI::STATE_AT_HOME, a->getCitizenState());
        EXPECT_EQ(1, workAnimations());
        EXPECT_EQ(1u, timers());
        // The work lasts 1.0 to 1.99 s; its day goes on from home: idle next.
        const int worked = drive.stepUntil([&] { return a->getCitizenState() != QvCitizenAI::STATE_AT_HOME; }, 100);
        // 1.0 to 1.99 s at 0.1 s a tick is 10 to 19.9 ticks, so the timer fires by the twentieth.
        EXPECT_GE(worked, 10);
        EXPECT_LE(worked, 20);
        EXPECT_EQ(QvCitizenAI::STATE_IDLE, a->getCitizenState());
        EXPECT_EQ(ECharacterState::IDLE, c->getState());
        // Takes the citizen's timer with it; otherwise the second part would count two.
        world.manager().clearCharacter();
    }
    {
        QvCharacter* c = citizen(seedAtHome());
        QvCitizenAI* a = ai(c);
        EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos());
        EXPECT_EQ(ECharacterState::HIDDEN, c->getState());
        EXPECT_EQ(QvCitizenAI::STATE_AT_HOME, a->getCitizenState());
        EXPECT_NE(-1, a->getTimerId());
        EXPECT_EQ(1u, timers());
        const int hidden = drive.stepUntil([&] { return a->getCitizenState() != QvCitizenAI::STATE_AT_HOME; }, 700);
        EXPECT_GE(hidden, 50);
        EXPECT_LE(hidden, 590);
        EXPECT_EQ(0, hidden % 10);  // whole seconds
        EXPECT_EQ(QvCitizenAI::STATE_IDLE, a->getCitizenState());
        EXPECT_EQ(1, workAnimations());
    }
}

TEST_F(CitizenTest, GoesThroughItsDay) {
    addHouse();
    addOthers();
    QvCharacter* c = citizen(seedAtHome());
    // The same citizen, its states noted as they begin: a walk to the door
    // it stands at begins and ends within one tick.
    auto* traced = new TracedCitizen(c, 1);
    // Replaces the AI that addCitizen gave it, which drops the old timer, so a single one is left
    // at the end.
    c->setController(QvICharacterController::CONTROLLER_AI, traced);
    QvCitizenAI* a = traced;
    QvTickDriver drive;
    drive.stepUntil([&] { return traced->begun.size() >= 200; }, 100000);
    ASSERT_GE(traced->begun.size(), 200u);

    // The steps that _getNextState can take in peace; from walking home it leads to 0, as 8
    // follows only in a combat.
    const std::set<std::pair<int, int>> allowed = {{0, 1}, {1, 3}, {3, 5}, {3, 6}, {5, 3},
                                                   {5, 4}, {6, 3}, {6, 4}, {4, 0}};
    std::map<int, int> entries;
    // Whether it started hidden or at work, its state is 0, so the first step noted is to idle.
    // The length of that first stay is not checked, for it may have been work.
    int32_t state = QvCitizenAI::STATE_AT_HOME;
    int64_t since = 0;
    for (const TracedCitizen::Begun& b : traced->begun) {
        EXPECT_EQ(1u, allowed.count({state, b.state})) << state << " -> " << b.state;
        EXPECT_EQ(shown(b.state), b.shown) << "state " << b.state;
        EXPECT_EQ(kSpeed, b.speed);
        // The clock runs 10000 to a tick: one second of idling is 100000 and gives 10.
        const int64_t lasted = (b.clock - since) / 10000;  // ticks
        switch (state) {
            case QvCitizenAI::STATE_AT_HOME:
                if (since > 0) {
                    EXPECT_TRUE(lasted >= 50 && lasted <= 590 && lasted % 10 == 0) << lasted;
                }
                break;
            case QvCitizenAI::STATE_IDLE:
                EXPECT_EQ(10, lasted);
                break;
            case QvCitizenAI::STATE_WORK:
                EXPECT_TRUE(lasted >= 10 && lasted <= 20) << lasted;
                break;
            case QvCitizenAI::STATE_REST:
                EXPECT_TRUE(lasted >= 20 && lasted <= 30) << lasted;
                break;
            case QvCitizenAI::STATE_WALK_OUT:
                EXPECT_TRUE(isOtherDoor(b.tile)) << str(b.tile);
                break;
            case QvCitizenAI::STATE_WALK_HOME:
                EXPECT_EQ(house->getCharTileDoorPos(), b.tile);
                break;
            default:
                break;
        }
        ++entries[b.state];
        state = b.state;
        since = b.clock;
    }
    for (int s : {0, 1, 3, 4, 5, 6}) {
        EXPECT_GT(entries[s], 0) << "state " << s;
    }
    // The constructor's call is not noted, so the two agree only if the traced citizen started at
    // home; another seed could put them one apart.
    EXPECT_EQ(entries[QvCitizenAI::STATE_WORK], workAnimations());
    EXPECT_EQ(1u, timers());
    EXPECT_LE(a->getScheduleIds().size(), 1u);  // fired ids are let go
}

// With just the house and a wall, the draws find no other building and a walk out has no
// destination. The citizen then counts as stopped on the next update and goes on to work or rest
// at its own door, instead of waiting in a walk that has no timer.
TEST_F(CitizenTest, WithNowhereToGoItStaysAtHomeInSight) {
    addHouse();
    world.addBuilding(4, EBuildingType::WALL, 1, {15, 15});
    for (int seed : {seedAtWork(), seedAtHome()}) {
        QvCharacter* c = citizen(seed);
        QvCitizenAI* a = ai(c);
        EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos()) << seed;
        if (seed == seedAtWork()) {
            EXPECT_NE(ECharacterState::HIDDEN, c->getState());
        }
        EXPECT_EQ(1u, timers()) << seed;
        QvTickDriver drive;
        int shownTicks = 0;
        // 150 s, more than twice the longest stay at home of 59 s, so each run has times in sight.
        for (int tick = 0; tick < 1500; ++tick) {
            const int32_t s = a->getCitizenState();
            if (s == 0 || s == 1 || s == 5 || s == 6) {
                ASSERT_NE(-1, a->getTimerId()) << seed << " state " << s;
            }
            EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos());
            shownTicks += c->getState() != ECharacterState::HIDDEN ? 1 : 0;
            drive.step();
        }
        EXPECT_GT(shownTicks, 100) << seed;
        EXPECT_EQ(1u, timers()) << seed;
        world.manager().clearCharacter();
    }
}

TEST_F(CitizenTest, ACombatSendsCitizensHomeForGood) {
    addHouse();
    addOthers();
    QvTickDriver drive;
    std::vector<QvCharacter*> citizens;
    for (int i = 0; i < 6; ++i) {
        citizens.push_back(citizen(seedAtHome() + i));
    }
    // Some out, some at home.
    const auto out = [&] {
        return std::count_if(citizens.begin(), citizens.end(),
                             [](QvCharacter* c) { return c->getState() != ECharacterState::HIDDEN; });
    };
    // Stops with two to four of six out, so both branches of onBeginCombat are taken.
    ASSERT_GE(drive.stepUntil([&] { return out() >= 2 && out() <= 4; }, 2000), 0);
    // Its state says at home while it is plainly out, so the combat must go by the character state
    // it shows; by its own state it would be hidden at once, away from the house.
    citizens.push_back(citizen(seedAtWork()));  // at work elsewhere, its day begun at home
    ASSERT_NE(ECharacterState::HIDDEN, citizens.back()->getState());

    std::vector<bool> wasOut;
    for (QvCharacter* c : citizens) {
        wasOut.push_back(c->getState() != ECharacterState::HIDDEN);
    }
    world.manager().onCombatBegin();  // as the logic does when a combat starts
    // Walking home and hiding have no duration, so pending timers are dropped and no new ones set.
    EXPECT_EQ(0u, timers());
    for (size_t i = 0; i < citizens.size(); ++i) {
        QvCharacter* c = citizens[i];
        QvCitizenAI* a = ai(c);
        EXPECT_TRUE(a->getCombat());
        if (wasOut[i]) {
            EXPECT_EQ(QvCitizenAI::STATE_WALK_HOME, a->getCitizenState()) << i;
            EXPECT_EQ(ECharacterState::MOVING, c->getState()) << i;
            EXPECT_EQ(QvCitizenAI::kCombatSpeed, c->getMoveSpeed()) << i;
        } else {
            EXPECT_EQ(QvCitizenAI::STATE_HIDDEN, a->getCitizenState()) << i;
            EXPECT_EQ(ECharacterState::HIDDEN, c->getState()) << i;
        }
    }
    EXPECT_GE(drive.stepUntil([&] { return out() == 0; }, 300), 1);
    // 100 s is longer than the longest stay at home, 59 s, so a timer left behind would have
    // brought a citizen out by now.
    drive.step(1000);
    for (QvCharacter* c : citizens) {
        EXPECT_EQ(ECharacterState::HIDDEN, c->getState());
        EXPECT_EQ(QvCitizenAI::STATE_HIDDEN, ai(c)->getCitizenState());
        EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos()) << str(c->getTilePos());
    }
    EXPECT_EQ(0u, timers());
}

// Takes onBuildingPosChanged through three cases, each moving a building in the same way: set the
// tile, report the change, update the map. They follow one citizen, so each case starts where the
// one before left it.
TEST_F(CitizenTest, MovedBuildingsMoveTheCitizen) {
    addHouse();
    addOthers();
    QvTickDriver drive;
    QvCharacter* c = citizen(seedAtHome());
    QvCitizenAI* a = ai(c);

    // Its house moved while it is hidden inside: it is at the new door.
    const int timer = a->getTimerId();
    house->setQvTilePos({3, 10});
    world.map().onChangedBuildingPos(1);
    world.map().updateMapInfo();
    EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos());
    EXPECT_EQ(QvCitizenAI::STATE_AT_HOME, a->getCitizenState());
    // The same timer means the stay goes on; beginning the state anew would have drawn a new
    // length.
    EXPECT_EQ(timer, a->getTimerId());

    // Its house moved while it walks home: it walks to the new door.
    ASSERT_GE(drive.stepUntil([&] { return a->getCitizenState() == QvCitizenAI::STATE_WALK_HOME; }, 20000), 1);
    house->setQvTilePos({16, 10});
    world.map().onChangedBuildingPos(1);
    world.map().updateMapInfo();
    EXPECT_EQ(house->getCharTileDoorPos(), c->getMoveController()->getRoute().endTile);
    ASSERT_GE(drive.stepUntil([&] { return a->getCitizenState() != QvCitizenAI::STATE_WALK_HOME; }, 400), 1);
    EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos());

    // A building moved onto it where it stands: home, hidden, one timer.
    ASSERT_GE(drive.stepUntil([&] { return a->getCitizenState() == QvCitizenAI::STATE_WORK; }, 20000), 1);
    const QvTile at = c->getTilePos();
    // Takes the building whose door the citizen is not at and lays it over the citizen; moving the
    // other would shift the very door it stands at.
    QvIBuilding* onto = isOtherDoor(at) && at == mine->getCharTileDoorPos() ? store : mine;
    // Halving the citizen's tile gives a building tile whose body covers it; an odd number is cut
    // down, 13 to 6.
    onto->setQvTilePos({static_cast<int8_t>(at.x / 2), static_cast<int8_t>(at.y / 2)});
    world.map().onChangedBuildingPos(onto->getBID());
    world.map().updateMapInfo();
    EXPECT_EQ(QvCitizenAI::STATE_AT_HOME, a->getCitizenState());
    EXPECT_EQ(ECharacterState::HIDDEN, c->getState());
    EXPECT_EQ(house->getCharTileDoorPos(), c->getTilePos());
    // The work timer was still pending and is dropped as the state begins, so it cannot cut the
    // new stay short.
    EXPECT_EQ(1u, timers());
    const int hidden = drive.stepUntil([&] { return a->getCitizenState() != QvCitizenAI::STATE_AT_HOME; }, 700);
    EXPECT_GE(hidden, 50);
    EXPECT_EQ(QvCitizenAI::STATE_IDLE, a->getCitizenState());
}

/*
 * Exercises the character manager through its public calls: creating and removing units, giving
 * out tids, choosing an AI, searching by distance and side, and passing hooks on. Most tests fill
 * a QvCharacterWorld with troop and building rows, call load(), and only then ask its manager for
 * units, since creation looks the rows up. Tids are handed out in order of creation, so later
 * checks name units by the tid expected from that order. Where the order of calls matters, logging
 * controllers replace the AI and write into a Log that the test compares.
 */
#include "logic/units/QvCharacterManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/testing/QvLogicTest.h"
#include "logic/units/QvAirTroopAI.h"
#include "logic/units/QvAlliedTroopAI.h"
#include "logic/units/QvBombBoxTroopAI.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterMoveController.h"
#include "logic/units/QvCitizenAI.h"
#include "logic/units/QvDefaultTroopAI.h"
#include "logic/units/QvHealerAI.h"
#include "logic/units/QvVillageTroopAI.h"
#include "logic/units/QvWorkerAI.h"

namespace {

// Plain ints, so that the deploy flags can be combined with | in the tests. Flags of 0 make a unit
// that is neither attacker nor allied, which the searches below treat as a defender.
constexpr int kAttacker = QvCharacterManager::DEPLOY_ATTACKER;
constexpr int kVillage = QvCharacterManager::DEPLOY_VILLAGE;
constexpr int kAllied = QvCharacterManager::DEPLOY_ALLIED;

using Log = std::vector<std::string>;

// Logs every hook it receives, prefixed with a name.
class HookLog : public QvICharacterController {
public:
    // The log is held by reference and must live until the last hook call. Destroying a HookLog
    // writes nothing, so a world may outlive the log.
    HookLog(QvCharacter* character, std::string name, Log& log)
        : QvICharacterController(character, false), _name(std::move(name)), _log(log) {}

    void update(float) override { _add("update"); }
    void updateOnTick(float) override { _add("tick"); }
    void onBuildingPosChanged(int16_t bid) override { _add("moved " + std::to_string(bid)); }
    void onBuildingDestroy(int16_t bid) override { _add("destroyed " + std::to_string(bid)); }
    void onTroopFallen(int16_t tid) override { _add("fallen " + std::to_string(tid)); }
    // The strength is cut to a whole number, so 2.9 is logged as "stun 2".
    void onStun(QvPoint, float strength) override { _add("stun " + std::to_string(static_cast<int>(strength))); }
    void onAttackedFromTroop(int16_t tid) override { _add("attacked " + std::to_string(tid)); }
    void onBeginCombat() override { _add("begin"); }
    void onEndCombat() override { _add("end"); }
    void forceFSMState(ECharacterState::e s) override { _add("force " + std::to_string(int(s))); }
    void onTroopUntargetable(int16_t tid) override { _add("untargetable " + std::to_string(tid)); }

private:
    // Name and event are joined by one blank: name "2" and event "moved 8" give "2 moved 8", the
    // form the expected logs are written in.
    void _add(const std::string& what) { _log.push_back(_name + " " + what); }
    std::string _name;
    Log& _log;
};

}  // namespace

TEST(QvCharacterManager, CreatesTroopsFromTheirRows) {
    QvCharacterWorld world;
    // The row is filled in before load(). The third argument is the move speed, read back from the
    // created unit as 1.5 further down.
    world.troop(1, 2, 1.5f).hp = 120;
    world.troop(6, 1).isflying = 1;
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    const QvWalkableMap& walkable = *world.map().getWalkableMap();

    QvCharacter* c = m.addCharacter(1, 2, 4, 6, kAttacker);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, c->getTID());
    EXPECT_EQ(1, c->getTType());
    EXPECT_EQ(2, c->getTLevel());
    EXPECT_EQ(120, c->getHP());
    EXPECT_EQ(1.5f, c->getMoveSpeed());
    EXPECT_FALSE(c->getAirUnit());
    // From and to on the same tile with progress 0 is how a standing unit is stored; a walking one
    // has two different tiles.
    EXPECT_EQ(QvCharacterPos(QvTile(4, 6), QvTile(4, 6), 0.0f), c->getCharacterPos());
    // The move controller keeps a position of its own that starts at (0, 0), so it has to be set
    // to the deploy tile as well, or the first walk would begin in the wrong place.
    EXPECT_EQ(QvTile(4, 6), c->getMoveController()->getTickPos().from);
    EXPECT_EQ(QvTile(4, 6), c->getPossessionTile());
    EXPECT_EQ(1, walkable.getCharacterCountAt({4, 6}, false));
    EXPECT_EQ(c, m.getCharacter(1));

    QvCharacter* flyer = m.addCharacter(6, 1, 4, 6, kAttacker);
    ASSERT_NE(nullptr, flyer);
    EXPECT_TRUE(flyer->getAirUnit());
    // Ground and air units are counted apart: the flyer shares tile (4, 6) with the walker, yet
    // each count is 1.
    EXPECT_EQ(1, walkable.getCharacterCountAt({4, 6}, true));

    m.removeCharacter(1);
    // Removing a tid that is already gone must change nothing. A second decrement would take the
    // ground count below the 0 expected next.
    m.removeCharacter(1);
    EXPECT_EQ(nullptr, m.getCharacter(1));
    EXPECT_EQ(0, walkable.getCharacterCountAt({4, 6}, false));
    EXPECT_EQ(1, walkable.getCharacterCountAt({4, 6}, true));
}

// Creation fails with null when the type, the level or the building is missing, and a failed call
// must leave nothing behind: no list entry, no count on the map, no used tid.
TEST(QvCharacterManager, RefusesUnitsWithoutRowOrBuildingAndUsesNoTid) {
    QvCharacterWorld world;
    world.troop(1, 1);
    world.troop(101, 1);  // workers have a row, citizens not
    world.buildingRow(EBuildingType::TOWN_HALL, 1, 3);
    world.buildingRow(EBuildingType::BUILDERS_HUT, 1, 2);
    ASSERT_TRUE(world.load());
    world.addBuilding(1, EBuildingType::TOWN_HALL, 1, {10, 10});
    world.addBuilding(2, EBuildingType::BUILDERS_HUT, 1, {4, 4});
    QvCharacterManager& m = world.manager();

    EXPECT_EQ(nullptr, m.addCharacter(9, 1, 2, 2, kAttacker));  // no such type
    // Rows are looked up by type and level together; type 1 exists here at level 1 only.
    EXPECT_EQ(nullptr, m.addCharacter(1, 4, 2, 2, kAttacker));  // no such level
    EXPECT_EQ(nullptr, m.addCharacter(-1, -1, 2, 2, kAttacker));
    EXPECT_EQ(nullptr, m.addWorker(1));   // a town hall is no builder's hut
    EXPECT_EQ(nullptr, m.addWorker(77));  // no such building
    EXPECT_EQ(nullptr, m.addCitizen(1));  // no citizen row
    EXPECT_TRUE(m.getCharacters().empty());
    EXPECT_TRUE(m.getExtraCharacters().empty());
    // Several refused calls aimed at tile (2, 2), so a unit registered on the map before its row
    // was checked would show up in this count.
    EXPECT_EQ(0, world.map().getWalkableMap()->getCharacterCountAt({2, 2}, false));

    QvCharacter* worker = m.addWorker(2);
    ASSERT_NE(nullptr, worker);
    // The first unit that succeeds gets tid 1 although six calls failed before it.
    EXPECT_EQ(1, worker->getTID());
    // Workers and citizens are kept apart from troops, so the same tid finds the worker among the
    // extras and nothing among the troops.
    EXPECT_EQ(nullptr, m.getCharacter(1));
    EXPECT_EQ(worker, m.getExtraCharacter(1));
    // Both collections draw from one tid sequence: the worker took 1, so the first troop gets 2.
    EXPECT_EQ(2, m.addCharacter(1, 1, 2, 2, kAttacker)->getTID());
}

class QvCharacterManagerAlone : public QvLogicTest {};

TEST_F(QvCharacterManagerAlone, WithoutTablesNothingIsCreated) {
    // The manager below stands alone, without the logic instance a world would set up, so there
    // are no tables to find rows in.
    QvVelkLogic::purgeInstance();
    QvCharacterManager m;
    EXPECT_EQ(nullptr, m.addCharacter(1, 1, 2, 2, kAttacker));
    EXPECT_EQ(nullptr, m.addCitizen(1));
    // The counter still stands at its start value, as neither failed call advanced it.
    EXPECT_EQ(0, m.getTidCounter());
}

// Workers use the row of type 101 and citizens that of type 102. Both are placed by their
// building's door instead of by a tile the caller passes.
TEST(QvCharacterManager, VillagersStandAtTheDoorApartFromTroops) {
    QvCharacterWorld world;
    world.troop(101, 1, 2.0f).hp = 60;
    world.troop(102, 1, 1.0f);
    world.buildingRow(EBuildingType::BUILDERS_HUT, 1, 2);
    world.buildingRow(EBuildingType::TOWN_HALL, 1, 3);
    ASSERT_TRUE(world.load());
    const QvIBuilding* hut = world.addBuilding(5, EBuildingType::BUILDERS_HUT, 1, {4, 4});
    const QvIBuilding* hall = world.addBuilding(6, EBuildingType::TOWN_HALL, 1, {10, 10});
    QvCharacterManager& m = world.manager();

    QvCharacter* worker = m.addWorker(5);
    QvCharacter* citizen = m.addCitizen(6);
    ASSERT_NE(nullptr, worker);
    ASSERT_NE(nullptr, citizen);
    EXPECT_EQ(101, worker->getTType());
    EXPECT_EQ(102, citizen->getTType());
    EXPECT_EQ(60, worker->getHP());
    EXPECT_EQ(2.0f, worker->getMoveSpeed());
    EXPECT_FALSE(worker->getAttacker());
    EXPECT_EQ(hut->getCharTileDoorPos(), worker->getTilePos());
    // A new citizen either waits inside its house or starts out at work at
    // another building's door.
    const QvTile citizenAt = citizen->getPossessionTile();
    // With two buildings in the world the only other door is the hut's, so these two tiles are all
    // the places a new citizen can have.
    EXPECT_TRUE(citizenAt == hall->getCharTileDoorPos() || citizenAt == hut->getCharTileDoorPos());
    EXPECT_EQ(citizenAt, citizen->getTilePos());
    // The home is remembered by the bid given to addWorker or addCitizen, not by the unit's own
    // tid.
    EXPECT_EQ(5, dynamic_cast<QvWorkerAI*>(worker->getAIController())->getHomeBid());
    EXPECT_EQ(6, dynamic_cast<QvCitizenAI*>(citizen->getAIController())->getHomeBid());
    EXPECT_EQ(nullptr, m.getCharacter(worker->getTID()));
    EXPECT_EQ(citizen, m.getExtraCharacter(citizen->getTID()));
}

// One unit stays alive as tid 1 while the rest of the range is used up, so the wrap has an
// occupied tid to step over.
TEST(QvCharacterManager, TidsRunTo32766ThenWrapPastLiveUnits) {
    QvCharacterWorld world;
    world.troop(1, 1);
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    const int16_t kept = m.addCharacter(1, 1, 2, 2, kAttacker)->getTID();
    ASSERT_EQ(1, kept);
    int16_t tid = 0;
    // Each round adds one unit and removes it again, so the tid handed out equals i: 2 in the
    // first round, kMaxTid in the last. A freed tid is not reused before the sequence comes round.
    for (int i = 2; i <= QvCharacterManager::kMaxTid; ++i) {
        tid = m.addCharacter(1, 1, 2, 2, kAttacker)->getTID();
        m.removeCharacter(tid);
    }
    // The last tid is one below the largest int16_t value, 32767.
    EXPECT_EQ(32766, tid);
    // 1 is still alive, so the sequence goes on with 2.
    EXPECT_EQ(2, m.addCharacter(1, 1, 2, 2, kAttacker)->getTID());
    // Clearing removes the units but does not restart the sequence: the next tid is 3, although 1
    // and 2 are free by then.
    m.clearCharacter();
    EXPECT_TRUE(m.getCharacters().empty());
    EXPECT_EQ(3, m.addCharacter(1, 1, 2, 2, kAttacker)->getTID());
}

// The village flag wins over the others, then the attacker flag lets the troop type decide the AI;
// without either, a unit gets the allied AI even when it is not allied, as type 8 with flags 0
// shows.
TEST(QvCharacterManager, ChoosesTheAIByDeployFlagsAndTroopType) {
    QvCharacterWorld world;
    for (int8_t t : {1, 2, 5, 6, 8, 9}) {
        world.troop(t, 1);
    }
    // The priority type decides whether an attacker gets a retargetter: types 2 and 9, with
    // priorities 1 and 3, have none, while type 6 with priority 2 has one.
    world.troop(2, 1).priority_type = 1;
    world.troop(6, 1).priority_type = 2;
    world.troop(9, 1).priority_type = 3;
    ASSERT_TRUE(world.load());
    const struct {
        int8_t ttype;
        int flags;
        // Held by reference because type_info cannot be copied.
        const std::type_info& ai;
        // The last column is compared only for units with the village AI; in the other rows its
        // false is just a filler. Note that kVillage | kAttacker expects attacker to be false.
        bool attacker, allied, retargets, inTroopCamp;
    } cases[] = {
        {1, kAttacker, typeid(QvDefaultTroopAI), true, false, true, false},
        {2, kAttacker, typeid(QvDefaultTroopAI), true, false, false, false},
        {5, kAttacker, typeid(QvBombBoxTroopAI), true, false, true, false},
        {6, kAttacker, typeid(QvAirTroopAI), true, false, true, false},
        {9, kAttacker, typeid(QvAirTroopAI), true, false, false, false},
        {8, kAttacker, typeid(QvHealerAI), true, false, true, false},
        {8, 0, typeid(QvAlliedTroopAI), false, false, false, false},
        {1, kAllied, typeid(QvAlliedTroopAI), false, true, false, false},
        {5, kVillage, typeid(QvVillageTroopAI), false, false, false, true},
        {1, kVillage | kAllied, typeid(QvVillageTroopAI), false, true, false, false},
        {1, kVillage | kAttacker, typeid(QvVillageTroopAI), false, false, false, true},
    };
    for (const auto& c : cases) {
        const std::string name = "ttype " + std::to_string(c.ttype) + " flags " + std::to_string(c.flags);
        QvCharacter* unit = world.manager().addCharacter(c.ttype, 1, 3, 3, c.flags);
        ASSERT_NE(nullptr, unit) << name;
        QvICharacterController* ai = unit->getAIController();
        ASSERT_NE(nullptr, ai) << name;
        // typeid on the dereferenced pointer gives the object's exact class, so an AI derived from
        // the expected one would fail here, where a dynamic_cast would let it pass.
        EXPECT_EQ(c.ai, typeid(*ai)) << name;
        EXPECT_NE(nullptr, unit->getMoveController()) << name;
        EXPECT_EQ(c.attacker, unit->getAttacker()) << name;
        EXPECT_EQ(c.allied, unit->getAllied()) << name;
        EXPECT_EQ(c.retargets, unit->getRetargetter() != nullptr) << name;
        if (auto* village = dynamic_cast<QvVillageTroopAI*>(ai)) {
            EXPECT_EQ(c.inTroopCamp, village->getInTroopCamp()) << name;
        }
        // Fighting AIs carry the troop states' working record.
        EXPECT_EQ(c.ai != typeid(QvVillageTroopAI), ai->getProc() != nullptr) << name;
    }
}

// Bit 0 of the filter picks the side: set for attackers, clear for the others. 0x10 admits ground
// units and 0x20 air units, so 0x31 means attackers of both kinds.
TEST(QvCharacterManager, FindsUnitsBySideKindAndDistance) {
    QvCharacterWorld world;
    world.troop(1, 1);
    world.troop(6, 1).isflying = 1;
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    // Around (10, 10): tids 1..6.
    m.addCharacter(1, 1, 10, 10, kAttacker);                        // 1 attacker ground, d 0
    m.addCharacter(6, 1, 13, 10, kAttacker);                        // 2 attacker air, d 3
    m.addCharacter(1, 1, 10, 15, 0);                                // 3 defender ground, d 5
    m.addCharacter(6, 1, 12, 12, 0);                                // 4 defender air, d 2.828
    m.addCharacter(1, 1, 14, 14, kAttacker);                        // 5 attacker ground, d 5.656
    // At distance 1 this attacker lies inside several of the ranges below, so its absence from
    // their results can only come from not being targetable.
    m.addCharacter(1, 1, 11, 10, kAttacker)->setTargetable(false);  // 6, never found

    const QvPoint at(10.0f, 10.0f);
    const struct {
        int filter;
        // The range includes its minimum and excludes its maximum. Unit 2 at distance 3 is found
        // for 3..20 but not for 0..3, and unit 4 at 2.828 is the one defender within 2..3.
        int8_t minDist, maxDist;
        std::vector<int16_t> tids;
    } cases[] = {
        {0x10, 0, 20, {3}},    {0x11, 0, 20, {1, 5}}, {0x21, 0, 20, {2}},    {0x31, 0, 20, {1, 2, 5}},
        {0x30, 0, 20, {3, 4}}, {1, 0, 20, {}},        {0x31, 3, 20, {2, 5}},  // at exactly the minimum: found
        {0x31, 0, 3, {1}},                                                    // at exactly the maximum: not found
        {0x10, 0, 5, {}},      {0x30, 2, 3, {4}},
    };
    for (const auto& c : cases) {
        std::vector<QvCharacter*> found;
        EXPECT_EQ(static_cast<int>(c.tids.size()), m.findCharacters(at, c.minDist, c.maxDist, c.filter, found));
        std::vector<int16_t> tids;
        for (const QvCharacter* f : found) {
            tids.push_back(f->getTID());
        }
        // Compared as a sequence, so the search must also deliver the units in tid order.
        EXPECT_EQ(c.tids, tids) << "filter " << c.filter << " range " << int(c.minDist) << ".." << int(c.maxDist);
        // isCharacter must agree with the full search for the same arguments, also when nothing is
        // found.
        EXPECT_EQ(!c.tids.empty(), m.isCharacter(at, c.minDist, c.maxDist, c.filter)) << "filter " << c.filter;
    }

    // Results are appended; a filter of neither kind returns 0 at once.
    std::vector<QvCharacter*> found;
    m.findCharacters(at, 0, 20, 0x10, found);
    // The return value is the size of the whole vector, not the number of new hits: unit 3 from
    // the first search plus units 3 and 4 from this one make 3. A unit already in the vector is
    // added again.
    EXPECT_EQ(3, m.findCharacters(at, 0, 20, 0x30, found));
    // The 0 here does not mean an empty vector; the three earlier entries stay in it, as the next
    // check shows.
    EXPECT_EQ(0, m.findCharacters(at, 0, 20, 1, found));
    EXPECT_EQ(3u, found.size());
}

// The area searches find the units where they stand now: walking across
// blocks of the index, shown between ticks, knocked away, added and removed.
TEST(QvCharacterManager, AreaSearchesFollowUnitsAsTheyMove) {
    QvCharacterWorld world;
    world.troop(1, 1, 20.0f);  // two tiles a tick
    world.troop(6, 1, 13.0f).isflying = 1;
    ASSERT_TRUE(world.load(32, 32));
    QvCharacterManager& m = world.manager();
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const struct {
        int8_t ttype;
        QvTile from, to;
        int flags;
    } units[] = {
        {1, {2, 2}, {60, 60}, kAttacker}, {6, {60, 3}, {3, 58}, kAttacker}, {1, {30, 1}, {31, 62}, kAttacker},
        {1, {1, 33}, {62, 30}, 0},        {6, {45, 45}, {7, 7}, kAttacker}, {1, {20, 50}, {50, 20}, kAttacker},
    };
    for (const auto& u : units) {
        QvCharacter* c = m.addCharacter(u.ttype, 1, u.from.x, u.from.y, u.flags);
        ASSERT_NE(nullptr, c);
        // Without an AI nothing but the moveTo below steers the unit, so its route stays the one
        // given here.
        c->setController(QvICharacterController::CONTROLLER_AI, nullptr);
        // The move controller advances a unit on a tick only in the MOVING state; without this the
        // route would be set but not walked.
        c->setState(ECharacterState::MOVING);
        c->moveTo(u.to, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
    }
    // Every unit passing the search, in tid order, from its tile of now.
    auto expected = [&m](QvPoint at, int8_t maxDist, int filter) {
        // A plain scan over all troops, with no use of the index, serves as the reference that the
        // searches are measured against.
        std::vector<int16_t> tids;
        for (const auto& entry : m.getCharacters()) {
            const QvCharacter& c = *entry.second;
            // Asked afresh at each search, so the reference uses the position shown in this frame,
            // also between two ticks.
            const QvTile t = c.getTilePos();
            const bool kind = c.getAirUnit() ? (filter & 0x20) != 0 : (filter & 0x10) != 0;
            // A clear side bit selects the units that are not attackers; it does not mean both
            // sides.
            if (c.getTargetable() && c.getAttacker() == ((filter & 1) != 0) && kind &&
                QvUtil::getDistance(at, QvPoint(t.x, t.y)) < static_cast<float>(maxDist)) {
                tids.push_back(entry.first);
            }
        }
        return tids;
    };
    const QvPoint points[] = {{10.0f, 10.0f}, {32.0f, 32.0f}, {50.0f, 12.0f}, {15.0f, 48.0f}, {31.0f, 5.0f}};
    const int filters[] = {0x31, 0x11, 0x21, 0x10};
    int found = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // A frame of 0.04 is shorter than a tick: speed 20 at two tiles a tick makes a tick 0.1.
        // Many of the searches therefore fall between ticks, when a unit is shown further along
        // than its last tick position.
        logic->update(0.04f);
        if (frame == 30) {
            // A jump across the map instead of a step to a neighbouring tile, so the index cannot
            // rely on units moving only to adjacent blocks.
            m.getCharacter(2)->setTilePos({40, 40});  // knocked away
        } else if (frame == 50) {
            m.removeCharacter(3);
        } else if (frame == 60) {
            // Joins while the others are on their way and gets tid 7, after the six units from the
            // table.
            QvCharacter* late = m.addCharacter(1, 1, 33, 33, kAttacker);
            late->setController(QvICharacterController::CONTROLLER_AI, nullptr);
            late->setState(ECharacterState::MOVING);
            late->moveTo({5, 20}, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        }
        for (const QvPoint& at : points) {
            for (const int filter : filters) {
                for (const int8_t maxDist : {int8_t{6}, int8_t{13}}) {
                    // Twice: a search may change what the next one walks.
                    for (int again = 0; again < 2; ++again) {
                        std::vector<QvCharacter*> out;
                        m.findCharacters(at, 0, maxDist, filter, out);
                        std::vector<int16_t> tids;
                        for (const QvCharacter* c : out) {
                            tids.push_back(c->getTID());
                        }
                        const std::vector<int16_t> want = expected(at, maxDist, filter);
                        // An assertion instead of an expectation: the test stops at the first
                        // mismatch, and its message names the frame, point and filter that failed.
                        ASSERT_EQ(want, tids) << "frame " << frame << " at " << at.x << "," << at.y << " filter "
                                              << filter << " max " << int(maxDist);
                        ASSERT_EQ(!want.empty(), m.isCharacter(at, 0, maxDist, filter));
                        found += static_cast<int>(tids.size());
                    }
                }
            }
        }
    }
    EXPECT_GT(found, 500);  // the searches did find units on the way
}

// A unit changing sides is found on its new side only, also when it is the
// last of its old side or the first of its new one.
TEST(QvCharacterManager, SearchesFollowAUnitChangingSides) {
    QvCharacterWorld world;
    world.troop(1, 1);
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    QvCharacter* a = m.addCharacter(1, 1, 10, 10, kAttacker);
    const QvPoint at(10.0f, 10.0f);
    auto count = [&m, at](int filter, int8_t maxDist) {
        // The two null entries check that the search appends and does not clear the vector. As its
        // result counts them too, 2 is taken off: one hit returns 3 and counts as 1.
        std::vector<QvCharacter*> found(2, nullptr);  // appended to
        return m.findCharacters(at, 0, maxDist, filter, found) - 2;
    };
    const struct {
        bool attacker;
        int attackers, defenders;
    } steps[] = {{true, 1, 0}, {false, 0, 1}, {true, 1, 0}};
    for (const auto& step : steps) {
        a->setAttacker(step.attacker);
        // Both ways of searching must notice the change of side, so each step is checked with a
        // short and a long range.
        for (const int8_t maxDist : {int8_t{5}, int8_t{120}}) {  // the index, the list
            EXPECT_EQ(step.attackers, count(0x11, maxDist)) << step.attacker << " " << int(maxDist);
            EXPECT_EQ(step.defenders, count(0x10, maxDist)) << step.attacker << " " << int(maxDist);
            EXPECT_EQ(step.attackers == 1, m.isCharacter(at, 0, maxDist, 0x11));
            EXPECT_EQ(step.defenders == 1, m.isCharacter(at, 0, maxDist, 0x10));
        }
    }
    // The unit leaves while it is a defender, though it was created as an attacker. The removal
    // must take it off its present side, or the 0x10 searches below would still find it.
    a->setAttacker(false);
    m.removeCharacter(a->getTID());
    QvCharacter* b = m.addCharacter(1, 1, 11, 10, kAttacker);
    EXPECT_EQ(1, count(0x11, 5));
    EXPECT_EQ(0, count(0x10, 5));
    EXPECT_FALSE(m.isCharacter(at, 0, 5, 0x10));
    ASSERT_NE(nullptr, b);
}

// Here the bits are demands on one unit, unlike in findCharacters, where 0x10 and 0x20 together
// admit either kind.
TEST(QvCharacterManager, ExistenceFollowsTheCharacterAttributes) {
    QvCharacterWorld world;
    world.troop(1, 1);
    world.troop(6, 1).isflying = 1;
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    m.addCharacter(1, 1, 2, 2, kAttacker);
    EXPECT_TRUE(m.isCharacterExist(1));
    EXPECT_FALSE(m.isCharacterExist(4));
    // The only unit so far is a ground attacker; it lacks the air bit, so the full mask does not
    // match.
    EXPECT_FALSE(m.isCharacterExist(0x31));
    m.addCharacter(6, 1, 2, 2, 0);
    // The two units together cover attacker, ground and air, but neither has all three bits by
    // itself, so their attributes must not be merged.
    EXPECT_FALSE(m.isCharacterExist(0x31));
    EXPECT_TRUE(m.isCharacterExist(0x20));
    m.addCharacter(1, 1, 2, 2, kAllied);
    EXPECT_TRUE(m.isCharacterExist(4));
}

TEST(QvCharacterManager, QueriesByTypeAndAlliedFlag) {
    QvCharacterWorld world;
    world.troop(1, 1).hp = 50;
    world.troop(1, 2).hp = 80;
    world.troop(2, 1);
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    m.addCharacter(2, 1, 2, 2, kAttacker);  // 1
    m.addCharacter(1, 1, 2, 2, kAllied);    // 2
    m.addCharacter(1, 1, 2, 2, kAttacker);  // 3
    m.addCharacter(1, 1, 2, 2, kAttacker);  // 4
    // Lowered on purpose, so that the level change below can be seen to refill the hit points.
    m.getCharacter(4)->setHP(10);

    EXPECT_EQ(2, m.getCharacterCount(1, false));
    EXPECT_EQ(1, m.getCharacterCount(1, true));
    // Returns the number of units changed: tids 3 and 4 are of type 1 and not allied. The repeat
    // returns 0 because both are at level 2 by then.
    EXPECT_EQ(2, m.setCharacterCurrentLevel(1, 2, false));
    EXPECT_EQ(0, m.setCharacterCurrentLevel(1, 2, false));
    // Unit 4 goes from 10 to the 80 of the level 2 row, as a new level with a row sets the hit
    // points anew.
    EXPECT_EQ(80, m.getCharacter(4)->getHP());
    EXPECT_EQ(1, m.getCharacter(2)->getTLevel());
    EXPECT_EQ(1, m.setCharacterCurrentLevel(1, 7, true));  // no row: level only
    EXPECT_EQ(7, m.getCharacter(2)->getTLevel());
    EXPECT_EQ(50, m.getCharacter(2)->getHP());

    // Each call removes one unit, the one with the lowest tid, and returns that tid; -1 says that
    // none was left. The allied unit 2 is passed over until it is asked for.
    EXPECT_EQ(3, m.removeCharacterByType(1, false));
    EXPECT_EQ(4, m.removeCharacterByType(1, false));
    EXPECT_EQ(-1, m.removeCharacterByType(1, false));
    EXPECT_EQ(2, m.removeCharacterByType(1, true));

    m.addCharacter(1, 1, 2, 2, kAllied);
    std::vector<QvCharacter*> allied;
    m.getAlliedCharacters(allied);
    ASSERT_EQ(1u, allied.size());
    // Tids 2, 3 and 4 are free again, yet the new unit gets 5. Unit 1 is still alive but not
    // allied, so it is left out.
    EXPECT_EQ(5, allied[0]->getTID());
}

// Troops are served first in tid order and the extras after them, which is why the worker comes
// last despite its tid of 1. Extras receive update, moved and begin, but not tick, destroyed,
// fallen, untargetable or end.
TEST(QvCharacterManager, PassesUpdatesAndNotificationsToTheRightUnits) {
    QvCharacterWorld world;
    world.troop(1, 1);
    world.troop(101, 1);
    world.buildingRow(EBuildingType::BUILDERS_HUT, 1, 2);
    ASSERT_TRUE(world.load());
    world.addBuilding(5, EBuildingType::BUILDERS_HUT, 1, {4, 4});
    QvCharacterManager& m = world.manager();
    Log log;
    QvCharacter* worker = m.addWorker(5);                         // tid 1, an extra
    QvCharacter* second = m.addCharacter(1, 1, 2, 2, kAttacker);  // tid 2
    // Named for nothing but itself: this unit has the higher tid, 3, and is served after the one
    // called second.
    QvCharacter* first = m.addCharacter(1, 1, 2, 2, kAttacker);   // tid 3
    // The loggers take the place of the AI controllers, so the log shows just what the manager
    // passes on, with no AI acting on it.
    worker->setController(QvICharacterController::CONTROLLER_AI, new HookLog(worker, "worker", log));
    second->setController(QvICharacterController::CONTROLLER_AI, new HookLog(second, "2", log));
    first->setController(QvICharacterController::CONTROLLER_AI, new HookLog(first, "3", log));

    m.update(0.05f);
    m.updateOnTick(0.1f);
    m.onBuildingPosChanged(8);
    m.onCombatBegin();
    m.onBuildingDestroy(9);
    m.onTroopFallen(4);
    m.onTroopUntargetable(5);
    m.onCombatEnd();
    EXPECT_EQ((Log{"2 update", "3 update", "worker update", "2 tick", "3 tick", "2 moved 8", "3 moved 8",
                   "worker moved 8", "2 begin", "3 begin", "worker begin", "2 destroyed 9", "3 destroyed 9",
                   "2 fallen 4", "3 fallen 4", "2 untargetable 5", "3 untargetable 5", "2 end", "3 end"}),
              log);
}

namespace {

// Logs its turn and runs an action at its first one.
class TurnAction : public QvICharacterController {
public:
    // Without an action the controller only logs its turns.
    TurnAction(QvCharacter* character, Log& log, std::function<void()> action = {})
        : QvICharacterController(character, false), _log(log), _action(std::move(action)) {}

    void updateOnTick(float) override {
        // Logged before the action runs, so whatever the action sets off comes later in the log.
        _log.push_back(std::to_string(getCharacter()->getTID()));
        if (_action) {
            // The member is emptied before the call, so the action runs once even if it leads back
            // to this unit; the temporary keeps the function alive until it returns.
            std::exchange(_action, {})();
        }
    }

private:
    Log& _log;
    std::function<void()> _action;
};

}  // namespace

// A turn that removes a later unit and adds one: the removed unit gets no
// turn, the added one (a higher tid) takes its turn in the same round.
TEST(QvCharacterManager, UnitsRemovedOrAddedOnTheWayAreSkippedOrTakeTheirTurn) {
    QvCharacterWorld world;
    world.troop(1, 1);
    ASSERT_TRUE(world.load());
    QvCharacterManager& m = world.manager();
    Log log;
    std::vector<QvCharacter*> troops;
    for (int i = 0; i < 4; ++i) {
        troops.push_back(m.addCharacter(1, 1, 2, 2, kAttacker));
    }
    auto plain = [&](QvCharacter* c) {
        c->setController(QvICharacterController::CONTROLLER_AI, new TurnAction(c, log));
    };
    troops[0]->setController(QvICharacterController::CONTROLLER_AI, new TurnAction(troops[0], log, [&] {
                                 // Unit 1 is in the middle of its turn here and unit 2 is next in
                                 // line, so the manager's round must cope with losing the very
                                 // entry it would go to.
                                 m.removeCharacter(troops[1]->getTID());
                                 QvCharacter* added = m.addCharacter(1, 1, 2, 2, kAttacker);
                                 // Must happen inside the action: the new unit's turn comes in
                                 // this same round and is logged only if its controller is already
                                 // in place.
                                 plain(added);
                             }));
    for (size_t i = 1; i < troops.size(); ++i) {
        plain(troops[i]);
    }
    // The tids are read before the round, and troops[1] is left out, since that unit is removed
    // during it.
    const std::string first = std::to_string(troops[0]->getTID());
    const std::string third = std::to_string(troops[2]->getTID());
    const std::string fourth = std::to_string(troops[3]->getTID());
    m.updateOnTick(0.1f);
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ((Log{first, third, fourth}), Log(log.begin(), log.begin() + 3));
    // Compared as numbers, because as text "10" would sort before "4". With tids 1 to 4 in place
    // the added unit gets 5.
    EXPECT_GT(std::stoi(log[3]), std::stoi(fourth));
}

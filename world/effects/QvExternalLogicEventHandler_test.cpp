/*
 * Calls QvExternalLogicEventHandler directly and checks its work from three sides: the logic
 * systems it forwards to, the notifications it posts, and the views and effects it drives.
 * Recorders turn what they observe into short strings such as "map.hp 7", so a case compares plain
 * lists in which order, count and payload all matter. Shared singletons are swapped for recorders
 * and put back by the test itself. View logs carry over between calls, so tests note a log's
 * length first and compare only later entries.
 */
#include "world/effects/QvExternalLogicEventHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacterManager.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvBuildingRender.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Writes into a list the test owns. RecordingCharacters gets the same list, so the order of calls
// across the two systems can be checked, not just within each.
class RecordingMap : public QvMapSystem {
public:
    explicit RecordingMap(Calls& calls) : _calls(calls) {}
    void onChangedBuildingHP(int16_t bid) override { _calls.push_back("map.hp " + std::to_string(bid)); }
    void onBuildingDestroy(int16_t bid) override { _calls.push_back("map.destroy " + std::to_string(bid)); }

private:
    Calls& _calls;
};

class RecordingCharacters : public QvCharacterManager {
public:
    explicit RecordingCharacters(Calls& calls) : _calls(calls) {}
    void onBuildingDestroy(int16_t bid) override { _calls.push_back("chars.destroy " + std::to_string(bid)); }

private:
    Calls& _calls;
};

// The client's handler keeps the logic's own work of these operations.
TEST(QvExternalLogicEventHandlerTest, BuildingEventsStillReachTheLogic) {
    Calls calls;
    RecordingMap map(calls);
    RecordingCharacters characters(calls);
    // The logic is one shared instance, so its old systems are kept and put back at the end; map
    // and characters live on this stack and must not stay installed.
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvMapSystem* oldMap = logic->getMapSystem();
    QvCharacterManager* oldCharacters = logic->getCharacterManager();
    logic->setMapSystem(&map);
    logic->setCharacterManager(&characters);

    QvExternalLogicEventHandler handler;
    handler.onChanged_BuildingHP(7);
    handler.onChanged_BuildingDestroy(9);
    handler.onTroopFall(3, 1, 1, true);  // no such troop: nothing to drop
    handler.doStealthUnit(3);
    handler.doUnstealthUnit(3);
    // The last three calls add nothing. A destroyed building reaches the characters before the
    // map, and the whole-list comparison fails if that order flips.
    EXPECT_EQ(calls, (Calls{"map.hp 7", "chars.destroy 9", "map.destroy 9"}));

    logic->setMapSystem(oldMap);
    logic->setCharacterManager(oldCharacters);
}

// Every notification the handler posts, with its payload's fields.
class PayloadRecorder : public eng::Object {
public:
    PayloadRecorder() {
        auto* centre = eng::NotificationCenter::get();
        // Two message types carry a building id, so both are tried. A null payload gives an empty
        // string and one of another type gives " ?", so a wrong message cannot match an expected
        // entry.
        auto bid = [](eng::Object* p) {
            if (auto* m = dynamic_cast<MSG_onChange_Building*>(p)) return " " + std::to_string(m->getbid());
            if (auto* m = dynamic_cast<MSG_onChange_Building_HP*>(p)) return " " + std::to_string(m->getbid());
            return std::string(p != nullptr ? " ?" : "");
        };
        listen(centre, qvworld::kOnChangeBuilding, bid);
        listen(centre, qvworld::kOnChangeBuildingHP, bid);
        listen(centre, qvworld::kOnChangeCharHP, [](eng::Object* p) {
            auto* m = dynamic_cast<MSG_onChange_Char_HP*>(p);
            return m != nullptr ? " " + std::to_string(m->gettid()) : std::string(" ?");
        });
        listen(centre, qvworld::kOnChangeCombatAccomplish, [](eng::Object* p) {
            auto* m = dynamic_cast<MSG_onChange_CombatAccomplish*>(p);
            return m != nullptr ? " " + std::to_string(m->getgrade()) : std::string(" ?");
        });
        listen(centre, qvworld::kOnDeployArmy, [](eng::Object* p) {
            auto* m = dynamic_cast<MSG_onDeployArmy*>(p);
            return m != nullptr ? " " + std::to_string(m->getttype()) : std::string(" ?");
        });
        listen(centre, qvworld::kOnTargetAlliedTroopKilled, [](eng::Object* p) {
            auto* m = dynamic_cast<MSG_onTargetAlliedTroopKilled*>(p);
            return m != nullptr ? " " + std::to_string(m->getttype()) + " " + std::to_string(m->gettlevel())
                                : std::string(" ?");
        });
        listen(centre, qvworld::kPrintLog, [](eng::Object* p) {
            auto* m = dynamic_cast<MSG_printLog*>(p);
            return m != nullptr ? " " + m->gettext() : std::string(" ?");
        });
        listen(centre, qvworld::kPrintWatch, [](eng::Object* p) {
            auto* m = dynamic_cast<MSG_printWatch*>(p);
            return m != nullptr ? " " + m->gettext() : std::string(" ?");
        });
        // These notifications are expected without a payload; if one arrives anyway, the entry
        // gains " ?" and no longer matches the bare name.
        auto none = [](eng::Object* p) { return std::string(p != nullptr ? " ?" : ""); };
        for (const char* name : {qvworld::kOnChangeCombatDestroyRate, qvworld::kOnEndTimeCombat,
                                 qvworld::kOnChangeRobbableResource, qvworld::kOnTutorTroopFall}) {
            listen(centre, name, none);
        }
    }
    // The observers hold this, so they have to go before the object does. Older recorders also
    // stop collecting once their case ends.
    ~PayloadRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    Calls posted;

private:
    // An entry is the name followed directly by the fields, which bring their own leading space.
    // Only the name's pointer is captured, so the string must outlive the observer.
    void listen(eng::NotificationCenter* centre, const char* name, std::function<std::string(eng::Object*)> fields) {
        centre->addObserver(this, name, [this, name, fields](eng::Object* p) { posted.push_back(name + fields(p)); });
    }
};

// Notes the spell calls the handler makes instead of making views.
class SpellSpy : public QvEffectManager {
public:
    QvEffect* createSpellDeployEffect(int16_t id) override { return note("spell deploy " + std::to_string(id)); }
    QvEffect* createSpellActiveEffect(int16_t id, QvTile tile) override {
        return note("spell active " + std::to_string(id) + " " + std::to_string(tile.x) + "," + std::to_string(tile.y));
    }
    QvSpellRender* createSpellRender(int16_t id) override {
        note("spell render " + std::to_string(id));
        return nullptr;
    }
    void stopSpellRender(int16_t id) override { note("spell stop " + std::to_string(id)); }

    Calls calls;

private:
    // The null result means the deploy and active cases also cover a handler that gets no effect
    // back from the manager.
    QvEffect* note(const std::string& call) {
        calls.push_back(call);
        return nullptr;
    }
};

// SetUp gives the hut and the tower a record and a view. Id 99 is never loaded, so it serves as a
// building with neither.
constexpr int16_t kHutBid = 1;
constexpr int16_t kTowerBid = 2;
constexpr int16_t kNoViewBid = 99;

class HandlerWorldTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        qvtest::WorldTest::SetUp();
        // The base has to be loaded before initWorld, which makes the building views from what is
        // loaded at that moment.
        loadBaseFrom({{kHutBid, qvtest::kHut, 1, 10, 10}, {kTowerBid, qvtest::kTower, 1, 20, 20}});
        world()->initWorld(QvWorldRender::kGameModeBattle);
        step(0.0f);
    }
    // The play log entries of a building view added since `from`.
    Calls logSince(int16_t bid, size_t from) {
        const auto& log = world()->getBuilding(bid)->getPlayLog();
        return Calls(log.begin() + static_cast<long>(from), log.end());
    }
};

// One case per operation: what it posts (with payload fields) and what the
// building views and the effect manager are asked to do.
TEST_F(HandlerWorldTest, EveryOperationPostsAndDrivesItsViews) {
    // Posts and logs are compared as whole lists, so an empty list means nothing may happen there.
    // A hut case thereby also proves that the tower was left alone.
    struct Case {
        const char* name;
        std::function<void(QvExternalLogicEventHandler&)> call;
        Calls posted;
        Calls hutLog;
        Calls towerLog;
        Calls effectLog;
    };
    // In "fire 2 7 500 unit 0,0" the numbers are the building, the target and 0.5 times 1000, then
    // the tile; passing true turns "unit" into "tile". Firing logs aim, fire and sound in that
    // order. Without a view, firing does nothing, but an hp change still posts. A troop's fall
    // posts onTargetAlliedTroopKilled only when the last argument is false, with type before
    // level.
    const Case cases[] = {
        {"building hp", [](auto& h) { h.onChanged_BuildingHP(kHutBid); }, {"onChange_Building_HP 1"}, {}, {}, {}},
        {"building hp, no view",
         [](auto& h) { h.onChanged_BuildingHP(kNoViewBid); },
         {"onChange_Building_HP 99"},
         {},
         {},
         {}},
        {"destroy rate",
         [](auto& h) { h.onChanged_CombatDestroyRate(3, 9); },
         {"onChange_CombatDestroyRate"},
         {},
         {},
         {}},
        {"accomplish",
         [](auto& h) { h.onChanged_CombatAccomplish(static_cast<QvGlobal::ECombatAccomplishGrade>(2)); },
         {"onChange_CombatAccomplish 2"},
         {},
         {},
         {}},
        {"end", [](auto& h) { h.onEndCombat(); }, {"onEndTime_Combat"}, {}, {}, {}},
        {"rob, no record",
         [](auto& h) { h.onRobBuildingResource(kNoViewBid, 5.0f, 5.0f, 0.5f); },
         {"onChange_RobbableResource"},
         {},
         {},
         {}},
        {"rob, fraction 0",
         [](auto& h) { h.onRobBuildingResource(kHutBid, 0.0f, 0.0f, 0.0f); },
         {"onChange_RobbableResource"},
         {},
         {},
         {}},
        {"attack begin, atk_hit_tick 5",
         [](auto& h) { h.onBuildingAttackBegin(kTowerBid, 7); },
         {},
         {},
         {"turn 7 360"},
         {}},
        {"fire at a unit",
         [](auto& h) { h.onBuildingFire(kTowerBid, 7, 0.5f, false, QvTile(0, 0)); },
         {},
         {},
         {"aim 7", "fire 2 7 500 unit 0,0", "sound 3"},
         {}},
        {"fire at a tile",
         [](auto& h) { h.onBuildingFire(kTowerBid, -1, 1.0f, true, QvTile(4, 6)); },
         {},
         {},
         {"aim -1", "fire 2 -1 1000 tile 4,6", "sound 3"},
         {}},
        {"fire, no view", [](auto& h) { h.onBuildingFire(kNoViewBid, 7, 0.5f, false, QvTile(0, 0)); }, {}, {}, {}, {}},
        {"attacked", [](auto& h) { h.onBuildingAttacked(kHutBid); }, {}, {"attacked"}, {}, {}},
        {"targeted", [](auto& h) { h.setTargetBuilidngOnDeployed(kTowerBid); }, {}, {}, {"targeted"}, {}},
        {"char hp", [](auto& h) { h.onChanged_CharHP(12); }, {"onChange_Char_HP 12"}, {}, {}, {}},
        {"deployed, no character", [](auto& h) { h.onTroopDeployed(12, 3); }, {"onDeployArmy 3"}, {}, {}, {}},
        {"attacker falls", [](auto& h) { h.onTroopFall(12, 3, 2, true); }, {"onTutorTroopFall"}, {}, {}, {}},
        {"clan troop falls",
         [](auto& h) { h.onTroopFall(12, 3, 2, false); },
         {"onTutorTroopFall", "onTargetAlliedTroopKilled 3 2"},
         {},
         {},
         {}},
        {"debug", [](auto& h) { h.debugString("a b"); }, {"printLog a b"}, {}, {}, {}},
        {"watch", [](auto& h) { h.watchString("c"); }, {"printWatch c"}, {}, {}, {}},
        {"spell deployed", [](auto& h) { h.onSpellDeployed(4, 2); }, {"onDeployArmy 2"}, {}, {}, {"spell deploy 4"}},
        {"spell working", [](auto& h) { h.onSpellWorking(4); }, {}, {}, {}, {"spell render 4"}},
        {"spell finish", [](auto& h) { h.onSpellFinish(4); }, {}, {}, {}, {"spell stop 4"}},
        {"spell effect", [](auto& h) { h.onSpellEffect(4, QvTile(3, 5)); }, {}, {}, {}, {"spell active 4 3,5"}},
        {"leap on", [](auto& h) { h.onSpellLeap(kHutBid, true); }, {}, {"pass on"}, {}, {}},
        {"leap off", [](auto& h) { h.onSpellLeap(kHutBid, false); }, {}, {"pass off"}, {}, {}},
    };
    QvExternalLogicEventHandler handler;
    SpellSpy spy;
    // A reference to the shared pointer itself, so assigning to it installs the spy. The spy lives
    // on this stack and must be taken out again; the loop uses EXPECT, not ASSERT, so a failed
    // case cannot return before that.
    QvEffectManager*& installed = QvSharedInstanceManager::sharedInstance()->effectManager;
    QvEffectManager* real = installed;
    installed = &spy;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayloadRecorder recorder;
        // The views and the spy live through the whole loop and keep the entries of earlier cases,
        // so the lengths are noted before the call.
        const size_t hut = world()->getBuilding(kHutBid)->getPlayLog().size();
        const size_t tower = world()->getBuilding(kTowerBid)->getPlayLog().size();
        const size_t effect = spy.calls.size();
        c.call(handler);
        EXPECT_EQ(recorder.posted, c.posted);
        EXPECT_EQ(logSince(kHutBid, hut), c.hutLog);
        EXPECT_EQ(logSince(kTowerBid, tower), c.towerLog);
        EXPECT_EQ(Calls(spy.calls.begin() + static_cast<long>(effect), spy.calls.end()), c.effectLog);
    }
    installed = real;
}

TEST_F(HandlerWorldTest, DestroyedBuildingPlaysItsSoundThenPostsAndKeepsItsView) {
    QvExternalLogicEventHandler handler;
    PayloadRecorder recorder;
    handler.onChanged_BuildingDestroy(kHutBid);
    handler.onChanged_BuildingDestroy(kNoViewBid);
    EXPECT_EQ(recorder.posted, (Calls{"onChange_Building 1", "onChange_Building 99"}));
    // Reading the view after the call relies on the destroyed building keeping it. The hut gives
    // no camera shake, while the trap in the last test gives one.
    const Calls& log = world()->getBuilding(kHutBid)->getPlayLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "sound 5");
    EXPECT_EQ(world()->getShakeCount(), 0);
}

// The clan army's drop stays on the tile map at the tile it came down on,
// the clan's drop when the attacker has a clan, until the world is cleared.
TEST_F(HandlerWorldTest, TheClanArmyDropStaysOnTheMapUntilTheWorldGoes) {
    // The temporary stream closes at the end of the statement, so the layout is on disk before the
    // handler needs it. Only the second layout has an "emblem" member, which lets the test tell
    // which of the two was loaded.
    std::ofstream(assetRoot() + "scene/effect/drop_friend_00.ccbi")
        << R"({"qvl": 1, "root": {"class": "QvEffect"}, "sequences": [{"name": "drop", "duration": 0.2}],
               "autoPlay": "drop"})";
    std::ofstream(assetRoot() + "scene/effect/drop_guildcamp_00.ccbi")
        << R"({"qvl": 1, "root": {"class": "QvEffect", "children": [{"class": "Node", "member": "emblem"}]},
               "sequences": [{"name": "drop", "duration": 0.2}], "autoPlay": "drop"})";
    eng::Node* mapNode = world()->getTiledMapLayer();
    auto effectsOnMap = [mapNode] {
        std::vector<QvEffect*> found;
        for (eng::Node* child : mapNode->getChildren()) {
            if (auto* effect = dynamic_cast<QvEffect*>(child)) found.push_back(effect);
        }
        return found;
    };
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    ASSERT_NE(combat, nullptr);
    // Mark 0 is an attacker without a clan and expects drop_friend_00; mark 3 expects
    // drop_guildcamp_00, recognised by its emblem.
    const struct {
        int mark;
        QvTile tile;
        bool clan;
    } cases[] = {{0, QvTile(30, 40), false}, {3, QvTile(60, 12), true}};
    QvExternalLogicEventHandler handler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        combat->setAttackerClanMark(c.mark);
        handler.onAlliedArmyDeployed(c.tile);
        step(0.5f);  // past the layout's end
        world()->update(0.5f);
        const std::vector<QvEffect*> drops = effectsOnMap();
        ASSERT_EQ(drops.size(), 1u);
        QvEffect* drop = drops[0];
        // With auto-destroy on, the drop could leave once its 0.2 s sequence ended, and the count
        // after 0.5 s would not be one.
        EXPECT_FALSE(drop->getAutoDestory());
        EXPECT_EQ(drop->getEmblem() != nullptr, c.clan);
        const eng::Point at =
            mapNode->convertToNodeSpace(world()->getTiledMap()->getWorldCoordinateFromCharTile(c.tile));
        EXPECT_EQ(drop->getPosition(), at);
        // A lower y gives a higher z order: y = 24 gives 102400 - 2400 = 100000, and y = 100 gives
        // 92400. The cast cuts off any fraction.
        EXPECT_EQ(drop->getZOrder(), static_cast<int>(102400.0f - at.y * 100.0f));

        // Clearing has to take the drop away. Starting the world again also gives the next case a
        // map without drops, so its count of one holds.
        world()->clearWorld();
        world()->initWorld(QvWorldRender::kGameModeBattle);
        step(0.1f);
        world()->update(0.1f);
        EXPECT_TRUE(effectsOnMap().empty());
    }
    combat->setAttackerClanMark(0);
}

TEST_F(HandlerWorldTest, TrapShowsItselfWhenItDetectsATarget) {
    QvBuildingRender* view = world()->getBuilding(kTowerBid);
    view->setVisible(false);
    QvExternalLogicEventHandler().onTrapDetectTarget(kTowerBid);
    EXPECT_TRUE(view->isVisible());
}

// Loot drains the record's stored amounts by the initial amount times the
// hit points lost, never below 0, and shows each resource taken.
TEST_F(HandlerWorldTest, LootDrainsStoresAndShowsWhatWasTaken) {
    struct Case {
        float stored, init, gold, mana, fraction, storedAfter;
        Calls posted, log;
    };
    // The stores go 100 - 50 * 0.5 = 75, then 10 - 25 = -15 held at 0, and fraction 0 leaves 100.
    // Gold and mana both drain and post even when only one was taken. The amounts taken decide the
    // display: 0.9 gold logs "rob 0 0" and 3.5 mana "rob 1 3", the resource first and the amount
    // cut to a whole number.
    const Case cases[] = {
        {100.0f,
         50.0f,
         0.9f,
         0.0f,
         0.5f,
         75.0f,
         {"onChange_Building 1", "onChange_Building 1", "onChange_RobbableResource"},
         {"rob 0 0", "sound 11"}},
        {10.0f,
         50.0f,
         0.0f,
         3.5f,
         0.5f,
         0.0f,
         {"onChange_Building 1", "onChange_Building 1", "onChange_RobbableResource"},
         {"rob 1 3", "sound 11"}},
        {100.0f, 50.0f, 0.0f, 0.0f, 0.0f, 100.0f, {"onChange_RobbableResource"}, {}},
    };
    QvExternalLogicEventHandler handler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QvBuilding* record = building(kHutBid);
        record->setGoldAmount(c.stored);
        record->setInitGoldAmountOnCombat(c.init);
        record->setManaAmount(c.stored);
        record->setInitManaAmountOnCombat(c.init);
        PayloadRecorder recorder;
        const size_t from = world()->getBuilding(kHutBid)->getPlayLog().size();
        handler.onRobBuildingResource(kHutBid, c.gold, c.mana, c.fraction);
        EXPECT_FLOAT_EQ(record->getGoldAmount(), c.storedAfter);
        EXPECT_FLOAT_EQ(record->getManaAmount(), c.storedAfter);
        EXPECT_EQ(logSince(kHutBid, from), c.log);
        EXPECT_EQ(recorder.posted, c.posted);
    }
}

// The speeds fit 1800 / tick: 1800 / 5 = 360 and 1800 / 10 = 180. Tick 0 cannot be divided by and
// falls back to 180.
TEST(QvExternalLogicEventHandlerTest, TurnSpeedIsAHalfTurnInAtkHitTickTicks) {
    const struct {
        int tick;
        float speed;
    } cases[] = {{5, 360.0f}, {10, 180.0f}, {0, 180.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(QvExternalLogicEventHandler::turnSpeed(c.tick), c.speed) << c.tick;
    }
}

// Sizes 1 to 3 get a quarter per tile, so 3 gives 0.75. Size 5 stops at 1.0 instead of reaching
// 1.25, and size 0 gets full scale too.
TEST(QvExternalLogicEventHandlerTest, DestroyEffectScaleFollowsTheFootprint) {
    const struct {
        int size;
        float scale;
    } cases[] = {{1, 0.25f}, {2, 0.5f}, {3, 0.75f}, {5, 1.0f}, {0, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(QvExternalLogicEventHandler::destroyEffectScale(c.size), c.scale) << c.size;
    }
}

}  // namespace

namespace {

// A view whose rows or record went away: the destroyed trap plays no sound
// but still shakes the camera and posts; the defence turns at 180.
TEST_F(HandlerWorldTest, AViewWithoutItsRowOrRecordStillShakesPostsAndTurns) {
    constexpr int16_t kTrapBid = 3;
    const std::string trapRow = R"({"btype":15010,"blevel":1,"hp":10,"size_t_x":1,"size_t_y":1,"atk_hit_tick":5})";
    const std::string trapRes = R"({"btype":15010,"blevel":1,"ccbi":"Building/view.ccbi"})";
    std::string rows = qvtest::buildingRows();
    std::string res = qvtest::buildingResRows();
    // Inserting before the last character puts the row inside the closing bracket: "[a]" becomes
    // "[a,b]". The text must end with that bracket and already hold a row.
    rows.insert(rows.size() - 1, "," + trapRow);
    res.insert(res.size() - 1, "," + trapRes);
    loadTables({qvtest::tableElement("building", rows), qvtest::tableElement("building_res", res)});
    world()->clearWorld();
    loadBaseFrom({{kHutBid, qvtest::kHut, 1, 10, 10}, {kTrapBid, 15010, 1, 30, 30}});
    world()->initWorld(QvWorldRender::kGameModeBattle);
    step(0.0f);
    QvBuildingRender* trap = world()->getBuilding(kTrapBid);
    ASSERT_NE(trap, nullptr);
    // Loads building_res again without the trap's row while its view stands, so the destroy below
    // finds no sound to play.
    loadTables({qvtest::tableElement("building_res", qvtest::buildingResRows())});

    QvExternalLogicEventHandler handler;
    PayloadRecorder recorder;
    const size_t from = trap->getPlayLog().size();
    handler.onChanged_BuildingDestroy(kTrapBid);
    EXPECT_EQ(Calls(trap->getPlayLog().begin() + static_cast<long>(from), trap->getPlayLog().end()), Calls{});
    EXPECT_EQ(world()->getShakeCount(), 1);
    EXPECT_EQ(recorder.posted, Calls{"onChange_Building 3"});

    // The trap's record goes (it would turn at 360); its view stays.
    loadBaseFrom({{kHutBid, qvtest::kHut, 1, 10, 10}});
    // Without a record there is no atk_hit_tick to read, so the speed is the fallback of 180, the
    // same as for tick 0.
    handler.onBuildingAttackBegin(kTrapBid, 7);
    ASSERT_FALSE(trap->getPlayLog().empty());
    EXPECT_EQ(trap->getPlayLog().back(), "turn 7 180");
}

}  // namespace

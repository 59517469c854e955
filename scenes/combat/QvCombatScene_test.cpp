// The battle scene and its controller: the battlefield, the start, deploys
// and the spent-army reports, against the local game server.

#include "scenes/combat/QvCombatScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvServerConfig.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvSystemMessagePayload.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "engine/nodes/EngSprite.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "media/QvSoundSystem.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/combat/QvCombatTouchController.h"
#include "scenes/combat/QvHUDCombat.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/home/QvHomeControllers.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "world/map/QvTiledMap.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

using Mode = QvFindEnemyInfo::eFindEnemyMode;

// Several cases lean on these values. The 30 s of time_battle_ready is why one test still waits
// after 29.9 s and has started after 30.1 s. The name snd_error is the prefix errorSounds counts.
// The tolerance of 100 is multiplied by the pixel density, so a density of 0 leaves no room to
// move a deploy.
const char* kGlobal = R"([{"type":0,"time_battle_ready":30,"time_battle":180,"snd_ui_button_error":"snd_error",)"
                      R"("pixel_select_tolerance":100,"zoom_max":1.5,"zoom_ex":1.8,"pixel_sensi_move":10}])";
// Town hall 10 (4 x 4), huts 20; troops 1, 2 and 7, citizens 102.
const char* kBuildings = R"([{"btype":10,"blevel":5,"hp":2000,"size_t_x":4,"size_t_y":4},)"
                         R"({"btype":20,"blevel":1,"hp":400,"size_t_x":2,"size_t_y":2}])";
// The type 7 row has level 3 because the first tutorial step is expected to lend that type at that
// level.
const char* kTroops = R"([{"ttype":1,"tlevel":1,"hp":50,"speed":1},{"ttype":2,"tlevel":1,"hp":50,"speed":1},)"
                      R"({"ttype":7,"tlevel":3,"hp":50,"speed":1},{"ttype":102,"tlevel":1,"hp":10,"speed":1}])";

// The counts matter to the deploy cases: four of type 2 spent leave one to deploy, five leave none
// while type 1 still has twenty.
const char* kArmy = R"([{"ttype":1,"tlevel":1,"cnt":20},{"ttype":2,"tlevel":1,"cnt":5}])";

// Each test gets its own local server, target and army. Battles are entered by openBattle, driven
// by deployAt and play, and judged by the requests the server saw, the messages collected in shown
// and the counts kept by the combat HQ.
class QvCombatSceneTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The server has to run before its address can be handed to the configuration on the next
        // line.
        ASSERT_TRUE(server.start());
        QvServerConfig::setGameServerURL(server.baseUrl());
        loadTables({qvtest::tableElement("building", kBuildings), qvtest::tableElement("troop", kTroops),
                    qvtest::tableElement("global", kGlobal)});
        // The map takes its sizes from the building rows, so the tables are loaded first.
        ASSERT_TRUE(mapSystem().init(table(), 44, 44));
        // The session here and the uid below come back in the expected request lines as session=S1
        // and target=77.
        gameData()->session = "S1";
        // The default for the battles here; the test of the first tutorial step sets 1 before it
        // opens its battle.
        gameData()->setTutorialStep(-1);
        gameData()->updateTargetUserInfoFromJSON(qvtest::parseJSON(R"({"uid": 77})"));
        gameData()->updateArmyInfoFromJSON(qvtest::parseJSON(kArmy), false);
        // Counts the starts: a battle that starts once leaves exactly one entry in posted. The
        // reference taken by new is given back in TearDown.
        messages = new qvtest::NotificationRecorder({"onStart_Combat"});
        // The callback holds this, so TearDown removes it before the fixture goes. A payload of
        // another type, or none, fails the cast and is passed over.
        eng::NotificationCenter::get()->addObserver(&observer, "onSystemMessage", [this](eng::Object* payload) {
            if (auto* message = dynamic_cast<MSG_onSystemMessage*>(payload)) {
                shown.push_back(message->gettext());
            }
        });
    }
    void TearDown() override {
        // Leaving the battle may itself send a cancel or a result, so the scene is replaced and
        // the answers are awaited while the server is still up; the client goes next and the
        // server last.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        waitForAnswers();
        eng::NotificationCenter::get()->removeAllObservers(&observer);
        messages->release();
        eng::HttpClient::destroyInstance();
        // The address is a static setting that outlives the fixture, so the default is put back
        // for the tests that follow.
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        WorldTest::TearDown();
    }

    // The target base: a level-5 town hall and a hut in the middle of the map.
    void openBattle(Mode mode, int revengeCID = 0) {
        // A battle on screen empties the battlefield as it leaves: it goes first.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        // Each entry gives id, type, level and position. The deploy tests touch character tile
        // (46, 46) as a point on the town hall.
        loadBaseFrom({{1, 10, 5, 24, 24}, {2, 20, 1, 30, 30}});
        // Tests open several battles in a row, so the search state is cleared before the new mode
        // is set and nothing of the previous battle's mode carries over.
        gameData()->clearFindEnemyInfo();
        // Revenge has a setter of its own because it carries the id of the battle avenged; an id
        // of 0 gives a start request without revenge_cid.
        if (mode == QvFindEnemyInfo::eFindEnemyMode_Revenge) {
            gameData()->setFindEnemyMode_Revenge(revengeCID);
        } else {
            gameData()->setFindEnemyMode(mode);
        }
        eng::Director::get()->replaceScene(QvCombatScene::createScene());
        // The swap takes effect in these steps, not in the call above. Until then battle() and
        // controller() do not find the new battle.
        step(0.0f, 2);
    }
    // Null when no scene runs, when the running scene has no child with tag 0, or when that child
    // is something else. Tests use this to tell whether the battle is still on screen.
    static QvCombatScene* battle() {
        eng::Scene* running = eng::Director::get()->getRunningScene();
        return running != nullptr ? dynamic_cast<QvCombatScene*>(running->getChildByTag(0)) : nullptr;
    }
    QvCombatController* controller() { return battle() != nullptr ? battle()->getCombatController() : nullptr; }
    QvCombatHQ* hq() { return QvVelkLogic::getInstance()->getCombatSystem()->getCombatHQ(); }

    // A deploy at the screen point of a character tile.
    void deployAt(int x, int y) {
        // Character tiles are finer than building tiles and may lie off the map, as (-6, 40) does
        // in one case; the coordinates must fit in an int8_t.
        const eng::Point at = world()->getTiledMap()->getWorldCoordinateFromCharTile(
            QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)));
        // This is the notification the touch controller posts, so the whole deploy path behind it
        // runs without touches or deploy timers.
        eng::NotificationCenter::get()->postNotification("onClickGenTroopOnCombat",
                                                         MSG_onClickGenTroopOnCombat::create(at));
    }
    // Logic ticks, frame by frame; the answers on their way are delivered.
    void play(float seconds) {
        // Steps are kept at 0.1 s, the longest frame the scene accepts, so no time is cut off. The
        // small margin absorbs float rounding: play(0.5f) makes five steps, at t = 0 to 0.4, and
        // must not make a sixth when the sum lands just under 0.5.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            step(0.1f);
        }
        waitForAnswers();
        // A step of no length lets the answers take effect without moving the battle's clock.
        step(0.0f);
    }
    // "endpoint body" of each request since the last call.
    std::vector<std::string> requests() {
        // Requests still under way are awaited first, otherwise they would turn up in the next
        // call and be blamed on the wrong step.
        waitForAnswers();
        std::vector<std::string> lines;
        const std::vector<stDevRequest> all = server.requests();
        for (size_t i = _seen; i < all.size(); ++i) {
            lines.push_back(all[i].endpoint + " " + all[i].body);
        }
        // Moving the mark makes the next call return only newer lines. Tests that call this and
        // drop the result do so to clear what was sent so far.
        _seen = all.size();
        return lines;
    }
    // The error sounds played since the audio log was last cleared.
    static int errorSounds() {
        int count = 0;
        for (const std::string& line : eng::SimpleAudioEngine::get()->getCallLog()) {
            // rfind with position 0 tests for a prefix, so other effects and other audio calls in
            // the log are not counted.
            count += line.rfind("playEffect(snd_error,", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    int used(int8_t type) {
        // A type that was not spent has no entry in the map; it reads as 0 here.
        auto it = hq()->getUseArmyCount().find(type);
        return it != hq()->getUseArmyCount().end() ? it->second : 0;
    }

    QvDevServer server;
    qvtest::NotificationRecorder* messages = nullptr;  // "onStart_Combat"
    // The handle under which the message callback is registered and later removed.
    eng::Object observer;
    std::vector<std::string> shown;  // system messages

private:
    size_t _seen = 0;
};

// Runs one battle per mode: FindMatch puts five extra characters on the field, the two tutorial
// modes and SinglePlay none. After leaving, the buildings, the extra characters and the characters
// must all be gone, since the next battle loads its base into the same shared state.
TEST_F(QvCombatSceneTest, TheBattlefieldHasCitizensButInTheCampaignAndIsEmptiedOnLeaving) {
    for (Mode mode : {QvFindEnemyInfo::eFindEnemyMode_FindMatch, QvFindEnemyInfo::eFindEnemyMode_Tutorial2,
                      QvFindEnemyInfo::eFindEnemyMode_Tutorial5, QvFindEnemyInfo::eFindEnemyMode_SinglePlay}) {
        SCOPED_TRACE(mode);
        openBattle(mode);
        ASSERT_NE(nullptr, battle());
        EXPECT_NE(nullptr, dynamic_cast<QvCombatTouchController*>(battle()->getChildByTag(1)));
        EXPECT_EQ(world(), battle()->getChildByTag(2));
        QvCharacterManager* characters = QvSharedInstanceManager::sharedInstance()->characterManager;
        EXPECT_EQ(mode == QvFindEnemyInfo::eFindEnemyMode_FindMatch ? 5u : 0u, characters->getExtraCharacters().size());
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        EXPECT_TRUE(gameData()->getBuildingMapConst().empty());
        EXPECT_TRUE(characters->getExtraCharacters().empty());
        EXPECT_TRUE(characters->getCharacters().empty());
        requests();
    }
}

// Type 1 is in the army with a count of 0 and gets no slot, so two slots remain and the first
// belongs to type 2. No test code selects a troop: the selection of type 2 comes from the HUD.
TEST_F(QvCombatSceneTest, TheHUDsFirstSlotChoosesTheDeployAndItsCountFollows) {
    gameData()->updateArmyInfoFromJSON(
        qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":0},{"ttype":2,"tlevel":1,"cnt":3},)"
                          R"({"ttype":7,"tlevel":3,"cnt":1}])"),
        false);
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    QvHUDCombat* hud = nullptr;
    for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
        // Keeps the first match and ignores the rest of the UI root's children.
        hud = hud != nullptr ? hud : dynamic_cast<QvHUDCombat*>(child);
    }
    ASSERT_NE(nullptr, hud);
    ASSERT_EQ(2u, hud->getSlots().size());
    EXPECT_EQ(2, gameData()->getSelectTroopType());
    deployAt(4, 4);
    play(0.5f);
    EXPECT_EQ(1, used(2));
    // Three less the one deployed; the slot of type 7 keeps its single troop.
    EXPECT_EQ(2, hud->getSlots()[0]->getCount());
    EXPECT_EQ(1, hud->getSlots()[1]->getCount());
    requests();
}

TEST_F(QvCombatSceneTest, AFrameOfHalfASecondAdvancesTheLogicOneTick) {
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    ASSERT_NE(nullptr, battle());
    // Half a tick is put in beforehand so that the remainder is not zero. The scene's frame then
    // counts for at most 0.1 s: 0.05 + 0.1 less one tick of 0.1 leaves 0.05.
    QvVelkLogic::getInstance()->update(0.05f);
    battle()->update(0.5f);
    EXPECT_NEAR(0.05f, QvVelkLogic::getInstance()->getUnspentTime(), 1e-5f);
}

TEST_F(QvCombatSceneTest, TheSpentArmyIsWrittenByTypeInAscendingOrder) {
    openBattle(QvFindEnemyInfo::eFindEnemyMode_SinglePlay);
    ASSERT_NE(nullptr, controller());
    // Nothing spent gives an empty text, not an empty pair of brackets.
    EXPECT_EQ("", controller()->_getCurExpendArmy());
    // The types are used in the order 1, 51, 2 so that the expected text shows sorting by type and
    // not the order of use. Calling the HQ directly needs neither a deploy nor a running battle.
    for (int i = 0; i < 20; ++i) hq()->useArmy(1);
    hq()->useArmy(51);
    for (int i = 0; i < 5; ++i) hq()->useArmy(2);
    EXPECT_EQ("(1,20),(2,5),(51,1)", controller()->_getCurExpendArmy());
}

TEST_F(QvCombatSceneTest, TheFirstDeployStartsOnceAndQueuesThenTheReportsFollowOnChange) {
    // The answer's cid of 9 must become the combat id and then appear in every report below.
    ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0, "cid": 9}}])"));
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    gameData()->setSelectTroop(0, 1);
    deployAt(4, 4);
    EXPECT_EQ(1u, messages->posted.size());
    // The wait ends with the deploy itself, before the server's answer has been delivered.
    EXPECT_FALSE(controller()->isWaitingForStart());
    deployAt(6, 4);
    // Two deploys were made, yet the server saw a single start. Both troops come down once the
    // logic ticks, as the count of 2 further down shows.
    EXPECT_EQ((std::vector<std::string>{"combat_start.php session=S1&target=77"}), requests());
    EXPECT_EQ(9, controller()->getCombatID());
    play(1.0f);
    EXPECT_EQ(2, used(1));
    EXPECT_EQ(1u, messages->posted.size());
    play(4.0f);  // 5 s after the start
    // The spent army is form-encoded here: %281%2C2%29 is (1,2), two troops of type 1.
    EXPECT_EQ((std::vector<std::string>{"combat_pre_expend.php session=S1&cid=9&target=77&expend_army=%281%2C2%29&"
                                        "expend_army_allied=0"}),
              requests());
    deployAt(8, 4);
    play(0.5f);
    EXPECT_EQ(3, used(1));
    // Long enough for the next report to fall due. It repeats the full total, now (1,3), and not
    // just the troop added since the last one.
    play(30.5f);
    EXPECT_EQ((std::vector<std::string>{"combat_pre_expend.php session=S1&cid=9&target=77&expend_army=%281%2C3%29&"
                                        "expend_army_allied=0"}),
              requests());
    play(30.0f);  // nothing new
    EXPECT_TRUE(requests().empty());
}

// No troop is deployed in any case, so the clock alone has to start the battle. The match and
// revenge modes and QuillCombat tell the server; the two tutorial modes and SinglePlay start
// without a request and therefore have nothing to cancel either.
TEST_F(QvCombatSceneTest, TheScoutingTimeAloneStartsTheBattleAndEachModeSendsItsStart) {
    struct Case {
        Mode mode;
        int revenge;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {QvFindEnemyInfo::eFindEnemyMode_FindMatch, 0, {"combat_start.php session=S1&target=77"}},
        {QvFindEnemyInfo::eFindEnemyMode_Revenge, 41, {"combat_start.php session=S1&target=77&revenge_cid=41"}},
        {QvFindEnemyInfo::eFindEnemyMode_Revenge, 0, {"combat_start.php session=S1&target=77"}},
        {QvFindEnemyInfo::eFindEnemyMode_QuillCombat, 0, {"quill_combat_start.php session=S1&target=77"}},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial2, 0, {}},
        {QvFindEnemyInfo::eFindEnemyMode_Tutorial5, 0, {}},
        {QvFindEnemyInfo::eFindEnemyMode_SinglePlay, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.revenge));
        // Both endpoints get an answer in every case, so a start sent to the wrong one shows up in
        // the request list and not as a missing answer.
        for (const char* endpoint : {"combat_start.php", "quill_combat_start.php"}) {
            ASSERT_TRUE(server.script(endpoint, R"([{"json": {"error": 0, "cid": 5}}])"));
        }
        // The recorder lives through all the cases, so the start of the previous one is dropped
        // before the next battle.
        messages->posted.clear();
        openBattle(c.mode, c.revenge);
        // Just short of the 30 s of scouting; the 0.2 s that follow cross it.
        play(29.9f);
        EXPECT_TRUE(controller()->isWaitingForStart());
        play(0.2f);
        EXPECT_FALSE(controller()->isWaitingForStart());
        EXPECT_EQ(1u, messages->posted.size());
        EXPECT_EQ(c.sent, requests());
        // Well past the 5 s after which a battle with spent troops sends its first report.
        play(40.0f);  // nothing spent: no report
        EXPECT_TRUE(requests().empty());
        // Left with nothing spent: the started battle is cancelled.
        eng::Director::get()->replaceScene(eng::Scene::create());
        step(0.0f, 2);
        // A cancel is due exactly when the server was told of a start, and it carries the cid 5
        // that start was given.
        const bool reported = !c.sent.empty();
        EXPECT_EQ(reported ? std::vector<std::string>{"combat_cancel.php session=S1&target=77&cid=5"}
                           : std::vector<std::string>{},
                  requests());
    }
}

// A refusal plays the error sound and names what is wrong; a deploy on a
// taken tile goes to a free one near enough on screen (the global
// "pixel_select_tolerance" times the pixel density, 0 for "none near enough").
TEST_F(QvCombatSceneTest, DeploysNeedSomethingLeftAndAPlaceElseTheyAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        // Mode 0 deploys the selected army type and 1 the clan troops; 2 stands for a value that
        // is neither.
        int mode;
        int type;
        int spent;            // already deployed of the type
        int x, y;             // the character tile touched
        const char* message;  // empty: deployed
        const char* army;     // null: troops 1 (20) and 2 (5)
        bool nearby;          // a free tile near enough may stand in
    };
    const char* kWithSpell = R"([{"ttype":1,"tlevel":1,"cnt":20},{"ttype":51,"tlevel":1,"cnt":2}])";
    // Two kinds of empty are told apart: with type 2 used up while type 1 remains the message is
    // MSG_R_Deploy_Other, but with an army of one troop, already spent, it is MSG_R_Deploy_All.
    // The town hall tile appears twice, and only the tolerance decides whether the troop is moved
    // or refused.
    const Case cases[] = {
        {"a troop off the base", 0, 1, 0, 4, 4, "", nullptr, true},
        {"the last one of the type", 0, 2, 4, 4, 4, "", nullptr, true},
        {"none left of the type", 0, 2, 5, 4, 4, "MSG_R_Deploy_Other", nullptr, true},
        {"a type the army lacks", 0, 3, 0, 4, 4, "MSG_R_Deploy_Other", nullptr, true},
        {"on the town hall, moved to a free tile nearby", 0, 1, 0, 46, 46, "", nullptr, true},
        {"on the town hall, no free tile near enough", 0, 1, 0, 46, 46, "MSG_R_Deploy_Fail_Troop", nullptr, false},
        {"a spell off the map, no free tile near enough", 0, 51, 0, -6, 40, "MSG_R_Deploy_Fail_Spell", kWithSpell,
         false},
        {"the whole army deployed", 0, 2, 1, 4, 4, "MSG_R_Deploy_All", R"([{"ttype":2,"tlevel":1,"cnt":1}])", true},
        {"clan troops without any", 1, 0, 0, 4, 4, "MSG_R_Deploy_Other", nullptr, true},
        {"an unknown selection", 2, 1, 0, 4, 4, "MSG_R_Deploy_Other", nullptr, true},
    };
    // The error sounds are read from the engine's audio log, so the sound system is set up before
    // a case can play one.
    QvSharedInstanceManager::sharedInstance()->soundSystem->init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData()->setPixelDensity(c.nearby ? 1.0f : 0.0f);  // the tolerance times the density
        // The army of the case before, such as the one with two spells, must not mix with this
        // one.
        gameData()->clearAllArmyInfo();
        gameData()->updateArmyInfoFromJSON(qvtest::parseJSON(c.army != nullptr ? c.army : kArmy), false);
        ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0, "cid": 5}}])"));
        openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
        // Spending through the HQ leaves the battle unstarted, so the check of isWaitingForStart
        // below still depends on the deploy alone.
        for (int i = 0; i < c.spent; ++i) hq()->useArmy(static_cast<int8_t>(c.type));
        // Both logs are cleared after the battle has opened, so that what they hold afterwards
        // comes from this one deploy.
        shown.clear();
        eng::SimpleAudioEngine::get()->clearCallLog();
        gameData()->setSelectTroop(c.mode, static_cast<int8_t>(c.type));
        deployAt(c.x, c.y);
        play(0.5f);
        const bool deployed = *c.message == '\0';
        EXPECT_EQ(deployed ? std::vector<std::string>{} : std::vector<std::string>{c.message}, shown);
        // A refused first deploy must not start the battle: the player keeps the scouting time.
        EXPECT_EQ(deployed, !controller()->isWaitingForStart());
        EXPECT_EQ(c.spent + (deployed ? 1 : 0), used(static_cast<int8_t>(c.type)));
        EXPECT_EQ(deployed ? 0 : 1, errorSounds());
        // The town hall case comes down away from the tile touched, so the place is checked by the
        // rule for troops and not against the touch. Characters that are not attackers were not
        // sent by the player and are skipped.
        for (const auto& [tid, unit] : QvVelkLogic::getInstance()->getCharacterManager()->getCharacters()) {
            if (!unit->getAttacker()) continue;
            const QvTile at = unit->getTilePos();
            EXPECT_TRUE(mapSystem().isTroopPlacable(QvUtil::charTile2buildingTile(at.x, at.y)))
                << "came down on free ground, not at " << int(at.x) << "," << int(at.y);
        }
        requests();
    }
}

// Once the battle runs, a deploy with no free tile near enough shows the
// territory again for a second, then fades it out over one more.
TEST_F(QvCombatSceneTest, ARefusalAfterTheStartShowsTheTerritoryForASecond) {
    ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0}}])"));
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    eng::Node* territory = world()->getTiledMapLayer()->getChildByTag(QvWorldRender::kLayerTerritory);
    ASSERT_NE(territory, nullptr);
    EXPECT_TRUE(territory->isVisible()) << "the scouting overlay";
    gameData()->setSelectTroop(0, 1);
    deployAt(4, 4);
    EXPECT_FALSE(controller()->isWaitingForStart());
    play(1.5f);
    EXPECT_FALSE(territory->isVisible()) << "faded out at the start";

    // Set only now, because the first deploy above needed its tolerance as usual.
    gameData()->setPixelDensity(0.0f);  // no free tile is near enough
    shown.clear();
    deployAt(46, 46);
    EXPECT_EQ(std::vector<std::string>{"MSG_R_Deploy_Fail_Troop"}, shown);
    EXPECT_TRUE(territory->isVisible());
    // The fade is already attached when the overlay reappears; its wait is part of the action, so
    // nothing else has to hide the territory later.
    ASSERT_NE(territory->getActionByTag(QvTiledMap::kTerritoryFadeTag), nullptr);
    // Without children the opacity loop below would pass without checking anything.
    EXPECT_GT(territory->getChildrenCount(), 0);
    // Still inside the one-second wait, so the overlay is fully opaque. The 1.2 s after it bring
    // the total to 2.1 s, past the wait and the one-second fade.
    play(0.9f);
    EXPECT_TRUE(territory->isVisible());
    for (eng::Node* child : territory->getChildren()) {
        EXPECT_EQ(255, dynamic_cast<eng::Sprite*>(child)->getOpacity()) << "the second's wait";
    }
    play(1.2f);
    EXPECT_FALSE(territory->isVisible());
    EXPECT_EQ(1, used(1)) << "the refusal cost nothing";
    requests();
}

// The clan troops go down all at once where the player touched, without
// using the army; a second touch finds nothing left of them.
TEST_F(QvCombatSceneTest, TheClanArmyGoesDownAtOnceAndOnlyOnce) {
    QvSharedInstanceManager::sharedInstance()->soundSystem->init();
    gameData()->updateAlliedArmyInfoFromJSON(
        qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":3},{"ttype":2,"tlevel":1,"cnt":1}])"));
    ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0, "cid": 5}}])"));
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    // Mode 1 selects the clan troops as a whole, so the type plays no part and is 0.
    gameData()->setSelectTroop(1, 0);
    deployAt(4, 4);
    EXPECT_FALSE(controller()->isWaitingForStart());
    EXPECT_TRUE(hq()->getDeployAllied());
    play(1.0f);
    std::vector<std::string> landed;
    for (const auto& [tid, unit] : QvVelkLogic::getInstance()->getCharacterManager()->getCharacters()) {
        if (unit->getAttacker()) landed.push_back(std::to_string(unit->getTType()));
    }
    // One touch lands all four: three of type 1 and one of type 2.
    EXPECT_EQ((std::vector<std::string>{"1", "1", "1", "2"}), landed);
    // The clan troops share their types with the army, so these counts would show if they were
    // wrongly charged to it.
    EXPECT_EQ(0, used(1));
    EXPECT_EQ(0, used(2));
    EXPECT_EQ(std::vector<std::string>{}, shown);

    eng::SimpleAudioEngine::get()->clearCallLog();
    deployAt(6, 4);
    play(0.5f);
    EXPECT_EQ(std::vector<std::string>{"MSG_R_Deploy_Other"}, shown);
    EXPECT_EQ(1, errorSounds());
    requests();
}

// However the player leaves a started battle, the logic's combat ends there
// and the server hears of it: the result of what was spent, or the cancel.
TEST_F(QvCombatSceneTest, ABattleLeftByAnyRoadEndsInTheLogicAndIsReportedOrCancelled) {
    // ASSERT_TRUE returns from the function it stands in, so the lambda must return void, and a
    // failure in it ends the lambda but not the test.
    const auto refreshAnswering = [this](const char* answers) {
        ASSERT_TRUE(server.script("session_refresh.php", answers));
        QvSharedInstanceManager::sharedInstance()->sceneManager->_doRefreshSession();
    };
    // Each entry leaves the running battle by another path. They all have to meet the same end,
    // which the loop below checks once with troops spent and once without.
    const struct {
        const char* name;
        std::function<void()> leave;
    } roads[] = {
        {"a refused session refresh", [&] { refreshAnswering(R"([{"json": {"error": -24}}])"); }},
        {"a reload", [] { QvSharedInstanceManager::sharedInstance()->userDataController->reloadGame(true); }},
        {"the return from the background",
         [&] {
             ASSERT_TRUE(server.script("session_refresh.php", R"([{"json": {"error": -1}}])"));
             eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
         }},
        {"a background past the battle's time, its session gone",
         [&] {
             ASSERT_TRUE(server.script("session_refresh.php", R"([{"json": {"error": -25}}])"));
             eng::NotificationCenter::get()->postNotification(eng::kEventComeToBackground);
             // 600 s is far beyond the 30 s of scouting and the 180 s of battle in the global
             // table.
             advanceSeconds(600.0);
             eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
         }},
        {"the back key's retreat",
         [] {
             eng::Director::get()->getKeypadDispatcher()->dispatchBackClicked();
             const std::vector<QvDialog*> open = qvtest::openDialogs();
             ASSERT_FALSE(open.empty());
             // The retreat takes effect on the player's yes, given here to the dialog opened last.
             open.back()->onOKButton(nullptr);  // yes to the retreat
         }},
    };
    for (const bool spent : {true, false}) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(road.name) + (spent ? ", troops spent" : ", nothing spent"));
            QvSharedInstanceManager::sharedInstance()->commonPacketController->resetSessionErrors();  // home again
            // Session, target and army are set anew in each round, so that no round depends on
            // what the road before it left behind.
            gameData()->session = "S1";
            gameData()->updateTargetUserInfoFromJSON(qvtest::parseJSON(R"({"uid": 77})"));
            gameData()->updateArmyInfoFromJSON(qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":20}])"), false);
            for (const char* endpoint : {"combat_result.php", "combat_cancel.php"}) {
                ASSERT_TRUE(server.script(endpoint, R"([{"json": {"error": 0}}])"));
            }
            ASSERT_TRUE(server.script("combat_start.php", R"([{"json": {"error": 0, "cid": 9}}])"));
            ASSERT_TRUE(server.script("get_server_stat.php", R"([{"json": {"maintenance": 1}}])"));
            openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
            gameData()->setSelectTroop(0, 1);
            if (spent) {
                deployAt(4, 4);
            } else {
                // Starts the battle without a deploy, which spares the 30 s of scouting and leaves
                // the army untouched.
                controller()->StartCombat();
            }
            // Shorter than the 5 s to the first report, so the calls dropped on the next line
            // belong to the start.
            play(1.0f);
            requests();
            road.leave();
            play(0.2f);
            // A retreat after a deploy stays for the result dialog; every other road leaves.
            const bool retreat = std::string(road.name) == "the back key's retreat";
            EXPECT_EQ(retreat && spent, battle() != nullptr);
            EXPECT_FALSE(QvVelkLogic::getInstance()->getCombatSystem()->getInCombat());
            std::vector<std::string> told;
            // Some roads also send other calls, such as the session refresh, so just results and
            // cancels are kept. A result is cut before its army; a cancel has no such field, find
            // gives npos, and substr keeps the whole line.
            for (const std::string& line : requests()) {
                if (line.rfind("combat_result.php ", 0) == 0 || line.rfind("combat_cancel.php ", 0) == 0) {
                    told.push_back(line.substr(0, line.find("&expend_army")));
                }
            }
            // Comparing the whole list also catches a battle reported twice, or both reported and
            // cancelled.
            EXPECT_EQ(told, std::vector<std::string>{spent ? "combat_result.php session=S1&cid=9&target=77"
                                                           : "combat_cancel.php session=S1&target=77&cid=9"});
            // Needed for the retreat that stays on screen; it must be gone before the next round
            // sets up its data.
            eng::Director::get()->replaceScene(eng::Scene::create());
            step(0.0f, 2);
            requests();
        }
    }
}

TEST_F(QvCombatSceneTest, AFailedStartEndsTheBattleAndGoesHome) {
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    rapidjson::Document none;
    // The first argument is the status: nonzero means the request failed, and the document then
    // holds nothing.
    controller()->onReceiveCombatStart(1, none);
    step(0.0f, 2);
    EXPECT_EQ(nullptr, battle());
    bool loading = false;
    for (eng::Node* child : eng::Director::get()->getRunningScene()->getChildren()) {
        loading = loading || dynamic_cast<QvLoadingScene*>(child) != nullptr;
    }
    EXPECT_TRUE(loading);
    EXPECT_FALSE(QvVelkLogic::getInstance()->getCombatSystem()->getInCombat());
}

// The loan exists for the length of the battle: five troops of type 7 are there after opening and
// none after leaving. 40 s exceeds the scouting time, yet this step waits for the player, and
// since it never starts it sends no request.
TEST_F(QvCombatSceneTest, TheFirstTutorialStepLendsFiveTroopsAndNeverStartsByItself) {
    gameData()->setTutorialStep(1);
    openBattle(QvFindEnemyInfo::eFindEnemyMode_Tutorial2);
    EXPECT_EQ(5, gameData()->getArmyInfo_Const()->getArmyCount_S(7));
    EXPECT_EQ(3, gameData()->getArmyInfo_Const()->getArmyLevel(7));
    play(40.0f);
    EXPECT_TRUE(controller()->isWaitingForStart());
    eng::Director::get()->replaceScene(eng::Scene::create());
    step(0.0f, 2);
    EXPECT_EQ(0, gameData()->getArmyInfo_Const()->getArmyCount_S(7));
    EXPECT_TRUE(requests().empty());
}

}  // namespace

namespace {

TEST_F(QvCombatSceneTest, ForeignPayloadsAndANonIntegerCidAreIgnored) {
    openBattle(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    gameData()->setSelectTroop(0, 1);
    // A payload of another class and a missing payload both reach the deploy handler. Neither may
    // start the battle although a valid troop is selected.
    eng::NotificationCenter::get()->postNotification("onClickGenTroopOnCombat", MSG_onSystemMessage::create("x"));
    eng::NotificationCenter::get()->postNotification("onClickGenTroopOnCombat");
    EXPECT_TRUE(controller()->isWaitingForStart());
    // The id is a text, a fraction, without its error field, or inside a root that is no object.
    // With a status of 0 each is ignored: the id stays 0 and, unlike after a failed start, the
    // battle stays on screen.
    for (const char* answer : {R"({"error": 0, "cid": "9"})", R"({"error": 0, "cid": 9.5})", R"({"cid": 9})", "[9]"}) {
        rapidjson::Document document = qvtest::parseJSON(answer);
        controller()->onReceiveCombatStart(0, document);
        EXPECT_EQ(0, controller()->getCombatID()) << answer;
    }
    EXPECT_NE(nullptr, battle());
    EXPECT_TRUE(requests().empty());
}

}  // namespace

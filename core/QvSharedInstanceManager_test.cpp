/*
 * Checks the registry's whole life: the order in which services are created and freed, what is
 * visible at each step, and that the combat logic is wired and detached at the right moment. The
 * step observer is the main probe: it collects step names and inspects the registry in the middle
 * of a build or purge. Each test runs against its own asset and writable directories, so a test
 * that needs a tile map or a data file must write it before the first sharedInstance() call.
 */
#include "core/QvSharedInstanceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "core/files/QvJSONFileUtil.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/menu/QvCombatHistoryController.h"
#include "ui/loading/QvUIConfig.h"
#include "world/effects/QvExternalLogicEventHandler.h"

namespace {

using Names = std::vector<std::string>;

// Every service member by the name its steps carry.
std::vector<std::pair<std::string, const void*>> members(const QvSharedInstanceManager* r) {
    // The names must match those the steps report, since the tests compare the two as sets. A
    // service added to the registry needs an entry here, or a null member would go unnoticed.
    return {{"QvGameData", r->gameData},
            {"QvTable", r->table},
            {"QvActionManager", r->actionManager},
            {"QvWorldRender", r->worldRender},
            {"QvTableController", r->tableController},
            {"QvUserDataController", r->userDataController},
            {"QvCommonPacketController", r->commonPacketController},
            {"QvMapSystem", r->mapSystem},
            {"QvCharacterManager", r->characterManager},
            {"QvGabageCollector", r->gabageCollector},
            {"QvCCDataCache", r->dataCache},
            {"QvSoundSystem", r->soundSystem},
            {"QvEffectManager", r->effectManager},
            {"QvShaderManager", r->shaderManager},
            {"QvTutorialController", r->tutorialController},
            {"QvSceneManager", r->sceneManager},
            {"QvURLImageCache", r->urlImageCache},
            {"QvCombatHistoryController", r->combatHistoryController},
            {"QvPreloader", r->preloader},
            {"QvNewContentsController", r->newContentsController},
            {"QvUIConfig", r->uiConfig}};
}

// Names of the members that are not null, which makes a half-built or half-freed registry
// comparable with the steps reported so far.
std::set<std::string> setMembers(const QvSharedInstanceManager* registry) {
    std::set<std::string> names;
    for (const auto& member : members(registry)) {
        if (member.second != nullptr) {
            names.insert(member.first);
        }
    }
    return names;
}

// The service a step names: "create QvTable" -> "QvTable".
std::string serviceOf(const std::string& step) {
    for (const char* verb : {"create ", "delete ", "release "}) {
        const std::string prefix(verb);
        if (step.compare(0, prefix.size(), prefix) == 0) {
            return step.substr(prefix.size());
        }
    }
    // Steps such as "wire logic" or "size map system" name no service and give an empty string.
    return "";
}

// The registry and the combat logic are process-wide, so the fixture purges before and after each
// test; otherwise one test would see the services of the one before.
class RegistryLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A registry left over from earlier would be returned as it is by sharedInstance(), and
        // the creation under test would not run. The purge also comes before the asset root
        // changes, because services read their files while they are created.
        QvSharedInstanceManager::purgeSharedInstance();
        _assets = _writable.path() + "assets/";
        std::filesystem::create_directories(_assets + "scene");
        eng::FileUtils::get()->setAssetRoot(_assets);
        // Drops references still waiting from earlier work, so that they do not disturb the count
        // of live objects.
        eng::AutoreleasePool::framePool()->clear();
    }
    void TearDown() override {
        // Removed before the purge: the observers set by the tests capture locals of the test
        // body, which are gone by now, and the purge would call them for every step.
        QvSharedInstanceManager::setStepObserver(nullptr);
        QvSharedInstanceManager::purgeSharedInstance();
        eng::AutoreleasePool::framePool()->clear();
    }

    // Writes the smallest map the tests need: a size and one empty layer. Call it before the
    // registry is built, as the map system takes its size during init().
    void writeTiledMap(int width, int height) {
        std::ofstream(_assets + "scene/tilemap.tmx")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<map version=\"1.0\" orientation=\"isometric\" tilewidth=\"64\" tileheight=\"32\" width=\"" << width
            << "\" height=\"" << height << "\">\n"
            << " <layer name=\"Ground\" width=\"" << width << "\" height=\"" << height << "\"/>\n</map>\n";
    }

    qvtest::ScopedWritableDirectory _writable;
    std::string _assets;
};

// The sides differ, 44 by 40, so that a swap of width and height would show.
TEST_F(RegistryLifecycleTest, InitCreatesAndWiresInOrderAndHandsOutTheHalfBuiltInstance) {
    writeTiledMap(44, 40);
    Names steps;
    std::vector<QvSharedInstanceManager*> seen;
    QvSharedInstanceManager::setStepObserver([&](const std::string& step) {
        steps.push_back(step);
        EXPECT_TRUE(QvSharedInstanceManager::isInstanciated()) << step;
        // Asking for the instance in the middle of init() must neither build a second one nor
        // recurse; the pointers are kept to be compared with the final one.
        QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
        seen.push_back(registry);
        // Exactly the services whose creation has been reported are set.
        std::set<std::string> created;
        // Rebuilt from all steps so far: empty during the two registration steps, then one name
        // more with each "create" step. A member set too early or too late makes the sets differ
        // at that step.
        for (const std::string& done : steps) {
            if (!serviceOf(done).empty()) created.insert(serviceOf(done));
        }
        EXPECT_EQ(setMembers(registry), created) << step;
        if (step == "size map system") {
            EXPECT_EQ(registry->mapSystem->getTileSizeX(), 44);
            EXPECT_EQ(registry->mapSystem->getTileSizeY(), 40);
        }
        if (step == "wire logic") {
            // Checked at the very step as well as after the build, because an observer may already
            // use the logic here.
            QvVelkLogic* logic = QvVelkLogic::getInstance();
            EXPECT_EQ(logic->getTable(), registry->table);
            EXPECT_EQ(logic->getMapSystem(), registry->mapSystem);
            EXPECT_EQ(logic->getCharacterManager(), registry->characterManager);
        }
    });

    QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
    // Stops the recording, so that the calls below cannot add to the list being compared.
    QvSharedInstanceManager::setStepObserver(nullptr);

    const Names expected = {"register world classes",
                            "register UI classes",
                            "create QvEffectManager",
                            "create QvSoundSystem",
                            "create QvCCDataCache",
                            "create QvGameData",
                            "create QvTable",
                            "create QvActionManager",
                            "create QvWorldRender",
                            "create QvUserDataController",
                            "create QvTableController",
                            "create QvCommonPacketController",
                            "create QvMapSystem",
                            "create QvCharacterManager",
                            "create QvShaderManager",
                            "create QvSceneManager",
                            "create QvURLImageCache",
                            "create QvPreloader",
                            "create QvNewContentsController",
                            "create QvCombatHistoryController",
                            "create QvUIConfig",
                            "size map system",
                            "wire logic",
                            "create QvGabageCollector",
                            "create QvTutorialController"};
    EXPECT_EQ(steps, expected);
    // One entry per step, 25 in all, each the same pointer that the outer call returned.
    EXPECT_EQ(seen, std::vector<QvSharedInstanceManager*>(steps.size(), registry));
    EXPECT_EQ(QvSharedInstanceManager::sharedInstance(), registry);
    // The sizes agree only if no member is left null, which covers all 21 services.
    EXPECT_EQ(setMembers(registry).size(), members(registry).size());

    QvVelkLogic* logic = QvVelkLogic::getInstance();
    EXPECT_EQ(logic->getTable(), registry->table);
    EXPECT_EQ(logic->getMapSystem(), registry->mapSystem);
    EXPECT_EQ(logic->getCharacterManager(), registry->characterManager);
    EXPECT_NE(dynamic_cast<QvExternalLogicEventHandler*>(logic->getLogicEventHandler()), nullptr);
}

// Creation alone must load the data: nothing but sharedInstance() is called between writing the
// files and checking the values.
TEST_F(RegistryLifecycleTest, ServicesReadTheirFilesWhenCreated) {
    writeTiledMap(63, 1);
    std::filesystem::create_directories(_assets + "UI/Resource");
    // The text is passed through xor_func because the client stores these files in that form, not
    // as plain JSON. The UI configuration lies among the assets, the combat history in the
    // writable directory.
    std::ofstream(_assets + "UI/Resource/uiconfig.json", std::ios::binary)
        << QvJSONFileUtil::xor_func(R"({"dialog_ttf_color":{"r":10,"g":20,"b":30}})");
    std::ofstream(_writable.path() + "CombatHistory.json", std::ios::binary)
        << QvJSONFileUtil::xor_func(R"([{"cid":7}])");

    QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
    EXPECT_EQ(registry->mapSystem->getTileSizeX(), 63);
    EXPECT_EQ(registry->mapSystem->getTileSizeY(), 1);
    EXPECT_EQ(registry->uiConfig->getDialogTTFColor(), eng::Color3B(10, 20, 30));
    EXPECT_TRUE(registry->combatHistoryController->getCacheDocument().IsArray());
    // The 7 is the cid of the single record written above, so the player state has taken it over
    // by the time the build returns.
    EXPECT_EQ(registry->gameData->getCombatHistoryInfo()->getLastCID(), 7);
}

// No tile map and no UI configuration are written here. The build must still finish, with a 0 by 0
// map wired to the logic and the dialog colour at its default, black.
TEST_F(RegistryLifecycleTest, WorldWithoutTileMapSizesTheMapZeroByZero) {
    QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
    EXPECT_EQ(registry->mapSystem->getTileSizeX(), 0);
    EXPECT_EQ(registry->mapSystem->getTileSizeY(), 0);
    EXPECT_EQ(QvVelkLogic::getInstance()->getMapSystem(), registry->mapSystem);
    EXPECT_EQ(registry->uiConfig->getDialogTTFColor(), eng::Color3B::black());
}

TEST_F(RegistryLifecycleTest, PurgeDetachesTheLogicFirstThenFreesInOrder) {
    writeTiledMap(44, 44);
    // A first registry lets the engine make what it keeps for the process.
    QvSharedInstanceManager::sharedInstance();
    QvSharedInstanceManager::purgeSharedInstance();
    eng::AutoreleasePool::framePool()->clear();
    // Taken after a full build and purge with the pool cleared, so that it counts only what stays
    // for the life of the process.
    const int liveBefore = eng::Object::getLiveObjectCount();
    QvSharedInstanceManager* registry = QvSharedInstanceManager::sharedInstance();
    eng::AutoreleasePool::framePool()->clear();  // the registry holds the only references now

    Names steps;
    std::set<std::string> freed;
    QvSharedInstanceManager::setStepObserver([&](const std::string& step) {
        steps.push_back(step);
        if (step == "detach logic") {
            QvVelkLogic* logic = QvVelkLogic::getInstance();
            EXPECT_EQ(logic->getTable(), nullptr);
            EXPECT_EQ(logic->getMapSystem(), nullptr);
            EXPECT_EQ(logic->getCharacterManager(), nullptr);
            // The cast gives null both for no handler and for a handler of another type, so the
            // check asks only that the client's own handler is gone.
            EXPECT_EQ(dynamic_cast<QvExternalLogicEventHandler*>(logic->getLogicEventHandler()), nullptr);
        }
        // "detach logic" adds an empty string, which matches no member, so all 21 services are
        // still expected at that step.
        freed.insert(serviceOf(step));
        // Every service not yet freed is still there.
        std::set<std::string> expected;
        // The members can be read here because the steps are reported from within the destructor's
        // body, while the registry object still exists. Each service must already be null when its
        // own step is reported, and no other may have gone early.
        for (const auto& member : members(registry)) {
            if (!freed.count(member.first)) expected.insert(member.first);
        }
        EXPECT_EQ(setMembers(registry), expected) << step;
    });
    QvSharedInstanceManager::purgeSharedInstance();

    const Names expected = {"detach logic",
                            "release QvPreloader",
                            "release QvURLImageCache",
                            "release QvTutorialController",
                            "release QvSceneManager",
                            "release QvNewContentsController",
                            "delete QvCharacterManager",
                            "delete QvGameData",
                            "delete QvTable",
                            "delete QvActionManager",
                            "delete QvWorldRender",
                            "delete QvTableController",
                            "delete QvUserDataController",
                            "delete QvCommonPacketController",
                            "delete QvMapSystem",
                            "delete QvCCDataCache",
                            "delete QvSoundSystem",
                            "delete QvEffectManager",
                            "delete QvShaderManager",
                            "delete QvCombatHistoryController",
                            "delete QvGabageCollector",
                            "delete QvUIConfig"};
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(QvSharedInstanceManager::isInstanciated());
    // Back at the earlier count, so no engine object made by the second build has outlived the
    // purge.
    EXPECT_EQ(eng::Object::getLiveObjectCount(), liveBefore);
}

// Covers a purge before any build, a second purge in a row, and a build after a purge.
TEST_F(RegistryLifecycleTest, PurgeWithoutInstanceDoesNothingAndARegistryCanBeBuiltAgain) {
    Names steps;
    QvSharedInstanceManager::setStepObserver([&](const std::string& step) { steps.push_back(step); });

    QvSharedInstanceManager::purgeSharedInstance();
    // Not even "detach logic" is reported, because no destructor runs without an instance.
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(QvSharedInstanceManager::isInstanciated());

    QvSharedInstanceManager::sharedInstance();
    QvSharedInstanceManager::purgeSharedInstance();
    // Forgets the steps of the build and purge just done; whatever is recorded from here on comes
    // from the calls below.
    steps.clear();
    QvSharedInstanceManager::purgeSharedInstance();
    EXPECT_TRUE(steps.empty());

    QvSharedInstanceManager* again = QvSharedInstanceManager::sharedInstance();
    // The list holds only the new build's steps, so its ends show that the whole sequence ran
    // again, from the first step to the last.
    EXPECT_EQ(steps.front(), "register world classes");
    EXPECT_EQ(steps.back(), "create QvTutorialController");
    // The logic must point to the new services, not to those freed by the purge.
    EXPECT_EQ(QvVelkLogic::getInstance()->getTable(), again->table);
    EXPECT_EQ(QvVelkLogic::getInstance()->getMapSystem(), again->mapSystem);
}

}  // namespace

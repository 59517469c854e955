/*
 * Runs the shared preloader frame by frame through the director's main loop and checks what it
 * gathers, when it counts a name as read and when it stops. The fixture points both file helpers
 * at the packaged assets, so real layouts are read, and the data cache is then asked which names
 * arrived. smallTables() and expectedNames() belong together: a row changed in the one can change
 * the 23 names of the other. Tests of a running load step the frames by hand, because starting a
 * load leaves the count at 0.
 */
#include "scenes/loading/QvPreloader.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvCCDataCache.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngScheduler.h"
#include "engine/io/EngFileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QvPreloaderTest : public qvtest::RegistryTest {
protected:
    // The base fixture is set up first and torn down last, so both resets of the director happen
    // while it is in place.
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->reset();
        eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
        QvPackagedFileUtil::setRootPath(QV_PACKAGED_DIR);
    }
    void TearDown() override {
        eng::Director::get()->reset();
        QvPackagedFileUtil::setRootPath("");
        RegistryTest::TearDown();
    }

    // Duplicates, "None", "" and no "spell_res" table; rows out of key order.
    void smallTables() {
        loadTables({
            qvtest::tableElement("global", R"([{"type":0,"effect_hit_gold":"Effect/hit.ccbi","effect_hit_mana":"None",
                "effect_destroy":"","effect_die":"scene/effect/bd_move_00.ccbi"}])"),
            qvtest::tableElement("building_res", R"([
                {"btype":18149,"blevel":1,"effect_boost":"Effect/boost2.ccbi","ccbi":"Building/outside.ccbi"},
                {"btype":18113,"blevel":2,"effect_boost":"Effect/boost.ccbi","ccbi":"Building/wall2.ccbi"},
                {"btype":18113,"blevel":1,"effect_boost":"Effect/boost.ccbi","ccbi":"Building/wall.ccbi"},
                {"btype":18148,"blevel":1,"effect_boost":"None","ccbi":"Building/last.ccbi"},
                {"btype":18112,"blevel":1,"effect_boost":"","ccbi":"None"},
                {"btype":1000,"blevel":1,"effect_boost":"None","ccbi":"Building/hall.ccbi"}])"),
            qvtest::tableElement("troop_res", R"([{"ttype":2,"tlevel":1,"effect_atk":"Effect/hit.ccbi"},
                {"ttype":1,"tlevel":1,"effect_atk":""},{"ttype":1,"tlevel":2,"effect_atk":"Effect/atk.ccbi"}])"),
            qvtest::tableElement("proj_res", R"([{"pid":5,"ccbi_effect_shoot":"Effect/shoot.ccbi",
                "ccbi_effect_destroy":"None","ccbi":"Effect/arrow.ccbi"},
                {"pid":4,"ccbi_effect_shoot":"","ccbi_effect_destroy":"Effect/atk.ccbi","ccbi":"Effect/burst.ccbi"}])"),
        });
    }
    // Traced by hand from smallTables(). Building 18149 gives its effect but not outside.ccbi, as
    // it lies past 18148, and building 1000 gives nothing. The global row's fourth name is already
    // among the fixed ones, troop 2's hit.ccbi in the global row and projectile 4's atk.ccbi among
    // the troops, so none of these appears twice.
    static std::vector<std::string> expectedNames() {
        return {"scene/effect/drop_diamond_00.ccbi", "scene/effect/drop_glod_00.ccbi", "scene/effect/drop_glod_01.ccbi",
                "scene/effect/drop_mana_00.ccbi", "scene/effect/drop_mana_01.ccbi", "scene/effect/put_troops_00.ccbi",
                "scene/effect/targeting_00.ccbi", "scene/effect/bd_cancel_00.ccbi", "scene/effect/bd_working_00.ccbi",
                "scene/effect/bd_completion_00.ccbi", "scene/effect/bd_move_00.ccbi",
                // the global row as it stands
                "Effect/hit.ccbi", "None", "",
                // building_res by (btype, blevel); own layouts only from 18112 to 18148
                "Effect/boost.ccbi", "Building/wall.ccbi", "Building/wall2.ccbi", "Building/last.ccbi",
                "Effect/boost2.ccbi",
                // troop_res
                "Effect/atk.ccbi",
                // proj_res by pid
                "Effect/burst.ccbi", "Effect/shoot.ccbi", "Effect/arrow.ccbi"};
    }
    static QvPreloader* preloader() { return QvSharedInstanceManager::sharedInstance()->preloader; }
    static QvCCDataCache* cache() { return QvSharedInstanceManager::sharedInstance()->dataCache; }
    // The global row puts "None" and "" into the list; each takes a frame and counts as read, but
    // neither reaches the cache.
    static bool isAsset(const std::string& name) { return !name.empty() && name != "None"; }
    static void frame() { eng::Director::get()->mainLoop(1.0f / 60); }
};

TEST_F(QvPreloaderTest, GathersEachNameOnceAtItsFirstPlaceInThePartsOrder) {
    smallTables();
    EXPECT_EQ(QvPreloader::gatherNames(table()), expectedNames());
}

TEST_F(QvPreloaderTest, ReadsOneNameAFrameAndEndsWithTheLast) {
    smallTables();
    const std::vector<std::string> names = expectedNames();
    QvPreloader* p = preloader();
    p->load();
    EXPECT_TRUE(p->isStarted());
    EXPECT_EQ(p->getTotalCount(), static_cast<int>(names.size()));
    EXPECT_EQ(p->getCurrentCount(), 0);
    for (size_t read = 1; read <= names.size(); ++read) {
        frame();
        ASSERT_EQ(p->getCurrentCount(), static_cast<int>(read));
        // The whole list is checked after each frame, which catches a name read too early as well
        // as one not read in its turn.
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(cache()->isCCData(names[i]), i < read && isAsset(names[i]))
                << "after frame " << read << ": " << names[i];
        }
        // The flag must turn true in the very frame that reads the last name, not in the one
        // after.
        EXPECT_EQ(p->isLoaded(), read == names.size());
    }
    EXPECT_FALSE(eng::Director::get()->getScheduler()->isScheduled(eng_schedule_selector(QvPreloader::update), p));
    frame();
    EXPECT_EQ(p->getCurrentCount(), p->getTotalCount());
}

TEST_F(QvPreloaderTest, ASecondLoadGathersNothingAndIsDoneAtOnce) {
    smallTables();
    QvPreloader* p = preloader();
    p->load();
    // 40 frames are more than the 23 names need, so a load that never ends fails the assertion
    // below instead of hanging the test.
    for (int i = 0; i < 40 && !p->isLoaded(); ++i) {
        frame();
    }
    ASSERT_TRUE(p->isLoaded());
    const int total = p->getTotalCount();
    // The second load must leave both counts at the first one's total, schedule no update and not
    // bring back the layout removed here.
    cache()->clearCCData("Effect/hit.ccbi");
    p->load();
    EXPECT_EQ(p->getTotalCount(), total);
    EXPECT_EQ(p->getCurrentCount(), total);
    EXPECT_TRUE(p->isLoaded());
    EXPECT_FALSE(eng::Director::get()->getScheduler()->isScheduled(eng_schedule_selector(QvPreloader::update), p));
    frame();
    EXPECT_FALSE(cache()->isCCData("Effect/hit.ccbi"));
}

TEST_F(QvPreloaderTest, AnEmptyListIsLoadedOnTheFirstFrame) {
    QvPreloader* p = preloader();
    p->loadList({});
    EXPECT_TRUE(p->isStarted());
    // Even with nothing to read, the end of the load is noted by the first update and not by
    // loadList() itself.
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(p->getTotalCount(), 0);
    frame();
    EXPECT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getCurrentCount(), 0);
    EXPECT_FALSE(eng::Director::get()->getScheduler()->isScheduled(eng_schedule_selector(QvPreloader::update), p));
}

TEST_F(QvPreloaderTest, WithoutTablesOnlyTheFixedEffectsAreGathered) {
    const std::vector<std::string> all = expectedNames();
    // The fixed effects are the first 11 entries of expectedNames(); the global row's names begin
    // at index 11.
    EXPECT_EQ(QvPreloader::gatherNames(table()), std::vector<std::string>(all.begin(), all.begin() + 11));
}

}  // namespace

// The packaged effect layouts play as their views expect: a one-shot effect
// ends and leaves, the boost effect loops as long as the boost, the targeting
// mark runs "start" into "loop" into "finish", a spell view loops until it is
// finished.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/EngNotificationCenter.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvSpellRender.h"
#include "world/testing/QvSampleWorldSupport.h"

namespace {

// Compares addresses only and never follows child, so it can be asked about an effect that has
// already left its parent and been freed.
bool contains(eng::Node* parent, eng::Node* child) {
    const std::vector<eng::Node*>& children = parent->getChildren();
    return std::find(children.begin(), children.end(), child) != children.end();
}

// The names in these columns of the sample tables, "" and "None" left out.
std::set<std::string> namesIn(const rapidjson::Document& tables, const std::string& table,
                              const std::vector<const char*>& columns) {
    std::set<std::string> names;
    for (const rapidjson::Value& element : tables.GetArray()) {
        if (element["name"] != table.c_str()) continue;
        for (const rapidjson::Value& row : element["data"].GetArray()) {
            // Each row of the table must have every column asked for, as a string, since rapidjson
            // asserts on a missing member. The set folds names that several rows share.
            for (const char* column : columns) {
                const std::string name = row[column].GetString();
                if (!name.empty() && name != "None") names.insert(name);
            }
        }
    }
    return names;
}

// Plays the packaged layouts in a battle world with an empty base, so no building adds effects of
// its own. The parsed tables serve only to list layout names.
class QvPackagedEffectsTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (const char* dir : {"Effect", "Spell"}) {
            // Without an overwrite option the copy throws on a file that already exists, so the
            // asset root must not hold these layouts beforehand.
            std::filesystem::copy(std::string(QV_ASSETS_DIR) + "/" + dir, assetRoot() + dir,
                                  std::filesystem::copy_options::recursive);
        }
        const std::string text = qvtest::readTextFile(std::string(QV_ASSETS_DIR) + "/Table.json");
        tables.Parse(text.c_str(), text.size());
        ASSERT_TRUE(tables.IsArray());
        loadBaseFrom({});
        world()->initWorld(QvWorldRender::kGameModeBattle);
        step(0.0f);
    }
    QvEffectManager& effects() { return *QvSharedInstanceManager::sharedInstance()->effectManager; }
    // Frames of 0.1 s of the scene and the world view, for that long.
    void play(float seconds) {
        // Runs at least one frame for a positive time: play(0.1f) is a single frame and play(5.0f)
        // about 50. The scene and the world view are advanced separately, so both calls are
        // needed.
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            step(0.1f);
            world()->update(0.1f);
        }
    }
    eng::Node* objects() { return world()->getLayer(QvWorldRender::kLayerObject); }

    rapidjson::Document tables;
};

TEST_F(QvPackagedEffectsTest, EveryOneShotEffectEndsAndLeavesAndTheBoostLoops) {
    // A set, so a layout named in several tables or in the fixed list below is played once.
    std::set<std::string> once =
        namesIn(tables, "global", {"effect_destroy", "effect_die", "effect_hit_gold", "effect_hit_mana"});
    for (const auto& [table, columns] : std::vector<std::pair<std::string, std::vector<const char*>>>{
             {"troop_res", {"effect_atk", "effect_atk_alt"}},
             {"proj_res", {"ccbi_effect_shoot", "ccbi_effect_destroy"}},
             {"spell_res", {"ani_delay", "ani_active", "ani_remove"}}}) {
        const std::set<std::string> names = namesIn(tables, table, columns);
        once.insert(names.begin(), names.end());
    }
    for (const char* fixed :
         {"bd_move_00", "bd_completion_00", "bd_working_00", "bd_cancel_00", "put_troops_00", "drop_diamond_00",
          "drop_glod_00", "drop_glod_01", "drop_mana_00", "drop_mana_01", "drop_friend_00", "drop_guildcamp_00"}) {
        once.insert(std::string("scene/effect/") + fixed + ".ccbi");
    }
    // Guards against a hollow pass: if the table lookups found nothing, the loops below would have
    // almost nothing to check.
    ASSERT_GT(once.size(), 40u);
    std::vector<std::pair<std::string, QvEffect*>> shown;
    for (const std::string& name : once) {
        QvEffect* effect = effects().createEffect(name);
        EXPECT_NE(effect, nullptr) << name;
        // Goes on after a missing layout, so one run reports all the names that fail to load.
        if (effect == nullptr) continue;
        EXPECT_NE(effect->getAnimation(), nullptr) << name;
        objects()->addChild(effect);
        shown.emplace_back(name, effect);
    }
    const std::set<std::string> boosts = namesIn(tables, "building_res", {"effect_boost"});
    ASSERT_FALSE(boosts.empty());
    std::vector<std::pair<std::string, QvEffect*>> looping;
    for (const std::string& name : boosts) {
        QvEffect* effect = effects().createEffect(name);
        ASSERT_NE(effect, nullptr) << name;
        objects()->addChild(effect);  // left to destroy itself: it never ends
        looping.emplace_back(name, effect);
    }

    play(0.1f);
    for (const auto& [name, effect] : shown) {
        EXPECT_TRUE(contains(objects(), effect)) << name << " ended at once";
    }
    play(5.0f);
    for (const auto& [name, effect] : shown) {
        EXPECT_FALSE(contains(objects(), effect)) << name << " still plays after 5 s";
    }
    for (const auto& [name, effect] : looping) {
        // Stops the test here if the boost has left, because the next line goes through the effect
        // itself.
        ASSERT_TRUE(contains(objects(), effect)) << name;
        EXPECT_FALSE(effect->getAnimation()->getRunningSequenceName().empty()) << name;
    }
}

TEST_F(QvPackagedEffectsTest, TheTargetingMarkLoopsOnReplayAndPostsItsEnd) {
    std::vector<int> finished;
    eng::Object listener;
    eng::NotificationCenter::get()->addObserver(&listener, qvworld::kOnTargetedEffectFinish, [&](eng::Object* p) {
        auto* message = dynamic_cast<MSG_onTargetedEffectFinish*>(p);
        // A missing or foreign payload is noted as -100, which cannot be taken for the expected id
        // 9.
        finished.push_back(message != nullptr ? message->getbid() : -100);
    });
    QvTargetedEffect* mark = effects().createTargetedEffect(9);
    ASSERT_NE(mark, nullptr);
    objects()->addChild(mark);
    bool looped = false;
    // At most 50 frames, about 5 s, so a mark that never finishes fails the checks below instead
    // of hanging the test.
    for (int i = 0; i < 50 && finished.empty(); ++i) {
        play(0.1f);
        // The flag lets replay run once. Rewinding the loop on every pass could keep it from ever
        // reaching its end, and no finish would be posted.
        if (mark->getPhase() == QvTargetedEffect::kPhaseLooping && !looped) {
            looped = true;
            EXPECT_EQ(mark->getAnimation()->getRunningSequenceName(), "loop");
            mark->replay();
            EXPECT_FLOAT_EQ(mark->getAnimation()->getElapsed(), 0.0f);
        }
    }
    EXPECT_TRUE(looped);
    // The comparison takes the whole list, so the end has to be posted exactly once and with the
    // id given at creation.
    EXPECT_EQ(finished, std::vector<int>{9});
    EXPECT_EQ(mark->getPhase(), QvTargetedEffect::kPhaseLooped);
    // The observer refers to finished and listener, which live on this stack, so it is taken off
    // before they go.
    eng::NotificationCenter::get()->removeAllObservers(&listener);
}

TEST_F(QvPackagedEffectsTest, EverySpellViewWorksUntilFinishedAndThenLeaves) {
    const std::set<std::string> views = namesIn(tables, "spell_res", {"ccbi"});
    ASSERT_FALSE(views.empty());
    eng::Node* layer = world()->getLayer(QvWorldRender::kLayerSpell);
    ASSERT_NE(layer, nullptr);
    std::vector<std::pair<std::string, QvSpellRender*>> shown;
    for (const std::string& name : views) {
        // Ids count up from 1 with the views shown so far, so each spell view gets its own.
        QvSpellRender* view = QvCCBiLoader::loadSpell(static_cast<int>(shown.size()) + 1, name);
        ASSERT_NE(view, nullptr) << name;
        layer->addChild(view);
        shown.emplace_back(name, view);
    }
    play(5.0f);
    for (const auto& [name, view] : shown) {
        // Nothing has called finish yet, so after 5 s the view must still be in the layer with a
        // sequence running.
        ASSERT_TRUE(contains(layer, view)) << name << " ended by itself";
        EXPECT_FALSE(view->getAnimation()->getRunningSequenceName().empty()) << name;
        view->finish();
        // The switch to "finish" shows at once, without a frame in between. The view leaves only
        // later, which is why the layer is checked again after 3 s more.
        EXPECT_EQ(view->getAnimation()->getRunningSequenceName(), "finish") << name;
    }
    play(3.0f);
    for (const auto& [name, view] : shown) {
        EXPECT_FALSE(contains(layer, view)) << name << " stays after its finish";
    }
}

}  // namespace

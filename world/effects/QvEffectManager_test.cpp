/*
 * Runs the effect manager in a battle world built from small layouts and tables that the fixture
 * writes itself. The tests make nodes through effects(), put them in the scene where the manager
 * does not, and move time with frame(), choosing steps that fall clearly before or after the end
 * of a sequence or a flight. A finished node leaves its parent at the world's collection, so its
 * absence is checked after a frame and not right after the call that ended it.
 */
#include "world/effects/QvEffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngLabel.h"
#include "logic/combat/QvSpell.h"
#include "logic/combat/QvSpellManager.h"
#include "world/effects/QvEffect.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldNotifications.h"
#include "world/render/QvProjectileRender.h"
#include "world/render/QvSpellRender.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// A layout of the class with the label member of that class and these
// sequences ("name:duration>next"), the first one auto-played.
std::string layout(const std::string& root, const std::string& labelClass, const std::vector<std::string>& sequences) {
    // Names go into the JSON as they are, without escaping, so they must hold no quotes or
    // backslashes.
    std::string text = R"({"qvl": 1, "root": {"class": ")" + root + R"(", "children": [)";
    if (!labelClass.empty()) {
        text += R"({"class": ")" + labelClass + R"(", "member": "textLabel", "text": "", "font": "f.fnt"})";
    }
    text += R"(]}, "sequences": [)";
    for (size_t i = 0; i < sequences.size(); ++i) {
        const std::string& s = sequences[i];
        // The colon is required: without it, colon + 1 wraps to 0 and the whole entry would be
        // written as the duration.
        const size_t colon = s.find(':');
        const size_t arrow = s.find('>');
        // For "start:0.2>loop" the colon is at 5 and the arrow at 9, so the duration is the 9 - 5
        // - 1 = 3 characters from 6 on, "0.2", and "next" becomes "loop". Without an arrow the
        // duration runs to the end of the entry.
        text += std::string(i > 0 ? "," : "") + R"({"name": ")" + s.substr(0, colon) + R"(", "duration": )" +
                s.substr(colon + 1, arrow == std::string::npos ? std::string::npos : arrow - colon - 1);
        if (arrow != std::string::npos) {
            text += R"(, "next": ")" + s.substr(arrow + 1) + "\"";
        }
        text += "}";
    }
    text += "]";
    // With no sequences, as for the projectile's layout, the key is left out and nothing is
    // auto-played.
    if (!sequences.empty()) {
        text += R"(, "autoPlay": ")" + sequences[0].substr(0, sequences[0].find(':')) + "\"";
    }
    return text + "}";
}

// Compares addresses and never looks into the child, so it can be asked about a node that has
// already been released.
bool contains(eng::Node* parent, eng::Node* child) {
    const std::vector<eng::Node*>& children = parent->getChildren();
    return std::find(children.begin(), children.end(), child) != children.end();
}

class QvEffectManagerTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Opening an output stream does not create directories, so this must come before the
        // writes into Fx.
        std::filesystem::create_directories(assetRoot() + "Fx");
        write("Fx/once.ccbi", layout("QvEffect", "LabelBMFont", {"play:0.5"}));
        write("Fx/ttf.ccbi", layout("QvEffect", "LabelTTF", {"play:0.5"}));
        write("Fx/shot.ccbi", layout("QvProjectileRender", "", {}));
        // "work" follows itself, so the view runs on until "finish" is asked for.
        write("Fx/spell.ccbi", layout("QvSpellRender", "", {"work:1>work", "finish:0.4"}));
        // The three sequences chain by themselves and last 0.2 + 0.5 + 0.3 = 1 second when nothing
        // is replayed.
        write(QvEffectManager::kTargetingFile,
              layout("QvTargetedEffect", "", {"start:0.2>loop", "loop:0.5>finish", "finish:0.3"}));
        // The tests lean on what is missing here as well: pid 5 has no row, and "ani_active" is
        // "None".
        loadTables({qvtest::tableElement("building", qvtest::buildingRows()),
                    qvtest::tableElement("proj_res", R"([{"pid":4,"ccbi":"Fx/shot.ccbi",)"
                                                     R"("ccbi_effect_destroy":"Fx/once.ccbi"}])"),
                    qvtest::tableElement("spell", R"([{"ttype":52,"tlevel":1}])"),
                    qvtest::tableElement("spell_res", R"([{"ttype":52,"tlevel":1,"ccbi":"Fx/spell.ccbi",)"
                                                      R"("ani_delay":"Fx/once.ccbi","ani_active":"None"}])")});
        loadBaseFrom({});
        world()->initWorld(QvWorldRender::kGameModeBattle);
        step(0.0f);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader reads it.
    void write(const std::string& file, const std::string& text) { std::ofstream(assetRoot() + file) << text; }
    QvEffectManager& effects() { return *QvSharedInstanceManager::sharedInstance()->effectManager; }
    // One frame of the scene and the world view.
    void frame(float dt) {
        // The scene goes first: a sequence that ends in this step trashes its effect in time for
        // the collection in the same frame.
        step(dt);
        world()->update(dt);
    }
    eng::Node* objects() { return world()->getLayer(QvWorldRender::kLayerObject); }
};

TEST_F(QvEffectManagerTest, CompletedSequenceTrashesOnlyAnAutoDestroyingEffect) {
    EXPECT_EQ(effects().createEffect(""), nullptr);
    EXPECT_EQ(effects().createEffect("None"), nullptr);
    EXPECT_EQ(effects().createEffect("Fx/shot.ccbi"), nullptr);  // not an effect
    QvEffect* going = effects().createEffect("Fx/once.ccbi");
    // The layout has a bitmap-font label, so the pool never keeps its effects, and both of these
    // are built from the file.
    QvEffect* staying = effects().createEffect("Fx/once.ccbi");
    ASSERT_NE(going, nullptr);
    ASSERT_NE(staying, nullptr);
    staying->setAutoDestory(false);
    objects()->addChild(going);
    objects()->addChild(staying);
    frame(0.3f);
    EXPECT_TRUE(contains(objects(), going));
    frame(0.3f);  // ends in this step; taken out at the world's collection
    EXPECT_FALSE(contains(objects(), going));
    // Its sequence ended in the same step, 0.6 into a length of 0.5; only the flag makes the
    // difference.
    EXPECT_TRUE(contains(objects(), staying));
}

TEST_F(QvEffectManagerTest, OnlyABitmapFontLabelShowsTheNumberSetTighter) {
    QvEffect* bitmap = effects().createEffect("Fx/once.ccbi");
    QvEffect* ttf = effects().createEffect("Fx/ttf.ccbi");
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(ttf, nullptr);
    ASSERT_NE(bitmap->getLabel(), nullptr);
    EXPECT_EQ(bitmap->getLabel()->getXAdvanceOffset(), -8);
    bitmap->setLabel("120");
    EXPECT_EQ(bitmap->getLabel()->getString(), "120");
    EXPECT_EQ(ttf->getLabel(), nullptr);
    // Neither call has a node to work on; the test is that both return without touching one.
    ttf->setLabel("5");  // nothing to set
    ttf->setGuildMark(3);
}

TEST_F(QvEffectManagerTest, TargetingMarkReplaysOnlyWhileLoopingAndPostsItsBuildingAtTheEnd) {
    std::vector<int> finished;
    eng::Object listener;
    eng::NotificationCenter::get()->addObserver(&listener, qvworld::kOnTargetedEffectFinish, [&](eng::Object* p) {
        auto* message = dynamic_cast<MSG_onTargetedEffectFinish*>(p);
        // -100 stands for a payload of the wrong type and cannot be mistaken for building 7 or the
        // mark's default of -1.
        finished.push_back(message != nullptr ? message->getbid() : -100);
    });
    QvTargetedEffect* mark = effects().createTargetedEffect(7);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getBID(), 7);
    objects()->addChild(mark);
    eng::AnimationManager* timeline = mark->getAnimation();
    ASSERT_NE(timeline, nullptr);

    frame(0.1f);
    mark->replay();  // still in "start"
    EXPECT_EQ(timeline->getRunningSequenceName(), "start");
    // Still 0.1, so the early replay did not restart "start" either.
    EXPECT_FLOAT_EQ(timeline->getElapsed(), 0.1f);
    // 0.1 + 0.2 = 0.3 is past the 0.2 of "start", so the timeline has moved on to "loop".
    frame(0.2f);
    EXPECT_EQ(mark->getPhase(), QvTargetedEffect::kPhaseLooping);
    EXPECT_EQ(timeline->getRunningSequenceName(), "loop");
    mark->replay();  // the loop starts over
    EXPECT_FLOAT_EQ(timeline->getElapsed(), 0.0f);
    // Counted from the replay: 0.6 passes the 0.5 of "loop". Without the restart, the time already
    // spent in it would count too.
    frame(0.6f);
    EXPECT_EQ(mark->getPhase(), QvTargetedEffect::kPhaseLooped);
    ASSERT_EQ(timeline->getRunningSequenceName(), "finish");
    // Read from the timeline instead of assumed, so the check below does not depend on how much of
    // the step ran over into "finish".
    const float into = timeline->getElapsed();
    mark->replay();  // past the loop
    EXPECT_EQ(timeline->getRunningSequenceName(), "finish");
    EXPECT_FLOAT_EQ(timeline->getElapsed(), into);
    EXPECT_TRUE(finished.empty());
    // As long as the whole of "finish", so it ends however far in it already was.
    frame(0.3f);
    EXPECT_EQ(finished, std::vector<int>{7});
    // Gives the world one more collection, at which a trashed mark would be gone.
    frame(0.0f);
    EXPECT_TRUE(contains(objects(), mark));  // its owner drops it
    // The callback refers to locals of this test, so it must be removed before they go out of
    // scope.
    eng::NotificationCenter::get()->removeAllObservers(&listener);
}

TEST_F(QvEffectManagerTest, SpellViewIsMadeStoppedPlaysFinishAndLeaves) {
    // The view is looked up through the logic, so the spell has to exist there first.
    QvISpell* spell = QvVelkLogic::getInstance()->getSpellManager()->addSpell(ESpellType::DAMAGE, 1, QvTile(20, 30));
    ASSERT_NE(spell, nullptr);
    const int16_t id = static_cast<int16_t>(spell->getID());
    eng::Node* layer = world()->getLayer(QvWorldRender::kLayerSpell);

    QvSpellRender* view = effects().createSpellRender(id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getID(), id);
    EXPECT_EQ(effects().getSpellRender(id), view);
    EXPECT_TRUE(contains(layer, view));
    EXPECT_EQ(view->getPosition(), world()->getTiledMap()->getModelCoordinateFromCharTile(QvTile(20, 30)));
    // 1.5 takes "work", 1 second long, past its end and into its next round.
    frame(1.5f);  // its own sequences do not end it
    EXPECT_TRUE(contains(layer, view));

    effects().stopSpellRender(id);
    EXPECT_EQ(effects().getSpellRender(id), nullptr);
    // The manager has released the view by now; the pointer is still good because the layer holds
    // it.
    EXPECT_EQ(view->getAnimation()->getRunningSequenceName(), "finish");
    effects().stopSpellRender(id);  // no longer held: nothing
    frame(0.2f);
    EXPECT_TRUE(contains(layer, view));
    // 0.2 + 0.3 = 0.5 is past the 0.4 of "finish", so the view is collected in this frame.
    frame(0.3f);
    EXPECT_FALSE(contains(layer, view));

    // Started twice, the spell keeps one view: the older one finishes.
    QvSpellRender* older = effects().createSpellRender(id);
    QvSpellRender* newer = effects().createSpellRender(id);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(effects().getSpellRender(id), newer);
    EXPECT_EQ(older->getAnimation()->getRunningSequenceName(), "finish");
    effects().clear();

    EXPECT_EQ(effects().createSpellRender(id + 1), nullptr);  // no such spell
    effects().stopSpellRender(id + 1);
}

TEST_F(QvEffectManagerTest, SpellPlacedShowsItsDelayOnTopOfTheMapAtItsTile) {
    QvISpell* spell = QvVelkLogic::getInstance()->getSpellManager()->addSpell(ESpellType::DAMAGE, 1, QvTile(4, 6));
    ASSERT_NE(spell, nullptr);
    QvEffect* delay = effects().createSpellDeployEffect(static_cast<int16_t>(spell->getID()));
    ASSERT_NE(delay, nullptr);
    // Under the map's own node, not in the spell layer where the lasting view goes.
    EXPECT_EQ(delay->getParent(), world()->getTiledMapLayer());
    EXPECT_EQ(delay->getZOrder(), 2147483647);
    EXPECT_EQ(delay->getPosition(), world()->getTiledMap()->getModelCoordinateFromCharTile(QvTile(4, 6)));
    // "ani_active" "None": no effect for a hit.
    EXPECT_EQ(effects().createSpellActiveEffect(static_cast<int16_t>(spell->getID()), QvTile(1, 1)), nullptr);
}

TEST_F(QvEffectManagerTest, ProjectilesLeaveWhenTheyArriveOrAtTheNextCollectionAfterAClear) {
    auto shoot = [this](float lifetime) {
        QvProjectileRender* p = effects().createProjectile(4);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a pointer does not allow.
        EXPECT_NE(p, nullptr);
        p->setLifeTime(lifetime);
        objects()->addChild(p);
        return p;
    };
    EXPECT_EQ(effects().createProjectile(5), nullptr);  // no row
    QvProjectileRender* arriving = shoot(0.2f);
    frame(0.1f);
    EXPECT_EQ(effects().getProjectileCount(), 1u);
    // Counts the projectile still in flight, so one node leaving and one hit effect coming in give
    // the same number.
    const size_t before = objects()->getChildren().size();
    frame(0.2f);
    EXPECT_EQ(effects().getProjectileCount(), 0u);
    EXPECT_FALSE(contains(objects(), arriving));
    EXPECT_EQ(objects()->getChildren().size(), before);  // the hit effect took its place

    // Longer than the 0.5 of the hit effect's layout, so the next count is taken without it.
    frame(1.0f);  // the hit effect plays out
    const size_t empty = objects()->getChildren().size();
    QvProjectileRender* first = shoot(1.0f);
    QvProjectileRender* second = shoot(1.0f);
    frame(0.1f);
    effects().clear();
    // The count drops at once, while the nodes wait for the next collection.
    EXPECT_EQ(effects().getProjectileCount(), 0u);
    // Longer than both lifetimes of 1: a projectile still being stepped would arrive here and
    // leave a hit effect behind, which the count below would show.
    frame(2.0f);
    EXPECT_FALSE(contains(objects(), first));
    EXPECT_FALSE(contains(objects(), second));
    EXPECT_EQ(objects()->getChildren().size(), empty);  // no hit effects
}

}  // namespace

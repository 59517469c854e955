#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/EngAction.h"
#include "engine/nodes/EngSprite.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/effects/QvExternalLogicEventHandler.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvRenderUtil.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

constexpr int16_t kCannon = 120;
constexpr int16_t kBid = 1;

// A cannon with eight turret images 45 degrees apart, a "fire" node and its
// art; its shot has a shoot effect.
std::string cannonLayout() {
    std::string turrets;
    for (int i = 0; i < 8; ++i) {
        turrets += R"({"class": "Sprite", "member": "[turret])" + std::to_string(i) + R"("},)";
    }
    return R"({"qvl": 1, "root": {"class": "QvBuildingRender", )"
           R"("custom": [{"name": "dir_gap", "type": "float", "value": 45}], "children": [)" +
           turrets +
           R"({"class": "Node", "member": "fire", "position": [10, 20]},)"
           R"({"class": "Sprite", "tag": 100}]}})";
}

class QvBuildingRenderBattleTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::filesystem::create_directories(assetRoot() + "Fx");
        std::ofstream(assetRoot() + "Building/cannon.ccbi") << cannonLayout();
        std::ofstream(assetRoot() + "Fx/flash.ccbi")
            << R"({"qvl": 1, "root": {"class": "QvEffect"}, "sequences": [{"name": "play", "duration": 0.2}],)"
               R"( "autoPlay": "play"})";
        std::ofstream(assetRoot() + "Fx/shot.ccbi") << R"({"qvl": 1, "root": {"class": "QvProjectileRender"}})";
        std::ofstream(assetRoot() + "Building/boss.ccbi")
            << R"({"qvl": 1, "root": {"class": "QvBuildingRender", "children": [{"class": "Sprite", "tag": 100}]},)"
               R"( "sequences": [{"name": "boss_idle", "duration": 1.0, "next": "boss_idle"},)"
               R"( {"name": "boss_attack", "duration": 0.5}, {"name": "boss_hit", "duration": 0.2},)"
               R"( {"name": "boss_die", "duration": 0.5}], "autoPlay": "boss_idle"})";
        loadTables({qvtest::tableElement("building", R"([{"btype":120,"blevel":1,"hp":400,"size_t_x":3,)"
                                                     R"("size_t_y":3,"size_b_x":2,"size_b_y":2},)"
                                                     R"({"btype":14000,"blevel":1,"hp":900,"size_t_x":4,)"
                                                     R"("size_t_y":4,"size_b_x":3,"size_b_y":3}])"),
                    qvtest::tableElement("building_res", R"([{"btype":120,"blevel":1,"ccbi":"Building/cannon.ccbi",)"
                                                         R"("pid":4,"snd_shoot":"cannon_shoot"},)"
                                                         R"({"btype":14000,"blevel":1,"ccbi":"Building/boss.ccbi"}])"),
                    qvtest::tableElement("proj_res", R"([{"pid":4,"ccbi":"Fx/shot.ccbi",)"
                                                     R"("ccbi_effect_shoot":"Fx/flash.ccbi"}])")});
    }

    QvBuildingRender* show(QvWorldRender::GameMode mode) {
        srand48(5);
        loadBaseFrom({{kBid, kCannon, 1, 10, 10}});
        world()->initWorld(mode);
        step(0.0f);
        return world()->getBuilding(kBid);
    }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) {
            step(0.1f);
            world()->update(0.1f);
        }
    }
    static int shownImages(QvBuildingRender* view) {
        int shown = 0;
        for (eng::Node* child : view->getChildren()) {
            if (dynamic_cast<eng::Sprite*>(child) != nullptr && child->getTag() != 100 && child->isVisible()) {
                ++shown;
            }
        }
        return shown;
    }
    QvEffectManager& effects() { return *QvSharedInstanceManager::sharedInstance()->effectManager; }
};

// At home and in a visit the idle turret keeps turning smoothly; in a battle
// and a replay it snaps to one direction and stays.
TEST_F(QvBuildingRenderBattleTest, IdleTurretTurnsSmoothlyAtHomeAndSnapsOnceInBattle) {
    const struct {
        QvWorldRender::GameMode mode;
        bool turns;
    } cases[] = {{QvWorldRender::kGameModeOwnBase, true},
                 {QvWorldRender::kGameModeVisit, true},
                 {QvWorldRender::kGameModeBattle, false},
                 {QvWorldRender::kGameModeReplay, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        QvBuildingRender* view = show(c.mode);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->numberOfRunningActions() > 0, c.turns);
        frames(1.1f);  // a turn lasts at most 1 s
        const float first = view->getCurTurretDir();
        EXPECT_GE(first, 0.0f);
        EXPECT_LT(first, 360.0f);
        EXPECT_EQ(shownImages(view), 1);
        EXPECT_EQ(view->getShownTurret(), QvBuildingRender::turretSector(first, 45, 8));
        frames(12.0f);  // two waits of at most 5 s, then the next turn
        EXPECT_EQ(view->getCurTurretDir() != first, c.turns);
    }
}

TEST_F(QvBuildingRenderBattleTest, ShotWithoutFlightFlashesSoundsAndShowsTheShootEffectOnly) {
    QvBuildingRender* view = show(QvWorldRender::kGameModeBattle);
    ASSERT_NE(view, nullptr);
    eng::Node* fire = view->getLayoutMember("fire");
    ASSERT_NE(fire, nullptr);
    const size_t children = view->getChildren().size();
    view->fire(kBid, 7, 0.0f, false, QvTile(0, 0));
    EXPECT_EQ(view->getPlayLog().back(), "sound 3");
    EXPECT_EQ(effects().getProjectileCount(), 0u);
    ASSERT_EQ(view->getChildren().size(), children + 1);
    EXPECT_NE(dynamic_cast<QvEffect*>(view->getChildren().back()), nullptr);

    // The recoil: 6 back along the barrel, 2 forward, then at rest.
    const eng::Point v = QvRenderUtil::rotateCW(eng::Point(0.0f, 1.0f), view->getCurTurretDir());
    step(0.06f);
    EXPECT_NEAR(fire->getPosition().x, 10.0f - 6.0f * v.x, 1e-3f);
    EXPECT_NEAR(fire->getPosition().y, 20.0f - 6.0f * v.y, 1e-3f);
    step(0.12f);
    EXPECT_NEAR(fire->getPosition().x, 10.0f + 2.0f * v.x, 1e-3f);
    step(0.12f);
    EXPECT_NEAR(fire->getPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(fire->getPosition().y, 20.0f, 1e-3f);

    view->fire(kBid, 7, 0.5f, false, QvTile(0, 0));
    EXPECT_EQ(effects().getProjectileCount(), 1u);
}

TEST_F(QvBuildingRenderBattleTest, HitBuildingFlinches) {
    QvBuildingRender* view = show(QvWorldRender::kGameModeBattle);
    ASSERT_NE(view, nullptr);
    eng::Node* art = view->getChildByTag(100);
    ASSERT_NE(art, nullptr);
    view->playAttackedEffect();
    const struct { float dt, scale; } steps[] = {{0.01f, 1.1f}, {0.09f, 1.0f}, {0.18f, 1.05f}, {0.27f, 1.0f}};
    for (const auto& s : steps) {
        step(s.dt);
        EXPECT_NEAR(art->getScale(), s.scale, 1e-3f) << s.dt;
    }
}

// Hits that come after a flinch ended, or while one or more still run, move
// the art frame by frame as a new copy of the flinch for every hit does.
TEST_F(QvBuildingRenderBattleTest, EveryHitFlinchesAsANewFlinchWould) {
    struct Case {
        const char* what;
        std::vector<int> hitFrames;  // of 130 frames of 10 ms
    };
    const Case cases[] = {
        {"one hit", {0}},
        {"a hit after the first flinch ended", {0, 60}},
        {"hits while it flinches", {0, 3, 5, 30, 31, 62}},
    };
    QvBuildingRender* view = show(QvWorldRender::kGameModeBattle);
    ASSERT_NE(view, nullptr);
    eng::Node* art = view->getChildByTag(100);
    ASSERT_NE(art, nullptr);
    // The same art next to it, given a new flinch at each hit.
    eng::Node* holder = eng::Node::create();
    eng::Node* like = eng::Node::create();
    holder->addChild(like, 0, 100);
    view->getParent()->addChild(holder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        like->setScale(art->getScale());
        for (int frame = 0; frame < 130; ++frame) {
            if (std::find(c.hitFrames.begin(), c.hitFrames.end(), frame) != c.hitFrames.end()) {
                view->playAttackedEffect();
                QvRenderUtil::runActionWithTag(
                    holder, 100,
                    eng::Sequence::create({eng::ScaleTo::create(0.01f, 1.1f), eng::ScaleTo::create(0.09f, 1.0f),
                                           eng::ScaleTo::create(0.18f, 1.05f), eng::ScaleTo::create(0.27f, 1.0f)}));
            }
            step(0.01f);
            ASSERT_EQ(art->getScaleX(), like->getScaleX()) << "frame " << frame;
            ASSERT_EQ(art->getScaleY(), like->getScaleY()) << "frame " << frame;
            ASSERT_EQ(art->numberOfRunningActions(), like->numberOfRunningActions()) << "frame " << frame;
        }
        EXPECT_EQ(art->numberOfRunningActions(), 0u);
    }
}

// The boss attacks with "boss_attack", is idle again when that ends, and
// dies with "boss_die"; the end of any other sequence changes nothing.
TEST_F(QvBuildingRenderBattleTest, TheBossPlaysItsAttackThenIdlesAndDies) {
    loadBaseFrom({{kBid, 14000, 1, 20, 20}});
    world()->initWorld(QvWorldRender::kGameModeBattle);
    step(0.0f);
    QvBuildingRender* boss = world()->getBuilding(kBid);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->getAnimation(), nullptr);
    QvExternalLogicEventHandler handler;
    handler.onBuildingAttackBegin(kBid, 7);  // no such unit: no turn, the attack all the same
    EXPECT_EQ(boss->getAnimationName(), "boss_attack");
    EXPECT_EQ(boss->getAnimation()->getRunningSequenceName(), "boss_attack");
    frames(0.3f);
    EXPECT_EQ(boss->getAnimation()->getRunningSequenceName(), "boss_attack");
    frames(0.3f);
    EXPECT_EQ(boss->getAnimationName(), "boss_idle");
    EXPECT_EQ(boss->getAnimation()->getRunningSequenceName(), "boss_idle");

    boss->runAnimation("boss_hit", true);
    frames(0.5f);
    EXPECT_EQ(boss->getAnimationName(), "boss_hit");
    EXPECT_EQ(boss->getAnimation()->getRunningSequenceName(), "");

    building(kBid)->setDestroy(true);
    boss->updateState();
    EXPECT_EQ(boss->getAnimationName(), "boss_die");
    EXPECT_EQ(boss->getAnimation()->getRunningSequenceName(), "boss_die");
}

// The mark stays while replayed; once its "finish" ends the view lets it go
// and it leaves the layer, and the next deploy makes a new one.
TEST_F(QvBuildingRenderBattleTest, TargetingMarkIsReplayedThenLeavesItsLayerWhenFinished) {
    QvBuildingRender* view = show(QvWorldRender::kGameModeBattle);
    ASSERT_NE(view, nullptr);
    eng::Node* top = world()->getTiledMapLayer()->getChildByTag(QvWorldRender::kLayerDebug);
    ASSERT_NE(top, nullptr);
    const size_t before = top->getChildren().size();
    view->setTargeted();
    QvTargetedEffect* mark = view->getTargetedEffect();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getParent(), top);
    EXPECT_EQ(mark->getBID(), kBid);
    EXPECT_EQ(mark->getPosition(), view->getPosition() + view->getCenterPosition());
    frames(0.5f);
    view->setTargeted();  // looping: the loop starts over
    EXPECT_EQ(view->getTargetedEffect(), mark);
    frames(2.0f);
    EXPECT_EQ(view->getTargetedEffect(), nullptr);
    EXPECT_EQ(top->getChildren().size(), before);
    view->setTargeted();
    EXPECT_NE(view->getTargetedEffect(), nullptr);
}

// Destroyed: the art hides, the turret stops, and a loot effect still
// playing moves to the tile map where it plays out; restored, the turret
// snaps again.
TEST_F(QvBuildingRenderBattleTest, DestroyedViewHidesItsArtAndLetsItsLootPlayOnOnTheMap) {
    QvBuildingRender* view = show(QvWorldRender::kGameModeBattle);
    ASSERT_NE(view, nullptr);
    QvEffect* loot = effects().createEffect("Fx/flash.ccbi");
    ASSERT_NE(loot, nullptr);
    loot->retain();  // to see it leave
    loot->setPosition(eng::Point(3.0f, 4.0f));
    view->addChild(loot, 2, QvBuildingRender::kTagSurvivor);
    view->turnTurretAtDegree(90.0f);

    building(kBid)->setDestroy(true);
    view->updateState();
    EXPECT_FALSE(view->getChildByTag(100)->isVisible());
    EXPECT_EQ(view->numberOfRunningActions(), 0u);
    EXPECT_EQ(loot->getParent(), world()->getTiledMapLayer());
    EXPECT_EQ(loot->getPosition(), view->getPosition() + eng::Point(3.0f, 4.0f));
    frames(0.3f);  // its sequence ends on the map: trashed and gone
    EXPECT_EQ(loot->getParent(), nullptr);
    loot->release();

    building(kBid)->setDestroy(false);
    view->updateState();
    EXPECT_TRUE(view->getChildByTag(100)->isVisible());
    EXPECT_EQ(shownImages(view), 1);
}

}  // namespace

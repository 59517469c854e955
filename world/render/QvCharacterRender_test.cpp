/*
 * Checks the unit view against a test world with real layouts and small JSON tables. Most tests
 * build a standalone character, let the loader make its view, then change the character and call
 * updateCharacter to see the sequence, position, depth and hop that follow. Tests that need the
 * unit looked up by id, for firing and for the bar and badge, add it through the character manager
 * instead. The random seed is set before each test, so offsets and attack variants repeat from run
 * to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/media/EngSimpleAudioEngine.h"
#include "engine/nodes/EngSprite.h"
#include "logic/units/QvCharacterManager.h"
#include "world/map/QvTiledMap.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvCCBiLoader.h"
#include "world/render/QvCharacterRender.h"
#include "world/render/QvProjectileRender.h"
#include "world/testing/QvWorldTestSupport.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// Troops of the unit views' test table, all with the packaged unit layout:
// 1 plain with a shot, 6 shows its flash on itself, 7 lobs, 9 keeps its
// stroke going, 102 is the villager who emotes by direction.
std::string troopRows() {
    // Type 7 alone has a splash radius, which is what makes its shots aim at a point rather than
    // track a unit.
    return "[{\"ttype\":1,\"tlevel\":1,\"hp\":45},{\"ttype\":6,\"tlevel\":1,\"hp\":45},"
           "{\"ttype\":7,\"tlevel\":1,\"hp\":45,\"rad_splash\":1.5},{\"ttype\":9,\"tlevel\":1,\"hp\":45},"
           "{\"ttype\":102,\"tlevel\":1,\"hp\":45}]";
}

std::string troopResRows() {
    std::string rows = "[";
    for (int ttype : {1, 6, 7, 9, 102}) {
        // The string starts as a single bracket, so a length above 1 means a row is already there
        // and a comma is needed.
        rows += std::string(rows.size() > 1 ? "," : "") + "{\"ttype\":" + std::to_string(ttype) +
                ",\"tlevel\":1,\"ccbi\":\"Troop/T1_L1.ccbi\",\"widget_height\":30,\"pid\":1,"
                "\"proj_offset_atked\":25,\"effect_atk\":\"scene/effect/bd_move_00.ccbi\","
                "\"snd_jump\":\"snd_jump\",\"snd_emo\":\"None\"}";
    }
    return rows + "]";
}

class QvCharacterRenderTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadTables({qvtest::tableElement("building", qvtest::buildingRows()),
                    qvtest::tableElement("building_res", qvtest::buildingResRows()),
                    qvtest::tableElement("troop", troopRows()), qvtest::tableElement("troop_res", troopResRows()),
                    qvtest::tableElement("proj_res",
                                         "[{\"pid\":1,\"ccbi\":\"Projectile/arrow.ccbi\","
                                         "\"ccbi_effect_shoot\":\"scene/effect/bd_move_00.ccbi\"}]")});
        // Unit offsets and attack variants both draw from lrand48, so a fixed seed keeps the
        // results the same in every run.
        srand48(38);
    }

    // A standalone unit of the type at `from`, stepping toward `to`.
    std::unique_ptr<QvCharacter> unit(int ttype, ECharacterState::e state, QvTile from, QvTile to, bool air = false) {
        // The test owns the character and does not add it to the character manager, so it must
        // keep it alive while it updates the view. Progress starts at 0, at the very start of the
        // step.
        auto character = std::make_unique<QvCharacter>();
        character->setTID(7);
        character->setTType(static_cast<int8_t>(ttype));
        character->setTLevel(1);
        character->setState(state);
        character->setAirUnit(air);
        character->setCharacterPos(QvCharacterPos(from, to, 0.0f));
        return character;
    }

    // The view of the unit, on the object layer.
    QvCharacterRender* view(const QvCharacter* character) {
        // The view comes back with its first update done, which is why tests can read its sequence
        // and direction at once. It is put on a layer because depth changes and effects go through
        // the parent.
        QvCharacterRender* v = QvCCBiLoader::loadCharacter(character);
        if (v != nullptr) {
            world()->getLayer(QvWorldRender::kLayerObject)->addChild(v);
        }
        return v;
    }

    // The part of the body that is flipped when the unit is mirrored, or null when the layout has
    // none.
    static eng::Sprite* mirrored(QvCharacterRender* v) {
        return dynamic_cast<eng::Sprite*>(v->getBody()->getChildByTag(QvCharacterRender::kTagMirrored));
    }
};

TEST_F(QvCharacterRenderTest, EachUnitKeepsASmallRandomOffsetOnItsTile) {
    const eng::Size tile = world()->getTiledMap()->getTileSize();
    // The seed is set right before the first view so that the last check can replay the same
    // draws.
    srand48(5);
    auto first = QvCharacterRender::create()->getOffset();
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        const eng::Point offset = QvCharacterRender::create()->getOffset();
        // The offset is at most 0.99 * 0.2 of the tile either way, so a fifth of the tile is a
        // bound it does not reach.
        EXPECT_LE(std::fabs(offset.x), tile.width * 0.2f);
        EXPECT_LE(std::fabs(offset.y), tile.height * 0.2f);
        // One offset that differs among twenty is enough to show that views do not share a fixed
        // place.
        moved = moved || offset != first;
    }
    EXPECT_TRUE(moved);
    srand48(5);
    EXPECT_EQ(QvCharacterRender::create()->getOffset(), first) << "the same seed, the same offset";
}

TEST_F(QvCharacterRenderTest, SequencesFollowStateDirectionAndKind) {
    // Idle units have no step to take a direction from, so their tile sets it through the first
    // look toward (50, 50): from (50, 60) that is back, from (40, 60) side and from (40, 40)
    // front. The first case shows a ground unit taking idle_f although it faces back.
    const struct {
        const char* name;
        int ttype;
        ECharacterState::e state;
        QvTile from, to;
        bool air;
        const char* sequence;
    } cases[] = {
        {"a ground unit stops facing front", 1, ECharacterState::IDLE, {50, 60}, {50, 60}, false, "idle_f"},
        {"an air unit idles facing back", 1, ECharacterState::IDLE, {50, 60}, {50, 60}, true, "idle_b"},
        {"an air unit idles facing the side", 1, ECharacterState::IDLE, {40, 60}, {40, 60}, true, "idle_s"},
        {"an air unit idles facing front", 1, ECharacterState::IDLE, {40, 40}, {40, 40}, true, "idle_f"},
        {"moving up the screen's right", 1, ECharacterState::MOVING, {10, 10}, {11, 9}, false, "move_s"},
        {"moving up", 1, ECharacterState::MOVING, {10, 10}, {10, 9}, false, "move_b"},
        {"moving down", 1, ECharacterState::MOVING, {10, 10}, {10, 11}, false, "move_f"},
        {"the villager emotes by direction",
         102,
         static_cast<ECharacterState::e>(4),
         {50, 60},
         {50, 60},
         false,
         "emotion_b"},
        {"others emote plainly", 1, static_cast<ECharacterState::e>(4), {50, 60}, {50, 60}, false, "emotion"},
    };
    for (const auto& c : cases) {
        auto character = unit(c.ttype, c.state, c.from, c.to, c.air);
        QvCharacterRender* v = view(character.get());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->getAnimationName(), c.sequence) << c.name;
        // The view's own record of the name is set even without a manager, so the manager is asked
        // as well to show that the sequence really runs.
        EXPECT_EQ(v->getAnimation()->getRunningSequenceName(), c.sequence) << c.name;
    }
}

TEST_F(QvCharacterRenderTest, AttacksPickAVariantByDirectionAndRestartEachStrokeButType9) {
    // Type 1 restarts its stroke on each request and type 9 does not; the rest of the path is the
    // same for both.
    for (int ttype : {1, 9}) {
        auto character = unit(ttype, ECharacterState::ATTACKING, {10, 10}, {10, 10});
        character->setAttackDir(EDirection::LEFT);
        QvCharacterRender* v = view(character.get());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getAttackCount(), 3) << "from the layout";
        // The request is a flag that the next update uses up, so it is set again before every
        // stroke.
        v->setPlayAttackAnimation(true);
        v->updateCharacter(0.0f, character.get());
        const std::string first = v->getAnimationName();
        // With three variants the draw may be any of them, but a left attack has to use side art.
        EXPECT_TRUE(first == "attack_a_s" || first == "attack_b_s" || first == "attack_c_s") << first;
        EXPECT_FALSE(v->getPlayAttackAnimation());

        // A count of 0 is raised to 1, so from here on the draw gives attack_a and the same name
        // is sure to come up twice in a row.
        v->setAttackCount(0);
        EXPECT_EQ(v->getAttackCount(), 1) << "no count is one variant";
        v->setPlayAttackAnimation(true);
        v->updateCharacter(0.0f, character.get());
        ASSERT_EQ(v->getAnimationName(), "attack_a_s");
        // Lets the stroke run for 0.2 seconds, so a restart, back at 0, can be told from a stroke
        // that went on.
        step(0.2f);
        v->setPlayAttackAnimation(true);
        v->updateCharacter(0.0f, character.get());
        if (ttype == 9) {
            EXPECT_GT(v->getAnimation()->getElapsed(), 0.1f) << "the stroke goes on";
        } else {
            EXPECT_FLOAT_EQ(v->getAnimation()->getElapsed(), 0.0f) << "restarted";
        }
    }
}

TEST_F(QvCharacterRenderTest, ScreenDirectionsMirrorTheArt) {
    // Starts in direction 5, which is not mirrored, so the first step to 8 has to flip the art.
    auto character = unit(1, ECharacterState::MOVING, {10, 10}, {11, 10});
    QvCharacterRender* v = view(character.get());
    ASSERT_NE(v, nullptr);
    ASSERT_NE(mirrored(v), nullptr);
    // The order of the steps matters: direction 2 comes once after 5 and once after 7, and keeps
    // the mirroring of the step before it, false the first time and true the second.
    const struct {
        QvTile to;
        int direction;
        bool flipped;
    } steps[] = {{{9, 11}, 8, true}, {{11, 11}, 6, true}, {{11, 10}, 5, false}, {{9, 9}, 2, false}, {{10, 11}, 7, true},
                 {{9, 9}, 2, true},  {{10, 9}, 3, false}, {{9, 10}, 9, true},   {{11, 9}, 4, false}};
    for (const auto& s : steps) {
        character->setCharacterPos(QvCharacterPos({10, 10}, s.to, 0.1f));
        v->updateCharacter(0.0f, character.get());
        EXPECT_EQ(v->getDirection(), static_cast<uint32_t>(s.direction));
        EXPECT_EQ(v->getFlipped(), s.flipped) << s.direction;
        // The sprite is checked besides the view's flag, as the flag alone would not show that the
        // art was turned.
        EXPECT_EQ(mirrored(v)->isFlipX(), s.flipped) << s.direction;
    }
}

TEST_F(QvCharacterRenderTest, TheFirstUpdateFacesTheMiddleAndDiagonalStepsRunLonger) {
    // Standing still gives no step direction, so the facing comes from the look toward the middle
    // of the map.
    auto standing = unit(1, ECharacterState::IDLE, {10, 10}, {10, 10});
    QvCharacterRender* first = view(standing.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDirection(), 6u) << "toward (50, 50), straight down the screen";

    const QvTiledMap* map = world()->getTiledMap();
    // A diagonal step counts progress up to 1.414 and a straight one up to 1, so half of each has
    // to put the unit midway.
    for (const auto& [to, f] : {std::make_pair(QvTile(11, 11), 1.414f), std::make_pair(QvTile(11, 10), 1.0f)}) {
        auto walker = unit(1, ECharacterState::MOVING, {10, 10}, to);
        QvCharacterRender* v = view(walker.get());
        ASSERT_NE(v, nullptr);
        // The progress differs from the 0 the view was made with; an unchanged position would
        // leave the view where it is.
        walker->setCharacterPos(QvCharacterPos({10, 10}, to, f * 0.5f));
        v->updateCharacter(0.0f, walker.get());
        // Character tiles (10, 10) and (11, 11) are the same corners of their diamonds.
        const eng::Point a = map->getModelCoordinate(eng::Point(5, 5)) + eng::Point(0, 8);
        // The test tile is 64 by 32, so a quarter is 16 across and 8 up. The diagonal runs from 8
        // above to 8 below the centre of (5, 5), with its middle on that centre; the straight step
        // ends 16 to the right, with its middle at (8, 4) from the centre.
        const eng::Point b = to.x == 11 && to.y == 11 ? map->getModelCoordinate(eng::Point(5, 5)) - eng::Point(0, 8)
                                                      : map->getModelCoordinate(eng::Point(5, 5)) + eng::Point(16, 0);
        const eng::Point expected = (a + b) * 0.5f + v->getOffset();
        EXPECT_NEAR(v->getPositionX(), expected.x, 1e-3) << int(to.x) << "," << int(to.y);
        EXPECT_NEAR(v->getPositionY(), expected.y, 1e-3) << int(to.x) << "," << int(to.y);
        // No wall stands in the way, so the depth comes from the height on the screen alone, with
        // no hop added.
        EXPECT_EQ(v->getDepth(), static_cast<int>(102400.0f - v->getPositionY() * 100.0f));
    }
}

TEST_F(QvCharacterRenderTest, AGroundUnitHopsOverAWallAndAnAirUnitNever) {
    // The wall stands on building tile (5, 5), which covers character tiles 10 and 11 on both
    // axes.
    loadBaseFrom({{1, qvtest::kWall, 1, 5, 5}});
    world()->initWorld(QvWorldRender::kGameModeBattle);
    QvSharedInstanceManager::sharedInstance()->soundSystem->init();
    eng::SimpleAudioEngine::get()->stopAllEffects();
    // Sounds are counted from here, so only those made by the two walks below matter.
    const size_t sounds = eng::SimpleAudioEngine::get()->getEffectCount();
    // Walking along x: character tile 10 enters the wall's building tile 5, 12 leaves it.
    const struct {
        int from;
        float h;
        float ground;
    } steps[] = {{8, 0.5f, 0.0f},   {9, 0.25f, 0.0f}, {9, 0.75f, 3.75f}, {9, 1.0f, 15.0f}, {10, 0.5f, 60.0f},
                 {10, 1.0f, 15.0f}, {11, 0.5f, 0.0f}, {11, 1.0f, 0.0f},  {12, 0.5f, 0.0f}};
    // The ground unit walks first. The count is not reset for the air unit, so the same total
    // after its walk shows that it added no sound.
    for (bool air : {false, true}) {
        auto character = unit(1, ECharacterState::MOVING, {8, 10}, {9, 10}, air);
        QvCharacterRender* v = view(character.get());
        ASSERT_NE(v, nullptr);
        // The rows have to run in order, since each hop phase is reached from the one before it.
        for (const auto& s : steps) {
            const QvTile from(static_cast<int8_t>(s.from), 10), to(static_cast<int8_t>(s.from + 1), 10);
            character->setCharacterPos(QvCharacterPos(from, to, s.h));  // a straight step
            v->updateCharacter(0.0f, character.get());
            const float expected = air ? 0.0f : s.ground;
            EXPECT_NEAR(v->getHopHeight(), expected, 1e-3) << s.from << " at " << s.h << (air ? " air" : "");
            // The lift goes to the body, on top of its rest position, while the unit's own node
            // stays on the ground path.
            EXPECT_NEAR(v->getBody()->getPositionY(), v->getCharacterPos().y + expected, 1e-3);
            // The ground unit's depth grows by 100 for each point of lift, which brings it in
            // front while it is over the wall; the air unit stays at the base depth.
            EXPECT_EQ(v->getDepth(),
                      air ? 102400 : static_cast<int>(102400.0f - (v->getPositionY() - expected) * 100.0f));
        }
        EXPECT_EQ(eng::SimpleAudioEngine::get()->getEffectCount(), sounds + 1) << "one jump sound, ground only";
    }
}

TEST_F(QvCharacterRenderTest, AJumpPeaksEarlyAndLandsOnItsTarget) {
    auto character = unit(1, ECharacterState::IDLE, {10, 10}, {10, 10});
    QvCharacterRender* v = view(character.get());
    ASSERT_NE(v, nullptr);
    // The jump starts from the view's present place, which already includes the unit's random
    // offset.
    const eng::Point start = v->getPosition();
    character->setBouncingTargetPos(QvTile(14, 10));
    character->setState(static_cast<ECharacterState::e>(6));
    // 0.245 of 0.7 seconds is t = 0.35, the top of the curve, where the lift is 21 * 0.35 - 30 *
    // 0.1225 = 3.675.
    v->updateCharacter(0.245f, character.get());
    // Tile (14, 10) is the upper quarter of building tile (7, 5), 8 above its centre. The landing
    // place has no random offset.
    const eng::Point end = world()->getTiledMap()->getModelCoordinate(eng::Point(7, 5)) + eng::Point(0, 8);
    const eng::Point line = start + (end - start) * 0.35f;
    EXPECT_NEAR(v->getPositionX(), line.x, 1e-3);
    EXPECT_NEAR(v->getPositionY() - line.y, 3.675f, 1e-3);
    // Brings the total to the full 0.7 seconds, where the view is set on the target itself rather
    // than on a point of the curve.
    v->updateCharacter(0.455f, character.get());
    EXPECT_EQ(v->getPosition(), end);
    // More time in the same state must not carry the unit past its target.
    v->updateCharacter(0.3f, character.get());
    EXPECT_EQ(v->getPosition(), end);
}

TEST_F(QvCharacterRenderTest, FireFlashesAtTheMuzzleAndLaunchesTowardItsTargetKind) {
    QvCharacterManager* manager = QvSharedInstanceManager::sharedInstance()->characterManager;
    eng::Layer* objects = world()->getLayer(QvWorldRender::kLayerObject);
    // The cases cover the six muzzle members, then type 6 with its flash on itself and type 7 with
    // a splash shot in an arc. Left directions use the mirrored muzzles 3 to 5.
    const struct {
        int ttype;
        EDirection::e dir;
        bool atBuilding;
        int muzzle;  // the member's number, -1 for the view's own place
        int target, flight;
    } cases[] = {
        {1, EDirection::RIGHT, true, 1, QvProjectileRender::kTargetBuilding, QvProjectileRender::kFlightStraight},
        {1, EDirection::LEFT, false, 4, QvProjectileRender::kTargetTracked, QvProjectileRender::kFlightStraight},
        {1, EDirection::UP, false, 0, QvProjectileRender::kTargetTracked, QvProjectileRender::kFlightStraight},
        {1, EDirection::UP_LEFT, false, 5, QvProjectileRender::kTargetTracked, QvProjectileRender::kFlightStraight},
        {1, EDirection::DOWN, false, 2, QvProjectileRender::kTargetTracked, QvProjectileRender::kFlightStraight},
        {1, EDirection::DOWN_LEFT, false, 3, QvProjectileRender::kTargetTracked, QvProjectileRender::kFlightStraight},
        {6, EDirection::RIGHT, true, -1, QvProjectileRender::kTargetBuilding, QvProjectileRender::kFlightStraight},
        {7, EDirection::RIGHT, false, 1, QvProjectileRender::kTargetPoint, QvProjectileRender::kFlightArc},
    };
    for (const auto& c : cases) {
        // The character goes through the manager because fire finds its rows by looking the unit
        // up by id.
        QvCharacter* character = manager->addCharacter(static_cast<int8_t>(c.ttype), 1, 20, 20, 0);
        ASSERT_NE(character, nullptr);
        character->setState(ECharacterState::ATTACKING);
        character->setAttackDir(c.dir);
        QvCharacterRender* v = world()->updateCharacter(character);
        ASSERT_NE(v, nullptr);
        v->updateCharacter(0.0f, character);
        // The layout sets its muzzles by a rule the test can repeat: member 1 is at (-15, 21) and
        // member 4 at (15, 24). The result is not used when the case has no muzzle.
        const eng::Point muzzle(10.0f * c.muzzle - 25.0f, 20.0f + c.muzzle);
        // A copy of the list, so that whatever fire adds to the layer can be told from what was
        // there before.
        const std::vector<eng::Node*> before = objects->getChildren();
        v->fire(character->getTID(), c.atBuilding, 3, 0.5f);
        eng::Node* flash = nullptr;
        QvProjectileRender* projectile = nullptr;
        // The flash and the projectile land on this layer. The shoot effect is a child of the
        // view, so it does not turn up here and cannot be taken for the flash.
        for (eng::Node* child : objects->getChildren()) {
            if (std::find(before.begin(), before.end(), child) != before.end()) continue;
            if (auto* p = dynamic_cast<QvProjectileRender*>(child)) {
                projectile = p;
            } else {
                flash = child;
            }
        }
        ASSERT_NE(flash, nullptr) << c.ttype << " " << c.dir;
        EXPECT_EQ(flash->getPosition(), v->getPosition() + (c.muzzle < 0 ? eng::Point() : muzzle));
        EXPECT_EQ(flash->getZOrder(), v->getDepth());
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->getTargetType(), c.target);
        EXPECT_EQ(projectile->getProjectileType(), c.flight);
        // Only the arc sets a gravity, -120; the straight shots keep the projectile's own -100.
        EXPECT_FLOAT_EQ(projectile->getGravity(), c.flight == QvProjectileRender::kFlightArc ? -120.0f : -100.0f);
        EXPECT_FLOAT_EQ(projectile->getLifeTime(), 0.5f);
        // The id goes to the building or the character field depending on the target kind, so the
        // matching one is read.
        EXPECT_EQ(c.atBuilding ? projectile->getTargetBuilding() : projectile->getTargetCharacter(), 3);
        if (c.muzzle >= 0) {
            // The muzzle is relative to the view and the projectile to the layer, so both points
            // are taken to world space and subtracted.
            EXPECT_EQ(projectile->getPosition(), v->convertToWorldSpace(muzzle) - objects->convertToWorldSpace({}))
                << "launched from the muzzle";
        }
    }
}

TEST_F(QvCharacterRenderTest, BuffsEndWhiteAndStealthFadesTheBody) {
    auto character = unit(1, ECharacterState::IDLE, {10, 10}, {10, 10});
    QvCharacterRender* v = view(character.get());
    ASSERT_NE(v, nullptr);
    auto* art = mirrored(v);
    // Pairs each buff with the number of its flash preset, which is also the tag its action is
    // found by.
    const struct { int buff, preset; } buffs[] = {{1, 7}, {2, 4}, {3, 8}, {4, 9}};
    for (const auto& b : buffs) {
        v->playBuffEffect(static_cast<EBuffID::e>(b.buff));
        EXPECT_NE(art->getActionByTag(b.preset), nullptr) << b.buff;
        EXPECT_NE(v->getBody()->getActionByTag(b.preset), nullptr) << "the body is a sprite too";
        // Stops the flash partway, when the sprite may be tinted, so the white seen afterwards has
        // to come from stopBuffEffect.
        step(0.03f);
        v->stopBuffEffect(static_cast<EBuffID::e>(b.buff));
        EXPECT_EQ(art->getActionByTag(b.preset), nullptr) << b.buff;
        EXPECT_EQ(art->getColor().g, 255) << b.buff;
        EXPECT_EQ(art->getColor().b, 255) << b.buff;
    }
    // Buff 5 has no preset, so the call returns before it reaches the sprites.
    v->playBuffEffect(static_cast<EBuffID::e>(5));
    EXPECT_EQ(art->numberOfRunningActions(), 0u) << "no flash for other buffs";

    auto* body = dynamic_cast<eng::Sprite*>(v->getBody());
    ASSERT_NE(body, nullptr);
    v->doStealthEffect(true);
    // Halfway through the 0.1 second fade from 255 to 128 the opacity is still near 190; the next
    // step takes the total to 0.11 seconds, past the end.
    step(0.05f);
    EXPECT_GT(body->getOpacity(), 128);
    step(0.06f);
    EXPECT_EQ(body->getOpacity(), 128);
    v->doStealthEffect(false);
    step(0.11f);
    EXPECT_EQ(body->getOpacity(), 255);
}

TEST_F(QvCharacterRenderTest, TheHitPointBarComesOnceWithTheRows) {
    // Loads an empty base marked as someone else's, because the badge is not shown in the player's
    // own world.
    ASSERT_EQ(gameData()->updateAllBuildingFromJSON(qvtest::parseJSON("[]"), /*isEgo=*/false), 0);
    QvCharacterManager* manager = QvSharedInstanceManager::sharedInstance()->characterManager;
    QvCharacter* character = manager->addCharacter(1, 1, 20, 20, 0);
    ASSERT_NE(character, nullptr);
    // Has to be set before the view's first update, since the badge is decided along with the bar
    // and not looked at again afterwards.
    character->setAllied(true);
    QvCharacterRender* v = world()->updateCharacter(character);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->getWidgetCharHP(), nullptr);
    // 45 is the hp of the type 1 row, and the height of 30 below is the widget_height of its
    // resource row.
    EXPECT_EQ(v->getWidgetCharHP()->getMaxHP(), 45);
    EXPECT_FLOAT_EQ(v->getWidgetCharHP()->getPositionY(), 30.0f);
    EXPECT_EQ(v->getWidgetHP(), v->getWidgetCharHP());
    ASSERT_NE(v->getChildByTag(QvCharacterRender::kTagBadge), nullptr) << "a clan troop on another's base";
    // A second update must not make another bar, so the children with the bar's tag are counted
    // rather than just looked up.
    v->updateCharacter(0.0f, character);
    int bars = 0;
    for (eng::Node* child : v->getChildren()) bars += child->getTag() == QvCharacterRender::kWidgetHPTag;
    EXPECT_EQ(bars, 1);
}

}  // namespace

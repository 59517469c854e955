// The action classes, the presets and the hiding fade.

#include "world/actions/QvActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/media/EngShaderCache.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/widgets/QvProgressBar.h"
#include "world/actions/QvActionColorTo.h"
#include "world/actions/QvActionNodeFadeOut.h"
#include "world/actions/QvActionTurretMove.h"
#include "world/actions/QvFadeOut.h"
#include "world/actions/QvNumberAnimation.h"
#include "world/effects/QvHitEffect.h"
#include "world/render/QvBuildingRender.h"
#include "world/testing/QvSceneTest.h"

namespace {

using QvActionManagerTest = qvtest::SceneTest;

// Gives the colour as "r g b" in decimal. The node must have a colour, as the result of the cast
// is used unchecked.
std::string colorText(eng::Node* node) {
    const eng::Color3B c = dynamic_cast<eng::RGBAProtocol*>(node)->getColor();
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

eng::Node* label() { return eng::LabelBMFont::create(); }
// The node must be a label: the static cast does not check it.
std::string labelText(eng::Node* node) { return static_cast<eng::LabelBMFont*>(node)->getString(); }

// A node with one label child: the child's opacity and the node's visibility.
eng::Node* withChild() {
    eng::Node* node = eng::Node::create();
    node->addChild(eng::LabelBMFont::create());
    // Starts hidden, so that "shown" in a result proves that the action made the node visible.
    node->setVisible(false);
    return node;
}
// Joins the opacity of the first child and the visibility of the node itself, for example "127
// shown", so one string checks both effects of a node fade.
std::string childFade(eng::Node* node) {
    auto* child = static_cast<eng::LabelBMFont*>(node->getChildren().front());
    return std::to_string(child->getOpacity()) + (node->isVisible() ? " shown" : " hidden");
}

// Turns the sign prefix on, which puts a plus before a positive count; a negative one shows its
// minus with or without it.
eng::ActionInterval* signedCount(float duration, int from, int to) {
    QvNumberAnimation* count = QvNumberAnimation::create(duration, from, to);
    count->setSignPrefix(true);
    return count;
}

// One row of the table below. Target and action are functions, so that they are built inside the
// loop, when the row runs, and no two rows share a node or an action.
struct stActionCase {
    const char* name;
    std::function<eng::Node*()> target;
    std::function<eng::ActionInterval*()> action;
    float seconds;  // one step of this length after the start
    std::function<std::string(eng::Node*)> read;
    std::string expected;
};

// Expected values follow from the share of time that has passed. Counting 0 to 1500 for half the
// time gives 750, and a tint from white to 100 gives 177.5, cut to 177. The node fades take a
// delay and then a duration: with 1 s and 1 s, 1.5 s is halfway through the fade in, and half of
// 255 is cut to 127.
TEST_F(QvActionManagerTest, ActionsMoveTheirTargetsByTheTimeThatPassed) {
    const stActionCase cases[] = {
        {"count halfway", label, [] { return signedCount(1.0f, 0, 1500); }, 0.5f, labelText, "+750"},
        {"count at the end", label, [] { return signedCount(1.0f, 0, 1500); }, 1.0f, labelText, "+1 500"},
        {"count down", label, [] { return signedCount(1.0f, 0, -5); }, 1.0f, labelText, "-5"},
        {"count down short", label, [] { return QvNumberAnimation::create(1.0f, 0, -500); }, 1.0f, labelText,
         "-500"},  // the sign is no digit to group
        {"count down grouped", label, [] { return QvNumberAnimation::create(1.0f, 0, -1500); }, 1.0f, labelText,
         "-1 500"},
        {"count unsigned", label, [] { return QvNumberAnimation::create(2.0f, 1000, 3000); }, 1.0f, labelText, "2 000"},
        {"tint halfway", label, [] { return QvActionColorTo::create(1.0f, eng::Color3B(100, 100, 100)); }, 0.5f,
         colorText, "177 177 177"},
        {"tint to the end", label, [] { return QvActionColorTo::create(1.0f, eng::Color3B(0, 255, 9)); }, 1.0f,
         colorText, "0 255 9"},
        {"turret past 360",
         [] {
             QvBuildingRender* view = QvBuildingRender::create();
             // The turn is relative: 350 + 20 = 370, which wraps to 10.
             view->lookTurretAtDegree(350.0f);
             return view;
         },
         [] { return QvActionTurretMove::create(1.0f, 20.0f); }, 1.0f,
         [](eng::Node* n) { return std::to_string(static_cast<QvBuildingRender*>(n)->getCurTurretDir()); },
         std::to_string(10.0f)},
        {"turret below 0",
         [] {
             QvBuildingRender* view = QvBuildingRender::create();
             // Half of the -40 turn leads from 10 to -10, which wraps to 350.
             view->lookTurretAtDegree(10.0f);
             return view;
         },
         [] { return QvActionTurretMove::create(1.0f, -40.0f); }, 0.5f,
         [](eng::Node* n) { return std::to_string(static_cast<QvBuildingRender*>(n)->getCurTurretDir()); },
         std::to_string(350.0f)},
        {"node fade out in its delay", withChild, [] { return QvActionNodeFadeOut::create(3.0f, 1.0f); }, 3.0f,
         childFade, "255 shown"},
        {"node fade out after it", withChild, [] { return QvActionNodeFadeOut::create(3.0f, 1.0f); }, 4.0f, childFade,
         "0 hidden"},
        {"node fade of no time", withChild, [] { return QvActionNodeFadeOut::create(0.0f, 0.0f); }, 0.0f, childFade,
         "0 hidden"},
        {"node fade in at the start", withChild, [] { return QvActionNodeFadeIn::create(1.0f, 1.0f); }, 0.5f, childFade,
         "0 shown"},
        {"node fade in halfway", withChild, [] { return QvActionNodeFadeIn::create(1.0f, 1.0f); }, 1.5f, childFade,
         "127 shown"},
        {"node fade in at the end", withChild, [] { return QvActionNodeFadeIn::create(0.0f, 0.5f); }, 0.5f, childFade,
         "255 shown"},
    };
    for (const stActionCase& c : cases) {
        eng::Node* target = c.target();
        scene->addChild(target);
        eng::ActionInterval* action = c.action();
        // Keeps the action alive for the whole row, even after the node has finished with it and
        // let it go.
        eng::RefPtr<eng::ActionInterval> held(action);
        target->runAction(action);
        // The time passes in a single step, so an action that counted frames instead of time would
        // miss its expected value.
        step(c.seconds);
        EXPECT_EQ(c.read(target), c.expected) << c.name;
        // Takes the node out again, so that the next row's step does not move it.
        scene->removeChild(target);
    }
}

TEST_F(QvActionManagerTest, TheHitFlashRisesAndFallsAndLeavesAGreySpriteGrey) {
    eng::Sprite* sprite = eng::Sprite::create();
    scene->addChild(sprite);
    eng::GLProgram* grey = new eng::GLProgram();
    sprite->setShaderProgram(grey);
    // Gives up the test's own reference; from here on the program lives by the one the sprite
    // holds.
    grey->release();
    QvHitEffect* flash = QvHitEffect::create(0.05f, 0.1f);
    // The flash itself is read after the steps, so the test needs a reference that does not depend
    // on the sprite.
    eng::RefPtr<QvHitEffect> held(flash);
    sprite->runAction(flash);
    // The rise takes 0.05 s and the fall 0.1 s: 0.025 s is half of the rise, 0.05 s its peak, and
    // another 0.05 s half of the fall.
    const struct { float dt, value; } steps[] = {{0.025f, 0.5f}, {0.025f, 1.0f}, {0.05f, 0.5f}};
    for (const auto& s : steps) {
        step(s.dt);
        EXPECT_NEAR(flash->getValue(), s.value, 1e-4f) << "at " << flash->getElapsed();
    }
    EXPECT_EQ(sprite->getShaderParameters(), nullptr) << "no flash program: the look stays";
    // Only 0.05 s of the fall are left, so this step runs past the end and the sprite drops the
    // action.
    step(0.1f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getShaderProgram(), grey);
}

TEST_F(QvActionManagerTest, TheRollingCounterWrapsAndSlowsDown) {
    eng::LabelBMFont* counter = eng::LabelBMFont::create();
    scene->addChild(counter);
    counter->runAction(QvRandomNumberAnimation::create(1.0f, 3, 0));
    // The first entry is the text right after the action was started, before any time has passed.
    std::vector<std::string> shown{counter->getString()};
    for (int frame = 0; frame < 60; ++frame) {
        step(1.0f / 60.0f);
        // Records changes only: a text that stands for several frames is entered once.
        if (shown.back() != counter->getString()) shown.push_back(counter->getString());
    }
    // Stops the test when there are fewer entries, since the line below reads six of them.
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6),
              (std::vector<std::string>{"0", "1", "2", "3", "0", "1"}));
    // A change on each of the 60 frames would give 61 entries, so staying under 30 means that the
    // text stands still for many frames.
    EXPECT_LT(shown.size(), 30u) << "changes slow down";
}

// Halfway from 20 to 80 is 50; a bar that filled from empty would stand at 40 there.
TEST_F(QvActionManagerTest, TheProgressBarFillsFromWhereItWas) {
    QvProgressBar* bar = QvProgressBar::create();
    bar->setContentSize(eng::Size(200, 20));
    scene->addChild(bar);
    bar->setPercent(20.0f);
    bar->runAction(QvProgressBarAnimation::create(1.0f, 80.0f));
    step(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 80.0f);
}

TEST_F(QvActionManagerTest, PresetsAreCopiesOfTheirOwnCarryingTheirId) {
    QvActionManager actions;
    // Three ids inside the range that have no preset, then the values just outside both of its
    // ends.
    for (EActions::e none : {static_cast<EActions::e>(2), EActions::SHAKE_ON_MORTAR, static_cast<EActions::e>(6),
                             static_cast<EActions::e>(-1), EActions::COUNT}) {
        EXPECT_EQ(actions.getActionOriginal(none, false), nullptr) << none;
        EXPECT_EQ(actions.getAction(none, true), nullptr) << none;
    }

    eng::Sprite* a = eng::Sprite::create();
    eng::Sprite* b = eng::Sprite::create();
    scene->addChild(a);
    scene->addChild(b);
    // One action from each getter, running on two nodes at the same time: sharing one action
    // between them would break the checks below.
    eng::Action* blinkA = actions.getActionOriginal(EActions::BLINK, true);
    eng::Action* blinkB = actions.getAction(EActions::BLINK, true);
    ASSERT_NE(blinkA, nullptr);
    ASSERT_NE(blinkB, nullptr);
    EXPECT_NE(blinkA, blinkB);
    EXPECT_NE(dynamic_cast<eng::RepeatForever*>(blinkB), nullptr);
    a->runAction(blinkA);
    b->runAction(blinkB);
    // Exactly the first half of the blink, where the tint has reached its grey.
    step(0.5f);
    EXPECT_EQ(colorText(a), "100 100 100");
    EXPECT_EQ(colorText(b), "100 100 100");
    step(0.75f);  // on for ever: 1.25 s is a quarter into the second round
    // A round takes 1 s, so 0.25 s of the second one is half of its 0.5 s tint to grey: 255 - 77.5
    // = 177.5, cut to 177.
    EXPECT_EQ(colorText(a), "177 177 177");
    // Finds the endless wrapper by its tag, and leaves the action on the other node running.
    b->stopActionByTag(EActions::BLINK);
    EXPECT_EQ(b->numberOfRunningActions(), 0u);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);

    // Halfway from white to the flash colour, cut to whole numbers: for (150, 0, 255) that is
    // 202.5, 127.5 and 255, so "202 127 255".
    const struct {
        EActions::e id;
        const char* color;  // halfway through the first half
    } flashes[] = {{EActions::BUFF_FLASH_2, "202 127 255"},
                   {EActions::BUFF_FLASH_1, "127 255 127"},
                   {EActions::BUFF_FLASH_3, "255 127 127"},
                   {EActions::BUFF_FLASH_4, "127 255 255"}};
    for (const auto& f : flashes) {
        eng::Sprite* s = eng::Sprite::create();
        scene->addChild(s);
        eng::Action* flash = actions.getActionOriginal(f.id, false);
        ASSERT_NE(flash, nullptr) << f.id;
        EXPECT_EQ(flash->getTag(), f.id);
        s->runAction(flash);
        // Half of the 0.25 s that the tint to the flash colour takes.
        step(0.125f);
        EXPECT_EQ(colorText(s), f.color) << f.id;
        // Completes the 0.5 s of the flash: the sprite is white again and, without the repeat, the
        // action is gone.
        step(0.375f);
        EXPECT_EQ(colorText(s), "255 255 255") << f.id;
        EXPECT_EQ(s->numberOfRunningActions(), 0u) << f.id;
    }

    // A plain node is enough here, as the flinch changes the scale and no colour.
    eng::Node* dialog = eng::Node::create();
    scene->addChild(dialog);
    eng::Action* flinch = actions.getActionOriginal(EActions::FLINCH, false);
    EXPECT_EQ(flinch->getTag(), EActions::FLINCH);
    dialog->runAction(flinch);
    step(0.1f);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.2f);
    step(0.1f);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
    // Only the tag is checked here; the course of the flash has its own test above.
    EXPECT_EQ(actions.getActionOriginal(EActions::HIT_EFFECT, false)->getTag(), EActions::HIT_EFFECT);
}

TEST_F(QvActionManagerTest, TheShakeIsNewEachTimeAndEndsWhereItBegan) {
    QvActionManager actions;
    eng::Action* shake = actions.createShakeOnMortar();
    // The first shake still exists while the second is made, so two different pointers really mean
    // two actions.
    EXPECT_NE(shake, actions.createShakeOnMortar());
    EXPECT_EQ(shake->getTag(), EActions::SHAKE_ON_MORTAR);
    eng::Node* camera = eng::Node::create();
    // Starts away from the origin, so that relative moves can be told from moves to fixed points.
    camera->setPosition(eng::Point(40, 30));
    scene->addChild(camera);
    camera->runAction(shake);
    // The length of the first move, which shifts the camera by (-6, 6) from (40, 30) to (34, 36).
    step(0.06f);
    EXPECT_NEAR(camera->getPositionX(), 34.0f, 1e-4f);
    EXPECT_NEAR(camera->getPositionY(), 36.0f, 1e-4f);
    // The other six moves take 0.09 s each.
    for (int i = 0; i < 6; ++i) step(0.09f);
    step(0.01f);  // past any rounding of the sum
    EXPECT_NEAR(camera->getPositionX(), 40.0f, 1e-3f);
    EXPECT_NEAR(camera->getPositionY(), 30.0f, 1e-3f);
    EXPECT_EQ(camera->numberOfRunningActions(), 0u);
}

TEST_F(QvActionManagerTest, FadeOutHidesItsTargetWhenTransparent) {
    eng::Sprite* sprite = eng::Sprite::create();
    scene->addChild(sprite);
    // Differs from 255 on purpose of the check below: a fade from the sprite's own opacity would
    // stand at 50 halfway, not at 127.
    sprite->setOpacity(100);
    sprite->runAction(QvFadeOut::create(0.25f));
    step(0.125f);
    EXPECT_EQ(sprite->getOpacity(), 127);  // from 255, whatever it was
    // Hiding belongs to the end of the fade; a half transparent sprite must still be drawn.
    EXPECT_TRUE(sprite->isVisible());
    step(0.125f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_FALSE(sprite->isVisible());
}

}  // namespace

/*
 * Checks labels, sprites, particle systems, clipping, scroll views and controls through what a
 * caller can read back: sizes, states, touch results and child counts. The tests share a fixture
 * that runs an empty scene on the one Director and step its main loop by hand, so time passes only
 * when a test says so. Nodes that need hooks, updates, drawing or touches are added to that scene
 * first, while the label checks work on loose nodes.
 */
#include "engine/app/EngDirector.h"
#include "engine/media/EngImage.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngParticle.h"
#include "engine/nodes/EngSprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs a fresh scene for each test and counts live objects around it, so a reference that a test
// leaves behind fails that test in TearDown.
class NodeKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the count, so objects still held by the Director from earlier
        // work are not part of the baseline.
        eng::Director::get()->reset();
        baseline = eng::Object::getLiveObjectCount();
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        step(0.0f);
    }
    void TearDown() override {
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) eng::Director::get()->mainLoop(dt);
    }
    // A PNG header with the given size, enough for the size reader.
    static std::string writePng(const char* name, int w, int h) {
        std::string path = ::testing::TempDir() + name;
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0x80);
        eng::Image image;
        image.initWithImageData(pixels.data(), pixels.size(), eng::Image::kFmtRawData, w, h);
        image.saveToFile(path);
        return path;
    }
    int baseline = 0;
    eng::Scene* scene = nullptr;
};

// The sizes follow from 20 points a character plus the offset, and 32 a line. At -8, "abc" is 3 x
// 12 = 36 wide, and the two-line text takes its longer line, 6 x 12 = 72, and 2 x 32 = 64. The
// Hangul text is six bytes but two characters, so 40. "x" at -30 would be -10 wide and is held at
// 0; empty text has no height either.
TEST_F(NodeKindsTest, BitmapFontLabelMetrics) {
    struct Case {
        std::string text;
        int offset;
        eng::Size size;
    };
    const std::vector<Case> cases = {
        {"", 0, {0, 0}},
        {"abc", 0, {60, 32}},
        {"abc", -8, {36, 32}},
        {"ab\nlonger", -8, {72, 64}},
        {"\xea\xb0\x80\xeb\x82\x98", 0, {40, 32}},  // two Hangul syllables
        {"x", -30, {0, 32}},
    };
    for (const Case& c : cases) {
        eng::LabelBMFont* l = eng::LabelBMFont::create(c.text, "UI/Resource/godoB_Hiero.fnt");
        l->setXAdvanceOffset(c.offset);
        EXPECT_EQ(l->getContentSize(), c.size) << c.text << " offset " << c.offset;
    }
    eng::LabelBMFont* l = eng::LabelBMFont::create("1 234", "f.fnt");
    EXPECT_EQ(l->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    l->setString("12");
    EXPECT_EQ(l->getContentSize(), eng::Size(40, 32));
    l->setColor(eng::Color3B(255, 65, 65));
    EXPECT_EQ(l->getColor(), eng::Color3B(255, 65, 65));
}

TEST_F(NodeKindsTest, TtfLabelMetrics) {
    eng::LabelTTF* l = eng::LabelTTF::create("Hello", "Arial", 20);
    EXPECT_EQ(l->getContentSize(), eng::Size(50, 20));
    l->setString("Hi\nthere");
    EXPECT_EQ(l->getContentSize(), eng::Size(50, 40));
    // Wrapped at 30 points: 3 characters a line.
    eng::LabelTTF* boxed = eng::LabelTTF::create("abcdefg", "Arial", 20, eng::Size(30, 0), eng::TextHAlignment::kLeft);
    EXPECT_EQ(boxed->getContentSize(), eng::Size(30, 60));
    boxed->setDimensions(eng::Size(100, 50));
    EXPECT_EQ(boxed->getContentSize(), eng::Size(100, 50));
    EXPECT_EQ(boxed->getFontName(), "Arial");
}

TEST_F(NodeKindsTest, SpritesFromFilesAndFrames) {
    std::string png = writePng("eng_sprite.png", 64, 32);
    eng::Sprite* s = eng::Sprite::create(png);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(64, 32));
    EXPECT_EQ(s->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    EXPECT_EQ(eng::Sprite::create(::testing::TempDir() + "missing.png"), nullptr);
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("nothing.png"), nullptr);

    // The texture enters the cache by name and size alone, so no file is needed, and the batch
    // node below finds the same one by its name.
    eng::Texture2D* sheet = eng::TextureCache::get()->addTexture("sheet.png", eng::Size(256, 256));
    eng::SpriteFrameCache::get()->addSpriteFrame(
        eng::SpriteFrame::create(sheet, eng::Rect(10, 10, 30, 20), false, eng::Point(), eng::Size(40, 24)),
        "arrow_01.png");
    eng::Sprite* f = eng::Sprite::createWithSpriteFrameName("arrow_01.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getContentSize(), eng::Size(40, 24));  // the untrimmed size
    EXPECT_EQ(f->getTexture(), sheet);
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    batch->addChild(f);
    EXPECT_EQ(batch->getTexture(), sheet);
}

// Two of the five steps count: the first comes before the parameters are set, the fourth finds the
// sprite hidden, and the last follows their removal.
TEST_F(NodeKindsTest, ASpriteSetsItsShaderParametersInEveryDrawOfItsScene) {
    struct Counter : eng::ShaderParameters {
        void SetParameters() override { ++calls; }
        int calls = 0;
    } counter;
    eng::Sprite* sprite = eng::Sprite::create();
    scene->addChild(sprite);
    step(0.1f);
    sprite->setShaderParameters(&counter);
    step(0.1f);
    step(0.1f);
    sprite->setVisible(false);
    step(0.1f);  // hidden: not drawn
    sprite->setVisible(true);
    // Besides ending the calls, this takes the address of the local counter out of the sprite,
    // which lives on in the scene until TearDown.
    sprite->setShaderParameters(nullptr);
    step(0.1f);
    EXPECT_EQ(counter.calls, 2);
}

// Insets are distances from the texture's edges; the cap rectangle is the centre they leave. On 90
// x 60, (10, 5, 70, 40) leaves 90 - 10 - 70 = 10 on the right and 60 - 5 - 40 = 15 at the bottom.
// Moving the left inset to 20 keeps the right one, so the width becomes 90 - 20 - 10 = 60.
TEST_F(NodeKindsTest, NineSliceSpriteStretchesAroundItsInsets) {
    eng::Texture2D* t = eng::TextureCache::get()->addTexture("bg.png", eng::Size(90, 60));
    eng::SpriteFrameCache::get()->addSpriteFrame(eng::SpriteFrame::create(t, eng::Rect(0, 0, 90, 60)), "bg");
    eng::Scale9Sprite* s = eng::Scale9Sprite::createWithSpriteFrameName("bg");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(90, 60));
    EXPECT_EQ(s->getCapInsets(), eng::Rect(30, 20, 30, 20));  // centre third by default
    s->setCapInsets(eng::Rect(10, 5, 70, 40));
    EXPECT_FLOAT_EQ(s->getInsetRight(), 10);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 15);
    s->setInsetLeft(20);
    EXPECT_EQ(s->getCapInsets(), eng::Rect(20, 5, 60, 40));
    s->setPreferredSize(eng::Size(398, 305));
    EXPECT_EQ(s->getContentSize(), eng::Size(398, 305));
    EXPECT_EQ(s->getOriginalSize(), eng::Size(90, 60));
}

// The second step brings the elapsed time to 1.0 and stops the system, which stays in the scene
// for its particle life; the third step completes that 0.5 and removes it. Steps of 0.5 add up
// exactly in binary, so the comparisons at the limits hold.
TEST_F(NodeKindsTest, ParticleSystemStopsAfterItsDurationAndRemovesItself) {
    eng::ParticleSystem* p = eng::ParticleSystem::create("fx.plist");
    p->setDuration(1.0f);
    p->setLife(0.5f);
    p->setAutoRemoveOnFinish(true);
    p->setPositionType(eng::ParticleSystem::kPositionTypeGrouped);
    scene->addChild(p);
    step(0.5f);
    EXPECT_TRUE(p->isActive());
    step(0.5f);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParent(), scene);
    step(0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// The stencil has no parent, so it runs only because the clipping node passes its own hooks on to
// it.
TEST_F(NodeKindsTest, ClippingStencilFollowsTheNodesLifeCycle) {
    eng::Node* stencil = eng::Node::create();
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr);
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

// A list row that records taps, registered after (and so served after) the
// scroll view, the way dialogs number their priorities.
class Row : public eng::Layer {
public:
    static Row* create(eng::ScrollView* view, int* taps) {
        Row* r = eng::createObject<Row>();
        r->_view = view;
        r->_taps = taps;
        r->setTouchMode(kTouchesOneByOne);
        r->setTouchPriority(10);
        r->setTouchEnabled(true);
        r->setContentSize(eng::Size(100, 40));
        return r;
    }
    // Relies on the view having handled this touch first, which its priority 0 before the row's 10
    // ensures; otherwise the answer would describe an earlier touch. A refused touch is also
    // marked cancelled.
    bool touchBegan(eng::Touch*, eng::Event*) override {
        _cancelled = _view->hasTouchStoppedScrolling();
        return !_cancelled;
    }
    void touchMoved(eng::Touch*, eng::Event*) override {
        if (_view->isDragging()) _cancelled = true;
    }
    void touchEnded(eng::Touch*, eng::Event*) override {
        if (!_cancelled) ++*_taps;
    }

private:
    eng::ScrollView* _view = nullptr;
    int* _taps = nullptr;
    bool _cancelled = false;
};

TEST_F(NodeKindsTest, ScrollViewDragsDeceleratesAndReportsAStoppingTouch) {
    eng::ScrollView* view = eng::ScrollView::create(eng::Size(100, 200));
    view->setDirection(eng::ScrollView::kDirectionVertical);
    view->setBounceable(false);
    view->setContainerSize(eng::Size(100, 1000));
    view->setTouchPriority(0);
    int taps = 0;
    view->getContainer()->addChild(Row::create(view, &taps));
    scene->addChild(view);
    // Top-aligned start: offset y = 200 - 1000.
    view->setContentOffset(eng::Point(0, -800));
    eng::TouchDispatcher* td = eng::Director::get()->getTouchDispatcher();
    // Touch y counts down from the top of the window, so h - 20 is 20 points above its bottom, and
    // a smaller y is higher up.
    const float h = eng::Director::get()->getWinSize().height;

    // A tap: no drag, the row gets it.
    td->touchBegan(1, 50, h - 20);
    td->touchEnded(1, 50, h - 20);
    EXPECT_EQ(taps, 1);

    // A drag upwards by 60 points in 3 moves of 20; the first passes the
    // threshold and counts in full.
    td->touchBegan(2, 50, h - 20);
    for (int i = 1; i <= 3; ++i) td->touchMoved(2, 50, h - 20 - 20.0f * i);
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -800 + 60);
    td->touchEnded(2, 50, h - 80);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(view->isDecelerating());
    step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -740 + 20);  // the last move, once
    // A touch during the fling stops it and does not tap the row.
    td->touchBegan(3, 50, h - 20);
    EXPECT_TRUE(view->hasTouchStoppedScrolling());
    EXPECT_FALSE(view->isDecelerating());
    td->touchEnded(3, 50, h - 20);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(view->hasTouchStoppedScrolling());

    // Bounds: a long fling stops at the end of the content.
    view->setContentOffset(eng::Point(0, -10));
    td->touchBegan(4, 50, h - 20);
    td->touchMoved(4, 50, h - 60);
    td->touchMoved(4, 50, h - 100);
    td->touchEnded(4, 50, h - 100);
    step(1.0f / 60.0f, 10);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
    EXPECT_FALSE(view->isDecelerating());
}

TEST_F(NodeKindsTest, ScrollViewIgnoresTouchesOutsideItsViewRect) {
    eng::ScrollView* view = eng::ScrollView::create(eng::Size(100, 100));
    view->setPosition(200, 200);
    view->setScale(2.0f);
    scene->addChild(view);
    // Lower-left corner at the position, then scaled about the centre:
    // world (150..350, 150..350).
    EXPECT_EQ(view->getViewRect(), eng::Rect(150, 150, 200, 200));
    const float h = eng::Director::get()->getWinSize().height;
    eng::TouchDispatcher* td = eng::Director::get()->getTouchDispatcher();
    // Both touches start at world height 200, inside the rectangle; only x differs, 140 lying left
    // of its edge at 150 and 160 right of it.
    td->touchBegan(1, 140, h - 200);
    td->touchMoved(1, 140, h - 240);
    EXPECT_FALSE(view->isDragging());
    td->touchEnded(1, 140, h - 240);
    td->touchBegan(2, 160, h - 200);
    td->touchMoved(2, 160, h - 240);
    EXPECT_TRUE(view->isDragging());
    td->touchEnded(2, 160, h - 240);
}

// The priorities are set before the control joins the running scene, and it is registered by the
// time addChild returns.
TEST_F(NodeKindsTest, ControlClaimsAndSwallowsAtItsPriority) {
    eng::Control* c = eng::Control::create();
    c->setContentSize(eng::Size(50, 50));
    c->setTouchPriority(-5);
    c->setDefaultTouchPriority(-5);
    scene->addChild(c);
    EXPECT_TRUE(eng::Director::get()->getTouchDispatcher()->isRegistered(c));
    EXPECT_EQ(eng::Director::get()->getTouchDispatcher()->getPriority(c), -5);
    c->setEnabled(false);
    EXPECT_FALSE(c->isEnabled());
}

}  // namespace

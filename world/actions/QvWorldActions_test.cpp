// Deferred removal, the node fade and the camera zoom step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/EngDirector.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "world/actions/QvActionNodeFadeOut.h"
#include "world/actions/QvActionPinchZoom.h"
#include "world/actions/QvGabageCollector.h"
#include "world/render/QvRenderUtil.h"
#include "world/testing/QvGeometryPrinters.h"

namespace {

// Gives each test a reset director, a window of 1000 by 500 and a running scene. Time moves only
// through step, so the tests decide exactly how far an action has come.
class QvWorldActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1000, 500));
        scene = eng::Scene::create();
        eng::Director::get()->runWithScene(scene);
        // A frame of zero seconds runs the loop once with the scene set, without using up time
        // that a test measures.
        step(0.0f);
    }
    void TearDown() override { eng::Director::get()->reset(); }
    static void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::get()->mainLoop(dt);
    }
    eng::Scene* scene = nullptr;
};

// A node whose clean-up trashes another one, as a finished effect may.
class TrashingNode : public eng::Node {
public:
    QvGabageCollector* collector = nullptr;
    eng::Node* next = nullptr;
    void cleanup() override {
        eng::Node::cleanup();
        // This runs while the collector is walking its queue, so the queue grows during the pass.
        // Clearing next afterwards keeps a second clean-up from queueing the same node again.
        if (next != nullptr) collector->trash(next);
        next = nullptr;
    }
};

// Covers the queue without a recycler: a null, a node whose clean-up trashes its sibling, and a
// parentless node queued twice.
TEST_F(QvWorldActionsTest, TrashedNodesLeaveTheirParentsAtTheNextUpdate) {
    QvGabageCollector collector;
    eng::Node* parent = eng::Node::create();
    scene->addChild(parent);
    auto* first = new TrashingNode();
    first->autorelease();
    eng::Node* second = eng::Node::create();
    eng::RefPtr<eng::Node> loose(eng::Node::create());  // no parent
    first->collector = &collector;
    first->next = second;
    parent->addChild(first);
    parent->addChild(second);
    // Five seconds long and never stepped, so it can only be gone at the end because the clean-up
    // stopped it.
    first->runAction(eng::MoveBy::create(5.0f, eng::Point(10, 0)));
    // Taken as a baseline because the count may still include a pending autorelease besides the
    // RefPtr.
    const unsigned held = loose->getReferenceCount();
    collector.trash(nullptr);
    collector.trash(first);
    collector.trash(loose.get());
    collector.trash(loose.get());
    EXPECT_EQ(loose->getReferenceCount(), held + 2) << "held once per trash";
    EXPECT_EQ(parent->getChildrenCount(), 2) << "nothing before the update";

    // The pass gives up the parent's and the queue's references; this one keeps the node alive for
    // the check on its actions.
    eng::RefPtr<eng::Node> keep(first);
    collector.update();
    EXPECT_EQ(parent->getChildrenCount(), 0) << "the second went in the same pass";
    EXPECT_EQ(first->numberOfRunningActions(), 0u) << "removed with clean-up";
    EXPECT_EQ(loose->getReferenceCount(), held);
    EXPECT_EQ(collector.getQueuedCount(), 0u);
}

// Takes the nodes of odd tags it is offered, logging every offer.
class OddRecycler : public QvNodeRecycler {
public:
    bool recycle(eng::Node* node) override {
        offered.push_back(node->getTag());
        if (node->getTag() % 2 == 0) return false;
        // The RefPtr retains the node, which keeps it alive once the collector has released its
        // own reference.
        taken.emplace_back(node);
        return true;
    }
    std::vector<int> offered;
    std::vector<eng::RefPtr<eng::Node>> taken;
};

// A node whose exit moves it to another parent.
class MovingNode : public eng::Node {
public:
    eng::Node* to = nullptr;
    void onExit() override {
        eng::Node::onExit();
        if (eng::Node* next = to) {
            // Cleared before the move, so a further exit during the removal does not start a
            // second one.
            to = nullptr;
            // The old parent may hold the last reference; without this one the node could be
            // destroyed before the new parent takes it.
            eng::RefPtr<eng::Node> keep(this);
            removeFromParentAndCleanup(false);
            next->addChild(this);
        }
    }
};

// Offered: what the pass removed from a parent with clean-up while the
// queue's reference is the last; not a node another holds, one without a
// parent, or one its exit put in another parent.
TEST_F(QvWorldActionsTest, TheRecyclerIsOfferedOnlyWhatTheCollectorRemovedAndNothingElseHolds) {
    QvGabageCollector collector;
    OddRecycler recycler;
    eng::Node* parent = eng::Node::create();
    eng::Node* other = eng::Node::create();
    scene->addChild(parent);
    scene->addChild(other);
    for (int tag = 1; tag <= 4; ++tag) parent->addChild(eng::Node::create(), 0, tag);
    auto* moving = new MovingNode();
    moving->autorelease();
    moving->to = other;
    parent->addChild(moving, 0, 5);
    eng::RefPtr<eng::Node> held(parent->getChildByTag(3));
    eng::RefPtr<eng::Node> loose(eng::Node::create());
    loose->setTag(7);
    step(0.0f);  // the autoreleases paid: the parents own their children alone
    // Tag 5 is queued before 4, which shows that the pass goes on after a node that moved itself
    // away.
    for (int tag : {1, 2, 3, 5, 4}) collector.trash(parent->getChildByTag(tag));
    collector.trash(loose.get());
    collector.update(&recycler);
    EXPECT_EQ(recycler.offered, (std::vector<int>{1, 2, 4}));
    ASSERT_EQ(recycler.taken.size(), 1u);
    EXPECT_EQ(recycler.taken[0]->getTag(), 1);
    // The one reference left is the recycler's own; the queue's has been released.
    EXPECT_EQ(recycler.taken[0]->getReferenceCount(), 1u);
    EXPECT_EQ(recycler.taken[0]->getParent(), nullptr);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(other->getChildByTag(5), moving);
    EXPECT_EQ(collector.getQueuedCount(), 0u);
}

// Checks opacities and visibility after each half second, for fades without a delay and for one
// that waits three seconds first.
TEST_F(QvWorldActionsTest, NodeFadeOutFadesTheChildrenAfterItsDelayAndHidesTheNode) {
    const struct {
        float delay, fade;
        std::vector<int> opacities;  // after each 0.5 s step
    } cases[] = {
        {0.0f, 0.5f, {0}},
        {0.0f, 1.0f, {127, 0}},
        {3.0f, 1.0f, {255, 255, 255, 255, 255, 255, 127, 0}},
    };
    for (const auto& c : cases) {
        eng::Node* node = eng::Node::create();
        // Hidden beforehand, so the node can only be visible in the checks because the action's
        // start showed it.
        node->setVisible(false);
        eng::LabelBMFont* a = eng::LabelBMFont::create();
        eng::LabelBMFont* b = eng::LabelBMFont::create();
        // An opacity other than 255, to prove that the start resets it: the delayed case expects
        // 255 from the first step on.
        a->setOpacity(10);
        node->addChild(a);
        node->addChild(b);
        // Mixes in a child that is not a label, which the fade has to get past.
        node->addChild(eng::Node::create());
        scene->addChild(node);
        node->runAction(QvActionNodeFadeOut::create(c.delay, c.fade));
        for (size_t i = 0; i < c.opacities.size(); ++i) {
            step(0.5f);
            // In the delayed case the sixth step lands on x = 0.75, exactly the delay's share, and
            // still shows 255. The seventh has x = 0.875, half the fade, and shows 127.
            EXPECT_EQ(a->getOpacity(), c.opacities[i]) << c.delay << "+" << c.fade << " step " << i;
            EXPECT_EQ(b->getOpacity(), c.opacities[i]) << c.delay << "+" << c.fade << " step " << i;
            EXPECT_EQ(node->isVisible(), i + 1 < c.opacities.size()) << c.delay << "+" << c.fade << " step " << i;
        }
        scene->removeChild(node);
    }
    EXPECT_EQ(QvActionNodeFadeOut::create(-1.0f, 1.0f), nullptr);
}

// Tests the zoom step by itself, with no action around it. Half way to scale 2 the scale is 1.5;
// the pivot's local point is (1500, 750), so the position moves from (-1000, -500) by half of that
// to (-1750, -875). At the far side, scale 0.5 makes the world 1500 by 750, and a view of 1000 by
// 500 allows no position below (-500, -250).
TEST_F(QvWorldActionsTest, ThePinchZoomStepKeepsThePivotUnlessTheClampMovesTheView) {
    const eng::Size world(3000, 1500), view(1000, 500);
    const struct {
        const char* what;
        eng::Point start;
        float t, from, to;
        eng::Point pivot;
        float scale;
        eng::Point position;
    } cases[] = {
        {"t = 1 at once", eng::Point(-1000, -500), 1.0f, 1.0f, 2.0f, eng::Point(500, 250), 2.0f,
         eng::Point(-2500, -1250)},
        {"half way", eng::Point(-1000, -500), 0.5f, 1.0f, 2.0f, eng::Point(500, 250), 1.5f, eng::Point(-1750, -875)},
        {"clamped at the lower-left corner", eng::Point(0, 0), 1.0f, 1.0f, 0.5f, eng::Point(0, 0), 0.5f,
         eng::Point(0, 0)},
        {"clamped at the far side", eng::Point(-2000, -1000), 1.0f, 1.0f, 0.5f, eng::Point(0, 0), 0.5f,
         eng::Point(-500, -250)},
    };
    for (const auto& c : cases) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        node->setPosition(c.start);
        // Taken before the zoom, as the point under the pivot afterwards depends on the new scale
        // and position.
        const eng::Point local = node->convertToNodeSpace(c.pivot);
        QvRenderUtil::doPinchZoom(c.t, c.from, c.to, c.pivot, world, view, node);
        EXPECT_EQ(node->getScale(), c.scale) << c.what;
        EXPECT_EQ(node->getPosition(), c.position) << c.what;
        // The right-hand side is the position that keeps the pivot in place without a clamp. Only
        // the far-side case differs from it, so only there is the pivot not checked.
        if (c.position == c.start - local * (c.scale - 1.0f)) {
            EXPECT_EQ(node->convertToWorldSpace(local), c.pivot) << c.what;
        }
        scene->removeChild(node);
    }
}

// Runs the action through the main loop in both modes, checking half way and at the end. The world
// is large enough that the clamp moves neither view.
TEST_F(QvWorldActionsTest, PinchZoomActionsRunFromTheStartScale) {
    const eng::Size world(3000, 1500), view(1000, 500);
    // Around a screen point: the point under it stays.
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->setPosition(eng::Point(-1000, -500));
    const eng::Point under = node->convertToNodeSpace(eng::Point(500, 250));
    node->runAction(QvActionPinchZoom::create(1.0f, 2.0f, eng::Point(500, 250), view, world, false));
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
    EXPECT_EQ(node->convertToWorldSpace(under), eng::Point(500, 250));
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);

    // Centred on a point of the node's own space.
    eng::Node* centred = eng::Node::create();
    scene->addChild(centred);
    // Differs from the default scale of 1, so the half-way value below depends on the scale read
    // at the start: 0.5 + (1.5 - 0.5) * 0.5 = 1.
    centred->setScale(0.5f);
    const eng::Point pivot(1500, 700);
    centred->runAction(QvActionPinchZoom::create(1.0f, 1.5f, pivot, view, world, true));
    step(0.5f);
    EXPECT_FLOAT_EQ(centred->getScale(), 1.0f);
    // The centre of the 1000 by 500 view, where the pivot must be at each step and not just at the
    // end.
    EXPECT_EQ(centred->convertToWorldSpace(pivot), eng::Point(500, 250));
    step(0.5f);
    EXPECT_FLOAT_EQ(centred->getScale(), 1.5f);
    EXPECT_EQ(centred->convertToWorldSpace(pivot), eng::Point(500, 250));
}

}  // namespace

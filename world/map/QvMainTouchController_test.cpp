/*
 * Drives the touch layer with scripted fingers against the fixture's world view, on a clock the
 * tests step themselves. The move controller is replaced by a recorder whose answers each test
 * sets, so the layer's decisions show up as state digits and a text log of calls, while scrolls
 * and zooms are read from the world view itself. SetUp loads one small global row, whose distances
 * and times give the numbers in the scripts. The last test checks the zoom limits and the position
 * clamping of QvScrollZoomUtil without a layer.
 */
#include "world/map/QvMainTouchController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/buildings/QvBuildingMoveController.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "world/map/QvScrollZoomUtil.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// The global row of the packaged tables, as far as touch goes.
const char* kSampleGlobal = R"([{"type":0,"zoom_default":1.0,"zoom_max":1.5,"zoom_ex":1.8,"time_zoom_ex_out":0.3,)"
                            R"("zoom_sensi":0.004,"time_select_confirm":0.15,"pixel_sensi_move":10,)"
                            R"("pixel_friction_per_sec":5,"pixel_scroll_limit":2}])";

// Window 1600 x 1000 against a world of 3072 x 1664: the view-to-world
// ratio 1000 / 1664 is above 0.5, and the UI scale is 1.25.
const eng::Size kWindow(1600, 1000);
// At scale 1 the position can run from -1472 to 0 across and from -664 to 0 in height (1600 - 3072
// and 1000 - 1664), so this start leaves room to scroll either way before an edge stops the world.
const eng::Point kStart(-800, -400);

// Rounds to whole points, so logs and positions compare as text without float noise.
std::string point(const eng::Point& p) {
    return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
           std::to_string(static_cast<int>(std::lround(p.y)));
}

// Answers as configured and writes down what it is asked.
class RecordingMoveController : public QvBuildingMoveController {
public:
    ENG_CREATE_FUNC(RecordingMoveController)

    int16_t selectBuilding(const eng::Point&, bool tap) override {
        log += std::string(tap ? "tap " : "hold ");
        return tap || holdSelects ? selectID : -1;
    }
    bool pick(int16_t bid, const eng::Point&) override {
        // A refused pick leaves no trace in the log, so the case that cannot grab its building
        // expects calls that begin with unselect7.
        if (picks) log += "pick" + std::to_string(bid) + " ";
        return picks;
    }
    bool moveBuilding(int16_t bid, const eng::Point& offset) override {
        log += "move" + std::to_string(bid) + "(" + point(offset) + ") ";
        return moves;
    }
    void unpick(int16_t bid, const eng::Point& offset) override {
        log += "drop" + std::to_string(bid) + "(" + point(offset) + ") ";
    }
    bool checkOverlap(int16_t) override { return overlaps; }
    void unselectBuilding(int16_t bid) override { log += "unselect" + std::to_string(bid) + " "; }

    int16_t selectID = -1;
    bool holdSelects = true;  // false: an unmovable building
    bool picks = false;
    bool overlaps = false;
    bool moves = true;
    std::string log;
};

// One touch event or a wait. Points are view coordinates (y down); a second
// touch (id2 > 0) joins the same event. For 'w' x is the time in seconds,
// stepped in frames of 1/20 s ('f': frames of 1/60 s).
struct stStep {
    char op;
    int id;
    float x, y;
    int id2;
    float x2, y2;
};

stStep began(int id, float x, float y = 500) { return {'b', id, x, y, 0, 0, 0}; }
stStep moved(int id, float x, float y = 500) { return {'m', id, x, y, 0, 0, 0}; }
stStep ended(int id, float x, float y = 500) { return {'e', id, x, y, 0, 0, 0}; }
stStep cancelled(int id, float x, float y = 500) { return {'c', id, x, y, 0, 0, 0}; }
stStep movedBoth(int id, float x, int id2, float x2) { return {'m', id, x, 500, id2, x2, 500}; }
stStep wait(float seconds) { return {'w', 0, seconds, 0, 0, 0, 0}; }
stStep frames(int count) { return {'f', 0, static_cast<float>(count), 0, 0, 0, 0}; }

// One row of the scripted test: the layer's settings, the recorder's answers, the steps and the
// expected outcome. A NaN x in moved skips the position check, for rows where zooming shifts the
// world.
struct stTouchCase {
    const char* name;
    bool selectable, moveable;
    int16_t selected;  // before the script; -1 none
    int16_t selectID;
    bool holdSelects, picks, overlaps, moves;
    std::vector<stStep> script;
    const char* states;  // the state after each step
    const char* calls;
    int16_t selectedAfter;
    eng::Point moved;  // of the world view from kStart
    float scale;
};

class QvMainTouchControllerTest : public qvtest::WorldTest {
protected:
    // The order matters: the tables and the world's background must be in place before the layer
    // enters the scene, because it then reads its zoom limits from them. The layer retains the
    // recorder, so mover stays valid while the layer holds it.
    void SetUp() override {
        startWorld("", kWindow);
        loadTables({qvtest::tableElement("building", qvtest::buildingRows()),
                    qvtest::tableElement("building_res", qvtest::buildingResRows()),
                    qvtest::tableElement("global", kSampleGlobal)});
        gameData()->setPixelDensity(2.0f);
        world()->setBackground();
        world()->setPosition(kStart);
        touch = QvMainTouchController::create();
        mover = RecordingMoveController::create();
        touch->setBuildingMoveController(mover);
        scene->addChild(touch);
        step(0.0f);
    }

    // Sends touch steps and turns the others into frames. Rounding guards the float division: 0.2
    // s in steps of 0.05 s must give 4 frames, not 3.
    void run(const stStep& s) {
        std::vector<eng::TouchInput> event{{s.id, s.x, s.y}};
        if (s.id2 > 0) event.push_back({s.id2, s.x2, s.y2});
        if (qvtest::sendTouches(s.op, event)) {
            return;
        }
        if (s.op == 'w') {
            step(0.05f, static_cast<int>(std::lround(s.x / 0.05f)));
        } else {
            step(1.0f / 60.0f, static_cast<int>(s.x));
        }
    }

    QvMainTouchController* touch = nullptr;
    RecordingMoveController* mover = nullptr;
};

// In the overlap row the building is grabbed at 600 and let go at 650; the touch at 900 shifts the
// grab point by 250 to 850, so the move to 910 asks for an offset of 60, not 10. In the hold rows
// 0.2 s outlasts the time_select_confirm of 0.15 s, and the double-tap rows wait 0.1 s and 0.3 s,
// on either side of the 0.2 s window.
TEST_F(QvMainTouchControllerTest, ScriptedTouchesOnTheManualClock) {
    // The larger of 1600 / 3072 (0.521) and 1000 / 1664 (0.601) is the smallest scale at which the
    // world still covers the window both ways.
    const float kMin = 1000.0f / 1664.0f;
    // clang-format off
    const stTouchCase cases[] = {
        // name; selectable, moveable; selected before; the move controller's
        // answers (id selected, hold selects, picks, overlaps, moves); script;
        // states after each step; calls; selected after; world moved; scale.
        // pixel_sensi_move 10 x density 2: 20 points do not start a scroll.
        {"a move of exactly the threshold is a tap", true, true, -1, -1, true, false, false, true,
         {began(1, 600), moved(1, 620), ended(1, 620)},
         "000", "tap ", -1, {0, 0}, 1.0f},
        {"one point more scrolls from the next move", true, true, -1, -1, true, false, false, true,
         {began(1, 600), moved(1, 621), moved(1, 651), moved(1, 661, 490)},
         "0333", "", -1, {40, 10}, 1.0f},
        {"a tap on the selected building unselects it", true, true, 7, 7, true, true, false, true,
         {began(1, 600), moved(1, 605), ended(1, 605)},
         "440", "pick7 move7(5,0) unselect7 ", -1, {0, 0}, 1.0f},
        {"a tap unselects it too when it cannot be grabbed", true, true, 7, 7, true, false, false, true,
         {began(1, 600), ended(1, 600)},
         "00", "unselect7 tap unselect7 ", -1, {0, 0}, 1.0f},
        {"a hold selects and drags a movable building", true, true, -1, 7, true, true, false, true,
         {began(1, 600), wait(0.2f), moved(1, 650), ended(1, 650)},
         "0440", "hold move7(50,0) drop7(50,0) ", 7, {0, 0}, 1.0f},
        {"an unmovable building is selected by a tap only", true, true, -1, 7, false, false, false, true,
         {began(1, 600), wait(0.2f), ended(1, 600)},
         "000", "hold tap ", 7, {0, 0}, 1.0f},
        {"a drop on an overlap stays undropped, the next touch goes on", true, true, -1, 7, true, true, true, true,
         {began(1, 600), wait(0.2f), moved(1, 650), ended(1, 650), began(2, 900), moved(2, 910), ended(2, 910)},
         "0440440", "hold move7(50,0) pick7 move7(60,0) ", 7, {0, 0}, 1.0f},
        {"a drag whose building is gone gives up", true, true, 7, 7, true, true, false, false,
         {began(1, 600), moved(1, 650), moved(1, 700)},
         "400", "pick7 move7(50,0) unselect7 ", -1, {0, 0}, 1.0f},
        {"a second tap after 0.1 s zooms to zoom_default x UI scale", true, true, -1, -1, true, false, false, true,
         {began(1, 800), ended(1, 800), wait(0.1f), began(2, 800), ended(2, 800), wait(0.4f)},
         "000000", "tap tap ", -1, {NAN, NAN}, 1.25f},
        {"a second tap after 0.3 s does not", true, true, -1, -1, true, false, false, true,
         {began(1, 800), ended(1, 800), wait(0.3f), began(2, 800), ended(2, 800), wait(0.4f)},
         "000000", "tap tap ", -1, {0, 0}, 1.0f},
        {"pinching in stops at the view-to-world ratio", true, true, -1, -1, true, false, false, true,
         {began(1, 300), began(2, 1300), movedBoth(1, 790, 2, 810), ended(1, 790), ended(2, 810)},
         "01120", "", -1, {NAN, NAN}, kMin},
        {"a spring-back from 1.2 x zoom_max ends at zoom_max", true, true, -1, -1, true, false, false, true,
         {began(1, 700), began(2, 900), movedBoth(1, 500, 2, 1100), ended(1, 500), ended(2, 1100), wait(0.35f)},
         "011200", "", -1, {NAN, NAN}, 1.5f},
        {"not selectable: one finger always scrolls", false, true, -1, 7, true, true, false, true,
         {began(1, 600), moved(1, 605), wait(0.2f), moved(1, 615)},
         "3333", "", -1, {15, 0}, 1.0f},
        {"not movable: a hold selects without a drag", true, false, -1, 7, true, true, false, true,
         {began(1, 600), wait(0.2f), moved(1, 630), moved(1, 640)},
         "0033", "hold ", 7, {10, 0}, 1.0f},
        {"a cancelled touch frees its slot", true, true, -1, -1, true, false, false, true,
         {began(1, 300), began(2, 1300), cancelled(1, 300), cancelled(2, 1300), began(3, 600), ended(3, 600)},
         "012000", "tap ", -1, {0, 0}, 1.0f},
    };
    // clang-format on
    for (const stTouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so that world is torn down first. A fresh
        // one for each row keeps selections, timers and scale from leaking into the next, and the
        // last is left for the framework's own TearDown.
        TearDown();
        SetUp();
        touch->setBuildingSelectable(c.selectable);
        touch->setBuildingMoveable(c.moveable);
        // This selection does not pass through the recorder, so the log is still empty when the
        // script begins.
        if (c.selected != -1) touch->selectBuilding(c.selected);
        mover->selectID = c.selectID;
        mover->holdSelects = c.holdSelects;
        mover->picks = c.picks;
        mover->overlaps = c.overlaps;
        mover->moves = c.moves;
        std::string states;
        for (const stStep& s : c.script) {
            run(s);
            states += static_cast<char>('0' + touch->getState());
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(mover->log, c.calls);
        EXPECT_EQ(touch->getSelectedBID(), c.selectedAfter);
        if (!std::isnan(c.moved.x)) {
            EXPECT_EQ(point(world()->getPosition() - kStart), point(c.moved));
        }
        EXPECT_NEAR(world()->getScale(), c.scale, 1e-4f);
    }
}

TEST_F(QvMainTouchControllerTest, UnselectBuildingEndsASelectionAndItsDrag) {
    mover->selectID = 7;
    mover->picks = true;
    for (const stStep& s : {began(1, 600), wait(0.2f)}) run(s);
    ASSERT_EQ(touch->getState(), QvMainTouchController::kStateDrag);
    eng::NotificationCenter::get()->postNotification("UnselectBuilding");
    EXPECT_EQ(touch->getSelectedBID(), -1);
    EXPECT_EQ(touch->getState(), QvMainTouchController::kStateTap);
    EXPECT_EQ(mover->log, "hold unselect7 ");
    eng::NotificationCenter::get()->postNotification("UnselectBuilding");  // nothing selected: nothing to do
    EXPECT_EQ(mover->log, "hold unselect7 ");
}

// A followed node's origin stays in the middle of the view as it moves, as
// far as the world's edges allow; following nothing leaves the world still.
TEST_F(QvMainTouchControllerTest, AFollowedNodeStaysInTheMiddleOfTheView) {
    eng::Node* walker = eng::Node::create();
    world()->addChild(walker);
    // At scale 1 the expected position is half the window minus the node's place: 800 - 1500 =
    // -700 and 500 - 800 = -300. For (100, 100) that would be (700, 400), held at 0; for (3000,
    // 1600) it would be (-2200, -1100), held at -1472 and -664.
    const struct {
        eng::Point at;     // in the world view
        eng::Point world;  // the world view's position after a frame
    } steps[] = {
        {{1500, 800}, {-700, -300}},
        {{2000, 900}, {-1200, -400}},
        {{100, 100}, {0, 0}},           // the world's corner holds
        {{3000, 1600}, {-1472, -664}},  // and the opposite one
    };
    touch->followNode(walker);
    EXPECT_EQ(touch->getFollowNode(), walker);
    for (const auto& s : steps) {
        walker->setPosition(s.at);
        step(1.0f / 60.0f);
        EXPECT_EQ(point(world()->getPosition()), point(s.world)) << point(s.at);
    }
    touch->followNode(nullptr);
    EXPECT_EQ(touch->getFollowNode(), nullptr);
    // If the update were still running, this move would pull the world to (-700, -300).
    walker->setPosition(eng::Point(1500, 800));
    step(1.0f / 60.0f, 3);
    EXPECT_EQ(point(world()->getPosition()), point(eng::Point(-1472, -664)));
}

TEST_F(QvMainTouchControllerTest, ZoomsKeepTheWorldOverTheWholeView) {
    for (const stStep& s : {began(1, 300), began(2, 1300), movedBoth(1, 790, 2, 810)}) run(s);
    const eng::Point p = world()->getPosition();
    const float s = world()->getScale();
    // The pinch ends at the smallest scale, about 0.601, where the world is just as high as the
    // window. That leaves no vertical slack, so the far edges get a small tolerance for float
    // rounding.
    EXPECT_LE(p.x, 0.0f);
    EXPECT_LE(p.y, 0.0f);
    EXPECT_GE(p.x + 3072 * s, kWindow.width - 1e-3f);
    EXPECT_GE(p.y + 1664 * s, kWindow.height - 1e-3f);
}

TEST_F(QvMainTouchControllerTest, TheSpringBackLastsScaleTimesTimeOverZoomEx) {
    for (const stStep& s : {began(1, 700), began(2, 900), movedBoth(1, 500, 2, 1100)}) run(s);
    ASSERT_FLOAT_EQ(world()->getScale(), 1.8f);  // zoom_ex = 1.2 x zoom_max
    run(ended(1, 500));
    // Lifting the first finger starts no zoom; the spring-back begins with the last one.
    run(ended(2, 1100));
    // 1.8 x 0.3 / 1.8 = 0.3 s
    step(0.01f, 29);
    // At 0.29 s the zoom is still running; two more steps of 0.01 s carry it past its end at 0.3
    // s.
    EXPECT_GT(world()->getScale(), 1.5f);
    step(0.01f, 2);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.5f);
}

TEST_F(QvMainTouchControllerTest, AFlingGlidesAndStopsBelowTheScrollLimit) {
    for (const stStep& s : {began(1, 600), moved(1, 630), moved(1, 640), ended(1, 640)}) run(s);
    const float released = world()->getPositionX();
    EXPECT_FLOAT_EQ(touch->getVelocity().x, 600.0f);  // 10 points x 60
    run(frames(2));
    EXPECT_GT(world()->getPositionX(), released);
    // At friction 5 each frame of 1/60 s keeps 11/12 of the speed, so 600 falls below 120, or 2
    // points a frame, in the 19th frame. The glide covers about 89 points, well short of the edge
    // 790 points away, so friction and not the edge stops it.
    run(frames(120));
    const float stopped = world()->getPositionX();
    EXPECT_LT(touch->getVelocity().length() / 60.0f, 2.0f);
    run(frames(30));
    EXPECT_FLOAT_EQ(world()->getPositionX(), stopped);
}

TEST(QvScrollZoomUtilTest, TheMinimumScaleLetsTheContentCoverTheView) {
    QvScrollZoomUtil util;
    util.init(eng::Size(1600, 1000), eng::Size(3072, 1664), 1.8f, 0.5f);
    EXPECT_FLOAT_EQ(util.getMinScale(), 1000.0f / 1664.0f);
    // Here the ratios are 1280 / 3072 = 0.417 and 800 / 1664 = 0.481, both under the 0.5 passed
    // in, so that floor holds.
    util.init(eng::Size(1280, 800), eng::Size(3072, 1664), 1.8f, 0.5f);
    EXPECT_FLOAT_EQ(util.getMinScale(), 0.5f);
    // An x of 10 would leave a gap at the near edge and goes back to 0; a y of -2000 lies beyond
    // the far limit of 800 - 1664 = -864 and stops there.
    EXPECT_EQ(QvScrollZoomUtil::clampPosition(eng::Point(10, -2000), 1.0f, eng::Size(1280, 800), eng::Size(3072, 1664)),
              eng::Point(0, 800 - 1664));
}

}  // namespace

/*
 * Plays scripted touches against the combat touch layer and compares what comes out: the state
 * after each step, the x of the deploys, the fingers still held, and whether the world moved or
 * zoomed. The fixture builds a world with the layer in it and listens for the deploy notification,
 * while run() turns one script step into a touch event or into frames of waiting. A single test
 * walks a table of cases and rebuilds the fixture before each, so that a case starts from the same
 * world position with an empty deploy record.
 */
#include "scenes/combat/QvCombatTouchController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/nodes/EngTouch.h"
#include "scenes/combat/QvCombatController.h"
#include "world/testing/QvWorldTestSupport.h"

namespace {

// The cases lean on these numbers: zoom_max 1.5 is the scale the spring-back case ends on, and
// pixel_sensi_move 10, with the density of 2 from SetUp, keeps a move from 600 to 615 a tap and
// makes one from 600 to 650 a drag.
const char* kGlobal = R"([{"type":0,"zoom_default":1.0,"zoom_max":1.5,"zoom_ex":1.8,"time_zoom_ex_out":0.3,)"
                      R"("zoom_sensi":0.004,"pixel_sensi_move":10,"pixel_friction_per_sec":5,)"
                      R"("pixel_scroll_limit":2}])";
const eng::Size kWindow(1600, 1000);
const eng::Point kStart(-800, -400);

// A touch event (view points, y down; a second touch when id2 > 0) or a wait
// in frames of 1/20 s.
struct stStep {
    char op;
    int id;
    float x;
    int id2 = 0;
    float x2 = 0;
};
stStep began(int id, float x) { return {'b', id, x}; }
stStep moved(int id, float x) { return {'m', id, x}; }
stStep ended(int id, float x) { return {'e', id, x}; }
stStep cancelled(int id, float x) { return {'c', id, x}; }
stStep movedBoth(int id, float x, int id2, float x2) { return {'m', id, x, id2, x2}; }
// A wait carries its seconds in x, where the other steps hold the touch position; run() reads them
// back from there.
stStep wait(float seconds) { return {'w', 0, seconds}; }

class QvCombatTouchControllerTest : public qvtest::WorldTest {
protected:
    void SetUp() override {
        startWorld("", kWindow);
        loadTables({qvtest::tableElement("global", kGlobal)});
        gameData()->setPixelDensity(2.0f);
        world()->setBackground();
        world()->setPosition(kStart);
        touch = QvCombatTouchController::create();
        scene->addChild(touch);
        eng::NotificationCenter::get()->addObserver(&observer, "onClickGenTroopOnCombat", [this](eng::Object* payload) {
            auto* message = dynamic_cast<MSG_onClickGenTroopOnCombat*>(payload);
            // A payload of another type is recorded as "? ", which matches no expected string, so
            // the case fails instead of passing unnoticed.
            deploys += message != nullptr ? std::to_string(std::lround(message->getPoint().x)) + " " : "? ";
        });
        step(0.0f);
    }
    void TearDown() override {
        eng::NotificationCenter::get()->removeAllObservers(&observer);
        // The test body calls TearDown and SetUp again on the same fixture object, so without this
        // the deploys of one case would run into the next.
        deploys.clear();
        WorldTest::TearDown();
    }

    void run(const stStep& s) {
        std::vector<eng::TouchInput> event{{s.id, s.x, 500}};
        if (s.id2 > 0) event.push_back({s.id2, s.x2, 500});
        // True means the step was sent as a touch; a wait falls through to the frames below.
        if (qvtest::sendTouches(s.op, event)) {
            return;
        }
        // Rounded, not truncated: 0.35 / 0.05 in float may land just under 7 and would lose a
        // frame.
        step(0.05f, static_cast<int>(std::lround(s.x / 0.05f)));  // a wait
    }

    QvCombatTouchController* touch = nullptr;
    eng::Object observer;
    std::string deploys;  // the x of each deploy point
};

TEST_F(QvCombatTouchControllerTest, GestureScriptsDeployScrollAndZoom) {
    struct stCase {
        const char* name;
        int mode;
        int type;
        std::vector<stStep> script;
        const char* states;   // after each step
        const char* deploys;  // x of each deploy point, in order
        int fingers;          // left at the end
        bool scrolled;        // the world moved (a zoom moves it too)
        float scale;
    };
    // pixel_sensi_move 10 x density 2: a move of 20 points or less is no drag.
    // clang-format off
    const stCase cases[] = {
        {"a tap deploys once where the finger came down, at the lift", 0, 1,
         {began(1, 600), moved(1, 615), wait(0.1f), ended(1, 615)}, "0000", "600 ", 0, false, 1.0f},
        {"a held troop deploys at 0.2 s, then every 0.1 s, following the finger", 0, 1,
         {began(1, 600), wait(0.25f), moved(1, 700), wait(0.2f), ended(1, 700)}, "04440", "600 700 700 ", 0, false,
         1.0f},
        {"a spell deploys once however long it is held", 0, 51,
         {began(1, 600), wait(0.6f), ended(1, 600)}, "040", "600 ", 0, false, 1.0f},
        {"the clan army deploys once too", 1, 0,
         {began(1, 600), wait(0.6f), ended(1, 600)}, "040", "600 ", 0, false, 1.0f},
        {"an early drag deploys nothing and glides", 0, 1,
         {began(1, 600), moved(1, 650), moved(1, 700), ended(1, 700), wait(0.3f)}, "03300", "", 0, true, 1.0f},
        {"after a pinch the finger left scrolls from 0.2 s on", 0, 1,
         {began(1, 700), began(2, 900), movedBoth(1, 650, 2, 950), ended(2, 950), wait(0.1f), moved(1, 700),
          wait(0.15f), moved(1, 760)}, "00122233", "", 1, true, NAN},
        {"a zoom past zoom_max springs back at the last lift", 0, 1,
         {began(1, 700), began(2, 900), movedBoth(1, 500, 2, 1100), ended(1, 500), ended(2, 1100), wait(0.35f)},
         "001200", "", 0, true, 1.5f},
        {"a third finger is ignored", 0, 1,
         {began(1, 600), began(2, 800), began(3, 1000), ended(3, 1000)}, "0000", "", 2, false, 1.0f},
        {"two held fingers deploy at both", 0, 1,
         {began(1, 600), began(2, 800), wait(0.25f), ended(1, 600), ended(2, 800)}, "00440", "600 800 ", 0, false,
         1.0f},
        {"a cancel frees its slot and deploys nothing", 0, 1,
         {began(1, 600), cancelled(1, 600), wait(0.5f), began(2, 700), ended(2, 700)}, "00000", "700 ", 0, false,
         1.0f},
        {"a cancel while deploying ends the repeat", 0, 1,
         {began(1, 600), wait(0.25f), cancelled(1, 600), wait(0.5f)}, "0400", "600 ", 0, false, 1.0f},
    };
    // clang-format on
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp before the body, so the loop closes that world first; the
        // last case's world is closed by gtest's own TearDown.
        TearDown();
        SetUp();
        gameData()->setSelectTroop(c.mode, static_cast<int8_t>(c.type));
        std::string states;
        for (const stStep& s : c.script) {
            run(s);
            // One digit a step, so the position of a mismatch in the string names the step that
            // went wrong.
            states += static_cast<char>('0' + touch->getState());
        }
        EXPECT_EQ(c.states, states);
        EXPECT_EQ(c.deploys, deploys);
        EXPECT_EQ(c.fingers, touch->_getTouchCount());
        // An exact comparison holds here because an unmoved world keeps the very value SetUp gave
        // it.
        EXPECT_EQ(c.scrolled, world()->getPosition().x != kStart.x);
        // NAN marks a case that leaves the final scale open, as the pinch followed by a scroll
        // does.
        if (!std::isnan(c.scale)) {
            EXPECT_NEAR(c.scale, world()->getScale(), 1e-4f);
        }
    }
}

}  // namespace

/*
 * Drives buttons through simulated touches and timed frames and compares what happened with an
 * expected log. Recorder and catcher write to one list of strings: a click adds its sound and then
 * "click" with the button's tag, and a touch that no button claimed adds "seen", so one comparison
 * checks result, order and swallowing. The list tests put rows in a clipped scroll view to tell
 * taps from drags; the others use a lone button or call the layout hooks directly.
 */
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/EngFileUtils.h"
#include "engine/media/EngGLProgram.h"
#include "engine/media/EngShaderCache.h"
#include "engine/media/EngTexture.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngSprite.h"
#include "ui/testing/QvUITestSupport.h"
#include "world/media/QvShaderManager.h"

namespace {

using qvtest::tableElement;

// The move limit of 10 goes with the density of 2 that SetUp gives: the drag cases expect 10 x 2 =
// 20 to pass and 21 to cancel.
const char* kGlobal = R"([{"type":0,"pixel_sensi_move":10,"snd_ui_button_click":"snd_click"}])";
// BTN_EMPTY has a row with an empty text, which is not the same case as BTN_NONE, an id with no
// row.
const char* kStrings = R"([{"sid":"BTN_OK","en":"OK"},{"sid":"BTN_EMPTY","en":""}])";

// Sees every touch that no button swallowed, after the buttons.
class Catcher : public eng::Layer {
public:
    static Catcher* create(std::vector<std::string>* log) {
        auto* c = eng::createObject<Catcher>();
        c->_log = log;
        c->setTouchMode(kTouchesOneByOne);
        c->setTouchPriority(100);
        c->setTouchEnabled(true);
        return c;
    }
    bool touchBegan(eng::Touch*, eng::Event*) override {
        _log->push_back("seen");
        return false;
    }

private:
    std::vector<std::string>* _log = nullptr;
};

class QvButtonTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The tables come before the first button, because init copies the click sound name from
        // the global row.
        loadTables({tableElement("global", kGlobal), tableElement("string", kStrings)});
        gameData()->setPixelDensity(2.0f);
    }

    QvButton* makeButton(int tag, const eng::Size& size) {
        QvButton* button = QvButton::create();
        button->setTag(tag);
        button->setContentSize(size);
        button->m_pkCallbackTarget = &recorder;
        button->m_pfnCallback = eng_callfuncN_selector(qvtest::ClickRecorder::onClick);
        return button;
    }

    // A list of three rows 200 x 40 (tags 1 to 3) in a view 200 x 100 whose
    // lower-left corner is at (100, 100): row 1 spans world y 100..140, row 2
    // 140..180, row 3 180..220, of which 200..220 is clipped away.
    void buildList() {
        list = eng::ScrollView::create(eng::Size(200, 100));
        list->setPosition(100, 100);
        list->setDirection(eng::ScrollView::kDirectionVertical);
        list->setBounceable(false);
        list->setContainerSize(eng::Size(200, 240));
        list->setContentOffset(eng::Point(0, 0));
        for (int i = 0; i < 3; ++i) {
            rows[i] = makeButton(i + 1, eng::Size(200, 40));
            // Buttons are placed by their centre, so a y of 20 with a height of 40 spans 0..40 in
            // the container, which is 100..140 in the world.
            rows[i]->setPosition(100, 20 + 40.0f * i);
            list->getContainer()->addChild(rows[i]);
        }
        scene->addChild(list);
        scene->addChild(Catcher::create(&recorder.log));
    }

    // The three helpers share touch id 1, so down, move and up make up one touch.
    static void down(float x, float y) { touches()->touchBegan(1, view(x, y).x, view(x, y).y); }
    static void move(float x, float y) { touches()->touchMoved(1, view(x, y).x, view(x, y).y); }
    static void up(float x, float y) { touches()->touchEnded(1, view(x, y).x, view(x, y).y); }

    qvtest::ClickRecorder recorder;
    eng::ScrollView* list = nullptr;
    QvButton* rows[3] = {};
};

TEST_F(QvButtonTest, TellsATapFromAScrollDrag) {
    struct Step {
        char kind;  // d down, m move, u up, f one frame of x seconds, a log the actions of row 2
        float x, y;
    };
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas in the table must not capture, so they get the
        // rows as an argument.
        void (*prepare)(QvButton* const* rows);
        std::vector<Step> script;
        std::vector<std::string> log;
    };
    auto none = [](QvButton* const*) {};
    // Drags count from the point of touch: 160 to 140 is 20 and stays a tap, 160 to 139 is 21. A
    // row spans x 100..300, so 305 is off it after a move of 15, and coming back to 290 does not
    // revive the click. In the fling case the second touch lands 0.02 s after the release, while
    // the list still moves, so no row takes it. Points y 210 and 190 both lie in row 3, but the
    // view ends at 200.
    const Case cases[] = {
        {"tap",
         none,
         {{'d', 200, 160}, {'a', 0, 0}, {'u', 200, 160}},
         {"row2 actions 1", "sound snd_click", "click 2"}},
        {"drag of 20 stays a tap",
         none,
         {{'d', 200, 160}, {'m', 200, 150}, {'m', 200, 140}, {'u', 200, 140}},
         {"sound snd_click", "click 2"}},
        {"drag of 21 cancels", none, {{'d', 200, 160}, {'m', 200, 150}, {'m', 200, 139}, {'u', 200, 139}}, {}},
        {"sideways drag of 20",
         none,
         {{'d', 200, 160}, {'m', 220, 160}, {'u', 220, 160}},
         {"sound snd_click", "click 2"}},
        {"sideways drag of 21", none, {{'d', 200, 160}, {'m', 221, 160}, {'u', 221, 160}}, {}},
        {"leaving the row cancels", none, {{'d', 290, 160}, {'m', 305, 160}, {'m', 290, 160}, {'u', 290, 160}}, {}},
        {"touch stopping a fling",
         none,
         {{'d', 200, 160},
          {'m', 200, 140},
          {'m', 200, 120},
          {'m', 200, 100},
          {'u', 200, 100},
          {'f', 0.02f, 0},
          {'d', 200, 150},
          {'u', 200, 150}},
         {"seen"}},
        {"clipped part of a row", none, {{'d', 200, 210}, {'u', 200, 210}}, {"seen"}},
        {"visible part of that row", none, {{'d', 200, 190}, {'u', 200, 190}}, {"sound snd_click", "click 3"}},
        {"disabled row swallows",
         [](QvButton* const* r) { r[1]->setEnabled(false); },
         {{'d', 200, 160}, {'a', 0, 0}, {'u', 200, 160}, {'a', 0, 0}},
         {"row2 actions 0", "row2 actions 0"}},
        {"hidden row takes nothing",
         [](QvButton* const* r) { r[1]->setVisible(false); },
         {{'d', 200, 160}, {'u', 200, 160}},
         {"seen"}},
        {"hidden then shown again",
         [](QvButton* const* r) {
             // Hiding turns touch off and showing must turn it on again, or the tap would reach
             // the catcher.
             r[1]->setVisible(false);
             r[1]->setVisible(true);
         },
         {{'d', 200, 160}, {'u', 200, 160}},
         {"sound snd_click", "click 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildList();
        c.prepare(rows);
        for (const Step& s : c.script) {
            switch (s.kind) {
                case 'd':
                    down(s.x, s.y);
                    break;
                case 'm':
                    move(s.x, s.y);
                    break;
                case 'u':
                    up(s.x, s.y);
                    break;
                case 'f':
                    step(s.x);
                    break;
                case 'a':
                    recorder.log.push_back("row2 actions " + std::to_string(rows[1]->numberOfRunningActions()));
                    break;
            }
        }
        recorder.listen();
        EXPECT_EQ(recorder.log, c.log);
        // The release bounce takes 2 x 0.08 = 0.16 s and the return after a cancel 0.1 s, so 0.25
        // s lets either one end at the base scale.
        step(0.25f);
        for (QvButton* row : rows) {
            EXPECT_FLOAT_EQ(row->getScale(), 1.0f) << "row " << row->getTag();
        }
        list->removeFromParent();
        // The catcher goes too: buildList adds a new one, and two would log each unclaimed touch
        // twice.
        scene->removeAllChildren();
        recorder.log.clear();
    }
}

TEST_F(QvButtonTest, AScaledListClipsWhereItIsSeen) {
    // Scaled 2 about its centre (200, 150), the view covers world x 0..400 and
    // y 50..250, not the rectangle of its corner position times the scale.
    buildList();
    list->setScale(2.0f);
    ASSERT_EQ(list->getViewRect(), eng::Rect(0, 50, 400, 200));
    // Scaled rows are 80 high from y 50 up: row 1 covers 50..130 and row 3 210..290, cut at 250. A
    // view taken as the corner (100, 100) with size 400 x 200 would refuse (50, 90) and accept
    // (390, 260), so these points tell the two apart.
    const struct {
        float x, y;
        std::vector<std::string> log;
    } cases[] = {
        {50, 90, {"sound snd_click", "click 1"}},  // seen, left of the corner position
        {390, 240, {"sound snd_click", "click 3"}},
        {390, 260, {"seen"}},  // row 3's part above the view
    };
    for (const auto& c : cases) {
        down(c.x, c.y);
        up(c.x, c.y);
        recorder.listen();
        EXPECT_EQ(recorder.log, c.log) << c.x << ", " << c.y;
        recorder.log.clear();
    }
}

TEST_F(QvButtonTest, PressScalesDownAndReleaseBouncesBackToTheEnteringScale) {
    QvButton* button = makeButton(7, eng::Size(100, 50));
    // removeFromParent below drops the scene's reference, and the scale is still read after it.
    eng::RefPtr<QvButton> keep(button);
    button->setPosition(300, 300);
    // Set before addChild, because onEnter records the scale as the one to return to.
    button->setScale(2.0f);
    scene->addChild(button);
    down(300, 300);
    step(0.1f);
    // 0.9 x 2.0 after the full 0.1 s press; the release then peaks at 1.1 x 2.0 = 2.2 before it
    // settles.
    EXPECT_NEAR(button->getScale(), 1.8f, 1e-4f);
    up(300, 300);
    step(0.08f);
    EXPECT_NEAR(button->getScale(), 2.2f, 1e-4f);
    step(0.08f);
    EXPECT_NEAR(button->getScale(), 2.0f, 1e-4f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"sound snd_click", "click 7"}));

    // Leaving the scene mid-press puts the scale back.
    down(300, 300);
    // Half of the 0.1 s press: the scale is between 2.0 and 1.8 when the button leaves.
    step(0.05f);
    button->removeFromParent();
    EXPECT_FLOAT_EQ(button->getScale(), 2.0f);
}

TEST_F(QvButtonTest, HeldAutoRepeatClicksOnItsTimetableAndOnceOnRelease) {
    QvButton* button = makeButton(5, eng::Size(100, 50));
    button->setPosition(300, 300);
    button->m_bAutoClick = true;
    scene->addChild(button);
    auto clicks = [this] {
        // rfind with position 0 matches at the start of the line alone, so "sound snd_click" is
        // not counted as a click.
        return static_cast<size_t>(std::count_if(recorder.log.begin(), recorder.log.end(),
                                                 [](const std::string& line) { return line.rfind("click", 0) == 0; }));
    };
    std::vector<float> at;
    down(300, 300);
    // The last expected click is at 1.53 s and the next would be due at 1.60 s, so stopping at
    // 1.58 s keeps clear of both.
    const int frames = 158;  // 1.58 s of 0.01 s frames
    for (int frame = 1; frame <= frames; ++frame) {
        const size_t before = clicks();
        step(0.01f);
        // Notes the frame's time and not the number of clicks, so a frame with two clicks makes
        // the total below fail to match.
        if (clicks() > before) {
            at.push_back(static_cast<float>(frame) * 0.01f);
        }
    }
    up(300, 300);
    // The first click waits 0.5 s, five gaps of 0.15 follow up to 1.25, then four of 0.07 up to
    // 1.53.
    const std::vector<float> expected = {0.5f, 0.65f, 0.8f, 0.95f, 1.1f, 1.25f, 1.32f, 1.39f, 1.46f, 1.53f};
    ASSERT_EQ(at.size(), expected.size());
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_NEAR(at[i], expected[i], 0.0101f) << "click " << i + 1;
    }
    EXPECT_EQ(clicks(), at.size() + 1) << "one more click on release";
    // The click on release does not pass through the counter, which counts timer clicks and goes
    // back to 0 at the next touch.
    EXPECT_EQ(button->getAutoClickCount(), static_cast<int>(at.size()));

    // Released: the repeat stops.
    recorder.log.clear();
    step(0.01f, 100);
    EXPECT_TRUE(recorder.log.empty());

    // A held button dragged off stays silent until released.
    down(300, 300);
    // A hold of 0.6 s takes in the first click at 0.5 and ends before the second at 0.65.
    step(0.01f, 60);
    ASSERT_EQ(clicks(), 1u);
    // The button covers x 250..350, so 380 is off it and cancels the press.
    move(380, 300);
    step(0.01f, 60);
    up(380, 300);
    EXPECT_EQ(clicks(), 1u);

    // A touch the system takes away ends the repeat and the press.
    recorder.log.clear();
    down(300, 300);
    step(0.01f, 60);
    ASSERT_EQ(clicks(), 1u);
    touches()->cancelAllTouches();
    step(0.01f, 100);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

TEST_F(QvButtonTest, GreyLookReachesLeavesOnlySkippingNestedButtonsAndStoppingAtBatches) {
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
    QvButton* button = makeButton(1, eng::Size(100, 50));
    // The tree holds one of each kind the walk treats differently: a leaf, a group, a nested
    // button and a batch, the last three with a child of their own.
    eng::Node* leaf = eng::Node::create();
    eng::Node* group = eng::Node::create();
    eng::Node* groupLeaf = eng::Node::create();
    group->addChild(groupLeaf);
    QvButton* nested = makeButton(2, eng::Size(10, 10));
    eng::Node* nestedLeaf = eng::Node::create();
    nested->addChild(nestedLeaf);
    eng::SpriteBatchNode* batch =
        eng::SpriteBatchNode::createWithTexture(eng::TextureCache::get()->addTexture("sheet", eng::Size(8, 8)));
    ASSERT_NE(batch, nullptr);
    eng::Node* batchChild = eng::Node::create();
    batch->addChild(batchChild);
    // The casts give the braced list one element type, without which it cannot be deduced.
    for (eng::Node* child : {leaf, group, static_cast<eng::Node*>(nested), static_cast<eng::Node*>(batch)}) {
        button->addChild(child);
    }
    button->setEnabled(false);
    eng::GLProgram* grey = QvShaderManager::getGLProgram(QvShaderManager::kGrayscale);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey, eng::ShaderCache::get()->programForKey(QvShaderManager::kGrayscaleKey));
    for (eng::Node* reached : {leaf, groupLeaf, static_cast<eng::Node*>(batch)}) {
        EXPECT_EQ(reached->getShaderProgram(), grey);
    }
    // The button and the group pass the program on because they have children, the walk turns back
    // at the nested button, and at the batch it stops before the child.
    for (eng::Node* untouched :
         {static_cast<eng::Node*>(button), group, static_cast<eng::Node*>(nested), nestedLeaf, batchChild}) {
        EXPECT_EQ(untouched->getShaderProgram(), nullptr);
    }
    // Enabled again: the standard program, on the same nodes.
    button->setEnabled(true);
    eng::GLProgram* standard = eng::ShaderCache::get()->programForKey(eng::kShader_PositionTextureColor);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(leaf->getShaderProgram(), standard);
    EXPECT_EQ(batch->getShaderProgram(), standard);
    EXPECT_EQ(nestedLeaf->getShaderProgram(), nullptr);
}

TEST_F(QvButtonTest, LabelsComeFromMembersOrTagsAndTheTitleIsAStringId) {
    struct Case {
        const char* title;  // the title label's layout text
        bool byMember;      // bound as "textTitle", else found by tag 1015
        const char* shown;
    };
    const Case cases[] = {
        {"BTN_OK", true, "OK"},
        {"BTN_OK", false, "OK"},
        {"BTN_EMPTY", false, "BTN_EMPTY"},  // an empty text keeps the id
        {"BTN_NONE", true, "BTN_NONE__"},   // an unknown id shows as the lookup gives it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QvButton* button = QvButton::create();
        eng::LabelBMFont* title = eng::LabelBMFont::create(c.title, "font.fnt");
        eng::LabelBMFont* info1 = eng::LabelBMFont::create("1", "font.fnt");
        eng::LabelBMFont* info2 = eng::LabelBMFont::create("2", "font.fnt");
        // A title bound by member gets tag 0, so the tag lookup cannot find it and hide a failed
        // binding.
        button->addChild(title, 0, c.byMember ? 0 : QvButton::kTagTitle);
        button->addChild(info1, 0, QvButton::kTagInfo1);
        button->addChild(info2, 0, QvButton::kTagInfo2);
        if (c.byMember) {
            EXPECT_TRUE(button->onAssignLayoutMember(button, "textTitle", title));
        }
        button->onNodeLoaded(button, nullptr);
        ASSERT_EQ(button->getTitleLabel(), title);
        EXPECT_EQ(title->getString(), c.shown);
        EXPECT_EQ(button->getInfoLabel1(), info1);
        EXPECT_EQ(button->getInfoLabel2(), info2);
        for (eng::LabelBMFont* label : {title, info1, info2}) {
            EXPECT_EQ(label->getXAdvanceOffset(), -8);
        }
    }
}

TEST_F(QvButtonTest, MembersOfTheWrongKindOrForAnotherTargetStayUnbound) {
    QvButton* button = QvButton::create();
    QvButton* other = QvButton::create();
    eng::LabelBMFont* label = eng::LabelBMFont::create("x", "font.fnt");
    eng::Sprite* sprite = eng::Sprite::create();
    // These four calls each break one condition: the node's kind, the target, the name, and a node
    // that is not null. None may fill a slot.
    EXPECT_FALSE(button->onAssignLayoutMember(button, "textTitle", sprite));
    EXPECT_FALSE(button->onAssignLayoutMember(other, "textTitle", label));
    EXPECT_FALSE(button->onAssignLayoutMember(button, "textSomething", label));
    EXPECT_FALSE(button->onAssignLayoutMember(button, "textInfo1", nullptr));
    EXPECT_EQ(button->getTitleLabel(), nullptr);
    EXPECT_TRUE(button->onAssignLayoutMember(button, "textInfo2", label));
    EXPECT_EQ(button->getInfoLabel2(), label);
    // A sprite under the title's tag is not a label either.
    button->addChild(eng::Sprite::create(), 0, QvButton::kTagTitle);
    button->onNodeLoaded(button, nullptr);
    EXPECT_EQ(button->getTitleLabel(), nullptr);
}

TEST_F(QvButtonTest, InfoTextsSelectionAndClickSound) {
    QvButton* button = QvButton::create();
    EXPECT_EQ(button->getClickSoundName(), "snd_click");
    // Without labels or a marker nothing happens.
    button->setString1("a");
    button->setString2("b", eng::Color3B(1, 2, 3));
    button->setSelected(true);

    eng::LabelBMFont* info1 = eng::LabelBMFont::create("old", "font.fnt");
    eng::Node* marker = eng::Node::create();
    button->addChild(info1, 0, QvButton::kTagInfo1);
    button->addChild(marker, 0, QvButton::kTagSelected);
    button->onNodeLoaded(button, nullptr);
    button->setString1("new", eng::Color3B(255, 65, 65));
    EXPECT_EQ(info1->getString(), "new");
    EXPECT_EQ(info1->getColor(), eng::Color3B(255, 65, 65));
    button->setSelected(false);
    EXPECT_FALSE(marker->isVisible());
    button->setSelected(true);
    EXPECT_TRUE(marker->isVisible());
    // Entering the scene refreshes the marker.
    marker->setVisible(false);
    scene->addChild(button);
    EXPECT_TRUE(marker->isVisible());
}

}  // namespace

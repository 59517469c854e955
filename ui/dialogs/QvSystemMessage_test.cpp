// System messages on the manual clock: five rotating lines, refusals that
// restart their line, the push-up and the fade-out.

#include "ui/dialogs/QvSystemMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/state/QvSystemMessagePayload.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"

namespace {

constexpr float kFrame = 0.25f;  // exact in binary: 16 frames are 4 s

// Messages reach the display only through the notification center, never by a direct call, so each
// test also covers the way from payload to line.
class QvSystemMessageTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A failed load is fatal here, and the test framework then skips the test body, so the
        // tests use the display without a null check.
        display = QvUILoader::loadSystemMessage(QvSystemMessage::kLayoutFile);
        ASSERT_NE(display, nullptr);
        QvUIManager::getUINode()->addChild(display, QvUIManager::kZOrderSystemMessage);
    }
    // Delivery is immediate: the tests read the lines straight after a post with no step between.
    // The payload is autoreleased, so nobody has to release it after the post.
    static void post(int type, const std::string& text) {
        auto* message = new MSG_onStringSystemMessage();
        message->autorelease();
        message->settype(type);
        message->settext(text);
        eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
    }
    static void refuse(const std::string& text) { post(QvSystemMessage::eMessageType_Refusal, text); }
    static void notice(const std::string& text) { post(QvSystemMessage::eMessageType_Notice, text); }
    // The lines shown, as "0:text" joined by spaces.
    std::string shown() const {
        // This goes by slot number, not by height on the screen, so a newer message can stand
        // first, as in "0:m6 1:m2". It reads visibility and not opacity: a line halfway through
        // its fade still counts.
        std::string out;
        for (int i = 0; i < QvSystemMessage::kLineCount; ++i) {
            if (display->getLine(i)->isVisible()) {
                out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + display->getLine(i)->getString();
            }
        }
        return out;
    }

    // Not retained here; the UI root it was added to keeps it alive.
    QvSystemMessage* display = nullptr;
};

TEST_F(QvSystemMessageTest, TheLayoutHidesItsLinesAndSetsTheLineHeight) {
    for (int i = 0; i < QvSystemMessage::kLineCount; ++i) {
        EXPECT_FALSE(display->getLine(i)->isVisible());
        EXPECT_FALSE(display->getLineBG(i)->isVisible());
        EXPECT_EQ(display->getLine(i)->getXAdvanceOffset(), -8);
    }
    // 0.87 * 32 is 27.84, the distance that one new message pushes the older lines up.
    EXPECT_FLOAT_EQ(display->getLineHeight(), 0.87f * 32);
    EXPECT_EQ(display->getNextLine(), 0);
}

TEST_F(QvSystemMessageTest, IdenticalRefusalsRestartTheirLineTenTimes) {
    refuse("No gold");
    EXPECT_EQ(shown(), "0:No gold");
    EXPECT_EQ(display->getLine(0)->getColor(), eng::Color3B(255, 65, 65));
    // The refusals span 30 s in all, yet no gap between two of them reaches 4 s, so the line stays
    // up throughout.
    for (int i = 0; i < 10; ++i) {
        step(kFrame, 12);  // 3 s: the line would fade at 4 s without the restart
        refuse("No gold");
        EXPECT_EQ(shown(), "0:No gold") << i;
    }
    // The first refusal took slot 0 and moved the next line to 1. The ten repeats were only
    // counted and took no slot.
    EXPECT_EQ(display->getRepeatCount(), 10);
    EXPECT_EQ(display->getNextLine(), 1);
    // With the count already at 10 this one gets a line of its own, slot 1, and the count starts
    // again from 0.
    refuse("No gold");  // the twelfth
    EXPECT_EQ(shown(), "0:No gold 1:No gold");
    EXPECT_EQ(display->getRepeatCount(), 0);

    // White repeats always add a line.
    notice("Done");
    notice("Done");
    // No time passes after the twelfth refusal, so both red lines are still there and the white
    // ones take slots 2 and 3.
    EXPECT_EQ(shown(), "0:No gold 1:No gold 2:Done 3:Done");
    EXPECT_EQ(display->getLine(2)->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(QvSystemMessageTest, ARefusalAfterItsLineFadedAddsALine) {
    refuse("Full");
    step(kFrame, 16);  // 4 s: the fade-out starts
    EXPECT_EQ(shown(), "0:Full");
    // Another 0.5 s, longer than the 0.25 s the fade-out takes.
    step(kFrame, 2);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(display->getLine(0)->getOpacity(), 0);
    EXPECT_EQ(display->getLineBG(0)->getOpacity(), 0);
    // A repeat only restarts a line that is still visible. Slot 0 is hidden by now, so the same
    // text goes to slot 1.
    refuse("Full");
    EXPECT_EQ(shown(), "1:Full");
}

TEST_F(QvSystemMessageTest, ARefusalRepeatedWhileItsLineFadesOutBringsItBack) {
    refuse("Full");
    step(kFrame, 16);  // 4 s: the fade-out starts
    // Half of the 0.25 s fade: the line is dimmed but not yet hidden.
    step(0.125f);
    ASSERT_LT(display->getLine(0)->getOpacity(), 255);
    refuse("Full");
    step(kFrame, 4);  // past the end the old fade would have had
    EXPECT_EQ(shown(), "0:Full");
    EXPECT_EQ(display->getLine(0)->getOpacity(), 255);
    // The background's full opacity is 150, not 255, so bringing the line back has to restore two
    // different values.
    EXPECT_EQ(display->getLineBG(0)->getOpacity(), 150);
    EXPECT_EQ(display->getRepeatCount(), 1);
    // With the four frames above this makes 5 s since the restart, past 4 s of showing and 0.25 s
    // of fading.
    step(kFrame, 16);  // its restarted 4 s end as usual
    EXPECT_EQ(shown(), "");
}

TEST_F(QvSystemMessageTest, LinesFadeInAndOutOnTime) {
    notice("Hello");
    eng::LabelBMFont* line = display->getLine(0);
    eng::Scale9Sprite* bg = display->getLineBG(0);
    // 5 * 12 + 8 is 68, and the background is 40 wider than that: 108.
    EXPECT_EQ(bg->getContentSize().width, (5 * 12 + 8) + 40);
    // One frame of 0.25 s is enough for the fade-in to reach full opacity on both nodes.
    step(kFrame);
    EXPECT_EQ(line->getOpacity(), 255);
    EXPECT_EQ(bg->getOpacity(), 150);
    step(kFrame, 14);  // 3.75 s
    EXPECT_TRUE(line->isVisible());
    step(kFrame);  // 4 s: the timer
    step(0.125f);
    EXPECT_TRUE(line->isVisible());
    EXPECT_LT(line->getOpacity(), 255);
    // The two half steps make up the 0.25 s fade, at the end of which the line is hidden and not
    // just transparent.
    step(0.125f);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(bg->getOpacity(), 0);
}

TEST_F(QvSystemMessageTest, ANewLinePushesTheOthersUpOneLineIn05Seconds) {
    const float height = display->getLineHeight();
    notice("first");
    notice("second");
    eng::LabelBMFont* first = display->getLine(0);
    // The newest line stands at y 0; the older ones move up from there.
    EXPECT_EQ(display->getLine(1)->getPositionY(), 0);
    // Halfway through the 0.5 s move, so the first line is strictly between its old and new place.
    step(kFrame);
    EXPECT_GT(first->getPositionY(), 0);
    EXPECT_LT(first->getPositionY(), height);
    step(kFrame);
    EXPECT_FLOAT_EQ(first->getPositionY(), height);
    EXPECT_FLOAT_EQ(display->getLineBG(0)->getPositionY(), height);
    // A push during a move: one more line height, from where it is.
    notice("third");
    step(kFrame);
    // The first line is on its way from 1 to 2 line heights when this push comes. It must still
    // end at 3, so the unfinished part of the earlier move may not be lost.
    notice("fourth");
    step(kFrame, 4);
    EXPECT_FLOAT_EQ(first->getPositionY(), 3 * height);
    EXPECT_FLOAT_EQ(display->getLine(1)->getPositionY(), 2 * height);
}

TEST_F(QvSystemMessageTest, TheSixthMessageTakesOverTheFirstLine) {
    for (int i = 1; i <= 6; ++i) {
        notice("m" + std::to_string(i));
        // Messages come 0.5 s apart: m1 at 0 s, m2 at 0.5 s, m6 at 2.5 s. The loop ends at 3 s,
        // before the 4 s of m1 are over, so m6 takes a line that is still shown.
        step(kFrame, 2);
    }
    EXPECT_EQ(shown(), "0:m6 1:m2 2:m3 3:m4 4:m5");
    EXPECT_EQ(display->getLine(0)->getPositionY(), 0);
    EXPECT_EQ(display->getNextLine(), 1);
    // m2 times out at 4.5 s and is gone at 4.75 s, while m3 lasts until 5 s. Slot 0 still shows
    // m6, so the time left from m1 did not end it.
    step(kFrame, 7);  // 4.75 s: m2 (shown at 0.5 s) has faded
    EXPECT_EQ(shown(), "0:m6 2:m3 3:m4 4:m5");
}

TEST_F(QvSystemMessageTest, StringIdsAreLookedUpAndWrongPayloadsIgnored) {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // Three payloads that must be ignored: an id payload under the text notification, a text
    // payload under the id notification, and null.
    center->postNotification(QvUINotifications::kOnStringSystemMessage, MSG_onSystemMessage::create("TEXT"));
    center->postNotification(QvUINotifications::kOnSystemMessage, (new MSG_onStringSystemMessage())->autorelease());
    center->postNotification(QvUINotifications::kOnSystemMessage, nullptr);
    EXPECT_EQ(shown(), "");
    step(0.0f);

    center->postNotification(QvUINotifications::kOnSystemMessage, MSG_onSystemMessage::create("TEXT"));
    center->postNotification(QvUINotifications::kOnSystemMessage, MSG_onSystemMessage::create("MSG_R_NoGold"));
    // An id found in the table shows its text; one that is not found shows the id itself with two
    // underscores behind it.
    EXPECT_EQ(shown(), "0:Some text 1:MSG_R_NoGold__");
    EXPECT_EQ(display->getLine(0)->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(display->getLine(1)->getColor(), eng::Color3B(255, 65, 65));

    // Only an id starting with "MSG_R_" gives type 1. Ids shorter than that prefix, the empty one
    // included, must give 0.
    const struct {
        const char* sid;
        int type;
    } types[] = {{"", 0}, {"MSG_W_Done", 0}, {"MSG_R_NoGold", 1}, {"MSG_X", 0}, {"MSG_", 0}, {"Other", 0}};
    for (const auto& t : types) EXPECT_EQ(QvSystemMessage::getMsgType(t.sid), t.type) << t.sid;
}

TEST_F(QvSystemMessageTest, AnIncompleteLayoutIsNoDisplay) {
    const std::string folder = std::filesystem::temp_directory_path() / "qv_system_message_layouts";
    std::filesystem::create_directories(folder + "/UI");
    // One background and one label, named by number: for 0 they are kBG0 and msg0.
    auto line = [](int i, const char* text) {
        return R"({"class": "Scale9Sprite", "member": "kBG)" + std::to_string(i) +
               R"("}, {"class": "LabelBMFont", "member": "msg)" + std::to_string(i) + R"(", "text": ")" + text +
               R"("})";
    };
    // Makes the given number of line pairs, of which only the first gets firstText. A kind adds
    // one more child of that class under the name msg4.
    auto layout = [&](int lines, const char* firstText, const char* kind) {
        std::string children;
        for (int i = 0; i < lines; ++i) children += (i ? ", " : "") + line(i, i == 0 ? firstText : "x");
        if (kind != nullptr) children += std::string(", {\"class\": \"") + kind + "\", \"member\": \"msg4\"}";
        return R"({"qvl": 1, "root": {"class": "QvSystemMessage", "children": [)" + children + "]}}";
    };
    const struct {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"Whole.ccbi", layout(5, "a line", nullptr), true},
        {"FourLines.ccbi", layout(4, "a line", nullptr), false},
        {"EmptyFirstLine.ccbi", layout(5, "", nullptr), false},
        {"SpriteForALine.ccbi", layout(4, "a line", "Sprite"), false},
    };
    eng::FileUtils::get()->setAssetRoot(folder);
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the loader reads it.
        std::ofstream(folder + "/UI/" + c.name) << c.text;
        EXPECT_EQ(QvUILoader::loadSystemMessage(std::string("UI/") + c.name) != nullptr, c.loads) << c.name;
    }
    std::filesystem::remove_all(folder);

    // A display made without its layout shows nothing and does not fail.
    QvSystemMessage* bare = QvSystemMessage::create();
    scene->addChild(bare);
    notice("nobody sees this");
    EXPECT_FALSE(bare->isComplete());
}

}  // namespace

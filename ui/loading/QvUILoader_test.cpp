/*
 * Checks the class table, the reading of layouts and the binding of members, partly on small JSON
 * layouts that the tests write themselves and partly on the packaged ones. The fixture collects
 * the reader's messages and makes sure the classes are registered before a test reads anything.
 * Tests with files of their own call put, which also moves the asset root; the others point the
 * root at QV_ASSETS_DIR before their first read.
 */
#include "ui/loading/QvUILoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/files/QvCCDataCache.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngLayoutReader.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIBadge_Count.h"
#include "ui/widgets/QvUIPairLines.h"

namespace {

class QvUILoaderTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The handler captures this fixture, so TearDown has to take it away again before the
        // fixture is destroyed.
        eng::LayoutReader::setMessageHandler([this](const std::string& message) { messages.push_back(message); });
        // Does nothing on purpose: some tests ask for files that do not exist.
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
        QvSharedInstanceManager::sharedInstance();  // registers the classes
    }
    void TearDown() override {
        eng::LayoutReader::setMessageHandler(nullptr);
        UITest::TearDown();
    }
    // A layout file under a fresh asset root of the test's own.
    void put(const std::string& path, const std::string& text) {
        // Set on every call, so a test that uses put reads from its own directory and not from the
        // packaged layouts.
        eng::FileUtils::get()->setAssetRoot(_assets.path());
        std::filesystem::create_directories(std::filesystem::path(_assets.path() + path).parent_path());
        std::ofstream(_assets.path() + path, std::ios::binary) << text;
    }
    // Wraps a root object in the document the reader expects: {"class": "Layer"} becomes {"qvl":
    // 1, "root": {"class": "Layer"}}.
    static std::string layout(const std::string& root) { return R"({"qvl": 1, "root": )" + root + "}"; }

    // What the reader reported during the test, in order; it stays empty when every layout was
    // read without complaint.
    std::vector<std::string> messages;

private:
    qvtest::ScopedWritableDirectory _assets;
};

TEST_F(QvUILoaderTest, RegistersTheBuiltClassesOfTheNameTable) {
    const std::vector<std::string>& names = QvUILoader::getClassNames();
    EXPECT_EQ(names.size(), 124u);
    // A set drops repeated names, so equal sizes prove that no name stands in the table twice.
    // Adding a class means raising the count above as well.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "QvStaticLabelBMFont");
    EXPECT_EQ(names.back(), "QvWidgetClanName");
    QvUILoader::registerCustomClasses();  // again: nothing changes
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    // A sample, not the whole table: each must be marked as built and also be present in the
    // library.
    const char* const built[] = {"QvStaticLabelBMFont", "QvProgressBar",   "QvButton",        "QvUIInfoPanel",
                                 "QvUIPairLines",       "QvUIBadge_Count", "QvTutorialDialog"};
    for (const char* name : built) {
        EXPECT_TRUE(QvUILoader::isClassBuilt(name)) << name;
        EXPECT_NE(library->getNodeLoader(name), nullptr) << name;
    }
    EXPECT_FALSE(QvUILoader::isClassBuilt("QvNoSuchClass"));
    EXPECT_EQ(library->getNodeLoader("QvNoSuchClass"), nullptr);
}

// Each case asks for the file twice, once as a plain class and once as a tutorial dialog. No case
// holds a tutorial dialog, so the second read has to fail whatever the first one was about.
TEST_F(QvUILoaderTest, GivesNullForWhatIsNoLayoutOfTheClassAsked) {
    struct Case {
        const char* name;
        const char* text;  // the file; null: no file
        bool asButton;     // asked as a QvButton, else as a layer
    };
    const Case cases[] = {
        {"missing file", nullptr, false},
        {"empty file", "", false},
        {"not JSON", "{\"qvl\": 1, \"root\": ", false},
        {"no mark", R"({"root": {"class": "Layer"}})", false},
        {"unregistered class", R"({"qvl": 1, "root": {"class": "QvNoSuchClass"}})", false},
        {"unregistered class inside",
         R"({"qvl": 1, "root": {"class": "Layer", "children": [{"class": "QvNoSuchClass"}]}})", false},
        {"a badge asked as a button", R"({"qvl": 1, "root": {"class": "QvUIBadge_Count"}})", true},
        {"a key of the wrong type", R"({"qvl": 1, "root": {"class": "QvButton", "tag": "seven"}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so names must differ: the cache would otherwise
        // answer one case with the bytes of another.
        const std::string path = std::string("UI/") + c.name + ".ccbi";
        if (c.text != nullptr) put(path, c.text);
        if (c.asButton) {
            EXPECT_EQ(QvUILoader::load<QvButton>(path), nullptr);
        } else {
            EXPECT_EQ(QvUILoader::load<eng::Layer>(path), nullptr);
        }
        EXPECT_EQ(QvUILoader::loadTutorialDialog(path), nullptr);
    }
    step(0.0f);  // what was read is freed with the frame
}

// Shows that the cache remembers a miss. The order matters: the empty file is read first, then
// replaced, and only clearing its entry lets the new content through.
TEST_F(QvUILoaderTest, EmptyBytesInTheCacheMeanNoLayout) {
    put("UI/Later.ccbi", "");
    EXPECT_EQ(QvUILoader::load<eng::Layer>("UI/Later.ccbi"), nullptr);
    // The miss stays cached: a file written afterwards is not seen.
    put("UI/Later.ccbi", layout(R"({"class": "Layer"})"));
    EXPECT_EQ(QvUILoader::load<eng::Layer>("UI/Later.ccbi"), nullptr);
    QvSharedInstanceManager::sharedInstance()->dataCache->clearCCData("UI/Later.ccbi");
    EXPECT_NE(QvUILoader::load<eng::Layer>("UI/Later.ccbi"), nullptr);
}

// The layout offers two proper lines, a button with members of its own and a progress bar under
// the name kLine9, so that both bound and unbound members show up in one read.
TEST_F(QvUILoaderTest, BindsMembersOnTheRootAndLeavesWrongKindsUnbound) {
    put("UI/Lines.ccbi", layout(R"({"class": "QvUIPairLines", "children": [
        {"class": "Node", "member": "kLine1", "children": [
            {"class": "LabelBMFont", "tag": 1, "text": "a"}, {"class": "LabelBMFont", "tag": 2, "text": "b"}]},
        {"class": "Node", "member": "kLine2"},
        {"class": "QvButton", "size": [100, 40], "children": [
            {"class": "LabelBMFont", "member": "textTitle", "tag": 1015, "text": "BTN"},
            {"class": "Sprite", "member": "textInfo1", "tag": 1016}]},
        {"class": "QvProgressBar", "member": "kLine9"}]})"));
    QvUIPairLines* lines = QvUILoader::load<QvUIPairLines>("UI/Lines.ccbi");
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(lines->getLine(0), nullptr);
    ASSERT_NE(lines->getLine(1), nullptr);
    // Only indexes 0 and 1 have a node in this layout; the progress bar does not turn into a third
    // line.
    EXPECT_EQ(lines->getLine(2), nullptr);
    // A line starts hidden even though its node is bound.
    EXPECT_FALSE(lines->getLine(0)->isVisible());
    lines->addLine(0, "Damage", "12");
    EXPECT_EQ(static_cast<eng::LabelBMFont*>(lines->getLine(0)->getChildByTag(1))->getString(), "Damage");
    // The button's own members go to the document root, which does not take
    // them; its title comes from its tag, its info label stays unbound.
    auto* button = dynamic_cast<QvButton*>(lines->getChildren()[2]);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getTitleLabel(), nullptr);
    EXPECT_EQ(button->getTitleLabel()->getString(), "BTN__");
    EXPECT_EQ(button->getInfoLabel1(), nullptr);
}

TEST_F(QvUILoaderTest, ReadsEveryLayoutOfTheGame) {
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_ASSETS_DIR) + "/UI")) {
        if (entry.path().extension() == ".ccbi") paths.push_back("UI/" + entry.path().filename().string());
    }
    // Guards the loop below, which would pass without checking anything if the directory held no
    // layouts.
    EXPECT_GE(paths.size(), 3u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // rfind with position 0 tests for a prefix. "UI/QvTutorLady1.ccbi" counts as a talk box,
        // while the arrow shares the prefix but is loaded as a plain node.
        const bool talkBox = path.rfind("UI/QvTutor", 0) == 0 && path != "UI/QvTutorArrow.ccbi";
        eng::Node* root = talkBox ? QvUILoader::loadTutorialDialog(path) : QvUILoader::load<eng::Node>(path);
        EXPECT_NE(root, nullptr);
    }
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(messages.empty()) << messages.front();

    QvUIBadge_Count* badge = QvUILoader::load<QvUIBadge_Count>("UI/QvUIBadge_Count.ccbi");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->getCountLabel(), nullptr);
    EXPECT_EQ(badge->getCountLabel()->getXAdvanceOffset(), -8);
    badge->setCount(100);
    EXPECT_EQ(badge->getCountLabel()->getString(), "!");
    eng::Layer* newBadge = QvUILoader::load<eng::Layer>("UI/QvUIBadge_New.ccbi");
    ASSERT_NE(newBadge, nullptr);
    // The cast shows that the two badges have different root classes, although both are layers of
    // the packaged UI.
    EXPECT_EQ(dynamic_cast<QvUIBadge_Count*>(newBadge), nullptr);
}

TEST_F(QvUILoaderTest, TutorTalkBoxHearsItsSequencesEnd) {
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
    QvTutorialDialog* lady = QvUILoader::loadTutorialDialog("UI/QvTutorLady1.ccbi");
    ASSERT_NE(lady, nullptr);
    ASSERT_NE(lady->getAnimation(), nullptr);
    EXPECT_EQ(lady->getAnimation()->getDelegate(), lady);
    std::vector<std::string> heard;
    lady->setSequenceEndedHandler([&heard](const std::string& name) { heard.push_back(name); });
    // The dialog is autoreleased, so it must be on the scene before the first step ends a frame.
    scene->addChild(lady);
    // Twenty frames of 0.1 add up to 2 seconds, enough for "intro" and the "talk" after it to end.
    step(0.1f, 20);
    EXPECT_EQ(heard, (std::vector<std::string>{"intro", "talk"}));
    EXPECT_TRUE(lady->runAnimation("talk"));
    EXPECT_FALSE(lady->runAnimation("no such sequence"));
    step(0.1f, 10);
    EXPECT_EQ(heard.back(), "talk");
    // Two sequences from the start plus the "talk" run by hand make three; the refused name adds
    // no entry.
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace

/*
 * Loads the layout files found under QV_ASSETS_DIR with the app's classes registered, and checks
 * that the reader has nothing to report about them. The fixture collects the reader's messages in
 * a vector, which the first test expects to stay empty. The second test puts a tutorial dialog in
 * the scene, steps time and compares the ended sequences with the expected order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/EngFileUtils.h"
#include "engine/io/EngLayoutReader.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvUITestSupport.h"
#include "ui/widgets/QvUIBadge_Count.h"

namespace {

// The layouts of the game with every class the app sets up.
class QvGameLayoutsTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The handler captures this fixture, so TearDown has to clear it before the fixture is
        // gone.
        eng::LayoutReader::setMessageHandler([this](const std::string& message) { messages.push_back(message); });
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
        QvSharedInstanceManager::sharedInstance();  // registers the classes
    }
    void TearDown() override {
        eng::LayoutReader::setMessageHandler(nullptr);
        UITest::TearDown();
    }

    std::vector<std::string> messages;
};

TEST_F(QvGameLayoutsTest, ReadsEveryLayoutOfTheGame) {
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_ASSETS_DIR) + "/UI")) {
        if (entry.path().extension() == ".ccbi") paths.push_back("UI/" + entry.path().filename().string());
    }
    // Without this lower bound an empty folder would skip the loop and the test would pass having
    // read nothing.
    EXPECT_GE(paths.size(), 3u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // rfind with position 0 is a prefix test: "UI/QvTutorLady1.ccbi" is loaded as an animated
        // dialog, the arrow as a plain node.
        const bool talkBox = path.rfind("UI/QvTutor", 0) == 0 && path != "UI/QvTutorArrow.ccbi";
        eng::Node* root =
            talkBox ? QvUILoader::loadAnimated<QvTutorialDialog>(path) : QvUILoader::load<eng::Node>(path);
        EXPECT_NE(root, nullptr);
    }
    // front() is evaluated only when the expectation fails, so it is not reached with an empty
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
    EXPECT_EQ(dynamic_cast<QvUIBadge_Count*>(newBadge), nullptr);
}

TEST_F(QvGameLayoutsTest, TutorTalkBoxHearsItsSequencesEnd) {
    eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
    QvTutorialDialog* lady = QvUILoader::loadAnimated<QvTutorialDialog>("UI/QvTutorLady1.ccbi");
    ASSERT_NE(lady, nullptr);
    ASSERT_NE(lady->getAnimation(), nullptr);
    EXPECT_EQ(lady->getAnimation()->getDelegate(), lady);
    std::vector<std::string> heard;
    lady->setSequenceEndedHandler([&heard](const std::string& name) { heard.push_back(name); });
    scene->addChild(lady);
    step(0.1f, 20);
    EXPECT_EQ(heard, (std::vector<std::string>{"intro", "talk"}));
    EXPECT_TRUE(lady->runAnimation("talk"));
    EXPECT_FALSE(lady->runAnimation("no such sequence"));
    step(0.1f, 10);
    EXPECT_EQ(heard.back(), "talk");
    // Two endings from the first run and one from the replay; the refused name adds none.
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace

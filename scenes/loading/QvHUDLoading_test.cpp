/*
 * Tests the loading screen against the packaged layout, with small global and string tables built
 * in memory. The tip tests load a screen through hud(), feed tables() a tip count and a number of
 * existing tips, and call setTipText() directly. The draws come from lrand48(), so tests that need
 * a certain tip first search for a seed that yields it.
 */
#include "scenes/loading/QvHUDLoading.h"

#include "core/files/QvPackagedFileUtil.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/io/EngFileUtils.h"
#include "ui/loading/QvUILoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class QvHUDLoadingTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // Both roots point at the packaged files, since hud() reads the real layout.
        eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
        QvPackagedFileUtil::setRootPath(QV_PACKAGED_DIR);
    }
    void TearDown() override {
        QvPackagedFileUtil::setRootPath("");
        RegistryTest::TearDown();
    }

    // Tips 001 to `present` exist; "tip_max" is `tipMax`.
    void tables(int tipMax, int present) {
        // The title row comes first without a comma, so each tip row can start with one, even when
        // `present` is 0. A tip's text equals its id, which lets a test read the drawn number from
        // the label.
        std::string strings = "[{\"sid\":\"LoadingTip_Title\",\"en\":\"Tip\"}";
        for (int i = 1; i <= present; ++i) {
            char sid[32];
            std::snprintf(sid, sizeof(sid), "LoadingTip_%03d", i);
            strings += std::string(",{\"sid\":\"") + sid + "\",\"en\":\"" + sid + "\"}";
        }
        strings += "]";
        loadTables({qvtest::tableElement("global", "[{\"type\":0,\"tip_max\":" + std::to_string(tipMax) + "}]"),
                    qvtest::tableElement("string", strings)});
    }
    QvHUDLoading* hud() {
        QvHUDLoading* loaded = QvUILoader::load<QvHUDLoading>(QvHUDLoading::kLayoutFile);
        EXPECT_NE(loaded, nullptr);
        EXPECT_NE(loaded != nullptr ? loaded->getTipLabel() : nullptr, nullptr);
        return loaded;
    }
    static std::string tip(QvHUDLoading* h) { return h->getTipLabel()->getString(); }
};

TEST_F(QvHUDLoadingTest, ASeededDrawOfSevenShowsTipSevenAndItStays) {
    long seed = 0;
    // Finds a seed whose first draw modulo 12 is 6, hence tip 7.
    for (;; ++seed) {
        srand48(seed);
        if (lrand48() % 12 + 1 == 7) {
            break;
        }
    }
    QvHUDLoading* h = hud();
    ASSERT_NE(h, nullptr);
    h->setTipText();
    EXPECT_EQ(tip(h), "");  // no tables yet
    tables(12, 12);
    // The search used up that draw, so the same seed is set again to replay it.
    srand48(seed);
    h->setTipText();
    EXPECT_EQ(tip(h), "LoadingTip_007");
    h->setTipText();
    EXPECT_EQ(tip(h), "LoadingTip_007");
}

TEST_F(QvHUDLoadingTest, DrawsStayWithinTheTipCount) {
    tables(12, 12);
    srand48(1);
    for (int i = 0; i < 200; ++i) {
        // A new screen for each pass, because one that shows a tip does not draw again.
        QvHUDLoading* h = hud();
        ASSERT_NE(h, nullptr);
        h->setTipText();
        const std::string shown = tip(h);
        ASSERT_EQ(shown.rfind("LoadingTip_0", 0), 0u) << shown;
        // The prefix LoadingTip_ has 11 characters, so reading starts at the digits: 007 gives 7.
        const int n = std::atoi(shown.c_str() + 11);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 12);
    }
}

TEST_F(QvHUDLoadingTest, NoTipCountShowsNothingAndAMissingTipDrawsAgain) {
    // Three tips exist, but a count of 0 must stop the draw before the modulo.
    tables(0, 3);
    QvHUDLoading* none = hud();
    ASSERT_NE(none, nullptr);
    none->setTipText();
    EXPECT_EQ(tip(none), "");

    tables(2, 1);  // tip 2 is missing
    QvHUDLoading* h = hud();
    ASSERT_NE(h, nullptr);
    long seed = 0;
    for (;; ++seed) {
        srand48(seed);
        if (lrand48() % 2 + 1 == 2) {
            break;
        }
    }
    srand48(seed);
    int calls = 0;
    // The limit of 100 ends the loop even if no draw ever hits tip 1.
    for (; calls < 100 && tip(h).empty(); ++calls) {
        h->setTipText();
    }
    EXPECT_EQ(tip(h), "LoadingTip_001");
    EXPECT_GE(calls, 2);  // the first draw found no tip 2
}

}  // namespace

namespace {

TEST_F(QvHUDLoadingTest, TheLayoutNarrowsItsLinesEmptiesTheStateAndHidesTheBar) {
    QvHUDLoading* h = hud();
    ASSERT_NE(h, nullptr);
    for (eng::LabelBMFont* label :
         {h->getLoadingLabel(), h->getStateLabel(), h->getTipLabel(), h->getTipTitleLabel()}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getXAdvanceOffset(), -8);
    }
    EXPECT_EQ(h->getStateLabel()->getString(), "");
    EXPECT_EQ(h->getTipTitleLabel()->getString(), "");
    ASSERT_NE(h->getLoadingLayer(), nullptr);
    ASSERT_NE(h->getLoadingBar(), nullptr);
    EXPECT_FALSE(h->getLoadingLayer()->isVisible());
    // The setters are checked through the widgets, not through the stored copies.
    h->setLoadingText("Loading");
    h->setStateText("Step");
    EXPECT_EQ(h->getLoadingLabel()->getString(), "Loading");
    EXPECT_EQ(h->getStateLabel()->getString(), "Step");
    h->showLoadingBar();
    EXPECT_TRUE(h->getLoadingLayer()->isVisible());
    h->showLoadingBar(false);
    EXPECT_FALSE(h->getLoadingLayer()->isVisible());
}

}  // namespace

/*
 * Loads the banner from its layout, checks its text, and steps time to just before and just after
 * its three seconds.
 */
#include "scenes/combat/QvUICombat_CrownAni.h"

#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>

namespace {

using QvCrownBannerTest = qvtest::DialogTest;

TEST_F(QvCrownBannerTest, TheBannerShowsItsTextAndLeavesAfterThreeSeconds) {
    auto* banner = QvUILoader::load<QvUICombat_CrownAni>(QvUICombat_CrownAni::kLayoutFile);
    ASSERT_NE(nullptr, banner);
    ASSERT_NE(nullptr, banner->getMessageLabel());
    banner->setString("Two stars!");
    EXPECT_EQ("Two stars!", banner->getMessageLabel()->getString());
    // Holds the banner after its parent lets go of it; the last check still calls getParent() on
    // it.
    eng::RefPtr<QvUICombat_CrownAni> kept(banner);
    QvUIManager::getUINode()->addChild(banner, 0, QvUICombat_CrownAni::kTag);
    step(2.9f);
    EXPECT_EQ(banner, QvUIManager::getUINode()->getChildByTag(QvUICombat_CrownAni::kTag));
    // 2.9 + 0.2 = 3.1 s, just past kShowTime.
    step(0.2f);
    EXPECT_EQ(nullptr, QvUIManager::getUINode()->getChildByTag(QvUICombat_CrownAni::kTag));
    EXPECT_EQ(nullptr, banner->getParent());
}

}  // namespace

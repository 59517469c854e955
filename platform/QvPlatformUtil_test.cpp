// Without a Java VM every call out gives its default and does nothing.

#include "QvPlatformUtil.h"
#include "QvPlatformUtil_Channels.h"
#include "QvPlatformUtil_Quill.h"

#include "EngJni.h"

#include <gtest/gtest.h>

namespace {

// Clears the Java VM first, so the getters must return their fallbacks: density 1.0, version 0,
// language "EN", empty strings and false. The pointer is not restored afterwards.
TEST(QvPlatformUtilTest, WithoutAVirtualMachineTheDefaultsHold) {
    eng::JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(1.0f, QvPlatformUtil::getScreenDensity());
    EXPECT_EQ(0, QvPlatformUtil::getVersion());
    EXPECT_EQ("", QvPlatformUtil::getDeviceId());
    EXPECT_EQ("EN", QvPlatformUtil::getLocalLanguage());
    EXPECT_FALSE(QvPlatformUtil::isRegistGCM());
    EXPECT_FALSE(QvPlatformUtil::getUseWopStore());
    EXPECT_EQ("", QvPlatformUtil_cn_brx::getToken());
    EXPECT_EQ("", QvPlatformUtil_Quill::quillGetFriends());
    // These calls return nothing to compare; the test only requires that they come back without a
    // VM.
    QvPlatformUtil::onGameExit(false);
    QvPlatformUtil::openWeb("http://x", true);
    QvPlatformUtil_hvo_wop::inAppBillingGift(1, 2, 3, "id");
}

}  // namespace

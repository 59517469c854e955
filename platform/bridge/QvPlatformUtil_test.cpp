// Without a Java VM every call out gives its default and does nothing.

#include "platform/bridge/QvPlatformUtil.h"
#include "platform/bridge/QvPlatformUtil_Channels.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"

#include "engine/app/EngJni.h"

#include <gtest/gtest.h>

namespace {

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
    QvPlatformUtil::onGameExit(false);
    QvPlatformUtil::openWeb("http://x", true);
    QvPlatformUtil_hvo_wop::inAppBillingGift(1, 2, 3, "id");
}

TEST(QvPlatformUtilTest, APageAddressCarriesTheSessionEscapedAndOnlyWebAddressesPass) {
    struct stCase {
        const char* url;
        const char* session;
        const char* address;
    };
    const stCase cases[] = {
        {"https://ev.example/e1", "a+b/", "https://ev.example/e1?session=a%2Bb%2F"},
        {"https://ev.example/e2?id=3", "a+b/", "https://ev.example/e2?id=3&session=a%2Bb%2F"},
        {"http://ev.example/e3?", "S 1&x=2", "http://ev.example/e3?session=S%201%26x%3D2"},
        {"HTTP://ev.example/e4#top", "S", "HTTP://ev.example/e4?session=S#top"},
        {"http://ev.example/e5?a=1&", "", "http://ev.example/e5?a=1&session="},
        {"javascript:alert(1)", "S", ""},
        {"file:///data/x.html", "S", ""},
        {"intent://x", "S", ""},
        {"https://", "S", ""},
        {"https:/ev.example", "S", ""},
        {"https://ev.example/a b", "S", ""},
        {"https://ev.example/\n", "S", ""},
        {"https://ev.example/\x01", "S", ""},
        {"", "S", ""},
    };
    for (const stCase& c : cases) {
        EXPECT_EQ(c.address, QvPlatformUtil::sessionPageAddress(c.url, c.session)) << c.url;
    }
}

}  // namespace

/*
 * Checks a new description's defaults, the exact parameter string the adders build, and the
 * fallback encoder against libcurl itself.
 */
#include "core/net/QvRemoteAPIParam.h"

#include "engine/app/EngDirector.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QvRemoteAPIParam, DefaultsOfANewDescription) {
    // The object is autoreleased, so the test does not release it and must not touch it after the
    // director's reset.
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ("", param->getUrl());
    EXPECT_EQ("", param->getAPIName());
    EXPECT_EQ(nullptr, param->getCallback());
    EXPECT_EQ(nullptr, param->getResponseCallback());
    EXPECT_EQ(nullptr, param->getCallbackImage());
    EXPECT_EQ(nullptr, param->getCallbackTarget());
    EXPECT_EQ(nullptr, param->getUserData());
    EXPECT_FALSE(param->getSaveLocal());
    EXPECT_TRUE(param->getReloadOnError());
    EXPECT_EQ(5, param->getRetryCount());
    EXPECT_EQ("", param->getParamString());
    eng::Director::get()->reset();  // the frame pool lets it go
}

TEST(QvRemoteAPIParam, ParametersJoinInOrderWithValuesEscaped) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->addString("pos", "(1,2)");
    EXPECT_EQ("pos=%281%2C2%29", param->getParamString());  // no leading "&"
    param->addInt("bid", -42);
    // 2^53 + 1 has no exact double, so a detour through floating point would change the last
    // digit.
    param->addInt64("uid", 9007199254740993LL);
    // A space becomes %20, not "+", and the two bytes of the UTF-8 letter are escaped one by one.
    param->addString("msg", "a b&c=d/\xC3\xA9");
    param->addString("k y", "");  // keys go in as they are
    EXPECT_EQ("pos=%281%2C2%29&bid=-42&uid=9007199254740993&msg=a%20b%26c%3Dd%2F%C3%A9&k y=", param->getParamString());
    eng::Director::get()->reset();
}

TEST(QvRemoteAPIParam, FallbackEscapeMatchesLibcurlOnEveryByte) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    // The explicit length of 256 matters: the first byte is zero, where a strlen would stop.
    char* escaped = curl_easy_escape(curl, all.data(), static_cast<int>(all.size()));
    ASSERT_NE(escaped, nullptr);
    // Reading the result as a C string loses nothing, since the zero byte comes out as "%00".
    EXPECT_EQ(std::string(escaped), qvPercentEncode(all));
    curl_free(escaped);
    curl_easy_cleanup(curl);
}

}  // namespace

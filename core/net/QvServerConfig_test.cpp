#include "core/net/QvServerConfig.h"

#include <gtest/gtest.h>

namespace {

class QvServerConfigTest : public ::testing::Test {
protected:
    void TearDown() override {
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        QvServerConfig::setStatusServerURL("");
    }
};

TEST_F(QvServerConfigTest, TheStatusServerIsTheGameServersHostUnlessSet) {
    const struct {
        const char* game;
        const char* status;
    } cases[] = {
        {"http://127.0.0.1:8080/velk/", "http://127.0.0.1:8080/velk_notice/"},
        {"https://game.example:8443/a/b/", "https://game.example:8443/velk_notice/"},
        {"http://game.example", "http://game.example/velk_notice/"},
    };
    for (const auto& c : cases) {
        QvServerConfig::setGameServerURL(c.game);
        EXPECT_EQ(QvServerConfig::getStatusServerURL(), c.status) << c.game;
    }
    QvServerConfig::setStatusServerURL("http://status.example/velk_notice/");
    EXPECT_EQ(QvServerConfig::getStatusServerURL(), "http://status.example/velk_notice/");
    QvServerConfig::setStatusServerURL("");
    EXPECT_EQ(QvServerConfig::getStatusServerURL(), "http://game.example/velk_notice/");
}

}  // namespace

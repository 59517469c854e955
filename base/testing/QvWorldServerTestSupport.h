#pragma once

// The world view with the local game server over real HTTP (session "S1"):
// the fixture of the base controllers that work on the shown base.

#include "core/net/QvServerConfig.h"
#include "core/testing/QvServerTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/io/EngHttpClient.h"
#include "world/testing/QvWorldTestSupport.h"

#include <gtest/gtest.h>

namespace qvtest {

class WorldServerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(server.start());
        QvServerConfig::setGameServerURL(server.baseUrl());
        gameData()->session = "S1";
    }
    void TearDown() override {
        settleAnswers();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        WorldTest::TearDown();
    }

    QvDevServer server;
};

}  // namespace qvtest

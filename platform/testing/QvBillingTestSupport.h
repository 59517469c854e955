#pragma once

// Test support for the billing on the manual clock: the local game server
// answers over real HTTP, the frames advance the scheduler by fixed steps
// (each followed by the answers of what it sent), the Java side is the
// stand-in, and the home scene is the real one (QvHomeScene.h).
// The tables hold two gem rows: 7 (100 gems, 1100 won) and 8 (500, 5500).

#include "platform/testing/QvHomeScene.h"
#include "platform/testing/QvJavaVM.h"

#include "core/QvCoreNotifications.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "core/testing/QvServerTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "engine/nodes/EngLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qvtest {

inline void post(const char* name, eng::Object* payload) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// Keeps the string ids of the system messages posted.
class MessageLog : public eng::Object {
public:
    MessageLog() {
        eng::NotificationCenter::get()->addObserver(
            this, QvCoreNotifications::kOnSystemMessage, [this](eng::Object* p) {
                auto* message = dynamic_cast<MSG_onSystemMessage*>(p);
                ids.push_back(message != nullptr ? message->gettext() : "(no payload)");
            });
    }
    ~MessageLog() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> ids;
};

class BillingTest : public RegistryTest {
protected:
    static constexpr float kFrameSec = 0.5f;

    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_NE(nullptr, javaEnv());
        resetJavaLog();
        ASSERT_TRUE(startServerForClient(server));
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        eng::Director::get()->runWithScene(eng::Scene::create());
        eng::Director::get()->mainLoop(0.0f);
        loadTables(
            {tableElement("shop", R"([{"gid":7,"category":0,"gtype":0,"sid_name":"Gem_100","gem":100,"won":1100},)"
                                  R"({"gid":8,"category":0,"gtype":0,"sid_name":"Gem_500","gem":500,"won":5500}])")});
        gameData()->session = "S1";
        gameData()->loginID = "1001";
        // The game start went to Java at an earlier home scene: these tests
        // look at the billing's calls only.
        QvMainScene::setFirstMainSceneForTesting(false);
    }
    void TearDown() override {
        home.close();
        eng::HttpClient::destroyInstance();
        eng::Director::get()->reset();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        EXPECT_TRUE(noPendingException());
        RegistryTest::TearDown();
    }

    // Runs frames of 0.5 s for that long; gives "<seconds since the start or
    // the last restartClock()> <endpoint> <body>" per request the server saw.
    std::vector<std::string> run(float seconds) {
        std::vector<std::string> lines;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrameSec + 0.5f); ++frame) {
            eng::Director::get()->mainLoop(kFrameSec);
            _clockSec += kFrameSec;
            settle();
            for (const std::string& request : newRequests()) {
                char at[16];
                std::snprintf(at, sizeof at, "%g", _clockSec);
                lines.push_back(std::string(at) + " " + request);
            }
        }
        return lines;
    }
    // The requests the server saw but for the battle log, the session
    // refresh and the clan board, which the home scene starts as it opens.
    static bool isBillingRequest(const stDevRequest& request) {
        return request.endpoint != "show_combat_history.php" && request.endpoint != "session_refresh.php" &&
               request.endpoint != "clan_show_board.php";
    }
    std::vector<stDevRequest> billingRequests() {
        std::vector<stDevRequest> kept;
        for (stDevRequest& request : server.requests()) {
            if (isBillingRequest(request)) {
                kept.push_back(std::move(request));
            }
        }
        return kept;
    }
    // "<endpoint> <body>" per billing request the server saw since the last call.
    std::vector<std::string> newRequests() { return _record.newRequests(isBillingRequest); }
    static void settle() { settleAnswers(); }
    // Time and the server's record and scripts start again.
    void restartClock() {
        ASSERT_TRUE(server.reset());
        _clockSec = 0.0f;
        _record.restart();
    }
    std::vector<int> handledErrors() {
        return QvSharedInstanceManager::sharedInstance()->commonPacketController->getHandledErrors();
    }

    QvDevServer server;
    HomeScene home;

private:
    float _clockSec = 0.0f;
    ServerRecord _record{server};
};

}  // namespace qvtest

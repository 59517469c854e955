#pragma once

// Test support for the base controllers: the game tables of the packaged
// table document, the local game server over real HTTP (session "S1", the
// sample base), the shown base loaded from the server's own account, and
// frames that move the scheduler and the local clock together, each
// followed by the answers of what it sent.

#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/testing/QvBuildingTestSupport.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "core/testing/QvServerTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

inline void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

class BaseServerTest : public RegistryTest {
protected:
    static constexpr uint32_t kServerNow = 1700000000;

    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_TRUE(startServerForClient(server));
        eng::Director::get()->reset();
        std::ifstream file(QV_ASSETS_DIR "/Table.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(table()->loadFromJSONText(text.str()));
        ASSERT_TRUE(QvSharedInstanceManager::sharedInstance()->mapSystem->init(table(), 44, 44));
        ASSERT_TRUE(server.control("clock", "{\"time\":" + std::to_string(kServerNow) + "}"));
        setServerNow(kServerNow);
        gameData()->session = "S1";
    }
    void TearDown() override {
        settle();
        eng::HttpClient::destroyInstance();
        QvSharedInstanceManager::purgeSharedInstance();
        QvVelkLogic::purgeInstance();
        eng::Director::get()->reset();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        RegistryTest::TearDown();
    }

    // The server's account replaced by `accountJSON` ({"building": [...], ...}),
    // then the shown base and the army loaded from what the server stores.
    void useAccount(const std::string& accountJSON = "{}") {
        std::string body = accountJSON;
        body.insert(1, std::string("\"session\":\"S1\"") + (body.size() > 2 ? "," : ""));
        ASSERT_TRUE(server.control("account", body));
        const rapidjson::Document stored = parseJSON(server.query("account?session=S1"));
        ASSERT_TRUE(stored.IsObject());
        gameData()->updateAllBuildingFromJSON(stored["building"], true);
        gameData()->updateArmyInfoFromJSON(stored["army"], false);
        gameData()->updateUserInfoFromJSON(stored["user"]);
        restartRecord();
    }

    // Frames of dt seconds for that long; "<endpoint> <body>" per request seen.
    std::vector<std::string> run(float seconds, float dt = 0.5f) {
        std::vector<std::string> lines;
        for (int frame = 0; frame < static_cast<int>(seconds / dt + 0.5f); ++frame) {
            advanceSeconds(dt);
            eng::Director::get()->mainLoop(dt);
            settle();
            for (const std::string& request : newRequests()) {
                lines.push_back(request);
            }
        }
        return lines;
    }
    // Delivers every answer on its way; "<endpoint> <body>" per request seen since the last call.
    std::vector<std::string> sent() {
        settle();
        return newRequests();
    }
    std::vector<std::string> newRequests() { return _record.newRequests(); }
    static void settle() { settleAnswers(); }
    void restartRecord() {
        ASSERT_TRUE(server.reset());
        _record.restart();
    }
    void script(const std::string& endpoint, const std::string& answerJSON) {
        ASSERT_TRUE(server.script(endpoint, "[{\"json\":" + answerJSON + "}]"));
    }

    QvDevServer server;

private:
    ServerRecord _record{server};
};

}  // namespace qvtest

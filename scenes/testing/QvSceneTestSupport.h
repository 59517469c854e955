#pragma once

// Test support for the scenes: the dialog test's running scene with the local
// game server as the game server, the session "S1" held, and helpers that
// wait for answers, read what the server was sent and list the open dialogs.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngHttpClient.h"
#include "EngMainQueue.h"
#include "QvDevServer.h"
#include "QvDialog.h"
#include "QvUIManager.h"
#include "net/QvServerConfig.h"
#include "testing/QvDialogTestSupport.h"

namespace qvtest {

class SceneServerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(server.start());
        QvServerConfig::setGameServerURL(server.baseUrl());
        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
        gameData()->session = "S1";
    }
    void TearDown() override {
        settleRequests();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        DialogTest::TearDown();
    }

public:
    // Delivers the answers of every request in flight.
    static void waitForAnswers() {
        eng::HttpClient* http = eng::HttpClient::getInstance();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (http->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            if (eng::MainQueue::get()->drain() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        eng::MainQueue::get()->drain();
    }

protected:
    // "endpoint body" of each request the server saw since the last call.
    std::vector<std::string> requests() {
        std::vector<std::string> lines;
        const std::vector<stDevRequest> all = server.requests();
        for (size_t i = _seen; i < all.size(); ++i) {
            lines.push_back(all[i].endpoint + " " + all[i].body);
        }
        _seen = all.size();
        return lines;
    }

public:
    // The dialog frames on the running scene's UI root, bottom first.
    static std::vector<QvDialog*> openDialogs() {
        std::vector<QvDialog*> found;
        if (eng::Node* root = QvUIManager::getUINode()) {
            for (eng::Node* child : root->getChildren()) {
                if (auto* dialog = dynamic_cast<QvDialog*>(child)) {
                    found.push_back(dialog);
                }
            }
        }
        return found;
    }

protected:
    QvDevServer server;

private:
    size_t _seen = 0;
};

}  // namespace qvtest

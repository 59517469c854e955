#pragma once

// Test support for the scenes: the dialog test's running scene with the local
// game server as the game server, the session "S1" held, and helpers that
// wait for answers, read what the server was sent and list the open dialogs.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/net/QvServerConfig.h"
#include "core/testing/QvServerTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/base/EngMainQueue.h"
#include "engine/io/EngHttpClient.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

namespace qvtest {

class SceneServerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(startServerForClient(server));
        gameData()->session = "S1";
    }
    void TearDown() override {
        settleRequests();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        DialogTest::TearDown();
    }

protected:
    // "endpoint body" of each request the server saw since the last call.
    std::vector<std::string> requests() { return _record.newRequests(); }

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
    ServerRecord _record{server};
};

}  // namespace qvtest

#pragma once

// Test support for the logins and the account dialogs: the local game server
// as the game-server base URL, a running scene with the packaged layouts, a
// string table whose texts are their own ids, frames run until every request
// is answered, the server's record as "endpoint body" lines, and the local
// login files as compact JSON.

#include "platform/login/QvILoginController.h"

#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvServerConfig.h"
#include "core/testing/QvClientTestSupport.h"
#include "core/testing/QvJSONFixture.h"
#include "core/testing/QvServerTestSupport.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "engine/nodes/EngLayer.h"
#include "scenes/loading/QvLoadingScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvUITestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// Keeps the results a login reports, "true" or "false".
class ResultLog : public eng::Object {
public:
    void onLoginResult(eng::Object* payload) {
        results.push_back(static_cast<MSG_onLoginResult*>(payload)->getsuccess() ? "true" : "false");
    }
    std::vector<std::string> results;
};

inline std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

class LoginTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_TRUE(startServerForClient(server));
        eng::Director::get()->reset();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        eng::FileUtils::get()->setAssetRoot(QV_ASSETS_DIR);
        QvDialog::ms_iNextTouchBasePriority = QvDialog::kFirstTouchBasePriority;
        loadTables({tableElement("string", ownIdTexts())});
        eng::Director::get()->runWithScene(eng::Scene::create());
        eng::Director::get()->mainLoop(0.0f);
        results = new ResultLog();
    }
    void TearDown() override {
        results->release();
        // A reload's loading scene a test left running has requests in flight.
        leaveLoadingScene();
        eng::HttpClient::destroyInstance();
        eng::Director::get()->reset();
        QvDialog::ms_iNextTouchBasePriority = QvDialog::kFirstTouchBasePriority;
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
        RegistryTest::TearDown();
    }

    // The string ids the dialogs show, each its own text.
    static std::string ownIdTexts() {
        const char* ids[] = {"Dialog_Title_Ban",
                             "Dialog_Title_Rest",
                             "Dialog_Text_Ban",
                             "Dialog_Text_Rest",
                             "Dialog_Title_StartGame",
                             "Dialog_Title_Login",
                             "Dialog_Title_Nickname",
                             "Dialog_Title_Nickname_Confirm",
                             "Time_S",
                             "Time_MS",
                             "Time_M"};
        std::string rows = "[";
        for (const char* id : ids) {
            rows += std::string(rows.size() > 1 ? "," : "") + R"({"sid":")" + id + R"(","en":")" + id + R"("})";
        }
        return rows + "]";
    }

    // Runs frames until no request is in flight, then one more, in which a
    // scene change takes effect.
    static void waitForAnswers() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            eng::Director::get()->mainLoop(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline);
        eng::Director::get()->mainLoop(0.016f);
    }
    // Logs in with the controller and waits; gives what login() returned.
    bool login(QvILoginController* controller) {
        eng::RefPtr<QvILoginController> held(controller);
        const bool started = controller->login(results, eng_callfuncO_selector(ResultLog::onLoginResult));
        waitForAnswers();
        return started;
    }
    // "endpoint body" (a GET: "GET endpoint") per request since the last call.
    std::vector<std::string> requests() {
        std::vector<std::string> lines;
        for (const stDevRequest& r : server.requests()) {
            lines.push_back(r.method == "GET" ? "GET " + r.endpoint : r.endpoint + " " + r.body);
        }
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(_seenRequests, lines.size())));
        _seenRequests += lines.size();
        return lines;
    }
    // The file of the writable directory as compact JSON; "(none)" when it does not read.
    static std::string localFile(const std::string& name) {
        rapidjson::Document file;
        if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + name, file, true)) {
            return "(none)";
        }
        return compact(file);
    }
    static void writeLocalFile(const std::string& name, const std::string& json) {
        ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal(name, parseJSON(json)));
    }
    static std::vector<int> handledErrors() {
        return QvSharedInstanceManager::sharedInstance()->commonPacketController->getHandledErrors();
    }
    // The newest open dialog's contents as a T; null when it is none.
    template <class T>
    static T* topDialog() {
        eng::Node* root = QvUIManager::getUINode();
        if (root == nullptr) {
            return nullptr;
        }
        T* found = nullptr;
        for (eng::Node* child : root->getChildren()) {
            if (auto* frame = dynamic_cast<QvDialog*>(child)) {
                found = dynamic_cast<T*>(frame->getDialogContents());
            }
        }
        return found;
    }
    static std::string titleOf(const QvDialogContents* contents) {
        return contents->getDialog()->getTitleLabel()->getString();
    }
    static bool onLoadingScene() {
        for (eng::Node* child : eng::Director::get()->getRunningScene()->getChildren()) {
            if (auto* loading = dynamic_cast<QvLoadingScene*>(child)) {
                return !loading->isStartUpMode();
            }
        }
        return false;
    }
    // A new plain scene, as each login starts on.
    static void freshScene() {
        eng::Director::get()->replaceScene(eng::Scene::create());
        eng::Director::get()->mainLoop(0.0f);
    }
    // Leaves the loading scene before it goes on loading, and lets its
    // status check end, so that only the test's own logins follow.
    static void leaveLoadingScene() { UITest::settleRequests(); }

    QvDevServer server;
    ResultLog* results = nullptr;

private:
    size_t _seenRequests = 0;
};

}  // namespace qvtest

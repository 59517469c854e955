#pragma once

// Test support for requests to the local game server: delivering the answers
// still on their way, and reading what the server saw since the last look.

#include "core/net/QvServerConfig.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngHttpClient.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// Starts the server and points the client's requests at it, with short
// time-outs; false when the server did not start.
inline bool startServerForClient(QvDevServer& server) {
    if (!server.start()) {
        return false;
    }
    QvServerConfig::setGameServerURL(server.baseUrl());
    eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
    eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
    return true;
}

// Delivers every answer still on its way, at no time.
inline void settleAnswers() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (eng::HttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        eng::Director::get()->mainLoop(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    eng::Director::get()->mainLoop(0.0f);
}

// "<endpoint> <body>" per request the server saw since the last call.
class ServerRecord {
public:
    explicit ServerRecord(QvDevServer& server) : _server(server) {}
    // "<endpoint> <body>" per request the server saw since the last call,
    // those keep accepts when it is given.
    std::vector<std::string> newRequests(const std::function<bool(const stDevRequest&)>& keep = nullptr) {
        std::vector<std::string> lines;
        const std::vector<stDevRequest> seen = _server.requests();
        for (size_t i = _seen; i < seen.size(); ++i) {
            if (!keep || keep(seen[i])) {
                lines.push_back(seen[i].endpoint + " " + seen[i].body);
            }
        }
        _seen = seen.size();
        return lines;
    }
    // After the server's record was reset.
    void restart() { _seen = 0; }

private:
    QvDevServer& _server;
    size_t _seen = 0;
};

}  // namespace qvtest

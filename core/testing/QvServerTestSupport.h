#pragma once

// Test support for requests to the local game server: delivering the answers
// still on their way, and reading what the server saw since the last look.

#include "EngDirector.h"
#include "EngHttpClient.h"
#include "QvDevServer.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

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
    std::vector<std::string> newRequests() {
        std::vector<std::string> lines;
        const std::vector<stDevRequest> seen = _server.requests();
        for (size_t i = _seen; i < seen.size(); ++i) {
            lines.push_back(seen[i].endpoint + " " + seen[i].body);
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

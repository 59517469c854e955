#pragma once

// Where the game server is: the base URL every request to it starts with
// (the endpoint name follows directly). Main thread only.

#include <string>

class QvServerConfig {
public:
    static constexpr const char* kDefaultGameServerURL = "http://127.0.0.1:8080/velk/";

    QvServerConfig() = delete;

    static const std::string& getGameServerURL();
    static void setGameServerURL(const std::string& url);
};

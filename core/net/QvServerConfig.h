#pragma once

// Where the servers are: the game server's base URL every request to it
// starts with (the endpoint name follows directly), and the status server's,
// asked only whether the game is in maintenance. Main thread only.

#include <string>

class QvServerConfig {
public:
    static constexpr const char* kDefaultGameServerURL = "http://127.0.0.1:8080/velk/";
    static constexpr const char* kStatusServerPath = "velk_notice/";

    QvServerConfig() = delete;

    static const std::string& getGameServerURL();
    static void setGameServerURL(const std::string& url);

    // Unless set, the game server's scheme, host and port followed by
    // "/velk_notice/".
    static std::string getStatusServerURL();
    // An empty URL goes back to the default.
    static void setStatusServerURL(const std::string& url);
};

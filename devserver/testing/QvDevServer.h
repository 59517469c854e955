#pragma once

// Test support: runs the local game server (devserver.py) on a free port of
// 127.0.0.1 for the life of the object, sets its answer scripts and reads its
// record of requests. The server re-runs every battle it is told of with the
// battle runner of this build. It ends when this object closes its stdin, so a
// crashed test leaves nothing running. Control calls block for at most a few
// seconds.

#include <sys/types.h>
#include <string>
#include <utility>
#include <vector>

struct stDevRequest {
    std::string endpoint;  // last path component
    std::string path;
    std::string method;                                       // "GET" or "POST"
    std::string query;                                        // raw query of the URL
    std::string body;                                         // raw body as sent
    std::vector<std::pair<std::string, std::string>> params;  // decoded, in order
};

class QvDevServer {
public:
    QvDevServer() = default;
    ~QvDevServer();  // calls stop()

    QvDevServer(const QvDevServer&) = delete;
    QvDevServer& operator=(const QvDevServer&) = delete;

    // Starts the server and waits (up to 10 s) for its port; false on failure.
    // With a state folder the game state lives there (--state) and survives
    // a restart on the same folder.
    bool start(const std::string& stateDir = std::string());
    // Closes the server's stdin and reaps it; kills it when it lingers.
    void stop();

    int port() const { return _port; }
    // "http://127.0.0.1:<port>/velk/", the base URL requests are sent to.
    std::string baseUrl() const;

    bool reset();
    // answersJson: a JSON array of answers, e.g. R"([{"status":500},{"json":{"error":0}}])".
    bool script(const std::string& endpoint, const std::string& answersJson);
    // POST of a game-state control call ("account", "member", ...) with its
    // JSON body; true when the server accepted it.
    bool control(const std::string& command, const std::string& bodyJson);
    // GET of a control call with its query ("account?session=S1"); the
    // answer's JSON text, or "" when the server refused the call.
    std::string query(const std::string& commandAndQuery);
    // POST of a game endpoint with its form body, as the client sends it
    // (recorded, and open to faults); the answer's text, or "" on a failure.
    std::string post(const std::string& endpoint, const std::string& form);
    // The record; with waitCount, first waits up to timeoutSec for that many requests.
    std::vector<stDevRequest> requests(size_t waitCount = 0, double timeoutSec = 0.0);

private:
    bool _control(const char* method, const std::string& command, const std::string& body, std::string& answer,
                  long timeoutMs);
    bool _send(const char* method, const std::string& path, const std::string& body, std::string& answer,
               long timeoutMs);

    pid_t _pid = -1;
    int _stdinFd = -1;   // write end of the server's stdin
    int _stdoutFd = -1;  // read end of the server's stdout
    int _port = 0;
};

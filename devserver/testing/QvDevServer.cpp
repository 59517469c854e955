#include "devserver/testing/QvDevServer.h"

#include <curl/curl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

size_t appendToString(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Reads one line from fd before the deadline; false on time-out, EOF or error.
bool readLine(int fd, std::string& line, Clock::time_point deadline) {
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
}

std::string member(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

}  // namespace

QvDevServer::~QvDevServer() { stop(); }

bool QvDevServer::start(const std::string& stateDir) {
    stop();
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char python[] = QV_PYTHON3;
    char script[] = QV_DEVSERVER_SCRIPT;
    char portFlag[] = "--port";
    char zero[] = "0";
    char watch[] = "--watch-stdin";
    char runnerFlag[] = "--battle-runner";
    char runner[] = QV_BATTLE_RUNNER_PATH;
    char stateFlag[] = "--state";
    std::string state = stateDir;
    char* argv[] = {python, script, portFlag, zero, watch, runnerFlag, runner, nullptr, nullptr, nullptr};
    if (!state.empty()) {
        argv[7] = stateFlag;
        argv[8] = state.data();
    }
    const int spawned = posix_spawn(&_pid, python, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    _stdinFd = in[1];
    _stdoutFd = out[0];
    if (spawned != 0) {
        _pid = -1;
        stop();
        return false;
    }

    std::string line;
    if (!readLine(_stdoutFd, line, Clock::now() + std::chrono::seconds(10)) || line.compare(0, 5, "PORT ") != 0) {
        stop();
        return false;
    }
    _port = std::atoi(line.c_str() + 5);
    if (_port <= 0) {
        stop();
        return false;
    }
    return true;
}

void QvDevServer::stop() {
    if (_stdinFd >= 0) {
        close(_stdinFd);  // the server ends on EOF
        _stdinFd = -1;
    }
    if (_pid > 0) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = waitpid(_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (reaped == 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
        }
        _pid = -1;
    }
    if (_stdoutFd >= 0) {
        close(_stdoutFd);
        _stdoutFd = -1;
    }
    _port = 0;
}

std::string QvDevServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/velk/"; }

bool QvDevServer::_control(const char* method, const std::string& command, const std::string& body, std::string& answer,
                           long timeoutMs) {
    return _send(method, "/_control/" + command, body, answer, timeoutMs);
}

std::string QvDevServer::post(const std::string& endpoint, const std::string& form) {
    std::string answer;
    return _send("POST", "/velk/" + endpoint, form, answer, 5000) ? answer : std::string();
}

bool QvDevServer::_send(const char* method, const std::string& path, const std::string& body, std::string& answer,
                        long timeoutMs) {
    if (_port <= 0) return false;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    const std::string url = "http://127.0.0.1:" + std::to_string(_port) + path;
    answer.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (std::strcmp(method, "POST") == 0) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    long status = 0;
    const bool sent = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return sent && status == 200;
}

bool QvDevServer::reset() {
    std::string answer;
    return _control("POST", "reset", "", answer, 5000);
}

bool QvDevServer::script(const std::string& endpoint, const std::string& answersJson) {
    rapidjson::Document answers;
    if (answers.Parse(answersJson.c_str()).HasParseError() || !answers.IsArray()) return false;
    rapidjson::Document request(rapidjson::kObjectType);
    auto& allocator = request.GetAllocator();
    request.AddMember("endpoint", rapidjson::Value(endpoint.c_str(), allocator), allocator);
    request.AddMember("answers", rapidjson::Value(answers, allocator), allocator);
    std::string body;
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        request.Accept(writer);
        body.assign(buffer.GetString(), buffer.GetSize());
    }
    std::string answer;
    return _control("POST", "script", body, answer, 5000);
}

bool QvDevServer::control(const std::string& command, const std::string& bodyJson) {
    std::string answer;
    return _control("POST", command, bodyJson, answer, 5000);
}

std::string QvDevServer::query(const std::string& commandAndQuery) {
    std::string answer;
    return _control("GET", commandAndQuery, "", answer, 5000) ? answer : std::string();
}

std::vector<stDevRequest> QvDevServer::requests(size_t waitCount, double timeoutSec) {
    std::vector<stDevRequest> result;
    const std::string command =
        "requests?count=" + std::to_string(waitCount) + "&timeout=" + std::to_string(timeoutSec);
    std::string answer;
    if (!_control("GET", command, "", answer, static_cast<long>(timeoutSec * 1000.0) + 5000)) return result;
    rapidjson::Document document;
    if (document.Parse(answer.c_str()).HasParseError() || !document.IsObject()) return result;
    const auto list = document.FindMember("requests");
    if (list == document.MemberEnd() || !list->value.IsArray()) return result;
    for (const rapidjson::Value& entry : list->value.GetArray()) {
        if (!entry.IsObject()) continue;
        stDevRequest request;
        request.endpoint = member(entry, "endpoint");
        request.path = member(entry, "path");
        request.method = member(entry, "method");
        request.query = member(entry, "query");
        request.body = member(entry, "body");
        const auto params = entry.FindMember("params");
        if (params != entry.MemberEnd() && params->value.IsArray()) {
            for (const rapidjson::Value& pair : params->value.GetArray()) {
                if (pair.IsArray() && pair.Size() == 2 && pair[0].IsString() && pair[1].IsString())
                    request.params.emplace_back(pair[0].GetString(), pair[1].GetString());
            }
        }
        result.push_back(std::move(request));
    }
    return result;
}

// A server answer through the request layer over real loopback HTTP: a small
// server thread answers every request with the input. The first byte picks
// the HTTP status and whether the endpoint is a read; the rest is the body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "core/net/QvRemoteAPI.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngHttpClient.h"

namespace {

// Held by the harness while it sets g_answer and by the server thread while it copies it.
std::mutex g_mutex;
std::string g_answer;  // the whole HTTP answer

// Returns the port in host byte order. The zeroed address asks for port 0, so the kernel picks a
// free one and getsockname writes it back. The socket listens before the thread exists, so a
// connection made right after the return is queued, not refused.
int startServer() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    // Detached, as it serves one connection after another for the life of the process; the
    // listener is captured by value because this function returns first.
    std::thread([listener] {
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            // The request: headers, then a body of Content-Length bytes.
            std::string request;
            char buffer[4096];
            // A request may arrive in pieces, so its end is worked out again after each one. With
            // the blank line at offset 100 and a Content-Length of 3, reading stops at 107 bytes:
            // 100, 4 for the blank line, 3 of body.
            for (;;) {
                const size_t end = request.find("\r\n\r\n");
                if (end != std::string::npos) {
                    const size_t field = request.find("Content-Length: ");
                    const size_t body = field == std::string::npos ? 0 : std::stoul(request.substr(field + 16));
                    if (request.size() >= end + 4 + body) {
                        break;
                    }
                }
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string answer;
            {
                // Copied under the lock, so the lock is not held while sending.
                std::lock_guard<std::mutex> lock(g_mutex);
                answer = g_answer;
            }
            for (size_t sent = 0; sent < answer.size();) {
                // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
                // that has hung up into an error result instead of a SIGPIPE that would end the
                // process.
                const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<size_t>(n);
            }
            ::close(client);
        }
    }).detach();
    return ntohs(address.sin_port);
}

class Caller : public eng::Object {
public:
    // Counts the calls and holds the callback to its contract: a status other than 0 must come
    // with a null document.
    void onJson(int status, rapidjson::Document& document) {
        ++calls;
        if (status == 0) {
            // An accepted answer can be written back without exhausting the stack.
            rapidjson::StringBuffer text;
            rapidjson::Writer<rapidjson::StringBuffer> writer(text);
            document.Accept(writer);
        } else if (!document.IsNull()) {
            std::abort();
        }
    }
    int calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the first input starts the one server and later inputs reuse its port.
    static const std::string url = "http://127.0.0.1:" + std::to_string(startServer()) + "/velk/";
    if (size < 1) {
        return 0;
    }
    // Indexed by the low three bits; half the entries are 200, so half of the first bytes lead to
    // a successful answer. Bit 3 picks the endpoint below: 0x0C gives entry 4, a 500, on
    // get_user_data.php.
    static const int kStatus[] = {200, 200, 200, 200, 500, 503, 408, 404};
    const int code = kStatus[data[0] & 7];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        // Set before the request goes out, so the server cannot answer it with the previous input.
        std::lock_guard<std::mutex> lock(g_mutex);
        // The length is taken from the real body, so the input varies what is inside the answer
        // and never its framing.
        g_answer = "HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body;
    }

    auto* caller = new Caller();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(url);
    param->setAPIName(data[0] & 8 ? "get_user_data.php" : "buy_cash_item.php");
    param->addInt("n", 1);
    param->setCallback(qv_remoteapi_selector(Caller::onJson));
    param->setCallbackTarget(caller);
    param->setRetryCount(1);
    param->setReloadOnError(false);
    QvRemoteAPI::call(param);
    // Runs the main loop until the client has nothing pending; the short sleep keeps the wait from
    // spinning.
    while (eng::HttpClient::getInstance()->getPendingCount() > 0) {
        eng::Director::get()->mainLoop(0.016f);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    eng::Director::get()->mainLoop(0.016f);  // lets the autorelease pool drain
    if (caller->calls != 1) {
        std::abort();  // every request calls back exactly once
    }
    // Released only after the count is read, since the caller has to outlive its callback.
    caller->release();
    return 0;
}

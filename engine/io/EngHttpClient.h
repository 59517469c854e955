#pragma once

// Asynchronous HTTP: requests are sent with libcurl on one worker thread, any
// number at once, and every answer is delivered on the main thread by the
// director's main-loop step (through the main queue).
//
// A request is an engine object made on the main thread; send() retains it
// until its answer has been delivered. The worker never touches engine
// objects: it gets a plain copy of what to send and hands back plain results.
// The response callback is a member function of the request's target, which
// the request retains. A transfer succeeds when it completes with an HTTP
// status of 200 to 299; otherwise the response says why (curl's error text,
// the status, which is 0 when no answer came).
//
// Time-outs apply to requests sent after they were set. shutdown() (and
// destroyInstance()) stop the worker and join it; requests still in flight
// are dropped and nothing is delivered after it.

#include "engine/base/EngObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Object::*)(HttpClient* client, HttpResponse* response);
#define eng_httpresponse_selector(SEL) static_cast<eng::SEL_HttpResponse>(&SEL)

class HttpRequest : public Object {
public:
    enum class Type { GET, POST };

    HttpRequest() = default;
    ~HttpRequest() override;  // releases the target

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    // The POST body, sent as form data.
    void setRequestData(const char* data, size_t size) { _data.assign(data, size); }
    const std::string& getRequestData() const { return _data; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    // A longer answer body fails the transfer as soon as it is seen, without
    // being read whole; 0 for no limit.
    void setMaxResponseBytes(size_t bytes) { _maxResponseBytes = bytes; }
    size_t getMaxResponseBytes() const { return _maxResponseBytes; }

    // Retains the target (and releases the one before).
    void setResponseCallback(Object* target, SEL_HttpResponse selector);
    Object* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }

private:
    std::string _url;
    Type _type = Type::GET;
    std::string _data;
    std::string _tag;
    size_t _maxResponseBytes = 0;
    Object* _target = nullptr;  // retained
    SEL_HttpResponse _selector = nullptr;
};

class HttpResponse : public Object {
public:
    explicit HttpResponse(HttpRequest* request);  // retains the request
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    bool isSucceed() const { return _succeed; }
    long getResponseCode() const { return _responseCode; }
    const std::vector<char>& getResponseData() const { return _responseData; }
    // Why the transfer failed, empty on success.
    const std::string& getErrorBuffer() const { return _errorBuffer; }
    // Some of the request left this client (or an answer came): the server
    // may have acted on it. False only when it cannot have, for example when
    // no connection was made.
    bool isRequestSent() const { return _requestSent; }

    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _responseCode = code; }
    void setResponseData(std::vector<char> data) { _responseData = std::move(data); }
    void setErrorBuffer(const std::string& error) { _errorBuffer = error; }
    void setRequestSent(bool sent) { _requestSent = sent; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    long _responseCode = 0;
    std::vector<char> _responseData;
    std::string _errorBuffer;
    bool _requestSent = false;
};

class HttpClient {
public:
    // Made on first use (which starts the worker).
    static HttpClient* getInstance();
    // Shuts down and deletes the instance; a later getInstance() makes a new one.
    static void destroyInstance();

    void send(HttpRequest* request);

    // Whole seconds, as the game sets them; the Ms forms allow shorter ones.
    void setTimeoutForConnect(int seconds) { _connectTimeoutMs = seconds * 1000L; }
    int getTimeoutForConnect() const { return static_cast<int>(_connectTimeoutMs / 1000); }
    // The longest a whole transfer may take, answer included.
    void setTimeoutForRead(int seconds) { _readTimeoutMs = seconds * 1000L; }
    int getTimeoutForRead() const { return static_cast<int>(_readTimeoutMs / 1000); }
    void setTimeoutForConnectMs(long ms) { _connectTimeoutMs = ms; }
    long getTimeoutForConnectMs() const { return _connectTimeoutMs; }
    void setTimeoutForReadMs(long ms) { _readTimeoutMs = ms; }
    long getTimeoutForReadMs() const { return _readTimeoutMs; }
    // The longest either time-out may be whatever the game sets, for tools
    // that run the game against a server faster than real time; 0 for none.
    void setTimeoutLimitMs(long ms) { _timeoutLimitMs = ms; }

    // Requests sent whose answer has not been delivered yet.
    size_t getPendingCount() const { return _pending.size(); }

    // While held, answers that arrive wait for deliverHeld() instead of the
    // main queue's next drain, so a tool that steps frames by hand delivers
    // them at a point of its own loop, never half-way through a frame.
    void setHoldAnswers(bool hold) { _holdAnswers = hold; }
    // Delivers every answer that has arrived, held or not; returns how many.
    size_t deliverHeld();

    // Told of every request as it is sent, on the main thread (for tools
    // that print what goes out). Empty to stop.
    using SendObserver = std::function<void(const HttpRequest& request)>;
    void setSendObserver(SendObserver observer) { _sendObserver = std::move(observer); }

    // Joins the worker and drops every request in flight, releasing each
    // without a callback. Later sends are dropped the same way.
    void shutdown();

private:
    struct Shared;  // between the main thread and the worker

    HttpClient();
    ~HttpClient();

    void _deliver();
    size_t _deliverArrived();
    static void _runWorker(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> _shared;  // also held by the worker
    std::thread _worker;
    std::map<uint64_t, HttpRequest*> _pending;  // retained, by job id
    uint64_t _nextId = 1;
    long _connectTimeoutMs = 30000;
    long _readTimeoutMs = 60000;
    long _timeoutLimitMs = 0;
    bool _shutDown = false;
    bool _holdAnswers = false;
    SendObserver _sendObserver;
};

}  // namespace eng

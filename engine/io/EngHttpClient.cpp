/*
 * Runs HTTP transfers on a worker thread with a libcurl multi handle and brings the answers back
 * to the main thread. send() keeps the request in _pending under an id and queues a plain Job; the
 * worker turns it into a Transfer, and finish() turns that into a Result. A task on the main queue
 * then has the client match results to requests by id and call the targets. Jobs, results and the
 * stop flag cross threads in Shared under its mutex. Shutting down must join the worker before the
 * multi handle is freed.
 */
#include "engine/io/EngHttpClient.h"

#include "engine/base/EngMainQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace eng {

HttpRequest::~HttpRequest() {
    if (_target != nullptr) _target->release();
}

void HttpRequest::setResponseCallback(Object* target, SEL_HttpResponse selector) {
    // Retained before the old one is released, so setting the same target again cannot destroy it
    // in between.
    if (target != nullptr) target->retain();
    if (_target != nullptr) _target->release();
    _target = target;
    _selector = selector;
}

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request != nullptr) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request != nullptr) _request->release();
}

namespace {

// What the worker needs to send one request: plain data only.
struct Job {
    // Links the job, its Result and the retained request in _pending.
    uint64_t id;
    std::string url;
    bool post;
    std::string body;
    long connectTimeoutMs;
    long readTimeoutMs;
    size_t maxResponseBytes;  // 0: no limit
};

// What the worker hands back for one job. It holds no engine object, so reference counts are
// touched on the main thread only.
struct Result {
    uint64_t id;
    bool succeed;
    long responseCode;
    std::vector<char> data;
    std::string error;
    bool sent;
};

// One transfer on the worker.
struct Transfer {
    // Made on the heap and not moved while in flight, since curl keeps pointers to the object, its
    // error buffer and its POST body.
    explicit Transfer(Job j) : job(std::move(j)) {}

    Job job;
    CURL* easy = nullptr;
    std::vector<char> data;
    bool overLimit = false;
    char error[CURL_ERROR_SIZE] = {};
};

size_t appendBody(char* data, size_t size, size_t count, void* transfer) {
    Transfer* t = static_cast<Transfer*>(transfer);
    const size_t bytes = size * count;
    const size_t limit = t->job.maxResponseBytes;
    // The first test keeps limit - bytes from wrapping below zero. With a limit of 100 and 90
    // bytes stored, 20 more fail because 90 > 80; with 80 stored they just fit.
    if (limit != 0 && (bytes > limit || t->data.size() > limit - bytes)) {
        t->overLimit = true;
        return 0;  // ends the transfer with a write error
    }
    t->data.insert(t->data.end(), data, data + bytes);
    return bytes;
}

CURL* makeEasy(Transfer& t) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, t.job.url.c_str());
    // Keeps libcurl from using signals for time-outs, which does not work reliably with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, t.job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, t.job.readTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    // Lets the worker get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    if (t.job.maxResponseBytes != 0) {
        // An announced length past the limit fails before the body is read.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.job.maxResponseBytes));
    }
    if (t.job.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets a body with zero bytes go out whole; curl would otherwise measure
        // it with strlen().
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.job.body.size()));
        // curl does not copy this body, so the job has to stay in place until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.job.body.c_str());
    }
    return easy;
}

}  // namespace

// The mutex guards incoming, done and stopping. The worker drives multi, while the main thread
// only wakes it until the worker has been joined.
struct HttpClient::Shared {
    std::mutex mutex;
    std::deque<Job> incoming;
    std::vector<Result> done;
    bool stopping = false;
    CURLM* multi = nullptr;
    HttpClient* owner = nullptr;  // main thread only; null once shut down
};

namespace {

HttpClient* g_httpClient = nullptr;

// Turns an ended transfer into a Result and frees it. A 404 with a body completes normally for
// curl, so it fails on its status, and the body is kept for the receiver.
void finish(CURLM* multi, Transfer* t, CURLcode code, std::vector<Result>& finished) {
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    long requestBytes = 0;
    curl_easy_getinfo(t->easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    Result r;
    // A status counts as proof too, since an answer implies that the request went out.
    r.sent = requestBytes > 0 || status != 0;
    r.id = t->job.id;
    r.responseCode = status;
    r.succeed = code == CURLE_OK && status >= 200 && status < 300;
    // Going over the limit in appendBody() reaches here as a plain write error, so the flag is
    // tested before the general case to give the real reason.
    if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        r.succeed = false;
        r.error = "answer longer than " + std::to_string(t->job.maxResponseBytes) + " bytes";
        t->data.clear();
    } else if (code != CURLE_OK) {
        r.error = t->error[0] != '\0' ? t->error : curl_easy_strerror(code);
    } else if (!r.succeed) {
        r.error = "HTTP status " + std::to_string(status);
    }
    r.data = std::move(t->data);
    // A handle has to leave the multi handle before it is cleaned up.
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    delete t;
    finished.push_back(std::move(r));
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (g_httpClient == nullptr) g_httpClient = new HttpClient();
    return g_httpClient;
}

void HttpClient::destroyInstance() {
    HttpClient* client = g_httpClient;
    // Cleared before the delete, so a getInstance() call made while requests are being released
    // does not get the client that is going away.
    g_httpClient = nullptr;
    delete client;
}

HttpClient::HttpClient() : _shared(std::make_shared<Shared>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _shared->owner = this;
    _shared->multi = curl_multi_init();
    if (_shared->multi == nullptr) {
        // Without a multi handle no worker starts, and send() drops what it is given.
        _shutDown = true;
        return;
    }
    _worker = std::thread(_runWorker, _shared);
}

HttpClient::~HttpClient() {
    shutdown();
    curl_global_cleanup();
}

void HttpClient::send(HttpRequest* request) {
    if (request == nullptr) return;
    request->retain();
    if (_shutDown) {
        request->release();  // the caller may have handed over its only reference
        return;
    }
    if (_sendObserver) _sendObserver(*request);
    const uint64_t id = _nextId++;
    _pending.emplace(id, request);
    // With a limit of 500, a time-out of 30000 ms becomes 500; a limit of 0 leaves it alone.
    const auto limited = [this](long ms) { return _timeoutLimitMs > 0 ? std::min(ms, _timeoutLimitMs) : ms; };
    Job job{id,
            request->getUrl(),
            request->getRequestType() == HttpRequest::Type::POST,
            request->getRequestData(),
            limited(_connectTimeoutMs),
            limited(_readTimeoutMs),
            request->getMaxResponseBytes()};
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->incoming.push_back(std::move(job));
    }
    // Ends the worker's wait at once; otherwise the job could sit there for up to a second.
    curl_multi_wakeup(_shared->multi);
}

void HttpClient::shutdown() {
    if (_shared->owner == nullptr) return;
    // Tasks still in the main queue check the owner and then do nothing. A null owner also makes a
    // second shutdown() return early.
    _shared->owner = nullptr;
    _shutDown = true;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->stopping = true;
    }
    if (_shared->multi != nullptr) curl_multi_wakeup(_shared->multi);
    // The worker uses the multi handle until it returns, so the cleanup below has to come after
    // the join.
    if (_worker.joinable()) _worker.join();
    if (_shared->multi != nullptr) {
        curl_multi_cleanup(_shared->multi);
        _shared->multi = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->done.clear();
        _shared->incoming.clear();
    }
    std::map<uint64_t, HttpRequest*> dropped;
    // Emptied first, because releasing a request can run destructors that call back into this
    // client.
    dropped.swap(_pending);
    for (auto& entry : dropped) entry.second->release();
}

void HttpClient::_deliver() {
    if (!_holdAnswers) _deliverArrived();
}

size_t HttpClient::deliverHeld() { return _deliverArrived(); }

size_t HttpClient::_deliverArrived() {
    std::shared_ptr<Shared> shared = _shared;  // a callback may destroy this client
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // Taken in one swap, so the lock is not held while callbacks run.
        results.swap(shared->done);
    }
    size_t delivered = 0;
    for (Result& r : results) {
        // Checked before each result: after a callback has shut the client down or destroyed it,
        // the members must not be touched, and the remaining results are dropped.
        if (shared->owner != this) return delivered;
        const auto it = _pending.find(r.id);
        if (it == _pending.end()) continue;
        HttpRequest* request = it->second;  // the reference taken by send()
        // Removed before the callback, so the pending count no longer includes it and a shutdown()
        // from the callback cannot release it a second time.
        _pending.erase(it);
        auto* response = new HttpResponse(request);
        response->setSucceed(r.succeed);
        response->setResponseCode(r.responseCode);
        response->setResponseData(std::move(r.data));
        response->setErrorBuffer(r.error);
        response->setRequestSent(r.sent);
        Object* target = request->getTarget();
        const SEL_HttpResponse selector = request->getSelector();
        if (target != nullptr && selector != nullptr) (target->*selector)(this, response);
        // A receiver that wants the response after its callback has to retain it.
        response->release();
        request->release();
        ++delivered;
    }
    return delivered;
}

// Each turn takes new jobs, starts them, lets curl move data, hands over what finished and then
// waits. The stop flag is read once per turn.
void HttpClient::_runWorker(std::shared_ptr<Shared> shared) {
    CURLM* multi = shared->multi;
    std::vector<Transfer*> active;
    std::vector<Result> finished;
    std::deque<Job> jobs;  // kept between turns: an idle turn allocates nothing
    for (;;) {
        jobs.clear();
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stopping) break;
            jobs.swap(shared->incoming);
        }
        for (Job& job : jobs) {
            auto* t = new Transfer(std::move(job));
            t->easy = makeEasy(*t);
            if (t->easy == nullptr || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                if (t->easy != nullptr) curl_easy_cleanup(t->easy);
                // A transfer that cannot start still yields a result, so its request is answered
                // and does not stay pending.
                finished.push_back(Result{t->job.id, false, 0, {}, "cannot start the transfer", false});
                delete t;
                continue;
            }
            active.push_back(t);
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            active.erase(std::find(active.begin(), active.end(), t));
            // The result code is read before the call, since the message is no longer valid once
            // finish() has removed its handle.
            finish(multi, t, message->data.result, finished);
        }
        if (!finished.empty()) {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                for (Result& r : finished) shared->done.push_back(std::move(r));
            }
            finished.clear();
            // One task per batch, so a task dropped from the queue leaves the next to deliver.
            std::weak_ptr<Shared> weak = shared;
            // The weak pointer keeps a queued task from prolonging the life of the shared state;
            // if that is gone, the task does nothing.
            MainQueue::get()->post([weak] {
                std::shared_ptr<Shared> s = weak.lock();
                if (s && s->owner != nullptr) s->owner->_deliver();
            });
        }
        // Waits for network activity, a wakeup or at most 1000 ms. A wakeup sent just before this
        // call still ends it, so a job queued since the swap above is not held up.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Stopping: abandon what is still in flight.
    for (Transfer* t : active) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        delete t;
    }
}

}  // namespace eng

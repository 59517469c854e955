#pragma once

#include "core/net/QvRemoteAPIParam.h"

#include "engine/base/EngObject.h"

#include <rapidjson/document.h>

#include <string>

namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

// One request to the game server, alive from call() until its outcome has been
// delivered. Sent through the engine's HTTP client: POST of the parameter
// string to base URL + endpoint name, or GET when there are no parameters.
// A failed transfer is re-sent at once while retries are left (never after
// HTTP 408): a read (isRead, or an image download) after any failure, a
// request with effects (a purchase, a build, a battle result) only when the
// server cannot have carried it out: no byte of it was sent, or the server
// answered 503. The final failure posts "onServerDisconnected" when reload on
// error is set and then calls back with -1. An answer that is not one JSON
// value nested at most 256 deep gives -1 without the notification. Main
// thread only.
//
// Ownership: call() holds one reference, released after delivery; the HTTP
// request holds another while in flight. The callback target is retained, and
// the callback runs only when something besides this request still holds the
// target, so a caller released in the meantime is skipped.
class QvRemoteAPI : public eng::Object {
public:
    QvRemoteAPI() = default;
    ~QvRemoteAPI() override;  // releases the callback target

    // Nothing is sent, and no callback ever runs, for a null description or an empty URL.
    static void call(QvRemoteAPIParam* param);
    // Sends (or re-sends) an existing request.
    static void call(QvRemoteAPI* api);
    // The endpoint only reads (status, tables, user and world data, rankings,
    // clan lists, battle logs), so sending it twice changes nothing.
    static bool isRead(const std::string& apiName);

    virtual SEL_QvRemoteAPICallback getCallback() const { return _callback; }
    virtual void setCallback(SEL_QvRemoteAPICallback callback) { _callback = callback; }
    virtual SEL_QvRemoteAPIResponseCallback getResponseCallback() const { return _responseCallback; }
    virtual void setResponseCallback(SEL_QvRemoteAPIResponseCallback callback) { _responseCallback = callback; }
    virtual eng::Object* getCallbackTarget() const { return _callbackTarget; }
    virtual void setCallbackTarget(eng::Object* target);  // retains
    virtual void* getUserData() const { return _userData; }
    virtual SEL_QvRemoteAPIImageCallback getCallbackImage() const { return _callbackImage; }
    virtual void setCallbackImage(SEL_QvRemoteAPIImageCallback callback) { _callbackImage = callback; }
    virtual const std::string& getUserParam() const { return _userParam; }
    virtual void setUserParam(const std::string& param) { _userParam = param; }
    virtual bool getSaveLocal() const { return _saveLocal; }
    virtual void setSaveLocal(bool saveLocal) { _saveLocal = saveLocal; }
    virtual bool getReloadOnError() const { return _reloadOnError; }
    virtual void setReloadOnError(bool reload) { _reloadOnError = reload; }
    virtual int getRetryCount() const { return _retryCount; }
    virtual void setRetryCount(int count) { _retryCount = count; }
    virtual const std::string& getUrl() const { return _url; }
    virtual void setUrl(const std::string& url) { _url = url; }
    virtual const std::string& getAPIName() const { return _apiName; }
    virtual void setAPIName(const std::string& name) { _apiName = name; }
    virtual const std::string& getParamString() const { return _paramString; }
    virtual void setParamString(const std::string& params) { _paramString = params; }

    // Each delivers to the target (see the retention rule above), then releases this request.
    void doCallback(int status, rapidjson::Document& document);
    void doResponseCallback(int status, rapidjson::Document& document);
    void doCallbackImage(int status, const std::string& body, const std::string& userParam, bool saveLocal);

private:
    void _onResponse(eng::HttpClient* client, eng::HttpResponse* response);
    void _onFinalFailure();
    bool _targetIsHeldElsewhere() const;

    SEL_QvRemoteAPICallback _callback = nullptr;
    SEL_QvRemoteAPIResponseCallback _responseCallback = nullptr;
    eng::Object* _callbackTarget = nullptr;  // retained
    void* _userData = nullptr;               // not owned
    SEL_QvRemoteAPIImageCallback _callbackImage = nullptr;
    std::string _userParam;
    bool _saveLocal = false;
    bool _reloadOnError = true;
    int _retryCount = 0;  // re-sends still allowed
    std::string _url;
    std::string _apiName;
    std::string _paramString;
};

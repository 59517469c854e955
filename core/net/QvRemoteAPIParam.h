#pragma once

#include "engine/base/EngObject.h"

#include <rapidjson/document.h>

#include <string>

class QvRemoteAPI;

// Callbacks of a server request, member functions of the callback target.
// status is 0 when the answer arrived (and, for the JSON kinds, parsed), -1 otherwise.
typedef void (eng::Object::*SEL_QvRemoteAPICallback)(int status, rapidjson::Document& document);
typedef void (eng::Object::*SEL_QvRemoteAPIResponseCallback)(int status, rapidjson::Document& document,
                                                             QvRemoteAPI* api);
typedef void (eng::Object::*SEL_QvRemoteAPIImageCallback)(int status, const std::string& body,
                                                          const std::string& userParam, bool saveLocal);

#define qv_remoteapi_selector(SEL) static_cast<SEL_QvRemoteAPICallback>(&SEL)
#define qv_remoteapi_response_selector(SEL) static_cast<SEL_QvRemoteAPIResponseCallback>(&SEL)
#define qv_remoteapi_image_selector(SEL) static_cast<SEL_QvRemoteAPIImageCallback>(&SEL)

// What to send to the game server and whom to tell: base URL, endpoint name,
// form parameters in the order added, one kind of callback with its target,
// and the retry and reload-on-error settings. Read once by QvRemoteAPI::call.
class QvRemoteAPIParam : public eng::Object {
public:
    static QvRemoteAPIParam* create();  // autoreleased, defaults set
    bool init() { return true; }

    virtual const std::string& getUrl() const { return _url; }
    virtual void setUrl(const std::string& url) { _url = url; }
    virtual const std::string& getAPIName() const { return _apiName; }
    virtual void setAPIName(const std::string& name) { _apiName = name; }
    virtual SEL_QvRemoteAPICallback getCallback() const { return _callback; }
    virtual void setCallback(SEL_QvRemoteAPICallback callback) { _callback = callback; }
    virtual SEL_QvRemoteAPIResponseCallback getResponseCallback() const { return _responseCallback; }
    virtual void setResponseCallback(SEL_QvRemoteAPIResponseCallback callback) { _responseCallback = callback; }
    virtual eng::Object* getCallbackTarget() const { return _callbackTarget; }
    virtual void setCallbackTarget(eng::Object* target) { _callbackTarget = target; }  // not retained
    virtual void* getUserData() const { return _userData; }
    virtual void setUserData(void* data) { _userData = data; }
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

    // Each appends key=value, after an "&" unless it is the first; keys go in unchanged.
    void addInt(const std::string& key, int value);
    void addInt64(const std::string& key, long long value);
    void addString(const std::string& key, const std::string& value);  // value URL-escaped
    const std::string& getParamString() const { return _paramString; }

private:
    void _append(const std::string& key, const std::string& value);

    std::string _url;
    std::string _apiName;
    SEL_QvRemoteAPICallback _callback = nullptr;
    SEL_QvRemoteAPIResponseCallback _responseCallback = nullptr;
    eng::Object* _callbackTarget = nullptr;  // not owned
    void* _userData = nullptr;               // not owned
    SEL_QvRemoteAPIImageCallback _callbackImage = nullptr;
    std::string _userParam;
    bool _saveLocal = false;
    bool _reloadOnError = true;
    int _retryCount = 5;       // re-sends allowed after failed transfers
    std::string _paramString;  // form-encoded, key=value joined by "&"
};

// Percent-encodes every byte but A-Z a-z 0-9 - . _ ~, as libcurl's escape does;
// used when libcurl cannot give a handle.
std::string qvPercentEncode(const std::string& value);

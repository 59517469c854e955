#include "core/net/QvRemoteAPI.h"

#include "core/QvCoreNotifications.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "logic/QvJSONText.h"

#include <algorithm>
#include <iterator>

namespace {

const size_t kParseStackCapacity = 1024;
// The largest answer a JSON request reads; a longer one fails the request.
const size_t kMaxAnswerBytes = 16u << 20;

// Endpoints that only read: status, tables, the player's and the world's
// data, rankings, clan lists and boards, battle logs and the checks before a
// revenge, a replay or an attack on a friend. Sorted.
const char* const kReads[] = {
    "check_combat_lock.php",
    "clan_info.php",
    "clan_list.php",
    "clan_search.php",
    "clan_show_board.php",
    "get_const_table.php",
    "get_const_table_all.php",
    "get_const_table_ver.php",
    "get_rank_clan.php",
    "get_rank_user.php",
    "get_server_stat.php",
    "get_user_data.php",
    "get_world_data.php",
    "quill_check_friends_info.php",
    "quill_check_mailbox.php",
    "quill_combat_check.php",
    "quill_get_uninvitable_list.php",
    "revenge_check.php",
    "show_combat_history.php",
    "show_combat_replay.php",
    "show_combat_replay_check.php",
};

}  // namespace

bool QvRemoteAPI::isRead(const std::string& apiName) {
    return std::binary_search(std::begin(kReads), std::end(kReads), apiName,
                              [](const std::string& a, const std::string& b) { return a < b; });
}

QvRemoteAPI::~QvRemoteAPI() {
    if (_callbackTarget != nullptr) _callbackTarget->release();
}

void QvRemoteAPI::setCallbackTarget(eng::Object* target) {
    if (target != nullptr) target->retain();
    if (_callbackTarget != nullptr) _callbackTarget->release();
    _callbackTarget = target;
}

void QvRemoteAPI::call(QvRemoteAPIParam* param) {
    auto* api = new QvRemoteAPI();
    if (param == nullptr || param->getUrl().empty()) {
        api->release();
        return;
    }
    api->_callback = param->getCallback();
    api->_responseCallback = param->getResponseCallback();
    api->setCallbackTarget(param->getCallbackTarget());
    api->_callbackImage = param->getCallbackImage();
    api->_userParam = param->getUserParam();
    api->_userData = param->getUserData();
    api->_saveLocal = param->getSaveLocal();
    api->_reloadOnError = param->getReloadOnError();
    api->_retryCount = param->getRetryCount();
    api->_url = param->getUrl();
    api->_apiName = param->getAPIName();
    api->_paramString = param->getParamString();
    call(api);
}

void QvRemoteAPI::call(QvRemoteAPI* api) {
    if (api == nullptr) return;
    auto* request = new eng::HttpRequest();
    request->setUrl(api->getUrl() + api->getAPIName());
    const std::string& params = api->getParamString();
    if (params.empty()) {
        request->setRequestType(eng::HttpRequest::Type::GET);
    } else {
        request->setRequestType(eng::HttpRequest::Type::POST);
        request->setRequestData(params.data(), params.size());
    }
    request->setResponseCallback(api, eng_httpresponse_selector(QvRemoteAPI::_onResponse));  // retains api
    request->setTag(api->getAPIName());
    // Pictures may be large; every other answer is a JSON document.
    request->setMaxResponseBytes(api->_callbackImage != nullptr ? 0 : kMaxAnswerBytes);
    eng::HttpClient::getInstance()->send(request);
    request->release();
}

void QvRemoteAPI::_onResponse(eng::HttpClient*, eng::HttpResponse* response) {
    if (response == nullptr) {
        _onFinalFailure();
        return;
    }
    if (!response->isSucceed()) {
        // A request with effects is re-sent only when it never reached the
        // server; after any answer (a 503 from a front included), a time-out or
        // a dropped connection it may have been carried out. An image download
        // (a plain GET of a picture) is a read too.
        const bool mayResend = isRead(_apiName) || _callbackImage != nullptr || !response->isRequestSent();
        if (response->getResponseCode() == 408 || _retryCount <= 0 || !mayResend) {
            _onFinalFailure();
            return;
        }
        --_retryCount;
        call(this);
        return;
    }

    const std::vector<char>& data = response->getResponseData();
    const std::string body(data.begin(), data.end());
    if (_callback != nullptr || _responseCallback != nullptr) {
        rapidjson::Document document(nullptr, kParseStackCapacity);
        const int status = qvParseJSONText(body, document) ? 0 : -1;
        if (status != 0) document.SetNull();
        if (_callback != nullptr)
            doCallback(status, document);
        else
            doResponseCallback(status, document);
    } else if (_callbackImage != nullptr) {
        doCallbackImage(0, body, _userParam, _saveLocal);
    } else {
        release();  // nobody to tell; end the request all the same
    }
}

void QvRemoteAPI::_onFinalFailure() {
    if (_reloadOnError) eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnServerDisconnected);
    rapidjson::Document empty;
    if (_callback != nullptr)
        doCallback(-1, empty);
    else if (_responseCallback != nullptr)
        doResponseCallback(-1, empty);
    else if (_callbackImage != nullptr)
        doCallbackImage(-1, std::string(), std::string(), false);
    else
        release();
}

bool QvRemoteAPI::_targetIsHeldElsewhere() const {
    return _callbackTarget != nullptr && _callbackTarget->getReferenceCount() > 1;
}

void QvRemoteAPI::doCallback(int status, rapidjson::Document& document) {
    if (_callback != nullptr && _targetIsHeldElsewhere()) (_callbackTarget->*_callback)(status, document);
    release();
}

void QvRemoteAPI::doResponseCallback(int status, rapidjson::Document& document) {
    if (_responseCallback != nullptr && _targetIsHeldElsewhere())
        (_callbackTarget->*_responseCallback)(status, document, this);
    release();
}

void QvRemoteAPI::doCallbackImage(int status, const std::string& body, const std::string& userParam, bool saveLocal) {
    if (_callbackImage != nullptr && _targetIsHeldElsewhere())
        (_callbackTarget->*_callbackImage)(status, body, userParam, saveLocal);
    release();
}

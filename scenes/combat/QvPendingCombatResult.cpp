#include "scenes/combat/QvPendingCombatResult.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

bool keptEndpoint(const std::string& endpoint) {
    return endpoint == "combat_result.php" || endpoint == "quill_combat_result.php";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The key=value pairs of a form-encoded string, values %XX-decoded.
Pairs decodeForm(const std::string& form) {
    Pairs pairs;
    size_t start = 0;
    while (start <= form.size() && !form.empty()) {
        const size_t end = std::min(form.find('&', start), form.size());
        const std::string item = form.substr(start, end - start);
        const size_t equals = item.find('=');
        std::string value;
        const std::string raw = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            const int high = raw[i] == '%' && i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(raw[i + 2]) : -1;
            if (low >= 0) {
                value += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                value += raw[i];
            }
        }
        pairs.emplace_back(item.substr(0, equals), value);
        start = end + 1;
    }
    return pairs;
}

// The answer's target: it lives for the process and holds itself while a
// re-send is on its way.
class Sender : public eng::Object {
public:
    static Sender* get() {
        static Sender* sender = new Sender();
        return sender;
    }

    bool busy = false;

    void onAnswer(int status, rapidjson::Document& answer) {
        busy = false;
        int error = 0;
        if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
            return;  // kept for the next time
        }
        QvJSONFileUtil::deleteFile(QvPendingCombatResult::kFile);
        QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
        QvGameData* data = r != nullptr ? r->gameData : nullptr;
        if (error < 0 || data == nullptr) {
            return;
        }
        if (auto user = answer.FindMember("user"); user != answer.MemberEnd() && user->value.IsObject()) {
            data->updateUserInfoFromJSON(user->value);
        }
        if (auto army = answer.FindMember("army");
            army != answer.MemberEnd() && (army->value.IsObject() || army->value.IsArray())) {
            data->updateArmyInfoFromJSON(army->value, true);
        }
    }
};

bool readKept(std::string& endpoint, Pairs& pairs) {
    rapidjson::Document file;
    if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + QvPendingCombatResult::kFile, file,
                                  true) ||
        !file.IsObject() || !QvJSONReadUtil::readString(file, "endpoint", endpoint) || !keptEndpoint(endpoint)) {
        return false;
    }
    const auto params = file.FindMember("params");
    if (params == file.MemberEnd() || !params->value.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& pair : params->value.GetArray()) {
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() || !pair[1].IsString()) {
            return false;
        }
        pairs.emplace_back(std::string(pair[0].GetString(), pair[0].GetStringLength()),
                           std::string(pair[1].GetString(), pair[1].GetStringLength()));
    }
    return true;
}

}  // namespace

namespace QvPendingCombatResult {

bool keep(const std::string& endpoint, const std::string& paramString) {
    if (!keptEndpoint(endpoint)) {
        return false;
    }
    rapidjson::Document file(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& a = file.GetAllocator();
    const auto text = [&a](const std::string& s) {
        return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
    };
    rapidjson::Value params(rapidjson::kArrayType);
    for (const auto& pair : decodeForm(paramString)) {
        if (pair.first == "session") {
            continue;
        }
        rapidjson::Value item(rapidjson::kArrayType);
        item.PushBack(text(pair.first), a);
        item.PushBack(text(pair.second), a);
        params.PushBack(item, a);
    }
    file.AddMember("endpoint", text(endpoint), a);
    file.AddMember("params", params, a);
    return QvJSONFileUtil::writeFileToLocal(kFile, file);
}

bool isKept() {
    std::string endpoint;
    Pairs pairs;
    return readKept(endpoint, pairs);
}

void sendKept() {
    Sender* sender = Sender::get();
    std::string endpoint;
    Pairs pairs;
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (sender->busy || r == nullptr || r->gameData == nullptr || !readKept(endpoint, pairs)) {
        return;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->addString("session", r->gameData->session);
    for (const auto& pair : pairs) {
        param->addString(pair.first, pair.second);
    }
    param->setCallback(qv_remoteapi_selector(Sender::onAnswer));
    param->setCallbackTarget(sender);
    // A failure keeps it for the next time, without a second disconnection.
    param->setReloadOnError(false);
    param->setRetryCount(0);
    sender->busy = true;
    QvRemoteAPI::call(param);
}

}  // namespace QvPendingCombatResult

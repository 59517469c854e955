/*
 * Keeps the player's own account, an id and a token, in a local file, and handles the account
 * requests to the game server. The reader accepts what the writer stores and also a file without a
 * token. Requests take the session from the shared instance when they are sent, and refusals go to
 * the error handler held there.
 */
#include "platform/login/QvOwnAccount.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvCrypto.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/io/EngFileUtils.h"

#include <rapidjson/document.h>

namespace {

// Passing the allocator makes RapidJSON copy the text into the document. Without it the value
// would only point at the caller's string.
rapidjson::Value stringValue(const std::string& text, rapidjson::Document::AllocatorType& allocator) {
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

}  // namespace

bool QvOwnAccount::writeLoginFile(const std::string& id, const std::string& token) {
    rapidjson::Document file(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = file.GetAllocator();
    file.AddMember("error", 0, allocator);
    file.AddMember("id", stringValue(id, allocator), allocator);
    file.AddMember("token", stringValue(token, allocator), allocator);
    return QvJSONFileUtil::writeFileToLocal(kLoginFile, file);
}

// Only a text id is required: a file without a token still gives true, with token emptied. On
// false, readable tells a file that could not be read from one that holds no id.
bool QvOwnAccount::readLoginFile(std::string& id, std::string& token, bool* readable) {
    rapidjson::Document file;
    const bool read = QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + kLoginFile, file, true);
    if (readable != nullptr) {
        *readable = read;
    }
    if (!read || !QvJSONReadUtil::readString(file, "id", id)) {
        return false;
    }
    token.clear();
    QvJSONReadUtil::readString(file, "token", token);
    return true;
}

void QvOwnAccount::sendAccountRequest(const char* endpoint, const std::string& account, const std::string& password,
                                      eng::Object* target, SEL_QvRemoteAPICallback callback) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addString("hvo_id", account);
    // The password leaves as its MD5 string, not as typed.
    param->addString("hvo_password", QvCrypto::MD5_string(password));
    param->setCallback(callback);
    param->setCallbackTarget(target);
    QvRemoteAPI::call(param);
}

// True only for an answer with an integer error of 0 or more. A failed transfer or a missing error
// gives false silently; a negative code such as -3 is passed to HandleError() first.
bool QvOwnAccount::acceptAnswer(int status, const rapidjson::Document& answer) {
    int32_t error = 0;
    if (status < 0 || !QvJSONReadUtil::readInt(answer, "error", error)) {
        return false;
    }
    if (error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        return false;
    }
    return true;
}

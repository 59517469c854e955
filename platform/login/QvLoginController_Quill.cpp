#include "platform/login/QvLoginController_Quill.h"

#include "platform/bridge/QvPlatformUtil_Quill.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "logic/QvJSONText.h"

#include <rapidjson/document.h>

namespace {

std::string platformUserId() {
    return QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo()->getQuillID();
}

std::string accessToken() { return QvPlatformUtil_Quill::g_strQuillAccessToken; }

}  // namespace

const stChannelLogin QvLoginController_Quill::kChannel = {
    "QuillLoginData.json", "quill_id", "quill_request_id.php", "quill_request_login.php", "token", &platformUserId,
    &accessToken,          nullptr,
};

bool QvLoginController_Quill::_login() {
    rapidjson::Document user;
    if (!qvParseJSONText(QvPlatformUtil_Quill::g_strQuillLocalUserInfo, user) ||
        !QvSharedInstanceManager::sharedInstance()->gameData->getSocialFriendInfo()->LoadUserInfoFromJson(user)) {
        return false;
    }
    return QvLoginController_Channel::_login();
}

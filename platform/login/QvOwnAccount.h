#pragma once

// What the game's own accounts share: the login file "LoginData.json"
// (scrambled, {"error": 0, "id", "token"} in this order), the account
// requests that carry the password as its MD5 digest, and the reading of
// their answers. The digest is all the server asks for, so it is as good as
// the password to whoever captures it. Main thread only.

#include "core/net/QvRemoteAPIParam.h"
#include "engine/base/EngObject.h"

#include <rapidjson/fwd.h>

#include <string>

class QvOwnAccount {
public:
    static constexpr const char* kLoginFile = "LoginData.json";
    static constexpr const char* kBindEndpoint = "hvo_bind_user.php";
    static constexpr const char* kRecoverEndpoint = "hvo_recover_user.php";
    static constexpr size_t kAccountMaxChars = 12;

    QvOwnAccount() = delete;

    // False, and the old file kept, when it cannot be written.
    static bool writeLoginFile(const std::string& id, const std::string& token);
    // The file's "id" and "token" when it reads as an object with both as
    // strings ("token" "" when it is missing); false otherwise. `readable`
    // tells whether the file read at all.
    static bool readLoginFile(std::string& id, std::string& token, bool* readable = nullptr);

    // Sends the endpoint with "session", "hvo_id" and "hvo_password" (the
    // digest), answered to the target.
    static void sendAccountRequest(const char* endpoint, const std::string& account, const std::string& password,
                                   eng::Object* target, SEL_QvRemoteAPICallback callback);
    // The answer's integer "error"; false for a failed request, an answer that
    // is no object or an "error" that is no integer. A negative one goes to
    // the common packet controller and also gives false.
    static bool acceptAnswer(int status, const rapidjson::Document& answer);
};

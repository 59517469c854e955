#pragma once

// The calls out to the social platform's software, which sits in the main
// bridge class, and what its entry point hands over: the local user's
// description and access token (overwritten by every hand-over, never
// cleared) and the flag that a new local user arrived (cleared by the
// options controller). Main thread only.

#include <string>

class QvPlatformUtil_Quill {
public:
    QvPlatformUtil_Quill() = delete;

    static void quillLogout();
    // The friend list as one JSON text; "" when missing or null.
    static std::string quillGetFriends();
    static void quillOnSuccessInvite(const std::string& quillId, const std::string& text);
    static void quillOnSuccessGiveGem(const std::string& quillId, const std::string& text);
    static void quillUnregister();
    static void quillRefreshFriends();
    static void quillSendMessage(const std::string& quillId, const std::string& text);

    static std::string g_strQuillLocalUserInfo;
    static std::string g_strQuillAccessToken;
    static bool g_bReloadGame;
};

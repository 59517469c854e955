/*
 * Passes each social call straight to the Java static method of the same name on the main bridge
 * class. Only the friend list brings a result back; the other calls return nothing. The three
 * statics are defined here, but these calls neither read nor write them.
 */
#include "platform/bridge/QvPlatformUtil_Quill.h"

#include "platform/bridge/QvJavaCall.h"
#include "platform/bridge/QvPlatformUtil.h"

std::string QvPlatformUtil_Quill::g_strQuillLocalUserInfo;
std::string QvPlatformUtil_Quill::g_strQuillAccessToken;
bool QvPlatformUtil_Quill::g_bReloadGame = false;

namespace {

constexpr const char* kClass = QvPlatformUtil::kClassPath;
// Two Java strings in, void out. A JNI lookup matches the descriptor exactly, so a changed Java
// parameter list needs a change here too.
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

void QvPlatformUtil_Quill::quillLogout() { qvjava::callStaticVoid(kClass, "quillLogout", "()V"); }

std::string QvPlatformUtil_Quill::quillGetFriends() {
    return qvjava::callStatic(std::string(), kClass, "quillGetFriends", "()Ljava/lang/String;");
}

void QvPlatformUtil_Quill::quillOnSuccessInvite(const std::string& quillId, const std::string& text) {
    qvjava::callStaticVoid(kClass, "quillOnSuccessInvite", kTwoTexts, quillId, text);
}

void QvPlatformUtil_Quill::quillOnSuccessGiveGem(const std::string& quillId, const std::string& text) {
    qvjava::callStaticVoid(kClass, "quillOnSuccessGiveGem", kTwoTexts, quillId, text);
}

void QvPlatformUtil_Quill::quillUnregister() { qvjava::callStaticVoid(kClass, "quillUnregister", "()V"); }

void QvPlatformUtil_Quill::quillRefreshFriends() { qvjava::callStaticVoid(kClass, "quillRefreshFriends", "()V"); }

void QvPlatformUtil_Quill::quillSendMessage(const std::string& quillId, const std::string& text) {
    qvjava::callStaticVoid(kClass, "quillSendMessage", kTwoTexts, quillId, text);
}

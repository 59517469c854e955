// The native entry points the Java side calls, on the main thread. Each
// copies its Java strings first, then does its whole job at once: posts one
// notification (observers run inside the post), reloads the game, stores the
// social platform's user, or returns a looked-up text. A null Java string
// makes an entry point do nothing (GetNativeString then returns "").

#include "platform/billing/QvReceiptBillingController.h"
#include "platform/bridge/QvPlatformMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvUserDataController.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngJni.h"
#include "engine/base/EngNotificationCenter.h"

#include <string>

namespace {

// False for a null Java string.
bool copy(JNIEnv* env, jstring text, std::string& out) {
    if (text == nullptr) {
        return false;
    }
    out = eng::JniHelper::jstringToString(env, text);
    return true;
}

void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// Two strings, in argument order, into Message::create(first, second).
template <class Message>
void postPair(JNIEnv* env, jstring first, jstring second, const char* name) {
    std::string a, b;
    if (!copy(env, first, a) || !copy(env, second, b)) {
        return;
    }
    post(name, Message::create(a, b));
}

template <class Message>
void postReceipt(JNIEnv* env, jstring receipt, const char* name) {
    std::string text;
    if (!copy(env, receipt, text)) {
        return;
    }
    Message* message = new Message();
    message->autorelease();
    message->setreceipt(text);
    post(name, message);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::JniHelper::setJavaVM(vm);
    // From here on a receipt is kept, whichever scene is running. The Java
    // side loads the library before it starts the game's main loop.
    QvBillingController_cn_brx::observeReceipts();
    return JNI_VERSION_1_6;
}

// ---- Main bridge

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velkBilling_verifyPurchase(JNIEnv* env, jobject,
                                                                                        jstring signedData,
                                                                                        jstring signature) {
    postPair<MSG_VerifyPurchaseFromJava>(env, signedData, signature, qvnotify::kVerifyPurchaseFromJava);
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velkBilling_verifyPurchaseGift(JNIEnv* env, jobject,
                                                                                            jstring signedData,
                                                                                            jstring signature,
                                                                                            jint uid) {
    std::string data, sign;
    if (!copy(env, signedData, data) || !copy(env, signature, sign)) {
        return;
    }
    post(qvnotify::kVerifyPurchaseGiftFromJava, MSG_VerifyPurchaseGiftFromJava::create(data, sign, uid));
}

JNIEXPORT jstring JNICALL Java_com_marrowfen_tidecrest_forquill_GCMIntentService_GetNativeString(JNIEnv* env, jobject,
                                                                                                 jstring key) {
    std::string id;
    if (!copy(env, key, id)) {
        return eng::JniHelper::newString(env, "");
    }
    return eng::JniHelper::newString(env, QvTableUtil::getString(id));
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velk_refreshUserData(JNIEnv*, jobject) {
    post(qvnotify::kRefreshUserData);
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velk_exitGame(JNIEnv*, jobject) {
    post(qvnotify::kExitGameWithSendingLogoutAPI);
}

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velk_restartGame(JNIEnv*, jobject) {
    QvUserDataController* controller = QvSharedInstanceManager::sharedInstance()->userDataController;
    if (controller != nullptr) {
        controller->reloadGame(true);
    }
}

// ---- Store channels

JNIEXPORT void JNICALL Java_platforms_cn_brx_Platform_setLastReceipt(JNIEnv* env, jobject, jstring receipt) {
    postReceipt<MSG_onSetLastReceipt_CN_BRX>(env, receipt, qvnotify::kSetLastReceipt_CN_BRX);
}

JNIEXPORT void JNICALL Java_platforms_cn_yul_Platform_setLastReceipt(JNIEnv* env, jobject, jstring receipt) {
    postReceipt<MSG_onSetLastReceipt_CN_YUL>(env, receipt, qvnotify::kSetLastReceipt_CN_YUL);
}

JNIEXPORT void JNICALL Java_platforms_cn_ikr_Platform_setLastReceipt(JNIEnv* env, jobject, jstring receipt) {
    postReceipt<MSG_onSetLastReceipt_CN_IKR>(env, receipt, qvnotify::kSetLastReceipt_CN_IKR);
}

JNIEXPORT void JNICALL Java_platforms_cn_ulm_Platform_setLastReceipt(JNIEnv* env, jobject, jstring receipt) {
    postReceipt<MSG_onSetLastReceipt_CN_ULM>(env, receipt, qvnotify::kSetLastReceipt_CN_ULM);
}

JNIEXPORT void JNICALL Java_platforms_cn_zepo_Platform_setLastReceipt(JNIEnv* env, jobject, jstring receipt) {
    postReceipt<MSG_onSetLastReceipt_CN_ZEPO>(env, receipt, qvnotify::kSetLastReceipt_CN_ZEPO);
}

JNIEXPORT void JNICALL Java_platforms_cn_kiv_Platform_setLastReceipt(JNIEnv* env, jobject, jstring receipt) {
    postReceipt<MSG_onSetLastReceipt_CN_KIV>(env, receipt, qvnotify::kSetLastReceipt_CN_KIV);
}

JNIEXPORT void JNICALL Java_platforms_hvo_wop_Platform_setLastReceipt(JNIEnv* env, jobject, jstring txId,
                                                                      jstring receipt) {
    postPair<MSG_onSetLastReceipt_HVO_WOP>(env, txId, receipt, qvnotify::kSetLastReceipt_HVO_WOP);
}

JNIEXPORT void JNICALL Java_platforms_hvo_wop_Platform_setUnfinishedTid(JNIEnv* env, jobject, jstring tid) {
    std::string text;
    if (!copy(env, tid, text)) {
        return;
    }
    MSG_onSetUnfinishedTid_HVO_WOP* message = new MSG_onSetUnfinishedTid_HVO_WOP();
    message->autorelease();
    message->settid(text);
    post(qvnotify::kSetUnfinishedTid_HVO_WOP, message);
}

JNIEXPORT void JNICALL Java_platforms_cn_ejk_Platform_finalizePayment(JNIEnv* env, jobject, jstring ejkId,
                                                                      jstring serial) {
    postPair<MSG_onFinalizePayment_CN_EJK>(env, ejkId, serial, qvnotify::kFinalizePayment_CN_EJK);
}

// ---- Social platform

JNIEXPORT void JNICALL Java_com_marrowfen_tidecrest_forquill_velkQuill_quillSetLocalUserInfo(JNIEnv* env, jobject,
                                                                                             jstring info,
                                                                                             jstring token) {
    std::string user, access;
    if (!copy(env, info, user) || !copy(env, token, access)) {
        return;
    }
    QvPlatformUtil_Quill::g_strQuillLocalUserInfo = user;
    QvPlatformUtil_Quill::g_strQuillAccessToken = access;
    QvPlatformUtil_Quill::g_bReloadGame = true;
}

}  // extern "C"

#pragma once

// Names of the notifications the platform bridge, the logins and the billing
// post or observe. The Java side's entry points post the first groups.

namespace qvnotify {

// Purchases verified by the Java side (Google Play billing)
constexpr const char* kVerifyPurchaseFromJava = "VerifyPurchaseFromJava";
constexpr const char* kVerifyPurchaseGiftFromJava = "VerifyPurchaseGiftFromJava";

// The Java side's requests to the game
constexpr const char* kRefreshUserData = "onRefreshUserData";
constexpr const char* kExitGameWithSendingLogoutAPI = "onExitGameWithSendingLogoutAPI";

// Receipts of the store channels
constexpr const char* kSetLastReceipt_CN_BRX = "onSetLastReceipt_CN_BRX";
constexpr const char* kSetLastReceipt_CN_YUL = "onSetLastReceipt_CN_YUL";
constexpr const char* kSetLastReceipt_CN_IKR = "onSetLastReceipt_CN_IKR";
constexpr const char* kSetLastReceipt_CN_ULM = "onSetLastReceipt_CN_ULM";
constexpr const char* kSetLastReceipt_CN_ZEPO = "onSetLastReceipt_CN_ZEPO";
constexpr const char* kSetLastReceipt_CN_KIV = "onSetLastReceipt_CN_KIV";
constexpr const char* kSetLastReceipt_HVO_WOP = "onSetLastReceipt_HVO_WOP";
constexpr const char* kSetUnfinishedTid_HVO_WOP = "onSetUnfinishedTid_HVO_WOP";
constexpr const char* kFinalizePayment_CN_EJK = "onFinalizePayment_CN_EJK";

// Purchases asked for by the shop, and the social platform's logout
constexpr const char* kInAppBilling = "inAppBilling";
constexpr const char* kInAppBillingGift = "inAppBillingGift";
constexpr const char* kQuillLogout = "onQuillLogout";

// The nickname the player confirmed (MSG_onClickNickNameConfirm)
constexpr const char* kClickNickNameConfirm = "onClickNickNameConfirm";

// The web payment chosen in the payment dialog
constexpr const char* kInAppBilling_INICIS = "inAppBilling_INICIS";
constexpr const char* kInAppBillingGift_INICIS = "inAppBillingGift_INICIS";

// The options: the HUD's button opens them; the dialog's entering (spelt so)
// and leaving; saving the switches and the victory message
// (MSG_onSaveVictoryMessage); the social platform's account removal
constexpr const char* kOptionButtonClicked = "onOptionButtonClicked";
constexpr const char* kDCOptionOpend = "onDCOptionOpend";
constexpr const char* kDCOptionClosed = "onDCOptionClosed";
constexpr const char* kSaveOptionSetting = "onSaveOptionSetting";
constexpr const char* kSaveVictoryMessage = "onSaveVictoryMessage";
constexpr const char* kQuillUnregister = "onQuillUnregister";

// The shop dialog closed: the store may re-deliver unverified purchases
constexpr const char* kDCShopClosed = "onDCShopClosed";

}  // namespace qvnotify

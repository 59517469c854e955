#include "platform/bridge/QvPlatformMessages.h"

namespace {

template <class T>
T* autoreleased() {
    T* message = new T();
    message->autorelease();
    return message;
}

}  // namespace

MSG_VerifyPurchaseFromJava* MSG_VerifyPurchaseFromJava::create(const std::string& signed_data,
                                                               const std::string& signature) {
    MSG_VerifyPurchaseFromJava* message = autoreleased<MSG_VerifyPurchaseFromJava>();
    message->setsigned_data(signed_data);
    message->setsignature(signature);
    return message;
}

MSG_VerifyPurchaseGiftFromJava* MSG_VerifyPurchaseGiftFromJava::create(const std::string& signed_data,
                                                                       const std::string& signature, int uid) {
    MSG_VerifyPurchaseGiftFromJava* message = autoreleased<MSG_VerifyPurchaseGiftFromJava>();
    message->setsigned_data(signed_data);
    message->setsignature(signature);
    message->setuid(uid);
    return message;
}

MSG_onSetLastReceipt_HVO_WOP* MSG_onSetLastReceipt_HVO_WOP::create(const std::string& tx_id,
                                                                   const std::string& receipt) {
    MSG_onSetLastReceipt_HVO_WOP* message = autoreleased<MSG_onSetLastReceipt_HVO_WOP>();
    message->settx_id(tx_id);
    message->setreceipt(receipt);
    return message;
}

MSG_onFinalizePayment_CN_EJK* MSG_onFinalizePayment_CN_EJK::create(const std::string& ejk_id,
                                                                   const std::string& serial) {
    MSG_onFinalizePayment_CN_EJK* message = autoreleased<MSG_onFinalizePayment_CN_EJK>();
    message->setejk_id(ejk_id);
    message->setserial(serial);
    return message;
}

#pragma once

// Payloads of the notifications the Java side's entry points post. Each is
// made autoreleased by its create(), so it lives to the end of the frame
// unless an observer keeps it; getters return copies.

#include "engine/base/EngObject.h"

#include <string>

class MSG_VerifyPurchaseFromJava : public eng::Object {
public:
    static MSG_VerifyPurchaseFromJava* create(const std::string& signed_data, const std::string& signature);

    virtual std::string getsigned_data() const { return _signed_data; }
    virtual void setsigned_data(const std::string& value) { _signed_data = value; }
    virtual std::string getsignature() const { return _signature; }
    virtual void setsignature(const std::string& value) { _signature = value; }

private:
    std::string _signed_data;  // the store's signed purchase data
    std::string _signature;    // the store's signature of it
};

class MSG_VerifyPurchaseGiftFromJava : public eng::Object {
public:
    static MSG_VerifyPurchaseGiftFromJava* create(const std::string& signed_data, const std::string& signature,
                                                  int uid);

    virtual std::string getsigned_data() const { return _signed_data; }
    virtual void setsigned_data(const std::string& value) { _signed_data = value; }
    virtual std::string getsignature() const { return _signature; }
    virtual void setsignature(const std::string& value) { _signature = value; }
    virtual int getuid() const { return _uid; }
    virtual void setuid(int value) { _uid = value; }

private:
    std::string _signed_data;
    std::string _signature;
    int _uid = 0;  // the friend who receives the gift
};

// The receipt a channel's software returned for the purchase just made; one
// class per channel, told apart by the notification they go with.
class QvReceiptMessage : public eng::Object {
public:
    virtual std::string getreceipt() const { return _receipt; }
    virtual void setreceipt(const std::string& value) { _receipt = value; }

private:
    std::string _receipt;
};

class MSG_onSetLastReceipt_CN_BRX : public QvReceiptMessage {};
class MSG_onSetLastReceipt_CN_YUL : public QvReceiptMessage {};
class MSG_onSetLastReceipt_CN_IKR : public QvReceiptMessage {};
class MSG_onSetLastReceipt_CN_ULM : public QvReceiptMessage {};
class MSG_onSetLastReceipt_CN_ZEPO : public QvReceiptMessage {};
class MSG_onSetLastReceipt_CN_KIV : public QvReceiptMessage {};

class MSG_onSetLastReceipt_HVO_WOP : public eng::Object {
public:
    static MSG_onSetLastReceipt_HVO_WOP* create(const std::string& tx_id, const std::string& receipt);

    virtual std::string gettx_id() const { return _tx_id; }
    virtual void settx_id(const std::string& value) { _tx_id = value; }
    virtual std::string getreceipt() const { return _receipt; }
    virtual void setreceipt(const std::string& value) { _receipt = value; }

private:
    std::string _tx_id;  // the store's transaction id
    std::string _receipt;
};

class MSG_onSetUnfinishedTid_HVO_WOP : public eng::Object {
public:
    virtual std::string gettid() const { return _tid; }
    virtual void settid(const std::string& value) { _tid = value; }

private:
    std::string _tid;  // a purchase the store left unfinished
};

class MSG_onFinalizePayment_CN_EJK : public eng::Object {
public:
    static MSG_onFinalizePayment_CN_EJK* create(const std::string& ejk_id, const std::string& serial);

    virtual std::string getejk_id() const { return _ejk_id; }
    virtual void setejk_id(const std::string& value) { _ejk_id = value; }
    virtual std::string getserial() const { return _serial; }
    virtual void setserial(const std::string& value) { _serial = value; }

private:
    std::string _ejk_id;  // the payer's channel member id
    std::string _serial;  // the payment serial
};

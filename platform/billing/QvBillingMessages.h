#pragma once

// Payloads of the purchase requests: a cash item for oneself or for a friend,
// through the store or through the web payment. Each create() gives an
// autoreleased payload.

#include "engine/base/EngObject.h"

#include <string>

class MSG_inAppBilling : public eng::Object {
public:
    static MSG_inAppBilling* create(int gid);

    virtual int getgid() const { return _gid; }
    virtual void setgid(int value) { _gid = value; }

private:
    int _gid = 0;  // shop item id
};

class MSG_inAppBillingGift : public eng::Object {
public:
    static MSG_inAppBillingGift* create(int gid, int uid);

    virtual int getgid() const { return _gid; }
    virtual void setgid(int value) { _gid = value; }
    virtual int getuid() const { return _uid; }
    virtual void setuid(int value) { _uid = value; }

private:
    int _gid = 0;
    int _uid = 0;  // the friend who receives it
};

class MSG_inAppBilling_INICIS : public eng::Object {
public:
    static MSG_inAppBilling_INICIS* create(const std::string& session, int gid);

    virtual std::string getsession() const { return _session; }
    virtual void setsession(const std::string& value) { _session = value; }
    virtual int getgid() const { return _gid; }
    virtual void setgid(int value) { _gid = value; }

private:
    std::string _session;
    int _gid = 0;
};

class MSG_inAppBillingGift_INICIS : public eng::Object {
public:
    static MSG_inAppBillingGift_INICIS* create(const std::string& session, int gid, int uid);

    virtual std::string getsession() const { return _session; }
    virtual void setsession(const std::string& value) { _session = value; }
    virtual int getgid() const { return _gid; }
    virtual void setgid(int value) { _gid = value; }
    virtual int getuid() const { return _uid; }
    virtual void setuid(int value) { _uid = value; }

private:
    std::string _session;
    int _gid = 0;
    int _uid = 0;
};

#pragma once

// Names and payloads of the send-troop dialog's two paths: a troop gift to a
// platform friend and the end of the dialog on that path. The clan path's
// "onSendTroopOnClanConfirm" belongs to the clan controller's messages.

#include <string>

#include "engine/base/EngObject.h"

namespace QvSendTroopNotifications {

// MSG_onSendTroopConfirm: quillid, trooplist.
constexpr const char* kOnSendTroopConfirm = "onSendTroopConfirm";
// MSG_onSendTroopResponse: quilid.
constexpr const char* kOnSendTroopResponse = "onSendTroopResponse";

}  // namespace QvSendTroopNotifications

class MSG_onSendTroopConfirm : public eng::Object {
public:
    static MSG_onSendTroopConfirm* create(const std::string& quillid, const std::string& trooplist) {
        MSG_onSendTroopConfirm* message = eng::createObject<MSG_onSendTroopConfirm>();
        if (message != nullptr) {
            message->_quillid = quillid;
            message->_trooplist = trooplist;
        }
        return message;
    }
    bool init() { return true; }

    virtual std::string getquillid() const { return _quillid; }
    virtual void setquillid(const std::string& id) { _quillid = id; }
    virtual std::string gettrooplist() const { return _trooplist; }
    virtual void settrooplist(const std::string& list) { _trooplist = list; }

private:
    std::string _quillid;
    std::string _trooplist;
};

class MSG_onSendTroopResponse : public eng::Object {
public:
    static MSG_onSendTroopResponse* create() { return eng::createObject<MSG_onSendTroopResponse>(); }
    bool init() { return true; }

    virtual std::string getquilid() const { return _quilid; }
    virtual void setquilid(const std::string& id) { _quilid = id; }

private:
    std::string _quilid;
};

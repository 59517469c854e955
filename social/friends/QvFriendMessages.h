#pragma once

// Payloads of the friends dialog, the invite page, the present box and the
// social friend controller (reference-counted, autoreleased, a get and a set
// per field). The send-troop dialog's are in QvSendTroopMessages.h.

#include <string>

#include "engine/base/EngObject.h"
#include "social/clan/QvSendTroopMessages.h"

#define QV_FRIEND_FIELD(TYPE, NAME)                         \
public:                                                     \
    virtual TYPE get##NAME() const { return _##NAME; }      \
    virtual void set##NAME(TYPE value) { _##NAME = value; } \
                                                            \
private:                                                    \
    TYPE _##NAME{};

// "onInviteQuillFriend": the platform friend to invite.
class MSG_onInviteQuillFriend : public eng::Object {
    QV_FRIEND_FIELD(std::string, quillID)
public:
    static MSG_onInviteQuillFriend* create(const std::string& quillID) {
        auto* message = eng::createObject<MSG_onInviteQuillFriend>();
        message->setquillID(quillID);
        return message;
    }
    bool init() { return true; }
};

// "onGiveGemToQuillFriend": the friend who gets a gem gift.
class MSG_onGiveGemToQuillFriend : public eng::Object {
    QV_FRIEND_FIELD(std::string, quillID)
public:
    static MSG_onGiveGemToQuillFriend* create(const std::string& quillID) {
        auto* message = eng::createObject<MSG_onGiveGemToQuillFriend>();
        message->setquillID(quillID);
        return message;
    }
    bool init() { return true; }
};

// "onClickSendTroop": the friend troops are to be sent to and its room.
class MSG_onClickSendTroop : public eng::Object {
    QV_FRIEND_FIELD(std::string, quillid)
    QV_FRIEND_FIELD(std::string, nickname)
    QV_FRIEND_FIELD(int, housingspace)
public:
    static MSG_onClickSendTroop* create(const std::string& quillid, const std::string& nickname, int housingspace) {
        auto* message = eng::createObject<MSG_onClickSendTroop>();
        message->setquillid(quillid);
        message->setnickname(nickname);
        message->sethousingspace(housingspace);
        return message;
    }
    bool init() { return true; }
};

// "onOpenInboxItem": the present to open.
class MSG_onOpenInboxItem : public eng::Object {
    QV_FRIEND_FIELD(int, sn)
public:
    static MSG_onOpenInboxItem* create(int sn) {
        auto* message = eng::createObject<MSG_onOpenInboxItem>();
        message->setsn(sn);
        return message;
    }
    bool init() { return true; }
};

// "onSuccessOpenInBoxItem": the present the server took out of the box.
class MSG_onSuccessOpenInBoxItem : public eng::Object {
    QV_FRIEND_FIELD(int, sn)
public:
    static MSG_onSuccessOpenInBoxItem* create(int sn) {
        auto* message = eng::createObject<MSG_onSuccessOpenInBoxItem>();
        message->setsn(sn);
        return message;
    }
    bool init() { return true; }
};

#undef QV_FRIEND_FIELD

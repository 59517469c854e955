#pragma once

// Payloads of the battle menu's requests: a friend battle by platform id, a
// revenge or a replay by combat id, a visit by user id, a campaign stage by
// stage id. Each create() gives an autoreleased payload.

#include <string>

#include "engine/base/EngObject.h"

class MSG_onClickFindMatchByQuillID : public eng::Object {
public:
    static MSG_onClickFindMatchByQuillID* create(const std::string& quillID) {
        auto* message = eng::createObject<MSG_onClickFindMatchByQuillID>();
        message->setquillid(quillID);
        return message;
    }
    bool init() { return true; }

    virtual std::string getquillid() const { return _quillID; }
    virtual void setquillid(const std::string& value) { _quillID = value; }

private:
    std::string _quillID;  // the friend's platform id
};

// The payload of "onClickRevenge" and "onClickReplay": a combat id.
template <int Kind>
class QvCombatIDMessage : public eng::Object {
public:
    static QvCombatIDMessage* create(int cid) {
        auto* message = eng::createObject<QvCombatIDMessage>();
        message->setcid(cid);
        return message;
    }
    bool init() { return true; }

    virtual int getcid() const { return _cid; }
    virtual void setcid(int value) { _cid = value; }

private:
    int _cid = 0;
};
using MSG_onClickRevenge = QvCombatIDMessage<0>;
using MSG_onClickReplay = QvCombatIDMessage<1>;

class MSG_onClickVisit : public eng::Object {
public:
    static MSG_onClickVisit* create(int uid, bool enemy, const std::string& nick) {
        auto* message = eng::createObject<MSG_onClickVisit>();
        message->setuid(uid);
        message->setenemy(enemy);
        message->setnick(nick);
        return message;
    }
    bool init() { return true; }

    virtual int getuid() const { return _uid; }
    virtual void setuid(int value) { _uid = value; }
    virtual bool getenemy() const { return _enemy; }
    virtual void setenemy(bool value) { _enemy = value; }
    virtual std::string getnick() const { return _nick; }
    virtual void setnick(const std::string& value) { _nick = value; }

private:
    int _uid = 0;
    bool _enemy = false;  // an attacker's base rather than a friend's
    std::string _nick;
};

class MSG_onClickSinglePlay : public eng::Object {
public:
    static MSG_onClickSinglePlay* create(int stageID) {
        auto* message = eng::createObject<MSG_onClickSinglePlay>();
        message->setsingleplay_id(stageID);
        return message;
    }
    bool init() { return true; }

    virtual int getsingleplay_id() const { return _singlePlayID; }
    virtual void setsingleplay_id(int value) { _singlePlayID = value; }

private:
    int _singlePlayID = 0;
};

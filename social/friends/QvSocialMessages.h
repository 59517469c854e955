/*
 * Builds small notification payloads from one macro: a line per field yields a member with virtual
 * accessors, and a static create() goes through eng::createObject. The classes hold plain ints and
 * check nothing, so a receiver gets exactly what the sender set.
 */
#pragma once

// Payloads of the clan pages, the user pop-up and the world rankings
// (reference-counted, autoreleased, a get and a set per field). The visit's
// MSG_onClickVisit is the scene flow's (QvCombatMessages.h). QV_SOCIAL_FIELD
// stays defined for the clan payloads of QvClanMessages.h.

#include <string>

#include "engine/base/EngObject.h"

// The expansion opens with public:, so fields can follow one another, and ends in private:, so a
// class must write public: again before create() and init(). NAME is pasted unchanged: clan_uid
// gives getclan_uid(), setclan_uid() and _clan_uid. The {} starts an int at 0, which is what an
// unset field reads as. A TYPE with a comma in it, such as a two-argument template, would split
// the macro's arguments and needs an alias.
#define QV_SOCIAL_FIELD(TYPE, NAME)                         \
public:                                                     \
    virtual TYPE get##NAME() const { return _##NAME; }      \
    virtual void set##NAME(TYPE value) { _##NAME = value; } \
                                                            \
private:                                                    \
    TYPE _##NAME{};

class MSG_onRequestJoinClan : public eng::Object {
    QV_SOCIAL_FIELD(int, clan_uid)
public:
    static MSG_onRequestJoinClan* create() { return eng::createObject<MSG_onRequestJoinClan>(); }
    bool init() { return true; }
};

class MSG_onBanClanMember : public eng::Object {
    QV_SOCIAL_FIELD(int, uid)
public:
    static MSG_onBanClanMember* create() { return eng::createObject<MSG_onBanClanMember>(); }
    bool init() { return true; }
};

class MSG_onAppointGrade : public eng::Object {
    QV_SOCIAL_FIELD(int, uid)
    QV_SOCIAL_FIELD(int, grade)
public:
    static MSG_onAppointGrade* create() { return eng::createObject<MSG_onAppointGrade>(); }
    bool init() { return true; }
};

class MSG_onInviteJoinClan : public eng::Object {
    QV_SOCIAL_FIELD(int, uid)
public:
    static MSG_onInviteJoinClan* create() { return eng::createObject<MSG_onInviteJoinClan>(); }
    bool init() { return true; }
};

class MSG_onReqUserGlobalRankingInfo : public eng::Object {
    QV_SOCIAL_FIELD(int, page)
public:
    static MSG_onReqUserGlobalRankingInfo* create() { return eng::createObject<MSG_onReqUserGlobalRankingInfo>(); }
    bool init() { return true; }
};

class MSG_onReqClanGlobalRankingInfo : public eng::Object {
    QV_SOCIAL_FIELD(int, page)
public:
    static MSG_onReqClanGlobalRankingInfo* create() { return eng::createObject<MSG_onReqClanGlobalRankingInfo>(); }
    bool init() { return true; }
};

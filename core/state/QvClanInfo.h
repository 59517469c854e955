#pragma once

// The player's clan state: membership (own clan id, join state, grade, last
// troop request), the own clan's data, the clan a request or an invitation is
// about, and the clan board keyed by serial number. Plain and copyable; one
// instance lives in the player state. Posts its change notifications (no
// payload) through the engine's notification centre. Main thread only.

#include "core/state/QvClanData.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <string>

class QvClanInfo {
public:
    // One message of the clan board: chat, a troop request, or a clan event.
    class QvClanBoardMessage {
    public:
        virtual ~QvClanBoardMessage() = default;

        virtual int32_t getSN() const { return _sn; }
        virtual void setSN(int32_t sn) { _sn = sn; }
        // For a finished request: the sn of the request it finishes.
        virtual int32_t getMsgID() const { return _msgID; }
        virtual void setMsgID(int32_t id) { _msgID = id; }
        virtual int32_t getUserID() const { return _uid; }
        virtual void setUserID(int32_t uid) { _uid = uid; }
        virtual int32_t getExp() const { return _exp; }
        virtual void setExp(int32_t exp) { _exp = exp; }
        virtual std::string getNickName() const { return _nick; }
        virtual void setNickName(const std::string& nick) { _nick = nick; }
        virtual int32_t getGrade() const { return _grade; }
        virtual void setGrade(int32_t grade) { _grade = grade; }
        virtual int32_t getType() const { return _type; }
        virtual void setType(int32_t type) { _type = type; }
        virtual std::string getMessage() const { return _message; }
        virtual void setMessage(const std::string& message) { _message = message; }
        virtual uint32_t getWriteTime() const { return _writeTime; }
        virtual void setWriteTime(uint32_t time) { _writeTime = time; }
        virtual std::string getTargetNickName() const { return _targetNick; }
        virtual void setTargetNickName(const std::string& nick) { _targetNick = nick; }
        virtual bool getDone() const { return _done; }
        virtual void setDone(bool done) { _done = done; }

        // Applies the message keys present with their types.
        void loadFromJSON(const rapidjson::Value& message);

    private:
        int32_t _sn = 0;
        int32_t _msgID = 0;
        int32_t _uid = 0;
        int32_t _exp = 0;
        std::string _nick;
        int32_t _grade = EClanGrade::None;
        int32_t _type = EClanMessageType::None;
        std::string _message;
        uint32_t _writeTime = 0;  // server seconds
        std::string _targetNick;
        bool _done = false;
    };

    using BoardMap = std::map<int32_t, QvClanBoardMessage>;

    // Join states
    static constexpr int kNotJoined = 0;
    static constexpr int kJoinRequested = 1;
    static constexpr int kInvited = 2;
    static constexpr int kMember = 3;

    virtual ~QvClanInfo() = default;

    virtual int32_t getEgoClanID() const { return _egoClanID; }
    virtual int32_t getEgoJoinState() const { return _egoJoinState; }
    virtual int32_t getEgoGrade() const { return _egoGrade; }
    virtual int32_t getLastRequestTroopTime() const { return _lastRequestTroopTime; }
    virtual QvClanData* getEgoClanData() { return &_egoClanData; }
    // The clan of a pending request or invitation.
    virtual QvClanData* getTargetClanData() { return &_targetClanData; }

    // Applies a "clan" object: membership first, then the clan data by the
    // new join state; leaving (state 0) empties both clans and the board.
    // Posts "onChange_ClanInfo", "onChange_ClanLastRequestTroopTime" and
    // "onChange_EgoClanMark" for what changed, in that order.
    void loadEgoClanInfoFromJSON(const rapidjson::Value& clan);
    // Loads the own clan's data from an object and posts "OnUpdateEgoClanInfo".
    void loadEgoClanDataFromJSON(const rapidjson::Value& data);
    // Merges a "clan_board" array: a message replaces the one of its sn, and
    // a done message marks the message it names done. Posts
    // "OnChangeClanBoard" and "onRefreshClanBoardUnreadCount" when the newest
    // sn changed.
    void loadClanBoardFromJSON(const rapidjson::Value& board);

    const BoardMap& getBoardData() const { return _board; }
    // The message with the highest sn; null on an empty board.
    const QvClanBoardMessage* getLastMessage() const;
    // 0 on an empty board.
    int32_t getLastBoardSN() const;
    int getUnDoneMessageCount() const;
    // Messages whose sn is greater than the one given.
    int getMessageCountFromSN(int32_t sn) const;

    // Everything back to the state of no clan; posts nothing.
    void clear();

private:
    int32_t _egoClanID = 0;
    int32_t _egoJoinState = kNotJoined;
    int32_t _egoGrade = EClanGrade::None;
    int32_t _lastRequestTroopTime = 0;  // seconds
    QvClanData _egoClanData;
    QvClanData _targetClanData;
    BoardMap _board;
};

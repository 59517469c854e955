#pragma once

// A clan's header and its member list, as the server sends it in a "clan
// data" object. Plain, copyable; owned by the clan record of the player state.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace EClanGrade {
enum e : int {
    None = -1,
    Chief = 0,
    SubChief = 1,
    Member = 2,
};
}  // namespace EClanGrade

namespace EClanJoinMethod {
enum e : int {
    None = -1,
    Anyone = 0,
    ByRequest = 1,
    Closed = 2,
};
}  // namespace EClanJoinMethod

namespace EClanMessageType {
enum e : int {
    None = -1,
    Chat = 0,
    ClanMade = 1,
    JoinRequest = 2,
    Left = 3,
    MadeChief = 4,
    MadeSubChief = 5,
    MadeMember = 6,
    Joined = 7,
    TroopRequest = 8,
    Expelled = 9,
    LeftClan = 10,
};
}  // namespace EClanMessageType

class QvClanData {
public:
    struct ClanMember {
        int32_t uid = 0;
        int32_t exp = 0;
        std::string nick;
        int32_t grade = EClanGrade::None;
        int32_t donationCount = 0;
        int32_t crown = 0;
        int32_t maxTroopAllied = 0;  // the member's clan-troop capacity

        // Applies the member keys present with their types.
        void loadClanUserDataFromJSON(const rapidjson::Value& member);
    };

    virtual int32_t getUID() const { return _clanID; }
    virtual void setUID(int32_t clanID) { _clanID = clanID; }
    virtual std::string getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual int32_t getMark() const { return _mark; }
    virtual void setMark(int32_t mark) { _mark = mark; }
    virtual int32_t getCrown() const { return _crown; }
    virtual void setCrown(int32_t crown) { _crown = crown; }
    virtual int32_t getMemberCount() const { return _memberCount; }
    virtual void setMemberCount(int32_t count) { _memberCount = count; }
    virtual int32_t getJoinMethod() const { return _joinMethod; }
    virtual void setJoinMethod(int32_t method) { _joinMethod = method; }
    virtual int32_t getJoinCrownLimit() const { return _joinCrownLimit; }
    virtual void setJoinCrownLimit(int32_t limit) { _joinCrownLimit = limit; }
    virtual const std::vector<ClanMember>& getMemberList() const { return _memberList; }

    virtual ~QvClanData() = default;

    // Applies the keys present; a "member_list" array replaces the members
    // whole (elements that are not objects are skipped). Anything but an
    // object is ignored.
    void loadClanDataFromJSON(const rapidjson::Value& data);
    void clear();
    // No clan: the clan id is 0.
    bool empty() const { return _clanID == 0; }
    // The member's clan-troop capacity; 0 for a uid not in the list.
    int32_t getMaxTroopAllied(int32_t uid) const;

private:
    int32_t _clanID = 0;
    std::string _name;
    int32_t _mark = -1;
    int32_t _crown = 0;
    int32_t _memberCount = 0;
    int32_t _joinMethod = EClanJoinMethod::None;
    int32_t _joinCrownLimit = -1;
    std::vector<ClanMember> _memberList;
};

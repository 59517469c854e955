#pragma once

// The pages of the world user ranking and the world clan ranking loaded so
// far, keyed by 0-based list position, with the places of the player and of
// the player's clan and the start of the next clan tournament. Plain and
// copyable; one instance lives in the player state. Main thread only.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <string>

class QvGlobalRankingInfo {
public:
    struct stUserRankingInfo {
        int32_t uid = 0;
        int32_t rank = 0;  // computed from the crowns, 1-based
        int32_t prev_rank = 0;
        int32_t exp = 0;
        std::string nick;
        int32_t crown = 0;
        int32_t clan_mark = 0;
        std::string clan_name;
    };

    struct stClanRankingInfo {
        int32_t clan_id = 0;
        int32_t rank = 0;  // computed from the clan crowns, 1-based
        int32_t prev_rank = 0;
        std::string clan_name;
        int32_t clan_mark = 0;
        int32_t member_cnt = 0;
        int32_t clan_crown = 0;
    };

    using UserRankingMap = std::map<int32_t, stUserRankingInfo>;
    using ClanRankingMap = std::map<int32_t, stClanRankingInfo>;

    // At most this many places are shown.
    static constexpr int32_t kMaxRankCount = 500;

    virtual ~QvGlobalRankingInfo() = default;

    virtual int32_t getMyRank() const { return _myRank; }
    virtual int32_t getMyPrevRank() const { return _myPrevRank; }
    virtual int32_t getMyIndex() const { return _myIndex; }
    virtual int32_t getTotalUserCnt() const { return _totalUserCnt; }
    virtual int32_t getMyClanRank() const { return _myClanRank; }
    virtual int32_t getMyClanPrevRank() const { return _myClanPrevRank; }
    virtual int32_t getMyClanIndex() const { return _myClanIndex; }
    virtual int32_t getTotalClanCnt() const { return _totalClanCnt; }
    virtual uint32_t getNextTournamentTime() const { return _nextTournamentTime; }

    // Adds a page of the user ranking ("my_rank", "totalcnt", "index" and
    // "user_rank") to the rows loaded so far and ranks all rows again.
    void LoadUserRankInfoFromJson(const rapidjson::Value& page);
    // The same for the clan ranking ("my_clan", "totalcnt",
    // "next_clan_tournament", "index" and "clan_rank"); "my_clan" also goes
    // to the player's own clan data.
    void LoadClanRankInfoFromJson(const rapidjson::Value& page);

    void clearUserGlobalRankingInfo() { _userRows.clear(); }
    void clearClanGlobalRankingInfo() { _clanRows.clear(); }
    // Everything back to the state at construction.
    void clear();

    const UserRankingMap& getUserRankingInfoMap() const { return _userRows; }
    const ClanRankingMap& getClanRankingInfoMap() const { return _clanRows; }

private:
    int32_t _myRank = 0;
    int32_t _myPrevRank = 0;
    int32_t _myIndex = 0;
    int32_t _totalUserCnt = kMaxRankCount;
    int32_t _myClanRank = 0;
    int32_t _myClanPrevRank = 0;
    int32_t _myClanIndex = 0;
    int32_t _totalClanCnt = kMaxRankCount;
    uint32_t _nextTournamentTime = 0;  // server seconds
    UserRankingMap _userRows;
    ClanRankingMap _clanRows;
};

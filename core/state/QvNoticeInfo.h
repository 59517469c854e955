#pragma once

// The clan-tournament notice of the player: whether one arrived, the clan's
// place and its prize. Plain; one instance lives in the player state.

#include <rapidjson/fwd.h>

#include <cstdint>

class QvNoticeInfo {
public:
    virtual ~QvNoticeInfo() = default;

    // 1 once a tournament notice arrived.
    virtual int32_t getClanTournament_Notice() const { return _clanTournamentNotice; }
    virtual int32_t getClanTournament_Rank() const { return _clanTournamentRank; }
    virtual int32_t getClanTournament_Prize() const { return _clanTournamentPrize; }

    // Applies every "clan_tournament" object of a "notice" array; nothing is
    // cleared first. Anything but an array is ignored.
    void loadNoticeInfoFromJSON(const rapidjson::Value& notices);
    void clear();

private:
    int32_t _clanTournamentNotice = 0;
    int32_t _clanTournamentRank = 0;
    int32_t _clanTournamentPrize = 0;
};

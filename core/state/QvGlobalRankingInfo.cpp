/*
 * Merges ranking pages from JSON into maps keyed by list position and recomputes the places over
 * all rows held. Both loaders take the same path: own place and total first, then pageRange bounds
 * the rows, elements lacking a required integer are skipped, and rank runs over the whole map. The
 * user loader ends by looking for the player's uid among the rows, so the profile has to be loaded
 * first for that match to work.
 */
#include "core/state/QvGlobalRankingInfo.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <limits>

using J = QvJSONReadUtil;

namespace {

// The page an answer carries: its first list position and the elements of
// its array that belong to it. A page is at most "count" rows long, however
// long the array is. A page with a negative start or length, or one whose
// places (position + 1) would not fit 32 bits, is refused.
bool pageRange(const rapidjson::Value& page, const rapidjson::Value& rows, int32_t& begin, int32_t& length) {
    // On refusal begin may already hold the rejected number, so callers use begin and length only
    // after a true result.
    const rapidjson::Value* index = J::member(page, "index");
    int32_t count = 0;
    if (index == nullptr || !J::readInt(*index, "begin", begin) || !J::readInt(*index, "count", count) || begin < 0 ||
        count < 0) {
        return false;
    }
    const int64_t arrayLength = static_cast<int64_t>(rows.Size());
    const int64_t rowCount = std::min<int64_t>(count, arrayLength);
    // The last row's place is begin + rowCount, so 2147483600 with 100 rows would need 2147483700
    // and is refused. The sum is taken in 64 bits because it would overflow in 32.
    if (static_cast<int64_t>(begin) + rowCount > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    length = static_cast<int32_t>(rowCount);
    return true;
}

// Places by crowns in position order: a row with fewer crowns than the row
// before takes its own place (position + 1), a row with as many shares the
// place before it; the first row takes its own place.
template <class RowMap, class Crown>
void rank(RowMap& rows, Crown crownOf) {
    // Needed because a first row with 2147483647 crowns is not below the starting previousCrown
    // and would otherwise take place 0.
    bool first = true;
    int32_t previousCrown = std::numeric_limits<int32_t>::max();
    int32_t previousRank = 0;
    for (auto& entry : rows) {
        const int32_t crown = crownOf(entry.second);
        if (first || crown < previousCrown) {
            // Shared places leave a gap: crowns 50, 40, 40, 30 at positions 0 to 3 give 1, 2, 2,
            // 4. Positions missing from the map count too.
            entry.second.rank = entry.first + 1;
        } else {
            // A row with more crowns than the one before also comes here and takes that row's
            // place.
            entry.second.rank = previousRank;
        }
        first = false;
        previousCrown = crown;
        previousRank = entry.second.rank;
    }
}

int32_t clampTotal(int32_t total) { return std::min(total, QvGlobalRankingInfo::kMaxRankCount); }

}  // namespace

void QvGlobalRankingInfo::LoadUserRankInfoFromJson(const rapidjson::Value& page) {
    const rapidjson::Value* myRank = J::member(page, "my_rank");
    if (myRank != nullptr && myRank->IsObject()) {
        if (J::readInt(*myRank, "rank", _myRank)) {
            // Follows the server's rank only; the computed rank set at the end does not change it.
            _myIndex = _myRank - 1;
        }
        J::readInt(*myRank, "prev_rank", _myPrevRank);
    }
    int32_t total = 0;
    if (J::readInt(page, "totalcnt", total)) {
        _totalUserCnt = clampTotal(total);
    }

    const rapidjson::Value* rows = J::member(page, "user_rank");
    int32_t begin = 0;
    int32_t length = 0;
    if (rows != nullptr && rows->IsArray() && pageRange(page, *rows, begin, length)) {
        for (int32_t i = 0; i < length; ++i) {
            const rapidjson::Value& element = (*rows)[static_cast<rapidjson::SizeType>(i)];
            int32_t uid = 0;
            int32_t prevRank = 0;
            int32_t exp = 0;
            int32_t crown = 0;
            if (!J::readInt(element, "uid", uid) || !J::readInt(element, "prev_rank", prevRank) ||
                !J::readInt(element, "exp", exp) || !J::readInt(element, "crown", crown)) {
                continue;
            }
            // Looked up only after the required reads succeed, so a skipped element leaves no
            // empty row. A page loaded again overwrites its rows in place.
            stUserRankingInfo& row = _userRows[begin + i];
            row.uid = uid;
            row.prev_rank = prevRank;
            row.exp = exp;
            row.crown = crown;
            J::readString(element, "nick", row.nick);
            J::readInt(element, "clan_mark", row.clan_mark);
            J::readString(element, "clan_name", row.clan_name);
        }
    }

    // Covers all rows, not just the new page, since equal crowns can continue across a page
    // boundary.
    rank(_userRows, [](const stUserRankingInfo& row) { return row.crown; });
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    if (gameData != nullptr) {
        const int32_t egoUID = gameData->getEgoUID();
        for (const auto& entry : _userRows) {
            if (entry.second.uid == egoUID) {
                // The computed place replaces the server's. If the player is not among the loaded
                // rows, the server's rank stays.
                _myRank = entry.second.rank;
            }
        }
    }
}

void QvGlobalRankingInfo::LoadClanRankInfoFromJson(const rapidjson::Value& page) {
    const rapidjson::Value* myClan = J::member(page, "my_clan");
    if (myClan != nullptr && myClan->IsObject()) {
        J::readInt(*myClan, "rank", _myClanRank);
        J::readInt(*myClan, "prev_rank", _myClanPrevRank);
        if (QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData) {
            gameData->updateEgoClanDataFromJSON(*myClan);
        }
        // Uses the stored rank even when this page brought none, unlike the user loader, which
        // moves its index only with a newly read rank.
        _myClanIndex = _myClanRank - 1;
    }
    int32_t total = 0;
    if (J::readInt(page, "totalcnt", total)) {
        _totalClanCnt = clampTotal(total);
    }
    J::readUint(page, "next_clan_tournament", _nextTournamentTime);

    const rapidjson::Value* rows = J::member(page, "clan_rank");
    int32_t begin = 0;
    int32_t length = 0;
    if (rows != nullptr && rows->IsArray() && pageRange(page, *rows, begin, length)) {
        for (int32_t i = 0; i < length; ++i) {
            const rapidjson::Value& element = (*rows)[static_cast<rapidjson::SizeType>(i)];
            int32_t clanID = 0;
            int32_t prevRank = 0;
            int32_t crown = 0;
            if (!J::readInt(element, "clan_id", clanID) || !J::readInt(element, "prev_rank", prevRank) ||
                !J::readInt(element, "clan_crown", crown)) {
                continue;
            }
            stClanRankingInfo& row = _clanRows[begin + i];
            row.clan_id = clanID;
            row.prev_rank = prevRank;
            row.clan_crown = crown;
            J::readString(element, "clan_name", row.clan_name);
            J::readInt(element, "clan_mark", row.clan_mark);
            J::readInt(element, "member_cnt", row.member_cnt);
        }
    }

    // The own clan is not searched for among the rows, so its rank stays as the server sent it.
    rank(_clanRows, [](const stClanRankingInfo& row) { return row.clan_crown; });
}

// Totals go back to kMaxRankCount, not 0. The reset relies on each member having a default
// initializer.
void QvGlobalRankingInfo::clear() { *this = QvGlobalRankingInfo(); }

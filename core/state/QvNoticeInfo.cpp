#include "core/state/QvNoticeInfo.h"

#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

void QvNoticeInfo::loadNoticeInfoFromJSON(const rapidjson::Value& notices) {
    if (!notices.IsArray()) {
        return;
    }
    for (const rapidjson::Value& element : notices.GetArray()) {
        const rapidjson::Value* tournament = QvJSONReadUtil::member(element, "clan_tournament");
        if (tournament == nullptr || !tournament->IsObject()) {
            continue;
        }
        _clanTournamentNotice = 1;
        QvJSONReadUtil::readInt(*tournament, "clan_rank", _clanTournamentRank);
        QvJSONReadUtil::readInt(*tournament, "prize", _clanTournamentPrize);
    }
}

void QvNoticeInfo::clear() {
    _clanTournamentNotice = 0;
    _clanTournamentRank = 0;
    _clanTournamentPrize = 0;
}

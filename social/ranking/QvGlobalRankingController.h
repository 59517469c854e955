#pragma once

// Loads the world rankings of players and of clans in pages of 10 entries
// and remembers which pages the player state holds, so the ranking dialog
// pages through them without asking again. A refresh (once per opening of a
// ranking, at most every 120 s) clears the held rows and asks for page 0.
// A failed or refused refresh forgets its time, so the next opening asks
// again. Opens the ranking dialog on the HUD's crown button.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <set>

#include "core/net/QvRemoteAPIParam.h"
#include "engine/base/EngObject.h"

class QvGameData;

class QvGlobalRankingController : public eng::Object {
public:
    static constexpr int kPageSize = 10;
    static constexpr uint32_t kRefreshSeconds = 120;

    ENG_CREATE_FUNC(QvGlobalRankingController)
    bool init();
    void uninit();
    ~QvGlobalRankingController() override;

    const std::set<int>& getLoadedUserPages() const { return _user.pages; }
    const std::set<int>& getLoadedClanPages() const { return _clan.pages; }
    uint32_t getLastUserRefresh() const { return _user.lastRefresh; }
    uint32_t getLastClanRefresh() const { return _clan.lastRefresh; }

    // False when the page is held; else true with the positions to ask for.
    bool _getPageToIndexForRequest_User(int page, int& first, int& last) const;
    bool _getPageToIndexForRequest_Clan(int page, int& first, int& last) const;
    void _requestUserGlobalRankInfo(int first, int last);
    void _requestClanGlobalRankInfo(int first, int last);

    void _onRequestUserRankingUpdate(eng::Object* payload);
    void _onRequestClanRankingUpdate(eng::Object* payload);
    void _onRankingButtonClicked(eng::Object* payload);
    void _onReqUserGlobalRankingInfo(eng::Object* payload);
    void _onReqClanGlobalRankingInfo(eng::Object* payload);
    void _onReceiveUserGlobalRankInfo(int status, rapidjson::Document& answer);
    void _onReceiveClanGlobalRankInfo(int status, rapidjson::Document& answer);

    // One ranking: its names, the held pages and the last refresh.
    struct stRanking {
        const char* endpoint;
        const char* checkKey;
        const char* updated;
        const char* failed;
        SEL_QvRemoteAPICallback callback;
        void (QvGameData::*clear)();
        void (QvGameData::*apply)(const rapidjson::Value&);
        uint32_t lastRefresh = 0;
        std::set<int> pages;
    };

private:
    void _request(const stRanking& ranking, int first, int last);
    void _showPage(stRanking& ranking, int page);
    void _refresh(stRanking& ranking);
    void _receive(stRanking& ranking, int status, const rapidjson::Document& answer);

    stRanking _user;
    stRanking _clan;
};

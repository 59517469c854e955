#pragma once

// The "new" marks: features the player has not opened yet, shop items that
// appeared with a table update and have not been shown, and what a few
// screens saw last (the event dialog, the clan board, the clan state). All
// are kept in the scrambled local file "ContentsVersion.json", read or
// written at every call; only the four opened flags are also held in memory.
// Posts "onNewContentsChanged" whenever a badge may have changed. A missing
// or unreadable file reads as no marks at all. Main thread only.

#include "engine/base/EngObject.h"

#include <cstdint>
#include <set>

// Payload of "onReadShopItemList": the shop ids a shop tab has just shown.
class MSG_onReadShopItemList : public eng::Object {
public:
    // A new autoreleased payload carrying the ids.
    static MSG_onReadShopItemList* create(const std::set<int>& list);

    virtual const std::set<int>& getlist() const { return _list; }
    virtual void setlist(const std::set<int>& list) { _list = list; }

private:
    std::set<int> _list;
};

class QvNewContentsController : public eng::Object {
public:
    static constexpr const char* kFileName = "ContentsVersion.json";

    ENG_CREATE_FUNC(QvNewContentsController)
    QvNewContentsController() = default;
    ~QvNewContentsController() override;  // removes the observers

    // Reads the opened flags and starts observing; always succeeds.
    bool init();

    // True until the matching list was first opened.
    bool isNewUserRanking() const { return _userRankingOpened <= 0; }
    bool isNewAchievement() const { return _achievementOpened <= 0; }
    bool isNewCombat() const { return _combatOpened <= 0; }
    bool isNewSinglePlay() const { return _singlePlayOpened <= 0; }

    // Shop items still to be shown as new.
    bool isUnreadShopItem(int gid) const;
    // Clears `out` and fills it with the unread shop items.
    void getUnreadShopItem(std::set<int>& out) const;
    // Marks the items read and posts "onNewContentsChanged".
    void setReadShopItem(const std::set<int>& gids);

    // When the event dialog was last opened (seconds) and the event table
    // version then; 0 when never.
    unsigned getLastEventDCOpenedTime() const;
    int getLastEventDCOpenedVersion() const;
    void setLastEventDCOpenedInfo(unsigned time, int version);

    // 0 when never stored.
    int getLastReadClanBoardSN() const;
    void setLastReadClanBoardSN(int sn);
    int getLastClanState() const;
    void setLastClanState(int state);

    // Observer of "onReadShopItemList": the payload's items are read.
    void onReadShopItemList(eng::Object* payload);

private:
    void _onCrownButtonClicked(eng::Object* payload);
    void _onAchievementButtonClicked(eng::Object* payload);
    void _onCombatButtonClicked(eng::Object* payload);
    void _onSinglePlayButtonClicked(eng::Object* payload);
    void _onReadOldTable(eng::Object* payload);
    void _onReadNewTable(eng::Object* payload);

    // The "gid" of every row of the loaded shop table.
    static void _keepShopItemList(std::set<int>& out);
    // Sets the flag and its key to 1 and posts "onNewContentsChanged".
    static void _markOpened(int32_t& flag, const char* key);
    // Removes the ids from the unread list and stores it; how many went.
    static size_t _removeUnread(const std::set<int>& gids);

    int32_t _userRankingOpened = 0;
    int32_t _achievementOpened = 0;
    int32_t _combatOpened = 0;
    int32_t _singlePlayOpened = 0;
    std::set<int> _previousShopItems;  // shop ids of the tables read from the cache
};

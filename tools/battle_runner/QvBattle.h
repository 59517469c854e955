#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/map/QvMapSystem.h"
#include "logic/units/QvCharacterManager.h"

class QvILogicEventHandler;
class QvTable;

// One building of a base file, in the form the game server sends it.
struct stBaseBuilding {
    int16_t bid = -1;
    int16_t btype = 0;
    int8_t blevel = 0;
    int8_t x = 0;  // building tile: the footprint's corner of greatest x and y
    int8_t y = 0;
    bool destroyed = false;
    float gold = 0.0f;  // stock of a gold mine or mana collector
    float mana = 0.0f;
};

// A group of troops in the defender's clan camp.
struct stClanGroup {
    int8_t ttype = 0;
    int8_t tlevel = 0;
    int16_t count = 0;
};

// A base to attack: the building grid's size, the defender's stored gold and
// mana (spread over the town hall and the storages), the buildings and the
// troops waiting in its clan camp.
struct stBase {
    static constexpr int8_t kDefaultSize = 44;
    int8_t sizeX = kDefaultSize;
    int8_t sizeY = kDefaultSize;
    float gold = 0.0f;
    float mana = 0.0f;
    std::vector<stBaseBuilding> buildings;
    std::vector<stClanGroup> clanArmy;
    // The loot rules of the battle: the attacker's town-hall level (0: no
    // level factor), and whether the loot ratios and the level factor apply
    // (a match or a replay: yes; a campaign stage: the whole stock).
    int attackerLevel = 0;
    bool lootRatios = true;
};

// Loot taken from one gold mine or mana collector.
struct stMineLoot {
    int16_t bid = -1;
    float gold = 0.0f;
    float mana = 0.0f;
};

// One troop put down by the attacker's script: queued just before the tick
// runs; the combat carries out one of the attacker's deploys per tick.
struct stArmyDeploy {
    int tick = 1;
    int8_t ttype = 0;
    int8_t tlevel = 0;
    QvTile tile;        // character tile
    bool clan = false;  // a troop of the attacker's clan army
};

struct stBattleOutcome {
    int stars = 0;
    int objectives = 0;
    int destroyedObjectives = 0;
    float gold = 0.0f;  // loot taken
    float mana = 0.0f;
    float depotGold = 0.0f;  // of it, from the town hall and the storages
    float depotMana = 0.0f;
    std::vector<stMineLoot> mines;   // of it, from each mine and collector robbed, by bid
    int ticks = 0;                   // combat ticks run
    int deployed = 0;                // troops and spells that entered the battle
    int lost = 0;                    // attacker's troops that fell
    std::vector<int16_t> destroyed;  // building ids in order of destruction, walls included
    std::string replay;              // the replay record

    // Objectives destroyed, in percent.
    float destruction() const;
};

// A headless combat on one base, driven the way the client drives it: the
// base is registered with the map system and prepared for battle, the combat
// is made ready and started, and the logic runs tick by tick until its end
// test succeeds (an army script) or up to the tick the record ended on (a
// replay record). Owns the logic singleton for its lifetime: construction
// starts a fresh logic, destruction purges it.
//
// The parse and check functions validate outside input against the tables;
// on failure they return false with a message saying what is wrong.
class QvBattle {
public:
    static constexpr int kMaxDeploys = 5000;
    static constexpr int kMaxCount = 500;
    // A replay record holds ticks in 16 bits and adds three to the last one.
    static constexpr int kMaxTicks = 32767 - 3;

    static bool parseBase(const std::string& text, const QvTable& table, stBase& out, std::string& error);
    static bool parseArmy(const std::string& text, const QvTable& table, const stBase& base,
                          std::vector<stArmyDeploy>& out, std::string& error);
    // A record from outside: every field the import reads is a decimal that
    // fits its width, the total tick lies within the longest battle the
    // global row allows, each deploy falls on a tick from 1 to the total, on
    // the map, and (troops but the defender's clan) outside the base, with a
    // row in the tables.
    static bool checkReplay(const std::string& text, const QvTable& table, const stBase& base, std::string& error);
    // The table document has what a battle reads: the global row with a
    // battle time that a replay record's 16-bit ticks can hold and a search
    // growth above 1 and at most 16.
    static bool checkTable(const QvTable& table, std::string& error);

    // The handler (may be null: the base class's) is handed to the logic,
    // which owns it. The base must have passed parseBase with this table.
    QvBattle(QvTable& table, const stBase& base, QvILogicEventHandler* handler = nullptr);
    ~QvBattle();
    QvBattle(const QvBattle&) = delete;
    QvBattle& operator=(const QvBattle&) = delete;

    // Each battle object runs one combat. With a tick limit the combat is
    // ended after that many ticks if its end test has not ended it before.
    stBattleOutcome runArmy(const std::vector<stArmyDeploy>& deploys, int tickLimit = kMaxTicks);
    // The record must have passed checkReplay. Played back with 0.1 s frames.
    stBattleOutcome runReplay(const std::string& record);
    // Played back the way the replay scene does: each frame time the source
    // gives is multiplied by the replay speed, unclamped, and the last frame
    // stops at the tick the recorded combat ended on.
    stBattleOutcome runReplay(const std::string& record, const std::function<float()>& frameTime, int speed);

    QvMapSystem& map() { return _map; }
    QvIBuilding* building(int16_t bid) const { return _map.getBuilding(bid); }

private:
    // Counts the attacker's troops that leave the battle before it ends.
    class _Characters : public QvCharacterManager {
    public:
        void removeCharacter(int16_t tid) override;
        int lost = 0;
    };

    stBattleOutcome _outcome() const;
    void _finish();

    QvMapSystem _map;
    _Characters _characters;
    std::vector<std::unique_ptr<QvIBuilding>> _buildings;
};

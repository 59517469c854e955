#pragma once

// What a battle's end sends the game server: the text forms of the spent
// army, the loot, the destroyed buildings and the killed defending clan
// troops, and the parameters of the three result requests and the cancel, in
// the order the server reads them.

#include <cstdint>
#include <map>
#include <string>

class QvCombatHQ;
class QvRemoteAPIParam;
class QvReplayManager;

namespace QvCombatResultReport {

// A defending clan troop type killed during the battle; the level is the
// first kill's.
struct KilledTroop {
    int8_t ttype = 0;
    int8_t tlevel = 0;
    int16_t count = 0;
};
using KilledTroops = std::map<int8_t, KilledTroop>;

void addKill(KilledTroops& killed, int8_t ttype, int8_t tlevel);

// "(type,count)" per deployed type in ascending type order, joined by ",";
// empty without a score or with nothing deployed.
std::string spentArmy(const QvCombatHQ* hq);
// Gold "," mana taken from the town hall and the storages, each rounded.
std::string stealDepot(const QvCombatHQ& hq);
// "(bid,gold,mana)" per gold mine and mana collector, truncated, joined by ",".
std::string stealMine(const QvCombatHQ& hq);
// The summed per-building loot, gold "," mana, each rounded.
std::string totalSteal(const QvCombatHQ& hq);
// The destroyed ids in order of destruction, joined by ",".
std::string destroyed(const QvCombatHQ& hq);
// "(type,level,count)" per killed type in ascending type order, no separator.
std::string killed(const KilledTroops& killed);

// The battle a request is about.
struct Battle {
    std::string session;
    int32_t cid = 0;
    int32_t target = 0;
    int mode = 0;  // find-enemy mode
};

// "combat_result.php" (modes 1 and 2). The replay, when a manager is given,
// is exported with the battle's mode as its mode part.
void fillCombatResult(QvRemoteAPIParam* param, const Battle& battle, const QvCombatHQ& hq, const KilledTroops& killed,
                      QvReplayManager* replay);
// "quill_combat_result.php" (mode 3); the replay carries mode 3.
void fillQuillCombatResult(QvRemoteAPIParam* param, const Battle& battle, const QvCombatHQ& hq, QvReplayManager* replay,
                           const std::string& victoryMessage, const std::string& quillID);
// "singleplay_result.php" (mode 6), no replay.
void fillSinglePlayResult(QvRemoteAPIParam* param, const std::string& session, const QvCombatHQ& hq,
                          int32_t singlePlayID);
// "combat_cancel.php": "session", "target" and, for a retreat, "cid".
void fillCancel(QvRemoteAPIParam* param, const std::string& session, int32_t target, bool withCID, int32_t cid);

}  // namespace QvCombatResultReport

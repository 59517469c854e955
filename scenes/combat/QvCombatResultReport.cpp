/*
 * Turns the combat score, the battle's ids and the kill tally into the named text parameters of
 * the end-of-battle requests. The fill functions set the endpoint and add parameters one by one,
 * using text helpers that read the score without changing it; addHead and addReplay hold what the
 * two requests with a replay share. Parameters leave in the order they are added, so moving a call
 * changes the body. Sending is left to the caller.
 */
#include "scenes/combat/QvCombatResultReport.h"

#include <cmath>

#include "core/net/QvRemoteAPIParam.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvReplayManager.h"

namespace QvCombatResultReport {

namespace {

const int kReplayVersion = 10;

// Halves go up: 10.5 becomes 11, while 2.4 becomes 2.
long long rounded(float value) { return static_cast<long long>(std::floor(value + 0.5f)); }

std::string pair(long long gold, long long mana) { return std::to_string(gold) + "," + std::to_string(mana); }

bool isMine(int16_t btype) { return btype == 20 || btype == 40; }

// The version goes out even without a replay. The mode must be set before the export, which writes
// it into the replay text.
void addReplay(QvRemoteAPIParam* param, QvReplayManager* replay, int mode) {
    param->addInt("replay_ver", kReplayVersion);
    if (replay != nullptr) {
        replay->setFindEnemyMode(mode);
        param->addString("replay", replay->exportReplayData());
    }
}

void addHead(QvRemoteAPIParam* param, const Battle& battle, const QvCombatHQ& hq) {
    param->addString("session", battle.session);
    param->addInt("cid", battle.cid);
    param->addString("target", std::to_string(battle.target));
    param->addString("expend_army", spentArmy(&hq));
}

}  // namespace

// A later kill of the same type raises the count but not the level: kills (7,3), (1,2), (7,4)
// leave type 7 at level 3 with count 2.
void addKill(KilledTroops& killed, int8_t ttype, int8_t tlevel) {
    auto it = killed.find(ttype);
    if (it == killed.end()) {
        killed.emplace(ttype, KilledTroop{ttype, tlevel, 1});
    } else {
        ++it->second.count;
    }
}

std::string spentArmy(const QvCombatHQ* hq) {
    std::string out;
    if (hq == nullptr) {
        return out;
    }
    for (const auto& used : hq->getUseArmyCount()) {
        if (!out.empty()) {
            out += ",";
        }
        out += "(" + std::to_string(used.first) + "," + std::to_string(used.second) + ")";
    }
    return out;
}

std::string stealDepot(const QvCombatHQ& hq) {
    // Both stay 0 when nothing was robbed, which gives "0,0" and not an empty text.
    float gold = 0.0f;
    float mana = 0.0f;
    hq.getBuildingRobbedDepotResource(gold, mana);
    return pair(rounded(gold), rounded(mana));
}

std::string stealMine(const QvCombatHQ& hq) {
    std::string out;
    for (const auto& taken : hq.getBuildingRobbedResource()) {
        const QvCombatHQ::RobbedResource& r = taken.second;
        if (!isMine(r.btype)) {
            continue;
        }
        if (!out.empty()) {
            out += ",";
        }
        // The casts drop the fraction, unlike the rounding in stealDepot: 10.9 gold from mine 3 is
        // sent as (3,10,0).
        out += "(" + std::to_string(taken.first) + "," +
               pair(static_cast<long long>(r.gold), static_cast<long long>(r.mana)) + ")";
    }
    return out;
}

// Rounds once, after summing: 10.5 and 10.9 gold make 21.4 and so 21, where rounding each first
// would give 22.
std::string totalSteal(const QvCombatHQ& hq) {
    float gold = 0.0f;
    float mana = 0.0f;
    for (const auto& taken : hq.getBuildingRobbedResource()) {
        gold += taken.second.gold;
        mana += taken.second.mana;
    }
    return pair(rounded(gold), rounded(mana));
}

std::string destroyed(const QvCombatHQ& hq) {
    std::string out;
    for (int16_t bid : hq.getDestroyBuildingVec()) {
        if (!out.empty()) {
            out += ",";
        }
        out += std::to_string(bid);
    }
    return out;
}

std::string killed(const KilledTroops& killed) {
    std::string out;
    // The map's key order decides the sequence, so type 1 precedes type 7 even if type 7 was
    // killed first.
    for (const auto& k : killed) {
        out += "(" + std::to_string(k.second.ttype) + "," + std::to_string(k.second.tlevel) + "," +
               std::to_string(k.second.count) + ")";
    }
    return out;
}

void fillCombatResult(QvRemoteAPIParam* param, const Battle& battle, const QvCombatHQ& hq, const KilledTroops& kills,
                      QvReplayManager* replay) {
    param->setAPIName("combat_result.php");
    addHead(param, battle, hq);
    param->addString("steal_depot", stealDepot(hq));
    param->addString("steal_mine", stealMine(hq));
    param->addString("destroy", destroyed(hq));
    param->addString("tomb", "");
    param->addInt("expend_army_allied", hq.getDeployAllied() ? 1 : 0);
    param->addString("killed", killed(kills));
    // Mode 2 alone is marked as a revenge.
    param->addString("revenge", battle.mode == 2 ? "1" : "0");
    addReplay(param, replay, battle.mode);
}

void fillQuillCombatResult(QvRemoteAPIParam* param, const Battle& battle, const QvCombatHQ& hq, QvReplayManager* replay,
                           const std::string& victoryMessage, const std::string& quillID) {
    param->setAPIName("quill_combat_result.php");
    addHead(param, battle, hq);
    param->addString("total_steal", totalSteal(hq));
    param->addString("destroy", destroyed(hq));
    param->addString("tomb", "");
    param->addInt("expend_army_allied", hq.getDeployAllied() ? 1 : 0);
    // The mode is fixed at 3, so battle.mode has no effect on this request.
    addReplay(param, replay, 3);
    param->addString("victory_msg", victoryMessage);
    param->addString("target_quill_id", quillID);
}

// Skips addHead because this request carries no cid and no target; the stage id names the battle.
void fillSinglePlayResult(QvRemoteAPIParam* param, const std::string& session, const QvCombatHQ& hq,
                          int32_t singlePlayID) {
    param->setAPIName("singleplay_result.php");
    param->addString("session", session);
    param->addString("expend_army", spentArmy(&hq));
    param->addInt("expend_army_allied", hq.getDeployAllied() ? 1 : 0);
    param->addInt("singleplay_id", singlePlayID);
    param->addString("steal_depot", stealDepot(hq));
    param->addInt("result_star", hq.getStarPoint());
}

void fillCancel(QvRemoteAPIParam* param, const std::string& session, int32_t target, bool withCID, int32_t cid) {
    param->setAPIName("combat_cancel.php");
    param->addString("session", session);
    param->addString("target", std::to_string(target));
    // A separate flag is needed because 0 is a cid that does get sent, for a retreat before the
    // combat has one.
    if (withCID) {
        param->addInt("cid", cid);
    }
}

}  // namespace QvCombatResultReport

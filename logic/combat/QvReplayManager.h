#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logic/QvPosition.h"

// Records the deploys of a combat with the tick at which each took effect,
// writes and reads them as the replay record text, and re-issues them tick by
// tick while a replay is shown. The record looks like
//   V,10;T,912;N,2;D,5,1,3,40,12,1;D,9,51,2,30,30,1;A,-1,0,0;M,1;
// (version, total tick, deploy count, one D per deploy: tick, ttype, tlevel,
// tile x, tile y, deploy flags; clan-army tick and tile; find-enemy mode).
class QvReplayManager {
public:
    struct eMode {
        enum e { ePlayback = 0, eRecord = 1 };
    };
    static constexpr int kModePlayback = eMode::ePlayback;
    static constexpr int kModeRecord = eMode::eRecord;
    static constexpr int kVersion = 10;

    struct deployTroop {
        int16_t tick = 0;
        int8_t ttype = 0;
        int8_t tlevel = 0;
        QvTile tile;
        int16_t flags = 0;

        bool operator==(const deployTroop& o) const {
            return tick == o.tick && ttype == o.ttype && tlevel == o.tlevel && tile == o.tile && flags == o.flags;
        }
    };

    QvReplayManager() = default;
    virtual ~QvReplayManager() = default;

    virtual int16_t getTotalTick() const { return _totalTick; }
    virtual void setTotalTick(int16_t v) { _totalTick = v; }
    virtual int getMode() const { return _mode; }
    virtual void setMode(int v) { _mode = v; }
    virtual int getAlliedArmyDeployedTick() const { return _alliedArmyDeployedTick; }
    virtual void setAlliedArmyDeployedTick(int v) { _alliedArmyDeployedTick = v; }
    virtual QvTile getAlliedArmyDeployedPos() const { return _alliedArmyDeployedPos; }
    virtual void setAlliedArmyDeployedPos(QvTile v) { _alliedArmyDeployedPos = v; }
    virtual int getFindEnemyMode() const { return _findEnemyMode; }
    virtual void setFindEnemyMode(int v) { _findEnemyMode = v; }

    const std::vector<deployTroop>& getDeploys() const { return _deploys; }

    // Find-enemy mode 0, total tick 0, no deploys, no clan-army tick; the
    // mode and the clan-army tile stay.
    void clear();
    // Appends a deploy while recording.
    void onDepoly(int16_t tick, int8_t ttype, int8_t tlevel, QvTile tile, int16_t flags);
    // While playing back, re-issues the deploys of this tick in record order.
    void updateTick(int tick);

    std::string exportReplayData() const;
    // Reads a record; on false (wrong version, a count that does not match
    // the deploys, a field that is not a number, an empty text) nothing is
    // changed.
    bool importReplayData(const std::string& text);
    // How the import cuts a record: pieces at ";", then fields at ",", each
    // time dropping the empty ones.
    static std::vector<std::string> cut(const std::string& text, char separator);

private:
    int16_t _totalTick = 0;
    int _mode = kModeRecord;
    int32_t _alliedArmyDeployedTick = -1;
    QvTile _alliedArmyDeployedPos;
    int32_t _findEnemyMode = 0;
    std::vector<deployTroop> _deploys;
};

#pragma once

#include <cstdint>

// The replay record of a combat. Skeleton: mode and total tick.
class QvReplayManager {
public:
    static constexpr int kModePlayback = 0;
    static constexpr int kModeRecord = 1;

    virtual ~QvReplayManager() = default;

    virtual int16_t getTotalTick() const { return _totalTick; }
    virtual void setTotalTick(int16_t v) { _totalTick = v; }
    virtual int getMode() const { return _mode; }
    virtual void setMode(int v) { _mode = v; }

    void clear() { _totalTick = 0; }

private:
    int16_t _totalTick = 0;
    int _mode = kModeRecord;
};

#pragma once

#include <cstdint>
#include <map>

// The global settings row. Skeleton: the values the logic core reads.
struct stGlobalTable {
    int8_t type = 0;
    int8_t path_rad_search = 0;
    float path_rad_search_rate = 0.0f;
};

// The game tables. Skeleton: the global row.
class QvTable {
public:
    virtual ~QvTable() = default;

    const stGlobalTable* getGlobal(int type) const {
        auto it = _global.find(static_cast<int8_t>(type));
        return it == _global.end() ? nullptr : &it->second;
    }
    void addGlobal(const stGlobalTable& row) { _global[row.type] = row; }

private:
    std::map<int8_t, stGlobalTable> _global;
};

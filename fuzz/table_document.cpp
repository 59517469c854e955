// A table document from outside: loaded into the tables, checked the way the
// battle runner checks it, and its rows looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "tools/battle_runner/QvBattle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QvTable table;
    if (!table.loadFromJSONText(reinterpret_cast<const char*>(data), size)) {
        return 0;
    }
    std::string error;
    if (!QvBattle::checkTable(table, error) && error.empty()) {
        std::abort();
    }
    for (int8_t type = 0; type < 8; ++type) {
        for (uint8_t level = 0; level < 4; ++level) {
            table.getBuilding(static_cast<int16_t>(type * 10), level);
            table.getTroop(type, level);
            table.getSpellTable(static_cast<int8_t>(51 + type % 3), static_cast<int8_t>(level));
        }
    }
    table.getGlobal(0);
    return 0;
}

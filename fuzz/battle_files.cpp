// A base or an army file for the battle runner. The first byte picks which;
// the rest is the file. An army that passes is checked against the sample
// base; a base that passes is prepared for battle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/QvFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    bool ok = false;
    if (data[0] & 1) {
        std::vector<stArmyDeploy> army;
        ok = QvBattle::parseArmy(text, qvFuzzTable(), qvFuzzBase(), army, error);
        if (ok && army.size() > static_cast<size_t>(QvBattle::kMaxDeploys)) {
            std::abort();
        }
    } else {
        stBase base;
        ok = QvBattle::parseBase(text, qvFuzzTable(), base, error);
        if (ok) {
            QvBattle battle(qvFuzzTable(), base);
            battle.runArmy({}, 2);
        }
    }
    if (!ok && error.empty()) {
        std::abort();  // every refusal says why
    }
    return 0;
}

// A replay record from outside: the logic's import, its export read back, and
// the runner's check; a record the check passes is played on the sample base.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/QvFuzzSupport.h"
#include "logic/combat/QvReplayManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    QvReplayManager record;
    if (record.importReplayData(text)) {
        // What the import read, written and read again, is the same record.
        const std::string exported = record.exportReplayData();
        QvReplayManager again;
        if (!again.importReplayData(exported) || again.exportReplayData() != exported ||
            !(again.getDeploys() == record.getDeploys())) {
            std::abort();
        }
    }
    std::string error;
    if (QvBattle::checkReplay(text, qvFuzzTable(), qvFuzzBase(), error)) {
        // Short records only: a whole battle per input would starve the search.
        if (record.getTotalTick() <= 120) {
            QvBattle battle(qvFuzzTable(), qvFuzzBase());
            const stBattleOutcome outcome = battle.runReplay(text);
            if (outcome.deployed > static_cast<int>(record.getDeploys().size())) {
                std::abort();
            }
        }
    } else if (error.empty()) {
        std::abort();  // every refusal says why
    }
    return 0;
}

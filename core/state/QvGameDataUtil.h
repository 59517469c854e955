#pragma once

// Facts about the build's store channel that the player state needs, and
// small look-ups in the player state.

#include <cstdint>
#include <string>

class QvGameDataUtil {
public:
    QvGameDataUtil() = delete;

    // The billing channel code fixed when the system is built.
    static std::string getCurPlatformBillingCode();

    // The type of the shown base's building with that id; 0 when there is no
    // such building (or no player state).
    static int16_t getBuildingType(int16_t bid);
};

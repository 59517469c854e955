#pragma once

// Facts about the build's store channel that the player state needs.

#include <string>

class QvGameDataUtil {
public:
    QvGameDataUtil() = delete;

    // The billing channel code fixed when the system is built.
    static std::string getCurPlatformBillingCode();
};

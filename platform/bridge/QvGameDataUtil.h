#pragma once

// Facts about the build and the device that the player state and the
// requests need: the store channel codes fixed when the system is built, the
// platform sign (which channel, language and system the client runs on, so
// the server learns of a change), and two questions about the player's
// buildings. Main thread only.

#include <cstdint>
#include <set>
#include <string>

class QvGameDataUtil {
public:
    // The sign the server was last told, as a list under this key of this file.
    static constexpr const char* kPlatformSignFile = "platformSign.json";
    static constexpr const char* kPlatformSignKey = "platform_sign";

    QvGameDataUtil() = delete;

    static std::string getCurPlatformLoginCode();
    static std::string getCurPlatformBillingCode();

    // The login and billing codes, "lang_" + the Java side's language (asked
    // anew on every call) and "android", as an ordered set.
    static std::set<std::string> getCurPlatformSign();
    // True when the set is not empty and holds every element of the current
    // sign; extra elements do not matter.
    static bool isMatchedPlatformSign(const std::set<std::string>& sign);
    // Whether the stored sign matches; a missing or unreadable file does not.
    static bool isStoredPlatformSignMatched();
    // Stores the current sign; false when the file could not be written.
    static bool storeCurPlatformSign();

    // The type of the player's building with that id; 0 for -1 or no such building.
    static int16_t getBuildingType(int16_t bid);
    // True when the building exists and its table row has "movable" 1.
    static bool getBuildingMovable(int16_t bid);
};

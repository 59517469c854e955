#pragma once

// Durations as localised text: the largest non-zero unit, followed by the
// next smaller unit when that is not zero ("Time_DH", "Time_HM", ...).

#include <cstdint>
#include <string>

// A duration split into days, hours, minutes and seconds. The day count is
// wide enough for any 32-bit duration (up to 49710 days).
struct stDHMSTime {
    int32_t days = 0;
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
};

class QvTimeUtil {
public:
    QvTimeUtil() = delete;

    static stDHMSTime getDHMSTime(uint32_t seconds);
    // The text of the duration's string id with "{dd}", "{hh}", "{mm}" and
    // "{ss}" replaced by plain numbers.
    static std::string getDHMSTimeString(uint32_t seconds);
};

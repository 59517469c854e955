#include "core/text/QvTimeUtil.h"

#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"

namespace {

void put(std::string& text, const char* placeholder, int value) {
    QvStringUtil::findAndReplace(text, placeholder, std::to_string(value), true);
}

}  // namespace

stDHMSTime QvTimeUtil::getDHMSTime(uint32_t seconds) {
    stDHMSTime time;
    time.days = static_cast<int32_t>(seconds / 86400);
    time.hours = static_cast<uint8_t>(seconds % 86400 / 3600);
    time.minutes = static_cast<uint8_t>(seconds % 3600 / 60);
    time.seconds = static_cast<uint8_t>(seconds % 60);
    return time;
}

std::string QvTimeUtil::getDHMSTimeString(uint32_t seconds) {
    const stDHMSTime time = getDHMSTime(seconds);
    std::string text;
    if (time.days != 0) {
        if (time.hours != 0) {
            text = QvTableUtil::getString("Time_DH");
            put(text, "{dd}", time.days);
            put(text, "{hh}", time.hours);
        } else {
            text = QvTableUtil::getString("Time_D");
            put(text, "{dd}", time.days);
        }
    } else if (time.hours != 0) {
        if (time.minutes != 0) {
            text = QvTableUtil::getString("Time_HM");
            put(text, "{hh}", time.hours);
            put(text, "{mm}", time.minutes);
        } else {
            text = QvTableUtil::getString("Time_H");
            put(text, "{hh}", time.hours);
        }
    } else if (time.minutes != 0) {
        if (time.seconds != 0) {
            text = QvTableUtil::getString("Time_MS");
            put(text, "{mm}", time.minutes);
            put(text, "{ss}", time.seconds);
        } else {
            text = QvTableUtil::getString("Time_M");
            put(text, "{mm}", time.minutes);
        }
    } else {
        text = QvTableUtil::getString("Time_S");
        put(text, "{ss}", time.seconds);
    }
    return text;
}

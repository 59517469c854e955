#pragma once

// Texts and member binding shared by the info dialogs and their panels.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "ui/loading/QvBindMember.h"

namespace QvInfoPanelUtil {

// The string id of what a unit hits: splash or single target.
inline const char* targetValueSID(float radSplash) {
    return radSplash != 0.0f ? "Stat_Target_Value_Splash" : "Stat_Target_Value_Single";
}

// The string id of where a unit hits; empty for neither air nor ground.
inline const char* typeValueSID(int16_t dmgAir, int16_t dmgGround) {
    if (dmgAir != 0 && dmgGround != 0) return "Stat_Type_Value_Multi";
    if (dmgAir != 0) return "Stat_Type_Value_Air";
    if (dmgGround != 0) return "Stat_Type_Value_Ground";
    return "";
}

// The text of a string id, empty for no id.
inline std::string text(const std::string& sid) { return sid.empty() ? std::string() : QvTableUtil::getString(sid); }

// The text of a string id with the first occurrence of a placeholder replaced.
inline std::string withValue(const std::string& sid, const std::string& placeholder, const std::string& value) {
    std::string out = QvTableUtil::getString(sid);
    QvStringUtil::findAndReplace(out, placeholder, value, true);
    return out;
}

// Truncated toward zero, within the range of int (NaN gives 0).
inline int truncateToInt(float value) {
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (std::isnan(value)) return 0;
    return static_cast<int>(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
}

// A range held in half tiles as whole building tiles.
inline int tiles(float halfTiles) { return truncateToInt(std::floor(halfTiles * 0.5f + 0.5f)); }

// "Time_S" with the seconds of an attack interval in ticks of 0.1 s.
inline std::string attackInterval(int8_t ticks) {
    return withValue("Time_S", "{ss}", QvStringUtil::floatToString(static_cast<float>(ticks) * 0.1f));
}

// Binds `prefix` followed by 1..N to slot 0..N-1. False for other names and
// for a node of the wrong class (the slot stays as it was); `known` tells
// whether the name was one of them.
template <class T, size_t N>
bool bindNumbered(std::array<T*, N>& slots, const char* prefix, const std::string& name, eng::Node* node, bool& known) {
    for (size_t i = 0; i < N; ++i) {
        if (name == prefix + std::to_string(i + 1)) {
            known = true;
            return qvBindMember(slots[i], node);
        }
    }
    known = false;
    return false;
}

// A new autoreleased notification payload.
template <class T>
T* newPayload() {
    T* payload = new T();
    payload->autorelease();
    return payload;
}

}  // namespace QvInfoPanelUtil

#pragma once

// Typed member reads shared by the army, training, research and campaign
// loaders. A read takes a member only when it is present with the expected
// JSON type; a value that is not an object has no members.

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace qvarmyjson {

inline const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A JSON integer that fits 32 signed bits.
inline bool readInt(const rapidjson::Value& object, const char* key, int32_t& out) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    out = value->GetInt();
    return true;
}

// A JSON integer that fits 32 unsigned bits.
inline bool readUint(const rapidjson::Value& object, const char* key, uint32_t& out) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsUint()) {
        return false;
    }
    out = value->GetUint();
    return true;
}

inline bool isInt(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value != nullptr && value->IsInt();
}

// Any number, truncated toward zero and held to the 32-bit range.
inline int32_t numberToInt32(const rapidjson::Value& value) {
    if (value.IsInt()) {
        return value.GetInt();
    }
    const double number = std::trunc(value.GetDouble());
    if (!(number == number)) {
        return 0;
    }
    if (number >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(number);
}

inline bool readNumber(const rapidjson::Value& object, const char* key, int32_t& out) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    out = numberToInt32(*value);
    return true;
}

}  // namespace qvarmyjson

#pragma once

// Typed reads of members of a parsed JSON object for the record loaders. Each
// read takes a member only when it is present with the expected type and
// leaves the field alone otherwise; a value that is not an object has no
// members.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

class QvJSONReadUtil {
public:
    // The member, or null when the value is not an object or lacks the key.
    static const rapidjson::Value* member(const rapidjson::Value& object, const char* key);

    // Any JSON number as a 32-bit integer: 64-bit integers wrap to 32 bits,
    // fractions are truncated toward zero and saturate at the 32-bit range.
    static int32_t numberToInt32(const rapidjson::Value& number);

    // Any number, through numberToInt32.
    static bool readNumber(const rapidjson::Value& object, const char* key, int32_t& field);
    // A JSON integer that fits 32 signed bits.
    static bool readInt(const rapidjson::Value& object, const char* key, int32_t& field);
    // A JSON integer that fits 32 unsigned bits.
    static bool readUint(const rapidjson::Value& object, const char* key, uint32_t& field);
    static bool readString(const rapidjson::Value& object, const char* key, std::string& field);
};

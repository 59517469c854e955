#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>

const rapidjson::Value* QvJSONReadUtil::member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

int32_t QvJSONReadUtil::numberToInt32(const rapidjson::Value& number) {
    if (number.IsInt()) {
        return number.GetInt();
    }
    if (number.IsInt64()) {
        return static_cast<int32_t>(static_cast<uint32_t>(number.GetInt64()));
    }
    if (number.IsUint64()) {
        return static_cast<int32_t>(static_cast<uint32_t>(number.GetUint64()));
    }
    if (!number.IsNumber()) {
        return 0;
    }
    const double value = std::trunc(number.GetDouble());
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

bool QvJSONReadUtil::readNumber(const rapidjson::Value& object, const char* key, int32_t& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    field = numberToInt32(*value);
    return true;
}

bool QvJSONReadUtil::readInt(const rapidjson::Value& object, const char* key, int32_t& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    field = value->GetInt();
    return true;
}

bool QvJSONReadUtil::readUint(const rapidjson::Value& object, const char* key, uint32_t& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsUint()) {
        return false;
    }
    field = value->GetUint();
    return true;
}

bool QvJSONReadUtil::readString(const rapidjson::Value& object, const char* key, std::string& field) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsString()) {
        return false;
    }
    field.assign(value->GetString(), value->GetStringLength());
    return true;
}

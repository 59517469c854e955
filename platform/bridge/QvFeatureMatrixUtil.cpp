/*
 * Reads the optional switch file afresh on every call and turns a missing or mistyped entry into
 * an empty string.
 */
#include "platform/bridge/QvFeatureMatrixUtil.h"

#include "core/files/QvJSONFileUtil.h"
#include "engine/io/EngFileUtils.h"

bool QvFeatureMatrixUtil::readFile(rapidjson::Document& document) {
    return QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + kFileName, document, false);
}

std::string QvFeatureMatrixUtil::getTestDialog() {
    rapidjson::Document document;
    // FindMember may only be called on an object, so a root such as an array has to be turned away
    // first.
    if (!readFile(document) || !document.IsObject()) {
        return "";
    }
    const auto member = document.FindMember("TestDialog");
    if (member == document.MemberEnd() || !member->value.IsString()) {
        return "";
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

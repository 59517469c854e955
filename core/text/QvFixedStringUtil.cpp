/*
 * Looks up a text by language and then by key in a JSON file parsed afresh on each call, with
 * every failure returning the same marked key.
 */
#include "core/text/QvFixedStringUtil.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/state/QvGameData.h"

#include <rapidjson/document.h>

std::string QvFixedStringUtil::getString(const std::string& key) {
    const std::string missing = key + "__";
    std::string content;
    if (!QvPackagedFileUtil::readFile("FixedString.json", content)) {
        return missing;
    }
    rapidjson::Document document;
    document.Parse(content.data(), content.size());
    if (document.HasParseError() || !document.IsObject()) {
        return missing;
    }
    const QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    // Without game data the lookup falls back to English.
    const std::string language = gameData ? gameData->getLanguage() : std::string("EN");
    // StringRef only points at the characters, so language has to outlive the search.
    auto texts = document.FindMember(rapidjson::StringRef(language.data(), language.size()));
    if (texts == document.MemberEnd() || !texts->value.IsObject()) {
        return missing;
    }
    auto text = texts->value.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (text == texts->value.MemberEnd() || !text->value.IsString()) {
        return missing;
    }
    // Copies the text out, as the document that owns it is destroyed on return.
    return std::string(text->value.GetString(), text->value.GetStringLength());
}

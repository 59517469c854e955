/*
 * Checks text against a static set of listed words and masks the matches with stars. Queries fill
 * the set through init when it is empty, then lower each looked-up word and search for it exactly.
 * The sentence check and the filter share one word walker and differ in whether their visitor ends
 * the walk at the first match.
 */
#include "core/text/QvCensorTextUtil.h"

#include "core/files/QvPackagedFileUtil.h"

#include <rapidjson/document.h>

#include <set>

namespace {

std::set<std::string>& words() {
    static std::set<std::string> list;
    return list;
}

std::string toLowerAscii(const std::string& word) {
    std::string lower = word;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Lowers the looked-up word only; entries are stored as read, so one holding A-Z can never match.
bool isListed(const std::string& word) { return words().count(toLowerAscii(word)) != 0; }

// Calls visit(start, length) for every word, that is every run of non-space bytes.
template <class Visit>
bool forEachWord(const std::string& text, Visit visit) {
    size_t position = 0;
    const size_t size = text.size();
    while (position < size) {
        while (position < size && text[position] == ' ') {
            ++position;
        }
        size_t start = position;
        while (position < size && text[position] != ' ') {
            ++position;
        }
        // The run is empty after trailing spaces or in blank text, and is not visited. A visitor
        // returning true ends the walk.
        if (position > start && visit(start, position - start)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void QvCensorTextUtil::init() {
    if (!words().empty()) {
        return;
    }
    std::string content;
    if (!QvPackagedFileUtil::readFile("censoredText.json", content)) {
        return;
    }
    rapidjson::Document document;
    document.Parse(content.data(), content.size());
    if (document.HasParseError() || !document.IsObject()) {
        return;
    }
    auto list = document.FindMember("censored_text");
    if (list == document.MemberEnd() || !list->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& word : list->value.GetArray()) {
        if (word.IsString()) {
            words().insert(std::string(word.GetString(), word.GetStringLength()));
        }
    }
}

void QvCensorTextUtil::clear() { words().clear(); }

bool QvCensorTextUtil::isCensoredWord(const std::string& word) {
    if (words().empty()) {
        init();
    }
    return isListed(word);
}

bool QvCensorTextUtil::isCensoredSentence(const std::string& text) {
    if (words().empty()) {
        init();
    }
    return forEachWord(text, [&](size_t start, size_t length) { return isListed(text.substr(start, length)); });
}

std::string QvCensorTextUtil::filterCensored(const std::string& text) {
    if (words().empty()) {
        init();
    }
    std::string result = text;
    forEachWord(text, [&](size_t start, size_t length) {
        if (isListed(text.substr(start, length))) {
            // Offsets found in text stay valid in result because each replacement keeps the
            // length: in " badword badword " the words start at 1 and 9 before and after masking.
            result.replace(start, length, length, '*');
        }
        // Returning false keeps the walk going, so later words are masked too.
        return false;
    });
    return result;
}

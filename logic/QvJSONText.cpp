/*
 * Parses JSON text and measures how deeply it nests, without recursion in either step. Parsing
 * first scans the raw text for its depth, so a text nested too deeply is refused before a document
 * is built, and then checks what follows the value. A parsed value is measured with a stack of its
 * own.
 */
#include "logic/QvJSONText.h"

#include <rapidjson/memorystream.h>

#include <utility>
#include <vector>

int qvJSONTextNesting(const char* text, size_t length, int limit) {
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '"') {
            // On to the string's closing quote; an escaped character is passed over.
            for (++i; i < length && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                // The answer is settled once the limit is passed, so the result is at most limit +
                // 1 (for a limit of 0 or more).
                if (deepest > limit) {
                    break;
                }
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool qvParseJSONText(const char* text, size_t length, rapidjson::Document& document) {
    if (text == nullptr || qvJSONTextNesting(text, length) > kMaxJSONNesting) {
        return false;
    }
    rapidjson::MemoryStream stream(text, length);
    // The parser stops right after the first value, which leaves the rest of the text to the loop
    // below: "1 " passes, "1 2" does not.
    document.ParseStream<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(stream);
    if (document.HasParseError()) {
        return false;
    }
    for (size_t i = stream.Tell(); i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            document.SetNull();
            return false;
        }
    }
    return true;
}

int qvJSONValueNesting(const rapidjson::Value& value, int limit) {
    // Containers still to visit, each with its own depth.
    std::vector<std::pair<const rapidjson::Value*, int>> open;
    int deepest = 0;
    if (value.IsArray() || value.IsObject()) {
        open.emplace_back(&value, 1);
    }
    while (!open.empty()) {
        // A copy, because the pop and the later emplace_back calls would invalidate a reference
        // into the vector.
        const auto [container, depth] = open.back();
        open.pop_back();
        if (depth > deepest) {
            deepest = depth;
            if (deepest > limit) {
                break;
            }
        }
        // depth is captured through an initialiser because C++17 lambdas cannot capture a
        // structured binding directly.
        auto visit = [&open, depth = depth](const rapidjson::Value& child) {
            if (child.IsArray() || child.IsObject()) {
                open.emplace_back(&child, depth + 1);
            }
        };
        if (container->IsArray()) {
            for (const rapidjson::Value& child : container->GetArray()) {
                visit(child);
            }
        } else {
            for (const auto& member : container->GetObject()) {
                visit(member.value);
            }
        }
    }
    return deepest;
}

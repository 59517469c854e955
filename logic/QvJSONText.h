#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

// The one way outside JSON text is parsed: iteratively (no recursion, however
// deep the text), refusing a text nested deeper than kMaxJSONNesting and any
// byte after the value but white space (a NUL and what follows it included).
// A value that passes can be written back, copied and walked recursively
// without exhausting the stack.

constexpr int kMaxJSONNesting = 256;

// False when the text is not one JSON value nested at most kMaxJSONNesting
// deep; the document then holds nothing to use.
bool qvParseJSONText(const char* text, size_t length, rapidjson::Document& document);
inline bool qvParseJSONText(const std::string& text, rapidjson::Document& document) {
    return qvParseJSONText(text.data(), text.size(), document);
}

// The deepest nesting of arrays and objects in a JSON text, brackets inside
// strings not counted; stops counting once past limit.
int qvJSONTextNesting(const char* text, size_t length, int limit = kMaxJSONNesting);

// The deepest nesting of arrays and objects in a parsed value (a scalar is 0),
// walked without recursion; stops once past limit.
int qvJSONValueNesting(const rapidjson::Value& value, int limit = kMaxJSONNesting);

/*
 * Formats numbers, validates account and password characters, counts UTF-8 characters, and splits,
 * joins and edits strings. The functions keep no state and depend only on their arguments. They
 * work on bytes; only the UTF-8 count looks at multi-byte sequences. Most return a new value,
 * while removeSpace and findAndReplace change the caller's string and tokenize refills the
 * caller's vector.
 */
#include "core/text/QvStringUtil.h"

#include <cstdio>

namespace {

std::string format(const char* pattern, double value) {
    char buffer[64];
    // snprintf returns the length the whole text needs, even when it was cut to fit, so the result
    // tells whether the buffer was enough.
    int length = std::snprintf(buffer, sizeof(buffer), pattern, value);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<size_t>(length) < sizeof(buffer)) {
        return std::string(buffer, static_cast<size_t>(length));
    }
    // Huge values: format again into a buffer of the right size.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The additional byte takes the terminating zero, which the resize then drops.
    std::snprintf(&text[0], text.size(), pattern, value);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::string QvStringUtil::floatToString(float value) { return format("%.1f", static_cast<double>(value)); }

std::string QvStringUtil::floatToString2(float value) { return format("%.2f", static_cast<double>(value)); }

std::string QvStringUtil::intToString(int value, bool group) {
    std::string text = std::to_string(value);
    if (!group) {
        return text;
    }
    // Group the digits only, so that -123 does not become "- 123".
    if (value < 0) {
        // Works on the text instead of negating the value, which would overflow for the smallest
        // int.
        return "-" + seperate3Char(text.substr(1));
    }
    return seperate3Char(text);
}

std::string QvStringUtil::seperate3Char(const std::string& text) {
    std::string result;
    const size_t length = text.size();
    result.reserve(length + length / 3);
    for (size_t i = 0; i < length; ++i) {
        // Counts from the right end: "1234567" gets a space before index 1 and index 4, giving "1
        // 234 567". The i > 0 test keeps "123" from starting with a space.
        if (i > 0 && (length - i) % 3 == 0) {
            result += ' ';
        }
        result += text[i];
    }
    return result;
}

std::string QvStringUtil::intToZeroBeginString(int value, int width) {
    std::string text = std::to_string(value);
    // Pads but never shortens: 7 at width 3 gives "007", while 1234 stays as it is.
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

// Accepts ASCII letters and digits only. Empty text passes, as no length is checked here.
bool QvStringUtil::checkValidAccount(const std::string& text) {
    for (unsigned char c : text) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool QvStringUtil::checkValidPassword(const std::string& text) {
    for (unsigned char c : text) {
        // Allows the printable ASCII characters without the space; bytes of multi-byte characters
        // are above 126 and fail.
        if (c < 33 || c > 126) {
            return false;
        }
    }
    return true;
}

// Steps by the length each lead byte announces, without checking the bytes that follow it.
int QvStringUtil::getUTF8StringLength(const std::string& text) {
    const size_t size = text.size();
    size_t position = 0;
    int count = 0;
    while (position < size) {
        unsigned char lead = static_cast<unsigned char>(text[position]);
        if (lead == 0) {
            break;
        }
        // Bytes that match no range below, such as a stray continuation byte, count as one
        // character.
        size_t step = 1;
        if (lead >= 0xC0 && lead <= 0xDF) {
            step = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            step = 3;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            step = 4;
        } else if (lead >= 0xF8 && lead <= 0xFB) {
            step = 5;
        } else if (lead >= 0xFC && lead <= 0xFD) {
            step = 6;
        }
        // A sequence cut off at the end is not counted: "a" followed by a lone 0xE3 gives 1.
        if (step > size - position) {
            break;
        }
        position += step;
        ++count;
    }
    return count;
}

// The set iterates in sorted order, so equal sets give equal text. An empty set gives an empty
// string.
std::string QvStringUtil::stringSetToCSV(const std::set<std::string>& strings) {
    std::string result;
    bool first = true;
    for (const std::string& item : strings) {
        if (!first) {
            result += ',';
        }
        result += item;
        first = false;
    }
    return result;
}

void QvStringUtil::removeSpace(std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ' ') {
            result += c;
        }
    }
    text.swap(result);
}

int QvStringUtil::tokenize(const std::string& text, const std::string& delimiter, bool skipEmpty,
                           std::vector<std::string>& out) {
    out.clear();
    if (delimiter.empty()) {
        if (!text.empty()) {
            out.push_back(text);
        }
        return static_cast<int>(out.size());
    }
    // Only the first character of the delimiter splits: "a, b" with ", " gives "a" and " b".
    const char separator = delimiter[0];
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
        if (found > start || !skipEmpty) {
            out.push_back(text.substr(start, found - start));
        }
        start = found + 1;
    }
    // Text ending in a separator adds no last empty token: "a,,b," gives "a", "", "b", or just "a"
    // and "b" with skipEmpty.
    if (start < text.size()) {
        out.push_back(text.substr(start));
    }
    return static_cast<int>(out.size());
}

void QvStringUtil::findAndReplace(std::string& text, const std::string& search, const std::string& replacement,
                                  bool firstOnly) {
    // An empty search text matches at every position, so the loop below would not end.
    if (search.empty()) {
        return;
    }
    std::string insert = replacement;
    // A leading "<<...>>" part is left out of what is inserted: "<<x>>gold" inserts "gold".
    // Without a closing ">>" the replacement is used whole.
    if (insert.compare(0, 2, "<<") == 0) {
        size_t close = insert.find(">>");
        if (close != std::string::npos) {
            insert.erase(0, close + 2);
        }
    }
    size_t position = text.find(search);
    while (position != std::string::npos) {
        text.replace(position, search.size(), insert);
        if (firstOnly) {
            return;
        }
        // Resumes behind the inserted text, so replacing "a" with "aa" does not match its own
        // output forever.
        position = text.find(search, position + insert.size());
    }
}

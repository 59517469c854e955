/*
 * Builds the form-encoded parameter string of a request description. Each adder turns its value
 * into text and hands it to one append step, which places the separators. Only string values are
 * escaped, through libcurl or, when that gives no result, through the local encoder.
 */
#include "core/net/QvRemoteAPIParam.h"

#include <curl/curl.h>

#include <climits>

QvRemoteAPIParam* QvRemoteAPIParam::create() { return eng::createObject<QvRemoteAPIParam>(); }

void QvRemoteAPIParam::_append(const std::string& key, const std::string& value) {
    // A key added twice appears twice; nothing is replaced.
    if (!_paramString.empty()) _paramString += '&';
    _paramString += key;
    _paramString += '=';
    _paramString += value;
}

void QvRemoteAPIParam::addInt(const std::string& key, int value) { _append(key, std::to_string(value)); }

void QvRemoteAPIParam::addInt64(const std::string& key, long long value) { _append(key, std::to_string(value)); }

void QvRemoteAPIParam::addString(const std::string& key, const std::string& value) {
    // Never unescaped: a raw "&" or "=" in a value would change the parameters sent.
    std::string escaped;
    // curl_easy_escape takes its length as an int, so a longer value goes straight to the
    // fallback.
    CURL* curl = value.size() <= INT_MAX ? curl_easy_init() : nullptr;
    char* out = curl != nullptr ? curl_easy_escape(curl, value.data(), static_cast<int>(value.size())) : nullptr;
    if (out != nullptr) {
        escaped = out;
        // The escaped buffer belongs to libcurl's allocator, hence the copy first and curl_free
        // after.
        curl_free(out);
    } else {
        escaped = qvPercentEncode(value);
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
    _append(key, escaped);
}

std::string qvPercentEncode(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (const char ch : value) {
        // Where char is signed, 0xE9 would be negative and c >> 4 a negative index; unsigned it
        // gives 14 and 9, "%E9".
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}
